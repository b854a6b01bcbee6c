#include "archive/avanzi.h"

#include "archive/diario.h"
#include "archive/presa.h"
#include "base/cartella.h"
#include "base/fileregolare.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace avanzi {

namespace {

// A temporary file younger than this is left alone, on any folder: its
// writer may have closed it (letting its lock go) just before renaming it.
constexpr qint64 kVecchio = 3600;

QByteArray Locale(const QString &p) { return QFile::encodeName(p); }

// Removes `percorso` when no live program holds it and, for a temporary
// file (`giovaneResta`), when it is older than an hour.
bool RimuoviSeAbbandonato(const QString &percorso, bool giovaneResta = true)
{
    fileregolare::Descrittore d(fileregolare::Apri(percorso, O_RDONLY));
    if (!d.Valido())
        return false;
    if (::flock(d.fd(), LOCK_EX | LOCK_NB) != 0 && !archivio::BlocchiNonOfferti(errno))
        return false; // held: a live program writes it
    struct stat st;
    if (giovaneResta
        && (::fstat(d.fd(), &st) != 0 || QDateTime::currentSecsSinceEpoch() - qint64(st.st_mtime) < kVecchio))
        return false;
    return ::unlink(Locale(percorso).constData()) == 0;
}

int PulisciCartella(const QString &cartella)
{
    int tolti = 0;
    const QStringList nomi = QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &n : nomi)
        if (Temporaneo(n) && RimuoviSeAbbandonato(cartella + QLatin1Char('/') + n))
            ++tolti;
    return tolti;
}

} // namespace

bool Temporaneo(const QString &nomeFile)
{
    static const QRegularExpression finorda(QStringLiteral("^\\.finorda-[A-Za-z0-9]{6}$"));
    return nomeFile.startsWith(QLatin1Char('.'))
           && (nomeFile.endsWith(QStringLiteral(".parziale")) || finorda.match(nomeFile).hasMatch());
}

int Pulisci(const CartellaProgramma &cartella)
{
    const QString radice = cartella.Radice();
    if (radice.isEmpty())
        return 0;
    int tolti = PulisciCartella(radice) + PulisciCartella(cartella.Copie()) + PulisciCartella(cartella.Allegati());
    // The group files of restores: one whose years have no journal left is
    // over (taken effect or undone by whoever opened each year since).
    const QStringList gruppi = QDir(radice).entryList({QStringLiteral(".ripristino-*.diario")},
                                                      QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &g : gruppi) {
        const QString percorso = radice + QLatin1Char('/') + g;
        QByteArray elenco;
        if (fileregolare::LeggiTutto(percorso, 1 << 16, elenco) != fileregolare::Lettura::Letta)
            continue;
        bool aperto = false;
        for (const QByteArray &riga : elenco.split('\n')) {
            const QString nome = QString::fromUtf8(riga.trimmed());
            if (!nome.isEmpty() && !nome.contains(QLatin1Char('/')) && diario::Presente(radice + QLatin1Char('/') + nome))
                aperto = true;
        }
        if (!aperto && RimuoviSeAbbandonato(percorso, false))
            ++tolti;
    }
    // The old archive a restore kept, whose restore is over: only under the
    // year's own hold (a restore holds every year it replaces from before it
    // keeps the old archive to its end), and once no journal is left.
    const QStringList precedenti = QDir(radice).entryList({diario::ModelloPrecedenti()},
                                                          QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &p : precedenti) {
        const QString archivio = radice + QLatin1Char('/') + diario::ArchivioDelPrecedente(p).value_or(p);
        archivio::Presa presa;
        if (presa.Prendi(archivio, archivio::Presa::Modo::Scrittura, false, 0) != fileregolare::Apertura::Aperto)
            continue; // held by a restore, or no year of that name: left alone
        if (!diario::Presente(archivio) && ::unlink(Locale(radice + QLatin1Char('/') + p).constData()) == 0)
            ++tolti;
    }
    return tolti;
}

} // namespace avanzi
