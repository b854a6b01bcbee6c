#pragma once
// What programs killed in the middle of their work leave in the program
// folder: temporary files of restores, copies, imports and settings
// (".*.parziale", ".finorda-XXXXXX"), the old archives a restore kept and the
// group files of restores that are over. They are removed the next time a
// program works on the folder; a copy never takes them in.
//
// A temporary file is removed only when nobody holds it (every writer of one
// holds the system's lock on it while it is written) and it is older than an
// hour, far beyond any copy, restore or import: a writer may close its file
// just before it renames it, and the lock may not reach other computers. The
// old archive a restore keeps goes only under that year's hold.
#include <QString>

class CartellaProgramma;

namespace avanzi {

// True for the name of a temporary file the program writes: such a file is
// never part of a copy.
bool Temporaneo(const QString &nomeFile);

// Removes the leftovers of the program folder, its copies folder and its
// attachments folder; returns how many files went. Never fails: what cannot
// be removed stays for another time.
int Pulisci(const CartellaProgramma &cartella);

} // namespace avanzi
