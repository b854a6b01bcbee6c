#include "base/indirizzo.h"

namespace indirizzo {

QUrl PerDesktop(const QString &sCommand)
{
    QString t = sCommand.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2);
    if (t.isEmpty())
        return {};
    if (t.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("://")))
        return QUrl(t, QUrl::TolerantMode);
    return QUrl::fromLocalFile(t);
}

} // namespace indirizzo
