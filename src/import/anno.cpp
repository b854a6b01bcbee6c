#include "import/anno.h"

#include "archive/presa.h"

namespace importazione {

AnnoScandito ScandisciAnno(const CartellaProgramma &cartella, const QString &anno,
                           const std::function<bool(const RecordGrezzo &)> &scheda)
{
    AnnoScandito a;
    const auto percorso = cartella.Archivio(anno);
    if (!percorso) {
        a.letto = false;
        a.motivo = QStringLiteral("anno non valido");
        return a;
    }
    // The year's identity before and after the scan: the same both times,
    // the cards read stand for the year as it was then.
    const archivio::ChiaviLette prima = archivio::Identita(*percorso);
    qint64 schede = -1;
    a.letto = ScandisciArchivio(*percorso, scheda, false, &schede);
    if (!a.letto) {
        a.motivo = archivio::UltimoMotivo();
        a.occupato = archivio::UltimoOccupato();
        return a;
    }
    const archivio::ChiaviLette dopo = archivio::Identita(*percorso);
    if (prima.lunghezza == schede * TSchedaMovimento::kDimensione && archivio::StessaIdentita(prima, dopo))
        a.identita = dopo;
    return a;
}

} // namespace importazione
