/*
 * Writes, checks, lists, thins and restores the program's copies. Each copy is a zstd-compressed
 * tar of year archives, the password and settings files and optionally the attachments folder,
 * closed by a checksum member in sha256sum form. Crea lists the files with Raccogli and writes
 * them with ScriviCopia into a temporary file, while a second thread reads the same bytes back
 * through FileCrescente and Leggi. It compares quick sums and member names, then gives the file
 * its final name. Esamina and Ripristina read a copy with Leggi and check every SHA-256 against
 * the checksum member, and Nomi, DaTenere and Ruota decide which automatic copies stay.
 */
#include "backup/copie.h"

#include "archive/avanzi.h"
#include "archive/presa.h"
#include "archive/scheda.h"
#include "archive/scrittore.h"
#include "base/fileregolare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace copie {

namespace {

// One mebibyte: the size of every read and write buffer here, of the tar's blocks, and of the
// read-ahead when a finished copy is read.
constexpr qint64 kBlocco = 1 << 20;
// The checksum member is held whole in memory, so Leggi refuses one larger than 16 MiB before
// reading it.
constexpr qint64 kMassimoManifesto = 16 << 20;

// Paths reach POSIX calls in the file system's own encoding.
QByteArray Locale(const QString &percorso) { return QFile::encodeName(percorso); }

QString Unisci(const QString &cartella, const QString &nome)
{
    if (cartella.isEmpty())
        return nome;
    // Exactly one slash goes between the parts; an empty folder leaves the name as it is.
    return cartella.endsWith(QLatin1Char('/')) ? cartella + nome : cartella + QLatin1Char('/') + nome;
}

// SHA-256 through libcrypto.
class Sha256
{
public:
    // Each object hashes one stream: it is created ready for SHA-256, freed in the destructor, and
    // cannot be copied.
    Sha256() : m_ctx(EVP_MD_CTX_new()) { EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr); }
    ~Sha256() { EVP_MD_CTX_free(m_ctx); }
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;
    void Aggiungi(const void *dati, size_t n) { EVP_DigestUpdate(m_ctx, dati, n); }
    // This finalizes the digest, so it is read once, after the last Aggiungi. toHex gives 64
    // lowercase characters, the form LeggiManifesto accepts.
    QByteArray Esadecimale()
    {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_DigestFinal_ex(m_ctx, md, &n);
        return QByteArray(reinterpret_cast<const char *>(md), int(n)).toHex();
    }

private:
    EVP_MD_CTX *m_ctx;
};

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
        // The two halves go in host byte order. The value is only compared within this process,
        // writer against reader, so the order never has to match another machine.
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
    // Member names in the order written or read, each with its 16-byte quick sum; Crea compares
    // these lists whole, so the order counts.
    QList<std::pair<QString, QByteArray>> membri;
    QByteArray manifesto;
};

// One line of the checksum member, as sha256sum writes it: a name with a
// backslash or a line break is escaped and its line begins with a backslash.
QByteArray RigaManifesto(const QByteArray &impronta, const QString &nome)
{
    // A plain name gives "<64 hex>  name\n"; a name a\b gives "\<64 hex>  a\\b\n", with the
    // backslash doubled and the line marked by a leading backslash.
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
        // A line needs 64 hex characters, two spaces and a name of at least one byte, so anything
        // shorter than 67 bytes is refused.
        if (riga.size() < 67 || riga.mid(64, 2) != "  ")
            return std::nullopt;
        const QByteArray impronta = riga.left(64);
        // Only lowercase hex digits pass, the case Sha256::Esadecimale writes.
        for (char c : impronta)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                return std::nullopt;
        QByteArray nome = riga.mid(66);
        if (escape) {
            QByteArray chiaro;
            // Undoes RigaManifesto: a backslash and "n" become a line break, a backslash and any
            // other byte become that byte, and a backslash at the very end stays as it is.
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
        // A name listed twice would leave its expected checksum in doubt, so the whole member is
        // refused.
        if (voci.contains(n))
            return std::nullopt;
        voci.insert(n, impronta);
    }
    return voci;
}

// A member name a copy may hold: relative, no "." or ".." part, no empty part.
bool NomeMembroSicuro(const QString &nome)
{
    // Leggi strips trailing slashes before asking, so "Allegati/" passes as "Allegati", while
    // "a//b", "./a" and "/a" are refused.
    if (nome.isEmpty() || nome.startsWith(QLatin1Char('/')))
        return false;
    for (const QString &parte : nome.split(QLatin1Char('/'))) {
        if (parte.isEmpty() || parte == QLatin1String(".") || parte == QLatin1String(".."))
            return false;
    }
    return true;
}

// A year archive's member name: "AAAA.eur" at the top of the copy.
std::optional<QString> AnnoDelMembro(const QString &nome)
{
    // "2025.eur" gives "2025"; a name in a subfolder or of any other length never counts as a
    // year.
    if (nome.size() != 8 || !nome.endsWith(QLatin1String(".eur")))
        return std::nullopt;
    const QString a = nome.left(4);
    if (!anno::Valido(a))
        return std::nullopt;
    return a;
}

// A new file of a folder, made with a name no other file has; -1 on failure.
int NuovoTemporaneo(const QString &cartella, const QString &prefisso, QString &percorso)
{
    // Names have the form ".prefisso-<16 hex digits>.parziale" and are made with exclusive
    // creation and mode 0600. A name already taken is retried with a new random number, up to 100
    // times; any other failure returns its -1 at once.
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        percorso = Unisci(cartella, QStringLiteral(".%1-%2.parziale")
                                        .arg(prefisso)
                                        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
        const int fd = fileregolare::CreaNuovo(percorso, 0600);
        if (fd >= 0) {
            // Held while it is written: nobody takes it for a leftover.
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return fd;
    }
    return -1;
}

// Renames without ever replacing a file of the new name: false with EEXIST
// when one is there. Where the file system cannot promise it in one call
// (some USB sticks), the name is checked first.
bool RinominaSenzaSostituire(const QString &da, const QString &a)
{
    // RENAME_NOREPLACE makes the rename fail with EEXIST instead of replacing a file; Crea relies
    // on that errno to try the next progressive number.
    if (::renameat2(AT_FDCWD, Locale(da).constData(), AT_FDCWD, Locale(a).constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only EINVAL or ENOSYS lead to the fallback; any other error returns false with errno as the
    // call left it.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st;
    if (::lstat(Locale(a).constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(Locale(da).constData(), Locale(a).constData()) == 0;
}

QString Sistema() { return fileregolare::Motivo(); }

// The folder a copy goes into; the program's own copies folder holds every
// archive and the password file, and only its owner may enter it.
bool CreaCartella(const CartellaProgramma &cartella, const QString &destinazione)
{
    // Any other destination is made with its parents and default permissions. Only the program's
    // copies folder, compared after cleaning both paths, is made 0700 and set back to 0700 when
    // its mode differs.
    if (QDir::cleanPath(destinazione) != QDir::cleanPath(cartella.Copie()))
        return QDir().mkpath(destinazione);
    if (::mkdir(Locale(destinazione).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    // stat follows links, so a link to a directory is accepted; anything else that is not a
    // directory fails with ENOTDIR.
    if (::stat(Locale(destinazione).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    if ((st.st_mode & 07777) != 0700)
        ::chmod(Locale(destinazione).constData(), 0700);
    return true;
}

struct FileDaCopiare {
    QString percorso; // on disk
    QString nome;     // in the copy
    // The size when listed; for a year, ScriviCopia takes the size again under the lock.
    qint64 byte = 0;
    qint64 mtime = 0;
    // The mode's permission bits, which the copy keeps.
    int permessi = 0644;
    bool cartella = false;
    bool anno = false; // a year archive: read under its shared lock
};

void AggiungiFile(QList<FileDaCopiare> &elenco, const QString &percorso, const QString &nome, bool anno = false)
{
    struct stat st;
    // A missing or non-regular path is left out silently, so a copy never lists a password or
    // settings file that is not there.
    if (::stat(Locale(percorso).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    elenco.append({percorso, nome, qint64(st.st_size), qint64(st.st_mtime), int(st.st_mode & 07777), false, anno});
}

void AggiungiCartella(QList<FileDaCopiare> &elenco, const QString &percorso, const QString &nome)
{
    struct stat st;
    if (::stat(Locale(percorso).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    // The folder's own entry comes before its contents, sorted by name, and subfolders are walked
    // the same way. Links, and names avanzi::Temporaneo picks out, are left out.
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

QStringList AnniDellaCartella(const CartellaProgramma &cartella)
{
    QStringList anni;
    // Only "*.eur" files whose name is a valid year, in name order.
    const QStringList nomi = QDir(cartella.Radice()).entryList({QStringLiteral("*.eur")}, QDir::Files, QDir::Name);
    for (const QString &n : nomi)
        if (const auto a = AnnoDelMembro(n))
            anni << *a;
    return anni;
}

QList<FileDaCopiare> Raccogli(const CartellaProgramma &cartella, const Contenuto &contenuto)
{
    QList<FileDaCopiare> elenco;
    // No years asked for means every year found in the root folder.
    const QStringList anni = contenuto.anni.isEmpty() ? AnniDellaCartella(cartella) : contenuto.anni;
    // Years come first, then the password and settings files, then the attachments; PrimoMembro
    // relies on an automatic copy beginning with its year.
    for (const QString &a : anni)
        if (const auto p = cartella.Archivio(a))
            AggiungiFile(elenco, *p, a + QStringLiteral(".eur"), true);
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
    // The descriptor is not closed here; Crea closes it after the reader has finished.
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
            // The count grows only after bytes are in the file, so the reader never asks pread for
            // bytes not yet written.
            std::lock_guard<std::mutex> l(m_m);
            m_scritti += w;
            m_cv.notify_one();
        }
        return true;
    }
    // Must be called once the writer is done, whether it succeeded or not, because a reader
    // waiting past the last byte wakes only here.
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
            // Waits for bytes past `da` or for the end. After Fine, pronti is zero at the end of
            // the written bytes, and the reader sees the end of the file.
            m_cv.wait(l, [&] { return m_scritti > da || m_finito; });
            pronti = m_scritti - da;
        }
        if (pronti <= 0)
            return 0;
        for (;;) {
            // pread reads at the reader's own offset and leaves the writer's file position
            // untouched. EINTR retries; any other failure returns -1 with errno set.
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

// libarchive's write callback: a failed write sets the archive's error from errno, so
// ErroreArchivio reports the system's reason.
la_ssize_t ScriviBlocco(archive *a, void *dati, const void *buf, size_t n)
{
    if (!static_cast<FileCrescente *>(dati)->Scrivi(static_cast<const char *>(buf), n)) {
        archive_set_error(a, errno, "%s", std::strerror(errno));
        return -1;
    }
    return la_ssize_t(n);
}

// Writes the tar stream of `elenco` into `file`, with the checksum member last.
bool ScriviCopia(FileCrescente &file, const QList<FileDaCopiare> &elenco, const QDateTime &adesso, qint64 totale,
                 const Avanzamento &avanzamento, Impronte &scritte, QString &errore)
{
    ArchivioScrittura a(archive_write_new(), &archive_write_free);
    // A pax restricted tar through zstd at level 3.
    archive_write_set_format_pax_restricted(a.get());
    archive_write_add_filter_zstd(a.get());
    archive_write_set_filter_option(a.get(), "zstd", "compression-level", "3");
    // zstd's own workers compress while this thread reads and sums the
    // files, and another reads the copy back: one core is left for those.
    const QByteArray lavoratori = QByteArray::number(std::max(1, QThread::idealThreadCount() - 1));
    archive_write_set_filter_option(a.get(), "zstd", "threads", lavoratori.constData());
    archive_write_set_bytes_per_block(a.get(), int(kBlocco));
    // With a last block of 1 byte, the stream is not padded to a full mebibyte, so the file ends
    // where the stream ends.
    archive_write_set_bytes_in_last_block(a.get(), 1);
    // Every block goes through ScriviBlocco into FileCrescente, which is what lets the reader
    // thread follow the copy as it grows.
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
        // A folder is a header alone, with size 0 and no checksum line.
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
            // The year is opened under its shared lock. An empty reason from Presa is reported as
            // the file not existing.
            if (presa.Prendi(f.percorso, archivio::Presa::Modo::Lettura, false, archivio::kAttesa)
                != fileregolare::Apertura::Aperto) {
                errore = QStringLiteral("impossibile leggere %1: %2")
                             .arg(f.percorso, presa.Motivo().isEmpty() ? QStringLiteral("non esiste") : presa.Motivo());
                return false;
            }
            in = ::dup(presa.fd());
            struct stat st;
            if (in >= 0 && ::fstat(in, &st) == 0)
                byte = qint64(st.st_size);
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
        Sha256 h;
        Rapida r;
        qint64 resto = byte;
        // Exactly the size in the header is read: bytes appended later are not copied, and a file
        // that ends sooner stops the copy, because the tar member would be short.
        while (resto > 0) {
            const ssize_t n = ::read(in, buf.data(), size_t(std::min(resto, kBlocco)));
            if (n <= 0) {
                errore = n < 0 ? QStringLiteral("impossibile leggere %1: %2").arg(f.percorso, Sistema())
                               : QStringLiteral("il file %1 si è accorciato durante la copia").arg(f.percorso);
                ::close(in);
                return false;
            }
            // The same bytes feed SHA-256 for the checksum member and XXH3 for the comparison with
            // the reader thread.
            h.Aggiungi(buf.constData(), size_t(n));
            r.Aggiungi(buf.constData(), size_t(n));
            if (archive_write_data(a.get(), buf.constData(), size_t(n)) != n) {
                errore = ErroreArchivio(a.get());
                ::close(in);
                return false;
            }
            resto -= n;
            fatti += n;
            // fatti counts the bytes of every member against the total of the listed sizes; a
            // false answer from avanzamento cancels the copy.
            if (avanzamento && !avanzamento(fatti, totale)) {
                errore = QStringLiteral("copia interrotta");
                ::close(in);
                return false;
            }
        }
        ::close(in);
        // A member's checksum line and quick sum are added only once all its bytes are written.
        manifesto += RigaManifesto(h.Esadecimale(), f.nome);
        scritte.membri.append(std::pair<QString, QByteArray>(f.nome, r.Valore()));
    }
    scritte.manifesto = manifesto;
    Voce v(archive_entry_new(), &archive_entry_free);
    // The checksum member comes last and is dated `adesso`; Leggi refuses any file after it.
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
    // Closing flushes zstd and writes the tar's end; only then is the stream complete in the file.
    if (archive_write_close(a.get()) != ARCHIVE_OK) {
        errore = ErroreArchivio(a.get());
        return false;
    }
    return true;
}

// Reads a copy from its first to its last member. `membro` sees each regular
// member's name and size before its data; `dati` each piece of its data.
// Fills `info` with the members, the years and the verdict.
struct Lettore {
    std::function<void(const QString &nome, qint64 byte)> membro;
    std::function<bool(const QString &nome, const char *dati, size_t n)> dati;
    // Called after a member's data ends and its SHA-256 is taken; it is not called in the quick
    // mode or for the checksum member.
    std::function<void(const QString &nome)> fineMembro;
};

struct LetturaCrescente {
    FileCrescente *file;
    int fd;
    // The offset of the next byte to read from the growing file.
    qint64 letti = 0;
    // One buffer is reused for every call, since libarchive has consumed a block before it asks
    // for the next.
    QByteArray buf = QByteArray(kBlocco, Qt::Uninitialized);
};

// libarchive's read callback over the growing file; a return of 0 tells it the stream is over.
la_ssize_t LeggiBlocco(archive *a, void *dati, const void **blocco)
{
    auto *l = static_cast<LetturaCrescente *>(dati);
    const ssize_t n = l->file->Leggi(l->fd, l->buf.data(), size_t(l->buf.size()), l->letti);
    if (n < 0) {
        archive_set_error(a, errno, "%s", std::strerror(errno));
        return -1;
    }
    l->letti += n;
    *blocco = l->buf.constData();
    return la_ssize_t(n);
}

// `crescente`: the copy is still being written, and read as it grows.
//
// `rapida`: the copy just written is read back for the quick sums of its
// members and the text of its checksum member, which the writer compares
// with its own; the checksums themselves are not computed again.
void Leggi(const QString &percorso, InfoCopia &info, const Avanzamento &avanzamento, const Lettore &lettore,
           FileCrescente *crescente = nullptr, Impronte *rapida = nullptr)
{
    // Set false first, so every early return leaves the copy marked as not intact.
    info.integra = false;
    const int fd = fileregolare::Apri(percorso, O_RDONLY);
    if (fd < 0) {
        info.difetto = QStringLiteral("impossibile leggere la copia: %1").arg(Sistema());
        return;
    }
    struct stat st;
    ::fstat(fd, &st);
    // In the growing mode this is the size at opening; it is replaced at the end by the number of
    // bytes written.
    info.dimensione = st.st_size;
    ArchivioLettura a(archive_read_new(), &archive_read_free);
    archive_read_support_filter_zstd(a.get());
    archive_read_support_format_tar(a.get());
    LetturaCrescente lettura{crescente, fd};
    // A growing copy is read through LeggiBlocco, waiting for the writer; a finished copy is read
    // straight from its descriptor.
    const int aperto = crescente ? archive_read_open(a.get(), &lettura, nullptr, &LeggiBlocco, nullptr)
                                 : archive_read_open_fd(a.get(), fd, size_t(kBlocco));
    if (aperto != ARCHIVE_OK) {
        info.difetto = QStringLiteral("non è una copia leggibile: %1").arg(ErroreArchivio(a.get()));
        ::close(fd);
        return;
    }
    QHash<QString, QByteArray> impronte;
    std::optional<QHash<QString, QByteArray>> manifesto;
    bool manifestoVisto = false;
    QString difetto;
    archive_entry *v = nullptr;
    for (;;) {
        // ARCHIVE_WARN is read on like ARCHIVE_OK; any other answer ends the reading with a
        // defect.
        const int passo = archive_read_next_header(a.get(), &v);
        if (passo == ARCHIVE_EOF)
            break;
        if (passo != ARCHIVE_OK && passo != ARCHIVE_WARN) {
            difetto = QStringLiteral("la copia non si legge fino in fondo: %1").arg(ErroreArchivio(a.get()));
            break;
        }
        const char *utf8 = archive_entry_pathname_utf8(v);
        const QString nome = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(v));
        QString pulito = nome;
        // Directory entries may end in "/", so names are compared without it.
        while (pulito.endsWith(QLatin1Char('/')))
            pulito.chop(1);
        if (!NomeMembroSicuro(pulito)) {
            difetto = QStringLiteral("la copia contiene un nome non ammesso: %1").arg(nome);
            break;
        }
        // Directories carry no data and no checksum line, and are not listed among the members.
        if (archive_entry_filetype(v) == AE_IFDIR)
            continue;
        if (archive_entry_filetype(v) != AE_IFREG) {
            difetto = QStringLiteral("la copia contiene un membro che non è un file: %1").arg(nome);
            break;
        }
        // The checksum member must come last, so any file after it is refused.
        if (manifestoVisto) {
            difetto = QStringLiteral("la copia contiene membri dopo le somme di controllo");
            break;
        }
        // impronte holds every finished data member in both modes, so a name seen twice is
        // refused.
        if (impronte.contains(pulito)) {
            difetto = QStringLiteral("la copia contiene due volte %1").arg(pulito);
            break;
        }
        const qint64 byte = archive_entry_size(v);
        const bool eManifesto = pulito == kManifesto;
        // Checked from the header, before any of its bytes are held in memory.
        if (eManifesto && byte > kMassimoManifesto) {
            difetto = QStringLiteral("le somme di controllo della copia sono troppo lunghe");
            break;
        }
        // The checksum member goes neither into info.membri nor to lettore.membro. Years are read
        // off the member names, together with their sizes.
        if (!eManifesto) {
            info.membri << pulito;
            if (const auto anno = AnnoDelMembro(pulito))
                info.anni.append({*anno, byte});
            if (lettore.membro)
                lettore.membro(pulito, byte);
        }
        Sha256 h;
        Rapida r;
        QByteArray testoManifesto;
        qint64 letti = 0;
        bool errore = false;
        for (;;) {
            const void *blocco = nullptr;
            size_t n = 0;
            la_int64_t dove = 0;
            const int rd = archive_read_data_block(a.get(), &blocco, &n, &dove);
            if (rd == ARCHIVE_EOF)
                break;
            if (rd != ARCHIVE_OK && rd != ARCHIVE_WARN) {
                difetto = QStringLiteral("il membro %1 non si estrae: %2").arg(pulito, ErroreArchivio(a.get()));
                errore = true;
                break;
            }
            // Each block must start where the previous one ended, so a sparse member with holes is
            // refused instead of being hashed as something other than its file.
            if (dove != letti) {
                difetto = QStringLiteral("il membro %1 ha dei vuoti").arg(pulito);
                errore = true;
                break;
            }
            letti += qint64(n);
            if (eManifesto) {
                testoManifesto.append(static_cast<const char *>(blocco), qsizetype(n));
            } else {
                // The quick mode takes only XXH3; otherwise SHA-256 is taken and compared with the
                // checksum member below.
                if (rapida)
                    r.Aggiungi(blocco, n);
                else
                    h.Aggiungi(blocco, n);
                if (lettore.dati && !lettore.dati(pulito, static_cast<const char *>(blocco), n)) {
                    difetto = QStringLiteral("impossibile scrivere %1").arg(pulito);
                    errore = true;
                    break;
                }
            }
            // Progress is measured in compressed bytes read, against the size of the copy file.
            if (avanzamento && !avanzamento(archive_filter_bytes(a.get(), -1), info.dimensione)) {
                difetto = QStringLiteral("lettura interrotta");
                errore = true;
                break;
            }
        }
        if (errore)
            break;
        // A member shorter than its header's size is refused.
        if (letti != byte) {
            difetto = QStringLiteral("il membro %1 è incompleto").arg(pulito);
            break;
        }
        if (eManifesto) {
            manifestoVisto = true;
            if (rapida)
                rapida->manifesto = testoManifesto;
            manifesto = LeggiManifesto(testoManifesto);
            if (!manifesto) {
                difetto = QStringLiteral("le somme di controllo della copia non sono leggibili");
                break;
            }
        } else if (rapida) {
            rapida->membri.append(std::pair<QString, QByteArray>(pulito, r.Valore()));
            // An empty value, because in the quick mode impronte only serves to find duplicate
            // names.
            impronte.insert(pulito, QByteArray());
        } else {
            impronte.insert(pulito, h.Esadecimale());
            if (lettore.fineMembro)
                lettore.fineMembro(pulito);
        }
    }
    ::close(fd);
    // In the growing mode the size is the number of bytes the writer put in, known only now.
    if (crescente)
        info.dimensione = crescente->Scritti();
    // A copy that ends without its checksum member is refused.
    if (difetto.isEmpty() && !manifestoVisto)
        difetto = QStringLiteral("la copia non contiene le somme di controllo (%1)").arg(kManifesto);
    // The quick mode stops here; the caller compares the quick sums and the checksum text with its
    // own.
    if (rapida) {
        info.difetto = difetto;
        info.integra = difetto.isEmpty();
        return;
    }
    // Reached only with no defect, which means the checksum member was read and parsed, so
    // manifesto holds a value.
    if (difetto.isEmpty()) {
        // Every member needs a line with the same hash, and then every line needs its member.
        for (auto i = impronte.cbegin(); i != impronte.cend(); ++i) {
            const auto attesa = manifesto->constFind(i.key());
            if (attesa == manifesto->cend()) {
                difetto = QStringLiteral("il membro %1 non ha somma di controllo").arg(i.key());
                break;
            }
            if (*attesa != i.value()) {
                difetto = QStringLiteral("il membro %1 non corrisponde alla sua somma di controllo").arg(i.key());
                break;
            }
        }
    }
    if (difetto.isEmpty()) {
        for (auto i = manifesto->cbegin(); i != manifesto->cend(); ++i)
            if (!impronte.contains(i.key())) {
                difetto = QStringLiteral("manca il membro %1").arg(i.key());
                break;
            }
    }
    info.difetto = difetto;
    info.integra = difetto.isEmpty();
}

// The name of the first member of a copy: for an automatic copy, its year
// archive. Only the start of the copy is read.
QString PrimoMembro(const QString &percorso)
{
    // Only the first header is read. The result is empty when the copy cannot be opened or read,
    // or when its first name is not UTF-8.
    const int fd = fileregolare::Apri(percorso, O_RDONLY);
    if (fd < 0)
        return {};
    ArchivioLettura a(archive_read_new(), &archive_read_free);
    archive_read_support_filter_zstd(a.get());
    archive_read_support_format_tar(a.get());
    QString nome;
    archive_entry *v = nullptr;
    if (archive_read_open_fd(a.get(), fd, 65536) == ARCHIVE_OK && archive_read_next_header(a.get(), &v) == ARCHIVE_OK) {
        const char *utf8 = archive_entry_pathname_utf8(v);
        nome = utf8 ? QString::fromUtf8(utf8) : QString();
    }
    ::close(fd);
    return nome;
}

} // namespace

QString Suffisso(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Completa:
        return QStringLiteral("completa");
    case Tipo::Automatica:
        return QStringLiteral("automatica");
    case Tipo::PrimaDelRipristino:
        return QStringLiteral("prima-del-ripristino");
    }
    return {};
}

QString Descrizione(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Completa:
        return QStringLiteral("Completa");
    case Tipo::Automatica:
        return QStringLiteral("Automatica");
    case Tipo::PrimaDelRipristino:
        return QStringLiteral("Prima del ripristino");
    }
    return {};
}

// Gives "Finorda-AAAAMMGG-HHMMSS-kind.tar.zst". From the second copy in the same second onward, a
// "-N" such as "-2" is added before the kind.
QString ComponiNome(const QDateTime &quando, Tipo tipo, int progressivo)
{
    QString n = QStringLiteral("Finorda-") + quando.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (progressivo > 1)
        n += QLatin1Char('-') + QString::number(progressivo);
    return n + QLatin1Char('-') + Suffisso(tipo) + QStringLiteral(".tar.zst");
}

std::optional<Nome> LeggiNome(const QString &nomeFile)
{
    // The progressive number runs from 1 to 999999 with no leading zero; a name without one counts
    // as the first.
    static const QRegularExpression forma(QStringLiteral(
        "^Finorda-(\\d{8}-\\d{6})(?:-([1-9]\\d{0,5}))?-(completa|automatica|prima-del-ripristino)\\.tar\\.zst$"));
    const QRegularExpressionMatch m = forma.match(nomeFile);
    if (!m.hasMatch())
        return std::nullopt;
    Nome n;
    n.quando = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
    // A name whose digits make no date or time, such as month 13, is refused.
    if (!n.quando.isValid())
        return std::nullopt;
    n.progressivo = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    const QString t = m.captured(3);
    n.tipo = t == QLatin1String("completa")     ? Tipo::Completa
             : t == QLatin1String("automatica") ? Tipo::Automatica
                                                : Tipo::PrimaDelRipristino;
    return n;
}

// A year archive is a run of fixed-size cards. A size that is not a multiple of
// TSchedaMovimento::kDimensione makes Intero false, and Ripristina refuses that year.
qint64 AnnoInCopia::Schede() const { return byte / TSchedaMovimento::kDimensione; }
bool AnnoInCopia::Intero() const { return byte % TSchedaMovimento::kDimensione == 0; }

// Gives "AAAA (n schede)" for each year, joined by commas, with "scheda" for a count of one.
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

// Binary multiples with one decimal and a comma: 1536 gives "1,5 KB" and 1048576 gives "1,0 MB".
// TB is the largest unit.
QString TestoDimensione(qint64 byte)
{
    if (byte < 1024)
        return QStringLiteral("%1 byte").arg(byte);
    const char *unita[] = {"KB", "MB", "GB", "TB"};
    double v = double(byte) / 1024.0;
    int u = 0;
    while (v >= 1024.0 && u < 3) {
        v /= 1024.0;
        ++u;
    }
    return QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char(' ')
           + QLatin1String(unita[u]);
}

// The folder is made first, and the files are listed with their sizes for the progress total. The
// write and the read-back run together: ScriviCopia feeds FileCrescente while the thread runs
// Leggi in the quick mode on the same bytes. The temporary is kept only if it was written, synced
// and closed, read back intact with the same quick sums and checksum text, and holds exactly the
// listed files.
Esito Crea(const CartellaProgramma &cartella, const QString &destinazione, Tipo tipo, const QDateTime &adesso,
           const Contenuto &contenuto, const Avanzamento &avanzamento)
{
    Esito esito;
    if (!CreaCartella(cartella, destinazione)) {
        esito.errore = QStringLiteral("Impossibile creare la cartella %1: %2.").arg(destinazione, fileregolare::Motivo());
        return esito;
    }
    const QList<FileDaCopiare> elenco = Raccogli(cartella, contenuto);
    qint64 totale = 0;
    for (const FileDaCopiare &f : elenco)
        totale += f.byte;
    QString temporaneo;
    // The copy is made under a hidden temporary name in the destination and renamed only once
    // checked, so a copy with a final name has always been read back whole.
    const int fd = NuovoTemporaneo(destinazione, QStringLiteral("Finorda-copia"), temporaneo);
    if (fd < 0) {
        esito.errore = QStringLiteral("Impossibile scrivere nella cartella %1: %2").arg(destinazione, Sistema());
        return esito;
    }
    // Every failure after this point removes the temporary and returns the error.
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
    // The thread opens the temporary by its path, which exists because NuovoTemporaneo created it,
    // and reads with no progress and no lettore.
    std::thread rilettura([&] { Leggi(temporaneo, controllo, {}, {}, &file, &rilette); });
    QString errore;
    const bool scritta = ScriviCopia(file, elenco, adesso, totale, avanzamento, scritte, errore);
    // fsync comes before Fine, so the reader meets the end only once the data are on the disk.
    const bool salda = scritta && ::fsync(fd) == 0;
    if (scritta && !salda)
        errore = Sistema();
    // Called on failure too; otherwise the reader would wait forever and join would never return.
    file.Fine();
    rilettura.join();
    const bool chiusa = ::close(fd) == 0;
    if (!scritta || !salda || !chiusa)
        return abbandona(QStringLiteral("La copia non è stata scritta: %1.").arg(errore.isEmpty() ? Sistema() : errore));
    if (!controllo.integra)
        return abbandona(QStringLiteral("La copia scritta non si rilegge uguale: %1.").arg(controllo.difetto));
    // The reader's quick sums and checksum text must equal the writer's, member by member and in
    // order.
    if (rilette.membri != scritte.membri || rilette.manifesto != scritte.manifesto)
        return abbandona(QStringLiteral("La copia scritta non si rilegge uguale a quanto copiato."));
    // Every regular file listed must appear in the copy, and nothing else; folders are not among
    // Leggi's members.
    QSet<QString> attesi;
    for (const FileDaCopiare &f : elenco)
        if (!f.cartella)
            attesi.insert(f.nome);
    if (QSet<QString>(controllo.membri.cbegin(), controllo.membri.cend()) != attesi)
        return abbandona(QStringLiteral("La copia scritta non contiene tutti i file."));

    // Takes the first progressive number whose name is free, from 1 to 999. EEXIST moves on to the
    // next number; any other failure gives up.
    for (int progressivo = 1; progressivo < 1000; ++progressivo) {
        const QString finale = Unisci(destinazione, ComponiNome(adesso, tipo, progressivo));
        if (RinominaSenzaSostituire(temporaneo, finale)) {
            // The destination folder is synced after the rename.
            fileregolare::SincronizzaCartella(destinazione);
            esito.riuscito = true;
            esito.percorso = finale;
            return esito;
        }
        if (errno != EEXIST)
            return abbandona(QStringLiteral("Impossibile dare il nome alla copia: %1.").arg(Sistema()));
    }
    return abbandona(QStringLiteral("Troppe copie nello stesso secondo."));
}

Esito CreaCompleta(const CartellaProgramma &cartella, const QString &destinazione, const QDateTime &adesso,
                   const Avanzamento &avanzamento)
{
    // A default Contenuto names no years, so every year of the folder goes in.
    return Crea(cartella, destinazione, Tipo::Completa, adesso, Contenuto{}, avanzamento);
}

InfoCopia Esamina(const QString &percorso, const Avanzamento &avanzamento)
{
    InfoCopia info;
    info.percorso = percorso;
    info.nome = QFileInfo(percorso).fileName();
    // dati is filled only for names of the program's form; the content is checked in full either
    // way.
    if (const auto n = LeggiNome(info.nome))
        info.dati = *n;
    Leggi(percorso, info, avanzamento, {});
    return info;
}

QStringList Nomi(const QString &cartellaCopie)
{
    QList<std::pair<Nome, QString>> trovati;
    const QStringList nomi = QDir(cartellaCopie).entryList({QStringLiteral("Finorda-*.tar.zst")}, QDir::Files);
    for (const QString &n : nomi)
        if (const auto d = LeggiNome(n))
            trovati.append({*d, n});
    // Newest first: by time, then by the higher progressive number, then by name.
    std::sort(trovati.begin(), trovati.end(), [](const auto &x, const auto &y) {
        if (x.first.quando != y.first.quando)
            return x.first.quando > y.first.quando;
        if (x.first.progressivo != y.first.progressivo)
            return x.first.progressivo > y.first.progressivo;
        return x.second < y.second;
    });
    QStringList risultato;
    for (const auto &t : trovati)
        risultato << t.second;
    return risultato;
}

QList<InfoCopia> Elenco(const QString &cartellaCopie, const Avanzamento &avanzamento)
{
    const QStringList nomi = Nomi(cartellaCopie);
    QList<qint64> dimensioni;
    qint64 totale = 0;
    for (const QString &n : nomi) {
        dimensioni << QFileInfo(Unisci(cartellaCopie, n)).size();
        totale += dimensioni.last();
    }
    QList<InfoCopia> elenco;
    qint64 prima = 0;
    for (qsizetype i = 0; i < nomi.size(); ++i) {
        // Each copy's progress is offset by the sizes of the copies before it, so the caller sees
        // one count over all the files. prima is captured by reference and is current while
        // Esamina runs.
        const Avanzamento parte = [&](qint64 fatti, qint64) {
            return !avanzamento || avanzamento(prima + fatti, totale);
        };
        elenco << Esamina(Unisci(cartellaCopie, nomi[i]), parte);
        prima += dimensioni[i];
    }
    return elenco;
}

// A copy is kept when it falls on today or the 13 days before. From 14 to 69 days back, only the
// newest of its group in each ISO week is kept, and from there to twelve months back only the
// newest of its group in each month. Older copies are never kept, and a copy dated after today
// falls in the first range. The result lines up with `automatiche` by index.
std::vector<bool> DaTenere(const QList<QDateTime> &automatiche, const QDate &oggi, const QStringList &gruppi)
{
    std::vector<bool> tenere(size_t(automatiche.size()), false);
    // The newest copy of each group and week, and of each group and month, by its index.
    using Chiave = std::tuple<QString, int, int>;
    std::map<Chiave, qsizetype> settimane, mesi;
    const auto piuRecente = [&](std::map<Chiave, qsizetype> &insiemi, std::pair<int, int> periodo, qsizetype i) {
        // A copy with no entry in gruppi counts in the empty group.
        const Chiave chiave{i < gruppi.size() ? gruppi[i] : QString(), periodo.first, periodo.second};
        const auto g = insiemi.find(chiave);
        // Only a strictly newer copy replaces the one held, so of two copies with the same time
        // the first seen stays.
        if (g == insiemi.end() || automatiche[g->second] < automatiche[i])
            insiemi[chiave] = i;
    };
    const QDate limiteGiorni = oggi.addDays(-13);    // today and the 13 days before
    // The eight weeks before the daily range, down to 69 days back.
    const QDate limiteSettimane = oggi.addDays(-13 - 8 * 7);
    // Anything older than twelve months is never kept.
    const QDate limiteMesi = oggi.addMonths(-12);
    for (qsizetype i = 0; i < automatiche.size(); ++i) {
        const QDate d = automatiche[i].date();
        if (d >= limiteGiorni) {
            tenere[size_t(i)] = true;
        } else if (d >= limiteSettimane) {
            int annoSettimana = 0;
            // Weeks are ISO weeks with their own year, so a week that spans the new year counts as
            // one week.
            const int settimana = d.weekNumber(&annoSettimana);
            piuRecente(settimane, {annoSettimana, settimana}, i);
        } else if (d >= limiteMesi) {
            piuRecente(mesi, {d.year(), d.month()}, i);
        }
    }
    for (const auto &g : settimane)
        tenere[size_t(g.second)] = true;
    for (const auto &g : mesi)
        tenere[size_t(g.second)] = true;
    return tenere;
}

QStringList Ruota(const QString &cartellaCopie, const QDate &oggi)
{
    QStringList nomi, gruppi;
    QList<QDateTime> quando;
    for (const QString &n : Nomi(cartellaCopie)) {
        const auto d = LeggiNome(n);
        // Only automatic copies are thinned; complete and pre-restore copies are never removed
        // here.
        if (d && d->tipo == Tipo::Automatica) {
            nomi << n;
            quando << d->quando;
            // The group is the copy's first member, its year archive, so each year keeps its own
            // days, weeks and months.
            gruppi << PrimoMembro(Unisci(cartellaCopie, n));
        }
    }
    const std::vector<bool> tenere = DaTenere(quando, oggi, gruppi);
    QStringList tolte;
    // A copy that is kept is never removed, and a removal that fails is simply not listed.
    for (qsizetype i = 0; i < nomi.size(); ++i)
        if (!tenere[size_t(i)] && QFile::remove(Unisci(cartellaCopie, nomi[i])))
            tolte << nomi[i];
    // What a copy stopped midway (the program killed, the machine off) left
    // behind: a copy never takes days.
    const QFileInfoList parziali = QDir(cartellaCopie).entryInfoList({QStringLiteral(".Finorda-copia-*.parziale")},
                                                                     QDir::Files | QDir::Hidden);
    // Removes partial copies older than two days; only the copies' own temporaries match the
    // pattern.
    for (const QFileInfo &f : parziali)
        if (f.lastModified().date() < oggi.addDays(-2) && QFile::remove(f.filePath()))
            tolte << f.fileName();
    return tolte;
}

// Nothing in the program folder is replaced unless the copy reads back whole with every checksum
// right, every chosen year is in it, and each is a whole number of cards. Then all extracted years
// go to archivio::SostituisciAnni together with the callback that makes the pre-restore copy.
// Invalid year names are refused before the copy is opened.
EsitoRipristino Ripristina(const CartellaProgramma &cartella, const QString &copia, const QStringList &anni,
                           const QDateTime &adesso, const Avanzamento &avanzamento)
{
    EsitoRipristino esito;
    for (const QString &a : anni)
        if (!anno::Valido(a)) {
            esito.errore = QStringLiteral("Anno non valido: %1.").arg(a);
            return esito;
        }
    // An empty list means every year the copy holds.
    const QSet<QString> scelti(anni.cbegin(), anni.cend());
    // Every chosen year is unpacked into a temporary file beside its archive
    // while the whole copy is read and checked.
    struct Estratto {
        QString anno, temporaneo;
        int fd = -1;
        bool ok = true;
        QString errore;
    };
    std::map<QString, Estratto> estratti;
    const auto pulisci = [&]() {
        for (auto &[nome, e] : estratti) {
            if (e.fd >= 0)
                ::close(e.fd);
            e.fd = -1;
            ::unlink(Locale(e.temporaneo).constData());
        }
    };
    QString erroreScrittura;
    Lettore lettore;
    lettore.membro = [&](const QString &nome, qint64) {
        const auto a = AnnoDelMembro(nome);
        if (!a || (!scelti.isEmpty() && !scelti.contains(*a)))
            return;
        Estratto e;
        e.anno = *a;
        // The temporary sits in the root folder beside the year's archive and is named after the
        // member, for example ".2025.eur-<16 hex>.parziale".
        e.fd = NuovoTemporaneo(cartella.Radice(), nome, e.temporaneo);
        // A temporary that cannot be made is recorded, and the first data for it makes Leggi stop.
        if (e.fd < 0) {
            e.ok = false;
            e.errore = Sistema();
        }
        estratti[nome] = e;
    };
    lettore.dati = [&](const QString &nome, const char *dati, size_t n) {
        const auto i = estratti.find(nome);
        // Members not chosen are read and hashed but written nowhere.
        if (i == estratti.end())
            return true;
        Estratto &e = i->second;
        if (!e.ok)
            return false;
        while (n > 0) {
            const ssize_t w = ::write(e.fd, dati, n);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                e.ok = false;
                erroreScrittura = QStringLiteral("%1: %2").arg(nome, Sistema());
                return false;
            }
            dati += w;
            n -= size_t(w);
        }
        return true;
    };
    lettore.fineMembro = [&](const QString &nome) {
        const auto i = estratti.find(nome);
        if (i == estratti.end())
            return;
        Estratto &e = i->second;
        // Kept open, and so held, until the restore is over.
        if (e.ok && ::fsync(e.fd) != 0) {
            e.ok = false;
            erroreScrittura = QStringLiteral("%1: %2").arg(nome, Sistema());
        }
    };
    InfoCopia info;
    info.percorso = copia;
    info.nome = QFileInfo(copia).fileName();
    // A full reading with SHA-256 checks; the years are written out while they are checked, and
    // are used only once the whole copy has proved intact.
    Leggi(copia, info, avanzamento, lettore);
    // A temporary that could not even be made supplies the reason when no write failed.
    for (const auto &[nome, e] : estratti)
        if (!e.ok && erroreScrittura.isEmpty())
            erroreScrittura = QStringLiteral("%1: %2").arg(nome, e.errore);
    // The checks run in order: writing, integrity, a chosen year missing, no years at all, then a
    // year that is not whole cards. Each one that fails removes the temporaries and replaces
    // nothing.
    if (!erroreScrittura.isEmpty()) {
        pulisci();
        esito.errore = QStringLiteral("Impossibile scrivere nella cartella del programma (%1). Nulla è stato "
                                      "sostituito.")
                           .arg(erroreScrittura);
        return esito;
    }
    if (!info.integra) {
        pulisci();
        esito.errore =
            QStringLiteral("La copia è danneggiata: %1. Nulla è stato sostituito.").arg(info.difetto);
        return esito;
    }
    for (const QString &a : scelti) {
        if (!estratti.count(a + QStringLiteral(".eur"))) {
            pulisci();
            esito.errore = QStringLiteral("La copia non contiene l'anno %1. Nulla è stato sostituito.").arg(a);
            return esito;
        }
    }
    // Nothing was extracted, so there is nothing to remove.
    if (estratti.empty()) {
        esito.errore = QStringLiteral("La copia non contiene archivi annuali.");
        return esito;
    }
    for (const AnnoInCopia &a : info.anni) {
        if (estratti.count(a.anno + QStringLiteral(".eur")) && !a.Intero()) {
            pulisci();
            esito.errore = QStringLiteral("L'archivio %1 della copia non è un numero intero di schede (%2 byte). "
                                          "Nulla è stato sostituito.")
                               .arg(a.anno)
                               .arg(a.byte);
            return esito;
        }
    }
    // Every year is replaced through the year's writer, all of them or none:
    // each held alone while the files as they are now are copied into a
    // "prima del ripristino" copy, and then replaced.
    std::vector<archivio::AnnoNuovo> nuovi;
    for (const auto &[nome, e] : estratti)
        nuovi.push_back({e.anno, e.temporaneo, e.fd});
    // The years that are there now: the writer holds a missing one as an
    // empty archive, which the copy of the files before needs not hold.
    Contenuto attuali;
    attuali.allegati = false;
    // A year with no archive now is left out of the copy made before the restore.
    for (const auto &[nome, e] : estratti)
        if (QFileInfo::exists(*cartella.Archivio(e.anno)))
            attuali.anni << e.anno;
    QString erroreCopia;
    // Called by SostituisciAnni. Its error is kept in erroreCopia, so the final message names the
    // failed copy rather than the writer's reason.
    const auto copiaPrima = [&](QString &errore) {
        const Esito prima = Crea(cartella, cartella.Copie(), Tipo::PrimaDelRipristino, adesso, attuali);
        if (!prima.riuscito) {
            errore = QStringLiteral("Impossibile copiare i file attuali prima del ripristino: %1").arg(prima.errore);
            erroreCopia = errore;
            return false;
        }
        esito.copiaPrecedente = prima.percorso;
        return true;
    };
    const archivio::Risultato r = archivio::SostituisciAnni(cartella, nuovi, copiaPrima);
    // The descriptors are closed and the temporaries unlinked whatever the outcome.
    pulisci();
    if (!r.Riuscito()) {
        // On failure, no earlier copy is reported.
        esito.copiaPrecedente.clear();
        esito.errore = erroreCopia.isEmpty()
                           ? QStringLiteral("Impossibile sostituire gli archivi: %1. Nulla \u00E8 stato sostituito.")
                                 .arg(r.motivo)
                           : erroreCopia + QStringLiteral(" Nulla \u00E8 stato sostituito.");
        return esito;
    }
    for (const auto &[nome, e] : estratti)
        esito.sostituiti << nome;
    esito.riuscito = true;
    return esito;
}

namespace {

// The days and years whose automatic copy has been seen to, in a small file
// of the copies folder: one line "AAAAMMGG ANNO" each. A copy that could not
// be made is remembered in this process too, where the file itself cannot be
// written.
QString FileDelGiorno(const CartellaProgramma &cartella)
{
    return Unisci(cartella.Copie(), QStringLiteral(".automatiche"));
}

// Keyed by root folder and day line; it holds failures the file may not record.
QSet<QString> &GiaTentate()
{
    static QSet<QString> tentate;
    return tentate;
}

} // namespace

// Runs the copy here, synchronously and without progress, and rotates the copies after a success.
// The day's line is written whether the copy was made, failed or was not needed.
EsitoAutomatica PrimaDellaModifica(const CartellaProgramma &cartella, const QString &anno, const QDateTime &adesso)
{
    EsitoAutomatica esito;
    const std::optional<QString> archivio = cartella.Archivio(anno);
    if (!archivio)
        return esito;
    const QByteArray giorno = adesso.date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    const QByteArray riga = giorno + ' ' + anno.toLatin1();
    const QString chiave = cartella.Radice() + QLatin1Char('\n') + QString::fromLatin1(riga);
    if (GiaTentate().contains(chiave))
        return esito;
    QByteArray segnate;
    // A line for today and this year means the copy was already seen to, by this process or
    // another.
    if (fileregolare::LeggiTutto(FileDelGiorno(cartella), 1 << 16, segnate) == fileregolare::Lettura::Letta) {
        for (const QByteArray &r : segnate.split('\n'))
            if (r == riga)
                return esito;
    }
    // Marked before the attempt, so a failure is reported once and not retried today.
    GiaTentate().insert(chiave);
    if (QFileInfo::exists(*archivio)) {
        Contenuto c;
        c.anni = {anno};
        c.allegati = false;
        const Esito e = Crea(cartella, cartella.Copie(), Tipo::Automatica, adesso, c);
        if (e.riuscito) {
            esito.fatta = true;
            esito.percorso = e.percorso;
            Ruota(cartella.Copie(), adesso.date());
        } else {
            esito.avvisare = true;
            esito.messaggio = QStringLiteral("Non è stato possibile fare la copia automatica dell'archivio %1 "
                                             "prima della modifica.\n%2\nLa modifica viene salvata comunque.")
                                  .arg(anno, e.errore);
        }
    }
    // Today's lines only, this one added.
    QByteArray nuovo;
    // Lines of earlier days are dropped, which keeps the file small.
    for (const QByteArray &r : segnate.split('\n'))
        if (r.startsWith(giorno + ' ') && r != riga)
            nuovo += r + '\n';
    nuovo += riga + '\n';
    CreaCartella(cartella, cartella.Copie());
    QString temporaneo;
    // Written to a temporary and then renamed over the file; on any failure the temporary is
    // removed and the old file stays.
    const int fd = NuovoTemporaneo(cartella.Copie(), QStringLiteral("automatiche"), temporaneo);
    if (fd >= 0) {
        const bool ok = ::write(fd, nuovo.constData(), size_t(nuovo.size())) == nuovo.size();
        ::close(fd);
        if (!ok || ::rename(Locale(temporaneo).constData(), Locale(FileDelGiorno(cartella)).constData()) != 0)
            ::unlink(Locale(temporaneo).constData());
    }
    return esito;
}

} // namespace copie
