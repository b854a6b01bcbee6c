#pragma once
// The one writer of year archives: nothing else changes a year. Every change
// (an append, cards written over, cards changed in place, a restore) goes
// through one door, a transaction whose entry points only parameterise it:
//
//   1. the cards to be written are checked by the card's rules (the check
//      the programs hand to the door): a card the card screen would refuse
//      is refused with its reason, nothing written;
//   2. the day's copy of the year is taken (the hook the programs set: the
//      archive layer knows nothing of copies), before the year is held;
//   3. the year is held alone: the lock file first where the folder needs
//      one, then the archive opened, its system lock, the check that it is
//      still the file of its name, a journal left behind undone or set aside;
//   4. only then is the archive's length read, from the file system itself;
//      a torn tail is kept by a copy (the hold let go for it) before anything
//      is written after it;
//   5. what the decision needs is read under the hold, and the decision made
//      (keys already there, cards that no longer hold what the caller read);
//   6. the lock file, where there is one, is checked to be still this
//      hold's: a writer that stalled past its lock writes nothing;
//   7. the journal (what undoes the change, and what it knows of its
//      archive) is written and made durable with the folder's entry;
//   8. the archive is written and made durable;
//   9. the journal goes, durably; the hold is let go.
//
// A program that dies at any point leaves the year as it was before the
// change or after it, never between: whoever opens the year next undoes a
// change left half done (archive/diario.h).
//
// Who holds what, from when to when:
//
//   | what                      | taken        | let go          | by             |
//   |---------------------------|--------------|-----------------|----------------|
//   | the day's copy of the year| before 3     | before 3        | the copy alone |
//   | lock file "<anno>.eur.lock"| 3, first    | after 9         | shared folders; touched every 30 s |
//   | system lock on the archive| 3            | after 9         | everywhere it is offered |
//   | the archive's length      | 4            | after 9         | read once, under the hold |
//   | journal "<anno>.eur.diario"| 7           | 9               | on disk before 8 |
//   | a restore's group file    | before its 7 | when in effect  | the restore    |
//   | a restore's old archive   | before its 7 | after its 9     | only under the year's hold |
//
// Readers hold the same lock file and a shared system lock for the whole of
// a read, after the same repair; on a folder where no lock file can be made
// (read-only) they read without it and check that the year did not move.
#include "archive/presa.h"
#include "archive/scansione.h"
#include "archive/scheda.h"

#include <QByteArrayView>
#include <QString>
#include <QSet>
#include <QStringList>

#include <functional>

#include <span>
#include <vector>

class CartellaProgramma;

namespace archivio {

// The day's copy of the year archive `percorso`, taken before its change
// (with `forza`, again even when the day's is done: the archive ends with a
// torn card that the change will cut). Returns what to tell the user once
// (empty: nothing). Set once by each program (ImpostaCopiaDelGiorno).
using CopiaDelGiorno = std::function<QString(const QString &percorso, bool forza)>;
// Why a card may not be written (empty: it may), by the card's rules; asked
// from two threads at once for a change of many cards.
using ControlloScheda = std::function<QString(const TSchedaMovimento &scheda)>;
// Set the door's copy and check; each returns the one there before.
CopiaDelGiorno ImpostaCopiaDelGiorno(CopiaDelGiorno copia);
ControlloScheda ImpostaControlloSchede(ControlloScheda controllo);

enum class Esito {
    Riuscito,
    Occupato, // another program held the archive past the wait: nothing written
    Cambiata, // a card no longer holds what the caller read: nothing written
    Errore    // the archive could not be opened, written or made durable: nothing changed
};

struct Risultato {
    Esito esito = Esito::Errore;
    // Why, in Italian, when not Riuscito ("spazio su disco esaurito", "L'archivio
    // 2025 è in uso da UFFICIO-2 dalle 10:42: riprovare tra qualche istante.").
    QString motivo;
    // A lock left by another computer or a crash, taken over: to be said once.
    QString avviso;
    // The day's copy of the year could not be made (the change went on): to be said once.
    QString avvisoCopia;
    // Appends: the number of the first card written, how many were written,
    // and the positions in the caller's list of the cards skipped because
    // their key was already in the year.
    qint64 primo = 0;
    qint64 aggiunte = 0;
    std::vector<size_t> giaPresenti;
    // Writing over: the cards that no longer hold what the caller read.
    std::vector<qint64> cambiate;

    bool Riuscito() const { return esito == Esito::Riuscito; }
};

// The key a card of the year carries (empty: none), read from its raw bytes.
using ChiaveDellaScheda = QByteArrayView (*)(const RecordGrezzo &);

// The keys a caller already read from the year, with the file's identity
// (device, inode, length, modification time) around that reading: when the
// year is found the same under the lock, the writer takes these keys instead
// of reading the year again. Where the file system may not keep time finely
// enough to tell (a shared folder), it reads again.
struct ChiaviLette {
    quint64 dispositivo = 0, inode = 0;
    qint64 lunghezza = -1, modificaNs = 0;
    const QSet<QByteArray> *chiavi = nullptr;
};
// The identity of the archive `percorso` now; lunghezza -1 when it cannot be read.
ChiaviLette Identita(const QString &percorso);
// The same file, unchanged: both identities read, and equal.
bool StessaIdentita(const ChiaviLette &a, const ChiaviLette &b);

// Appends `schede` at the end of the year, all or none. When `chiavi` is
// given (one per card, empty for a card without one), the year is read under
// the lock for the keys `chiaveDi` finds in it, and a card whose key is there
// already (or earlier in the same list) is skipped and reported in
// giaPresenti: two imports at once add each card once.
Risultato Aggiungi(const QString &percorso, std::span<const TSchedaMovimento> schede,
                   std::span<const QByteArray> chiavi = {}, ChiaveDellaScheda chiaveDi = nullptr,
                   int attesaMs = kAttesa, const ChiaviLette &lette = {});

// One card to write over card `numero`, which must still hold `letta`, the
// bytes the caller read (TSchedaMovimento::kDimensione of them).
struct Sostituzione {
    qint64 numero = 0;
    QByteArray letta;
    TSchedaMovimento nuova;
};
// Writes every card over, all or none: when any card no longer holds what
// was read, nothing is written, the result is Cambiata and `cambiate` names
// those cards; a card that is not in the archive is an Errore.
Risultato Sovrascrivi(const QString &percorso, std::span<const Sostituzione> sostituzioni, int attesaMs = kAttesa);

// Writes cards over and appends cards in one change, all or none: the cards
// written over must still hold what was read (else Cambiata, as Sovrascrivi),
// and an appended card whose key the year already holds is skipped (as
// Aggiungi). A reconciliation settles cards and makes new ones this way.
// `lette`: the keys the caller read with the year's identity then, taken
// instead of reading the year again when it is found the same (as Aggiungi).
Risultato SovrascriviEAggiungi(const QString &percorso, std::span<const Sostituzione> sostituzioni,
                               std::span<const TSchedaMovimento> schede, std::span<const QByteArray> chiavi = {},
                               ChiaveDellaScheda chiaveDi = nullptr, int attesaMs = kAttesa,
                               const ChiaviLette &lette = {});

// Cards changed in place, each as the writer finds it under its lock:
// `ritocca` gets a card's number and its bytes (TSchedaMovimento::kDimensione
// of them) and writes its change into them, or returns false when the card
// no longer holds what the caller based the change on. `numeri` ascending,
// each once.
struct Ritocchi {
    std::vector<qint64> numeri;
    std::function<bool(qint64 numero, char *dati)> ritocca;
    // Called, when given, once the cards changed are written and on their
    // way to the disk, before the cards to append are read: a caller may
    // make those then, while the disk works.
    std::function<void()> primaDelleNuove;
};
// Changes cards in place and appends cards in one change, all or none: when
// `ritocca` refuses any card, nothing is written, the result is Cambiata and
// `cambiate` names the cards refused; a card that is not in the archive is an
// Errore. The appended cards as SovrascriviEAggiungi appends them. Reading
// each card under the lock spares the caller a reading of its own and a copy
// of every card to compare: a reconciliation settles thousands of cards so.
Risultato RitoccaEAggiungi(const QString &percorso, const Ritocchi &ritocchi, std::span<const TSchedaMovimento> schede,
                           std::span<const QByteArray> chiavi = {}, ChiaveDellaScheda chiaveDi = nullptr,
                           int attesaMs = kAttesa, const ChiaviLette &lette = {});

// A year to be replaced whole by a restore: `file` is a complete archive
// written beside it (in the same folder), which becomes the year. `fd`, when
// not -1, is that file open for writing and already held alone by the caller
// (through the system's lock), who closes it afterwards.
struct AnnoNuovo {
    QString anno;
    QString file;
    int fd = -1;
};
// Called with every year of the restore held alone, before anything is
// replaced: the place to copy the archives as they are. False stops the
// restore, nothing replaced.
using PrimaDiSostituire = std::function<bool(QString &errore)>;
// Replaces the years, all of them or none, each held alone for the whole
// change; a program that dies on the way leaves every year as it was.
Risultato SostituisciAnni(const CartellaProgramma &cartella, std::span<const AnnoNuovo> anni,
                          const PrimaDiSostituire &prima = {}, int attesaMs = kAttesa);

// The convenience forms of the above, as most callers need them.
Esito AggiungiSchede(const QString &percorso, std::span<const TSchedaMovimento> schede, int attesaMs = kAttesa,
                     qint64 *primo = nullptr);
Esito SovrascriviScheda(const QString &percorso, qint64 n, const QByteArray &letta, const TSchedaMovimento &scheda,
                        int attesaMs = kAttesa);

// For the tests: this process dies (SIGKILL) at step `passo` of its next
// change: 1 once the journal is durable, 2 in the middle of the archive's
// write, 3 once the archive is written, before the journal goes; a restore
// counts 1 once its journals are durable, then 2, 3, ... after each year
// replaced. 0: never.
void MuoriAlPasso(int passo);

} // namespace archivio
