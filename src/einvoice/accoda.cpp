#include "einvoice/accoda.h"

#include "archive/archivio.h"

namespace fatture {

EsitoAccodamento AccodaSchede(const QString &percorso, const std::vector<TSchedaMovimento> &schede, int attesaMs)
{
    EsitoAccodamento e;
    ArchivioAnnuale a;
    if (!a.Apri(percorso))
        return e;
    if (!a.Riserva(attesaMs)) {
        e.occupato = true;
        return e;
    }
    const qint64 prima = a.Conta();
    if (!a.Posiziona(prima + 1))
        return e;
    for (const TSchedaMovimento &s : schede) {
        if (!a.Scrivi(s)) {
            a.Tronca(prima);
            return e;
        }
    }
    e.primo = prima + 1;
    e.riuscito = a.Chiudi();
    return e;
}

} // namespace fatture
