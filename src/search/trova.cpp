#include "search/trova.h"

#include "base/testo.h"

#include <optional>

namespace trova {

int Conta(const Filtri &f)
{
    int n = 0;
    for (const QString &t : f)
        if (!testo::Trimmed(t).isEmpty())
            ++n;
    return n;
}

bool Cerca(const QString &percorso, const Filtri &f, elenco::Righe &righe, bool creaSeManca)
{
    righe.clear();
    const int richiesti = Conta(f);
    // Each filter folded and encoded once; those that can never score are left out.
    struct Filtro {
        Campo campo;
        QByteArray chiave;
    };
    std::vector<Filtro> attivi;
    for (size_t i = 0; i < f.size(); ++i)
        if (const std::optional<QByteArray> k = elenco::Chiave(f[i]))
            attivi.push_back({kFiltri[i].campo, *k});
    qint64 totale = 0;
    const bool letto = ScandisciArchivio(
        percorso,
        [&](const RecordGrezzo &r) {
            // With no filter every card is listed: room for all of them at once.
            if (r.numero == 1 && richiesti == 0)
                righe.reserve(static_cast<size_t>(totale));
            if (richiesti > 0) {
                int punti = 0;
                for (const Filtro &x : attivi)
                    if (elenco::Contiene(r.Intero(x.campo), x.chiave))
                        ++punti;
                if (punti < richiesti)
                    return true;
            }
            righe.push_back({elenco::RigaScadenza(r), r.numero});
            return true;
        },
        creaSeManca, &totale);
    elenco::Ordina(righe);
    return letto;
}

QString TestoConteggio(qsizetype n)
{
    return QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(n);
}

} // namespace trova
