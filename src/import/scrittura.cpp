/*
 * Walks the year changes in the order given and pushes exactly one EsitoAnno per entry, so the
 * results line up with the input index for index. Each year either fails because the program
 * folder gives no path for it, succeeds at once when it has nothing to write, or goes to a single
 * writer call whose result and copy warning are recorded.
 */
#include "import/scrittura.h"

#include "backup/copie.h"

namespace importazione {

QString AnnoNonValido(const QString &anno) { return QStringLiteral("anno non valido: %1").arg(anno); }

std::vector<EsitoAnno> Applica(const CartellaProgramma &cartella, const std::vector<CambioAnno> &cambi,
                               archivio::ChiaveDellaScheda chiaveDi, [[maybe_unused]] const QDateTime &adesso, int attesaMs,
                               const std::function<void(const QString &anno)> &prima)
{
    std::vector<EsitoAnno> esiti;
    for (const CambioAnno &c : cambi) {
        EsitoAnno e;
        e.anno = c.anno;
        const auto percorso = cartella.Archivio(c.anno);
        // Only a reason is set; the loop goes on with the next year.
        if (!percorso) {
            e.risultato.motivo = AnnoNonValido(c.anno);
            esiti.push_back(e);
            continue;
        }
        // With nothing to write, the year counts as done without opening the archive and without
        // calling prima.
        if (c.sostituzioni.empty() && c.ritocchi.numeri.empty() && c.nuove.empty()) {
            e.risultato.esito = archivio::Esito::Riuscito;
            esiti.push_back(e);
            continue;
        }
        // When ritocchi has numbers, RitoccaEAggiungi is used and sostituzioni is not passed to
        // the writer.
        if (prima)
            prima(c.anno);
        // The day's copy is the door's (archive/scrittore.h).
        e.risultato = c.ritocchi.numeri.empty()
                          ? archivio::SovrascriviEAggiungi(*percorso, c.sostituzioni, c.nuove, c.chiavi, chiaveDi,
                                                           attesaMs, c.lette)
                          : archivio::RitoccaEAggiungi(*percorso, c.ritocchi, c.nuove, c.chiavi, chiaveDi, attesaMs,
                                                       c.lette);
        // The copy warning is lifted from the writer's result so the caller reads it beside the
        // year.
        e.avvisoCopia = e.risultato.avvisoCopia;
        esiti.push_back(e);
    }
    return esiti;
}

} // namespace importazione
