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

QStringList ScandisciAnni(const CartellaProgramma &cartella,
                          const std::function<bool(const QString &anno, const RecordGrezzo &r)> &fai)
{
    QStringList nonLetti;
    for (const QString &anno : Anni(cartella)) {
        const std::optional<QString> percorso = cartella.Archivio(anno);
        if (!percorso)
            continue;
        if (!ScandisciArchivio(*percorso, [&](const RecordGrezzo &r) { return fai(anno, r); }, false))
            nonLetti << anno;
    }
    return nonLetti;
}

} // namespace pianificazione
