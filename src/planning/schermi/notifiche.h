#pragma once
// The desktop's notifications: org.freedesktop.Notifications on the session
// bus. Where there is no session bus or no such service, nothing is sent and
// nothing fails; the call never waits for an answer.
#include "ui/servizi.h"

class NotificheDesktop : public INotifiche
{
public:
    void Notifica(const QString &titolo, const QString &testo) override;
};
