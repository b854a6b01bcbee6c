#pragma once
// The report of an electronic invoice as a person reads it: A4 upright, the
// title, then each section of the view as a band (a table's columns side by
// side, long texts carried on to further lines), and a footer with the date
// of printing.
#include "base/sezioni.h"
#include "printing/report.h"

#include <QDateTime>

namespace stampa {

Documento DocumentoFattura(const sezioni::Documento &vista, const QDateTime &adesso);

// `testo` cut into lines of at most `caratteri` characters, between words
// where it can be.
QStringList ACapo(const QString &testo, int caratteri);

} // namespace stampa
