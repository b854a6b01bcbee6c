#pragma once
// A year archive opened and held: the one way readers and the writer take a
// year. A reader holds it shared, the writer alone.
//
// The system's lock (flock) is taken on the open file. Where the file system
// may keep locks on one computer only (network shares, FUSE mounts, told by
// statfs of the folder) or refuses them, the lock file "<anno>.eur.lock"
// beside the archive is held as well, by readers and the writer alike, for
// the moment of the read or the write, and it is taken *before* the archive
// is opened: another computer's view of the file (its length above all) is
// trusted only once that computer can no longer change it. The lock file
// names the computer, the program, the user, the time and a token of this
// hold; its holder touches it every 30 seconds while it works and checks
// that it is still its own before it writes and before it removes it.
//
// A lock file is left over (and taken over, told once) when its program of
// this computer is dead, or was written before this computer started, or its
// pid now belongs to another program; or, for another computer's or an
// unreadable one, when it was not touched for two minutes by the clock of
// the folder's server (the time of a file just made there). A lock file that
// cannot be removed (a folder of that name, a read-only share) is waited for
// and then told as busy, never spun on. A reader of a folder where no lock
// file can be made (read-only) reads without it, each card whole, and says
// that the year is read only.
//
// After the lock, the archive is checked to be still the file of its name (a
// restore replaces it by another file), a journal left by a program that
// died in the middle of a change is undone, and only then is the archive's
// length read, from the file system and not from a cache.
#include "base/fileregolare.h"

#include <QString>

namespace archivio {

// How long an operation waits by default for another program that holds the archive, in ms.
inline constexpr int kAttesa = 3000;

// For the tests: behave as on a file system without locks (ENOLCK), so that
// the lock file beside the archive is used alone.
void SimulaFileSystemSenzaBlocchi(bool si);
// For the tests: behave as on a shared folder whose locks may not reach other
// computers, so that the lock file is held beside the system's lock.
void SimulaFileSystemCondiviso(bool si);

// The file system refuses the system's lock altogether (some network shares).
bool BlocchiNonOfferti(int errore);

// The lock file beside an archive.
QString FileBlocco(const QString &percorso);

// True when the file system of `fd` may keep its locks on one computer
// (NFS, SMB/CIFS, FUSE, 9P, AFS, Ceph and the like).
bool FileSystemCondiviso(int fd);
// The same for the folder `cartella`, before any file of it is opened.
bool CartellaCondivisa(const QString &cartella);
// The time now by the clock of the folder's file system (the modification
// time of a file just made there, in seconds), or by this computer's clock
// where nothing can be made there.
qint64 OraDellaCartella(const QString &cartella);

// Why the last opening of an archive by this thread failed, in Italian (empty
// when it did not), and whether another program held it: for callers that
// see only that a read failed.
QString UltimoMotivo();
bool UltimoOccupato();
// What a reader tells when the archive `nome` (its path or its year) could
// not be read: the holder when another program holds it ("L'archivio 2025 è
// in uso da ..."), else "impossibile leggere l'archivio NOME" and the reason.
QString PercheNonLetto(const QString &nome, const QString &motivo, bool occupato);
// The same for this thread's last opening.
QString NonLetto(const QString &nome);

class Presa
{
public:
    enum class Modo { Lettura, Scrittura };

    Presa() = default;
    ~Presa() { Chiudi(); }
    Presa(const Presa &) = delete;
    Presa &operator=(const Presa &) = delete;

    // Opens the archive (for reading only, or for reading and writing) and
    // takes its lock, shared or alone, waiting up to `attesaMs` for others. A
    // missing archive is created empty when `crea`, else told as Manca. Only a
    // regular file is opened; an existing file that cannot be opened is never
    // replaced.
    fileregolare::Apertura Prendi(const QString &percorso, Modo modo, bool crea, int attesaMs);
    // Takes the lock alone on an archive already held shared.
    bool Esclusiva(int attesaMs);
    // Lets the lock go and closes; false when the file did not close cleanly.
    bool Chiudi();

    int fd() const { return m_fd.fd(); }
    bool Aperta() const { return m_fd.Valido(); }
    const QString &Percorso() const { return m_percorso; }
    // Held through the system's lock (no writer can then change the file),
    // not through the lock file alone.
    bool ConFlock() const { return m_flock; }
    // The last Prendi failed because another program held the archive.
    bool Occupato() const { return m_occupato; }
    // Why the last Prendi failed, in Italian ("spazio su disco esaurito",
    // "L'archivio 2025 è in uso da UFFICIO-2 dalle 10:42: ...").
    const QString &Motivo() const { return m_motivo; }
    // A lock file left by another computer or a crash, taken over, a journal
    // set aside, a year read only: said once.
    const QString &Avviso() const { return m_avviso; }
    // The archive's length in bytes, read from the file system once the year
    // was held (and repaired); the writer sets it after it changes the length.
    qint64 Lunghezza() const { return m_lunghezza; }
    void ImpostaLunghezza(qint64 lunghezza) { m_lunghezza = lunghezza; }
    // The cards may be mapped into memory: held through the system's lock
    // on a folder of this computer (no other computer can shorten the file).
    bool Mappabile() const { return m_flock && !m_condiviso && !m_senzaBlocco; }
    // Read without any lock (a folder where no lock file can be made): the
    // reader checks that the year did not move while it read.
    bool SenzaBlocco() const { return m_senzaBlocco; }
    // The lock file, where one is held, is still this hold's (another
    // computer did not take it over while this program stalled). True where
    // no lock file is used. A writer asks before it writes.
    bool BloccoAncoraNostro() const;
    // The reason told when the lock file was lost.
    static QString MotivoBloccoPerso(const QString &percorso);

private:
    bool Blocca(bool esclusivo, qint64 scadenza);
    bool PrendiFileBlocco(qint64 scadenza, bool scrittura);
    void Sblocca();
    void ChiudiArchivio();
    fileregolare::Apertura Tenuta(bool scrittura);

    QString m_percorso;
    fileregolare::Descrittore m_fd;
    bool m_esclusivo = false;
    bool m_flock = false;
    bool m_fileBlocco = false; // this program made the lock file beside the archive
    bool m_condiviso = false;  // the folder needs the lock file
    bool m_senzaBlocco = false; // read only, without a lock file
    QByteArray m_gettone;      // what this hold wrote into the lock file
    qint64 m_lunghezza = 0;
    bool m_occupato = false;
    bool m_registrata = false; // in this thread's list of archives held alone
    QString m_motivo;
    QString m_avviso;
};

} // namespace archivio
