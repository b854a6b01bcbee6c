#pragma once
// The journal of a change to a year archive: "<anno>.eur.diario" beside it.
// Before the writer touches the archive, it records there what it needs to
// undo the change (the old length for an append, the old bytes of the cards
// it writes over, the old archive of a restore) and makes that durable; then
// it changes the archive and makes it durable; then the journal goes. A
// journal found by whoever next opens the year was left by a program that
// died on the way: the year is put back as it was before that change.
//
// A journal ends with the SHA-256 of all its bytes. One cut short (the
// program died while writing it) was never followed by a change of the
// archive, and is simply removed.
//
// A journal knows its archive: the archive's file name, its length before
// and after the change, and the SHA-256 of one card the change does not
// touch. A journal that does not match the archive it is found beside (a
// journal of another year copied under this name, one that would grow the
// archive past what its change wrote, a link instead of a file) is never
// applied: it is renamed aside ("<anno>.eur.diario.scartato-AAAAMMGG-HHMMSS")
// and told, and the archive is left as it is.
//
// A restore of several years at once writes a journal for each year and
// a group file (".ripristino-<id>.diario" in the program folder) before it
// renames anything; removing the group file is the moment it takes effect.
// A year's restore journal whose group file is still there is undone, one
// whose group file is gone is complete and only cleaned away.
#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace diario {

// The journal of an archive.
QString File(const QString &percorso);
// The old archive kept while a restore replaces it; the archive of such a
// file's name (nullopt for any other name).
QString Precedente(const QString &percorso);
std::optional<QString> ArchivioDelPrecedente(const QString &nome);
// The patterns of a folder's old archives and of its journals put aside.
QString ModelloPrecedenti();
QString ModelloScartati();
bool Presente(const QString &percorso);

// Records an append or a writing over cards: the archive's length before
// the change (in bytes) and the old bytes of every card written over
// (number from 1, TSchedaMovimento::kDimensione bytes). Made durable before
// it returns; false when it could not be, and nothing was then changed.
// What a journal knows of its archive (see above).
struct Identita {
    qint64 prima = 0; // the archive's length before the change
    qint64 dopo = 0;  // and after it
    qint64 scheda = 0; // a card the change leaves alone (0: none), and its SHA-256
    QByteArray impronta;
};
// The identity of the archive held as `fd`, `prima` bytes long, for a
// change that makes it `dopo` bytes long and writes over cards `toccate`.
Identita Identifica(int fd, qint64 prima, qint64 dopo, const std::vector<qint64> &toccate);

bool ScriviSchede(const QString &percorso, const Identita &identita,
                  const std::vector<std::pair<qint64, QByteArray>> &vecchie);
// The same for cards written over in part: of each card, the bytes from its
// first changed one to its last, as they were (the rest of the card does not
// change). Settling a card changes two of its fields: its journal is a sixth
// of the card's.
struct Tratto {
    qint64 numero = 0;  // the card, from 1
    qint64 inizio = 0;  // the first byte changed, from the card's start
    QByteArray vecchi;  // the old bytes from there
};
bool ScriviTratti(const QString &percorso, const Identita &identita, const std::vector<Tratto> &tratti);
// Records the replacement of the archive by a restore of the group `gruppo`
// (the group file's path); `esisteva` tells whether there was an archive.
bool ScriviSostituzione(const QString &percorso, bool esisteva, const QString &gruppo);
// The change is complete: the journal goes, durably.
bool Concludi(const QString &percorso);

enum class Riparazione {
    Nulla,         // no journal
    Fatta,         // the year is as it was before the change, in the same file
    NuovoFile,     // the year's old file was put back in place: open it anew
    Errore         // the journal could not be followed: the year is left untouched
};
// Undoes what the journal of the archive records. `fd` is the archive held
// alone, open for reading and writing. A journal that does not belong to the
// archive is set aside and told in `scartato` (the archive untouched: Fatta).
Riparazione Ripara(const QString &percorso, int fd, QString *scartato = nullptr);

} // namespace diario
