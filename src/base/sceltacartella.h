#pragma once
// Which folder is the program folder. One rule for the desktop program and the
// command-line tool, first match wins:
//   1. the folder named on the command line (--cartella);
//   2. the folder named by FINORDA_CARTELLA in the environment;
//   3. the executable's own folder, when it holds the password file: the
//      folder that `make run` lays out, a USB stick, a shared folder;
//   4. the user's data folder, $XDG_DATA_HOME/Finorda (by default
//      ~/.local/share/Finorda): an installed program.
// Only the user's data folder is ever created by the program, on its first
// start, together with the first password file.
#include "base/cartella.h"

#include <QByteArray>
#include <QString>

namespace sceltacartella {

// Where the folder in use came from.
enum class Origine { Opzione, Ambiente, Eseguibile, Utente };

struct Scelta {
    QString cartella;
    Origine origine = Origine::Utente;
};

// What the rule looks at. Empty texts count as not given.
struct Elementi {
    QString opzione;            // --cartella
    QString ambiente;           // FINORDA_CARTELLA
    QString cartellaEseguibile; // the folder of the running program
    QString xdgDataHome;        // XDG_DATA_HOME
    QString home;               // HOME
};

// The rule itself; looks at the disk only to see whether the executable's
// folder holds the password file.
Scelta Decidi(const Elementi &e);

// The rule for this process: its environment, and `cartellaEseguibile`.
Scelta DecidiPerQuestoProcesso(const QString &opzione, const QString &cartellaEseguibile);

// Makes the user's data folder ready: creates it (only the owner may enter)
// and writes the first password file when it is missing (only the owner may
// read it). Any other origin is left as it is: a folder named by the user or
// laid out beside the program is never created nor filled. False, with the
// reason in `errore`, when the folder or the file cannot be made.
bool PreparaCartella(const Scelta &s, QString *errore = nullptr);

// The first password file, as the program carries it inside itself.
QByteArray PrimoFilePassword();

// The origin in words, for the information screen.
QString Descrizione(Origine o);

} // namespace sceltacartella
