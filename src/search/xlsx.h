#pragma once
// The export of a year as an Excel workbook (.xlsx, written by libxlsxwriter)
// beside the program's own .xls document: the same columns and rows, with
// the card's number, the days of notice and the amount as numbers, and the
// two dates as dates, so that a spreadsheet sums and sorts them.
#include "search/esporta.h"

#include <QString>

#include <functional>

namespace esporta {

// True when `file` names a workbook: it ends in ".xlsx" (any case).
bool NomeXlsx(const QString &file);

// Writes the grid as a workbook into `file`, whole or not at all, as
// ScriviFile writes the document; `motivo` tells why it failed (empty when
// `progresso` stopped it).
bool ScriviXlsx(const Griglia &g, const Modifiche &modifiche, const QString &file,
                const std::function<bool(qsizetype fatte)> &progresso = {}, QString *motivo = nullptr);

inline const QString kNomeFoglioXlsx = QStringLiteral("Movimenti");
inline const QString kSuggerimentoEsportaXlsx = QStringLiteral(
    "Esporta l'archivio in una cartella di lavoro .xlsx, con importi e date che il foglio di calcolo somma e ordina.");
inline const QString kDomandaEsportaXlsx = QStringLiteral(
    "L'esportazione dei dati in una cartella di lavoro .xlsx pu\u00F2 richiedere diversi minuti a seconda del "
    "numero di schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?");
// Told when the workbook could not be written: the file and the reason.
QString MessaggioErroreXlsx(const QString &file, const QString &motivo);

} // namespace esporta
