#pragma once
// The card form filled for printing: what the card shows, saved or not.
#include "archive/scheda.h"
#include "printing/report.h"

#include <QDateTime>

namespace stampa {

// The footer of a printed card: "Stampa eseguita in data dd/mm/yyyy alle ore hh:mm:ss".
QString CalceScheda(const QDateTime &adesso);

// The card form with the values of `scheda` (each trimmed): the type of
// movement "Entrata" only for an income, "Uscita" otherwise; "Sì" or "No"
// for settled; the footer with the date and time of printing.
Documento DocumentoScheda(const TSchedaMovimento &scheda, bool entrata, bool saldato, const QDateTime &adesso);

} // namespace stampa
