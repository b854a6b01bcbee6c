#pragma once
// The control character of an Italian codice fiscale.
#include "ui/messaggi.h"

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

// The card's codice fiscale holds only digits: the partita IVA check applies.
bool SoloCifre(const QString &codice);

} // namespace codicefiscale
