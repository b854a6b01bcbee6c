#include "ui/tmisc.h"

#include <QDesktopServices>

void TMisc::Open(const QString &sCommand)
{
    const QUrl url = Indirizzo(sCommand);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}
