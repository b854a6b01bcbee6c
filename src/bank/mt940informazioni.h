#pragma once
// The information to the account owner of an MT940 movement (:86:): free
// text, the German "?20".."?63" subfields with the SEPA keywords inside the
// remittance, or the "/NAME/.../REMI/..." codes; what it says of the
// counterparty, the references and the text goes into the movement's line.
#include "bank/estratto.h"

#include <QString>
#include <QStringList>

namespace banca::mt940 {

// A reference that stands for none ("NONREF", "NOTPROVIDED", empty).
bool Nessuno(const QString &riferimento);
// The :86: field's lines read into `r`.
void Informazioni(const QStringList &righe, Riga &r);

} // namespace banca::mt940
