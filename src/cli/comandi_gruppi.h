#pragma once
// The handlers of the command table, one file per group of commands.
#include "cli/cli.h"

namespace cli {

// comandi_archivio.cpp: a year's archive as it is
int Conta(Contesto &c, const QStringList &a);
int Scheda(Contesto &c, const QStringList &a);
int Esporta(Contesto &c, const QStringList &a);
int Verifica(Contesto &c, const QStringList &a);

// comandi_elenchi.cpp: the lists
int Scadenze(Contesto &c, const QStringList &a);
int Trova(Contesto &c, const QStringList &a);
int Primanota(Contesto &c, const QStringList &a);

// comandi_controlli.cpp: texts checked or normalised
int Importo(Contesto &c, const QStringList &a);
int CodiceFiscale(Contesto &c, const QStringList &a);
int PartitaIva(Contesto &c, const QStringList &a);

// comandi_copie.cpp: the copies as CSV (copie --csv)
int CopieCsv(Contesto &c);

} // namespace cli
