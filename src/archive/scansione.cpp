#include "archive/scansione.h"

#include "base/testo.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// A file descriptor closed on every way out; Chiudi reports the close.
class Descrittore
{
public:
    Descrittore() = default;
    ~Descrittore() { Chiudi(); }
    Descrittore(const Descrittore &) = delete;
    Descrittore &operator=(const Descrittore &) = delete;

    void Imposta(int fd) { m_fd = fd; }
    int fd() const { return m_fd; }
    bool Valido() const { return m_fd >= 0; }
    bool Chiudi()
    {
        if (m_fd < 0)
            return true;
        const int r = ::close(m_fd);
        m_fd = -1;
        return r == 0;
    }

private:
    int m_fd = -1;
};

enum class Apertura { Aperto, Manca, Errore };

// Opens the archive as the frame does. Only regular files: the type is checked
// before opening, and again on the descriptor, which is opened without
// blocking, so a FIFO put in place meanwhile cannot hang the program.
Apertura Apri(const QString &percorso, bool creaSeManca, Descrittore &d, qint64 &dimensione)
{
    const QString p = testo::Trimmed(percorso);
    if (p.isEmpty())
        return Apertura::Errore;
    const QByteArray nome = QFile::encodeName(p);
    const int modo = (creaSeManca ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
    struct stat st;
    if (::stat(nome.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return Apertura::Errore;
        d.Imposta(::open(nome.constData(), modo));
    } else if (errno == ENOENT) {
        if (!creaSeManca)
            return Apertura::Manca;
        d.Imposta(::open(nome.constData(), modo | O_CREAT | O_EXCL, 0666));
        // Another copy of the program may have created it meanwhile.
        if (!d.Valido() && errno == EEXIST)
            d.Imposta(::open(nome.constData(), modo));
    } else {
        return Apertura::Errore;
    }
    if (!d.Valido())
        return Apertura::Errore;
    if (::fstat(d.fd(), &st) != 0 || !S_ISREG(st.st_mode))
        return Apertura::Errore;
    dimensione = st.st_size;
    return Apertura::Aperto;
}

// Reads exactly `n` bytes unless the file ends or fails first.
bool LeggiTutto(int fd, char *buf, qint64 n)
{
    while (n > 0) {
        const ssize_t r = ::read(fd, buf, static_cast<size_t>(n));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        buf += r;
        n -= r;
    }
    return true;
}

} // namespace

bool ScandisciArchivio(const QString &percorso, const std::function<bool(const RecordGrezzo &)> &fai,
                       bool creaSeManca, qint64 *totale)
{
    Descrittore d;
    qint64 dimensione = 0;
    switch (Apri(percorso, creaSeManca, d, dimensione)) {
    case Apertura::Errore:
        return false;
    case Apertura::Manca:
        if (totale)
            *totale = 0;
        return true;
    case Apertura::Aperto:
        break;
    }
    constexpr qint64 kDim = TSchedaMovimento::kDimensione;
    const qint64 schede = dimensione / kDim;
    if (totale)
        *totale = schede;
    if (schede > 0) {
#ifdef POSIX_FADV_SEQUENTIAL
        ::posix_fadvise(d.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
        const qint64 perLettura = std::min<qint64>(scansione::kSchedePerLettura, schede);
        const std::unique_ptr<char[]> buf(new char[static_cast<size_t>(perLettura * kDim)]);
        RecordGrezzo r;
        qint64 lette = 0;
        while (lette < schede) {
            const qint64 quante = std::min(perLettura, schede - lette);
            if (!LeggiTutto(d.fd(), buf.get(), quante * kDim))
                return false;
            for (qint64 i = 0; i < quante; ++i) {
                r.numero = ++lette;
                r.dati = buf.get() + i * kDim;
                if (!fai(r))
                    return d.Chiudi();
            }
        }
    }
    return d.Chiudi();
}

bool LeggiRecordGrezzo(const QString &percorso, qint64 n, QByteArray &dati, bool creaSeManca)
{
    Descrittore d;
    qint64 dimensione = 0;
    if (Apri(percorso, creaSeManca, d, dimensione) != Apertura::Aperto)
        return false;
    constexpr qint64 kDim = TSchedaMovimento::kDimensione;
    if (n < 1 || n > dimensione / kDim)
        return false;
    dati.resize(kDim);
    qint64 fatti = 0;
    while (fatti < kDim) {
        const ssize_t r = ::pread(d.fd(), dati.data() + fatti, static_cast<size_t>(kDim - fatti),
                                  static_cast<off_t>((n - 1) * kDim + fatti));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        fatti += r;
    }
    return d.Chiudi();
}
