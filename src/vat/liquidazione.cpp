/*
 * Settles a year's VAT period by period from the registers and turns the results into payments
 * due. Liquida reads the rules and registers, settles the year before first when the advance is
 * wanted, then LiquidaRighe walks the periods in order, passing a debt or a credit from each to
 * the next through two running totals. DaVersare lists what is owed. VersamentiInSospeso filters
 * that list against the payments marked in the "IVA versata" section of the settings, where
 * SegnaPagatiDallaBanca also marks payments from bank debits. All amounts are cents.
 */
#include "vat/liquidazione.h"

#include "archive/valori.h"
#include "base/ini.h"
#include "base/calendario.h"

#include <algorithm>

namespace iva {

namespace {

const QString kSezione = QStringLiteral("IVA");
const QString kSezioneVersata = QStringLiteral("IVA versata");
// Compared with the fourth quarter's result of a quarterly filer: below it nothing is paid.
constexpr qint64 kMinimoSaldoAnnuale = 1033;   // 10,33 €
// Compared after the 88% is taken: an advance below this is not owed.
constexpr qint64 kMinimoAcconto = 10329;       // 103,29 €
constexpr int kPreavvisoGiorni = 15;

// Callers here pass a positive denominator (the cards' total or 100). Worked: 7/2 gives (14+2)/4 =
// 4 and -7/2 gives -4, so 3,5 rounds to 4 and -3,5 to -4.
qint64 Arrotonda(qint64 numeratore, qint64 denominatore)
{
    // Half away from zero, as amounts of money are rounded.
    const bool meno = (numeratore < 0) != (denominatore < 0);
    const qint64 n = numeratore < 0 ? -numeratore : numeratore;
    const qint64 d = denominatore < 0 ? -denominatore : denominatore;
    const qint64 q = (2 * n + d) / (2 * d);
    return meno ? -q : q;
}

// The part of a line's tax that falls in [inizio, fine]: all of it by its
// date, or for deferred VAT the shares of its cards by the days they were
// paid (a card not paid: a year after the invoice), each share rounded so
// that the shares add up to the tax.
qint64 ImpostaNelPeriodo(const RigaIva &r, const QDate &inizio, const QDate &fine)
{
    const auto dentro = [&](const QDate &d) { return d >= inizio && d <= fine; };
    // Immediate and split-payment lines, and deferred ones with no card amount, count whole by
    // their date.
    if (r.esigibilita != u'D' || r.centesimiCarte <= 0)
        return dentro(r.data) ? r.imposta : 0;
    // A payment later than a year after the invoice counts on that anniversary, and the part still
    // unpaid is added as a payment on it.
    const QDate limite = r.data.addYears(1);
    std::vector<RigaIva::Incasso> incassi = r.incassi;
    for (RigaIva::Incasso &i : incassi)
        i.giorno = std::min(i.giorno, limite);
    qint64 pagati = 0;
    for (const RigaIva::Incasso &i : incassi)
        pagati += i.centesimi;
    if (pagati < r.centesimiCarte)
        incassi.push_back({limite, r.centesimiCarte - pagati});
    // Each share is the rounded tax on the running total less the rounded tax before it, so the
    // shares add up to the tax exactly. Worked: tax 100 cents, cards 300, 100 paid in March and
    // 200 unpaid: March gives round(100*100/300) = 33, the anniversary 100, so the shares are 33
    // and 67.
    std::stable_sort(incassi.begin(), incassi.end(),
                     [](const RigaIva::Incasso &a, const RigaIva::Incasso &b) { return a.giorno < b.giorno; });
    qint64 cumulati = 0, parte = 0, prima = 0;
    for (const RigaIva::Incasso &i : incassi) {
        // Capped at the cards' total, so payments above it add no tax once the whole tax is
        // reached.
        cumulati = std::min(cumulati + i.centesimi, r.centesimiCarte);
        const qint64 fin = Arrotonda(r.imposta * cumulati, r.centesimiCarte);
        if (dentro(i.giorno))
            parte += fin - prima;
        prima = fin;
    }
    return parte;
}

// The period's payment key in the "IVA versata" section: "2026-M05" for a month, "2026-T2" for a
// quarter.
QString Chiave(const Periodo &p)
{
    return p.mese ? QStringLiteral("%1-M%2").arg(p.anno).arg(p.mese, 2, 10, QLatin1Char('0'))
                  : QStringLiteral("%1-T%2").arg(p.anno).arg(p.trimestre);
}

} // namespace

std::optional<Cadenza> CadenzaDaTesto(const QString &t)
{
    const QString s = t.trimmed().toLower();
    if (s == QLatin1String("mensile"))
        return Cadenza::Mensile;
    if (s == QLatin1String("trimestrale"))
        return Cadenza::Trimestrale;
    return std::nullopt;
}

QString TestoCadenza(Cadenza c)
{
    return c == Cadenza::Mensile ? QStringLiteral("mensile") : QStringLiteral("trimestrale");
}

Regole LeggiRegole(const CartellaProgramma &cartella)
{
    const QHash<QString, QString> v = ini::LeggiSezione(cartella.FileImpostazioni(), kSezione, ini::kFileImpostazioni);
    Regole r;
    r.cadenza = CadenzaDaTesto(v.value(QStringLiteral("liquidazione"))).value_or(Cadenza::Mensile);
    // A "+" is put before the value for the signed parser; a missing, unreadable or negative value
    // keeps the default of 10000 cents.
    if (const std::optional<qint64> s = valori::CentesimiSegnati(("+" + v.value(QStringLiteral("sogliariporto"))).toLatin1());
        s && *s >= 0)
        r.sogliaRiporto = *s;
    const QStringList limite = v.value(QStringLiteral("termineriporto")).split(QLatin1Char('/'));
    if (limite.size() == 2) {
        const int g = limite[0].toInt(), m = limite[1].toInt();
        // Checked against 2001, not a leap year, so 29/2 is refused and the limit exists in every
        // year; a value not of the form day/month keeps 16/12.
        if (QDate::isValid(2001, m, g)) {
            r.giornoLimite = g;
            r.meseLimite = m;
        }
    }
    return r;
}

bool ScriviCadenza(const CartellaProgramma &cartella, Cadenza c)
{
    return ini::Scrivi(cartella.FileImpostazioni(), kSezione, {{QStringLiteral("Liquidazione"), TestoCadenza(c)}},
                       ini::kFileImpostazioni);
}

int Liquidazione::Modulo() const
{
    return periodo.mese ? periodo.mese : periodo.trimestre == 4 ? 5 : periodo.trimestre;
}

QDate ScadenzaDi(const Periodo &p, Cadenza c)
{
    // addMonths takes December to 16 January of the next year.
    if (c == Cadenza::Mensile)
        return QDate(p.anno, p.mese, 16).addMonths(1);
    switch (p.trimestre) {
    case 1: return QDate(p.anno, 5, 16);
    case 2: return QDate(p.anno, 8, 20);
    case 3: return QDate(p.anno, 11, 16);
    default: return QDate(p.anno + 1, 3, 16);
    }
}

QString CodiceTributo(const Periodo &p, Cadenza c)
{
    if (c == Cadenza::Mensile)
        return QString::number(6000 + p.mese);
    // 6031-6033 for the first three quarters; the fourth goes with the annual balance.
    return p.trimestre == 4 ? QStringLiteral("6099") : QString::number(6030 + p.trimestre);
}

Anno LiquidaRighe(const Registri &r, int anno, const Regole &regole, qint64 precedente)
{
    Anno a;
    a.anno = anno;
    a.cadenza = regole.cadenza;
    const int quanti = regole.cadenza == Cadenza::Mensile ? 12 : 4;
    const QDate limite = calendario::ProssimoLavorativo(QDate(anno, regole.meseLimite, regole.giornoLimite));
    if (precedente > 0) {
        // Worked: 200,00 € owed gives 176,00 €, which is owed; 110,00 € gives 96,80 €, below
        // 103,29 €, so there is no advance.
        const qint64 acconto = Arrotonda(precedente * 88, 100);
        if (acconto >= kMinimoAcconto)
            a.acconto = Acconto{acconto, calendario::ProssimoLavorativo(QDate(anno, 12, 27)),
                                regole.cadenza == Cadenza::Mensile ? QStringLiteral("6013") : QStringLiteral("6035")};
    }
    // What the period just settled passes to the next; both are 0 for the first period.
    qint64 debito = 0, credito = 0;
    for (int k = 1; k <= quanti; ++k) {
        Liquidazione l;
        l.periodo.anno = anno;
        (regole.cadenza == Cadenza::Mensile ? l.periodo.mese : l.periodo.trimestre) = k;
        const QDate inizio = l.periodo.Inizio(), fine = l.periodo.Fine();
        // Every line is looked at in every period: taxable amounts go by the line's date, tax
        // through ImpostaNelPeriodo, so lines of the year before count only by deferred shares
        // paid in this period.
        for (const RigaIva &x : r.righe) {
            const bool nelPeriodo = x.data >= inizio && x.data <= fine;
            if (x.registro == Registro::Vendite) {
                // Reverse-charge self-invoices (integrazione) stay out of VP2, while their tax is
                // still due.
                if (nelPeriodo && !x.integrazione)
                    l.operazioniAttive += x.imponibile;
                if (x.esigibilita != u'S')
                    l.esigibile += ImpostaNelPeriodo(x, inizio, fine);
            } else {
                if (nelPeriodo)
                    l.operazioniPassive += x.imponibile;
                const qint64 imposta = ImpostaNelPeriodo(x, inizio, fine);
                // Worked: 2.200 cents of tax at 40% gives 880 deductible.
                l.detraibile += x.detraibile == 100 ? imposta : Arrotonda(imposta * x.detraibile, 100);
            }
        }
        l.debitoPrecedente = debito;
        l.creditoPrecedente = credito;
        // Interest is 1% of the quarter's own balance less the credit carried in; a carried debt
        // bears none. Worked: a balance of 500,00 € with 100,00 € of credit gives 4,00 €.
        if (regole.cadenza == Cadenza::Trimestrale)
            l.interessi = std::max<qint64>(0, Arrotonda(std::max<qint64>(0, l.Saldo() - credito), 100));
        const bool ultimo = k == quanti;
        if (ultimo && a.acconto)
            l.acconto = a.acconto->importo;
        l.risultato = l.Saldo() + l.debitoPrecedente - l.creditoPrecedente + l.interessi - l.acconto;
        l.codice = CodiceTributo(l.periodo, regole.cadenza);
        // Cleared so that only the branch below sets what the next period inherits.
        debito = credito = 0;
        if (l.risultato < 0) {
            credito = -l.risultato;
        } else if (l.risultato > 0) {
            const QDate propria = calendario::ProssimoLavorativo(ScadenzaDi(l.periodo, regole.cadenza));
            // The minimum applies only to a quarterly filer's fourth quarter; a monthly filer's
            // December is never carried and goes to the last branch.
            if (ultimo && regole.cadenza == Cadenza::Trimestrale && l.risultato < kMinimoSaldoAnnuale) {
                l.sottoMinimo = true;
            } else if (!ultimo && l.risultato <= regole.sogliaRiporto) {
                Periodo dopo = l.periodo;
                (regole.cadenza == Cadenza::Mensile ? dopo.mese : dopo.trimestre) = k + 1;
                // With the defaults and working days: October's 50,00 € is carried, since November
                // is paid on 16 December; November's 80,00 € is not, since December is paid in
                // January, and it falls due on max(16 December, 16 December).
                if (calendario::ProssimoLavorativo(ScadenzaDi(dopo, regole.cadenza)) <= limite) {
                    l.riportata = true;
                    debito = l.risultato;
                } else {
                    // Not carried past the limit date: paid by then at the latest.
                    l.scadenza = std::max(propria, limite);
                }
            } else {
                l.scadenza = propria;
            }
        }
        a.periodi.push_back(l);
    }
    return a;
}

Anno Liquida(const CartellaProgramma &cartella, const impostazioni::Ditta &ditta, int anno, bool conAcconto,
             const QDate &finoAl)
{
    const Regole regole = LeggiRegole(cartella);
    // Deferred VAT of the year before may fall due in this one; the advance
    // needs the year before settled.
    Registri r = LeggiRegistri(cartella, ditta, anno - (conAcconto ? 2 : 1), anno, finoAl);
    qint64 precedente = 0;
    if (conAcconto) {
        // Settled with precedente 0; a credit or nothing owed leaves precedente at or below 0, and
        // LiquidaRighe then sets no advance.
        const Anno prima = LiquidaRighe(r, anno - 1, regole, 0);
        const Liquidazione &l = prima.periodi.back();
        precedente = l.risultato + l.acconto;
    }
    Anno a = LiquidaRighe(r, anno, regole, precedente);
    // Moved only after both settlements have used the registers.
    a.registri = std::move(r);
    return a;
}

// Matches month and quarter, not the year; nullptr for a period of the other cadence. The pointer
// points into a.periodi and lives as long as `a`.
const Liquidazione *Trova(const Anno &a, const Periodo &p)
{
    for (const Liquidazione &l : a.periodi)
        if (l.periodo.mese == p.mese && l.periodo.trimestre == p.trimestre)
            return &l;
    return nullptr;
}

QStringList RigheLiquidazione(const Liquidazione &l, Cadenza c)
{
    const auto riga = [](const QString &voce, qint64 v) { return voce + QLatin1Char('\t') + valori::TestoCentesimi(v); };
    QStringList s;
    s << riga(QStringLiteral("IVA esigibile"), l.esigibile) << riga(QStringLiteral("IVA detraibile"), l.detraibile);
    // The debt line only when a debt was carried in; the credit line always, even at 0.
    if (l.debitoPrecedente)
        s << riga(QStringLiteral("Debito del periodo precedente"), l.debitoPrecedente);
    s << riga(QStringLiteral("Credito del periodo precedente"), l.creditoPrecedente);
    s << riga(QStringLiteral("Interessi"), l.interessi);
    if (l.acconto)
        s << riga(QStringLiteral("Acconto"), l.acconto);
    if (l.risultato >= 0)
        s << riga(QStringLiteral("IVA da versare"), l.risultato);
    else
        s << riga(QStringLiteral("IVA a credito"), -l.risultato);
    // At most one status line: due, carried or below the minimum; a credit or a zero result gets
    // none.
    if (l.DaVersare())
        s << QStringLiteral("Scadenza\t%1\t%2").arg(l.scadenza.toString(QStringLiteral("dd/MM/yyyy")), l.codice);
    else if (l.riportata)
        s << riga(QStringLiteral("Riportata al periodo successivo"), l.risultato);
    else if (l.sottoMinimo)
        s << riga(QStringLiteral("Non dovuta (sotto il minimo di 10,33)"), l.risultato);
    Q_UNUSED(c);
    return s;
}

QString Versamento::Testo() const
{
    return QStringLiteral("%1: %2 entro il %3, codice tributo %4")
        .arg(descrizione, valori::TestoCentesimi(importo, true, true), scadenza.toString(QStringLiteral("dd/MM/yyyy")),
             codice);
}

std::vector<Versamento> DaVersare(const Anno &a)
{
    std::vector<Versamento> v;
    for (const Liquidazione &l : a.periodi)
        if (l.DaVersare())
            v.push_back({Chiave(l.periodo), QStringLiteral("IVA ") + l.periodo.Nome(), l.risultato, l.scadenza,
                         l.codice});
    if (a.acconto)
        v.push_back({QStringLiteral("%1-acconto").arg(a.anno), QStringLiteral("Acconto IVA %1").arg(a.anno),
                     a.acconto->importo, a.acconto->scadenza, a.acconto->codice});
    // Stable, so equal due dates keep the periods' order with the advance after them.
    std::stable_sort(v.begin(), v.end(), [](const Versamento &x, const Versamento &y) { return x.scadenza < y.scadenza; });
    return v;
}

bool Versato(const CartellaProgramma &cartella, const QString &chiave)
{
    // Marked paid means a non-empty value under the key; SegnaVersato writes the payment day
    // there.
    return !ini::Leggi(cartella.FileImpostazioni(), kSezioneVersata, chiave, ini::kFileImpostazioni)
                .value_or(QString())
                .isEmpty();
}

bool SegnaVersato(const CartellaProgramma &cartella, const QString &chiave, const QDate &giorno)
{
    return ini::Scrivi(cartella.FileImpostazioni(), kSezioneVersata,
                       {{chiave, giorno.toString(QStringLiteral("dd/MM/yyyy"))}}, ini::kFileImpostazioni);
}

std::vector<Versamento> SegnaPagatiDallaBanca(const CartellaProgramma &cartella, const std::vector<Addebito> &addebiti)
{
    std::vector<Versamento> pagati;
    std::vector<const Addebito *> f24;
    QDate ultimo;
    // Only positive debits naming F24 or DELEGA, in any case, are candidates; the latest of their
    // days bounds the search.
    for (const Addebito &a : addebiti)
        if (a.centesimi > 0 && (a.testo.contains(QLatin1String("F24"), Qt::CaseInsensitive)
                                || a.testo.contains(QLatin1String("DELEGA"), Qt::CaseInsensitive))) {
            f24.push_back(&a);
            ultimo = std::max(ultimo, a.giorno);
        }
    if (f24.empty())
        return pagati;
    // Payments due up to 30 days after the latest debit, plus VersamentiInSospeso's notice days;
    // each debit's own window is checked below.
    std::vector<Versamento> dovuti = VersamentiInSospeso(cartella, ultimo.addDays(30));
    std::vector<char> usato(dovuti.size(), 0);
    // Each debit, in its order, takes the first unmarked payment in due-date order of exactly its
    // amount that falls due at most 30 days after it; a debit after the due date still matches. A
    // payment is taken only if its mark is written: a failed write leaves it free and the search
    // goes on.
    for (const Addebito *a : f24)
        for (size_t i = 0; i < dovuti.size(); ++i)
            if (!usato[i] && dovuti[i].importo == a->centesimi && a->giorno >= dovuti[i].scadenza.addDays(-30)
                && SegnaVersato(cartella, dovuti[i].chiave, a->giorno)) {
                usato[i] = 1;
                pagati.push_back(dovuti[i]);
                break;
            }
    return pagati;
}

std::vector<Versamento> VersamentiInSospeso(const CartellaProgramma &cartella, const QDate &oggi, QStringList *errori)
{
    std::vector<Versamento> r;
    const impostazioni::Ditta ditta = impostazioni::LeggiDitta(cartella);
    if (!ditta.Impostata())
        return r;
    const QHash<QString, QString> versati =
        ini::LeggiSezione(cartella.FileImpostazioni(), kSezioneVersata, ini::kFileImpostazioni);
    const QStringList anni = cartella.Anni();
    // The payments of this year and of the year before (whose last period is paid in this one).
    for (int anno = oggi.year() - 1; anno <= oggi.year(); ++anno) {
        if (!anni.contains(QString::number(anno)))
            continue;
        const Anno a = Liquida(cartella, ditta, anno, oggi.month() == 12 || anno < oggi.year());
        if (errori)
            *errori << a.registri.errori;
        for (const Versamento &v : DaVersare(a))
            if (!versati.contains(v.chiave.toLower()) && v.scadenza <= oggi.addDays(kPreavvisoGiorni))
                r.push_back(v);
    }
    return r;
}

} // namespace iva
