#pragma once
// The amount of a card: digits, a comma and exactly two decimals.
#include <QString>
#include <optional>

namespace importo {

// Reads a number written with the comma as decimal separator: blanks around,
// an optional "+", digits with at most one comma, an optional exponent. A text
// with a minus sign is not an amount (amounts carry no sign) and gives nullopt.
std::optional<double> LeggiNumero(const QString &testo);

// Normalises a typed amount to cents: empty or unreadable text gives "0,00";
// otherwise the value is rounded half up to cents in extended precision and
// written with at most 15 significant digits and two decimals ("5" -> "5,00",
// "2,675" -> "2,67", "12,345" -> "12,35").
QString Normalizza(const QString &testo);

} // namespace importo
