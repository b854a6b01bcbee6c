#include "search/scadenze.h"

namespace scadenze {

std::optional<bool> InElenco(const RecordGrezzo &r, const QDate &oggi)
{
    const std::optional<qint64> scadenza = elenco::GiornoGiuliano(r.Valore(Campo::DataSca));
    if (!scadenza)
        return std::nullopt;
    const std::optional<int> preavviso = elenco::Intero(r.Valore(Campo::Preavviso));
    if (!preavviso)
        return std::nullopt;
    if (*scadenza - *preavviso > oggi.toJulianDay())
        return false;
    return r.Valore(Campo::Saldato) == QByteArrayView("No");
}

bool Elenco(const QString &percorso, const QDate &oggi, elenco::Righe &righe, bool creaSeManca)
{
    righe.clear();
    const bool letto = ScandisciArchivio(
        percorso,
        [&](const RecordGrezzo &r) {
            const std::optional<bool> dentro = InElenco(r, oggi);
            if (!dentro)
                return false;
            if (*dentro)
                righe.push_back({elenco::RigaScadenza(r), r.numero});
            return true;
        },
        creaSeManca);
    elenco::Ordina(righe);
    return letto;
}

} // namespace scadenze
