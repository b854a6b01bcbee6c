/*
 * Builds the quarterly LIPE communication as UTF-8 XML and keeps its settings in the IVA section
 * of the settings file. Prepara checks the firm and the declarant, settles the year with
 * iva::Liquida and checks its registers. Only when both checks pass does it take the next
 * progressive number, which names the file and identifies the communication. Xml writes a header,
 * a front page, and one numbered module for each period that falls in the chosen quarter.
 */
#include "vat/lipe.h"
#include "archive/valori.h"

#include "base/ini.h"
#include "checks/codicefiscale.h"
#include "checks/partitaiva.h"

#include <QRegularExpression>

namespace lipe {

namespace {

const QString kSezione = QStringLiteral("IVA");

// Amounts are qint64 values handed to valori::TestoCentesimi for their text.
QString Vp(qint64 c) { return valori::TestoCentesimi(c); }

// Appends one indented element: Campo(x, "Mese", "5", 8) adds eight spaces, then
// <iv:Mese>5</iv:Mese> and a line feed.
void Campo(QString &x, const char *nome, const QString &valore, int rientro = 4)
{
    x += QString(rientro, u' ') + QStringLiteral("<iv:%1>%2</iv:%1>\n").arg(QLatin1String(nome), valore);
}

bool CfPersona(const QString &cf)
{
    // A personal code must be 16 characters of this fixed letter-and-digit shape, and
    // codicefiscale::Valido must accept it as well.
    static const QRegularExpression kForma(
        QStringLiteral("^[A-Z]{6}[0-9LMNPQRSTUV]{2}[A-Z][0-9LMNPQRSTUV]{2}[A-Z][0-9LMNPQRSTUV]{3}[A-Z]$"));
    return kForma.match(cf).hasMatch() && codicefiscale::Valido(cf);
}

bool PartitaIvaValida(const QString &p)
{
    bool valida = false;
    partitaiva::Verdetto(p, &valida);
    // Valid means Verdetto's verdict, plus exactly 11 characters and a first character no higher
    // than 7.
    return valida && p.size() == 11 && p[0] <= u'7';
}

} // namespace

Dichiarante LeggiDichiarante(const CartellaProgramma &cartella)
{
    // Missing keys give an empty code. The code is trimmed and uppercased, and a codice carica
    // that is not a whole number leaves the Dichiarante default.
    const QHash<QString, QString> v = ini::LeggiSezione(cartella.FileImpostazioni(), kSezione, ini::kFileImpostazioni);
    Dichiarante d;
    d.codiceFiscale = v.value(QStringLiteral("dichiarante")).trimmed().toUpper();
    bool ok = false;
    const int c = v.value(QStringLiteral("codicecarica")).toInt(&ok);
    if (ok)
        d.carica = c;
    return d;
}

bool ScriviDichiarante(const CartellaProgramma &cartella, const Dichiarante &d)
{
    return ini::Scrivi(cartella.FileImpostazioni(), kSezione,
                       {{QStringLiteral("Dichiarante"), d.codiceFiscale},
                        {QStringLiteral("CodiceCarica"), QString::number(d.carica)}},
                       ini::kFileImpostazioni);
}

QString CodiceFiscaleDitta(const impostazioni::Ditta &d)
{
    // The firm's codice fiscale, or its partita IVA when the codice fiscale is empty.
    return d.codiceFiscale.isEmpty() ? d.partitaIva : d.codiceFiscale;
}

QStringList Errori(const impostazioni::Ditta &d, const Dichiarante &dichiarante)
{
    QStringList e;
    // Unset firm data yield this single message and no further checks.
    if (!d.Impostata()) {
        e << QStringLiteral("i dati della ditta non sono impostati");
        return e;
    }
    if (!PartitaIvaValida(d.partitaIva))
        e << (d.partitaIva.isEmpty() ? QStringLiteral("manca la partita IVA della ditta")
                                     : QStringLiteral("la partita IVA della ditta %1 non \u00E8 valida").arg(d.partitaIva));
    const QString cf = CodiceFiscaleDitta(d);
    // An 11-character code passes if it is a valid partita IVA or equals the firm's own. So an
    // invalid partita IVA reused as the code is reported only once. A code of any other length
    // must be a valid personal code.
    if (!(cf.size() == 11 ? PartitaIvaValida(cf) || (cf == d.partitaIva) : CfPersona(cf)))
        e << QStringLiteral("il codice fiscale della ditta %1 non \u00E8 valido").arg(cf);
    static const QList<int> kCariche = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15};
    // An empty declarant is not checked, and Xml then names the firm itself.
    if (!dichiarante.codiceFiscale.isEmpty()) {
        if (!CfPersona(dichiarante.codiceFiscale) && !PartitaIvaValida(dichiarante.codiceFiscale))
            e << QStringLiteral("il codice fiscale del dichiarante %1 non \u00E8 valido").arg(dichiarante.codiceFiscale);
        if (!kCariche.contains(dichiarante.carica))
            e << QStringLiteral("il codice carica del dichiarante %1 non \u00E8 nella tabella").arg(dichiarante.carica);
    }
    return e;
}

QByteArray Xml(const iva::Anno &a, int trimestre, const impostazioni::Ditta &d, const Dichiarante &dichiarante,
               const QString &progressivo, const QString &software)
{
    const QString cf = CodiceFiscaleDitta(d);
    // A declarant equal to the firm's code counts as none: the header then names the firm with
    // carica 1, and the front page omits the declarant fields.
    const bool altroDichiarante = !dichiarante.codiceFiscale.isEmpty() && dichiarante.codiceFiscale != cf;
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<iv:Fornitura xmlns:iv=\"urn:www.agenziaentrate.gov.it:specificheTecniche:sco:ivp\" "
                               "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\">\n"
                               "  <iv:Intestazione>\n");
    Campo(x, "CodiceFornitura", QStringLiteral("IVP18"));
    Campo(x, "CodiceFiscaleDichiarante", altroDichiarante ? dichiarante.codiceFiscale : cf);
    Campo(x, "CodiceCarica", QString::number(altroDichiarante ? dichiarante.carica : 1));
    x += QStringLiteral("  </iv:Intestazione>\n  <iv:Comunicazione identificativo=\"%1\">\n    <iv:Frontespizio>\n")
             .arg(progressivo);
    Campo(x, "CodiceFiscale", cf, 6);
    Campo(x, "AnnoImposta", QString::number(a.anno), 6);
    Campo(x, "PartitaIVA", d.partitaIva, 6);
    if (altroDichiarante) {
        Campo(x, "CFDichiarante", dichiarante.codiceFiscale, 6);
        Campo(x, "CodiceCaricaDichiarante", QString::number(dichiarante.carica), 6);
    }
    Campo(x, "FirmaDichiarazione", QStringLiteral("1"), 6);
    Campo(x, "IdentificativoProdSoftware", software.toUpper(), 6);
    x += QStringLiteral("    </iv:Frontespizio>\n    <iv:DatiContabili>\n");
    int numero = 0;
    for (const iva::Liquidazione &l : a.periodi) {
        // A monthly period's quarter is (mese + 2) / 3: May gives 7 / 3 = 2, and December gives 14
        // / 3 = 4. Mese 0 marks a quarterly period, which carries its own quarter.
        const int trimestreDi = l.periodo.mese ? (l.periodo.mese + 2) / 3 : l.periodo.trimestre;
        if (trimestreDi != trimestre)
            continue;
        x += QStringLiteral("      <iv:Modulo>\n");
        // Modules are counted from 1 within the quarter only: three monthly periods give 1, 2 and
        // 3.
        Campo(x, "NumeroModulo", QString::number(++numero), 8);
        Campo(x, l.periodo.mese ? "Mese" : "Trimestre", QString::number(l.Modulo()), 8);
        Campo(x, "TotaleOperazioniAttive", Vp(l.operazioniAttive), 8);
        Campo(x, "TotaleOperazioniPassive", Vp(l.operazioniPassive), 8);
        Campo(x, "IvaEsigibile", Vp(l.esigibile), 8);
        Campo(x, "IvaDetratta", Vp(l.detraibile), 8);
        // A negative balance goes out as its absolute value under IvaCredito. Previous debt,
        // previous credit, interest and advance appear only when they are non-zero.
        if (l.Saldo() >= 0)
            Campo(x, "IvaDovuta", Vp(l.Saldo()), 8);
        else
            Campo(x, "IvaCredito", Vp(-l.Saldo()), 8);
        if (l.debitoPrecedente)
            Campo(x, "DebitoPrecedente", Vp(l.debitoPrecedente), 8);
        if (l.creditoPrecedente)
            Campo(x, "CreditoPeriodoPrecedente", Vp(l.creditoPrecedente), 8);
        if (l.interessi)
            Campo(x, "InteressiDovuti", Vp(l.interessi), 8);
        if (l.acconto) {
            Campo(x, "Metodo", QStringLiteral("1"), 8);
            Campo(x, "Acconto", Vp(l.acconto), 8);
        }
        if (l.risultato >= 0)
            Campo(x, "ImportoDaVersare", Vp(l.risultato), 8);
        else
            Campo(x, "ImportoACredito", Vp(-l.risultato), 8);
        x += QStringLiteral("      </iv:Modulo>\n");
    }
    x += QStringLiteral("    </iv:DatiContabili>\n  </iv:Comunicazione>\n</iv:Fornitura>\n");
    return x.toUtf8();
}

Comunicazione Prepara(const CartellaProgramma &cartella, int anno, int trimestre, const QString &software)
{
    Comunicazione c;
    const impostazioni::Ditta ditta = impostazioni::LeggiDitta(cartella);
    const Dichiarante dichiarante = LeggiDichiarante(cartella);
    c.errori = Errori(ditta, dichiarante);
    if (!c.errori.isEmpty())
        return c;
    // The invoices up to the quarter's end: a later one changes nothing in it. The last quarter holds the advance.
    const iva::Anno a = iva::Liquida(cartella, ditta, anno, trimestre == 4, iva::Periodo{anno, 0, trimestre}.Fine());
    // Register errors come back in fatture, and no progressive is taken.
    c.fatture = a.registri.errori;
    if (!c.fatture.isEmpty())
        return c;
    // Only a communication that has passed both checks consumes a progressive, and the number is
    // saved before the XML is built.
    const QString progressivo = ProssimoProgressivo(cartella);
    c.nome = NomeFile(CodiceFiscaleDitta(ditta), progressivo);
    c.xml = Xml(a, trimestre, ditta, dichiarante, progressivo, software);
    return c;
}

QString NomeFile(const QString &codiceFiscale, const QString &progressivo)
{
    // For example, code C and progressive 00042 give ITC_LI_00042.xml.
    return QStringLiteral("IT%1_LI_%2.xml").arg(codiceFiscale, progressivo);
}

QString ProssimoProgressivo(const CartellaProgramma &cartella)
{
    bool ok = false;
    int n = ini::Leggi(cartella.FileImpostazioni(), kSezione, QStringLiteral("ProgressivoLIPE"), ini::kFileImpostazioni)
                .value_or(QString())
                .toInt(&ok);
    // A stored value that is unreadable, negative, or at least 99999 restarts at 0, so the next
    // number is 1. Stored 41 gives "00042", and stored 99999 gives "00001".
    if (!ok || n < 0 || n >= 99999)
        n = 0;
    ++n;
    ini::Scrivi(cartella.FileImpostazioni(), kSezione, {{QStringLiteral("ProgressivoLIPE"), QString::number(n)}},
                ini::kFileImpostazioni);
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

} // namespace lipe
