/*
 * Implements the VAT commands. iva prints the registers of one month or quarter and the
 * settlements that answer it, as tab-separated text or as CSV. lipe writes the quarter's
 * communication file. Both check the period number first, then require a usable folder and a set
 * firm through the local Ditta helper before reading any archive.
 */
#include "cli/iva_cli.h"

#include "base/cartella.h"
#include "base/salvataggio.h"
#include "cli/cli.h"
#include "lists/elenco.h"
#include "search/csv.h"
#include "settings/impostazioni.h"
#include "vat/lipe.h"
#include "vat/liquidazione.h"
#include "vat/prospetto.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

namespace {

// Parses t as an integer within [da, a]. An explicit "+" is refused even though toInt accepts it,
// and empty text fails toInt. For example, with 1 to 12, "03" gives 3, while "+3" and "13" give
// nothing.
std::optional<int> Numero(const QString &t, int da, int a)
{
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= da && n <= a && !t.startsWith(u'+') ? std::optional<int>(n) : std::nullopt;
}

// The firm's identity in a folder that can be worked in, told when either is missing.
std::optional<impostazioni::Ditta> Ditta(Contesto &c)
{
    if (!CartellaUsabile(c))
        return std::nullopt;
    const impostazioni::Ditta d = impostazioni::LeggiDitta(CartellaProgramma(c.cartella));
    if (!d.Impostata()) {
        c.err << "finorda-cli: i dati della ditta non sono impostati (finorda-cli ditta PARTITA_IVA [DENOMINAZIONE] "
                 "[--codice-fiscale CF] [--liquidazione mensile|trimestrale])\n";
        return std::nullopt;
    }
    return d;
}

} // namespace

int Iva(Contesto &c, const QStringList &argomenti)
{
    const QString anno = argomenti.value(0);
    iva::Periodo p;
    // The year is not validated here; toInt gives 0 for a missing or unreadable year.
    p.anno = anno.toInt();
    // --mese takes precedence when both options are given. With neither, the empty --trimestre
    // value fails Numero and the usage message names --trimestre.
    const bool mese = c.opzioni.contains(QStringLiteral("--mese"));
    const std::optional<int> n = mese ? Numero(c.opzioni.value(QStringLiteral("--mese")), 1, 12)
                                      : Numero(c.opzioni.value(QStringLiteral("--trimestre")), 1, 4);
    if (!n)
        return Uso(c, mese ? QStringLiteral("--mese vuole un numero da 1 a 12")
                           : QStringLiteral("--trimestre vuole un numero da 1 a 4"));
    (mese ? p.mese : p.trimestre) = *n;
    const std::optional<impostazioni::Ditta> ditta = Ditta(c);
    if (!ditta)
        return 1;
    const CartellaProgramma cartella(c.cartella);
    const iva::Regole regole = iva::LeggiRegole(cartella);
    // ultimo marks the last period of the year and is passed to iva::Liquida.
    const bool ultimo = mese ? *n == 12 : *n == 4;
    // The periods before it and the one asked for: what comes after is not read.
    const QDate fine = regole.cadenza == iva::Cadenza::Trimestrale && mese
                           ? iva::Periodo{p.anno, 0, (p.mese + 2) / 3}.Fine()
                           : p.Fine();
    const iva::Anno a = iva::Liquida(cartella, *ditta, p.anno, ultimo, fine);
    const bool csv = c.opzioni.contains(QStringLiteral("--csv"));
    QByteArray testo;
    if (csv)
        testo += csv::Riga({QStringLiteral("REGISTRO"), QStringLiteral("DATA"), QStringLiteral("NUMERO"),
                            QStringLiteral("CONTROPARTE"), QStringLiteral("IDENTIFICATIVO"), QStringLiteral("ALIQUOTA"),
                            QStringLiteral("IMPONIBILE"), QStringLiteral("IMPOSTA")});
    // Only the register lines inside the asked period are printed, although a covers the year up
    // to fine.
    for (const iva::RigaIva &r : iva::DelPeriodo(a.registri, p)) {
        if (csv)
            testo += csv::Riga(iva::Riga(r).split(QLatin1Char('\t')));
        else
            {
            // In text mode each field is made visible on its own and rejoined with tabs. CSV mode
            // passes the raw fields to csv::Riga.
            QStringList campi = iva::Riga(r).split(QLatin1Char('\t'));
            for (QString &x : campi)
                x = elenco::Visibile(x);
            testo += campi.join(QLatin1Char('\t')).toUtf8() + '\n';
        }
    }
    // The settlements that answer the period (a month of a quarterly filer: its quarter; a quarter of a
    // monthly filer: its three months, each under its title).
    const std::vector<const iva::Liquidazione *> liquidazioni = iva::LiquidazioniDi(a, p);
    for (const iva::Liquidazione *l : liquidazioni) {
        if (liquidazioni.size() > 1) {
            const QString titolo = QStringLiteral("Liquidazione\t") + l->periodo.Nome();
            testo += csv ? csv::Riga(titolo.split(QLatin1Char('\t'))) : titolo.toUtf8() + '\n';
        }
        for (const QString &riga : iva::RigheLiquidazione(*l, regole.cadenza))
            testo += csv ? csv::Riga(riga.split(QLatin1Char('\t'))) : riga.toUtf8() + '\n';
    }
    // Everything is gathered in one UTF-8 buffer and written to out at once, before any error or
    // warning goes to err.
    c.out << QString::fromUtf8(testo);
    for (const QString &e : a.registri.errori)
        c.err << "finorda-cli: " << elenco::Visibile(e) << "\n";
    for (const QString &e : a.registri.avvisi)
        c.err << "finorda-cli: attenzione: " << elenco::Visibile(e) << "\n";
    // Warnings are printed but do not change the exit status; only register errors make it 1.
    return a.registri.errori.isEmpty() ? 0 : 1;
}

// Checks the quarter, the folder and the firm, lets lipe::Prepara build the communication, then
// writes it. All errors and all listed invoices are printed before k.Pronta() decides, so one run
// reports every problem.
int Lipe(Contesto &c, const QStringList &argomenti)
{
    const std::optional<int> t = Numero(c.opzioni.value(QStringLiteral("--trimestre")), 1, 4);
    if (!t)
        return Uso(c, QStringLiteral("--trimestre vuole un numero da 1 a 4"));
    const std::optional<impostazioni::Ditta> ditta = Ditta(c);
    if (!ditta)
        return 1;
    const lipe::Comunicazione k = lipe::Prepara(CartellaProgramma(c.cartella), argomenti.value(0).toInt(), *t,
                                                QStringLiteral("FINORDA " FINORDA_VERSIONE));
    for (const QString &e : k.errori)
        c.err << "finorda-cli: " << e << "\n";
    for (const QString &e : k.fatture)
        c.err << "finorda-cli: " << elenco::Visibile(e) << "\n";
    if (!k.fatture.isEmpty())
        c.err << "finorda-cli: nessun file scritto: ogni fattura del periodo deve potersi leggere\n";
    if (!k.Pronta())
        return 1;
    QString destinazione = argomenti.value(1);
    // When the destination is an existing folder, the file takes the name chosen by Prepara inside
    // it. Any other path is used as the file name.
    if (QFileInfo(destinazione).isDir())
        destinazione = QDir(destinazione).filePath(k.nome);
    const QByteArray &xml = k.xml;
    Salvataggio f(destinazione);
    // A failed Apri, a short write or a failed Concludi all end in Annulla, with Salvataggio's
    // reason shown and exit status 1.
    if (!f.Apri() || f.write(xml) != xml.size() || !f.Concludi()) {
        f.Annulla();
        c.err << "finorda-cli: impossibile scrivere " << destinazione << ": " << f.Motivo() << "\n";
        return 1;
    }
    // The written path goes alone on a line to out, where a script can read it; the notice goes to
    // err.
    c.out << destinazione << "\n";
    c.err << "finorda-cli: " << lipe::kAvvertenza << "\n";
    return 0;
}

} // namespace cli
