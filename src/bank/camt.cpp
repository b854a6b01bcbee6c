// ISO 20022 bank-to-customer messages: camt.053 statements (Stmt), camt.052
// reports (Rpt) and camt.054 notifications (Ntfctn), versions 001.02 to
// 001.08, bare or inside the CBI envelope of Italian banks. The elements are
// matched on their local names: banks give them any prefix and namespace.
#include "bank/estratto.h"
#include "base/paralleli.h"
#include "base/xml.h"

#include <algorithm>

namespace banca {

const xml::Limiti &LimitiXml()
{
    static const xml::Limiti l{64, 2'000'000, true, QStringLiteral("XML non valido (%1, riga %2)")};
    return l;
}

namespace {

using xml::Albero;

QDate DataDi(const Albero &a, int n)
{
    if (n < 0)
        return {};
    QString t = a.TestoIntero(n, u"Dt");
    if (t.isEmpty())
        t = a.TestoIntero(n, u"DtTm");
    if (t.isEmpty())
        t = a.TestoIntero(n);
    // "2025-01-31" read by hand: ten thousand entries have two dates each.
    const QStringView g = QStringView(t).left(10);
    const auto cifra = [&g](int i) { return g[i] >= u'0' && g[i] <= u'9' ? int(g[i].unicode() - u'0') : -1; };
    if (g.size() == 10 && g[4] == u'-' && g[7] == u'-') {
        int v[8], k = 0;
        for (const int i : {0, 1, 2, 3, 5, 6, 8, 9})
            v[k++] = cifra(i);
        if (std::all_of(std::begin(v), std::end(v), [](int c) { return c >= 0; }))
            return QDate(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
    }
    return QDate::fromString(g.toString(), Qt::ISODate);
}

// A signed amount from an Amt and the CdtDbtInd beside it; `errore` when the amount is not a number.
std::optional<qint64> Importo(const Albero &a, int amt, const QString &segno)
{
    const QString t = a.TestoIntero(amt);
    bool numero = !t.isEmpty();
    for (const QChar c : t)
        numero = numero && ((c >= u'0' && c <= u'9') || c == u'.');
    if (!numero)
        return std::nullopt;
    const auto c = CentesimiDaTesto(t, false);
    if (!c)
        return std::nullopt;
    return segno == QLatin1String("DBIT") ? -*c : *c;
}

QString NomeParte(const Albero &a, int parte)
{
    if (parte < 0)
        return {};
    QString n = a.TestoIntero(parte, u"Nm");
    if (n.isEmpty())
        n = a.TestoIntero(parte, u"Pty/Nm");
    // From 001.08 a party may be a bank, named by its institution.
    if (n.isEmpty())
        n = a.TestoIntero(parte, u"Agt/FinInstnId/Nm");
    return n;
}

QString IbanConto(const Albero &a, int conto)
{
    QString i = a.TestoIntero(conto, u"Id/IBAN");
    if (i.isEmpty())
        i = a.TestoIntero(conto, u"Id/Othr/Id");
    return i;
}

void Aggiungi(QStringList &l, const QString &t)
{
    if (!t.isEmpty() && !l.contains(t))
        l << t;
}

struct Dettaglio {
    std::optional<qint64> centesimi;
    bool haImporto = false;
    QString controparte, iban, testo, riferimento, endToEnd, mandato, causale;
};

// `divisaVoce`: the entry's currency; a detail's amount in another one (the
// instructed amount of a payment abroad) is not a part of the entry.
Dettaglio LeggiDettaglio(const Albero &a, int tx, const QString &segnoVoce, const QString &divisaVoce)
{
    Dettaglio d;
    int amt = -1;
    for (const int candidato : {a.Figlio(tx, u"Amt"), a.Percorso(tx, u"AmtDtls/TxAmt/Amt"),
                                a.Percorso(tx, u"AmtDtls/InstdAmt/Amt")}) {
        if (candidato < 0)
            continue;
        const QString divisa = a.Attributo(candidato, u"Ccy");
        if (divisa.isEmpty() || divisaVoce.isEmpty() || divisa == divisaVoce) {
            amt = candidato;
            break;
        }
    }
    if (amt >= 0) {
        d.haImporto = true;
        QString segno = a.TestoIntero(tx, u"CdtDbtInd");
        if (segno.isEmpty())
            segno = segnoVoce;
        d.centesimi = Importo(a, amt, segno);
    }
    const int refs = a.Figlio(tx, u"Refs");
    d.riferimento = a.TestoIntero(refs, u"AcctSvcrRef");
    d.endToEnd = a.TestoIntero(refs, u"EndToEndId");
    if (d.endToEnd.compare(QLatin1String("NOTPROVIDED"), Qt::CaseInsensitive) == 0 || d.endToEnd == QLatin1String("-"))
        d.endToEnd.clear();
    d.mandato = a.TestoIntero(refs, u"MndtId");
    const int parti = a.Figlio(tx, u"RltdPties");
    const bool credito = segnoVoce != QLatin1String("DBIT");
    d.controparte = NomeParte(a, a.Figlio(parti, credito ? u"Dbtr" : u"Cdtr"));
    if (d.controparte.isEmpty())
        d.controparte = NomeParte(a, a.Figlio(parti, credito ? u"UltmtDbtr" : u"UltmtCdtr"));
    d.iban = IbanConto(a, a.Figlio(parti, credito ? u"DbtrAcct" : u"CdtrAcct"));
    QStringList testo;
    const int rmt = a.Figlio(tx, u"RmtInf");
    for (int u : a.Figli(rmt, u"Ustrd"))
        Aggiungi(testo, a.TestoIntero(u));
    for (int s : a.Figli(rmt, u"Strd")) {
        for (int doc : a.Figli(s, u"RfrdDocInf"))
            Aggiungi(testo, a.TestoIntero(doc, u"Nb"));
        Aggiungi(testo, a.TestoIntero(s, u"CdtrRefInf/Ref"));
        for (int x : a.Figli(s, u"AddtlRmtInf"))
            Aggiungi(testo, a.TestoIntero(x));
    }
    for (int x : a.Figli(tx, u"AddtlTxInf"))
        Aggiungi(testo, a.TestoIntero(x));
    d.testo = testo.join(QLatin1Char(' '));
    d.causale = a.TestoIntero(tx, u"BkTxCd/Prtry/Cd");
    while (d.causale.endsWith(u'/'))
        d.causale.chop(1);
    return d;
}

bool Contenitore(const Albero &a, int n)
{
    const QString &nome = a[n].nome;
    if (nome == u"Stmt" || nome == u"Rpt" || nome == u"Ntfctn")
        return a.Figlio(n, u"Ntry") >= 0 || a.Figlio(n, u"Bal") >= 0 || a.Figlio(n, u"Acct") >= 0;
    return false;
}

void Cerca(const Albero &a, int n, std::vector<int> &trovati)
{
    if (Contenitore(a, n)) {
        trovati.push_back(n);
        return;
    }
    for (int c = a[n].primo; c >= 0; c = a[c].prossimo)
        Cerca(a, c, trovati);
}

QString Formato(const Albero &a, int stmt)
{
    for (int n = stmt; n >= 0; n = a[n].padre) {
        if (a[n].nome.startsWith(QLatin1String("CBI")))
            return QStringLiteral("CBI XML");
        const QString spazio = a.Spazio(n);
        const qsizetype i = spazio.indexOf(QLatin1String("camt."));
        if (i >= 0)
            return spazio.mid(i);
    }
    return a[stmt].nome == u"Rpt"      ? QStringLiteral("camt.052")
           : a[stmt].nome == u"Ntfctn" ? QStringLiteral("camt.054")
                                        : QStringLiteral("camt.053");
}

QString TipoSaldo(const Albero &a, int b)
{
    const QString tipo = a.TestoIntero(b, u"Tp/CdOrPrtry/Cd");
    return tipo.isEmpty() ? a.TestoIntero(b, u"Tp/CdOrPrtry/Prtry") : tipo;
}

bool SaldoContabile(const QString &tipo)
{
    return tipo == QLatin1String("OPBD") || tipo == QLatin1String("PRCD") || tipo == QLatin1String("CLBD");
}

// The opening and closing booked balances. A statement whose account and
// entries name no currency takes that of its booked balances (else of any
// balance); a balance in another currency than the statement's cannot be
// added to its entries and is left out of the check.
void Saldi(const Albero &a, int stmt, Estratto &e)
{
    const std::vector<int> saldi = a.Figli(stmt, u"Bal");
    for (const bool soloContabili : {true, false})
        for (int b : saldi)
            if (e.divisa.isEmpty() && (!soloContabili || SaldoContabile(TipoSaldo(a, b))))
                e.divisa = a.Attributo(a.Figlio(b, u"Amt"), u"Ccy");
    bool apertura = false;
    for (int b : saldi) {
        const QString tipo = TipoSaldo(a, b);
        const int amt = a.Figlio(b, u"Amt");
        const auto c = Importo(a, amt, a.TestoIntero(b, u"CdtDbtInd"));
        if (!c)
            continue;
        const QString divisa = a.Attributo(amt, u"Ccy");
        if (!divisa.isEmpty() && !e.divisa.isEmpty() && divisa != e.divisa)
            continue;
        Saldo s{true, *c, DataDi(a, a.Figlio(b, u"Dt"))};
        if (tipo == QLatin1String("OPBD") || (tipo == QLatin1String("PRCD") && !apertura)) {
            apertura = apertura || tipo == QLatin1String("OPBD");
            e.iniziale = s;
        } else if (tipo == QLatin1String("CLBD")) {
            e.finale = s;
        }
    }
}

// The lines of entry `n`: one, or one per detail of a batch that adds up to it.
void LeggiVoce(const Albero &a, int n, std::vector<Riga> &righe)
{
    Riga base;
    const int amt = a.Figlio(n, u"Amt");
    const QString segno = a.TestoIntero(n, u"CdtDbtInd");
    const QString divisa = a.Attributo(amt, u"Ccy");
    const auto importo = Importo(a, amt, segno);
    if (!importo)
        base.errore = QStringLiteral("importo non valido: \"%1\"").arg(a.TestoIntero(amt));
    else
        base.centesimi = *importo;
    QString stato = a.TestoIntero(n, u"Sts/Cd");
    if (stato.isEmpty())
        stato = a.TestoIntero(n, u"Sts");
    base.inAttesa = stato == QLatin1String("PDNG") || stato == QLatin1String("INFO")
                    || stato == QLatin1String("FUTR");
    base.contabile = DataDi(a, a.Figlio(n, u"BookgDt"));
    base.valuta = DataDi(a, a.Figlio(n, u"ValDt"));
    if (!base.contabile.isValid())
        base.contabile = base.valuta;
    if (!base.contabile.isValid() && base.errore.isEmpty())
        base.errore = QStringLiteral("manca la data contabile");
    // The bank's reference of the entry; NtryRef is not one: many
    // banks number the entries of each statement from 1.
    base.riferimentoBanca = a.TestoIntero(n, u"AcctSvcrRef");
    base.causaleCbi = a.TestoIntero(n, u"BkTxCd/Prtry/Cd");
    while (base.causaleCbi.endsWith(u'/'))
        base.causaleCbi.chop(1);
    const QString aggiuntivo = a.TestoIntero(n, u"AddtlNtryInf");

    std::vector<Dettaglio> dettagli;
    for (int nd : a.Figli(n, u"NtryDtls"))
        for (int tx : a.Figli(nd, u"TxDtls"))
            dettagli.push_back(LeggiDettaglio(a, tx, segno, divisa));
    // A batch whose details add up to it gives one line per detail.
    bool dividi = dettagli.size() > 1 && importo;
    qint64 somma = 0;
    for (const Dettaglio &d : dettagli) {
        dividi = dividi && d.haImporto && d.centesimi;
        if (d.centesimi)
            somma += *d.centesimi;
    }
    dividi = dividi && somma == *importo;
    if (dividi) {
        for (size_t k = 0; k < dettagli.size(); ++k) {
            const Dettaglio &d = dettagli[k];
            Riga r = base;
            r.centesimi = *d.centesimi;
            r.controparte = d.controparte;
            r.ibanControparte = d.iban;
            r.testo = d.testo.isEmpty() ? aggiuntivo : d.testo;
            r.riferimentoBanca = !d.riferimento.isEmpty() && d.riferimento != base.riferimentoBanca
                                     ? d.riferimento
                                     : base.riferimentoBanca.isEmpty()
                                           ? QString()
                                           : base.riferimentoBanca + QLatin1Char('#') + QString::number(k + 1);
            r.endToEnd = d.endToEnd;
            r.mandato = d.mandato;
            if (!d.causale.isEmpty())
                r.causaleCbi = d.causale;
            righe.push_back(std::move(r));
        }
        return;
    }
    Riga r = base;
    QStringList testo;
    for (const Dettaglio &d : dettagli)
        Aggiungi(testo, d.testo);
    Aggiungi(testo, aggiuntivo);
    r.testo = testo.join(QLatin1Char(' '));
    if (dettagli.size() == 1) {
        const Dettaglio &d = dettagli.front();
        r.controparte = d.controparte;
        r.ibanControparte = d.iban;
        r.endToEnd = d.endToEnd;
        r.mandato = d.mandato;
        if (r.riferimentoBanca.isEmpty())
            r.riferimentoBanca = d.riferimento;
        if (r.causaleCbi.isEmpty())
            r.causaleCbi = d.causale;
    }
    righe.push_back(std::move(r));
}

} // namespace

Lettura LeggiCamt(const QByteArray &dati)
{
    Lettura l;
    // The tree of ten thousand entries takes as long to free as a third of
    // their reading: the caller frees it.
    const auto albero = std::make_shared<Albero>();
    l.resti = albero;
    Albero &a = *albero;
    l.errore = xml::Leggi(dati, a, LimitiXml());
    if (!l.errore.isEmpty())
        return l;
    std::vector<int> stmts;
    Cerca(a, 0, stmts);
    if (stmts.empty()) {
        l.errore = QStringLiteral("non è un estratto conto ISO 20022 (camt.052, camt.053, camt.054) né CBI");
        return l;
    }
    for (int stmt : stmts) {
        Estratto e;
        e.divisa.clear();
        e.formato = Formato(a, stmt);
        const int conto = a.Figlio(stmt, u"Acct");
        e.iban = IbanConto(a, conto);
        // The account's currency, else its entries'; an entry in another
        // currency than euro makes the statement one (and refuses it).
        e.divisa = a.TestoIntero(conto, u"Ccy");
        for (int n : a.Figli(stmt, u"Ntry")) {
            const QString divisa = a.Attributo(a.Figlio(n, u"Amt"), u"Ccy");
            if (!divisa.isEmpty() && (e.divisa.isEmpty() || divisa != QLatin1String("EUR")))
                e.divisa = divisa;
        }
        Saldi(a, stmt, e);
        // The entries read on two threads: a statement of ten thousand
        // entries takes a third of its reading in them.
        const std::vector<int> voci = a.Figli(stmt, u"Ntry");
        std::vector<Riga> meta[2];
        paralleli::InDueMeta(voci.size(), [&](size_t da, size_t fino) {
            std::vector<Riga> &righe = meta[da == 0 ? 0 : 1];
            righe.reserve(fino - da);
            for (size_t k = da; k < fino; ++k)
                LeggiVoce(a, voci[k], righe);
        });
        e.righe = std::move(meta[0]);
        e.righe.insert(e.righe.end(), std::make_move_iterator(meta[1].begin()), std::make_move_iterator(meta[1].end()));
        // Entries with neither a booking nor a value date (a notification's often): the statement's date (the end
        // of its period, else when it was made, else the message's), and said.
        QDate dataEstratto = DataDi(a, a.Figlio(a.Figlio(stmt, u"FrToDt"), u"ToDtTm"));
        if (!dataEstratto.isValid())
            dataEstratto = DataDi(a, a.Figlio(stmt, u"CreDtTm"));
        if (!dataEstratto.isValid() && a[stmt].padre >= 0)
            dataEstratto = DataDi(a, a.Figlio(a.Figlio(a[stmt].padre, u"GrpHdr"), u"CreDtTm"));
        int senzaData = 0;
        if (dataEstratto.isValid())
            for (Riga &r : e.righe)
                if (!r.contabile.isValid() && r.errore == QLatin1String("manca la data contabile")) {
                    r.contabile = dataEstratto;
                    r.errore.clear();
                    ++senzaData;
                }
        if (senzaData > 0)
            l.avvisi << QStringLiteral("%1 movimenti senza data: presa la data dell'estratto, %2")
                            .arg(senzaData)
                            .arg(dataEstratto.toString(QStringLiteral("dd/MM/yyyy")));
        if (e.divisa.isEmpty())
            e.divisa = QStringLiteral("EUR");
        l.estratti.push_back(std::move(e));
    }
    return l;
}

} // namespace banca
