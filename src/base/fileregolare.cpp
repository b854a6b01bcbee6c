#include "base/fileregolare.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileregolare {

int Apri(const QString &percorso, int flags)
{
    if (percorso.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    const QByteArray nome = QFile::encodeName(percorso);
    struct stat st;
    if (!(flags & O_EXCL)) { // a file to create new is checked on its descriptor only
        if (::stat(nome.constData(), &st) != 0)
            return -1;
        if (!S_ISREG(st.st_mode)) {
            errno = EINVAL;
            return -1;
        }
    }
    int fd;
    do
        fd = ::open(nome.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    const int stato = ::fcntl(fd, F_GETFL);
    if (stato < 0 || ::fcntl(fd, F_SETFL, stato & ~O_NONBLOCK) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

Lettura LeggiTutto(const QString &percorso, qint64 limite, QByteArray &dati)
{
    dati.clear();
    const int fd = Apri(percorso, O_RDONLY);
    if (fd < 0)
        return errno == ENOENT ? Lettura::Manca : Lettura::Illeggibile;
    Lettura esito = Lettura::Letta;
    // One byte beyond the bound tells a file that is too long from one that
    // fills the bound exactly. The size on disk only sizes the buffer: the
    // file may grow while it is read.
    struct stat st;
    const qint64 dimensione = ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
    QByteArray buf(static_cast<qsizetype>(std::min(dimensione, limite) + 1), Qt::Uninitialized);
    qint64 letti = 0;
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
    ::close(fd);
    if (esito == Lettura::Letta && letti > limite)
        esito = Lettura::TroppoGrande;
    if (esito == Lettura::Letta) {
        buf.truncate(static_cast<qsizetype>(letti));
        dati = std::move(buf);
    }
    return esito;
}

bool SincronizzaCartella(const QString &cartella)
{
    const int fd = ::open(QFile::encodeName(cartella.isEmpty() ? QStringLiteral(".") : cartella).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace fileregolare
