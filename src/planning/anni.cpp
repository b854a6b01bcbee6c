#include "planning/anni.h"

#include <QDir>

namespace pianificazione {

QStringList Anni(const CartellaProgramma &cartella)
{
    QStringList anni;
    const QStringList nomi =
        QDir(cartella.Radice()).entryList({QStringLiteral("*.eur")}, QDir::Files, QDir::Name);
    for (const QString &n : nomi)
        if (n.size() == 8 && n.endsWith(QLatin1String(".eur")) && anno::Valido(n.left(4)))
            anni << n.left(4);
    return anni;
}

} // namespace pianificazione
