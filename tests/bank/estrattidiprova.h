/*
 * Builds statement files in memory for the tests. Xml renders a Camt and its Voce entries as a
 * camt.052, .053 or .054 document. XmlCbi cuts the Stmt element out of that output and wraps it in
 * the CBI envelope. Rh assembles a whole RH file from MovimentoCbi values through RecordCbi and
 * ImportoCbi, then encodes it with cp1252. The defaults of every field describe one booked euro
 * credit, so a test sets only the fields it examines.
 */
#pragma once
// Statement files for the tests, written as banks write them: camt messages
// of any version with the namespace and prefix given, the CBI envelope, CBI
// fixed-width records placed by their positions, bank CSV downloads.
#include "base/cp1252.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace prova {

// One entry of a camt message.
struct Voce {
    QString importo = QStringLiteral("100.00");
    // Only "DBIT" subtracts in the computed closing balance and picks Cdtr as the party; any other
    // value counts as a credit there but is still written as given.
    QString segno = QStringLiteral("CRDT");
    QString contabile = QStringLiteral("2026-01-15");
    QString valuta = QStringLiteral("2026-01-15");
    QString riferimento = QStringLiteral("REF0001");
    // Only entries whose status is "BOOK" enter the computed closing balance; others are written
    // but not summed.
    QString stato = QStringLiteral("BOOK");
    QString controparte = QStringLiteral("ROSSI S.R.L.");
    QString iban = QStringLiteral("IT60X0542811101000000123456");
    QString testo = QStringLiteral("SALDO FATTURA N. 17/A DEL 05/01/2026");
    QString divisa = QStringLiteral("EUR");
    // Batch details: amount, counterparty, text each.
    struct Dettaglio {
        QString importo, controparte, testo;
    };
    // When not empty, the entry gets a Btch element and one TxDtls per detail; a detail with an
    // empty amount writes no Amt of its own.
    std::vector<Dettaglio> dettagli;
};

struct Camt {
    // "052" selects Rpt/BkToCstmrAcctRpt, "054" Ntfctn/BkToCstmrDbtCdtNtfctn, any other value
    // Stmt/BkToCstmrStmt.
    QString messaggio = QStringLiteral("053"); // 052, 053, 054
    // Written with two digits in the namespace, so 2 gives "camt.053.001.02"; from 3 on, a
    // single-transaction entry repeats its amount inside TxDtls.
    int versione = 2;                          // 001.0N
    QString prefisso;                          // "" or "ns2"
    bool stsConCodice = false;                 // <Sts><Cd>BOOK</Cd></Sts> (001.07 and later)
    bool partiConPty = false;                  // <Dbtr><Pty><Nm> (001.08)
    // Ignored for notifications: Ntfctn never carries balances.
    bool saldi = true;
    QString apertura = QStringLiteral("1000.00");
    QString chiusura; // computed when empty
    QString divisaConto = QStringLiteral("EUR");
    std::vector<Voce> voci;
};

inline QByteArray Xml(const Camt &c)
{
    const QString p = c.prefisso.isEmpty() ? QString() : c.prefisso + QLatin1Char(':');
    const QString contenitore = c.messaggio == QLatin1String("052") ? QStringLiteral("Rpt")
                                : c.messaggio == QLatin1String("054") ? QStringLiteral("Ntfctn")
                                                                       : QStringLiteral("Stmt");
    const QString radice = c.messaggio == QLatin1String("052") ? QStringLiteral("BkToCstmrAcctRpt")
                           : c.messaggio == QLatin1String("054") ? QStringLiteral("BkToCstmrDbtCdtNtfctn")
                                                                  : QStringLiteral("BkToCstmrStmt");
    // Wraps content in a prefixed element; with prefix "ns2", el("Nm", "X") gives
    // "<ns2:Nm>X</ns2:Nm>". The attribute goes only on the opening tag, so it must start with a
    // space.
    const auto el = [&](const QString &nome, const QString &dentro, const QString &attr = QString()) {
        return QStringLiteral("<%1%2%3>%4</%1%2>").arg(p, nome, attr, dentro);
    };
    const auto nome = [&](const QString &n) {
        return c.partiConPty ? el(QStringLiteral("Pty"), el(QStringLiteral("Nm"), n)) : el(QStringLiteral("Nm"), n);
    };
    const auto amt = [&](const QString &v, const QString &divisa) {
        return el(QStringLiteral("Amt"), v, QStringLiteral(" Ccy=\"%1\"").arg(divisa));
    };
    const auto data = [&](const QString &d) { return el(QStringLiteral("Dt"), d); };
    QString corpo;
    corpo += el(QStringLiteral("Id"), QStringLiteral("STMT-1"));
    corpo += el(QStringLiteral("CreDtTm"), QStringLiteral("2026-01-31T18:00:00"));
    corpo += el(QStringLiteral("Acct"), el(QStringLiteral("Id"), el(QStringLiteral("IBAN"), QStringLiteral("IT02L1234512345123456789012")))
                                            + el(QStringLiteral("Ccy"), c.divisaConto));
    // Sums in cents, rounding by adding 0.5 before truncating: opening "1000.00" gives 100000, and
    // a booked "100.00" CRDT gives 110000.
    qint64 somma = qint64(c.apertura.toDouble() * 100 + 0.5);
    for (const Voce &v : c.voci)
        if (v.stato == QLatin1String("BOOK")) {
            const qint64 x = qint64(v.importo.toDouble() * 100 + 0.5);
            somma += v.segno == QLatin1String("DBIT") ? -x : x;
        }
    // Written as a magnitude with two decimals, so 110000 gives "1100.00" and -5000 gives "50.00";
    // the sign travels in CdtDbtInd.
    const QString chiusura = c.chiusura.isEmpty() ? QString::number(std::abs(somma) / 100.0, 'f', 2) : c.chiusura;
    const auto saldo = [&](const QString &tipo, const QString &v, bool negativo) {
        return el(QStringLiteral("Bal"),
                  el(QStringLiteral("Tp"), el(QStringLiteral("CdOrPrtry"), el(QStringLiteral("Cd"), tipo)))
                      + amt(v, c.divisaConto) + el(QStringLiteral("CdtDbtInd"), negativo ? QStringLiteral("DBIT") : QStringLiteral("CRDT"))
                      + el(QStringLiteral("Dt"), data(QStringLiteral("2026-01-31"))));
    };
    if (c.saldi && contenitore != QLatin1String("Ntfctn")) {
        corpo += saldo(QStringLiteral("OPBD"), c.apertura, false);
        // Only a computed closing balance can be marked DBIT; one given in chiusura is always
        // written as CRDT.
        corpo += saldo(QStringLiteral("CLBD"), chiusura, somma < 0 && c.chiusura.isEmpty());
    }
    for (const Voce &v : c.voci) {
        QString n;
        n += amt(v.importo, v.divisa);
        n += el(QStringLiteral("CdtDbtInd"), v.segno);
        // From 001.07 the status sits in a Cd child; earlier versions put the bare code in Sts.
        n += el(QStringLiteral("Sts"), c.stsConCodice ? el(QStringLiteral("Cd"), v.stato) : v.stato);
        n += el(QStringLiteral("BookgDt"), data(v.contabile));
        n += el(QStringLiteral("ValDt"), data(v.valuta));
        // An empty reference leaves out AcctSvcrRef, but it still appears in the EndToEndId, as
        // "E2E--1".
        if (!v.riferimento.isEmpty())
            n += el(QStringLiteral("AcctSvcrRef"), v.riferimento);
        n += el(QStringLiteral("BkTxCd"), el(QStringLiteral("Prtry"), el(QStringLiteral("Cd"), QStringLiteral("48")) + el(QStringLiteral("Issr"), QStringLiteral("CBI"))));
        const bool credito = v.segno == QLatin1String("CRDT");
        const auto tx = [&](const QString &importo, const QString &controparte, const QString &testo, int k) {
            QString t;
            // k counts details from 1, so the default entry gets "E2E-REF0001-1".
            t += el(QStringLiteral("Refs"), el(QStringLiteral("EndToEndId"), QStringLiteral("E2E-%1-%2").arg(v.riferimento).arg(k)));
            if (!importo.isEmpty())
                t += amt(importo, v.divisa) + el(QStringLiteral("CdtDbtInd"), v.segno);
            // A credit names its debtor and a debit its creditor, matching the role the reader
            // treats as counterparty.
            const QString parte = credito ? QStringLiteral("Dbtr") : QStringLiteral("Cdtr");
            t += el(QStringLiteral("RltdPties"),
                    el(parte, nome(controparte.toHtmlEscaped()))
                        + el(parte + QStringLiteral("Acct"), el(QStringLiteral("Id"), el(QStringLiteral("IBAN"), v.iban))));
            t += el(QStringLiteral("RmtInf"), el(QStringLiteral("Ustrd"), testo.toHtmlEscaped()));
            return el(QStringLiteral("TxDtls"), t);
        };
        QString dettagli;
        if (v.dettagli.empty()) {
            // Versions 1 and 2 give the single transaction no amount, so the reader must take the
            // entry's.
            dettagli = tx(c.versione >= 3 ? v.importo : QString(), v.controparte, v.testo, 1);
        } else {
            dettagli += el(QStringLiteral("Btch"), el(QStringLiteral("NbOfTxs"), QString::number(v.dettagli.size())));
            int k = 0;
            for (const auto &d : v.dettagli)
                dettagli += tx(d.importo, d.controparte, d.testo, ++k);
        }
        n += el(QStringLiteral("NtryDtls"), dettagli);
        corpo += el(QStringLiteral("Ntry"), n);
    }
    // The prefix, when set, is bound to this namespace; otherwise it becomes the default
    // namespace.
    const QString ns = QStringLiteral("urn:iso:std:iso:20022:tech:xsd:camt.%1.001.%2")
                           .arg(c.messaggio)
                           .arg(c.versione, 2, 10, QLatin1Char('0'));
    const QString xmlns = c.prefisso.isEmpty() ? QStringLiteral(" xmlns=\"%1\"").arg(ns)
                                               : QStringLiteral(" xmlns:%1=\"%2\"").arg(c.prefisso, ns);
    const QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1Document%2>%3</%1Document>\n")
                            .arg(p, xmlns,
                                 el(radice, el(QStringLiteral("GrpHdr"), el(QStringLiteral("MsgId"), QStringLiteral("M1")))
                                                + el(contenitore, corpo)));
    // UTF-8 bytes, matching the encoding the declaration states.
    return doc.toUtf8();
}

// The same statement inside the CBI envelope of Italian banks.
inline QByteArray XmlCbi(const Camt &c)
{
    // c must use the Stmt container, i.e. messaggio neither "052" nor "054", or the tags searched
    // for below are absent.
    QByteArray x = Xml(c);
    const QByteArray p = c.prefisso.isEmpty() ? QByteArray() : c.prefisso.toLatin1() + ':';
    // From the first opening Stmt tag to the last closing one, so every statement of the body is
    // kept.
    const qsizetype a = x.indexOf("<" + p + "Stmt>"), b = x.lastIndexOf("</" + p + "Stmt>");
    // Adds the 7 characters of "</Stmt>" plus the prefix so the closing tag is included.
    const QByteArray stmt = x.mid(a, b + 7 + p.size() - a);
    // The camt namespace is dropped with the Document, so the Stmt elements fall into the CBI
    // namespace declared here.
    const QByteArray ns = c.prefisso.isEmpty() ? QByteArray(" xmlns") : " xmlns:" + c.prefisso.toLatin1();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<" + p + "CBIBdyDlyStmtReqLogMsg" + ns + "=\"urn:CBI:xsd:CBIBdyDlyStmtReqLogMsg.00.01.02\">"
           "<" + p + "CBIEnvelDlyStmtReqLogMsg><" + p + "CBIDlyStmtReqLogMsg>"
           "<" + p + "GrpHdr><" + p + "MsgId>CBI1</" + p + "MsgId></" + p + "GrpHdr>"
           + stmt + "</" + p + "CBIDlyStmtReqLogMsg></" + p + "CBIEnvelDlyStmtReqLogMsg></" + p + "CBIBdyDlyStmtReqLogMsg>\n";
}

// One CBI fixed-width record: 120 characters, the leading blank, `campi` placed
// at their positions (from 1).
inline QString RecordCbi(const char *tipo, const std::map<int, QString> &campi)
{
    QString r(120, u' ');
    // The record type takes positions 2 and 3; position 1 stays blank.
    r.replace(1, 2, QString::fromLatin1(tipo));
    for (const auto &[pos, testo] : campi)
        r.replace(pos - 1, testo.size(), testo);
    return r.left(120);
}

// A CBI amount of 15 characters: "000000001234,56".
inline QString ImportoCbi(qint64 centesimi)
{
    // 123456 cents gives "000000001234,56"; callers pass magnitudes and write the sign in its own
    // field.
    return QStringLiteral("%1,%2").arg(centesimi / 100, 12, 10, QLatin1Char('0')).arg(centesimi % 100, 2, 10, QLatin1Char('0'));
}

struct MovimentoCbi {
    // Dates are DDMMYY.
    QString valuta = QStringLiteral("150126"), contabile = QStringLiteral("150126");
    // 'D' subtracts from the running balance; any other character adds.
    QChar segno = u'C';
    qint64 centesimi = 10000;
    QString causale = QStringLiteral("48");
    QString riferimento = QStringLiteral("RIF000001");
    QString descrizione = QStringLiteral("BONIFICO A VOSTRO FAVORE");
    // Each string becomes one 63 record, cut to 107 characters from position 14.
    QStringList altre; // the 63 records
};

// A whole RH file: one account, its movements, the balances.
inline QByteArray Rh(const std::vector<MovimentoCbi> &m, qint64 apertura = 100000, const QString &divisa = QStringLiteral("EUR"),
                     bool senzaBlank = false, const char *fineRiga = "\r\n", std::optional<qint64> chiusura = {})
{
    QStringList r;
    r << RecordCbi("RH", {{4, QStringLiteral("03069")}, {9, QStringLiteral("12345")}, {14, QStringLiteral("310126")},
                          {20, QStringLiteral("RENDICONTAZIONE")}});
    // Zero counts as a credit.
    const auto conS = [](qint64 c) { return c < 0 ? QStringLiteral("D") : QStringLiteral("C"); };
    r << RecordCbi("61", {{4, QStringLiteral("0000001")}, {24, QStringLiteral("03069")}, {50, QStringLiteral("CC")},
                          {52, QStringLiteral("L")}, {53, QStringLiteral("12345")}, {58, QStringLiteral("12345")},
                          {63, QStringLiteral("123456789012")}, {75, divisa}, {78, QStringLiteral("010126")},
                          {84, conS(apertura)}, {85, ImportoCbi(std::abs(apertura))}, {100, QStringLiteral("IT")},
                          {102, QStringLiteral("02")}});
    qint64 saldo = apertura;
    int k = 0;
    for (const MovimentoCbi &x : m) {
        // Movements are numbered from 1 in three digits; their 63 records carry the same number.
        ++k;
        // Running balance in cents: 100000 plus a 'C' of 10000 gives 110000.
        saldo += x.segno == u'D' ? -x.centesimi : x.centesimi;
        r << RecordCbi("62", {{4, QStringLiteral("0000001")}, {11, QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'))},
                              {14, x.valuta}, {20, x.contabile}, {26, QString(x.segno)}, {27, ImportoCbi(x.centesimi)},
                              {42, x.causale}, {62, x.riferimento}, {87, x.descrizione.left(34)}});
        for (const QString &a : x.altre)
            r << RecordCbi("63", {{4, QStringLiteral("0000001")}, {11, QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'))},
                                  {14, a.left(107)}});
    }
    // A given closing balance replaces the running one, so a test can build a file whose balances
    // do not add up.
    const qint64 fine = chiusura.value_or(saldo);
    // The closing balance fills both amount slots, at 20/21 and at 36/37, with the same value.
    r << RecordCbi("64", {{4, QStringLiteral("0000001")}, {11, divisa}, {14, QStringLiteral("310126")}, {20, conS(fine)},
                          {21, ImportoCbi(std::abs(fine))}, {36, conS(fine)}, {37, ImportoCbi(std::abs(fine))}});
    r << RecordCbi("EF", {{4, QStringLiteral("03069")}, {9, QStringLiteral("12345")}, {14, QStringLiteral("310126")}});
    QByteArray out;
    for (QString x : r) {
        // Drops the leading blank, leaving 119-character records.
        if (senzaBlank)
            x = x.mid(1);
        // The line ending follows every record, the last one included.
        out += cp1252::Codifica(x) + fineRiga;
    }
    return out;
}

} // namespace prova
