#include "archive/presa.h"
#include "base/paralleli.h"

#include "archive/diario.h"
#include "base/testo.h"

#include <QDateTime>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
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

// A lock file not touched for this long, left by another computer or
// unreadable, is taken over: its holder touches it every kRinnovoSecondi.
constexpr qint64 kVecchioSecondi = 120;
constexpr int kRinnovoSecondi = 30;

QByteArray Locale(const QString &p) { return QFile::encodeName(p); }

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

// When this computer started, in seconds since the epoch (0: unknown).
qint64 Avvio()
{
    QByteArray stat;
    if (fileregolare::LeggiTutto(QStringLiteral("/proc/stat"), 1 << 20, stat) != fileregolare::Lettura::Letta)
        return 0;
    const qsizetype i = stat.indexOf("\nbtime ");
    if (i < 0)
        return 0;
    const qsizetype fine = stat.indexOf('\n', i + 1);
    return stat.mid(i + 7, fine < 0 ? -1 : fine - i - 7).trimmed().toLongLong();
}

// When process `pid` of this computer started, in seconds since the epoch
// (0: unknown), and its name.
qint64 InizioProcesso(qint64 pid, QByteArray &nome)
{
    QByteArray stat;
    if (fileregolare::LeggiTutto(QStringLiteral("/proc/%1/stat").arg(pid), 4096, stat) != fileregolare::Lettura::Letta)
        return 0;
    const qsizetype aperta = stat.indexOf('('), chiusa = stat.lastIndexOf(')');
    if (aperta < 0 || chiusa < aperta)
        return 0;
    nome = stat.mid(aperta + 1, chiusa - aperta - 1);
    // Fields after the name: state is the 3rd of the line, start time the 22nd.
    const QList<QByteArray> campi = stat.mid(chiusa + 2).split(' ');
    if (campi.size() < 20)
        return 0;
    const long tick = ::sysconf(_SC_CLK_TCK);
    const qint64 avvio = Avvio();
    if (tick <= 0 || avvio <= 0)
        return 0;
    return avvio + campi[19].toLongLong() / tick;
}

// What a lock file tells: "host\npid\nprogram\nuser\ntime\ntoken\n", or
// "host pid" as older versions wrote it.
struct Detentore {
    QByteArray host, programma;
    qint64 pid = 0;
    QDateTime quando;
    bool scritto = false; // the time is the one written in the file, not its mtime
    bool leggibile = false;
};

Detentore LeggiDetentore(const QString &file, const struct stat &st)
{
    Detentore d;
    d.quando = QDateTime::fromSecsSinceEpoch(qint64(st.st_mtime));
    QByteArray contenuto;
    if (!S_ISREG(st.st_mode) || fileregolare::LeggiTutto(file, 4096, contenuto) != fileregolare::Lettura::Letta)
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
    if (parti.size() >= 3)
        d.programma = parti[2].trimmed();
    if (parti.size() >= 5) {
        const QDateTime t = QDateTime::fromString(QString::fromUtf8(parti[4].trimmed()), Qt::ISODate);
        if (t.isValid()) {
            d.quando = t;
            d.scritto = true;
        }
    }
    return d;
}

QString Anno(const QString &percorso) { return QFileInfo(percorso).completeBaseName(); }

// Makes the lock file `nome` holding `chi`, whole from its first moment: the
// text is written into a temporary file of the folder, which then takes the
// lock's name by a link (refused when the name is taken, on a network share
// too); a program killed on the way leaves no empty lock. Where the folder
// knows no links (FAT), the lock is created in place. 0, or the errno.
int CreaFileBlocco(const QByteArray &nome, const QString &cartella, const QByteArray &chi)
{
    QByteArray temporaneo = Locale(cartella + QStringLiteral("/.finorda-XXXXXX"));
    const int fd = ::mkostemp(temporaneo.data(), O_CLOEXEC);
    if (fd >= 0) {
        ::fchmod(fd, 0644);
        const bool scritto = fileregolare::ScriviTuttoDa(fd, chi.constData(), chi.size(), 0);
        int e = errno;
        ::close(fd);
        int r = -1;
        if (scritto) {
            r = ::link(temporaneo.constData(), nome.constData());
            e = errno;
        }
        ::unlink(temporaneo.constData());
        if (r == 0)
            return 0;
        if (!scritto || (e != EPERM && e != ENOTSUP && e != EOPNOTSUPP && e != ENOSYS))
            return e;
    } else if (errno == EROFS || errno == EACCES || errno == EPERM) {
        return errno;
    }
    fileregolare::Descrittore d(fileregolare::CreaNuovo(QFile::decodeName(nome), 0644));
    if (!d.Valido())
        return errno;
    if (!fileregolare::ScriviTuttoDa(d.fd(), chi.constData(), chi.size(), 0) || !d.Chiudi()) {
        const int e = errno;
        ::unlink(nome.constData());
        return e;
    }
    return 0;
}

// "dalle 10:42" for today, "dal 12/12/2026 alle 10:42" for another day.
QString Dalle(const QDateTime &quando)
{
    if (quando.date() == QDate::currentDate())
        return QStringLiteral("dalle ") + quando.toString(QStringLiteral("HH:mm"));
    return QStringLiteral("dal %1 alle %2")
        .arg(quando.toString(QStringLiteral("dd/MM/yyyy")), quando.toString(QStringLiteral("HH:mm")));
}

// The lock files this program holds, touched every kRinnovoSecondi by one
// helper thread while they are still this program's: a holder that works
// longer than two minutes (a copy of a large year, a restore) is not taken
// for a leftover; one that stalls (a laptop asleep) stops touching its lock,
// which another computer may then take over.
class Custode
{
public:
    static Custode &Uno()
    {
        static Custode c;
        return c;
    }
    void Aggiungi(const QString &file, const QByteArray &gettone)
    {
        std::lock_guard<std::mutex> l(m_m);
        m_file[file] = gettone;
        if (!m_thread)
            m_thread.emplace([this] { Lavora(); });
    }
    void Togli(const QString &file)
    {
        std::lock_guard<std::mutex> l(m_m);
        m_file.erase(file);
    }
    ~Custode()
    {
        {
            std::lock_guard<std::mutex> l(m_m);
            m_fine = true;
        }
        m_cv.notify_all();
        if (m_thread)
            m_thread->Attendi();
    }

private:
    void Lavora()
    {
        std::unique_lock<std::mutex> l(m_m);
        while (!m_fine) {
            m_cv.wait_for(l, std::chrono::seconds(kRinnovoSecondi));
            if (m_fine)
                break;
            for (const auto &[file, gettone] : m_file) {
                QByteArray ora;
                if (fileregolare::LeggiTutto(file, 4096, ora) == fileregolare::Lettura::Letta && ora == gettone)
                    ::utimensat(AT_FDCWD, Locale(file).constData(), nullptr, 0);
            }
        }
    }
    std::mutex m_m;
    std::condition_variable m_cv;
    std::map<QString, QByteArray> m_file;
    std::optional<paralleli::Accanto> m_thread;
    bool m_fine = false;
};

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

namespace {

bool TipoCondiviso(unsigned long tipo)
{
    switch (tipo) {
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

} // namespace

bool FileSystemCondiviso(int fd)
{
    if (g_condiviso)
        return true;
    struct statfs s;
    if (::fstatfs(fd, &s) != 0)
        return false;
    return TipoCondiviso(static_cast<unsigned long>(s.f_type));
}

bool CartellaCondivisa(const QString &cartella)
{
    if (g_condiviso || g_senzaBlocchi)
        return true;
    struct statfs s;
    if (::statfs(Locale(cartella.isEmpty() ? QStringLiteral(".") : cartella).constData(), &s) != 0)
        return false;
    return TipoCondiviso(static_cast<unsigned long>(s.f_type));
}

qint64 OraDellaCartella(const QString &cartella)
{
    QByteArray nome = Locale(cartella + QStringLiteral("/.finorda-XXXXXX"));
    const int fd = ::mkostemp(nome.data(), O_CLOEXEC);
    if (fd < 0)
        return QDateTime::currentSecsSinceEpoch();
    qint64 lunghezza = 0, modifica = 0;
    const bool letta = fileregolare::StatoFresco(fd, lunghezza, modifica);
    ::close(fd);
    ::unlink(nome.constData());
    return letta ? modifica / 1000000000 : QDateTime::currentSecsSinceEpoch();
}

fileregolare::Apertura Presa::Prendi(const QString &percorso, Modo modo, bool crea, int attesaMs)
{
    Chiudi();
    m_occupato = false;
    m_motivo.clear();
    m_avviso.clear();
    m_percorso = testo::Trimmed(percorso);
    m_lunghezza = 0;
    const bool scrittura = modo == Modo::Scrittura;
    t_ultimoMotivo.clear();
    t_ultimoOccupato = false;
    const auto fallisci = [&](const QString &motivo) {
        m_motivo = motivo;
        t_ultimoMotivo = motivo;
        t_ultimoOccupato = m_occupato;
        Chiudi();
        return fileregolare::Apertura::Errore;
    };
    const auto misura = [&] {
        qint64 modifica = 0;
        if (!fileregolare::StatoFresco(m_fd.fd(), m_lunghezza, modifica))
            return fallisci(fileregolare::Motivo());
        return Tenuta(scrittura);
    };
    if (!scrittura && t_tenuti.contains(m_percorso)) {
        m_fd.Imposta(fileregolare::Apri(m_percorso, O_RDONLY));
        if (!m_fd.Valido())
            return fallisci(fileregolare::Motivo());
        return misura();
    }
    const QByteArray locale = Locale(m_percorso);
    struct stat nome;
    if (scrittura && ::lstat(locale.constData(), &nome) == 0 && S_ISLNK(nome.st_mode))
        return fallisci(QStringLiteral("l'archivio %1 \u00E8 un collegamento simbolico: per sicurezza non viene "
                                       "scritto").arg(Anno(m_percorso)));
    QElapsedTimer orologio;
    orologio.start();
    const qint64 scadenza = attesaMs;
    // Whether the lock file is needed is told by the folder, before the
    // archive is opened: on a shared folder the archive is opened, and its
    // length read, only once the lock file is held.
    m_condiviso = CartellaCondivisa(QFileInfo(m_percorso).absolutePath());
    // Each round opens the file of the name anew: a restore may have put
    // another file in its place while this program waited for the lock.
    for (int giro = 0; giro < 50; ++giro) {
        ChiudiArchivio();
        if (m_condiviso && !m_fileBlocco && !m_senzaBlocco
            && !PrendiFileBlocco(scadenza - orologio.elapsed(), scrittura))
            return fallisci(m_motivo);
        m_fd.Imposta(fileregolare::Apri(m_percorso, scrittura ? O_RDWR : O_RDONLY));
        if (!m_fd.Valido() && errno == ENOENT) {
            if (!crea) {
                Chiudi();
                return fileregolare::Apertura::Manca;
            }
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
        if (m_condiviso && !m_fileBlocco && !m_senzaBlocco)
            continue; // the system's locks are not offered here: the lock file first, then the archive again
        // Still the file of its name?
        struct stat aperto;
        if (::fstat(m_fd.fd(), &aperto) != 0)
            return fallisci(fileregolare::Motivo());
        if (::stat(locale.constData(), &nome) != 0 || nome.st_dev != aperto.st_dev || nome.st_ino != aperto.st_ino)
            continue;
        if (!diario::Presente(m_percorso))
            return misura();
        if (m_senzaBlocco) {
            // Another program changes the year, or one died doing it: it
            // cannot be undone from a read-only folder. Waited for.
            if (orologio.elapsed() >= scadenza) {
                m_occupato = true;
                return fallisci(QStringLiteral("L'archivio %1 \u00E8 in modifica da un altro programma, e da questa "
                                               "cartella in sola lettura non si pu\u00F2 attendere la fine: riprovare "
                                               "tra qualche istante.").arg(Anno(m_percorso)));
            }
            QThread::msleep(50);
            continue;
        }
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
            if (!riparatore.Avviso().isEmpty())
                m_avviso = riparatore.Avviso();
            continue;
        }
        QString scartato;
        switch (diario::Ripara(m_percorso, m_fd.fd(), &scartato)) {
        case diario::Riparazione::Nulla:
        case diario::Riparazione::Fatta:
            if (!scartato.isEmpty())
                m_avviso = scartato;
            return misura();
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
    int pausaMs = 1; // short at first: most holders are done within a few ms
    if (!g_senzaBlocchi) {
        for (;;) {
            if (::flock(m_fd.fd(), (esclusivo ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
                m_flock = true;
                break;
            }
            if (BlocchiNonOfferti(errno)) {
                m_condiviso = true;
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
    if (!m_condiviso && FileSystemCondiviso(m_fd.fd()))
        m_condiviso = true; // the folder's statfs did not tell: the lock file, then the archive again
    return true;
}

bool Presa::PrendiFileBlocco(qint64 attesaMs, bool scrittura)
{
    const QString file = FileBlocco(m_percorso);
    const QByteArray nome = Locale(file);
    const QString cartella = QFileInfo(m_percorso).absolutePath();
    QElapsedTimer t;
    t.start();
    int pausaMs = 1;
    Detentore ultimo;
    QString nonRimosso; // a lock file that is left over but cannot be removed
    qint64 oraServer = -1; // the folder's clock, read once when needed
    for (;;) {
        const QByteArray chi = NomeHost() + '\n' + QByteArray::number(qint64(::getpid())) + '\n' + NomeProgramma()
                               + '\n' + NomeUtente() + '\n'
                               + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + '\n'
                               + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + '\n';
        const int e = CreaFileBlocco(nome, cartella, chi);
        if (e == 0) {
            m_fileBlocco = true;
            m_gettone = chi;
            Custode::Uno().Aggiungi(file, chi);
            return true;
        }
        if (!scrittura && (e == EROFS || e == EACCES || e == EPERM)) {
            // A folder this program may only read: read without a lock.
            m_senzaBlocco = true;
            m_avviso = QStringLiteral("La cartella dell'archivio %1 \u00E8 in sola lettura: l'anno \u00E8 letto senza "
                                      "poterlo modificare.").arg(Anno(m_percorso));
            return true;
        }
        if (e != EEXIST) {
            m_motivo = fileregolare::Motivo(e);
            return false;
        }
        struct stat st;
        if (::lstat(nome.constData(), &st) != 0)
            continue; // gone meanwhile
        ultimo = LeggiDetentore(file, st);
        const bool questoHost = ultimo.leggibile && ultimo.host == NomeHost();
        bool abbandonato = false;
        if (questoHost) {
            QByteArray programma;
            const qint64 inizio = InizioProcesso(ultimo.pid, programma);
            const qint64 avvio = Avvio();
            if (::kill(pid_t(ultimo.pid), 0) != 0 && errno == ESRCH)
                abbandonato = true; // its program is dead
            else if (avvio > 0 && ultimo.quando.toSecsSinceEpoch() < avvio)
                abbandonato = true; // written before this computer started
            else if (inizio > 0 && ultimo.scritto && inizio > ultimo.quando.toSecsSinceEpoch() + 2)
                abbandonato = true; // its pid now belongs to a program started later
            else if (!programma.isEmpty() && !ultimo.programma.isEmpty() && programma != ultimo.programma.left(15))
                abbandonato = true; // ... or to another program
        } else {
            if (oraServer < 0)
                oraServer = OraDellaCartella(cartella) - t.elapsed() / 1000;
            abbandonato = oraServer + t.elapsed() / 1000 - qint64(st.st_mtime) > kVecchioSecondi;
        }
        if (abbandonato && nonRimosso.isEmpty()) {
            if (::unlink(nome.constData()) == 0) {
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
                continue;
            }
            if (errno != ENOENT)
                nonRimosso = fileregolare::Motivo();
        }
        if (t.elapsed() >= attesaMs)
            break;
        QThread::msleep(static_cast<unsigned long>(pausaMs));
        pausaMs = std::min(pausaMs * 2, 20);
    }
    m_occupato = true;
    if (!nonRimosso.isEmpty()) {
        m_motivo = QStringLiteral("L'archivio %1 \u00E8 bloccato da %2 (%3), un blocco lasciato che non si pu\u00F2 "
                                  "rimuovere: %4.")
                       .arg(Anno(m_percorso), QFileInfo(file).fileName(), Dalle(ultimo.quando), nonRimosso);
        return false;
    }
    const QString chi = ultimo.host.isEmpty() ? QStringLiteral("un altro programma") : QString::fromUtf8(ultimo.host);
    m_motivo = QStringLiteral("L'archivio %1 \u00E8 in uso da %2 %3: riprovare tra qualche istante.")
                   .arg(Anno(m_percorso), chi, Dalle(ultimo.quando));
    return false;
}

bool Presa::BloccoAncoraNostro() const
{
    if (!m_fileBlocco)
        return true;
    QByteArray ora;
    return fileregolare::LeggiTutto(FileBlocco(m_percorso), 4096, ora) == fileregolare::Lettura::Letta
           && ora == m_gettone;
}

QString Presa::MotivoBloccoPerso(const QString &percorso)
{
    return QStringLiteral("il blocco dell'archivio %1 \u00E8 stato preso da un altro programma mentre questo era "
                          "fermo: nulla \u00E8 stato scritto")
        .arg(Anno(percorso));
}

void Presa::ChiudiArchivio()
{
    if (m_registrata)
        t_tenuti.remove(m_percorso);
    m_registrata = false;
    if (m_flock && m_fd.Valido())
        ::flock(m_fd.fd(), LOCK_UN);
    m_flock = false;
    m_esclusivo = false;
    m_fd.Chiudi();
}

void Presa::Sblocca()
{
    if (m_registrata)
        t_tenuti.remove(m_percorso);
    m_registrata = false;
    if (m_fileBlocco) {
        const QString file = FileBlocco(m_percorso);
        Custode::Uno().Togli(file);
        // Removed only while it is still this hold's: one taken over by
        // another computer is that computer's now.
        if (BloccoAncoraNostro())
            ::unlink(Locale(file).constData());
    }
    if (m_flock && m_fd.Valido())
        ::flock(m_fd.fd(), LOCK_UN);
    m_fileBlocco = false;
    m_gettone.clear();
    m_flock = false;
    m_esclusivo = false;
}

bool Presa::Chiudi()
{
    m_senzaBlocco = false;
    if (!m_fd.Valido()) {
        Sblocca();
        return true;
    }
    Sblocca();
    return m_fd.Chiudi();
}

} // namespace archivio
