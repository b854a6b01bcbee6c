/*
 * An invalid URL fails at once; otherwise the desktop decides.
 */
#include "ui/tmisc.h"

#include <QDesktopServices>

bool TMisc::Open(const QString &sCommand)
{
    const QUrl url = Indirizzo(sCommand);
    return url.isValid() && QDesktopServices::openUrl(url);
}
