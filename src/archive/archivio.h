#pragma once
// The annual archive "<anno>.eur": cards of TSchedaMovimento back to back, no
// header. Every operation opens the file, works and closes it again.
//
// Readers and writers coordinate through the archive's lock: a reader holds it
// shared while it reads (one card, or the scan of a list), a writer holds it
// alone while it writes, so a reader never sees half a card being saved and
// two programs appending at once never write over each other. Where the file
// system has no locks, a lock file beside the archive stands in for them.
// Writing is reachable only through the operations below the class, each of
// which takes the lock itself.
#include "archive/scheda.h"
#include "base/fileregolare.h"

#include <QString>

#include <functional>
#include <span>

namespace archivio {
// How long an operation waits by default for another program that holds the archive, in ms.
inline constexpr int kAttesa = 3000;
} // namespace archivio

class ArchivioAnnuale
{
public:
    ArchivioAnnuale() = default;
    ~ArchivioAnnuale() { Chiudi(); }
    ArchivioAnnuale(const ArchivioAnnuale &) = delete;
    ArchivioAnnuale &operator=(const ArchivioAnnuale &) = delete;

    // Opens for reading and writing; a missing file is created empty. An
    // existing file that cannot be opened is never replaced. Only a regular
    // file is opened: a FIFO or a device in its place is refused at once.
    // The archive is held shared until Chiudi, waiting up to `attesaMs` for a
    // writer; false when it could not be had (Occupato() tells that case).
    bool Apri(const QString &percorso, int attesaMs = archivio::kAttesa);
    // Opens an existing archive for reading only; a missing one is not created.
    bool ApriInLettura(const QString &percorso, int attesaMs = archivio::kAttesa);
    // The same, telling a missing file apart when it is not to be created
    // (`scrittura` false): Manca, and nothing opened.
    fileregolare::Apertura ApriPer(const QString &percorso, bool scrittura, int attesaMs = archivio::kAttesa);
    // Takes the archive for this program alone, as a writer does, until Chiudi.
    // Gives up after `attesaMs` milliseconds.
    bool Riserva(int attesaMs = archivio::kAttesa);
    // Closes; false when the file could not be closed cleanly.
    bool Chiudi();
    bool Aperto() const { return m_fd.Valido(); }
    // The last opening or reservation failed because another program held the archive.
    bool Occupato() const { return m_occupato; }

    // Number of whole cards in the file.
    qint64 Conta() const;
    // Positions at card n (from 1); n = Conta() + 1 is the end. Anything else fails.
    bool Posiziona(qint64 n);
    // Reads the whole card at the current position and moves on by one.
    bool Leggi(TSchedaMovimento &scheda);
    // Reads up to `quante` whole cards as raw bytes into buf; returns how many.
    qint64 LeggiBlocco(char *buf, qint64 quante);
    // Tells the system that the archive will be read from start to end.
    void LetturaSequenziale();
    // The first `quante` cards mapped into memory for reading, while the
    // archive is held through the system's lock (no writer can then shorten
    // it). Empty when not so held or when the system cannot map the file:
    // the caller reads the cards instead.
    fileregolare::Mappatura Mappa(qint64 quante) const;
    // Whole cards before the current position.
    qint64 Posizione() const { return m_posizione; }
    bool FineFile() const { return Posizione() >= Conta(); }

private:
    friend class ScritturaArchivio;
    enum class Blocco { Nessuno, Condiviso, Esclusivo };
    bool Blocca(Blocco tipo, int attesaMs);
    void Sblocca();

    QString m_percorso;
    fileregolare::Descrittore m_fd;
    qint64 m_posizione = 0;
    Blocco m_blocco = Blocco::Nessuno;
    bool m_fileBlocco = false; // this program made the lock file beside the archive
    bool m_flock = false;      // held through the system's lock, not the lock file
    bool m_occupato = false;
};

namespace archivio {

enum class Esito {
    Riuscito,
    Occupato, // another program held the archive past the wait: nothing written
    Errore    // the archive could not be opened, written or made durable: nothing changed
};

// Appends `schede` at the end of the archive in one step, all or nothing:
// the archive is taken alone, its end read, every card written and made
// durable. A failure on the way (a full disk) cuts the archive back to its old
// length. `primo` receives the number of the first appended card.
Esito AggiungiSchede(const QString &percorso, std::span<const TSchedaMovimento> schede,
                     int attesaMs = kAttesa, qint64 *primo = nullptr);

// Writes `scheda` over card n, which must be in the archive, taken alone.
Esito SovrascriviScheda(const QString &percorso, qint64 n, const TSchedaMovimento &scheda,
                        int attesaMs = kAttesa);

// For the tests: behave as on a file system without locks (ENOLCK), so that
// the lock file beside the archive is used.
void SimulaFileSystemSenzaBlocchi(bool si);

// The lock file beside an archive, used where the file system has no locks.
QString FileBlocco(const QString &percorso);

} // namespace archivio

// Reads every card from the first to the last, streaming through a buffer.
// The callback gets the card and its number and returns false to stop early.
// Returns false when the archive cannot be opened or read.
bool LeggiTutteLeSchede(const QString &percorso,
                        const std::function<bool(const TSchedaMovimento &, qint64)> &fai,
                        bool creaSeManca = true);
