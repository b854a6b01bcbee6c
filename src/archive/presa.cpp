#include "archive/presa.h"

#include "archive/diario.h"
#include "base/testo.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_senzaBlocchi{false};

// The archives this thread holds alone, as the writer: a reader of the same
// thread (a restore copying the years it is about to replace) reads them
// under that hold instead of waiting for itself.
thread_local QSet<QString> t_tenuti;
thread_local QString t_ultimoMotivo;
thread_local bool t_ultimoOccupato = false;
std::atomic<bool> g_condiviso{false};

// A lock file older than this, left by another computer or unreadable, is
// taken over: no write of the program lasts that long.
constexpr qint64 kVecchioSecondi = 120;

QByteArray NomeHost()
{
    char nome[256] = {};
    ::gethostname(nome, sizeof nome - 1);
    return QByteArray(nome);
}

QByteArray NomeProgramma()
{
    QByteArray comm;
    if (fileregolare::LeggiTutto(QStringLiteral("/proc/self/comm"), 64, comm) == fileregolare::Lettura::Letta)
        return comm.trimmed();
    return QByteArrayLiteral("finorda");
}

QByteArray NomeUtente()
{
    if (const passwd *p = ::getpwuid(::geteuid()))
        return QByteArray(p->pw_name);
    return QByteArray::number(qint64(::geteuid()));
}

// What a lock file tells: "host\npid\nprogram\nuser\ntime\n", or "host pid"
// as older versions wrote it.
struct Detentore {
    QByteArray host;
    qint64 pid = 0;
    QDateTime quando;
    bool leggibile = false;
};

Detentore LeggiDetentore(const QString &file, qint64 mtime)
{
    Detentore d;
    d.quando = QDateTime::fromSecsSinceEpoch(mtime);
    QByteArray contenuto;
    if (fileregolare::LeggiTutto(file, 4096, contenuto) != fileregolare::Lettura::Letta)
        return d;
    QList<QByteArray> parti = contenuto.trimmed().split('\n');
    if (parti.size() == 1)
        parti = parti[0].split(' ');
    if (parti.size() < 2 || parti[0].isEmpty())
        return d;
    bool ok = false;
    d.host = parti[0].trimmed();
    d.pid = parti[1].trimmed().toLongLong(&ok);
    d.leggibile = ok && d.pid > 0;
    if (parti.size() >= 5) {
        const QDateTime t = QDateTime::fromString(QString::fromUtf8(parti[4].trimmed()), Qt::ISODate);
        if (t.isValid())
            d.quando = t;
    }
    return d;
}

QString Anno(const QString &percorso) { return QFileInfo(percorso).completeBaseName(); }

enum class Tentativo { Preso, Attendi, Errore };

} // namespace

namespace archivio {

void SimulaFileSystemSenzaBlocchi(bool si) { g_senzaBlocchi = si; }
void SimulaFileSystemCondiviso(bool si) { g_condiviso = si; }

bool BlocchiNonOfferti(int e) { return e == ENOLCK || e == EOPNOTSUPP || e == ENOSYS; }

QString UltimoMotivo() { return t_ultimoMotivo; }
bool UltimoOccupato() { return t_ultimoOccupato; }

QString PercheNonLetto(const QString &nome, const QString &motivo, bool occupato)
{
    // A year held by another program is busy, not unreadable.
    if (occupato && !motivo.isEmpty())
        return motivo;
    return QStringLiteral("impossibile leggere l'archivio ") + nome
           + (motivo.isEmpty() ? QString() : QStringLiteral(": ") + motivo);
}

QString NonLetto(const QString &nome) { return PercheNonLetto(nome, t_ultimoMotivo, t_ultimoOccupato); }

QString FileBlocco(const QString &percorso) { return testo::Trimmed(percorso) + QStringLiteral(".lock"); }

bool FileSystemCondiviso(int fd)
{
    if (g_condiviso)
        return true;
    struct statfs s;
    if (::fstatfs(fd, &s) != 0)
        return false;
    switch (static_cast<unsigned long>(s.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE
    case V9FS_MAGIC:
    case AFS_SUPER_MAGIC:
    case 0x00C36400UL: // Ceph
    case CODA_SUPER_MAGIC:
    case 0x01161970UL: // GFS2
    case 0x7461636FUL: // OCFS2
    case 0x0BD00BD0UL: // Lustre
    case 0x19980122UL: // OrangeFS
    case 0x47504653UL: // GPFS
        return true;
    default:
        return false;
    }
}

fileregolare::Apertura Presa::Prendi(const QString &percorso, Modo modo, bool crea, int attesaMs)
{
    Chiudi();
    m_occupato = false;
    m_motivo.clear();
    m_avviso.clear();
    m_percorso = testo::Trimmed(percorso);
    const bool scrittura = modo == Modo::Scrittura;
    if (!scrittura && t_tenuti.contains(m_percorso)) {
        m_fd.Imposta(fileregolare::Apri(m_percorso, O_RDONLY));
        return m_fd.Valido() ? fileregolare::Apertura::Aperto : fileregolare::Apertura::Errore;
    }
    QElapsedTimer orologio;
    orologio.start();
    const qint64 scadenza = attesaMs;
    t_ultimoMotivo.clear();
    t_ultimoOccupato = false;
    const auto fallisci = [&](const QString &motivo) {
        m_motivo = motivo;
        t_ultimoMotivo = motivo;
        t_ultimoOccupato = m_occupato;
        Chiudi();
        return fileregolare::Apertura::Errore;
    };
    // Each round opens the file of the name anew: a restore may have put
    // another file in its place while this program waited for the lock.
    for (int giro = 0; giro < 50; ++giro) {
        Chiudi();
        m_fd.Imposta(fileregolare::Apri(m_percorso, scrittura ? O_RDWR : O_RDONLY));
        if (!m_fd.Valido() && errno == ENOENT) {
            if (!crea)
                return fileregolare::Apertura::Manca;
            // Created empty; another program creating it meanwhile is no failure.
            fileregolare::Descrittore nuovo(fileregolare::Apri(m_percorso, O_RDWR | O_CREAT | O_EXCL));
            if (!nuovo.Valido() && errno != EEXIST)
                return fallisci(fileregolare::Motivo());
            nuovo.Chiudi();
            continue;
        }
        if (!m_fd.Valido())
            return fallisci(fileregolare::Motivo());
        if (!Blocca(scrittura, scadenza - orologio.elapsed()))
            return fallisci(m_motivo);
        // Still the file of its name?
        struct stat aperto, nome;
        if (::fstat(m_fd.fd(), &aperto) != 0)
            return fallisci(fileregolare::Motivo());
        if (::stat(QFile::encodeName(m_percorso).constData(), &nome) != 0 || nome.st_dev != aperto.st_dev
            || nome.st_ino != aperto.st_ino)
            continue;
        if (!diario::Presente(m_percorso))
            return Tenuta(scrittura);
        // A change left half done by a program that died: undone first, by
        // whoever meets it, with the archive held alone.
        if (!scrittura) {
            Chiudi();
            Presa riparatore;
            const auto r = riparatore.Prendi(m_percorso, Modo::Scrittura, false, int(std::max<qint64>(0, scadenza - orologio.elapsed())));
            if (r == fileregolare::Apertura::Errore) {
                m_occupato = riparatore.Occupato();
                return fallisci(riparatore.Motivo());
            }
            continue;
        }
        switch (diario::Ripara(m_percorso, m_fd.fd())) {
        case diario::Riparazione::Nulla:
        case diario::Riparazione::Fatta:
            return Tenuta(scrittura);
        case diario::Riparazione::NuovoFile:
            continue;
        case diario::Riparazione::Errore:
            return fallisci(QStringLiteral("impossibile annullare la modifica lasciata a met\u00E0 nell'archivio %1: %2")
                                .arg(Anno(m_percorso), fileregolare::Motivo()));
        }
    }
    return fallisci(QStringLiteral("l'archivio %1 cambia di continuo").arg(Anno(m_percorso)));
}

fileregolare::Apertura Presa::Tenuta(bool scrittura)
{
    if (scrittura) {
        t_tenuti.insert(m_percorso);
        m_registrata = true;
    }
    return fileregolare::Apertura::Aperto;
}

bool Presa::Esclusiva(int attesaMs)
{
    if (!m_fd.Valido())
        return false;
    if (m_esclusivo)
        return true;
    return Blocca(true, attesaMs);
}

bool Presa::Blocca(bool esclusivo, qint64 attesaMs)
{
    QElapsedTimer t;
    t.start();
    bool conFile = g_senzaBlocchi;
    int pausaMs = 1; // short at first: most holders are done within a few ms
    if (!conFile) {
        for (;;) {
            if (::flock(m_fd.fd(), (esclusivo ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
                m_flock = true;
                break;
            }
            if (BlocchiNonOfferti(errno)) {
                conFile = true;
                break;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                m_motivo = fileregolare::Motivo();
                return false;
            }
            if (t.elapsed() >= attesaMs) {
                m_occupato = true;
                m_motivo = QStringLiteral("L'archivio %1 \u00E8 in uso da un altro programma: riprovare tra qualche "
                                          "istante.")
                               .arg(Anno(m_percorso));
                return false;
            }
            QThread::msleep(static_cast<unsigned long>(pausaMs));
            pausaMs = std::min(pausaMs * 2, 20);
        }
    }
    m_esclusivo = esclusivo;
    if (conFile || FileSystemCondiviso(m_fd.fd())) {
        if (!m_fileBlocco && !PrendiFileBlocco(attesaMs - t.elapsed())) {
            Sblocca();
            return false;
        }
    }
    return true;
}

bool Presa::PrendiFileBlocco(qint64 attesaMs)
{
    const QString file = FileBlocco(m_percorso);
    const QByteArray nome = QFile::encodeName(file);
    QElapsedTimer t;
    t.start();
    int pausaMs = 1;
    Detentore ultimo;
    for (;;) {
        fileregolare::Descrittore d(fileregolare::CreaNuovo(file, 0644));
        if (d.Valido()) {
            const QByteArray chi = NomeHost() + '\n' + QByteArray::number(qint64(::getpid())) + '\n' + NomeProgramma()
                                   + '\n' + NomeUtente() + '\n'
                                   + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + '\n';
            if (!fileregolare::ScriviTuttoDa(d.fd(), chi.constData(), chi.size(), 0) || !d.Chiudi()) {
                m_motivo = fileregolare::Motivo();
                ::unlink(nome.constData());
                return false;
            }
            m_fileBlocco = true;
            return true;
        }
        if (errno != EEXIST) {
            m_motivo = fileregolare::Motivo();
            return false;
        }
        struct stat st;
        if (::lstat(nome.constData(), &st) != 0)
            continue; // gone meanwhile
        ultimo = LeggiDetentore(file, qint64(st.st_mtime));
        const bool questoHost = ultimo.leggibile && ultimo.host == NomeHost();
        bool abbandonato = false;
        if (questoHost)
            abbandonato = ::kill(pid_t(ultimo.pid), 0) != 0 && errno == ESRCH;
        else
            abbandonato = QDateTime::currentSecsSinceEpoch() - qint64(st.st_mtime) > kVecchioSecondi;
        if (abbandonato) {
            if (!questoHost)
                m_avviso = ultimo.leggibile
                               ? QStringLiteral("Il blocco dell'archivio %1 lasciato da %2 alle %3 del %4 \u00E8 "
                                                "stato rimosso.")
                                     .arg(Anno(m_percorso), QString::fromUtf8(ultimo.host),
                                          ultimo.quando.toString(QStringLiteral("HH:mm")),
                                          ultimo.quando.toString(QStringLiteral("dd/MM/yyyy")))
                               : QStringLiteral("Un blocco dell'archivio %1 illeggibile, del %2 alle %3, \u00E8 "
                                                "stato rimosso.")
                                     .arg(Anno(m_percorso), ultimo.quando.toString(QStringLiteral("dd/MM/yyyy")),
                                          ultimo.quando.toString(QStringLiteral("HH:mm")));
            ::unlink(nome.constData());
            continue;
        }
        if (t.elapsed() >= attesaMs)
            break;
        QThread::msleep(static_cast<unsigned long>(pausaMs));
        pausaMs = std::min(pausaMs * 2, 20);
    }
    m_occupato = true;
    const QString chi = ultimo.host.isEmpty() ? QStringLiteral("un altro programma") : QString::fromUtf8(ultimo.host);
    m_motivo = QStringLiteral("L'archivio %1 \u00E8 in uso da %2 dalle %3: riprovare tra qualche istante.")
                   .arg(Anno(m_percorso), chi, ultimo.quando.toString(QStringLiteral("HH:mm")));
    return false;
}

void Presa::Sblocca()
{
    if (m_registrata)
        t_tenuti.remove(m_percorso);
    m_registrata = false;
    if (m_fileBlocco)
        ::unlink(QFile::encodeName(FileBlocco(m_percorso)).constData());
    if (m_flock && m_fd.Valido())
        ::flock(m_fd.fd(), LOCK_UN);
    m_fileBlocco = false;
    m_flock = false;
    m_esclusivo = false;
}

bool Presa::Chiudi()
{
    if (!m_fd.Valido())
        return true;
    Sblocca();
    return m_fd.Chiudi();
}

} // namespace archivio
