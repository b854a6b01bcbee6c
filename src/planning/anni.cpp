/*
 * Lists the years of a program folder and reads every card of each year's archive in turn,
 * collecting the years whose archive could not be read.
 */
#include "planning/anni.h"

#include <QDir>

namespace pianificazione {

QStringList Anni(const CartellaProgramma &cartella) { return cartella.Anni(); }

QStringList ScandisciAnni(const CartellaProgramma &cartella,
                          const std::function<bool(const QString &anno, const RecordGrezzo &r)> &fai)
{
    QStringList nonLetti;
    for (const QString &anno : Anni(cartella)) {
        const std::optional<QString> percorso = cartella.Archivio(anno);
        // A year with no archive path is skipped and is not counted among the unread years.
        if (!percorso)
            continue;
        if (!ScandisciArchivio(*percorso, [&](const RecordGrezzo &r) { return fai(anno, r); }, false))
            nonLetti << anno;
    }
    return nonLetti;
}

} // namespace pianificazione
