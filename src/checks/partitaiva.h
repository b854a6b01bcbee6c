#pragma once
// The check digit of an Italian partita IVA and the office that issued it.
#include "base/messaggi.h"

#include <QString>

namespace partitaiva {

// True only for exactly 11 digits whose last is the check digit of the first ten.
bool Valida(const QString &numero);
// The check digit of ten digits (Luhn scheme).
int CifraDiControllo(const QString &primeDieci);
// The town of the VAT office with this three-character code, empty if none.
QString Ufficio(const QString &codice);
// The verdict the check screen shows for the text of its field; `valido`
// tells whether the number passed.
Messaggio Verdetto(const QString &testoCampo, bool *valido = nullptr);
// A text of 11 characters gets a verdict, after which the check screen closes;
// any other length only gets the length warning.
bool Definitivo(const QString &testoCampo);

} // namespace partitaiva
