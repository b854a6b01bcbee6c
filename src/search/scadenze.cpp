/*
 * Decides card by card whether a card belongs in the summary of payments due, and builds that
 * summary by scanning the archive. Elenco hands each card read by ScandisciArchivio to InElenco,
 * keeps the cards placed Dentro, counts the cards that cannot be judged, then sorts the lines.
 */
#include "search/scadenze.h"
#include "archive/valori.h"

namespace scadenze {

Posto InElenco(const RecordGrezzo &r, const QDate &oggi)
{
    const valori::Saldo saldo = valori::SaldoDi(r);
    if (saldo == valori::Saldo::Saldata)
        return Posto::Fuori; // a settled card is never due, whatever its dates
    const std::optional<qint64> scadenza = valori::GiornoGiuliano(r.Valore(Campo::DataSca));
    // The notice is read only when the due date is readable; either one unreadable gives
    // DataIlleggibile.
    const std::optional<int> preavviso = scadenza ? valori::Intero(r.Valore(Campo::Preavviso)) : std::nullopt;
    if (!scadenza || !preavviso)
        return Posto::DataIlleggibile;
    // E.g. due on day 2460010 with 5 days of notice: listed from day 2460005 on.
    if (*scadenza - *preavviso > oggi.toJulianDay())
        return Posto::Fuori;
    // A card with an unreadable Saldato is counted only once it is due.
    return saldo == valori::Saldo::Aperta ? Posto::Dentro : Posto::SaldoIlleggibile;
}

bool Elenco(const QString &percorso, const QDate &oggi, elenco::Righe &righe, bool creaSeManca,
            valori::Esclusi *esclusi)
{
    righe.clear();
    // Counted locally and copied out at the end, so `esclusi` is replaced whole even when reading
    // fails.
    valori::Esclusi fuori;
    const bool letto = ScandisciArchivio(
        percorso,
        [&](const RecordGrezzo &r) {
            switch (InElenco(r, oggi)) {
            case Posto::Dentro:
                righe.push_back({elenco::RigaScadenza(r), r.numero});
                break;
            case Posto::Fuori:
                break;
            case Posto::DataIlleggibile:
                ++fuori.data;
                break;
            case Posto::SaldoIlleggibile:
                ++fuori.saldo;
                break;
            }
            return true;
        },
        creaSeManca);
    // Sorted on failure too, so the partial lines keep list order.
    elenco::Ordina(righe);
    if (esclusi)
        *esclusi = fuori;
    return letto;
}

} // namespace scadenze
