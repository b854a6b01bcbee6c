#pragma once
// Finding movements by up to ten filters at once: a card is listed when at
// least as many filters occur in its fields as there are filters filled in.
#include "lists/elenco.h"

#include <QString>

#include <array>

namespace trova {

// The filters as typed, in the order of the find screen: Data, DataSca,
// Causale, Promemoria, Pagatore, Categoria, Beneficiario, Ricevuta, Tariffa, Note.
using Filtri = std::array<QString, 10>;
// The ten filters: the card field each is compared with, the option of the
// command-line tool and the caption of the find screen. The screen's field of
// a filter is named after its card field ("txt" and the field's name).
struct Filtro {
    Campo campo;
    const char *opzione;
    const char *didascalia; // UTF-8
};
inline constexpr std::array<Filtro, 10> kFiltri = {{
    {Campo::Data, "--data", "Data operazione (gg/mm/aaaa):"},
    {Campo::DataSca, "--scadenza", "Data scadenza (gg/mm/aaaa):"},
    {Campo::Causale, "--causale", "Causale:"},
    {Campo::Promemoria, "--promemoria", "Promemoria:"},
    {Campo::Pagatore, "--pagatore", "Pagatore:"},
    {Campo::Categoria, "--categoria", "Categoria:"},
    {Campo::Beneficiario, "--beneficiario", "Beneficiario:"},
    {Campo::Ricevuta, "--ricevuta", "CRO / Ricevuta n."},
    {Campo::Tariffa, "--tariffa", "Tariffa applicata:"},
    {Campo::Note, "--note", "Note:"},
}};

// The number of filters whose text, trimmed, is not empty.
int Conta(const Filtri &f);

// Lists the matching cards of the archive at `percorso`, sorted. Each filter
// is taken as typed (not trimmed) and compared, folded A..Z to small letters,
// with the card's field as the record holds it, folded the same way; an empty
// filter, or one that Windows-1252 cannot hold, never scores. False when the
// archive cannot be opened or read (lines found until then kept, sorted).
bool Cerca(const QString &percorso, const Filtri &f, elenco::Righe &righe, bool creaSeManca = true);

// "Il presente riepilogo contiene N schede."
QString TestoConteggio(qsizetype n);

inline const QString kTitolo = QStringLiteral("Riepilogo movimenti in archivio");
inline const QString kDidascalia = QStringLiteral(" Trova movimenti in archivio");
inline const QString kConteggioIniziale = QStringLiteral("Il presente elenco contiene 0 schede.");
inline const QString kAttendere = QStringLiteral("Ricerca schede in corso. Attendere...");

} // namespace trova
