/*
 * Provides the invoice fixtures and schema check shared by the VAT tests. A Documento describes
 * one invoice, Xml renders it with Parte filling in each party, and Trimestre gives a fixed
 * quarter of such invoices. Importa writes them into the folder's "in" subfolder, records the
 * firm, prepares and imports them, and fails the helper if any invoice is in error. ErroriSchema
 * is independent of the rest: it validates a LIPE document against the schema found under LIPE_XSD
 * and returns libxml2's messages. The constants kDitta, kCliente and kFornitore are the identities
 * used when a Documento does not name its counterparty.
 */
#pragma once
// Invoices of every kind for the VAT tests, written after the public FatturaPA
// layout with a full VAT summary (rates, natures, EsigibilitaIVA), imported
// through the import pipeline; and the LIPE schema check with libxml2.
#include "einvoice/importazione.h"
#include "einvoice/raccolta.h"
#include "settings/impostazioni.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <vector>

namespace ivadiprova {

// The firm's partita IVA; it is the seller on sales and the buyer on purchases.
const QString kDitta = QStringLiteral("00743110157");
const QString kCliente = QStringLiteral("09876543217");
const QString kFornitore = QStringLiteral("01234567897");

// One DatiRiepilogo block; amounts are written with a dot, as in the file, and empty fields are
// left out of the XML or defaulted.
struct Riepilogo {
    QString aliquota, natura, imponibile, imposta, esigibilita;
};

// Fields are in aggregate order, so the brace lists in Trimestre and the tests fill them
// positionally: name, type, date, number, vendita, country, code, name, summaries, installments.
struct Documento {
    QString nome;               // the file's name
    QString tipo = QStringLiteral("TD01");
    QString data, numero;
    bool vendita = true;        // the firm sells; else it buys
    QString altroPaese = QStringLiteral("IT"), altroCodice;
    QString altroNome = QStringLiteral("Cliente S.p.A.");
    std::vector<Riepilogo> iva;
    QStringList rate;           // ImportoPagamento of each installment; none: the total
};

// Builds the DatiAnagrafici and Sede of one party. Each %1 takes the same country, so IdPaese and
// Nazione always agree. Only the name is escaped, for & and <, because it is the only free text
// here. Only the seller (cedente) gets a RegimeFiscale element.
inline QString Parte(const QString &paese, const QString &codice, const QString &nome, bool cedente)
{
    return QStringLiteral("<DatiAnagrafici><IdFiscaleIVA><IdPaese>%1</IdPaese><IdCodice>%2</IdCodice></IdFiscaleIVA>"
                          "<Anagrafica><Denominazione>%3</Denominazione></Anagrafica>%4</DatiAnagrafici>"
                          "<Sede><Indirizzo>Via Roma 1</Indirizzo><CAP>00100</CAP><Comune>Roma</Comune>"
                          "<Nazione>%1</Nazione></Sede>")
        .arg(paese, codice, QString(nome).replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")),
             cedente ? QStringLiteral("<RegimeFiscale>RF01</RegimeFiscale>") : QString());
}

inline QByteArray Xml(const Documento &d)
{
    // The firm is the seller when vendita is true, so only then does it get the fiscal regime.
    const QString ditta = Parte(QStringLiteral("IT"), kDitta, QStringLiteral("Rossi Caff\u00E8 S.r.l."), d.vendita);
    // Without its own code the counterparty defaults to the customer on sales and to the supplier
    // on purchases.
    const QString altro = Parte(d.altroPaese, d.altroCodice.isEmpty() ? (d.vendita ? kCliente : kFornitore) : d.altroCodice,
                                d.altroNome, !d.vendita);
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica "
                               "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\" versione=\"FPR12\">"
                               "<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese>"
                               "<IdCodice>01234567897</IdCodice></IdTrasmittente><ProgressivoInvio>1</ProgressivoInvio>"
                               "<FormatoTrasmissione>FPR12</FormatoTrasmissione><CodiceDestinatario>0000000</CodiceDestinatario>"
                               "</DatiTrasmissione>");
    // On a sale the firm goes in CedentePrestatore; on a purchase the two parties swap places.
    x += QStringLiteral("<CedentePrestatore>%1</CedentePrestatore><CessionarioCommittente>%2</CessionarioCommittente>")
             .arg(d.vendita ? ditta : altro, d.vendita ? altro : ditta);
    // The document total is the sum of each summary's taxable amount plus its tax, in cents. For
    // example, v1 gives 100000+22000+20000+2000 = 144000.
    qint64 totale = 0;
    for (const Riepilogo &r : d.iva)
        totale += *fatture::Centesimi(r.imponibile) + *fatture::Centesimi(r.imposta);
    // The total is written as whole euros, a dot, and two zero-padded cents, so 144000 becomes
    // "1440.00". The single detail line is fixed; only the summaries carry the amounts.
    x += QStringLiteral("</FatturaElettronicaHeader><FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento>"
                        "<TipoDocumento>%1</TipoDocumento><Divisa>EUR</Divisa><Data>%2</Data><Numero>%3</Numero>"
                        "<ImportoTotaleDocumento>%4.%5</ImportoTotaleDocumento></DatiGeneraliDocumento></DatiGenerali>"
                        "<DatiBeniServizi><DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Merce</Descrizione>"
                        "<PrezzoTotale>1.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>")
             .arg(d.tipo, d.data, d.numero)
             .arg(totale / 100)
             .arg(totale % 100, 2, 10, QLatin1Char('0'));
    // An empty rate is written as 0.00. Natura and EsigibilitaIVA appear only when they are set,
    // so ordinary lines carry neither element.
    for (const Riepilogo &r : d.iva)
        x += QStringLiteral("<DatiRiepilogo><AliquotaIVA>%1</AliquotaIVA>%2<ImponibileImporto>%3</ImponibileImporto>"
                            "<Imposta>%4</Imposta>%5</DatiRiepilogo>")
                 .arg(r.aliquota.isEmpty() ? QStringLiteral("0.00") : r.aliquota,
                      r.natura.isEmpty() ? QString() : QStringLiteral("<Natura>%1</Natura>").arg(r.natura), r.imponibile,
                      r.imposta,
                      r.esigibilita.isEmpty() ? QString()
                                              : QStringLiteral("<EsigibilitaIVA>%1</EsigibilitaIVA>").arg(r.esigibilita));
    x += QStringLiteral("</DatiBeniServizi>");
    // Without installments no DatiPagamento block is written at all.
    if (!d.rate.isEmpty()) {
        x += QStringLiteral("<DatiPagamento><CondizioniPagamento>TP01</CondizioniPagamento>");
        // Each installment falls due on the invoice date with the same payment method; only its
        // amount differs.
        for (const QString &r : d.rate)
            x += QStringLiteral("<DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento>"
                                "<DataScadenzaPagamento>%1</DataScadenzaPagamento><ImportoPagamento>%2</ImportoPagamento>"
                                "</DettaglioPagamento>")
                     .arg(d.data, r);
        x += QStringLiteral("</DatiPagamento>");
    }
    x += QStringLiteral("</FatturaElettronicaBody></p:FatturaElettronica>\n");
    return x.toUtf8();
}

// The invoices of a first quarter: rates 22, 10, 5 and 4, a nature, a credit
// note, split payment, reverse charge, a purchase in two installments, a car
// (deductible 40%), and a sale with deferred VAT.
inline std::vector<Documento> Trimestre()
{
    // The order matters: the tests pick v4 (split payment) as [3], a2 as [6] and the
    // reverse-charge r1 as [7].
    std::vector<Documento> v;
    v.push_back({"v1.xml", "TD01", "2026-01-15", "1", true, "IT", {}, "Cliente S.p.A.",
                 {{"22.00", {}, "1000.00", "220.00", {}}, {"10.00", {}, "200.00", "20.00", {}}}, {}});
    // Two installments of 310.00 cover the total 500+20+100+0 = 620.00.
    v.push_back({"v2.xml", "TD01", "2026-02-10", "2", true, "IT", {}, "Cliente S.p.A.",
                 {{"4.00", {}, "500.00", "20.00", {}}, {{}, "N2.2", "100.00", "0.00", {}}}, {"310.00", "310.00"}});
    v.push_back({"v3.xml", "TD04", "2026-03-05", "3", true, "IT", {}, "Cliente S.p.A.",
                 {{"22.00", {}, "100.00", "22.00", {}}}, {}});
    v.push_back({"v4.xml", "TD01", "2026-03-20", "4", true, "IT", "80012345678", "Comune di Roma",
                 {{"22.00", {}, "1000.00", "220.00", "S"}}, {}});
    // Deferred VAT ("D") paid in two halves of 305.00, which together make 500+110.
    v.push_back({"v5.xml", "TD01", "2026-03-25", "5", true, "IT", {}, "Cliente S.p.A.",
                 {{"22.00", {}, "500.00", "110.00", "D"}}, {"305.00", "305.00"}});
    // A purchase whose two installments of 183.00 make 300+66; the register must still show it
    // once.
    v.push_back({"a1.xml", "TD01", "2026-01-20", "A1", false, "IT", {}, "Fornitore S.r.l.",
                 {{"22.00", {}, "300.00", "66.00", {}}}, {"183.00", "183.00"}});
    v.push_back({"a2.xml", "TD01", "2026-02-25", "A2", false, "IT", {}, "Fornitore S.r.l.",
                 {{"5.00", {}, "400.00", "20.00", {}}}, {}});
    // A TD17 from a German supplier, bought by the firm; the registers show it on both the sales
    // and the purchases side.
    v.push_back({"r1.xml", "TD17", "2026-03-31", "R1", false, "DE", "123456789", "Lieferant GmbH",
                 {{"22.00", {}, "1000.00", "220.00", {}}}, {}});
    return v;
}

// QVERIFY and QCOMPARE here return from this helper only; the calling test goes on after a
// failure.
inline void Scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(dati), dati.size());
}

// The third field is left empty, so this firm has no separate codice fiscale.
inline impostazioni::Ditta LaDitta() { return impostazioni::Ditta{QStringLiteral("Rossi Caff\u00E8 S.r.l."), kDitta, {}}; }

// A folder with the documents imported through the import pipeline.
inline void Importa(const QString &cartella, const std::vector<Documento> &documenti, const QString &categoria = {})
{
    // Fixture files go in "in"; the import then stores its own copies elsewhere in the folder.
    QDir(cartella).mkpath(QStringLiteral("in"));
    for (const Documento &d : documenti)
        Scrivi(cartella + QStringLiteral("/in/") + d.nome, Xml(d));
    // The firm is written into the folder before the invoices are prepared and imported there.
    QVERIFY(impostazioni::ScriviDitta(cartella, LaDitta()));
    fatture::Anteprima a = fatture::PreparaFatture(raccolta::RaccogliFatture({cartella + QStringLiteral("/in")}), LaDitta(),
                                            fatture::Scelta{categoria, QStringLiteral("0")}, cartella);
    // Any invoice rejected during preparation stops the helper before anything is imported.
    QCOMPARE(a.Conta(fatture::Stato::Errore), 0);
    QVERIFY(fatture::Importa(a, cartella).riuscito);
}

// Validates `xml` against the agency's schema; the errors, empty when valid.
inline QString ErroriSchema(const QByteArray &xml)
{
    QString errori;
    // LIPE_XSD is a directory supplied at build time; the schema file is expected inside it.
    const QByteArray xsd = QByteArray(LIPE_XSD) + "/fornituraIvp_2018_v1.xsd";
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(xsd.constData());
    xmlSchemaPtr schema = xmlSchemaParse(pc);
    // The parser context is needed only to compile the schema, so it is freed straight away.
    xmlSchemaFreeParserCtxt(pc);
    if (!schema)
        return QStringLiteral("schema non compilato");
    // XML_PARSE_NONET keeps libxml2 from fetching anything over the network while parsing.
    // "lipe.xml" is only the name used in messages.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "lipe.xml", nullptr, XML_PARSE_NONET);
    if (!doc) {
        xmlSchemaFree(schema);
        return QStringLiteral("XML non leggibile");
    }
    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
    // A captureless lambda converts to the C callback. Each validation error appends its message
    // to errori, which is reached through the user pointer.
    xmlSchemaSetValidStructuredErrors(
        vc, [](void *u, xmlError *e) { *static_cast<QString *>(u) += QString::fromUtf8(e->message); }, &errori);
    // libxml2 returns 0 for a valid document, a positive code for an invalid one and -1 for an
    // internal error.
    const int esito = xmlSchemaValidateDoc(vc, doc);
    xmlSchemaFreeValidCtxt(vc);
    xmlFreeDoc(doc);
    xmlSchemaFree(schema);
    // A failure that reported no message still yields non-empty text, so a comparison with an
    // empty QString fails.
    if (esito != 0 && errori.isEmpty())
        errori = QStringLiteral("non valido");
    return errori;
}

} // namespace ivadiprova
