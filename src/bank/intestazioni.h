#pragma once
// The headings of a bank's table: each column's role told by its name.
#include <QString>

namespace banca {

enum class Ruolo { Nessuno, Data, Valuta, ValutaAmbigua, Importo, ImportoLordo, ImportoEstero, Addebiti, Accrediti, Descrizione, Controparte, Stato,
                   Divisa, Iban, Riferimento };


// A heading folded: lower case letters and digits, single blanks.
QString PiegaIntestazione(const QString &t);
// The role of a column by its heading: the name known, or the longest known
// name it begins with; an amount's heading that names another amount is none
// (ImportoEstero where that amount is in another currency).
Ruolo RuoloDi(const QString &intestazione);

} // namespace banca
