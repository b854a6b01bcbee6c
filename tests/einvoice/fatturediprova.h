/*
 * Builds FatturaPA-style invoice XML from plain structs. A Fattura holds a seller and a buyer
 * (Parte) and one or more bodies (Corpo) with their installments (Rata), and Xml writes the
 * ordinary or the simplified layout depending on a flag. Utf8 and Codificata turn that text into
 * bytes, and Firmatario wraps bytes in a CMS signature by running the openssl command. Base64 and
 * Zip pack the results, and Scrivi puts them on disk. The defaults give a complete invoice with
 * one body and one installment, which a test alters field by field.
 */
#pragma once
// Small invoices written for the tests, after the public FatturaPA layout:
// a builder for the ordinary and the simplified format, the firm of the tests,
// signing with a throwaway certificate made at test time, and zip bundles.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <vector>

namespace prova {

// The firm of the tests and two others.
inline const QString kDitta = QStringLiteral("12345678903");
inline const QString kFornitore = QStringLiteral("01234567897");
inline const QString kCliente = QStringLiteral("09876543217");

// One DettaglioPagamento of an ordinary invoice. Opz leaves out the empty optional fields, while
// modalita and importo are always written. Amounts use a dot, as in the XML.
struct Rata {
    QString modalita = QStringLiteral("MP05");
    QString importo = QStringLiteral("122.00");
    QString scadenza = {};    // DataScadenzaPagamento
    QString riferimento = {}; // DataRiferimentoTerminiPagamento
    QString giorni = {};
    QString iban = {};
};

// One FatturaElettronicaBody. Each pair in riepiloghi (amount, tax) becomes a DatiRiepilogo in the
// ordinary format and a DatiBeniServizi in the simplified one.
struct Corpo {
    QString tipo = QStringLiteral("TD01");
    QString data = QStringLiteral("2024-03-18");
    QString numero = QStringLiteral("123");
    QString totale;            // ImportoTotaleDocumento, none when empty
    QStringList causali;
    QString descrizione = QStringLiteral("Consulenza");
    std::vector<std::pair<QString, QString>> riepiloghi = {{QStringLiteral("100.00"), QStringLiteral("22.00")}};
    // An empty vector leaves out DatiPagamento altogether.
    std::vector<Rata> rate = {Rata{}};
};

// A seller or a buyer. A null codice leaves out IdFiscaleIVA; an empty cf, denominazione, nome or
// cognome leaves out just that element.
struct Parte {
    QString paese = QStringLiteral("IT");
    QString codice;
    QString cf;
    QString denominazione;
    QString nome, cognome;
    QString indirizzo = QStringLiteral("Via Roma"), civico = QStringLiteral("1"), cap = QStringLiteral("00100"),
            comune = QStringLiteral("Roma"), provincia = QStringLiteral("RM");
    QString email;
};

struct Fattura {
    // Xml drops the last character to name the namespace, so "p:" declares xmlns:p and prefixes
    // the root.
    QString prefisso = QStringLiteral("p:");    // "" for the default namespace
    QString formato = QStringLiteral("FPR12");
    QString dichiarazione = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    Parte cedente{QStringLiteral("IT"), kFornitore, QString(), QStringLiteral("Alfa Forniture S.r.l."), {}, {},
                  QStringLiteral("Via Verdi"), QStringLiteral("12"), QStringLiteral("20121"),
                  QStringLiteral("Milano"), QStringLiteral("MI"), QStringLiteral("amministrazione@alfa.example")};
    Parte cessionario{QStringLiteral("IT"), kDitta, QString(), QStringLiteral("Rossi Caff\u00E8 S.n.c."), {}, {},
                      QStringLiteral("Corso Italia"), QStringLiteral("5"), QStringLiteral("10121"),
                      QStringLiteral("Torino"), QStringLiteral("TO"), {}};
    std::vector<Corpo> corpi = {Corpo{}};
    bool semplificata = false;
    // Raw XML that is not escaped, placed in both formats.
    QString inPiu;                                // inserted in the header, after the seller
};

// One element with text content. A null value gives nothing at all, while an empty but non-null
// value gives an empty element. Only & and < are escaped.
inline QString E(const QString &nome, const QString &valore)
{
    if (valore.isNull())
        return {};
    QString v = valore;
    v.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    return QStringLiteral("<%1>%2</%1>").arg(nome, v);
}

inline QString Sede(const Parte &p)
{
    return QStringLiteral("<Sede>") + E("Indirizzo", p.indirizzo) + E("NumeroCivico", p.civico) + E("CAP", p.cap)
           + E("Comune", p.comune) + E("Provincia", p.provincia) + E("Nazione", p.paese)
           + QStringLiteral("</Sede>");
}

inline QString IdIva(const Parte &p)
{
    if (p.codice.isNull())
        return {};
    return QStringLiteral("<IdFiscaleIVA>") + E("IdPaese", p.paese) + E("IdCodice", p.codice)
           + QStringLiteral("</IdFiscaleIVA>");
}

inline QString Anagrafica(const Parte &p)
{
    // Empty names are turned into null so E leaves them out; for example, a company gets only
    // Denominazione and a person only Nome and Cognome.
    return QStringLiteral("<Anagrafica>") + E("Denominazione", p.denominazione.isEmpty() ? QString() : p.denominazione)
           + E("Nome", p.nome.isEmpty() ? QString() : p.nome) + E("Cognome", p.cognome.isEmpty() ? QString() : p.cognome)
           + QStringLiteral("</Anagrafica>");
}

inline QString Opz(const QString &nome, const QString &v) { return v.isEmpty() ? QString() : E(nome, v); }

inline QString Xml(const Fattura &f)
{
    QString x = f.dichiarazione;
    // The root name carries the prefix, so the closing tag at the end matches it. The simplified
    // format uses its own root with the 1.0 namespace, and the ordinary format uses the 1.2
    // namespace.
    const QString radice = f.prefisso + (f.semplificata ? "FatturaElettronicaSemplificata" : "FatturaElettronica");
    const QString ns = f.semplificata ? "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.0"
                                      : "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2";
    const QString decl = f.prefisso.isEmpty() ? QStringLiteral("xmlns=\"%1\"").arg(ns)
                                              : QStringLiteral("xmlns:%1=\"%2\"").arg(f.prefisso.chopped(1), ns);
    // versione and FormatoTrasmissione both come from formato, so changing formato changes both.
    x += QStringLiteral("<%1 %2 versione=\"%3\" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\">")
             .arg(radice, decl, f.formato);
    x += QStringLiteral("<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese>"
                        "<IdCodice>01234567897</IdCodice></IdTrasmittente><ProgressivoInvio>00001</ProgressivoInvio>")
         + E("FormatoTrasmissione", f.formato) + QStringLiteral("<CodiceDestinatario>0000000</CodiceDestinatario></DatiTrasmissione>");
    if (f.semplificata) {
        // The simplified seller puts identifiers, names and Sede directly under CedentePrestatore,
        // without DatiAnagrafici and without Contatti.
        x += QStringLiteral("<CedentePrestatore>") + IdIva(f.cedente) + Opz("CodiceFiscale", f.cedente.cf)
             + Opz("Denominazione", f.cedente.denominazione) + Opz("Nome", f.cedente.nome)
             + Opz("Cognome", f.cedente.cognome) + Sede(f.cedente) + QStringLiteral("<RegimeFiscale>RF01</RegimeFiscale></CedentePrestatore>");
        x += f.inPiu;
        x += QStringLiteral("<CessionarioCommittente><IdentificativiFiscali>") + IdIva(f.cessionario)
             + Opz("CodiceFiscale", f.cessionario.cf) + QStringLiteral("</IdentificativiFiscali><AltriDatiIdentificativi>")
             + Opz("Denominazione", f.cessionario.denominazione) + Opz("Nome", f.cessionario.nome)
             + Opz("Cognome", f.cessionario.cognome) + Sede(f.cessionario)
             + QStringLiteral("</AltriDatiIdentificativi></CessionarioCommittente>");
    } else {
        x += QStringLiteral("<CedentePrestatore><DatiAnagrafici>") + IdIva(f.cedente) + Opz("CodiceFiscale", f.cedente.cf)
             + Anagrafica(f.cedente) + QStringLiteral("<RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici>")
             + Sede(f.cedente)
             + (f.cedente.email.isEmpty() ? QString() : "<Contatti>" + E("Email", f.cedente.email) + "</Contatti>")
             + QStringLiteral("</CedentePrestatore>");
        x += f.inPiu;
        x += QStringLiteral("<CessionarioCommittente><DatiAnagrafici>") + IdIva(f.cessionario)
             + Opz("CodiceFiscale", f.cessionario.cf) + Anagrafica(f.cessionario)
             + QStringLiteral("</DatiAnagrafici>") + Sede(f.cessionario) + QStringLiteral("</CessionarioCommittente>");
    }
    x += QStringLiteral("</FatturaElettronicaHeader>");
    // Each Corpo gives one body, so several corpi make a batch of documents under one header.
    for (const Corpo &c : f.corpi) {
        x += QStringLiteral("<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento>") + E("TipoDocumento", c.tipo)
             + QStringLiteral("<Divisa>EUR</Divisa>") + E("Data", c.data) + E("Numero", c.numero)
             + Opz("ImportoTotaleDocumento", c.totale);
        for (const QString &k : c.causali)
            x += E("Causale", k);
        x += QStringLiteral("</DatiGeneraliDocumento></DatiGenerali>");
        if (f.semplificata) {
            // Simplified bodies have no line details and no payment data: there is one
            // DatiBeniServizi per summary pair, each repeating the body's descrizione.
            for (const auto &[imp, iva] : c.riepiloghi)
                x += QStringLiteral("<DatiBeniServizi>") + E("Descrizione", c.descrizione) + E("Importo", imp)
                     + QStringLiteral("<DatiIVA>") + E("Imposta", iva) + QStringLiteral("</DatiIVA></DatiBeniServizi>");
        } else {
            // The single line is fixed at 100.00 with 22.00 VAT whatever riepiloghi holds; only
            // the summaries follow riepiloghi.
            x += QStringLiteral("<DatiBeniServizi><DettaglioLinee><NumeroLinea>1</NumeroLinea>") + E("Descrizione", c.descrizione)
                 + QStringLiteral("<PrezzoTotale>100.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>");
            for (const auto &[imp, iva] : c.riepiloghi)
                x += QStringLiteral("<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA>") + E("ImponibileImporto", imp)
                     + E("Imposta", iva) + QStringLiteral("</DatiRiepilogo>");
            x += QStringLiteral("</DatiBeniServizi>");
            if (!c.rate.empty()) {
                // TP01 for more than one installment and TP02 for exactly one; for example, two
                // Rata give TP01 and two DettaglioPagamento.
                x += QStringLiteral("<DatiPagamento><CondizioniPagamento>%1</CondizioniPagamento>")
                         .arg(c.rate.size() > 1 ? "TP01" : "TP02");
                for (const Rata &r : c.rate)
                    x += QStringLiteral("<DettaglioPagamento>") + E("ModalitaPagamento", r.modalita)
                         + Opz("DataRiferimentoTerminiPagamento", r.riferimento) + Opz("GiorniTerminiPagamento", r.giorni)
                         + Opz("DataScadenzaPagamento", r.scadenza) + E("ImportoPagamento", r.importo)
                         + Opz("IBAN", r.iban) + QStringLiteral("</DettaglioPagamento>");
                x += QStringLiteral("</DatiPagamento>");
            }
        }
        x += QStringLiteral("</FatturaElettronicaBody>");
    }
    x += QStringLiteral("</%1>\n").arg(radice);
    return x;
}

inline QByteArray Utf8(const Fattura &f) { return Xml(f).toUtf8(); }

// The same invoice in another encoding, named by its declaration.
inline QByteArray Codificata(Fattura f, const char *codifica)
{
    f.dichiarazione = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QString::fromLatin1(codifica));
    // WriteBom puts a byte order mark before the text. An encoding name that QStringEncoder does
    // not know gives an empty result.
    QStringEncoder enc(codifica, QStringConverter::Flag::WriteBom);
    if (!enc.isValid())
        return {};
    return enc.encode(Xml(f));
}

// A throwaway signer, made once per test run with the openssl command.
class Firmatario
{
public:
    // Makes a self-signed RSA key and certificate, valid for two days, in the temporary directory.
    // Pronto reports whether that command succeeded.
    Firmatario()
    {
        m_ok = Esegui({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", File("k.pem"), "-out", File("c.pem"),
                       "-subj", "/CN=Firmatario di prova", "-days", "2"});
    }
    bool Pronto() const { return m_ok; }
    // A CMS SignedData in DER holding `contenuto` (or, `staccata`, only its signature).
    QByteArray Firma(const QByteArray &contenuto, bool staccata = false)
    {
        // The content passes through in.xml and the result through out.p7m, and both files are
        // overwritten on each call, so calls on one Firmatario must not overlap.
        QFile in(File("in.xml"));
        if (!in.open(QIODevice::WriteOnly))
            return {};
        in.write(contenuto);
        in.close();
        // For a detached signature -nodetach is left out, so openssl cms writes only the
        // signature. -binary keeps the bytes from line-ending conversion.
        if (!Esegui({"cms", "-sign", staccata ? "-binary" : "-nodetach", "-binary", "-in", File("in.xml"), "-signer", File("c.pem"),
                     "-inkey", File("k.pem"), "-outform", "DER", "-out", File("out.p7m")}))
            return {};
        QFile out(File("out.p7m"));
        return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
    }

private:
    QString File(const char *n) const { return m_dir.filePath(QString::fromLatin1(n)); }
    static bool Esegui(const QStringList &a)
    {
        QProcess p;
        p.start(QStringLiteral("openssl"), a);
        // True only when openssl ends by itself within a minute with status 0; a program that
        // cannot be started also gives false.
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Base64 in lines of `riga` characters (0: one line) ended by `fine`.
inline QByteArray Base64(const QByteArray &d, int riga = 0, const QByteArray &fine = "\n", bool padding = true)
{
    QByteArray b = d.toBase64();
    // Trailing '=' characters are dropped when padding is false: for example, "ab" encodes as
    // "YWI=" and becomes "YWI".
    if (!padding)
        while (b.endsWith('='))
            b.chop(1);
    if (riga <= 0)
        return b;
    QByteArray r;
    // Every line, the last and shorter one included, ends with fine: with riga 3, "YWJjZA=="
    // becomes "YWJ", "jZA" and "==", each followed by fine.
    for (qsizetype i = 0; i < b.size(); i += riga)
        r += b.mid(i, riga) + fine;
    return r;
}

// A zip bundle of (member path, bytes).
inline QByteArray Zip(const std::vector<std::pair<QString, QByteArray>> &membri)
{
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    // The whole bundle is built in a 16 MiB buffer, and usati receives the number of bytes
    // written.
    std::vector<char> buf(1 << 24);
    size_t usati = 0;
    archive_write_open_memory(a, buf.data(), buf.size(), &usati);
    for (const auto &[nome, dati] : membri) {
        archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, nome.toUtf8().constData());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, dati.size());
        archive_write_header(a, e);
        archive_write_data(a, dati.constData(), static_cast<size_t>(dati.size()));
        archive_entry_free(e);
    }
    // Closing writes the zip's final records, so usati is read only after it.
    archive_write_close(a);
    archive_write_free(a);
    return QByteArray(buf.data(), static_cast<qsizetype>(usati));
}

inline bool Scrivi(const QString &percorso, const QByteArray &dati)
{
    // Creates any missing parent directories first. The result is true only when the file opened
    // and every byte was written.
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
}

} // namespace prova
