/*
 * Turns the quoted texts callers hand to the desktop into URLs, and builds the Italian messages
 * shown when one cannot be opened. PerDesktop is the one parse of such a text: MessaggioNonAperto
 * and MotivoFileMancante both go through it, so a document path and a mailto link are told apart
 * the same way everywhere. MotivoXdgOpen adds the install hint from ProgrammaDaInstallare.
 */
#include "base/indirizzo.h"

#include <QFileInfo>

#include "base/fileregolare.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace indirizzo {

QUrl PerDesktop(const QString &sCommand)
{
    QString t = sCommand.trimmed();
    // Only one pair of enclosing double quotes is taken off: "\"/tmp/a.pdf\"" gives /tmp/a.pdf,
    // while a lone quote stays as it is.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2);
    if (t.isEmpty())
        return {};
    // "mailto:" in any capitals, or a scheme with "://", is parsed as an address; anything else, a
    // relative name included, becomes a local file.
    if (t.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("://")))
        return QUrl(t, QUrl::TolerantMode);
    return QUrl::fromLocalFile(t);
}

QString ComandoPosta(const QString &email)
{
    QString t = QStringLiteral("\"mailto:");
    for (const QChar c : email) {
        const char16_t u = c.unicode();
        // Each such character becomes two uppercase hex digits: "a b?c" gives "a%20b%3Fc";
        // characters above 0x7F are kept unchanged.
        if (u <= 0x20 || u == 0x7F || u == u'?' || u == u'&' || u == u'#' || u == u'%' || u == u'"')
            t += QLatin1Char('%') + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            t += c;
    }
    return t + QLatin1Char('"');
}

QString MessaggioNonAperto(const QString &sCommand, const QString &motivo)
{
    const QUrl url = PerDesktop(sCommand);
    const QString cosa = url.isLocalFile()
                             ? QStringLiteral("il file:\n") + url.toLocalFile()
                             : (url.scheme() == QLatin1String("mailto") ? QStringLiteral("il messaggio di posta per:\n")
                                                                          + url.path()
                                                                    : QStringLiteral("l'indirizzo:\n")
                                                                          + url.toString());
    return QStringLiteral("Impossibile aprire ") + cosa + QStringLiteral("\n\n") + motivo;
}

QString ProgrammaDaInstallare(const QString &file)
{
    const QString e = QFileInfo(file).suffix().toLower();
    if (e == QLatin1String("pdf"))
        return QStringLiteral("un lettore di PDF (per esempio: sudo apt install evince)");
    if (e == QLatin1String("xls") || e == QLatin1String("xlsx") || e == QLatin1String("csv"))
        return QStringLiteral("un foglio di calcolo (per esempio: sudo apt install libreoffice-calc)");
    if (e.isEmpty())
        return QStringLiteral("un programma adatto a questo file");
    return QStringLiteral("un programma per i file .%1").arg(e);
}

QString MotivoXdgOpen(int stato, const QString &file)
{
    // Status 3 and 4 share the install hint; any other status is shown with its number.
    switch (stato) {
    case 2:
        return QStringLiteral("Il file non esiste.");
    case 3:
    case 4:
        return QStringLiteral("Nessun programma del sistema lo apre: installare %1.").arg(ProgrammaDaInstallare(file));
    default:
        return QStringLiteral("xdg-open non lo ha aperto (stato %1): installare %2.").arg(stato).arg(ProgrammaDaInstallare(file));
    }
}

QString MotivoFileMancante(const QString &sCommand)
{
    const QUrl url = PerDesktop(sCommand);
    if (!url.isLocalFile())
        return {};
    // stat, not QFileInfo, so that errno gives the reason; a file stat finds yields an empty text.
    struct stat s;
    if (::stat(QFile::encodeName(url.toLocalFile()).constData(), &s) != 0)
        return QStringLiteral("Motivo: ") + fileregolare::Motivo(errno) + QLatin1Char('.');
    return {};
}

} // namespace indirizzo
