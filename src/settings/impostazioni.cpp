/*
 * Reads and writes the program's settings file. It keeps the firm's name and tax identifiers in
 * the Ditta section and the invoice-import choices in the ImportazioneFatture section. Leggi and
 * Scrivi pass the settings file kind to the ini layer, and a missing key reads as an empty string.
 * Identifiers are stored trimmed and upper-cased. Errori lists problems with the firm's data,
 * while Avvisi only warns about identifiers that pass Errori but do not look like Italian ones.
 */
#include "settings/impostazioni.h"

#include "base/ini.h"
#include "checks/codicefiscale.h"
#include "checks/partitaiva.h"

namespace impostazioni {

QString Leggi(const QString &percorso, const QString &sezione, const QString &chiave)
{
    return ini::Leggi(percorso, sezione, chiave, ini::kFileImpostazioni).value_or(QString());
}

bool Scrivi(const QString &percorso, const QString &sezione, const QList<QPair<QString, QString>> &valori)
{
    return ini::Scrivi(percorso, sezione, valori, ini::kFileImpostazioni);
}

namespace {
const QString kSezioneDitta = QStringLiteral("Ditta");
const QString kSezioneImportazione = QStringLiteral("ImportazioneFatture");

// Only ASCII digits and letters pass, so accented letters fail; an empty string returns true, so
// callers check for emptiness themselves.
bool AlfaNumerico(const QString &s)
{
    for (const QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}
} // namespace

bool Ditta::HaIdentificativo(const QString &id) const
{
    // The input is trimmed but not upper-cased, and the comparison ignores case, so "it123"
    // matches a stored "IT123"; an empty input never matches, even when nothing is stored.
    const QString t = id.trimmed();
    if (t.isEmpty())
        return false;
    return t.compare(partitaIva, Qt::CaseInsensitive) == 0 || t.compare(codiceFiscale, Qt::CaseInsensitive) == 0;
}

Ditta LeggiDitta(const CartellaProgramma &cartella)
{
    const QString f = cartella.FileImpostazioni();
    // Both identifiers are upper-cased on reading as well as on writing, so comparisons see the
    // same form either way.
    return {Leggi(f, kSezioneDitta, QStringLiteral("Denominazione")),
            Leggi(f, kSezioneDitta, QStringLiteral("PartitaIva")).toUpper(),
            Leggi(f, kSezioneDitta, QStringLiteral("CodiceFiscale")).toUpper()};
}

bool ScriviDitta(const CartellaProgramma &cartella, const Ditta &d)
{
    return Scrivi(cartella.FileImpostazioni(), kSezioneDitta,
                  {{QStringLiteral("Denominazione"), d.denominazione.trimmed()},
                   {QStringLiteral("PartitaIva"), d.partitaIva.trimmed().toUpper()},
                   {QStringLiteral("CodiceFiscale"), d.codiceFiscale.trimmed().toUpper()}});
}

bool IdentificativoAmmesso(const QString &id)
{
    // Checked as given, without trimming: "12345 " is refused because the space is neither a
    // letter nor a digit, and 29 characters is one too many.
    return !id.isEmpty() && id.size() <= 28 && AlfaNumerico(id);
}

Ditta DaIdentificativo(const QString &id, const QString &denominazione)
{
    const QString t = id.trimmed().toUpper();
    Ditta d;
    d.denominazione = denominazione.trimmed();
    bool lettera = false;
    for (const QChar c : t)
        lettera = lettera || c.isLetter();
    // Only a 16-character code containing a letter becomes a codice fiscale; "12345678901" and a
    // 16-digit string without letters both become a partita IVA.
    if (t.size() == 16 && lettera)
        d.codiceFiscale = t;
    else
        d.partitaIva = t;
    return d;
}

QStringList Errori(const Ditta &d)
{
    QStringList e;
    if (!d.Impostata())
        e << QStringLiteral("Indicare la partita IVA o il codice fiscale della ditta.");
    if (!d.partitaIva.isEmpty() && !IdentificativoAmmesso(d.partitaIva))
        e << QStringLiteral("La partita IVA deve essere composta da 1 a 28 lettere e cifre.");
    if (!d.codiceFiscale.isEmpty() && !IdentificativoAmmesso(d.codiceFiscale))
        e << QStringLiteral("Il codice fiscale deve essere composto da 1 a 28 lettere e cifre.");
    return e;
}

QStringList Avvisi(const Ditta &d)
{
    QStringList a;
    const QString piva = d.partitaIva;
    if (!piva.isEmpty() && IdentificativoAmmesso(piva)) {
        // Only 11 digits get the check-digit test; any other admitted value, such as "ABC123",
        // gets the non-Italian warning instead of an error.
        if (codicefiscale::SoloCifre(piva) && piva.size() == 11) {
            if (!partitaiva::Valida(piva))
                a << QStringLiteral("La cifra di controllo della partita IVA %1 non \u00E8 corretta.").arg(piva);
        } else {
            a << QStringLiteral("La partita IVA %1 non \u00E8 una partita IVA italiana di 11 cifre.").arg(piva);
        }
    }
    const QString cf = d.codiceFiscale;
    if (!cf.isEmpty() && IdentificativoAmmesso(cf)) {
        // A numeric codice fiscale of 11 digits is checked with the partita IVA check digit; other
        // lengths that are not 16 get the length warning.
        if (cf.size() == 11 && codicefiscale::SoloCifre(cf)) {
            if (!partitaiva::Valida(cf))
                a << QStringLiteral("La cifra di controllo del codice fiscale numerico %1 non \u00E8 corretta.").arg(cf);
        } else if (cf.size() == 16) {
            if (!codicefiscale::Valido(cf))
                a << QStringLiteral("Il carattere di controllo del codice fiscale %1 non \u00E8 corretto.").arg(cf);
        } else {
            a << QStringLiteral("Il codice fiscale %1 non ha la lunghezza di un codice fiscale italiano (16 caratteri, o 11 cifre).").arg(cf);
        }
    }
    return a;
}

SceltaImportazione LeggiScelta(const CartellaProgramma &cartella)
{
    const QString f = cartella.FileImpostazioni();
    SceltaImportazione s;
    s.categoria = Leggi(f, kSezioneImportazione, QStringLiteral("Categoria"));
    const QString p = Leggi(f, kSezioneImportazione, QStringLiteral("Preavviso"));
    bool numero = false;
    const int n = p.toInt(&numero);
    // Only whole numbers from 0 to 999 are kept, and in normal form: "030" becomes "30", while
    // "-1", "1000" and "abc" leave preavviso as the type's default.
    if (numero && n >= 0 && n <= 999)
        s.preavviso = QString::number(n);
    return s;
}

bool ScriviScelta(const CartellaProgramma &cartella, const SceltaImportazione &s)
{
    // The values are written exactly as held, with no trimming and no range check; LeggiScelta
    // filters Preavviso again when reading.
    return Scrivi(cartella.FileImpostazioni(), kSezioneImportazione,
                  {{QStringLiteral("Categoria"), s.categoria}, {QStringLiteral("Preavviso"), s.preavviso}});
}

} // namespace impostazioni
