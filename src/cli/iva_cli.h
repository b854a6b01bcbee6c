#pragma once
// finorda-cli's commands for VAT: the registers and the settlement of a month
// or a quarter ("iva"), and the quarterly communication file ("lipe").
#include <QStringList>

namespace cli {
struct Contesto;
// iva ANNO (--mese M | --trimestre T) [--csv]
int Iva(Contesto &c, const QStringList &a);
// lipe ANNO --trimestre T FILE
int Lipe(Contesto &c, const QStringList &a);
} // namespace cli
