// ISO 20022 bank-to-customer messages: camt.053 statements (Stmt), camt.052
// reports (Rpt) and camt.054 notifications (Ntfctn), versions 001.02 to
// 001.08, bare or inside the CBI envelope of Italian banks. The elements are
// matched on their local names: banks give them any prefix and namespace.
#include "bank/estratto.h"
#include "bank/xml.h"

#include <cstring>

namespace banca {

namespace {

using namespace banca::xml;

QDate DataDi(const xmlNode *n)
{
    if (!n)
        return {};
    QString t = Testo(n, "Dt");
    if (t.isEmpty())
        t = Testo(n, "DtTm");
    if (t.isEmpty())
        t = Testo(n);
    return QDate::fromString(t.left(10), Qt::ISODate);
}

// A signed amount from an Amt and the CdtDbtInd beside it; `errore` when the amount is not a number.
std::optional<qint64> Importo(const xmlNode *amt, const QString &segno)
{
    const QString t = Testo(amt);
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

QString NomeParte(const xmlNode *parte)
{
    if (!parte)
        return {};
    QString n = Testo(parte, "Nm");
    if (n.isEmpty())
        n = Testo(parte, "Pty/Nm");
    return n;
}

QString IbanConto(const xmlNode *conto)
{
    QString i = Testo(conto, "Id/IBAN");
    if (i.isEmpty())
        i = Testo(conto, "Id/Othr/Id");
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

Dettaglio LeggiDettaglio(const xmlNode *tx, const QString &segnoVoce)
{
    Dettaglio d;
    const xmlNode *amt = Figlio(tx, "Amt");
    if (!amt)
        amt = Percorso(tx, "AmtDtls/TxAmt/Amt");
    if (!amt)
        amt = Percorso(tx, "AmtDtls/InstdAmt/Amt");
    if (amt) {
        d.haImporto = true;
        QString segno = Testo(tx, "CdtDbtInd");
        if (segno.isEmpty())
            segno = segnoVoce;
        d.centesimi = Importo(amt, segno);
    }
    const xmlNode *refs = Figlio(tx, "Refs");
    d.riferimento = Testo(refs, "AcctSvcrRef");
    d.endToEnd = Testo(refs, "EndToEndId");
    if (d.endToEnd.compare(QLatin1String("NOTPROVIDED"), Qt::CaseInsensitive) == 0 || d.endToEnd == QLatin1String("-"))
        d.endToEnd.clear();
    d.mandato = Testo(refs, "MndtId");
    const xmlNode *parti = Figlio(tx, "RltdPties");
    const bool credito = segnoVoce != QLatin1String("DBIT");
    const char *chi = credito ? "Dbtr" : "Cdtr";
    const char *ultimo = credito ? "UltmtDbtr" : "UltmtCdtr";
    d.controparte = NomeParte(Figlio(parti, chi));
    if (d.controparte.isEmpty())
        d.controparte = NomeParte(Figlio(parti, ultimo));
    d.iban = IbanConto(Figlio(parti, credito ? "DbtrAcct" : "CdtrAcct"));
    QStringList testo;
    const xmlNode *rmt = Figlio(tx, "RmtInf");
    for (const xmlNode *u : Figli(rmt, "Ustrd"))
        Aggiungi(testo, Testo(u));
    for (const xmlNode *s : Figli(rmt, "Strd")) {
        for (const xmlNode *doc : Figli(s, "RfrdDocInf"))
            Aggiungi(testo, Testo(doc, "Nb"));
        Aggiungi(testo, Testo(s, "CdtrRefInf/Ref"));
        for (const xmlNode *a : Figli(s, "AddtlRmtInf"))
            Aggiungi(testo, Testo(a));
    }
    for (const xmlNode *a : Figli(tx, "AddtlTxInf"))
        Aggiungi(testo, Testo(a));
    d.testo = testo.join(QLatin1Char(' '));
    d.causale = Testo(tx, "BkTxCd/Prtry/Cd");
    while (d.causale.endsWith(u'/'))
        d.causale.chop(1);
    return d;
}

const char *kContenitori[] = {"Stmt", "Rpt", "Ntfctn"};

bool Contenitore(const xmlNode *n)
{
    for (const char *c : kContenitori)
        if (Nome(n, c))
            return Figlio(n, "Ntry") || Figlio(n, "Bal") || Figlio(n, "Acct");
    return false;
}

void Cerca(xmlNode *n, std::vector<xmlNode *> &trovati)
{
    for (xmlNode *c = n; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (Contenitore(c))
            trovati.push_back(c);
        else
            Cerca(c->children, trovati);
    }
}

QString Formato(const xmlNode *radice, const xmlNode *stmt)
{
    for (const xmlNode *n = stmt; n; n = n->parent) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (std::strncmp(reinterpret_cast<const char *>(n->name), "CBI", 3) == 0)
            return QStringLiteral("CBI XML");
        if (n->ns && n->ns->href) {
            const QString h = QString::fromUtf8(reinterpret_cast<const char *>(n->ns->href));
            const qsizetype i = h.indexOf(QLatin1String("camt."));
            if (i >= 0)
                return h.mid(i);
        }
    }
    Q_UNUSED(radice);
    return Nome(stmt, "Rpt") ? QStringLiteral("camt.052") : Nome(stmt, "Ntfctn") ? QStringLiteral("camt.054")
                                                                                  : QStringLiteral("camt.053");
}

void Saldi(const xmlNode *stmt, Estratto &e)
{
    bool apertura = false;
    for (const xmlNode *b : Figli(stmt, "Bal")) {
        QString tipo = Testo(b, "Tp/CdOrPrtry/Cd");
        if (tipo.isEmpty())
            tipo = Testo(b, "Tp/CdOrPrtry/Prtry");
        const xmlNode *amt = Figlio(b, "Amt");
        const auto c = Importo(amt, Testo(b, "CdtDbtInd"));
        if (!c)
            continue;
        const QString divisa = Attributo(amt, "Ccy");
        if (!divisa.isEmpty() && e.divisa.isEmpty())
            e.divisa = divisa;
        Saldo s{true, *c, DataDi(Figlio(b, "Dt"))};
        if (tipo == QLatin1String("OPBD") || (tipo == QLatin1String("PRCD") && !apertura)) {
            apertura = apertura || tipo == QLatin1String("OPBD");
            e.iniziale = s;
        } else if (tipo == QLatin1String("CLBD")) {
            e.finale = s;
        }
    }
}

} // namespace

Lettura LeggiCamt(const QByteArray &dati)
{
    Lettura l;
    QString errore;
    const Documento doc = Apri(dati, errore);
    if (!doc) {
        l.errore = errore;
        return l;
    }
    xmlNode *radice = xmlDocGetRootElement(doc.get());
    std::vector<xmlNode *> stmts;
    Cerca(radice, stmts);
    if (stmts.empty()) {
        l.errore = QStringLiteral("non è un estratto conto ISO 20022 (camt.052, camt.053, camt.054) né CBI");
        return l;
    }
    for (const xmlNode *stmt : stmts) {
        Estratto e;
        e.divisa.clear();
        e.formato = Formato(radice, stmt);
        const xmlNode *conto = Figlio(stmt, "Acct");
        e.iban = IbanConto(conto);
        e.divisa = Testo(conto, "Ccy");
        Saldi(stmt, e);
        for (const xmlNode *n : Figli(stmt, "Ntry")) {
            Riga base;
            const xmlNode *amt = Figlio(n, "Amt");
            const QString segno = Testo(n, "CdtDbtInd");
            const QString divisa = Attributo(amt, "Ccy");
            if (!divisa.isEmpty() && divisa != QLatin1String("EUR"))
                e.divisa = divisa;
            else if (e.divisa.isEmpty())
                e.divisa = divisa;
            const auto importo = Importo(amt, segno);
            if (!importo)
                base.errore = QStringLiteral("importo non valido: \"%1\"").arg(Testo(amt));
            else
                base.centesimi = *importo;
            QString stato = Testo(n, "Sts/Cd");
            if (stato.isEmpty())
                stato = Testo(n, "Sts");
            base.inAttesa = stato == QLatin1String("PDNG") || stato == QLatin1String("INFO")
                            || stato == QLatin1String("FUTR");
            base.contabile = DataDi(Figlio(n, "BookgDt"));
            base.valuta = DataDi(Figlio(n, "ValDt"));
            if (!base.contabile.isValid())
                base.contabile = base.valuta;
            if (!base.contabile.isValid() && base.errore.isEmpty())
                base.errore = QStringLiteral("manca la data contabile");
            // The bank's reference of the entry; NtryRef is not one: many
            // banks number the entries of each statement from 1.
            base.riferimentoBanca = Testo(n, "AcctSvcrRef");
            base.causaleCbi = Testo(n, "BkTxCd/Prtry/Cd");
            while (base.causaleCbi.endsWith(u'/'))
                base.causaleCbi.chop(1);
            const QString aggiuntivo = Testo(n, "AddtlNtryInf");

            std::vector<Dettaglio> dettagli;
            for (const xmlNode *nd : Figli(n, "NtryDtls"))
                for (const xmlNode *tx : Figli(nd, "TxDtls"))
                    dettagli.push_back(LeggiDettaglio(tx, segno));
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
                    e.righe.push_back(r);
                }
                continue;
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
            e.righe.push_back(r);
        }
        if (e.divisa.isEmpty())
            e.divisa = QStringLiteral("EUR");
        l.estratti.push_back(std::move(e));
    }
    return l;
}

} // namespace banca
