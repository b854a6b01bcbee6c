#pragma once
// finorda-cli's commands for planning: the reminders across years
// ("avvisi"), the recurring copies of a card ("ripeti") and the budgets per
// category ("budget").
#include <QStringList>

namespace cli {
struct Contesto;
// avvisi [--oggi GG/MM/AAAA]
int Avvisi(Contesto &c, const QStringList &a);
// ripeti ANNO N --ogni MESI (--volte K | --fino GG/MM/AAAA) [--lavorativo]
int Ripeti(Contesto &c, const QStringList &a);
// serie ANNO N [--elimina-dal GG/MM/AAAA]
int Serie(Contesto &c, const QStringList &a);
// budget ANNO [--imposta CATEGORIA IMPORTO]
int Budget(Contesto &c, const QStringList &a);
} // namespace cli
