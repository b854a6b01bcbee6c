#include "base/salvataggio.h"

#include "base/cartella.h"
#include "base/fileregolare.h"

#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex g_m;
QString &CartellaImpostata()
{
    static QString c;
    return c;
}
} // namespace

bool FileDelProgramma(const CartellaProgramma &cartella, const QString &destinazione)
{
    // The target as the write would reach it: past every link.
    QFileInfo info(destinazione);
    QString vero = info.canonicalFilePath();
    if (vero.isEmpty()) {
        const QString padre = QFileInfo(info.absolutePath()).canonicalFilePath();
        vero = (padre.isEmpty() ? info.absolutePath() : padre) + QLatin1Char('/') + info.fileName();
        if (info.isSymLink()) // a dangling link: where it would create its target
            vero = QFileInfo(info.absolutePath() + QLatin1Char('/') + info.symLinkTarget()).absoluteFilePath();
    }
    const QString nome = QFileInfo(vero).fileName();
    // An annual archive, wherever it lies, in any capitals; and every file
    // named after one: its journal (set aside too), its lock, the old archive
    // a restore keeps (".2025.eur.precedente").
    const QString piccolo = (nome.startsWith(QLatin1Char('.')) ? nome.mid(1) : nome).toLower();
    const qsizetype lunghezza = anno::NomeArchivio(QStringLiteral("0000")).size();
    if (anno::DelNome(piccolo.left(lunghezza)) && (piccolo.size() == lunghezza || piccolo.at(lunghezza) == QLatin1Char('.')))
        return true;
    // The program itself.
    if (const QString eseguibile = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        !eseguibile.isEmpty() && vero == eseguibile)
        return true;
    const QString radice = QFileInfo(cartella.Radice()).canonicalFilePath();
    if (radice.isEmpty())
        return false;
    const QString cartellaVera = QFileInfo(vero).absolutePath();
    // Anything in the folders the program keeps, and its own files.
    for (const QString &tenuta : {cartella.Allegati(), cartella.Copie()})
        if (const QString c = QFileInfo(tenuta).canonicalFilePath(); !c.isEmpty() && vero.startsWith(c + QLatin1Char('/')))
            return true;
    if (cartellaVera != radice)
        return false;
    return nome.compare(QFileInfo(cartella.FilePassword()).fileName(), Qt::CaseInsensitive) == 0
           || nome.compare(QFileInfo(cartella.Guida()).fileName(), Qt::CaseInsensitive) == 0
           || nome.startsWith(QStringLiteral("finorda"), Qt::CaseInsensitive) || nome.endsWith(QStringLiteral(".lock"))
           || nome.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive);
}

void Salvataggio::ImpostaCartellaProgramma(const QString &cartella)
{
    QMutexLocker l(&g_m);
    CartellaImpostata() = cartella;
}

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
    QString cartella;
    {
        QMutexLocker l(&g_m);
        cartella = CartellaImpostata();
    }
    if (FileDelProgramma(CartellaProgramma(cartella), m_file.fileName()))
        return Fallito(kFileDelProgramma);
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
    if (m_errore == kFileDelProgramma)
        return QStringLiteral("\u00E8 un archivio o un altro file del programma: non viene sostituito");
    return m_errore != 0 ? fileregolare::Motivo(m_errore) : QString();
}
