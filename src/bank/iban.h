#pragma once
// IBANs as statements write them: the check of one, its shape, and the
// Italian IBAN of an account given as ABI, CAB and number.
#include <QString>

namespace banca {

// The check of an IBAN: two letters, two digits, the rest letters and
// digits, the whole number mod 97 equal to 1.
bool IbanValido(const QString &iban);
// Two letters, two digits, then letters and digits: shaped as an IBAN.
bool FormaIban(const QString &iban);
// The Italian IBAN of a conto given as ABI, CAB and number: the CIN letter
// of the national rule, then the check digits (empty when it cannot be made).
QString IbanItaliano(const QString &abi, const QString &cab, QString conto);

} // namespace banca
