/*
 * Low-level file work under the copies. It covers native path encoding, joining paths, the
 * system's reason for a failure, and new temporary files with unused random names, locked while
 * written. It also covers renames that refuse to overwrite an existing name and the folder a copy
 * goes into. Only the program's own copies folder is forced to mode 0700; any other destination is
 * made with `mkpath`.
 */
#include "backup/filecopie.h"

#include "base/fileregolare.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace copie::file {

QByteArray Locale(const QString &percorso) { return QFile::encodeName(percorso); }

QString Unisci(const QString &cartella, const QString &nome)
{
    if (cartella.isEmpty())
        return nome;
    return cartella.endsWith(QLatin1Char('/')) ? cartella + nome : cartella + QLatin1Char('/') + nome;
}

QString Sistema() { return fileregolare::Motivo(); }

int NuovoTemporaneo(const QString &cartella, const QString &prefisso, QString &percorso)
{
    // Up to 100 random names are tried. Only a name already taken (EEXIST) leads to another try;
    // any other failure returns the negative descriptor at once.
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

bool RinominaSenzaSostituire(const QString &da, const QString &a)
{
    if (::renameat2(AT_FDCWD, Locale(da).constData(), AT_FDCWD, Locale(a).constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS means the kernel or file system lacks RENAME_NOREPLACE. Only then is the
    // name checked with `lstat`, which counts even a dangling link as present, before a plain
    // rename.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st;
    if (::lstat(Locale(a).constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(Locale(da).constData(), Locale(a).constData()) == 0;
}

bool CreaCartella(const CartellaProgramma &cartella, const QString &destinazione)
{
    if (QDir::cleanPath(destinazione) != QDir::cleanPath(cartella.Copie()))
        return QDir().mkpath(destinazione);
    // An existing path is accepted only if `stat`, following links, shows a directory. Its mode is
    // then narrowed to 0700, with the setuid, setgid and sticky bits included in the comparison.
    if (::mkdir(Locale(destinazione).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::stat(Locale(destinazione).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    if ((st.st_mode & 07777) != 0700)
        ::chmod(Locale(destinazione).constData(), 0700);
    return true;
}

std::optional<QString> AnnoDelMembro(const QString &nome) { return anno::DelNome(nome); }

} // namespace copie::file
