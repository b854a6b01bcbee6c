#pragma once
// The control character of an Italian codice fiscale.
#include "base/messaggi.h"

#include <QString>
#include <optional>

namespace codicefiscale {

// The control letter of the first fifteen characters, or nullopt when one of
// them lies outside "0".."Z" (the tables hold no value for it).
std::optional<QChar> CarattereDiControllo(const QString &primiQuindici);

// True for a text of exactly 16 characters whose sixteenth is the control
// character of the first fifteen.
bool Valido(const QString &codice);

// The verdict the check screen shows for the text of its field.
Messaggio Verdetto(const QString &testoCampo);
// A text of 16 characters gets a verdict, after which the check screen closes;
// any other length only gets the length warning.
bool Definitivo(const QString &testoCampo);
// The field while it is typed in: capitals (a..z only), no blanks at the ends.
QString FormaDigitata(const QString &testoCampo);

// The card's codice fiscale holds only digits: the partita IVA check applies.
bool SoloCifre(const QString &codice);

// The verdict for the text of a codice fiscale field, as the card and the
// command line give it: only digits (a firm's codice fiscale is its partita
// IVA) by the partita IVA's check, else by the codice fiscale's. `valido`
// tells whether the code is right.
Messaggio VerdettoDelCampo(const QString &testoCampo, bool *valido = nullptr);

} // namespace codicefiscale
