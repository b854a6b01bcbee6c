#pragma once
// An electronic invoice as a person reads it: who sells and who buys, with
// their addresses and identifiers; for each document its kind, number and
// date, its lines, its VAT summary, its total, its payments and causale; and
// the files carried inside it. Held as sections of rows, so that the same
// content is printed as text lines (finorda-cli fattura) and laid out as a
// report (on screen, printed, or as PDF). Amounts read "1234,56", dates
// GG/MM/AAAA.
#include "base/sezioni.h"
#include "einvoice/fattura.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vistafattura {

// Held as the program's documents of sections (base/sezioni.h).
using Sezione = sezioni::Sezione;
using Vista = sezioni::Documento;

// A decimal number of the file ("1234.5", "2.00000000") as the program
// writes it: comma, at least two decimals, no trailing zeros beyond them
// ("1234,50", "2,00", "0,125"). Text that is not a number is left as it is.
QString Numero(const QString &testo);
// A date of the file ("2014-12-18") as GG/MM/AAAA; other text as it is.
QString Data(const QString &testo);

Vista DaFattura(const fatturapa::Fattura &f);

// The invoice of a file as received: plain XML, or signed (the envelope
// opened and its signature checked); the error says why there is none.
fatturapa::EsitoLettura LeggiFile(const QByteArray &dati);

// One line per heading and per row; the cells of a row joined by tabs, a
// table's headings as its first row.
QStringList Righe(const Vista &v);

} // namespace vistafattura
