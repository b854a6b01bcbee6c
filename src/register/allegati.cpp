#include "register/allegati.h"

#include "base/cp1252.h"
#include "base/testo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace allegati {

Messaggio DomandaSovrascrittura()
{
    return {TipoMessaggio::Conferma,
            QStringLiteral("Attenzione: nella cartella dei documenti allegati \u00E8 presente un file con lo stesso "
                           "nome.\r\n\r\nSi vuole sovrascrivere il file esistente?")};
}

QString NomeScelto(const QString &percorso)
{
    if (percorso.isEmpty())
        return {};
    return QFileInfo(percorso).fileName();
}

bool Apribile(const QString &nome) { return !testo::Trimmed(nome).isEmpty(); }

QString NomeArchiviabile(const QString &nome)
{
    QString n;
    n.reserve(nome.size());
    for (qsizetype i = 0; i < nome.size(); ++i) {
        const QChar c = nome.at(i);
        if (c.isHighSurrogate() && i + 1 < nome.size() && nome.at(i + 1).isLowSurrogate())
            ++i; // one character, one replacement
        n += cp1252::Rappresentabile(QString(c)) && c != QChar(0xFFFD) ? c : QLatin1Char('_');
    }
    n = testo::Trimmed(n);
    if (n.size() <= kLunghezzaNome)
        return n;
    // The extension stays, when it is one: a dot not at the start, a short tail.
    const qsizetype punto = n.lastIndexOf(QLatin1Char('.'));
    const QString estensione = punto > 0 && n.size() - punto <= 20 ? n.mid(punto) : QString();
    return testo::Trimmed(n.left(kLunghezzaNome - estensione.size())) + estensione;
}

namespace {

// True when both paths name the same existing file.
bool StessoFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// What stands in the folder under a name, the name itself looked at: a link
// is a link, whatever it points to or whether it points anywhere.
enum class Voce { Nessuna, File, Collegamento, Altro };
Voce Guarda(const QString &percorso)
{
    struct stat st;
    if (::lstat(QFile::encodeName(percorso).constData(), &st) != 0)
        return errno == ENOENT ? Voce::Nessuna : Voce::Altro;
    if (S_ISLNK(st.st_mode))
        return Voce::Collegamento;
    return S_ISREG(st.st_mode) ? Voce::File : Voce::Altro;
}

// Copies through a temporary file made new beside the target, which replaces
// the name only once it is whole: a failed copy leaves the file already there
// untouched, and the rename replaces a name, never what a link points to.
bool Copia(const QString &sorgente, const QString &destinazione)
{
    QFile da(sorgente);
    if (!da.open(QIODevice::ReadOnly))
        return false;
    struct stat st;
    if (::fstat(da.handle(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // A short name: the target's own may already take all the room a name has.
    QTemporaryFile a(QFileInfo(destinazione).absolutePath() + QStringLiteral("/.allegato-XXXXXX"));
    if (!a.open())
        return false;
    constexpr qint64 kBlocco = 1 << 20;
    QByteArray blocco(kBlocco, Qt::Uninitialized);
    for (;;) {
        const qint64 letti = da.read(blocco.data(), kBlocco);
        if (letti < 0)
            return false;
        if (letti == 0)
            break;
        if (a.write(blocco.constData(), letti) != letti)
            return false;
    }
    // A private document stays private.
    if (!a.flush() || ::fchmod(a.handle(), st.st_mode & 07777) != 0 || ::fsync(a.handle()) != 0)
        return false;
    if (::rename(QFile::encodeName(a.fileName()).constData(), QFile::encodeName(destinazione).constData()) != 0)
        return false;
    a.setAutoRemove(false);
    return true;
}

// "nome (k).ext" for k = 2, 3, ...: the first that nothing in the folder holds.
std::optional<QString> NomeLibero(const CartellaProgramma &cartella, const QString &nome)
{
    const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    const QString base = punto > 0 ? nome.left(punto) : nome;
    const QString estensione = punto > 0 ? nome.mid(punto) : QString();
    for (int k = 2; k < 10000; ++k) {
        const QString coda = QStringLiteral(" (%1)").arg(k) + estensione;
        const QString n = base.left(kLunghezzaNome - coda.size()) + coda;
        if (Guarda(*cartella.Allegato(n)) == Voce::Nessuna)
            return n;
    }
    return std::nullopt;
}

} // namespace

EsitoAllega Allega(const CartellaProgramma &cartella, const QString &sorgente, const QString &nome,
                   const std::function<bool()> &sovrascrivere)
{
    const QString scelto = testo::Trimmed(nome);
    EsitoAllega e;
    e.nome = NomeArchiviabile(scelto);
    auto destinazione = cartella.Allegato(e.nome);
    if (!destinazione || sorgente.isEmpty())
        return e;
    if (!QDir().mkpath(cartella.Allegati()))
        return e;
    Voce voce = Guarda(*destinazione);
    if (voce == Voce::Collegamento) {
        e.esito = Esito::Collegamento;
        return e;
    }
    // A file chosen from the folder itself is already where it belongs.
    if (voce == Voce::File && StessoFile(sorgente, *destinazione)) {
        e.esito = Esito::Copiato;
        return e;
    }
    if (voce != Voce::Nessuna && e.nome != scelto) {
        // The name is the program's own choice: another file of that name stays.
        const std::optional<QString> libero = NomeLibero(cartella, e.nome);
        if (!libero)
            return e;
        e.nome = *libero;
        destinazione = cartella.Allegato(e.nome);
        voce = Voce::Nessuna;
    }
    if (voce != Voce::Nessuna && sovrascrivere && !sovrascrivere()) {
        e.esito = Esito::Tenuto;
        return e;
    }
    e.esito = Copia(sorgente, *destinazione) ? Esito::Copiato : Esito::Fallito;
    return e;
}

Messaggio MessaggioNomeCambiato(const QString &usato)
{
    return {TipoMessaggio::Semplice,
            QStringLiteral("Il nome del file scelto contiene caratteri non ammessi o supera i %1 caratteri.\r\n\r\n"
                           "Il file \u00E8 stato allegato con il nome:\r\n%2")
                .arg(kLunghezzaNome)
                .arg(usato)};
}

Messaggio MessaggioCollegamento(const QString &nome)
{
    return {TipoMessaggio::Errore,
            QStringLiteral("Attenzione: nella cartella dei documenti allegati il nome \"%1\" \u00E8 un collegamento "
                           "ad un altro file.\r\n\r\nPer sicurezza il file non \u00E8 stato allegato: rimuovere il "
                           "collegamento o scegliere un file con un altro nome.")
                .arg(nome)};
}

std::optional<QString> ComandoApertura(const CartellaProgramma &cartella, const QString &nome)
{
    const auto percorso = cartella.Allegato(testo::Trimmed(nome));
    if (!percorso)
        return std::nullopt;
    return QLatin1Char('"') + QDir::toNativeSeparators(QFileInfo(*percorso).absoluteFilePath()) + QLatin1Char('"');
}

} // namespace allegati
