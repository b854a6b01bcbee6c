/*
 * Runs the copy commands of finorda-cli: making a full copy, listing copies and restoring one.
 * Each returns 2 for arguments it does not accept, 1 for a failure reported on `err`, and 0
 * otherwise. The program folder is checked before any copy is touched. The copies folder comes
 * from CartellaProgramma unless --in names another, and error texts are flattened to one line
 * before printing.
 */
#include "cli/copie_cli.h"

#include "backup/copie.h"
#include "base/cartella.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace copiecli {

namespace {

// True only for an existing directory. Anything else is reported.
bool CartellaLeggibile(const QString &cartella, QTextStream &err)
{
    const QFileInfo c(cartella);
    if (c.exists() && c.isDir())
        return true;
    err << "finorda-cli: impossibile leggere la cartella " << cartella << "\n";
    return false;
}

// Only '\n' is replaced, so a '\r' stays in the text.
QString Riga(QString s)
{
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

} // namespace

int Copia(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err)
{
    const CartellaProgramma c(cartella);
    QString destinazione = c.Copie();
    // The only arguments accepted are none or exactly "--in PATH". Anything else returns 2.
    if (a.size() == 2 && a[0] == QLatin1String("--in"))
        destinazione = a[1];
    else if (!a.isEmpty())
        return 2;
    // The program folder must be readable even when the copy goes elsewhere.
    if (!CartellaLeggibile(cartella, err))
        return 1;
    // A folder named by the user is written into, never made: a mistyped
    // path is told, not created.
    if (!a.isEmpty() && !QFileInfo(destinazione).isDir()) {
        err << "finorda-cli: la cartella " << destinazione << " non esiste\n";
        return 1;
    }
    const copie::EsitoCopia e = copie::CreaCompleta(c, destinazione, QDateTime::currentDateTime());
    if (!e.riuscito) {
        err << "finorda-cli: " << Riga(e.errore) << "\n";
        return 1;
    }
    out << e.percorso << "\n";
    return 0;
}

int Copie(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err)
{
    QString copie = CartellaProgramma(cartella).Copie();
    bool verifica = false, altrove = false;
    // Each option is accepted once, and --in needs a value. A repeat such as "--verifica
    // --verifica", a bare --in or an unknown word returns 2.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--verifica") && !verifica)
            verifica = true;
        else if (a[i] == QLatin1String("--in") && i + 1 < a.size() && !altrove) {
            copie = a[++i];
            altrove = true;
        }
        else
            return 2;
    }
    if (!CartellaLeggibile(cartella, err) || (altrove && !CartellaLeggibile(copie, err)))
        return 1;
    int danneggiate = 0;
    // Without --verifica, only copies not yet checked are read.
    const auto controllo = verifica ? copie::Controllo::Tutte : copie::Controllo::Nuove;
    for (const copie::InfoCopia &i : copie::Elenco(copie, {}, controllo)) {
        QStringList anni;
        for (const copie::AnnoInCopia &x : i.anni)
            anni << QStringLiteral("%1:%2").arg(x.anno).arg(x.Schede());
        danneggiate += i.integra ? 0 : 1;
        // A copy with no years shows "-". A damaged one adds a sixth field with its defect.
        out << i.nome << '\t' << copie::Suffisso(i.dati.tipo) << '\t'
            << (anni.isEmpty() ? QStringLiteral("-") : anni.join(QLatin1Char(' '))) << '\t' << i.dimensione << '\t'
            << (i.integra ? QStringLiteral("integra") : QStringLiteral("danneggiata\t") + Riga(i.difetto)) << "\n";
    }
    // A check of every copy tells a damaged one by its status too.
    if (verifica && danneggiate > 0) {
        out.flush();
        err << "finorda-cli: copie danneggiate: " << danneggiate << "\n";
        return 1;
    }
    return 0;
}

int Ripristina(const QString &cartella, const QStringList &argomenti, QTextStream &out, QTextStream &err)
{
    QStringList a = argomenti;
    // --tutto is taken from any position. With it only COPIA may follow, so years and --tutto
    // exclude each other.
    const bool tutto = a.removeAll(QStringLiteral("--tutto")) > 0;
    if (a.isEmpty() || (tutto && a.size() > 1))
        return 2;
    const QStringList anni = a.mid(1);
    for (const QString &x : anni)
        if (!anno::Valido(x))
            return 2;
    if (!CartellaLeggibile(cartella, err))
        return 1;
    const CartellaProgramma c(cartella);
    QString copia = a[0];
    // A bare name is a copy of the copies folder.
    if (!copia.contains(QLatin1Char('/')) && !QFileInfo::exists(copia))
        copia = QDir(c.Copie()).filePath(copia);
    if (!QFileInfo(copia).isFile()) {
        err << "finorda-cli: copia non trovata: " << a[0] << "\n";
        return 1;
    }
    const copie::EsitoRipristino r = copie::Ripristina(c, copia, anni, QDateTime::currentDateTime(), {}, tutto);
    // Even on failure, the safety copy and the files already replaced are printed, so the user
    // sees what changed before the error.
    if (!r.riuscito) {
        if (!r.copiaPrecedente.isEmpty())
            out << "Copia dei file prima del ripristino: " << r.copiaPrecedente << "\n";
        for (const QString &s : r.sostituiti)
            out << "Ripristinato: " << s << "\n";
        err << "finorda-cli: " << Riga(r.errore) << "\n";
        return 1;
    }
    out << "Copia dei file prima del ripristino: " << r.copiaPrecedente << "\n";
    for (const QString &s : r.sostituiti)
        out << "Ripristinato: " << s << "\n";
    return 0;
}

} // namespace copiecli
