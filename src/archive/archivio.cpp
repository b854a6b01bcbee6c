#include "archive/archivio.h"

#include "base/fileregolare.h"
#include "base/testo.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <vector>

bool ArchivioAnnuale::Apri(const QString &percorso)
{
    Chiudi();
    m_file.setFileName(testo::Trimmed(percorso));
    if (m_file.fileName().isEmpty())
        return false;
    int fd = fileregolare::Apri(m_file.fileName(), O_RDWR);
    if (fd < 0 && errno == ENOENT) {
        fd = fileregolare::Apri(m_file.fileName(), O_RDWR | O_CREAT | O_EXCL);
        // Another copy of the program may have created it meanwhile.
        if (fd < 0 && errno == EEXIST)
            fd = fileregolare::Apri(m_file.fileName(), O_RDWR);
    }
    return Adotta(fd, QIODevice::ReadWrite);
}

bool ArchivioAnnuale::ApriInLettura(const QString &percorso)
{
    Chiudi();
    m_file.setFileName(testo::Trimmed(percorso));
    return !m_file.fileName().isEmpty() && Adotta(fileregolare::Apri(m_file.fileName(), O_RDONLY), QIODevice::ReadOnly);
}

bool ArchivioAnnuale::Adotta(int fd, QIODevice::OpenMode modo)
{
    if (fd < 0)
        return false;
    if (m_file.open(fd, modo | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

bool ArchivioAnnuale::Riserva(int attesaMs)
{
    if (!m_file.isOpen())
        return false;
    if (m_riservato)
        return true;
    QElapsedTimer t;
    t.start();
    while (::flock(m_file.handle(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true; // a file system without locks: go on as before
        if (t.elapsed() >= attesaMs)
            return false;
        QThread::msleep(20);
    }
    m_riservato = true;
    return true;
}

bool ArchivioAnnuale::Chiudi()
{
    if (!m_file.isOpen())
        return true;
    bool ok = true;
    if (m_file.openMode() & QIODevice::WriteOnly)
        ok = m_file.flush();
    // A saved card reaches the disk before the user is told it is saved.
    if (m_scritto)
        ok = ::fdatasync(m_file.handle()) == 0 && ok;
    if (m_riservato)
        ::flock(m_file.handle(), LOCK_UN);
    m_scritto = m_riservato = false;
    m_file.close();
    ok = ok && m_file.error() == QFileDevice::NoError;
    m_file.unsetError();
    return ok;
}

qint64 ArchivioAnnuale::Conta() const
{
    return m_file.isOpen() ? m_file.size() / TSchedaMovimento::kDimensione : 0;
}

bool ArchivioAnnuale::Posiziona(qint64 n)
{
    if (!m_file.isOpen() || n < 1 || n > Conta() + 1)
        return false;
    return m_file.seek((n - 1) * TSchedaMovimento::kDimensione);
}

bool ArchivioAnnuale::Leggi(TSchedaMovimento &scheda)
{
    if (!m_file.isOpen())
        return false;
    char buf[TSchedaMovimento::kDimensione];
    if (m_file.read(buf, sizeof buf) != static_cast<qint64>(sizeof buf))
        return false;
    scheda = TSchedaMovimento::Decodifica(buf);
    return true;
}

bool ArchivioAnnuale::Scrivi(const TSchedaMovimento &scheda)
{
    if (!m_file.isOpen() || !(m_file.openMode() & QIODevice::WriteOnly))
        return false;
    const QByteArray b = scheda.Codifica();
    m_scritto = true;
    if (m_file.write(b) != b.size())
        return false;
    return m_file.flush();
}

bool ArchivioAnnuale::Tronca(qint64 schede)
{
    return m_file.isOpen() && m_file.resize(schede * TSchedaMovimento::kDimensione);
}

qint64 ArchivioAnnuale::LeggiBlocco(char *buf, qint64 quante)
{
    if (!m_file.isOpen() || quante <= 0)
        return 0;
    const qint64 letti = m_file.read(buf, quante * TSchedaMovimento::kDimensione);
    return letti < 0 ? 0 : letti / TSchedaMovimento::kDimensione;
}

qint64 ArchivioAnnuale::Posizione() const
{
    return m_file.isOpen() ? m_file.pos() / TSchedaMovimento::kDimensione : 0;
}

bool LeggiTutteLeSchede(const QString &percorso,
                        const std::function<bool(const TSchedaMovimento &, qint64)> &fai,
                        bool creaSeManca)
{
    ArchivioAnnuale a;
    if (!(creaSeManca ? a.Apri(percorso) : a.ApriInLettura(percorso)))
        return false;
    const qint64 totale = a.Conta();
    constexpr qint64 kPerBlocco = 512;
    std::vector<char> buf(static_cast<size_t>(kPerBlocco * TSchedaMovimento::kDimensione));
    qint64 n = 0;
    while (n < totale) {
        const qint64 quante = std::min(kPerBlocco, totale - n);
        if (a.LeggiBlocco(buf.data(), quante) != quante)
            return false;
        for (qint64 i = 0; i < quante; ++i) {
            ++n;
            if (!fai(TSchedaMovimento::Decodifica(buf.data() + i * TSchedaMovimento::kDimensione), n))
                return a.Chiudi();
        }
    }
    return a.Chiudi();
}
