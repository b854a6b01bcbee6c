#include "base/salvataggio.h"

#include "base/fileregolare.h"

#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

Salvataggio::Salvataggio(const QString &file) : m_file(file)
{
    m_file.setDirectWriteFallback(false);
}

Salvataggio::~Salvataggio()
{
    if (isOpen())
        Annulla();
}

bool Salvataggio::Fallito(int errore)
{
    if (m_errore == 0)
        m_errore = errore != 0 ? errore : EIO;
    setErrorString(Motivo());
    return false;
}

bool Salvataggio::Apri()
{
    m_scritti = 0;
    m_errore = 0;
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly)) {
        // A folder of that name is refused before any call that would tell it.
        const int errore = errno;
        return Fallito(errore == 0 && QFileInfo(m_file.fileName()).isDir() ? EISDIR : errore);
    }
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 Salvataggio::writeData(const char *dati, qint64 n)
{
    if (m_errore != 0)
        return -1;
    errno = 0;
    if (!fileregolare::ScriviTuttoDa(m_file.handle(), dati, n, m_scritti)) {
        Fallito(errno);
        return -1;
    }
    m_scritti += n;
    return n;
}

bool Salvataggio::Concludi()
{
    if (!isOpen())
        return false;
    if (m_errore != 0) {
        Annulla();
        return false;
    }
    // The file must hold what was written, no byte less, and be on the disk
    // (a full disk may be told only now) before it takes the target's name.
    struct stat st;
    const int fd = m_file.handle();
    errno = 0;
    if (::fstat(fd, &st) != 0)
        Fallito(errno);
    else if (st.st_size != m_scritti)
        Fallito(EIO);
    else if (::fsync(fd) != 0)
        Fallito(errno);
    if (m_errore != 0) {
        Annulla();
        return false;
    }
    errno = 0;
    const bool rinominato = m_file.commit(); // on failure it removes the new file itself
    const int errore = errno;
    QIODevice::close();
    if (!rinominato)
        return Fallito(errore);
    fileregolare::SincronizzaCartella(QFileInfo(m_file.fileName()).absolutePath());
    return true;
}

void Salvataggio::Annulla()
{
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit(); // after cancelWriting it only removes the new file
    }
    if (isOpen())
        QIODevice::close();
}

QString Salvataggio::Motivo() const
{
    return m_errore != 0 ? fileregolare::Motivo(m_errore) : QString();
}
