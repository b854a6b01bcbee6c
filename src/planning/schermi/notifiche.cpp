/*
 * Sends one desktop notification per call through the freedesktop Notifications interface on the
 * session bus. It returns silently if the bus or the service is not there.
 */
#include "planning/schermi/notifiche.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace {
const QString kServizio = QStringLiteral("org.freedesktop.Notifications");
}

void NotificheDesktop::Notifica(const QString &titolo, const QString &testo)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return;
    const QDBusReply<bool> registrato = bus.interface()->isServiceRegistered(kServizio);
    const QDBusReply<QStringList> attivabili = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    // The call goes ahead when the service is running now, or when the bus can start it on demand
    // because it appears among the activatable names.
    if (!(registrato.isValid() && registrato.value()) && !(attivabili.isValid() && attivabili.value().contains(kServizio)))
        return;
    QDBusMessage m = QDBusMessage::createMethodCall(kServizio, QStringLiteral("/org/freedesktop/Notifications"),
                                                    kServizio, QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
    m << QStringLiteral("Finorda") << uint(0) << QStringLiteral("it.finorda.Finorda") << titolo << testo << QStringList()
      << QVariantMap() << int(-1);
    // send queues the message without waiting for a reply. A replaces_id of 0 asks for a new
    // notification, and an expire_timeout of -1 leaves the duration to the server.
    bus.send(m);
}
