#include "archive/archivio.h"

#include "base/testo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr qint64 kDim = TSchedaMovimento::kDimensione;

std::atomic<bool> g_senzaBlocchi{false};

// The file system refuses locks altogether (some network shares).
bool SenzaBlocchi(int e) { return e == ENOLCK || e == EOPNOTSUPP || e == ENOSYS; }

QByteArray NomeHost()
{
    char nome[256] = {};
    ::gethostname(nome, sizeof nome - 1);
    return QByteArray(nome);
}

// The lock file holds "host pid". It is stale when its program has ended:
// something only this host can tell, for a program of this host.
bool BloccoAbbandonato(const QString &file)
{
    QByteArray contenuto;
    if (fileregolare::LeggiTutto(file, 300, contenuto) != fileregolare::Lettura::Letta)
        return false;
    const QList<QByteArray> parti = contenuto.trimmed().split(' ');
    if (parti.size() != 2 || parti[0] != NomeHost())
        return false;
    bool ok = false;
    const qint64 pid = parti[1].toLongLong(&ok);
    return ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

enum class Tentativo { Preso, Attendi, Errore };

// One try at the lock file: made exclusively, or taken over from a dead program.
Tentativo ProvaFileBlocco(const QString &file, bool esclusivo)
{
    if (!esclusivo) {
        // A reader only waits while a live writer holds the file.
        struct stat st;
        if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
            return errno == ENOENT ? Tentativo::Preso : Tentativo::Errore;
        return BloccoAbbandonato(file) ? Tentativo::Preso : Tentativo::Attendi;
    }
    fileregolare::Descrittore d(fileregolare::CreaNuovo(file, 0644));
    if (!d.Valido()) {
        if (errno != EEXIST)
            return Tentativo::Errore;
        if (BloccoAbbandonato(file) && ::unlink(QFile::encodeName(file).constData()) == 0)
            return ProvaFileBlocco(file, true);
        return Tentativo::Attendi;
    }
    const QByteArray chi = NomeHost() + ' ' + QByteArray::number(qint64(::getpid())) + '\n';
    if (!fileregolare::ScriviTuttoDa(d.fd(), chi.constData(), chi.size(), 0) || !d.Chiudi()) {
        ::unlink(QFile::encodeName(file).constData());
        return Tentativo::Errore;
    }
    return Tentativo::Preso;
}

} // namespace

namespace archivio {

void SimulaFileSystemSenzaBlocchi(bool si) { g_senzaBlocchi = si; }

QString FileBlocco(const QString &percorso) { return testo::Trimmed(percorso) + QStringLiteral(".lock"); }

} // namespace archivio

bool ArchivioAnnuale::Apri(const QString &percorso, int attesaMs)
{
    return ApriPer(percorso, true, attesaMs) == fileregolare::Apertura::Aperto;
}

bool ArchivioAnnuale::ApriInLettura(const QString &percorso, int attesaMs)
{
    return ApriPer(percorso, false, attesaMs) == fileregolare::Apertura::Aperto;
}

fileregolare::Apertura ArchivioAnnuale::ApriPer(const QString &percorso, bool scrittura, int attesaMs)
{
    Chiudi();
    m_occupato = false;
    m_percorso = testo::Trimmed(percorso);
    const fileregolare::Apertura a = fileregolare::ApriOCrea(m_percorso, scrittura, m_fd);
    if (a != fileregolare::Apertura::Aperto)
        return a;
    if (!Blocca(Blocco::Condiviso, attesaMs)) {
        Chiudi();
        return fileregolare::Apertura::Errore;
    }
    return a;
}

bool ArchivioAnnuale::Riserva(int attesaMs)
{
    return m_fd.Valido() && Blocca(Blocco::Esclusivo, attesaMs);
}

bool ArchivioAnnuale::Blocca(Blocco tipo, int attesaMs)
{
    if (m_blocco == tipo || m_blocco == Blocco::Esclusivo)
        return true;
    const bool esclusivo = tipo == Blocco::Esclusivo;
    const QString file = archivio::FileBlocco(m_percorso);
    bool conFile = g_senzaBlocchi;
    QElapsedTimer t;
    t.start();
    int pausaMs = 1; // short at first: most holders are done within a few ms
    for (;;) {
        if (!conFile) {
            if (::flock(m_fd.fd(), (esclusivo ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
                m_blocco = tipo;
                m_flock = true;
                return true;
            }
            if (SenzaBlocchi(errno)) {
                conFile = true;
                continue;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                return false;
        } else {
            if (m_blocco != Blocco::Nessuno && !esclusivo)
                return true;
            switch (ProvaFileBlocco(file, esclusivo)) {
            case Tentativo::Preso:
                m_blocco = tipo;
                m_fileBlocco = esclusivo;
                return true;
            case Tentativo::Errore:
                return false;
            case Tentativo::Attendi:
                break;
            }
        }
        if (t.elapsed() >= attesaMs) {
            m_occupato = true;
            return false;
        }
        QThread::msleep(static_cast<unsigned long>(pausaMs));
        pausaMs = std::min(pausaMs * 2, 20);
    }
}

void ArchivioAnnuale::Sblocca()
{
    if (m_fileBlocco)
        ::unlink(QFile::encodeName(archivio::FileBlocco(m_percorso)).constData());
    else if (m_blocco != Blocco::Nessuno && m_fd.Valido())
        ::flock(m_fd.fd(), LOCK_UN);
    m_blocco = Blocco::Nessuno;
    m_fileBlocco = false;
    m_flock = false;
}

bool ArchivioAnnuale::Chiudi()
{
    if (!m_fd.Valido())
        return true;
    Sblocca();
    m_posizione = 0;
    return m_fd.Chiudi();
}

qint64 ArchivioAnnuale::Conta() const
{
    struct stat st;
    if (!m_fd.Valido() || ::fstat(m_fd.fd(), &st) != 0)
        return 0;
    return qint64(st.st_size) / kDim;
}

bool ArchivioAnnuale::Posiziona(qint64 n)
{
    if (!m_fd.Valido() || n < 1 || n > Conta() + 1)
        return false;
    m_posizione = n - 1;
    return true;
}

bool ArchivioAnnuale::Leggi(TSchedaMovimento &scheda)
{
    char buf[kDim];
    if (LeggiBlocco(buf, 1) != 1)
        return false;
    scheda = TSchedaMovimento::Decodifica(buf);
    return true;
}

fileregolare::Mappatura ArchivioAnnuale::Mappa(qint64 quante) const
{
    if (!m_fd.Valido() || m_blocco == Blocco::Nessuno || !m_flock || quante <= 0 || quante > Conta())
        return {};
    return fileregolare::Mappatura(m_fd.fd(), quante * kDim);
}

void ArchivioAnnuale::LetturaSequenziale()
{
#ifdef POSIX_FADV_SEQUENTIAL
    if (m_fd.Valido())
        ::posix_fadvise(m_fd.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

qint64 ArchivioAnnuale::LeggiBlocco(char *buf, qint64 quante)
{
    if (!m_fd.Valido() || quante <= 0)
        return 0;
    quante = std::min(quante, Conta() - m_posizione);
    if (quante <= 0 || !fileregolare::LeggiEsattamenteDa(m_fd.fd(), buf, quante * kDim, m_posizione * kDim))
        return 0;
    m_posizione += quante;
    return quante;
}

// The only way to write into an archive: taken alone first, written, made
// durable, and on a failure cut back to what it was.
class ScritturaArchivio
{
public:
    archivio::Esito Apri(const QString &percorso, int attesaMs)
    {
        if (!m_a.Apri(percorso, attesaMs))
            return m_a.Occupato() ? archivio::Esito::Occupato : archivio::Esito::Errore;
        if (!m_a.Riserva(attesaMs))
            return m_a.Occupato() ? archivio::Esito::Occupato : archivio::Esito::Errore;
        return archivio::Esito::Riuscito;
    }
    qint64 Conta() const { return m_a.Conta(); }

    // Writes `dati` (whole cards) from card n on, and makes them durable.
    bool Scrivi(qint64 n, const QByteArray &dati)
    {
        const int fd = m_a.m_fd.fd();
        return fileregolare::ScriviTuttoDa(fd, dati.constData(), dati.size(), (n - 1) * kDim)
               && ::fdatasync(fd) == 0;
    }
    // Cuts the archive back to its first `schede` cards.
    bool Tronca(qint64 schede)
    {
        const int fd = m_a.m_fd.fd();
        int r;
        do
            r = ::ftruncate(fd, off_t(schede * kDim));
        while (r != 0 && errno == EINTR);
        return r == 0 && ::fdatasync(fd) == 0;
    }
    bool Chiudi() { return m_a.Chiudi(); }

private:
    ArchivioAnnuale m_a;
};

namespace archivio {

Esito AggiungiSchede(const QString &percorso, std::span<const TSchedaMovimento> schede, int attesaMs,
                     qint64 *primo)
{
    ScritturaArchivio w;
    const Esito aperto = w.Apri(percorso, attesaMs);
    if (aperto != Esito::Riuscito)
        return aperto;
    const qint64 prima = w.Conta();
    if (primo)
        *primo = prima + 1;
    if (schede.empty())
        return w.Chiudi() ? Esito::Riuscito : Esito::Errore;
    QByteArray dati;
    dati.reserve(qsizetype(schede.size()) * kDim);
    for (const TSchedaMovimento &s : schede)
        dati += s.Codifica();
    // A torn tail of an earlier failure is written over: the new cards start
    // right after the last whole card.
    if (!w.Scrivi(prima + 1, dati)) {
        // Nothing of a list that could not be written whole stays behind.
        w.Tronca(prima);
        w.Chiudi();
        return Esito::Errore;
    }
    return w.Chiudi() ? Esito::Riuscito : Esito::Errore;
}

Esito SovrascriviScheda(const QString &percorso, qint64 n, const TSchedaMovimento &scheda, int attesaMs)
{
    ScritturaArchivio w;
    const Esito aperto = w.Apri(percorso, attesaMs);
    if (aperto != Esito::Riuscito)
        return aperto;
    // Only a card that is in the archive is overwritten: writing past the end
    // would leave a gap of garbage cards.
    if (n < 1 || n > w.Conta())
        return Esito::Errore;
    const bool ok = w.Scrivi(n, scheda.Codifica());
    return w.Chiudi() && ok ? Esito::Riuscito : Esito::Errore;
}

} // namespace archivio

bool LeggiTutteLeSchede(const QString &percorso,
                        const std::function<bool(const TSchedaMovimento &, qint64)> &fai,
                        bool creaSeManca)
{
    ArchivioAnnuale a;
    if (!(creaSeManca ? a.Apri(percorso) : a.ApriInLettura(percorso)))
        return false;
    const qint64 totale = a.Conta();
    constexpr qint64 kPerBlocco = 512;
    std::vector<char> buf(static_cast<size_t>(kPerBlocco * kDim));
    qint64 n = 0;
    while (n < totale) {
        const qint64 quante = std::min(kPerBlocco, totale - n);
        if (a.LeggiBlocco(buf.data(), quante) != quante)
            return false;
        for (qint64 i = 0; i < quante; ++i) {
            ++n;
            if (!fai(TSchedaMovimento::Decodifica(buf.data() + i * kDim), n))
                return a.Chiudi();
        }
    }
    return a.Chiudi();
}
