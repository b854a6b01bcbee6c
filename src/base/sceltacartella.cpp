/*
 * Picks the program folder and gets it ready. Decidi applies the rule's order to an Elementi, and
 * DecidiPerQuestoProcesso fills that Elementi from this process's environment. PreparaCartella
 * acts only on the user's data folder: it creates the folder and seeds the password file with what
 * PrimoFilePassword reads from the program's resources.
 */
#include "base/sceltacartella.h"

#include <QStringDecoder>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sceltacartella {

namespace {

QString CartellaUtente(const Elementi &e)
{
    // An XDG_DATA_HOME that is not an absolute path is invalid and ignored.
    QString base = e.xdgDataHome;
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        // Example: an unset or relative XDG_DATA_HOME with HOME "/home/u" gives
        // "/home/u/.local/share/Finorda". An empty HOME falls back to QDir::homePath().
        const QString home = e.home.isEmpty() ? QDir::homePath() : e.home;
        base = QDir(home).filePath(QStringLiteral(".local/share"));
    }
    return QDir::cleanPath(QDir(base).filePath(QStringLiteral("Finorda")));
}

} // namespace

Scelta Decidi(const Elementi &e)
{
    if (!e.opzione.isEmpty())
        return {e.opzione, Origine::Opzione};
    if (!e.ambiente.isEmpty())
        return {e.ambiente, Origine::Ambiente};
    // An empty option and environment fall through to here. The executable's folder counts only
    // when it holds the password file; otherwise the user's data folder is used.
    if (!e.cartellaEseguibile.isEmpty()
        && QFileInfo(CartellaProgramma(e.cartellaEseguibile).FilePassword()).isFile())
        return {e.cartellaEseguibile, Origine::Eseguibile};
    return {CartellaUtente(e), Origine::Utente};
}

Scelta DecidiPerQuestoProcesso(const QString &opzione, const QString &cartellaEseguibile)
{
    // FINORDA_CARTELLA taken as the bytes of a name, as --cartella is: a name
    // that is not UTF-8 is entered and used as the working folder.
    QString ambiente = qEnvironmentVariable("FINORDA_CARTELLA");
    // This runs only without --cartella, which would win anyway. Bytes that are not UTF-8 make the
    // process change into that folder and use "." instead. If chdir fails, the text as
    // qEnvironmentVariable decoded it is kept.
    if (opzione.isEmpty()) {
        const QByteArray grezzo = qgetenv("FINORDA_CARTELLA");
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString testo = utf8.decode(grezzo);
        if (!grezzo.isEmpty() && utf8.hasError() && ::chdir(grezzo.constData()) == 0)
            ambiente = QStringLiteral(".");
    }
    return Decidi({opzione, ambiente, cartellaEseguibile, qEnvironmentVariable("XDG_DATA_HOME"),
                   qEnvironmentVariable("HOME")});
}

bool PreparaCartella(const Scelta &s, QString *errore)
{
    const auto fallito = [errore](const QString &testo) {
        if (errore)
            *errore = testo;
        return false;
    };
    if (s.origine != Origine::Utente)
        return true;
    QDir cartella(s.cartella);
    if (!cartella.exists()) {
        if (!QDir().mkpath(s.cartella))
            return fallito(QStringLiteral("Impossibile creare la cartella %1.").arg(s.cartella));
        // Owner-only permissions are set only on a folder made here; a folder that already existed
        // keeps its own.
        QFile::setPermissions(s.cartella, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString password = CartellaProgramma(s.cartella).FilePassword();
    // A link to a missing file also counts as present, so a dangling link is left as it is.
    if (QFileInfo::exists(password) || QFileInfo(password).isSymLink())
        return true;
    // NewOnly: a file that appears meanwhile is never overwritten.
    QFile f(password);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return fallito(QStringLiteral("Impossibile creare il file delle password %1.").arg(password));
    const QByteArray primo = PrimoFilePassword();
    // A file left empty or cut short is removed, so the next start tries again. A missing resource
    // (empty bytes) counts as a failure too.
    if (primo.isEmpty() || f.write(primo) != primo.size() || !f.flush()) {
        f.remove();
        return fallito(QStringLiteral("Impossibile scrivere il file delle password %1.").arg(password));
    }
    return true;
}

QByteArray PrimoFilePassword()
{
    QFile f(QStringLiteral(":/") + CartellaProgramma::NomeFilePassword());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString Descrizione(Origine o)
{
    switch (o) {
    case Origine::Opzione:
        return QStringLiteral("indicata con --cartella");
    case Origine::Ambiente:
        return QStringLiteral("indicata da FINORDA_CARTELLA");
    case Origine::Eseguibile:
        return QStringLiteral("la cartella del programma");
    case Origine::Utente:
        return QStringLiteral("la cartella dei dati dell'utente");
    }
    // Reached only for a value outside the four cases.
    return {};
}

} // namespace sceltacartella
