#pragma once
// What can be told from a bank's free text: the counterparty a description
// names ("BONIFICO DA ROSSI SRL", "ORD: ...", "A FAVORE DI ..."), when the
// format has no field of its own for it.
#include <QString>

namespace banca {

QString ControparteNelTesto(const QString &testo);

} // namespace banca
