/*
 * Wraps POSIX calls so the program reads and writes only regular files, repeating calls a signal
 * interrupts and keeping errno for the caller. Apri checks the type on both sides of open, and
 * Descrittore and Mappatura release what they hold on every way out. FinoInFondo drives the exact
 * reads and writes. ScriviIntero replaces a whole file through a temporary file, a rename and the
 * sync helpers. Two shared counters let tests make a chosen write or sync fail.
 */
#include "base/fileregolare.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdlib>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileregolare {

Mappatura::Mappatura(int fd, qint64 dimensione)
{
    if (fd < 0 || dimensione <= 0)
        return;
    // The mapping outlives the descriptor's close; on failure the object stays empty and the
    // destructor unmaps nothing.
    void *p = ::mmap(nullptr, size_t(dimensione), PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED)
        return;
    ::madvise(p, size_t(dimensione), MADV_SEQUENTIAL);
    m_dati = static_cast<const char *>(p);
    m_dimensione = size_t(dimensione);
}

Mappatura::~Mappatura()
{
    // A lent buffer has size 0, so it is never unmapped.
    if (m_dati && m_dimensione)
        ::munmap(const_cast<char *>(m_dati), m_dimensione);
}

bool Descrittore::Chiudi()
{
    if (m_fd < 0)
        return true;
    const int r = ::close(m_fd);
    // Reset before returning, so the destructor after an explicit Chiudi does not close twice,
    // whatever close reported.
    m_fd = -1;
    return r == 0;
}

int Apri(const QString &percorso, int flags)
{
    if (percorso.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    const QByteArray nome = QFile::encodeName(percorso);
    struct stat st;
    // With O_EXCL the name must not exist yet, so a stat first would only fail.
    if (!(flags & O_EXCL)) { // a file to create new is checked on its descriptor only
        if (::stat(nome.constData(), &st) != 0)
            return -1;
        if (!S_ISREG(st.st_mode)) {
            errno = EINVAL;
            return -1;
        }
    }
    int fd;
    // O_NONBLOCK keeps the open of a FIFO with no writer from waiting; it is cleared once the
    // descriptor proves to be a regular file.
    do
        fd = ::open(nome.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // The second check, on what was actually opened: a FIFO or device swapped in after the stat is
    // refused here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    const int stato = ::fcntl(fd, F_GETFL);
    if (stato < 0 || ::fcntl(fd, F_SETFL, stato & ~O_NONBLOCK) != 0) {
        // close may overwrite errno, so the fcntl's error is saved and put back.
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

namespace {

// Repeats `passo` (one read or write of what is left, `fatti` bytes in) until
// all `n` bytes are done. A call interrupted by a signal is made again; a
// failure or the end of the file stops.
template <typename Passo>
bool FinoInFondo(qint64 n, Passo passo)
{
    // With n of 0 or less this succeeds at once; a return of 0 (end of file, or nothing written)
    // counts as failure, so a short file cannot loop forever.
    for (qint64 fatti = 0; fatti < n;) {
        const ssize_t r = passo(fatti);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        fatti += r;
    }
    return true;
}

} // namespace

bool LeggiEsattamente(int fd, char *buf, qint64 n)
{
    return FinoInFondo(n, [&](qint64 fatti) { return ::read(fd, buf + fatti, size_t(n - fatti)); });
}

bool LeggiEsattamenteDa(int fd, char *buf, qint64 n, qint64 offset)
{
    return FinoInFondo(n, [&](qint64 fatti) { return ::pread(fd, buf + fatti, size_t(n - fatti), off_t(offset + fatti)); });
}

namespace {
std::atomic<int> g_guastoScrittura{0}, g_erroreScrittura{0};
std::atomic<int> g_guastoSync{0}, g_erroreSync{0};

// True when this call is the n-th that a test asked to fail.
bool Tocca(std::atomic<int> &contatore)
{
    int n = contatore.load();
    while (n > 0 && !contatore.compare_exchange_weak(n, n - 1)) {
    }
    // n is the value before the decrement: after GuastaScrittura(3, e) the counter goes 3, 2, 1,
    // and the third call, seeing 1, fails; at 0 no call fails.
    return n == 1;
}
} // namespace

namespace prova {
void GuastaScrittura(int n, int errore)
{
    g_erroreScrittura = errore;
    g_guastoScrittura = n;
}
void GuastaSincronizzazione(int n, int errore)
{
    g_erroreSync = errore;
    g_guastoSync = n;
}
} // namespace prova

bool Sincronizza(int fd)
{
    if (Tocca(g_guastoSync)) {
        // A sync dropped on purpose: success without touching the disk.
        if (g_erroreSync == 0)
            return true;
        errno = g_erroreSync;
        return false;
    }
    int r;
    do
        r = ::fdatasync(fd);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

bool ScriviTuttoDa(int fd, const char *buf, qint64 n, qint64 offset)
{
    if (Tocca(g_guastoScrittura)) {
        // Half the bytes really reach the file (n = 10: bytes 0 to 4), so a test sees a torn
        // write, then the stored error.
        FinoInFondo(n / 2, [&](qint64 fatti) { return ::pwrite(fd, buf + fatti, size_t(n / 2 - fatti), off_t(offset + fatti)); });
        errno = g_erroreScrittura;
        return false;
    }
    return FinoInFondo(n, [&](qint64 fatti) { return ::pwrite(fd, buf + fatti, size_t(n - fatti), off_t(offset + fatti)); });
}

bool StatoFresco(int fd, qint64 &lunghezza, qint64 &modificaNs)
{
    struct statx sx;
    // AT_STATX_FORCE_SYNC makes the file system fetch the attributes rather than answer from a
    // cache.
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE | STATX_MTIME, &sx) == 0) {
        lunghezza = qint64(sx.stx_size);
        // Seconds and nanoseconds in one count: 2 s and 500 ns give 2000000500.
        modificaNs = qint64(sx.stx_mtime.tv_sec) * 1000000000 + sx.stx_mtime.tv_nsec;
        return true;
    }
    // Only a statx that is missing (ENOSYS) or whose flags are rejected (EINVAL) falls back to
    // fstat; other errors are reported.
    if (errno != ENOSYS && errno != EINVAL)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    lunghezza = qint64(st.st_size);
    modificaNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool Tronca(int fd, qint64 lunghezza)
{
    int r;
    do
        r = ::ftruncate(fd, off_t(lunghezza));
    while (r != 0 && errno == EINTR);
    return r == 0;
}

Lettura LeggiTutto(const QString &percorso, qint64 limite, QByteArray &dati)
{
    dati.clear();
    Descrittore d(Apri(percorso, O_RDONLY));
    if (!d.Valido())
        return errno == ENOENT ? Lettura::Manca : Lettura::Illeggibile;
    const int fd = d.fd();
    Lettura esito = Lettura::Letta;
    // One byte beyond the bound tells a file that is too long from one that
    // fills the bound exactly. The size on disk only sizes the buffer: the
    // file may grow while it is read.
    struct stat st;
    // If fstat fails, the buffer starts at one byte and grows by doubling.
    const qint64 dimensione = ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
    QByteArray buf(static_cast<qsizetype>(std::min(dimensione, limite) + 1), Qt::Uninitialized);
    qint64 letti = 0;
    // Stops once limite + 1 bytes are in. With limite 100 and a 40-byte file, the buffer is 41 and
    // the loop ends when read returns 0. Were the file to grow meanwhile, the buffer would go to
    // 82, then be capped at 101.
    while (letti <= limite) {
        if (letti == buf.size())
            buf.resize(static_cast<qsizetype>(std::min(2 * letti, limite + 1)));
        const ssize_t r = ::read(fd, buf.data() + letti, static_cast<size_t>(buf.size() - letti));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            esito = Lettura::Illeggibile;
            break;
        }
        if (r == 0)
            break;
        letti += r;
    }
    d.Chiudi();
    if (esito == Lettura::Letta && letti > limite)
        esito = Lettura::TroppoGrande;
    if (esito == Lettura::Letta) {
        buf.truncate(static_cast<qsizetype>(letti));
        dati = std::move(buf);
    }
    return esito;
}

int CreaNuovo(const QString &percorso, int modo)
{
    int fd;
    // O_EXCL fails with EEXIST on any existing name and O_NOFOLLOW on a symbolic link, so only a
    // newly created file is written.
    do
        fd = ::open(QFile::encodeName(percorso).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    mode_t(modo));
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool ScriviIntero(const QString &percorso, const QByteArray &dati, int modo, bool durevole)
{
    const QString cartella = QFileInfo(percorso).absolutePath();
    // The temporary file sits in the target's folder, so the final rename stays within one file
    // system.
    QByteArray temporaneo = QFile::encodeName(cartella + QStringLiteral("/.finorda-XXXXXX"));
    Descrittore d(::mkostemp(temporaneo.data(), O_CLOEXEC)); // mode 0600
    if (!d.Valido())
        return false;
    // Held while it is written: a leftover only when its program died.
    ::flock(d.fd(), LOCK_EX | LOCK_NB);
    if (modo < 0) {
        // umask can be read only by setting it, so it is set to 0 and at once restored; umask 022
        // gives mode 0644.
        const mode_t maschera = ::umask(0);
        ::umask(maschera);
        modo = int(0666 & ~maschera);
    }
    // The first failure stops the chain: mode set, bytes written, synced when durevole, descriptor
    // closed with its error checked, and only then the name replaced.
    const bool ok = ::fchmod(d.fd(), mode_t(modo)) == 0 && ScriviTuttoDa(d.fd(), dati.constData(), dati.size(), 0)
                    && (!durevole || ::fsync(d.fd()) == 0) && d.Chiudi()
                    && ::rename(temporaneo.constData(), QFile::encodeName(percorso).constData()) == 0;
    if (!ok) {
        const int e = errno; // the reason told is the write's, not the removal's
        ::unlink(temporaneo.constData());
        errno = e;
        return false;
    }
    // The rename becomes durable only once the folder's entries are synced.
    if (durevole)
        SincronizzaCartella(cartella);
    return true;
}

bool SincronizzaFileSystem(const QString &cartella)
{
    Descrittore d;
    do
        d.Imposta(::open(QFile::encodeName(cartella.isEmpty() ? QStringLiteral(".") : cartella).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    while (!d.Valido() && errno == EINTR);
    // syncfs flushes every file of that file system, then fsync makes the folder's own entries
    // durable; an empty path means the current folder.
    return d.Valido() && ::syncfs(d.fd()) == 0 && ::fsync(d.fd()) == 0 && d.Chiudi();
}

bool SincronizzaCartella(const QString &cartella)
{
    Descrittore d;
    do
        d.Imposta(::open(QFile::encodeName(cartella.isEmpty() ? QStringLiteral(".") : cartella).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    while (!d.Valido() && errno == EINTR);
    return d.Valido() && ::fsync(d.fd()) == 0 && d.Chiudi();
}

QString Motivo(int errore)
{
    switch (errore) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("spazio su disco esaurito");
    case EACCES:
    case EPERM:
        return QStringLiteral("permesso negato");
    case ENOENT:
        return QStringLiteral("non esiste");
    case EISDIR:
        return QStringLiteral("\u00E8 una cartella");
    case ENOTDIR:
        return QStringLiteral("un elemento del percorso non \u00E8 una cartella");
    case EROFS:
        return QStringLiteral("file system in sola lettura");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura del disco");
    case EEXIST:
        return QStringLiteral("esiste gi\u00E0");
    case ENAMETOOLONG:
        return QStringLiteral("nome troppo lungo");
    case EINVAL:
        return QStringLiteral("non \u00E8 un file regolare");
    case ELOOP:
        return QStringLiteral("troppi collegamenti simbolici");
    case ENOLCK:
        return QStringLiteral("i blocchi dei file non sono disponibili");
    case EAGAIN:
        return QStringLiteral("risorsa momentaneamente non disponibile");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("file in uso");
    case ENOTEMPTY:
        return QStringLiteral("la cartella non \u00E8 vuota");
    case EXDEV:
        return QStringLiteral("file su dischi diversi");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("troppi file aperti");
    case ENOMEM:
        return QStringLiteral("memoria esaurita");
    case ESTALE:
        return QStringLiteral("il file non \u00E8 pi\u00F9 raggiungibile sulla cartella condivisa");
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNRESET:
    case ENOTCONN:
        return QStringLiteral("la cartella condivisa non risponde");
    case EOPNOTSUPP:
        return QStringLiteral("operazione non permessa su questo file system");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("dispositivo non disponibile");
    case EBADF:
        return QStringLiteral("file non aperto");
    case EINTR:
        return QStringLiteral("operazione interrotta");
    default:
        break;
    }
    // Any code not listed is shown by number: 9999 gives "errore di sistema 9999".
    return QStringLiteral("errore di sistema %1").arg(errore);
}

QString Motivo() { return Motivo(errno); }

} // namespace fileregolare
