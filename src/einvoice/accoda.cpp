#include "einvoice/accoda.h"

#include "archive/archivio.h"

namespace fatture {

EsitoAccodamento AccodaSchede(const QString &percorso, const std::vector<TSchedaMovimento> &schede, int attesaMs)
{
    // The archive's own many-card append: under its lock, all or nothing.
    EsitoAccodamento e;
    qint64 primo = 0;
    switch (archivio::AggiungiSchede(percorso, schede, attesaMs, &primo)) {
    case archivio::Esito::Riuscito:
        e.riuscito = true;
        e.primo = primo;
        break;
    case archivio::Esito::Occupato:
        e.occupato = true;
        break;
    case archivio::Esito::Errore:
        break;
    }
    return e;
}

} // namespace fatture
