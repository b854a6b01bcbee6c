/*
 * Reads a UTF-8 help resource and splits it at lines that are empty or hold only whitespace. Each
 * block is simplified to one line and empty blocks are dropped: lines a, b, a blank line and c
 * give "a b" then "c", joined by CR LF CR LF. An unreadable resource gives empty text.
 */
#include "ui/testiguida.h"

#include <QFile>
#include <QRegularExpression>

namespace testiguida {

QString Unisci(const QString &sorgente)
{
    QString s = sorgente;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList paragrafi;
    for (const QString &p : s.split(QRegularExpression(QStringLiteral("\\n\\s*\\n")), Qt::SkipEmptyParts)) {
        const QString t = p.simplified();
        if (!t.isEmpty())
            paragrafi << t;
    }
    return paragrafi.join(QStringLiteral("\r\n\r\n"));
}

QString DaRisorsa(const QString &risorsa)
{
    QFile f(risorsa);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return Unisci(QString::fromUtf8(f.readAll()));
}

QString Generale() { return DaRisorsa(QStringLiteral(":/help/generale.txt")); }
QString Registro() { return DaRisorsa(QStringLiteral(":/help/registro.txt")); }

} // namespace testiguida
