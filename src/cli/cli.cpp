/*
 * Shared helpers for the finorda-cli commands: usage errors, folder and archive checks, option
 * parsing, line-ending cleanup and buffered UTF-8 output. ArchivioDaLeggere checks the folder,
 * resolves the year's file and warns of a torn archive before the command reads it. Uscita
 * collects lines and writes them in blocks straight to the output device.
 */
#include "cli/cli.h"

#include "archive/archivio.h"
#include "archive/presa.h"
#include "base/cartella.h"
#include "cli/comandi.h"
#include "lists/elenco.h"

#include "archive/scheda.h"
#include "base/fileregolare.h"
#include "cli/manuale.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

int Uso(Contesto &c, const QString &motivo)
{
    c.err << "finorda-cli: " << motivo << "\n" << kVediAiuto << "\n";
    c.err.flush();
    // Exit status 2 marks wrong usage.
    return 2;
}

int Uso(Contesto &c)
{
    // The command's own syntax is shown when its name is in the table; otherwise the message is
    // the generic one.
    for (const ComandoCli &k : TabellaComandi())
        if (c.comando == QLatin1String(k.nome))
            return Uso(c, QStringLiteral("argomenti non validi; uso: %1").arg(Sintassi(k)));
    return Uso(c, QStringLiteral("argomenti non validi"));
}

QString MotivoCartella(const QString &cartella)
{
    const QByteArray nome = QFile::encodeName(cartella);
    struct stat s;
    if (::stat(nome.constData(), &s) != 0)
        return fileregolare::Motivo(errno);
    if (!S_ISDIR(s.st_mode))
        return QStringLiteral("non \u00E8 una cartella");
    // Both read and search permission are needed to list the folder and open the files inside it.
    if (::access(nome.constData(), R_OK | X_OK) != 0)
        return fileregolare::Motivo(errno);
    return {};
}

bool CartellaUsabile(Contesto &c)
{
    const QString motivo = MotivoCartella(c.cartella);
    if (motivo.isEmpty())
        return true;
    c.err << "finorda-cli: impossibile leggere la cartella " << c.cartella << ": " << motivo << "\n";
    return false;
}

void AvvisaSeTroncato(Contesto &c, const QString &percorso)
{
    // Measured with the year held, after a change left half done is undone:
    // a writer appending meanwhile never makes a healthy year look torn.
    ArchivioAnnuale a;
    if (a.ApriPer(percorso, false) != fileregolare::Apertura::Aperto)
        return; // the command's own reading tells why
    const qint64 avanzo = a.Avanzo();
    const qint64 intere = a.Conta();
    if (!a.Avviso().isEmpty()) {
        c.err << "finorda-cli: attenzione: " << a.Avviso() << "\n";
        // On a read-only archive the notice is printed, but the context is not marked as warned.
        if (!a.SolaLettura())
            c.avvisato = true;
    }
    a.Chiudi();
    if (avanzo == 0)
        return;
    c.err << "finorda-cli: attenzione: " << percorso << " finisce con una scheda incompleta (" << avanzo
          << " byte in pi\u00F9 dopo " << intere
          << (intere == 1 ? " scheda intera" : " schede intere") << "): l'archivio \u00E8 troncato o danneggiato\n";
    c.avvisato = true;
}

bool Opzioni(const QStringList &a, qsizetype da, const QStringList &ammesse, QMap<QString, QString> &valori)
{
    for (qsizetype i = da; i < a.size(); i += 2) {
        // Options come in name-value pairs starting at index da. A name not allowed, a name
        // without its value or a name given twice fails the whole parse.
        if (!ammesse.contains(a[i]) || i + 1 >= a.size() || valori.contains(a[i]))
            return false;
        valori[a[i]] = a[i + 1];
    }
    return true;
}

Stato ArchivioDaLeggere(Contesto &c, const QString &anno, QString &percorso)
{
    if (!CartellaUsabile(c))
        return Stato::Errore;
    percorso = *CartellaProgramma(c.cartella).Archivio(anno);
    const QFileInfo f(percorso);
    // QFileInfo reports a dangling symlink as not existing yet as a link. So it is not taken as
    // missing, and it is reported as unreadable below.
    if (!f.exists() && !f.isSymLink())
        return Stato::Manca;
    if (!f.isFile()) {
        NonLeggibile(c, percorso);
        return Stato::Errore;
    }
    AvvisaSeTroncato(c, percorso);
    return Stato::Presente;
}

void NonLeggibile(Contesto &c, const QString &percorso)
{
    c.err << "finorda-cli: " << archivio::NonLetto(percorso) << "\n";
}

QString RigheSemplici(QString s)
{
    // Order matters: CRLF and LFCR each become one newline before lone CRs are replaced, so
    // "a\r\nb\rc" gives a, b and c on three lines.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

Uscita::Uscita(Contesto &c) : m_c(c)
{
    // Blocks are written straight to the device, past the stream's own buffer, so anything already
    // queued in the stream must go out first.
    m_c.out.flush();
    // Room for 2 MiB, against the 1 MiB flush threshold below.
    m_buf.reserve(2 << 20);
}

void Uscita::Riga(QByteArrayView cp1252)
{
    elenco::AccodaUtf8Visibile(m_buf, cp1252);
    m_buf += '\n';
    if (m_buf.size() >= (1 << 20))
        Svuota();
}

void Uscita::Riga(const QString &s)
{
    // Unlike the cp1252 overload, this one never flushes; its bytes go out with the next block or
    // the next Svuota.
    m_buf += elenco::Visibile(s).toUtf8();
    m_buf += '\n';
}

void Uscita::Svuota()
{
    if (m_buf.isEmpty())
        return;
    if (QIODevice *d = m_c.out.device()) {
        if (d->write(m_buf) != m_buf.size())
            m_c.uscitaFallita = true;
    } else {
        m_c.out << QString::fromUtf8(m_buf);
        m_c.out.flush();
    }
    m_buf.resize(0); // the room stays for the next block
}

} // namespace cli
