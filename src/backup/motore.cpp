#include "backup/motore.h"
#include "base/gancio.h"
#include "base/paralleli.h"

#include "archive/avanzi.h"
#include "base/impronte.h"
#include "archive/presa.h"
#include "archive/scheda.h"
#include "backup/filecopie.h"
#include "backup/registro.h"
#include "base/fileregolare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include <archive.h>
#include <archive_entry.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace copie {

namespace {

Gancio<std::function<QDateTime()>> &OrologioControlli()
{
    static Gancio<std::function<QDateTime()>> g;
    return g;
}

// Now, to the second, by the checks' clock.
QDateTime OraDelControllo()
{
    const std::function<QDateTime()> o = OrologioControlli().Attuale();
    return o ? o() : QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
}

} // namespace

std::function<QDateTime()> ImpostaOrologioControlli(std::function<QDateTime()> orologio)
{
    return OrologioControlli().Imposta(std::move(orologio));
}


namespace {

using namespace file;

constexpr qint64 kBlocco = 1 << 20;
constexpr qint64 kMassimoManifesto = 16 << 20;

// XXH3 (128 bits): the quick sum by which a copy just written is compared,
// member by member, with what went into it.
class Rapida
{
public:
    Rapida() : m_stato(XXH3_createState()) { XXH3_128bits_reset(m_stato); }
    ~Rapida() { XXH3_freeState(m_stato); }
    Rapida(const Rapida &) = delete;
    Rapida &operator=(const Rapida &) = delete;
    void Aggiungi(const void *dati, size_t n) { XXH3_128bits_update(m_stato, dati, n); }
    QByteArray Valore() const
    {
        const XXH128_hash_t h = XXH3_128bits_digest(m_stato);
        QByteArray v(16, Qt::Uninitialized);
        std::memcpy(v.data(), &h.low64, 8);
        std::memcpy(v.data() + 8, &h.high64, 8);
        return v;
    }

private:
    XXH3_state_t *m_stato;
};

// What a copy holds as its writer put it in, or as read back: the quick sum
// of every member, in order, and the checksum member's text.
struct Impronte {
    QList<std::pair<QString, QByteArray>> membri;
    QByteArray manifesto;
};

// One line of the checksum member, as sha256sum writes it: a name with a
// backslash or a line break is escaped and its line begins with a backslash.
QByteArray RigaManifesto(const QByteArray &impronta, const QString &nome)
{
    QByteArray n = nome.toUtf8();
    if (!n.contains('\\') && !n.contains('\n'))
        return impronta + "  " + n + '\n';
    n.replace("\\", "\\\\");
    n.replace("\n", "\\n");
    return '\\' + impronta + "  " + n + '\n';
}

// The checksum member read back: name to checksum; nullopt when a line is
// not of its form or a name comes twice.
std::optional<QHash<QString, QByteArray>> LeggiManifesto(const QByteArray &testo)
{
    QHash<QString, QByteArray> voci;
    for (QByteArray riga : testo.split('\n')) {
        if (riga.isEmpty())
            continue;
        bool escape = false;
        if (riga.startsWith('\\')) {
            escape = true;
            riga.remove(0, 1);
        }
        if (riga.size() < 67 || riga.mid(64, 2) != "  ")
            return std::nullopt;
        const QByteArray impronta = riga.left(64);
        for (char c : impronta)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                return std::nullopt;
        QByteArray nome = riga.mid(66);
        if (escape) {
            QByteArray chiaro;
            for (qsizetype i = 0; i < nome.size(); ++i) {
                if (nome[i] == '\\' && i + 1 < nome.size()) {
                    chiaro += nome[i + 1] == 'n' ? '\n' : nome[i + 1];
                    ++i;
                } else {
                    chiaro += nome[i];
                }
            }
            nome = chiaro;
        }
        const QString n = QString::fromUtf8(nome);
        if (voci.contains(n))
            return std::nullopt;
        voci.insert(n, impronta);
    }
    return voci;
}

// A member name a copy may hold: relative, no "." or ".." part, no empty part.
bool NomeMembroSicuro(const QString &nome)
{
    if (nome.isEmpty() || nome.startsWith(QLatin1Char('/')))
        return false;
    for (const QString &parte : nome.split(QLatin1Char('/'))) {
        if (parte.isEmpty() || parte == QLatin1String(".") || parte == QLatin1String(".."))
            return false;
    }
    return true;
}

struct FileDaCopiare {
    QString percorso; // on disk
    QString nome;     // in the copy
    qint64 byte = 0;
    qint64 mtime = 0;
    int permessi = 0644;
    bool cartella = false;
    bool anno = false; // a year archive: read under its shared lock
};

void AggiungiFile(QList<FileDaCopiare> &elenco, const QString &percorso, const QString &nome, bool anno = false)
{
    struct stat st;
    if (::stat(Locale(percorso).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    elenco.append({percorso, nome, qint64(st.st_size), qint64(st.st_mtime), int(st.st_mode & 07777), false, anno});
}

void AggiungiCartella(QList<FileDaCopiare> &elenco, const QString &percorso, const QString &nome)
{
    struct stat st;
    if (::stat(Locale(percorso).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    elenco.append({percorso, nome, 0, qint64(st.st_mtime), int(st.st_mode & 07777), true});
    QDir d(percorso);
    const QStringList voci =
        d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &v : voci) {
        const QString p = Unisci(percorso, v);
        const QString n = nome + QLatin1Char('/') + v;
        if (QFileInfo(p).isSymLink() || avanzi::Temporaneo(v))
            continue;
        if (QFileInfo(p).isDir())
            AggiungiCartella(elenco, p, n);
        else
            AggiungiFile(elenco, p, n);
    }
}

QStringList AnniDellaCartella(const CartellaProgramma &cartella) { return cartella.Anni(); }

QList<FileDaCopiare> FileDellaCopia(const CartellaProgramma &cartella, const Contenuto &contenuto)
{
    QList<FileDaCopiare> elenco;
    const QStringList anni = contenuto.anni.isEmpty() ? AnniDellaCartella(cartella) : contenuto.anni;
    for (const QString &a : anni)
        if (const auto p = cartella.Archivio(a))
            AggiungiFile(elenco, *p, anno::NomeArchivio(a), true);
    AggiungiFile(elenco, cartella.FilePassword(), QFileInfo(cartella.FilePassword()).fileName());
    AggiungiFile(elenco, cartella.FileImpostazioni(), QFileInfo(cartella.FileImpostazioni()).fileName());
    if (contenuto.allegati)
        AggiungiCartella(elenco, cartella.Allegati(), QFileInfo(cartella.Allegati()).fileName());
    return elenco;
}

using ArchivioScrittura = std::unique_ptr<archive, decltype(&archive_write_free)>;
using ArchivioLettura = std::unique_ptr<archive, decltype(&archive_read_free)>;
using Voce = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

QString ErroreArchivio(archive *a)
{
    // A system error in the program's words ("spazio su disco esaurito"),
    // whoever met it, libarchive or the program's own callbacks.
    if (const int e = archive_errno(a); e > 0 && e != EILSEQ && e != EINVAL)
        return fileregolare::Motivo(e);
    const char *s = archive_error_string(a);
    if (s)
        return QString::fromLocal8Bit(s);
    return QStringLiteral("errore sconosciuto");
}

// A copy being written, read back by another thread while it grows: the
// reader waits for bytes not yet written and meets the end of the file only
// once the writer has said it is complete (flushed to the disk) or failed.
class FileCrescente
{
public:
    explicit FileCrescente(int fd) : m_fd(fd) {}

    // Writer: all of `dati` into the file, then made visible to the reader.
    bool Scrivi(const char *dati, size_t n)
    {
        while (n > 0) {
            const ssize_t w = ::write(m_fd, dati, n);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            dati += w;
            n -= size_t(w);
            std::lock_guard<std::mutex> l(m_m);
            m_scritti += w;
            m_cv.notify_one();
        }
        return true;
    }
    void Fine()
    {
        std::lock_guard<std::mutex> l(m_m);
        m_finito = true;
        m_cv.notify_one();
    }
    // Reader: up to `n` bytes from `da`; 0 at the end, -1 on error.
    ssize_t Leggi(int fd, char *buf, size_t n, qint64 da)
    {
        qint64 pronti = 0;
        {
            std::unique_lock<std::mutex> l(m_m);
            m_cv.wait(l, [&] { return m_scritti > da || m_finito; });
            pronti = m_scritti - da;
        }
        if (pronti <= 0)
            return 0;
        for (;;) {
            const ssize_t r = ::pread(fd, buf, size_t(std::min<qint64>(pronti, qint64(n))), da);
            if (r >= 0 || errno != EINTR)
                return r;
        }
    }
    qint64 Scritti()
    {
        std::lock_guard<std::mutex> l(m_m);
        return m_scritti;
    }

private:
    int m_fd;
    std::mutex m_m;
    std::condition_variable m_cv;
    qint64 m_scritti = 0;
    bool m_finito = false;
};

la_ssize_t ScriviBlocco(archive *a, void *dati, const void *buf, size_t n)
{
    if (!static_cast<FileCrescente *>(dati)->Scrivi(static_cast<const char *>(buf), n)) {
        archive_set_error(a, errno, "%s", fileregolare::Motivo(errno).toUtf8().constData());
        return -1;
    }
    return la_ssize_t(n);
}

// Writes the tar stream of `elenco` into `file`, with the checksum member last.
bool ScriviCopia(FileCrescente &file, const QList<FileDaCopiare> &elenco, const QDateTime &adesso, qint64 totale,
                 const Avanzamento &avanzamento, Impronte &scritte, QString &errore)
{
    ArchivioScrittura a(archive_write_new(), &archive_write_free);
    archive_write_set_format_pax_restricted(a.get());
    archive_write_add_filter_zstd(a.get());
    archive_write_set_filter_option(a.get(), "zstd", "compression-level", "3");
    // zstd's own workers compress while this thread reads and sums the
    // files, and another reads the copy back: one core is left for those.
    const QByteArray lavoratori = QByteArray::number(std::max(1, QThread::idealThreadCount() - 1));
    archive_write_set_filter_option(a.get(), "zstd", "threads", lavoratori.constData());
    archive_write_set_bytes_per_block(a.get(), int(kBlocco));
    archive_write_set_bytes_in_last_block(a.get(), 1);
    if (archive_write_open(a.get(), &file, nullptr, &ScriviBlocco, nullptr) != ARCHIVE_OK) {
        errore = ErroreArchivio(a.get());
        return false;
    }
    QByteArray manifesto;
    QByteArray buf(kBlocco, Qt::Uninitialized);
    qint64 fatti = 0;
    for (const FileDaCopiare &f : elenco) {
        Voce v(archive_entry_new(), &archive_entry_free);
        archive_entry_set_pathname_utf8(v.get(), f.nome.toUtf8().constData());
        archive_entry_set_filetype(v.get(), f.cartella ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(v.get(), mode_t(f.permessi));
        archive_entry_set_mtime(v.get(), time_t(f.mtime), 0);
        archive_entry_set_size(v.get(), f.cartella ? 0 : f.byte);
        if (f.cartella) {
            if (archive_write_header(a.get(), v.get()) != ARCHIVE_OK) {
                errore = ErroreArchivio(a.get());
                return false;
            }
            continue;
        }
        // A year is read under its shared lock, so that the copy never holds
        // one caught in the middle of a change; its size is the one it has
        // once held.
        archivio::Presa presa;
        int in = -1;
        qint64 byte = f.byte;
        if (f.anno) {
            if (presa.Prendi(f.percorso, archivio::Presa::Modo::Lettura, false, archivio::kAttesa)
                != fileregolare::Apertura::Aperto) {
                errore = QStringLiteral("impossibile leggere %1: %2")
                             .arg(f.percorso, presa.Motivo().isEmpty() ? QStringLiteral("non esiste") : presa.Motivo());
                return false;
            }
            in = ::dup(presa.fd());
            byte = presa.Lunghezza();
            archive_entry_set_size(v.get(), byte);
        } else {
            in = fileregolare::Apri(f.percorso, O_RDONLY);
        }
        if (in < 0) {
            errore = QStringLiteral("impossibile leggere %1: %2").arg(f.percorso, fileregolare::Motivo());
            return false;
        }
        if (archive_write_header(a.get(), v.get()) != ARCHIVE_OK) {
            errore = ErroreArchivio(a.get());
            ::close(in);
            return false;
        }
        impronte::Sha256Progressivo h;
        Rapida r;
        qint64 resto = byte;
        while (resto > 0) {
            const ssize_t n = ::read(in, buf.data(), size_t(std::min(resto, kBlocco)));
            if (n <= 0) {
                errore = n < 0 ? QStringLiteral("impossibile leggere %1: %2").arg(f.percorso, Sistema())
                               : QStringLiteral("il file %1 si è accorciato durante la copia").arg(f.percorso);
                ::close(in);
                return false;
            }
            h.Aggiungi(buf.constData(), size_t(n));
            r.Aggiungi(buf.constData(), size_t(n));
            if (archive_write_data(a.get(), buf.constData(), size_t(n)) != n) {
                errore = ErroreArchivio(a.get());
                ::close(in);
                return false;
            }
            resto -= n;
            fatti += n;
            if (avanzamento && !avanzamento(fatti, totale)) {
                errore = QStringLiteral("copia interrotta");
                ::close(in);
                return false;
            }
        }
        ::close(in);
        manifesto += RigaManifesto(h.Esadecimale(), f.nome);
        scritte.membri.append(std::pair<QString, QByteArray>(f.nome, r.Valore()));
    }
    scritte.manifesto = manifesto;
    Voce v(archive_entry_new(), &archive_entry_free);
    archive_entry_set_pathname_utf8(v.get(), kManifesto.toUtf8().constData());
    archive_entry_set_filetype(v.get(), AE_IFREG);
    archive_entry_set_perm(v.get(), 0644);
    archive_entry_set_mtime(v.get(), time_t(adesso.toSecsSinceEpoch()), 0);
    archive_entry_set_size(v.get(), manifesto.size());
    if (archive_write_header(a.get(), v.get()) != ARCHIVE_OK
        || archive_write_data(a.get(), manifesto.constData(), size_t(manifesto.size())) != manifesto.size()) {
        errore = ErroreArchivio(a.get());
        return false;
    }
    if (archive_write_close(a.get()) != ARCHIVE_OK) {
        errore = ErroreArchivio(a.get());
        return false;
    }
    return true;
}

// What the walk over a copy's members does with their bytes. The full check
// computes each member's SHA-256 and compares them with the checksum member;
// the read-back of a copy just written takes each member's quick sum and the
// checksum member's text, which the writer compares with its own.
// Each member is seen as an extraction sees it, then the checksum member.
class Somme : public Estrazione
{
public:
    virtual void Manifesto(const QByteArray &testo, const QHash<QString, QByteArray> &voci) = 0;
    // After the last member, the checksum member read: what is wrong, or nothing.
    virtual QString Verdetto() = 0;
};

// Walks a copy's tar stream from its first to its last member: every name
// relative and plain, regular files only (folders are passed over), each name
// once, the checksum member last and readable, each member as long as its
// header says. Fills the members and years of `info`; returns what is wrong,
// or nothing once `somme` has found every member right.
QString Percorri(archive *a, InfoCopia &info, qint64 totale, const Avanzamento &avanzamento, Somme &somme)
{
    QSet<QString> visti;
    bool manifestoVisto = false;
    archive_entry *v = nullptr;
    for (;;) {
        const int passo = archive_read_next_header(a, &v);
        if (passo == ARCHIVE_EOF)
            break;
        if (passo != ARCHIVE_OK && passo != ARCHIVE_WARN)
            return QStringLiteral("la copia non si legge fino in fondo: %1").arg(ErroreArchivio(a));
        const char *utf8 = archive_entry_pathname_utf8(v);
        const QString nome = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(v));
        QString pulito = nome;
        while (pulito.endsWith(QLatin1Char('/')))
            pulito.chop(1);
        if (!NomeMembroSicuro(pulito))
            return QStringLiteral("la copia contiene un nome non ammesso: %1").arg(nome);
        if (archive_entry_filetype(v) == AE_IFDIR)
            continue;
        if (archive_entry_filetype(v) != AE_IFREG)
            return QStringLiteral("la copia contiene un membro che non è un file: %1").arg(nome);
        if (manifestoVisto)
            return QStringLiteral("la copia contiene membri dopo le somme di controllo");
        if (visti.contains(pulito))
            return QStringLiteral("la copia contiene due volte %1").arg(pulito);
        visti.insert(pulito);
        const qint64 byte = archive_entry_size(v);
        const bool eManifesto = pulito == kManifesto;
        if (eManifesto && byte > kMassimoManifesto)
            return QStringLiteral("le somme di controllo della copia sono troppo lunghe");
        if (!eManifesto) {
            info.membri << pulito;
            if (const auto anno = AnnoDelMembro(pulito))
                info.anni.append({*anno, byte});
            somme.Inizio(pulito, byte);
        }
        QByteArray testoManifesto;
        qint64 letti = 0;
        for (;;) {
            const void *blocco = nullptr;
            size_t n = 0;
            la_int64_t dove = 0;
            const int rd = archive_read_data_block(a, &blocco, &n, &dove);
            if (rd == ARCHIVE_EOF)
                break;
            if (rd != ARCHIVE_OK && rd != ARCHIVE_WARN)
                return QStringLiteral("il membro %1 non si estrae: %2").arg(pulito, ErroreArchivio(a));
            if (dove != letti)
                return QStringLiteral("il membro %1 ha dei vuoti").arg(pulito);
            letti += qint64(n);
            if (eManifesto)
                testoManifesto.append(static_cast<const char *>(blocco), qsizetype(n));
            else if (!somme.Dati(pulito, static_cast<const char *>(blocco), n))
                return QStringLiteral("impossibile scrivere %1").arg(pulito);
            if (avanzamento && !avanzamento(archive_filter_bytes(a, -1), totale))
                return QStringLiteral("lettura interrotta");
        }
        if (letti != byte)
            return QStringLiteral("il membro %1 è incompleto").arg(pulito);
        if (!eManifesto) {
            somme.Fine(pulito);
            continue;
        }
        manifestoVisto = true;
        const auto voci = LeggiManifesto(testoManifesto);
        if (!voci)
            return QStringLiteral("le somme di controllo della copia non sono leggibili");
        somme.Manifesto(testoManifesto, *voci);
    }
    if (!manifestoVisto)
        return QStringLiteral("la copia non contiene le somme di controllo (%1)").arg(kManifesto);
    return somme.Verdetto();
}

// The full check: every member's SHA-256 against the checksum member, and
// every member the checksum member names present. An extraction, when given,
// sees the bytes as they are read.
class ControlloCompleto : public Somme
{
public:
    explicit ControlloCompleto(Estrazione *estrazione) : m_estrazione(estrazione) {}
    void Inizio(const QString &membro, qint64 byte) override
    {
        m_corrente = std::make_unique<impronte::Sha256Progressivo>();
        if (m_estrazione)
            m_estrazione->Inizio(membro, byte);
    }
    bool Dati(const QString &membro, const char *dati, size_t n) override
    {
        m_corrente->Aggiungi(dati, n);
        return !m_estrazione || m_estrazione->Dati(membro, dati, n);
    }
    void Fine(const QString &membro) override
    {
        m_impronte.insert(membro, m_corrente->Esadecimale());
        if (m_estrazione)
            m_estrazione->Fine(membro);
    }
    void Manifesto(const QByteArray &, const QHash<QString, QByteArray> &voci) override { m_manifesto = voci; }
    QString Verdetto() override
    {
        for (auto i = m_impronte.cbegin(); i != m_impronte.cend(); ++i) {
            const auto attesa = m_manifesto.constFind(i.key());
            if (attesa == m_manifesto.cend())
                return QStringLiteral("il membro %1 non ha somma di controllo").arg(i.key());
            if (*attesa != i.value())
                return QStringLiteral("il membro %1 non corrisponde alla sua somma di controllo").arg(i.key());
        }
        for (auto i = m_manifesto.cbegin(); i != m_manifesto.cend(); ++i)
            if (!m_impronte.contains(i.key()))
                return QStringLiteral("manca il membro %1").arg(i.key());
        return {};
    }

private:
    Estrazione *m_estrazione;
    std::unique_ptr<impronte::Sha256Progressivo> m_corrente;
    QHash<QString, QByteArray> m_impronte, m_manifesto;
};

// The read-back of a copy just written: the quick sum of every member and the
// checksum member's text, for the writer to compare with what went in; the
// checksums themselves are not computed again.
class Rilettura : public Somme
{
public:
    explicit Rilettura(Impronte &rilette) : m_rilette(rilette) {}
    void Inizio(const QString &, qint64) override { m_corrente = std::make_unique<Rapida>(); }
    bool Dati(const QString &, const char *dati, size_t n) override
    {
        m_corrente->Aggiungi(dati, n);
        return true;
    }
    void Fine(const QString &membro) override
    {
        m_rilette.membri.append(std::pair<QString, QByteArray>(membro, m_corrente->Valore()));
    }
    void Manifesto(const QByteArray &testo, const QHash<QString, QByteArray> &) override
    {
        m_rilette.manifesto = testo;
    }
    QString Verdetto() override { return {}; }

private:
    Impronte &m_rilette;
    std::unique_ptr<Rapida> m_corrente;
};

ArchivioLettura NuovaLettura()
{
    ArchivioLettura a(archive_read_new(), &archive_read_free);
    archive_read_support_filter_zstd(a.get());
    archive_read_support_format_tar(a.get());
    return a;
}

struct LetturaCrescente {
    FileCrescente *file;
    int fd;
    qint64 letti = 0;
    QByteArray buf = QByteArray(kBlocco, Qt::Uninitialized);
};

la_ssize_t LeggiBlocco(archive *a, void *dati, const void **blocco)
{
    auto *l = static_cast<LetturaCrescente *>(dati);
    const ssize_t n = l->file->Leggi(l->fd, l->buf.data(), size_t(l->buf.size()), l->letti);
    if (n < 0) {
        archive_set_error(a, errno, "%s", fileregolare::Motivo(errno).toUtf8().constData());
        return -1;
    }
    l->letti += n;
    *blocco = l->buf.constData();
    return la_ssize_t(n);
}

// Reads back the copy being written in `file` as it grows, on the thread of
// the caller, until the writer has said it is complete or failed.
void Rileggi(FileCrescente &file, const QString &percorso, InfoCopia &info, Impronte &rilette)
{
    info.integra = false;
    fileregolare::Descrittore fd(fileregolare::Apri(percorso, O_RDONLY));
    if (!fd.Valido()) {
        info.difetto = QStringLiteral("impossibile leggere la copia: %1").arg(Sistema());
        return;
    }
    ArchivioLettura a = NuovaLettura();
    LetturaCrescente lettura{&file, fd.fd()};
    Rilettura somme(rilette);
    if (archive_read_open(a.get(), &lettura, nullptr, &LeggiBlocco, nullptr) != ARCHIVE_OK)
        info.difetto = QStringLiteral("non è una copia leggibile: %1").arg(ErroreArchivio(a.get()));
    else
        info.difetto = Percorri(a.get(), info, 0, {}, somme);
    info.dimensione = file.Scritti();
    info.integra = info.difetto.isEmpty();
}

} // namespace

QString AnnoDelPrimoMembro(const QString &percorso)
{
    fileregolare::Descrittore fd(fileregolare::Apri(percorso, O_RDONLY));
    if (!fd.Valido())
        return {};
    ArchivioLettura a = NuovaLettura();
    archive_entry *v = nullptr;
    if (archive_read_open_fd(a.get(), fd.fd(), 65536) != ARCHIVE_OK || archive_read_next_header(a.get(), &v) != ARCHIVE_OK
        || archive_entry_filetype(v) != AE_IFREG)
        return {};
    const char *utf8 = archive_entry_pathname_utf8(v);
    return AnnoDelMembro(utf8 ? QString::fromUtf8(utf8) : QString()).value_or(QString());
}

InfoCopia Esamina(const QString &percorso, const Avanzamento &avanzamento, Estrazione *estrazione)
{
    InfoCopia info;
    info.percorso = percorso;
    info.nome = QFileInfo(percorso).fileName();
    if (const auto n = LeggiNome(info.nome))
        info.dati = *n;
    fileregolare::Descrittore fd(fileregolare::Apri(percorso, O_RDONLY));
    if (!fd.Valido()) {
        info.difetto = QStringLiteral("impossibile leggere la copia: %1").arg(Sistema());
        info.controllata = OraDelControllo();
        return info;
    }
    struct stat st;
    ::fstat(fd.fd(), &st);
    info.dimensione = st.st_size;
    ArchivioLettura a = NuovaLettura();
    ControlloCompleto somme(estrazione);
    // A check stopped midway has no verdict.
    bool fermato = false;
    const Avanzamento passo = [&](qint64 fatti, qint64 totale) {
        fermato = avanzamento && !avanzamento(fatti, totale);
        return !fermato;
    };
    if (archive_read_open_fd(a.get(), fd.fd(), size_t(kBlocco)) != ARCHIVE_OK)
        info.difetto = QStringLiteral("non è una copia leggibile: %1").arg(ErroreArchivio(a.get()));
    else
        info.difetto = Percorri(a.get(), info, info.dimensione, passo, somme);
    info.integra = info.difetto.isEmpty();
    if (fermato)
        info.difetto = QStringLiteral("controllo interrotto");
    else
        info.controllata = OraDelControllo();
    return info;
}

qint64 AnnoInCopia::Schede() const { return byte / TSchedaMovimento::kDimensione; }
bool AnnoInCopia::Intero() const { return byte % TSchedaMovimento::kDimensione == 0; }

QString InfoCopia::TestoAnni() const
{
    QStringList parti;
    for (const AnnoInCopia &a : anni)
        parti << QStringLiteral("%1 (%2 %3)")
                     .arg(a.anno)
                     .arg(a.Schede())
                     .arg(a.Schede() == 1 ? QStringLiteral("scheda") : QStringLiteral("schede"));
    return parti.join(QStringLiteral(", "));
}

EsitoCopia Crea(const CartellaProgramma &cartella, const QString &destinazione, Tipo tipo, const QDateTime &adesso,
           const Contenuto &contenuto, const Avanzamento &avanzamento)
{
    EsitoCopia esito;
    const QList<FileDaCopiare> elenco = FileDellaCopia(cartella, contenuto);
    // A full copy of a folder that holds no year archive would be a copy of
    // nothing that a restore could bring back: refused, nothing written.
    if (tipo == Tipo::Completa && std::none_of(elenco.begin(), elenco.end(), [](const FileDaCopiare &f) { return f.anno; })) {
        esito.errore = QStringLiteral("Nella cartella %1 non ci sono archivi da copiare: nessuna copia \u00E8 stata "
                                      "scritta.")
                           .arg(cartella.Radice());
        return esito;
    }
    if (!CreaCartella(cartella, destinazione)) {
        esito.errore = QStringLiteral("Impossibile creare la cartella %1: %2.").arg(destinazione, fileregolare::Motivo());
        return esito;
    }
    qint64 totale = 0;
    for (const FileDaCopiare &f : elenco)
        totale += f.byte;
    QString temporaneo;
    const int fd = NuovoTemporaneo(destinazione, QStringLiteral("Finorda-copia"), temporaneo);
    if (fd < 0) {
        esito.errore = QStringLiteral("Impossibile scrivere nella cartella %1: %2").arg(destinazione, Sistema());
        return esito;
    }
    const auto abbandona = [&](const QString &perche) {
        ::unlink(Locale(temporaneo).constData());
        esito.errore = perche;
        return esito;
    };
    // The copy is read back by a second thread while it is written, and
    // that check ends only after the copy has been flushed to the disk.
    FileCrescente file(fd);
    InfoCopia controllo;
    Impronte scritte, rilette;
    paralleli::Accanto rilettura([&] { Rileggi(file, temporaneo, controllo, rilette); });
    QString errore;
    const bool scritta = ScriviCopia(file, elenco, adesso, totale, avanzamento, scritte, errore);
    const bool salda = scritta && ::fsync(fd) == 0;
    if (scritta && !salda)
        errore = Sistema();
    file.Fine();
    rilettura.Attendi();
    const bool chiusa = ::close(fd) == 0;
    if (!scritta || !salda || !chiusa)
        return abbandona(QStringLiteral("La copia non è stata scritta: %1.").arg(errore.isEmpty() ? Sistema() : errore));
    if (!controllo.integra)
        return abbandona(QStringLiteral("La copia scritta non si rilegge uguale: %1.").arg(controllo.difetto));
    if (rilette.membri != scritte.membri || rilette.manifesto != scritte.manifesto)
        return abbandona(QStringLiteral("La copia scritta non si rilegge uguale a quanto copiato."));
    // The day's copy of one year carries the year in its name.
    const QString anno = tipo == Tipo::Automatica && contenuto.anni.size() == 1 ? contenuto.anni.first() : QString();
    QSet<QString> attesi;
    for (const FileDaCopiare &f : elenco)
        if (!f.cartella)
            attesi.insert(f.nome);
    if (QSet<QString>(controllo.membri.cbegin(), controllo.membri.cend()) != attesi)
        return abbandona(QStringLiteral("La copia scritta non contiene tutti i file."));

    for (int progressivo = 1; progressivo < 1000; ++progressivo) {
        const QString finale = Unisci(destinazione, ComponiNome(adesso, tipo, progressivo, anno));
        if (RinominaSenzaSostituire(temporaneo, finale)) {
            fileregolare::SincronizzaCartella(destinazione);
            esito.riuscito = true;
            esito.percorso = finale;
            // Read back whole and found as written: the verdict of a check.
            controllo.percorso = finale;
            controllo.nome = QFileInfo(finale).fileName();
            controllo.dati = *LeggiNome(controllo.nome);
            controllo.controllata = OraDelControllo();
            Registra(controllo);
            return esito;
        }
        if (errno != EEXIST)
            return abbandona(QStringLiteral("Impossibile dare il nome alla copia: %1.").arg(Sistema()));
    }
    return abbandona(QStringLiteral("Troppe copie nello stesso secondo."));
}

EsitoCopia CreaCompleta(const CartellaProgramma &cartella, const QString &destinazione, const QDateTime &adesso,
                   const Avanzamento &avanzamento)
{
    return Crea(cartella, destinazione, Tipo::Completa, adesso, Contenuto{}, avanzamento);
}

} // namespace copie
