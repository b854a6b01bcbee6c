#pragma once
// The summary of payments due or overdue and not settled: every card whose
// due date minus its days of notice is today or earlier and that is open
// (Saldato "No", archive/valori.h), incomes and expenses alike, in list order.
#include "archive/valori.h"
#include "lists/elenco.h"

#include <QDate>
#include <QString>

namespace scadenze {

// Builds the summary of the archive at `percorso` (opened with the frame; a
// missing one is created when `creaSeManca`, else counts as empty). A card
// not settled whose due date is not a date or whose days of notice are not a
// whole number, and a card due whose Saldato is neither "Sì" nor "No", are
// left out and counted in `esclusi` (archive/valori.h): the building goes on.
// The lines are sorted. False only when the archive cannot be opened or read;
// the lines found until then are kept (sorted) all the same.
bool Elenco(const QString &percorso, const QDate &oggi, elenco::Righe &righe, bool creaSeManca = true,
            valori::Esclusi *esclusi = nullptr);

// Whether the card belongs in the summary on `oggi`, and why not.
enum class Posto { Dentro, Fuori, DataIlleggibile, SaldoIlleggibile };
Posto InElenco(const RecordGrezzo &r, const QDate &oggi);

inline const QString kTitolo = QStringLiteral("Riepilogo pagamenti in scadenza o scaduti e non saldati");
inline const QString kDidascalia = QStringLiteral(" Riepilogo pagamenti in scadenza o scaduti");

} // namespace scadenze
