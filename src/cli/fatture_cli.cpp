/*
 * Implements the invoice commands of finorda-cli in two layers. The fatturecli functions take the
 * folder, the arguments and the two output streams, and return 0 on success, 1 for an error
 * already written to err, or 2 for wrong usage. The cli wrappers take a Contesto and turn that 2
 * into the usage message through Uso. Ditta reads or writes the firm's identity. Importa gathers
 * electronic invoices from paths, prepares a preview against the firm and the remembered import
 * choice, then writes it unless only a preview was asked for. Fattura reads one invoice file and
 * prints it as text or to PDF.
 */
#include "cli/fatture_cli.h"

#include "archive/presa.h"
#include "base/cartella.h"
#include "cli/cli.h"
#include "einvoice/importazione.h"
#include "einvoice/raccolta.h"
#include "einvoice/vista.h"
#include "base/fileregolare.h"
#include "cli/stampapdf.h"
#include "lists/elenco.h"
#include "settings/impostazioni.h"
#include "vat/lipe.h"
#include "vat/liquidazione.h"

#include <QFileInfo>

namespace fatturecli {

namespace {

// Requires the path to exist and to be a directory. On failure it writes the message to err
// itself, so callers only return 1.
bool CartellaUsabile(const QString &cartella, QTextStream &err)
{
    const QFileInfo c(cartella);
    if (!c.exists() || !c.isDir()) {
        err << "finorda-cli: impossibile leggere la cartella " << cartella << "\n";
        return false;
    }
    return true;
}

} // namespace

// With no arguments, prints the stored firm, or fails with 1 when none is set. With an ID, and an
// optional name in a[1], builds a Ditta from them and writes it. The size check comes before the
// folder check, so more than two arguments gives 2 without touching the folder.
int Ditta(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err)
{
    if (a.size() > 2)
        return 2;
    if (!CartellaUsabile(cartella, err))
        return 1;
    const CartellaProgramma c(cartella);
    if (a.isEmpty()) {
        const impostazioni::Ditta d = impostazioni::LeggiDitta(c);
        if (!d.Impostata()) {
            err << "finorda-cli: i dati della ditta non sono impostati (finorda-cli ditta ID [DENOMINAZIONE])\n";
            return 1;
        }
        // Only the name goes through elenco::Visibile before printing; the partita IVA and the
        // codice fiscale are printed as stored.
        out << "Denominazione: " << elenco::Visibile(d.denominazione) << "\n"
            << "Partita IVA: " << d.partitaIva << "\n"
            << "Codice fiscale: " << d.codiceFiscale << "\n";
        return 0;
    }
    const QString id = a[0].trimmed();
    // The ID is checked after trimming, but the message shows the argument as given, spaces
    // included.
    if (!impostazioni::IdentificativoAmmesso(id)) {
        err << "finorda-cli: l'identificativo deve essere composto da 1 a 28 lettere e cifre: " << a[0] << "\n";
        return 1;
    }
    const impostazioni::Ditta d = impostazioni::DaIdentificativo(id, a.value(1));
    // Warnings from impostazioni::Avvisi are printed but never stop the write; only
    // IdentificativoAmmesso can refuse the ID.
    for (const QString &avviso : impostazioni::Avvisi(d))
        err << "finorda-cli: attenzione: " << avviso << "\n";
    // errno is cleared first so that a value left by an earlier call is not reported as the cause.
    // When ScriviDitta fails without setting errno, the message carries no reason.
    errno = 0;
    if (!impostazioni::ScriviDitta(c, d)) {
        const int e = errno;
        err << "finorda-cli: impossibile scrivere " << c.FileImpostazioni()
            << (e ? QStringLiteral(": ") + fileregolare::Motivo(e) : QString()) << "\n";
        return 1;
    }
    return 0;
}

// Options may appear anywhere among the paths, and every other argument is a path. The exit status
// is 1 when the preview refused files, when a real import failed, or when invoices with a
// different amount were left out. A script therefore sees each of these cases even though every
// line is also printed.
int Importa(const QString &cartella, const QStringList &argomenti, QTextStream &out, QTextStream &err)
{
    // importa PERCORSO... [--anno ANNO] [--anteprima], or as before: importa ANNO PERCORSO...
    QStringList a;
    QString anno;
    bool anteprima = false, ancheImportoDiverso = false;
    for (qsizetype i = 0; i < argomenti.size(); ++i) {
        const QString &x = argomenti[i];
        if (x == QLatin1String("--anteprima")) {
            anteprima = true;
        } else if (x == QLatin1String("--anche-importo-diverso")) {
            ancheImportoDiverso = true;
        } else if (x == QLatin1String("--anno") || x.startsWith(QLatin1String("--anno="))) {
            // --anno=VALUE takes the text after the seven characters of "--anno=". The separate
            // form consumes the next argument, and value() yields an empty string when there is
            // none; that value is then checked by anno::Valido like any other.
            const QString valore = x.startsWith(QLatin1String("--anno=")) ? x.mid(7) : argomenti.value(++i);
            // A second --anno is refused even when it repeats the same year.
            if (!anno.isEmpty() || !anno::Valido(valore)) {
                err << "finorda-cli: anno non valido: " << valore << "\n";
                return 2;
            }
            anno = valore;
        } else {
            a << x;
        }
    }
    // Handles the older form "importa ANNO PERCORSO...". With no --anno and at least two remaining
    // arguments, a valid year in first place becomes the year. For example, "importa 2024
    // fatture/" gives anno "2024" and the paths {"fatture/"}. A single argument is never taken as
    // the year here.
    if (anno.isEmpty() && a.size() >= 2 && anno::Valido(a[0]))
        anno = a.takeFirst();
    // A year alone names no invoice.
    if (a.isEmpty() || (a.size() == 1 && anno::Valido(a[0]) && !QFileInfo::exists(a[0])))
        return 2;
    // The folder is checked only after the arguments, so a usage error returns 2 even when the
    // folder is missing.
    if (!CartellaUsabile(cartella, err))
        return 1;
    const CartellaProgramma c(cartella);
    const impostazioni::Ditta ditta = impostazioni::LeggiDitta(c);
    if (!ditta.Impostata()) {
        err << "finorda-cli: i dati della ditta non sono impostati (finorda-cli ditta ID [DENOMINAZIONE])\n";
        return 1;
    }
    // The category and the days of notice remembered by the import screen, as it uses them.
    const impostazioni::SceltaImportazione ricordata = impostazioni::LeggiScelta(c);
    // anno may still be empty here when neither --anno nor the older form supplied one; it is
    // passed to PreparaFatture as it is.
    fatture::Anteprima p =
        fatture::PreparaFatture(raccolta::RaccogliFatture(a), ditta, fatture::Scelta{ricordata.categoria, ricordata.preavviso}, c, anno);
    if (p.file.empty())
        err << "finorda-cli: nessuna fattura elettronica nei percorsi indicati\n";
    // The lines are told once the writer has decided: a card another import
    // put into the year meanwhile is "già importata", not "nuova".
    // An invoice already imported with another amount only when asked for.
    if (ancheImportoDiverso)
        p.ImportaAncheImportiDiversi();
    // Counted from the preview after the --anche-importo-diverso choice and before any writing, so
    // the same count serves both preview and import runs.
    const int diverse = p.Conta(fatture::Stato::ImportoDiverso);
    fatture::EsitoImportazione e;
    // With --anteprima nothing is written and e keeps its default values. That is why every later
    // use of e is guarded by !anteprima.
    if (!anteprima)
        e = fatture::Importa(p, c);
    for (const fatture::RigaAnteprima &v : p.voci) {
        const QString riga = elenco::Visibile(fatture::Descrizione(v.scheda)) + QStringLiteral(" [") + v.origine
                             + QStringLiteral("]\n");
        // The state in the preview's own words; a file that gives no card
        // names its reason, an error goes to standard error.
        if (v.stato == fatture::Stato::Errore)
            err << "finorda-cli: " << v.origine << ": " << v.motivo << "\n";
        else if (v.stato == fatture::Stato::Nessuna)
            out << "nessuna scheda: " << v.origine << ": " << v.motivo << "\n";
        else
            out << fatture::TestoStato(v) << ": " << riga;
    }
    // out is flushed before the summary and warnings go to err, so on a shared terminal the list
    // of lines comes first.
    out.flush();
    if (!anteprima) {
        if (!e.avvisoBlocco.isEmpty())
            err << "finorda-cli: " << e.avvisoBlocco << "\n";
        if (!e.avvisoCopia.isEmpty())
            err << "finorda-cli: " << QString(e.avvisoCopia).replace(QStringLiteral("\n\r"), QStringLiteral(" ")).simplified() << "\n";
        // The import error may span several lines. Each one becomes its own prefixed line on err,
        // so a script can read the errors one line at a time.
        if (!e.riuscito) {
            for (const QString &m : e.errore.split(QLatin1Char('\n')))
                err << "finorda-cli: importazione non riuscita: "
                    << QString(m).replace(QStringLiteral("\n\r"), QStringLiteral(" ")).simplified() << "\n";
        }
        // Files refused beside those imported: what was done, in one line at the end.
        if (p.Rifiuti() || !e.riuscito)
            out << "Schede nuove: " << e.aggiunte << ", gi\u00E0 importate: " << p.Conta(fatture::Stato::GiaImportata)
                << ", file rifiutati: " << p.Conta(fatture::Stato::Errore) << "\n";
    }
    // This warning is printed in preview mode too, with singular or plural wording. Any such
    // invoice on its own makes the exit status 1.
    if (diverse > 0)
        err << "finorda-cli: attenzione: " << diverse
            << (diverse == 1 ? " fattura gi\u00E0 importata con un importo diverso, non importata"
                             : " fatture gi\u00E0 importate con un importo diverso, non importate")
            << " (--anche-importo-diverso per importarle)\n";
    // e.riuscito is only considered when an import actually ran, because in a preview e was never
    // filled. For example, a preview with no refused files and no different amounts returns 0.
    return p.Rifiuti() || (!anteprima && !e.riuscito) || diverse > 0 ? 1 : 0;
}

// Accepts exactly one file and an optional --pdf OUT. A second positional argument, any other dash
// option or an empty --pdf value is wrong usage (2). The file is read whole under a size limit and
// parsed by vistafattura::LeggiFile. It is then either printed as tab-separated lines or handed to
// StampaFatturaPdf, whose result becomes the exit status.
int Fattura(const QStringList &argomenti, QTextStream &out, QTextStream &err)
{
    QString file, pdf;
    for (qsizetype i = 0; i < argomenti.size(); ++i) {
        const QString &x = argomenti[i];
        if (x == QLatin1String("--pdf") || x.startsWith(QLatin1String("--pdf="))) {
            // --pdf=OUT takes the text after the six characters of "--pdf=". A bare --pdf takes
            // the next argument, and an empty result is refused.
            pdf = x.startsWith(QLatin1String("--pdf=")) ? x.mid(6) : argomenti.value(++i);
            if (pdf.isEmpty())
                return 2;
        } else if (file.isEmpty() && !x.startsWith(QLatin1String("--"))) {
            file = x;
        } else {
            return 2;
        }
    }
    if (file.isEmpty())
        return 2;
    QByteArray dati;
    // Manca and Illeggibile share one message, whose reason comes from fileregolare::Motivo().
    switch (fileregolare::LeggiTutto(file, fatturapa::kDimensioneMassima, dati)) {
    case fileregolare::Lettura::Letta:
        break;
    case fileregolare::Lettura::TroppoGrande:
        err << "finorda-cli: " << file << ": il file supera i 20 MB\n";
        return 1;
    case fileregolare::Lettura::Manca:
    case fileregolare::Lettura::Illeggibile:
        err << "finorda-cli: impossibile leggere " << file << ": " << fileregolare::Motivo() << "\n";
        return 1;
    }
    const fatturapa::EsitoLettura l = vistafattura::LeggiFile(dati);
    // When the data is a service message rather than an invoice, l.servizio names it and replaces
    // l.errore in the message.
    if (!l.fattura) {
        err << "finorda-cli: " << file << ": "
            << (l.servizio.isEmpty() ? l.errore : l.servizio + QStringLiteral(" del Sistema di Interscambio, non una fattura"))
            << "\n";
        return 1;
    }
    if (!pdf.isEmpty()) {
        // Text already buffered on out is flushed before printing starts.
        out.flush();
        return StampaFatturaPdf(*l.fattura, pdf);
    }
    // Cells are tab-separated; any other control character in them is shown escaped.
    for (const QString &riga : vistafattura::Righe(vistafattura::DaFattura(*l.fattura))) {
        // Splitting first keeps the tab separators out of elenco::Visibile. Each cell is made
        // visible on its own, then the cells are joined with real tabs again.
        QStringList celle = riga.split(QLatin1Char('\t'));
        for (QString &c : celle)
            c = elenco::Visibile(c);
        out << celle.join(QLatin1Char('\t')) << "\n";
    }
    return 0;
}

} // namespace fatturecli

namespace cli {

// Adds three settings to the plain ditta command. --codice-fiscale rewrites the firm after
// fatturecli::Ditta has written it, --liquidazione sets the settlement cadence, and --dichiarante
// and --carica set the declarant. Positional arguments stop at the first word starting with "--".
// With only --liquidazione or the declarant options and no ID, the firm is neither printed nor
// written.
int Ditta(Contesto &c, const QStringList &argomenti)
{
    QStringList a;
    for (const QString &x : argomenti) {
        if (x.startsWith(QLatin1String("--")))
            break;
        a << x;
    }
    // The codice fiscale is trimmed and upper-cased before it is checked and stored. conCf is kept
    // separate because the option counts as given even when its value is empty.
    const QString cf = c.opzioni.value(QStringLiteral("--codice-fiscale")).trimmed().toUpper();
    const bool conCf = c.opzioni.contains(QStringLiteral("--codice-fiscale"));
    const bool conLiquidazione = c.opzioni.contains(QStringLiteral("--liquidazione"));
    const bool conDichiarante = c.opzioni.contains(QStringLiteral("--dichiarante"))
                                || c.opzioni.contains(QStringLiteral("--carica"));
    std::optional<iva::Cadenza> cadenza;
    // An unreadable cadence is refused before anything is written.
    if (conLiquidazione) {
        cadenza = iva::CadenzaDaTesto(c.opzioni.value(QStringLiteral("--liquidazione")));
        if (!cadenza)
            return Uso(c, QStringLiteral("--liquidazione vuole mensile o trimestrale"));
    }
    // --codice-fiscale must come with an ID, since it is stored beside the ID as the partita IVA.
    if (conCf && a.isEmpty())
        return Uso(c, QStringLiteral("--codice-fiscale va con la partita IVA (ditta PARTITA_IVA ... --codice-fiscale CF)"));
    const CartellaProgramma cartella(c.cartella);
    // The stored declarant is read first, so giving only --dichiarante or only --carica keeps the
    // other field as it was.
    lipe::Dichiarante dichiarante = lipe::LeggiDichiarante(cartella);
    if (conDichiarante) {
        if (c.opzioni.contains(QStringLiteral("--dichiarante")))
            dichiarante.codiceFiscale = c.opzioni.value(QStringLiteral("--dichiarante")).trimmed().toUpper();
        if (c.opzioni.contains(QStringLiteral("--carica"))) {
            bool ok = false;
            dichiarante.carica = c.opzioni.value(QStringLiteral("--carica")).toInt(&ok);
            if (!ok)
                return Uso(c, QStringLiteral("--carica vuole il numero del codice carica (1: rappresentante legale)"));
        }
    }
    // Runs when there is an ID, or when no other setting was asked for, which is the plain "ditta"
    // that prints. For example, "ditta --liquidazione trimestrale" skips this branch and only
    // writes the cadence, while "ditta" alone prints the firm, the cadence and any declarant.
    if (!a.isEmpty() || (!conLiquidazione && !conDichiarante)) {
        if (conCf && !impostazioni::IdentificativoAmmesso(cf)) {
            c.err << "finorda-cli: il codice fiscale deve essere composto da 1 a 28 lettere e cifre: " << cf << "\n";
            return 1;
        }
        // fatturecli::Ditta prints or writes the firm first; its 2 becomes the usage message here.
        const int esito = fatturecli::Ditta(c.cartella, a, c.out, c.err);
        if (esito != 0)
            return esito == 2 ? Uso(c) : esito;
        // The firm just written is read back, given the trimmed, upper-cased ID as partita IVA and
        // cf as codice fiscale, then written again. Only the warnings that mention cf are shown.
        if (conCf) {
            impostazioni::Ditta d = impostazioni::LeggiDitta(cartella);
            d.partitaIva = a[0].trimmed().toUpper();
            d.codiceFiscale = cf;
            for (const QString &avviso : impostazioni::Avvisi(d))
                if (avviso.contains(cf))
                    c.err << "finorda-cli: attenzione: " << avviso << "\n";
            if (!impostazioni::ScriviDitta(cartella, d)) {
                c.err << "finorda-cli: impossibile scrivere " << cartella.FileImpostazioni() << "\n";
                return 1;
            }
        }
        // With no ID the firm has just been printed. The cadence follows, then the declarant if it
        // has a codice fiscale. Nothing is written, because this case requires that neither
        // --liquidazione nor a declarant option was given.
        if (a.isEmpty()) {
            const iva::Regole r = iva::LeggiRegole(cartella);
            c.out << "Liquidazione IVA: " << iva::TestoCadenza(r.cadenza) << "\n";
            if (!dichiarante.codiceFiscale.isEmpty())
                c.out << "Dichiarante: " << dichiarante.codiceFiscale << " (codice carica " << dichiarante.carica << ")\n";
            return 0;
        }
    }
    // The cadence is written after the firm, so a failed firm write returns before the cadence is
    // changed.
    if (cadenza && !iva::ScriviCadenza(cartella, *cadenza)) {
        c.err << "finorda-cli: impossibile scrivere " << cartella.FileImpostazioni() << "\n";
        return 1;
    }
    if (conDichiarante) {
        // Only the messages of lipe::Errori that mention "dichiarante" count here. A refused
        // declarant stops the command before it is stored, and each reason goes to err.
        if (const QStringList e = lipe::Errori(impostazioni::Ditta{{}, QStringLiteral("00000000000"), {}}, dichiarante)
                                      .filter(QStringLiteral("dichiarante"));
            !e.isEmpty()) {
            for (const QString &x : e)
                c.err << "finorda-cli: " << x << "\n";
            return 1;
        }
        if (!lipe::ScriviDichiarante(cartella, dichiarante)) {
            c.err << "finorda-cli: impossibile scrivere " << cartella.FileImpostazioni() << "\n";
            return 1;
        }
    }
    return 0;
}

// Shares fatturecli::Fattura; a 2 becomes the usage message, while 0 and 1 pass through unchanged.
int Fattura(Contesto &c, const QStringList &a)
{
    const int esito = fatturecli::Fattura(a, c.out, c.err);
    return esito == 2 ? Uso(c) : esito;
}

// Shares fatturecli::Importa; a 2 becomes the usage message, while 0 and 1 pass through unchanged.
int Importa(Contesto &c, const QStringList &a)
{
    const int esito = fatturecli::Importa(c.cartella, a, c.out, c.err);
    return esito == 2 ? Uso(c) : esito;
}

} // namespace cli
