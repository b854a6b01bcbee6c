#pragma once
// The summary of payments due or overdue and not settled: every card whose
// due date minus its days of notice is today or earlier and whose Saldato is
// exactly "No", incomes and expenses alike, in list order.
#include "lists/elenco.h"

#include <QDate>
#include <QString>

namespace scadenze {

// Builds the summary of the archive at `percorso` (opened with the frame; a
// missing one is created when `creaSeManca`, else counts as empty). A due date
// that is not a date or days of notice that are not a whole number end the
// building there, silently, keeping the lines found so far. The lines are
// sorted. False only when the archive cannot be opened or read; the lines
// found until then are kept (sorted) all the same.
bool Elenco(const QString &percorso, const QDate &oggi, elenco::Righe &righe, bool creaSeManca = true);

// True when the card belongs in the summary on `oggi`; nullopt when its due
// date or its days of notice cannot be read (the building stops there).
std::optional<bool> InElenco(const RecordGrezzo &r, const QDate &oggi);

inline const QString kTitolo = QStringLiteral("Riepilogo pagamenti in scadenza o scaduti e non saldati");
inline const QString kDidascalia = QStringLiteral(" Riepilogo pagamenti in scadenza o scaduti");

} // namespace scadenze
