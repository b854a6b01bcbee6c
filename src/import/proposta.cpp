/*
 * Sorts the import's proposals into a plan with one change per year, kept apart from the proposals
 * whose year has no archive. New cards are grouped by year in the order of the proposals, and the
 * card numbers to settle are grouped by year and number. `piano.cambi`, `piano.nuove` and
 * `piano.saldate` are filled in step, so entries at the same index belong to the same year.
 */
#include "import/proposta.h"

#include <set>

namespace importazione {

Piano Pianifica(const std::vector<Proposta> &proposte, const CartellaProgramma &cartella)
{
    std::map<QString, std::vector<size_t>> nuove;
    std::map<QString, std::map<qint64, size_t>> saldate;
    for (size_t i = 0; i < proposte.size(); ++i) {
        const Proposta &p = proposte[i];
        if (p.azione == Azione::Nuova)
            nuove[p.anno].push_back(i);
        else if (p.azione == Azione::Salda)
            for (const auto &[anno, numero] : p.salda)
                saldate[anno][numero] = i;
    }
    std::set<QString> anni;
    for (const auto &[anno, _] : nuove)
        anni.insert(anno);
    for (const auto &[anno, _] : saldate)
        anni.insert(anno);
    Piano piano;
    for (const QString &anno : anni) {
        // A year found only among the settlements gets an empty list here, and a year found only
        // among the new cards gets an empty map.
        std::vector<size_t> &righe = nuove[anno];
        std::map<qint64, size_t> &perNumero = saldate[anno];
        if (!cartella.Archivio(anno)) {
            for (size_t i : righe)
                piano.fuori.emplace_back(anno, i);
            for (const auto &[_, i] : perNumero)
                piano.fuori.emplace_back(anno, i);
            continue;
        }
        CambioAnno &c = piano.cambi.emplace_back();
        c.anno = anno;
        c.nuove.resize(righe.size());
        c.chiavi.reserve(righe.size());
        for (size_t i : righe)
            c.chiavi.push_back(proposte[i].chiave);
        c.ritocchi.numeri.reserve(perNumero.size());
        // The numbers come out of the map in ascending order, matching the order of the indices
        // kept in `piano.saldate`.
        for (const auto &[numero, _] : perNumero)
            c.ritocchi.numeri.push_back(numero);
        piano.nuove.push_back(std::move(righe));
        piano.saldate.push_back(std::move(perNumero));
    }
    return piano;
}

} // namespace importazione
