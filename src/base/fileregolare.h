#pragma once
// The program's files are regular files and nothing else. A FIFO, a device, a
// socket or a folder found in place of one is refused without blocking: the
// type is checked before opening, the file is opened without waiting for a
// writer, and the type is checked again on the open descriptor, so a FIFO put
// in place between the two checks is refused too.
#include <QByteArray>
#include <QString>

namespace fileregolare {

// A file descriptor closed on every way out; Chiudi reports the close.
class Descrittore
{
public:
    Descrittore() = default;
    explicit Descrittore(int fd) : m_fd(fd) {}
    ~Descrittore() { Chiudi(); }
    Descrittore(const Descrittore &) = delete;
    Descrittore &operator=(const Descrittore &) = delete;

    void Imposta(int fd)
    {
        Chiudi();
        m_fd = fd;
    }
    int fd() const { return m_fd; }
    bool Valido() const { return m_fd >= 0; }
    bool Chiudi();

private:
    int m_fd = -1;
};

// The first bytes of an open file mapped for reading, unmapped on every way
// out; empty (dati() null) when the system does not map the file.
class Mappatura
{
public:
    Mappatura() = default;
    Mappatura(int fd, qint64 dimensione);
    // Bytes already in memory, lent: nothing is unmapped.
    explicit Mappatura(const char *prestati) : m_dati(prestati) {}
    ~Mappatura();
    Mappatura(const Mappatura &) = delete;
    Mappatura &operator=(const Mappatura &) = delete;
    const char *dati() const { return m_dati; }

private:
    const char *m_dati = nullptr;
    size_t m_dimensione = 0;
};

// Opens the existing regular file with the flags of open(2) (O_RDONLY or
// O_RDWR, O_CREAT | O_EXCL to create a new one with mode 0666 less the umask).
// Returns the descriptor, in blocking mode and closed on exec, or -1 with
// errno set: ENOENT when missing, EINVAL when it is not a regular file.
int Apri(const QString &percorso, int flags);

enum class Apertura {
    Aperto, // `d` holds the file
    Manca,  // there is no such file (and it was not to be created)
    Errore  // not a regular file, or it cannot be opened or created
};


// Reads exactly `n` bytes from the current position, or at `offset`; false
// when the file ends or fails first.
bool LeggiEsattamente(int fd, char *buf, qint64 n);
bool LeggiEsattamenteDa(int fd, char *buf, qint64 n, qint64 offset);
// Writes all `n` bytes at `offset`; false on any failure (a full disk).
bool ScriviTuttoDa(int fd, const char *buf, qint64 n, qint64 offset);
// The file's length and modification time (ns) asked of the file system
// itself, not of a cache a network or FUSE mount may keep: false on failure.
bool StatoFresco(int fd, qint64 &lunghezza, qint64 &modificaNs);
// Makes the file's data durable (fdatasync); false on failure.
bool Sincronizza(int fd);
// For the tests, the one seam of the writes that matter: the `n`-th next
// ScriviTuttoDa fails with `errore` (after writing half of its bytes), the
// `n`-th next Sincronizza fails with `errore`, or with errore 0 is dropped
// (returns true and syncs nothing). n 0: no fault.
namespace prova {
void GuastaScrittura(int n, int errore);
void GuastaSincronizzazione(int n, int errore);
} // namespace prova
// Cuts or extends the file to `lunghezza` bytes; false on failure.
bool Tronca(int fd, qint64 lunghezza);

enum class Lettura {
    Letta,       // the whole file is in `dati`
    Manca,       // there is no such file
    Illeggibile, // not a regular file, or it cannot be opened or read
    TroppoGrande // longer than the bound: not the file the program expects
};

// Reads a whole regular file of at most `limite` bytes; never reads more than
// `limite` + 1 bytes, whatever the file is.
Lettura LeggiTutto(const QString &percorso, qint64 limite, QByteArray &dati);

// Makes a change of the folder's entries (a file created or renamed) durable.
bool SincronizzaCartella(const QString &cartella);
// Makes every file of the file system that holds `cartella` durable at once,
// then the folder's entries: one sync for many files written together.
bool SincronizzaFileSystem(const QString &cartella);

// Writes `dati` as the file `percorso`, whole or not at all: a new temporary
// file beside it (a short name, whatever the length of the target's) takes
// the bytes and replaces the name only once complete; on any failure it is
// removed and the old file, if any, stays as it was. `modo` is the new file's
// mode (-1: as any new file, 0666 less the umask). With `durevole` the file
// reaches the disk before the rename and the folder's entry after it.
bool ScriviIntero(const QString &percorso, const QByteArray &dati, int modo = -1, bool durevole = true);

// Creates a new file that nothing had that name before (never through a link),
// for writing, closed on exec; the descriptor, or -1 with errno set (EEXIST
// when the name is taken).
int CreaNuovo(const QString &percorso, int modo = 0666);

// The system's reason for a failed call, in Italian, as the program tells it:
// "spazio su disco esaurito" for a full disk (or a file grown past the
// system's limit), "permesso negato", "non esiste", "è una cartella", "file
// system in sola lettura"; any other error as the system words it.
QString Motivo(int errore);
// The same for the current errno.
QString Motivo();

} // namespace fileregolare
