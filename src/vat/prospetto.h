#pragma once
// The registers and the settlement of a period as a person reads them:
// sections of rows (the shape of an invoice's view), so that the screen shows
// them, the report layer prints them and the PDF holds the same lines.
#include "einvoice/vista.h"
#include "vat/liquidazione.h"

namespace iva {

// What the settlement of the period says: "IVA esigibile" ... with the
// amounts as "1.234,56"; a month of a quarterly filer is told as its quarter,
// a quarter of a monthly filer as its three months.
std::vector<QStringList> RigheProspetto(const Anno &a, const Periodo &p);

// The settlements that answer a period: its own, or its months, or its quarter.
std::vector<const Liquidazione *> LiquidazioniDi(const Anno &a, const Periodo &p);

// Title, the sales register, the purchase register, the settlement, the
// warnings, and what the program leaves to the user.
vistafattura::Vista Prospetto(const Anno &a, const Periodo &p, const QString &ditta);

// What the marks of the registers mean.
inline const QString kLegenda = QStringLiteral(
    "(S) scissione dei pagamenti: l'IVA la versa l'ente pubblico; (D) esigibilit\u00E0 differita: l'IVA \u00E8 dovuta "
    "quando la fattura \u00E8 pagata; RC inversione contabile; N1-N7 natura dell'operazione senza imposta.");

// What the program does not compute, said on the screen and in the report.
inline const QString kLimiti = QStringLiteral(
    "Non calcolati: pro-rata di detrazione, regimi del margine, regime agricolo e speciali, ventilazione dei "
    "corrispettivi, dichiarazione annuale. Il credito dell'anno precedente si usa tramite la dichiarazione annuale.");

} // namespace iva
