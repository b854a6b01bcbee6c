#pragma once
// The cards of electronic invoices as the import makes and reads them: a
// text as the card holds it, the invoices a year holds, the scan of a year
// for its keys and categories, the years handed to the scan.
#include "einvoice/importazione.h"
#include "archive/archivio.h"
#include "base/cp1252.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fatture {

// As the card holds it: Windows-1252 (what it cannot hold becomes "?"), trimmed, cut to the field.
QString Campo(const QString &t, int capacita);
// The invoices of a year, whatever their amounts: made from its keys once.
const QSet<QByteArray> &FattureDellAnno(AnnoLetto &a);
// "[FE seller|number|date|" of a key: the invoice, whatever its amount.
QByteArray ChiaveDellaFattura(QByteArrayView chiave);
// The year of a card's date ("GG/MM/AAAA").
QString AnnoDellaScheda(const TSchedaMovimento &s);
// The hash of a counterparty's identifier, capitals and small letters alike.
size_t HashId(QByteArrayView id);
// One scan of a year: the keys of its imported cards and its cards with a category.
AnnoLetto ScandisciAnno(const CartellaProgramma &cartella, const QString &anno);

// The category of a counterparty's last card, from the cards the scans
// named: each card read once, only for the counterparties asked for.
class CategorieDalleSchede
{
public:
    // `ids`: the counterparties that may be asked for.
    CategorieDalleSchede(const std::map<QString, AnnoLetto> &anni, const CartellaProgramma &c, const QSet<QString> &ids)
        : m_c(c)
    {
        std::unordered_set<size_t> cercati;
        for (const QString &id : ids)
            cercati.insert(HashId(cp1252::Codifica(id.toUpper())));
        // For each year, latest first, the last card of each hash asked for.
        for (auto it = anni.rbegin(); it != anni.rend(); ++it) {
            std::unordered_map<size_t, qint64> &ultime = m_ultime.emplace_back(it->first, std::unordered_map<size_t, qint64>{}).second;
            for (const auto &[h, n] : it->second.conCategoria)
                if (cercati.count(h))
                    ultime[h] = n;
        }
    }

    std::optional<QString> Di(const QString &id)
    {
        if (id.isEmpty())
            return std::nullopt;
        const QString chiave = id.toUpper();
        if (const auto it = m_trovate.constFind(chiave); it != m_trovate.constEnd())
            return *it;
        std::optional<QString> r;
        const size_t h = HashId(cp1252::Codifica(chiave));
        for (auto it = m_ultime.begin(); it != m_ultime.end() && !r; ++it) {
            const auto n = it->second.find(h);
            if (n == it->second.end())
                continue;
            const auto s = Scheda(it->first, n->second);
            // The same hash for another identifier is not taken.
            if (s && (s->PartitaIva.toUpper() == chiave || s->CodFisc.toUpper() == chiave))
                r = s->Categoria;
        }
        m_trovate.insert(chiave, r);
        return r;
    }

private:
    // Card n of a year, each year opened once for all its cards.
    std::optional<TSchedaMovimento> Scheda(const QString &anno, qint64 n)
    {
        auto &a = m_aperti[anno];
        if (!a) {
            a = std::make_unique<ArchivioAnnuale>();
            const auto percorso = m_c.Archivio(anno);
            if (!percorso || !a->ApriInLettura(*percorso))
                return std::nullopt;
        }
        TSchedaMovimento s;
        if (!a->Aperto() || !a->Posiziona(n) || !a->Leggi(s))
            return std::nullopt;
        return s;
    }

    const CartellaProgramma &m_c;
    std::vector<std::pair<QString, std::unordered_map<size_t, qint64>>> m_ultime;
    QHash<QString, std::optional<QString>> m_trovate;
    std::map<QString, std::unique_ptr<ArchivioAnnuale>> m_aperti;
};

// The years to scan, handed from the threads that read the files to the one
// that scans, as each is first met.
class AnniDaLeggere
{
public:
    void Aggiungi(const QString &anno)
    {
        std::lock_guard g(m_m);
        if (!m_visti.insert(anno).second)
            return;
        m_coda.push_back(anno);
        m_cv.notify_one();
    }
    void Fine()
    {
        std::lock_guard g(m_m);
        m_fine = true;
        m_cv.notify_one();
    }
    // The next year, or nothing once every year is handed and the reading is over.
    std::optional<QString> Prossimo()
    {
        std::unique_lock g(m_m);
        m_cv.wait(g, [this] { return m_fine || !m_coda.empty(); });
        if (m_coda.empty())
            return std::nullopt;
        QString a = m_coda.front();
        m_coda.pop_front();
        return a;
    }

private:
    std::mutex m_m;
    std::condition_variable m_cv;
    std::deque<QString> m_coda;
    std::set<QString> m_visti;
    bool m_fine = false;
};

} // namespace fatture
