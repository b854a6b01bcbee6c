/*
 * Tests the e-invoice chain from raw bytes to archived cards. It reads invoice XML in several
 * encodings and in malformed forms, opens signed envelopes in DER, base64 and PEM wrappings, and
 * turns an invoice into movement cards with direction, dates, amount and causale. It also gathers
 * files from folders and zip bundles and imports cards into per-year archives without duplicates.
 * Test invoices are prova::Fattura values rendered to bytes by prova::Utf8 or prova::Codificata,
 * often edited afterwards by plain string replacement. Import tests call PreparaFatture first,
 * which only classifies, and then Importa, which writes the archives and attachments.
 */
#include "base/cp1252.h"
#include "archive/scansione.h"
#include "base/cartella.h"
#include "einvoice/fattura.h"
#include "einvoice/firma.h"
#include "einvoice/importazione.h"
#include "einvoice/raccolta.h"
#include "einvoice/vista.h"

#include "archivi.h"
#include "fatturediprova.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QTest>

using prova::Fattura;

namespace {

// The firm every test imports for: its display name, its identifier prova::kDitta, and an empty
// third field. Card direction depends on whether the firm is the invoice's seller or buyer.
impostazioni::Ditta LaDitta() { return {QStringLiteral("Rossi Caff\u00E8 S.n.c."), prova::kDitta, QString()}; }

// The invoice the firm receives: an expense of 122,00 in one installment.
Fattura Ricevuta() { return Fattura{}; }
// The invoice the firm issues.
Fattura Emessa()
{
    // The default test invoice has the firm as buyer. Swapping the two parties makes the firm the
    // seller, and the buyer is then rewritten as a separate client with its own code, name and no
    // email.
    Fattura f;
    std::swap(f.cedente, f.cessionario);
    f.cessionario.codice = prova::kCliente;
    f.cessionario.denominazione = QStringLiteral("Beta Clienti S.p.A.");
    f.cessionario.email = QString();
    return f;
}

// Runs the three stages in order: firma::Apri unwraps any signature, fatturapa::LeggiXml parses,
// and fatture::DaFattura builds the cards. The first failing stage stops the chain with an empty
// result. Its message goes to errore when a pointer is given, so callers can tell which stage
// refused.
fatture::SchedeFattura Schede(const QByteArray &dati, QString *errore = nullptr)
{
    const firma::Contenuto c = firma::Apri(dati);
    // An unsigned document is not an error here: only Tipo::Errata stops the chain, and plain XML
    // passes through in c.xml.
    if (c.tipo == firma::Tipo::Errata) {
        if (errore)
            *errore = c.errore;
        return {};
    }
    const auto l = fatturapa::LeggiXml(c.xml);
    if (!l.fattura) {
        if (errore)
            *errore = l.errore;
        return {};
    }
    // The choice {"Fornitori", "7"} fills the card's Categoria and Preavviso, as campiDellaScheda
    // checks. The same file name goes in twice, for the attachment field and for the note.
    auto s = fatture::DaFattura(*l.fattura, LaDitta(), {QStringLiteral("Fornitori"), QStringLiteral("7")},
                                QStringLiteral("f.xml"), QStringLiteral("f.xml"));
    // DaFattura can return a result that carries its own error, for example kNonRiguarda. That
    // error is copied out even though the result is returned as well.
    if (errore)
        *errore = s.errore;
    return s;
}

} // namespace

// Qt Test runs each private slot as a test case. A slot named x_data supplies the rows for slot x,
// which reads each column by name with QFETCH.
class TestFatture : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives input bytes, a fragment the error must contain (empty when the document must
    // be read) and the buyer's name expected after reading. lettura also checks the seller, the
    // single body and its number 123 on every successful row, so each edit keeps those fields
    // intact.
    void lettura_data()
    {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("errore");     // part of the error, empty when read
        QTest::addColumn<QString>("cessionario"); // name read
        Fattura accenti = Ricevuta();
        accenti.cessionario.denominazione = QStringLiteral("Caff\u00E8 \u00C0ncora \u00F2 \u00F9 S.r.l.");
        const QString conAccenti = accenti.cessionario.denominazione;
        // All five encoding rows share one name with accented letters, so a wrong decoding of any
        // byte shows up as a mismatch in the name.
        QTest::newRow("UTF-8 con prefisso") << prova::Utf8(accenti) << "" << conAccenti;
        QTest::newRow("UTF-8 con BOM") << QByteArray("\xEF\xBB\xBF") + prova::Utf8(accenti) << "" << conAccenti;
        QTest::newRow("windows-1252") << prova::Codificata(accenti, "windows-1252") << "" << conAccenti;
        QTest::newRow("ISO-8859-1") << prova::Codificata(accenti, "ISO-8859-1") << "" << conAccenti;
        QTest::newRow("UTF-16") << prova::Codificata(accenti, "UTF-16") << "" << conAccenti;
        Fattura senza = accenti;
        senza.dichiarazione.clear();
        senza.prefisso.clear();
        // Dropping both the XML declaration and the namespace prefix must still leave a readable
        // invoice: the reader cannot rely on either one being present.
        QTest::newRow("senza dichiarazione, spazio dei nomi predefinito") << prova::Utf8(senza) << "" << conAccenti;
        Fattura altro = accenti;
        altro.prefisso = QStringLiteral("ns3:");
        QTest::newRow("altro prefisso") << prova::Utf8(altro) << "" << conAccenti;
        Fattura sempl = accenti;
        sempl.semplificata = true;
        sempl.formato = QStringLiteral("FSM10");
        QTest::newRow("semplificata") << prova::Utf8(sempl) << "" << conAccenti;
        Fattura senzaNome = sempl;
        senzaNome.cessionario.denominazione.clear();
        // A simplified invoice's buyer may lack a name. Reading still succeeds and Nominativo
        // yields an empty string.
        QTest::newRow("semplificata, cessionario senza nome") << prova::Utf8(senzaNome) << "" << "";
        Fattura soloCf = accenti;
        soloCf.cessionario.codice.clear();
        soloCf.cessionario.cf = QStringLiteral("RSSMRA85T10A562S");
        QTest::newRow("cessionario con il solo codice fiscale") << prova::Utf8(soloCf) << "" << conAccenti;

        // Empty input and input made only of whitespace both report "vuoto" rather than a parse
        // error.
        QTest::newRow("vuoto") << QByteArray() << "vuoto" << "";
        QTest::newRow("solo spazi") << QByteArray(" \n ") << "vuoto" << "";
        QTest::newRow("non una fattura") << QByteArray("<?xml version=\"1.0\"?><nota><a>1</a></nota>")
                                         << "non \u00E8 una fattura" << "";
        // Cutting the valid document at 700 bytes leaves unclosed elements, which is reported as
        // invalid XML.
        QTest::newRow("XML tagliato") << prova::Utf8(accenti).left(700) << "non \u00E8 un XML valido" << "";
        QByteArray bomba = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                           "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                           "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">]>"
                           "<p:FatturaElettronica xmlns:p=\"x\"><a>&lol2;</a></p:FatturaElettronica>";
        // Both DOCTYPE rows are refused with a message naming DOCTYPE, whether they declare nested
        // entities or an external one. Entity expansion is therefore never reached.
        QTest::newRow("bomba di entit\u00E0") << bomba << "DOCTYPE" << "";
        QTest::newRow("entit\u00E0 esterna")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a>&x;</a>") << "DOCTYPE" << "";
        Fattura senzaNumero = accenti;
        senzaNumero.corpi[0].numero = QString();
        QTest::newRow("manca Numero") << prova::Utf8(senzaNumero) << "Numero" << "";
        Fattura senzaImporto = accenti;
        senzaImporto.corpi[0].rate[0].importo = QString();
        QTest::newRow("manca ImportoPagamento") << prova::Utf8(senzaImporto) << "ImportoPagamento" << "";
        Fattura senzaCorpo = accenti;
        senzaCorpo.corpi.clear();
        QTest::newRow("manca il corpo") << prova::Utf8(senzaCorpo) << "FatturaElettronicaBody" << "";
        Fattura senzaId = accenti;
        senzaId.cedente.codice = QString();
        // A seller with no identifier is refused. The message names both alternatives, partita IVA
        // or codice fiscale.
        QTest::newRow("cedente senza identificativo") << prova::Utf8(senzaId)
                                                      << "identificativo fiscale di CedentePrestatore (partita IVA o codice fiscale)" << "";
        // The XML itself: what a well-formed document may hold, and what makes
        // it refused. Each row rewrites the buyer's name (or the whole
        // document) of a valid invoice.
        Fattura f = Ricevuta();
        f.cessionario.denominazione = QStringLiteral("NOME");
        // base holds the literal marker >NOME< exactly once, and conNome swaps it for any raw byte
        // sequence. This lets each row below test one XML construct in the buyer's name without
        // rebuilding the invoice.
        const QByteArray base = prova::Utf8(f);
        QVERIFY(base.contains(">NOME<"));
        auto conNome = [&](const QByteArray &nome) { return QByteArray(base).replace(">NOME<", ">" + nome + "<"); };
        const QString nonValido = QStringLiteral("non \u00E8 un XML valido");
        QTest::newRow("entit\u00E0 predefinite") << conNome("A &amp; B &lt;C&gt; &quot;D&quot; &apos;E&apos;") << ""
                                             << "A & B <C> \"D\" 'E'";
        QTest::newRow("riferimenti a caratteri") << conNome("Caff&#233; &#xC0;ncora &#x1F600;") << ""
                                                 << QString("Caff\u00E9 \u00C0ncora ") + QString::fromUcs4(U"\U0001F600");
        QTest::newRow("CDATA") << conNome("<![CDATA[Rossi & <Figli>]]> S.p.A.") << "" << "Rossi & <Figli> S.p.A.";
        // Comments and processing instructions inside text vanish without leaving a gap: "Ros" and
        // "si Srl" join into "Rossi Srl".
        QTest::newRow("commento e istruzione") << conNome("Ros<!-- nota -->si<?pi x?> Srl") << "" << "Rossi Srl";
        // A quoted attribute value may contain '>', and spaces around '=' are allowed. Attributes
        // never change the element's text, which stays NOME.
        QTest::newRow("attributi") << QByteArray(base).replace("<Denominazione>", "<Denominazione a=\"1>2\" b = 'x&amp;y'>")
                                   << "" << "NOME";
        QTest::newRow("elemento vuoto") << QByteArray(base).replace("<Denominazione>", "<Altro/><Denominazione>") << "" << "NOME";
        // Each row from here to the unknown-encoding row must be refused with the generic
        // invalid-XML message. They cover undeclared entities, a bare ampersand, the code point 0,
        // code points beyond U+10FFFF, broken or overlong UTF-8, a control byte, mismatched tags,
        // '<' in an attribute, unquoted attributes, a second root, trailing text and an unclosed
        // comment.
        QTest::newRow("entit\u00E0 non dichiarata") << conNome("A&nbsp;B") << nonValido << "";
        QTest::newRow("& da solo") << conNome("A & B") << nonValido << "";
        QTest::newRow("riferimento a un carattere vietato") << conNome("A&#0;B") << nonValido << "";
        QTest::newRow("oltre U+10FFFF") << conNome("A&#x110000;B") << nonValido << "";
        QTest::newRow("UTF-8 non valido") << conNome("A\xC3\x28" "B") << nonValido << "";
        QTest::newRow("forma lunga di UTF-8") << conNome("A\xC0\xAF" "B") << nonValido << "";
        QTest::newRow("carattere di controllo") << conNome("A\x01B") << nonValido << "";
        QTest::newRow("chiusura sbagliata") << QByteArray(base).replace("</Denominazione>", "</Nome>") << nonValido << "";
        QTest::newRow("< nel valore") << QByteArray(base).replace("<Denominazione>", "<Denominazione a=\"<\">")
                                      << nonValido << "";
        QTest::newRow("attributo senza virgolette") << QByteArray(base).replace("<Denominazione>", "<Denominazione a=1>")
                                                    << nonValido << "";
        QTest::newRow("seconda radice") << base + "<FatturaElettronica/>" << nonValido << "";
        QTest::newRow("testo dopo la radice") << base + "x" << nonValido << "";
        QTest::newRow("commento non chiuso") << conNome("A<!-- B") << nonValido << "";
        // An encoding name the reader cannot map is reported by that name rather than as generic
        // invalid XML.
        QTest::newRow("codifica sconosciuta")
            << QByteArray(base).replace("encoding=\"UTF-8\"", "encoding=\"klingon-7\"") << "codifica klingon-7" << "";
        QTest::newRow("DOCTYPE dopo la radice") << conNome("<!DOCTYPE x>") << nonValido << "";
        // Text as a conforming parser delivers it, and what it refuses.
        QTest::newRow("spazio in CDATA tra due testi") << conNome("FT<![CDATA[ ]]>1") << "" << "FT 1";
        QTest::newRow("spazio tra commento e testo") << conNome("A<!-- c --> B") << "" << "A B";
        // Line ends are normalised: both CRLF and a lone CR become LF in the delivered text.
        QTest::newRow("CR e CRLF come a capo") << conNome("A\r\nB\rC") << "" << "A\nB\nC";
        QTest::newRow("due trattini nel commento") << conNome("A<!-- a -- b -->B") << nonValido << "";
        QTest::newRow("]]> nel testo") << conNome("A]]>B") << nonValido << "";
        QTest::newRow("attributo ripetuto")
            << QByteArray(base).replace("<Denominazione>", "<Denominazione a=\"1\" a=\"2\">") << nonValido << "";
        QTest::newRow("nome di elemento non ammesso") << conNome("A<1x/>B") << nonValido << "";
        QTest::newRow("dichiarazione nel testo") << conNome("<?xml version=\"1.0\"?>") << nonValido << "";
        // The XML declaration must be the very first bytes. A single leading space makes it a
        // misplaced processing instruction, which is invalid.
        QTest::newRow("dichiarazione dopo uno spazio") << " " + base << nonValido << "";
        const QByteArray cp1252 = QByteArray(base).replace("encoding=\"UTF-8\"", "encoding=\"windows-1252\"");
        // With the declaration saying windows-1252, byte E8 is read as è and byte 80 as the euro
        // sign, as the expected name shows.
        QTest::newRow("windows-1252") << QByteArray(cp1252).replace(">NOME<", ">Caff\xE8 \x80<") << ""
                                      << "Caff\u00E8 \u20AC";
        QTest::newRow("byte che windows-1252 non definisce") << QByteArray(cp1252).replace(">NOME<", ">A\x81" "B<")
                                                             << nonValido << "";
        // libxml2 follows the declaration over a UTF-8 byte-order mark.
        QTest::newRow("BOM e dichiarazione latin-1")
            << "\xEF\xBB\xBF" + QByteArray(base).replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"")
                                  .replace(">NOME<", ">Caff\xC3\xA8<")
            << "" << "Caff\u00C3\u00A8";
    }
    void lettura()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QString, errore);
        QFETCH(QString, cessionario);
        // Only LeggiXml is tested here, with no signature unwrapping and no card building.
        const auto l = fatturapa::LeggiXml(dati);
        if (errore.isEmpty()) {
            // On failure, the parser's own message becomes the test's diagnostic.
            QVERIFY2(l.fattura.has_value(), qPrintable(l.errore));
            QCOMPARE(l.fattura->cessionario.Nominativo(), cessionario);
            QCOMPARE(l.fattura->cedente.idCodice, prova::kFornitore);
            QCOMPARE(l.fattura->documenti.size(), size_t(1));
            QCOMPARE(l.fattura->documenti[0].numero, QString("123"));
        } else {
            QVERIFY(!l.fattura);
            // The expected error is matched as a substring, so rows give just a distinctive
            // fragment of the message.
            QVERIFY2(l.errore.contains(errore), qPrintable(l.errore));
        }
    }

    // Damaged documents, made by random edits of a valid one: each is read
    // or refused with a reason, never past its end (the sanitizer build
    // watches the reads).
    void documentiDanneggiati()
    {
        // The invoice is read from a fixed seed, so a failing case is reproduced on every run. The
        // data of the failing document is printed with the failure.
        const QByteArray base = prova::Utf8(Ricevuta());
        const QByteArray pezzi[] = {"<", ">", "&", ";", "\"", "'", "/", "<!--", "-->", "<![CDATA[", "]]>", "<?", "?>",
                                    "&#", "&#x", "\xC3", "\xF0\x9F", "</", "/>", "=", " "};
        QRandomGenerator caso(20261213);
        int letti = 0;
        // 3000 documents, each damaged by one to four random edits: truncation, removal of 1 to 8
        // bytes, insertion of an XML-significant fragment, or one byte overwritten.
        for (int i = 0; i < 3000; ++i) {
            QByteArray d = base;
            for (int k = 1 + int(caso.bounded(4)); k > 0; --k) {
                // pos ranges from 0 to size inclusive, so truncate and insert may act at the very
                // end.
                const qsizetype pos = caso.bounded(d.size() + 1);
                switch (caso.bounded(4)) {
                case 0:
                    d.truncate(pos);
                    break;
                case 1:
                    d.remove(pos, 1 + caso.bounded(8));
                    break;
                case 2:
                    d.insert(pos, pezzi[caso.bounded(int(std::size(pezzi)))]);
                    break;
                default:
                    // pos may equal the size, where there is no byte to overwrite, so that
                    // position is skipped.
                    if (pos < d.size())
                        d[pos] = char(caso.bounded(256));
                }
            }
            const auto l = fatturapa::LeggiXml(d);
            // Exactly one outcome per document: either an invoice with an empty error, or no
            // invoice with a non-empty error. Both or neither fails.
            QVERIFY2(l.fattura.has_value() != !l.errore.isEmpty(), d.constData());
            letti += l.fattura.has_value();
        }
        // Checks that the damage did not always refuse: without a success the fuzzing would
        // exercise only the error paths.
        QVERIFY(letti > 0); // some edits leave a valid invoice
    }

    void limiti()
    {
        QByteArray grande = prova::Utf8(Ricevuta());
        // Appending kDimensioneMassima blanks puts the input over the limit by the whole invoice's
        // length, so the size check must trigger. Its message names the 20 MB limit.
        grande.append(QByteArray(fatturapa::kDimensioneMassima, ' '));
        QVERIFY(fatturapa::LeggiXml(grande).errore.contains("20 MB"));
        // 200 nested elements inside the root go past the allowed depth, which is reported as a
        // document too complex to read.
        QByteArray profondo = "<FatturaElettronica>" + QByteArray("<a>").repeated(200) + QByteArray("</a>").repeated(200)
                              + "</FatturaElettronica>";
        QVERIFY(fatturapa::LeggiXml(profondo).errore.contains("complesso"));
    }

    // involucro selects how the signed DER is wrapped in firme's switch. tipo is the firma::Tipo
    // value expected from firma::Apri.
    void firme_data()
    {
        QTest::addColumn<int>("involucro");
        QTest::addColumn<int>("tipo");
        QTest::newRow("DER") << 0 << int(firma::Tipo::Integra);
        QTest::newRow("base64 su una riga") << 1 << int(firma::Tipo::Integra);
        QTest::newRow("base64 a righe LF") << 2 << int(firma::Tipo::Integra);
        QTest::newRow("base64 a righe CRLF") << 3 << int(firma::Tipo::Integra);
        QTest::newRow("base64 due volte") << 4 << int(firma::Tipo::Integra);
        QTest::newRow("base64 senza =") << 5 << int(firma::Tipo::Integra);
        QTest::newRow("PEM") << 6 << int(firma::Tipo::Integra);
        QTest::newRow("contenuto alterato") << 7 << int(firma::Tipo::Errata);
        QTest::newRow("busta tagliata") << 8 << int(firma::Tipo::Errata);
        QTest::newRow("byte a caso") << 9 << int(firma::Tipo::Errata);
        QTest::newRow("XML in chiaro") << 10 << int(firma::Tipo::NonFirmato);
    }
    void firme()
    {
        QFETCH(int, involucro);
        QFETCH(int, tipo);
        // Both the signer and der are static, so the key is set up and the XML signed once, then
        // shared by all rows of this test.
        static prova::Firmatario firmatario;
        QVERIFY(firmatario.Pronto());
        const QByteArray xml = prova::Utf8(Ricevuta());
        static const QByteArray der = firmatario.Firma(xml);
        QVERIFY(!der.isEmpty());
        QByteArray dati;
        // atteso is the XML that Apri must recover. Only the unpadded-base64 row changes it,
        // because that row signs a padded copy.
        QByteArray atteso = xml;
        switch (involucro) {
        case 0: dati = der; break;
        case 1: dati = prova::Base64(der); break;
        case 2: dati = prova::Base64(der, 76, "\n"); break;
        case 3: dati = prova::Base64(der, 64, "\r\n"); break;
        // Base64 of base64, with CRLF lines inside and LF lines outside. Apri must unwrap both
        // layers to reach the DER.
        case 4: dati = prova::Base64(prova::Base64(der, 76, "\r\n"), 76, "\n"); break;
        case 5: {
            // Padding shows only when the length is not a multiple of three:
            // the content grows by a blank until it is not.
            QByteArray firmato = der;
            // Adds one, two, then three blanks to the XML until the signature's length is not a
            // multiple of three. atteso follows each new XML, so the comparison below matches the
            // content actually signed.
            for (int k = 1; firmato.size() % 3 == 0 && k < 4; ++k)
                firmato = firmatario.Firma(atteso = xml + QByteArray(k, ' '));
            QVERIFY(firmato.size() % 3 != 0);
            // The false argument writes no padding, which the endsWith check confirms. This row
            // therefore tests that Apri accepts base64 without trailing '='.
            dati = prova::Base64(firmato, 0, "", false);
            QVERIFY(!dati.endsWith('='));
            break;
        }
        case 6: dati = "-----BEGIN PKCS7-----\n" + prova::Base64(der, 64, "\n") + "-----END PKCS7-----\n"; break;
        case 7: {
            dati = der;
            // The signed XML appears in plain bytes inside the DER, so the seller's name can be
            // found and one letter changed. The signature no longer matches and Apri must report
            // Errata.
            const qsizetype i = dati.indexOf("Alfa Forniture");
            QVERIFY(i > 0);
            dati[i] = 'E';
            break;
        }
        // Cutting the envelope in half leaves an incomplete structure that must be refused rather
        // than read past its end.
        case 8: dati = der.left(der.size() / 2); break;
        case 9: {
            // Fixed seed 19, logged through qInfo so a failure can be reproduced. 4000 random
            // bytes are generated, with the first byte forced to 0x30.
            QRandomGenerator g(19);
            qInfo("seme 19");
            dati.resize(4000);
            for (char &c : dati)
                c = static_cast<char>(g.bounded(256));
            dati[0] = 0x30;
            break;
        }
        case 10: dati = xml; break;
        }
        // Errata must come with a message. The other kinds must yield exactly the expected XML,
        // including the plain-XML row, whose content is returned unchanged.
        const firma::Contenuto c = firma::Apri(dati);
        QCOMPARE(int(c.tipo), tipo);
        if (tipo == int(firma::Tipo::Errata))
            QVERIFY(!c.errore.isEmpty());
        else
            QCOMPARE(c.xml, atteso);
    }

    void schede_data()
    {
        QTest::addColumn<QByteArray>("dati");
        // Each expected card is written as one line: E or U for income or expense, the date, the
        // due date, the amount with a decimal comma, and the causale. note counts the notes
        // DaFattura adds for skipped items.
        QTest::addColumn<QStringList>("attese"); // per card: "E|U data scadenza importo causale"
        QTest::addColumn<QString>("errore");
        QTest::addColumn<int>("note");

        QTest::newRow("ricevuta: uscita") << prova::Utf8(Ricevuta())
                                           << QStringList{"U 18/03/2024 18/03/2024 122,00 Fattura n. 123 del 18/03/2024"}
                                           << "" << 0;
        Fattura e = Emessa();
        e.corpi[0].rate[0].scadenza = QStringLiteral("2024-04-30");
        // Blanks around the amount are trimmed, and 36.08 becomes 36,08. The due date comes from
        // the installment's own due date.
        e.corpi[0].rate[0].importo = QStringLiteral("  36.08 ");
        QTest::newRow("emessa: entrata") << prova::Utf8(e)
                                          << QStringList{"E 18/03/2024 30/04/2024 36,08 Fattura n. 123 del 18/03/2024"}
                                          << "" << 0;
        Fattura tre = Ricevuta();
        tre.corpi[0].rate = {prova::Rata{"MP05", "40.00", "2024-04-30", {}, {}, "IT60X0542811101000000123456"},
                             prova::Rata{"MP12", "40.00", {}, "2024-03-31", "60", {}},
                             prova::Rata{"MP01", "42.00", {}, {}, {}, {}}};
        // The first installment has its own due date. The second has none, but a reference date of
        // 2024-03-31 plus 60 days, which gives 30/05/2024. The third has neither and falls back to
        // the invoice date. Each causale gains "rata i di n".
        QTest::newRow("tre rate") << prova::Utf8(tre)
                                  << QStringList{"U 18/03/2024 30/04/2024 40,00 Fattura n. 123 del 18/03/2024 - rata 1 di 3",
                                                 "U 18/03/2024 30/05/2024 40,00 Fattura n. 123 del 18/03/2024 - rata 2 di 3",
                                                 "U 18/03/2024 18/03/2024 42,00 Fattura n. 123 del 18/03/2024 - rata 3 di 3"}
                                  << "" << 0;
        Fattura nota = Ricevuta();
        nota.corpi[0].tipo = QStringLiteral("TD04");
        nota.corpi[0].rate[0].importo = QStringLiteral("-50.00");
        // A credit note received reverses the direction to income, and the amount shows without
        // its sign: both -50.00 and 50.00 give E 50,00.
        QTest::newRow("nota di credito ricevuta, importo negativo") << prova::Utf8(nota)
            << QStringList{"E 18/03/2024 18/03/2024 50,00 Nota di credito n. 123 del 18/03/2024"} << "" << 0;
        nota.corpi[0].rate[0].importo = QStringLiteral("50.00");
        QTest::newRow("nota di credito ricevuta, importo positivo") << prova::Utf8(nota)
            << QStringList{"E 18/03/2024 18/03/2024 50,00 Nota di credito n. 123 del 18/03/2024"} << "" << 0;
        Fattura negativa = Emessa();
        negativa.corpi[0].rate.clear();
        negativa.corpi[0].totale = QStringLiteral("-10.50");
        // With no payments, the card uses the document total. A negative total on an issued
        // invoice flips the direction to expense and drops the sign: U 10,50.
        QTest::newRow("totale negativo senza pagamenti") << prova::Utf8(negativa)
            << QStringList{"U 18/03/2024 18/03/2024 10,50 Fattura n. 123 del 18/03/2024"} << "" << 0;
        Fattura riepilogo = Ricevuta();
        riepilogo.corpi[0].rate.clear();
        riepilogo.corpi[0].riepiloghi = {{"100.00", "22.00"}, {"50.00", "5.00"}};
        // With neither payments nor total, the amount is the sum of both values of each summary:
        // 100 + 22 + 50 + 5 = 177,00.
        QTest::newRow("senza totale: somma dei riepiloghi") << prova::Utf8(riepilogo)
            << QStringList{"U 18/03/2024 18/03/2024 177,00 Fattura n. 123 del 18/03/2024"} << "" << 0;
        Fattura sempl = Ricevuta();
        sempl.semplificata = true;
        sempl.formato = QStringLiteral("FSM10");
        sempl.corpi[0].tipo = QStringLiteral("TD07");
        sempl.corpi[0].riepiloghi = {{"12.20", "2.20"}, {"3.05", "0.55"}};
        // For a simplified invoice, only the first value of each pair is added: 12,20 + 3,05 =
        // 15,25. The TD07 type gives the causale prefix "Fattura semplificata".
        QTest::newRow("semplificata: somma degli importi") << prova::Utf8(sempl)
            << QStringList{"U 18/03/2024 18/03/2024 15,25 Fattura semplificata n. 123 del 18/03/2024"} << "" << 0;
        Fattura lotto = Ricevuta();
        lotto.corpi.push_back(prova::Corpo{});
        lotto.corpi[1].numero = QStringLiteral("124");
        lotto.corpi[1].tipo = QStringLiteral("TD06");
        lotto.corpi[1].rate[0].importo = QStringLiteral("1234567.5");
        // One file holding two bodies yields one card per body, each with its own number and type
        // (TD06 names a "Parcella"). 1234567.5 is printed with two decimals as 1234567,50.
        QTest::newRow("lotto di due fatture") << prova::Utf8(lotto)
            << QStringList{"U 18/03/2024 18/03/2024 122,00 Fattura n. 123 del 18/03/2024",
                           "U 18/03/2024 18/03/2024 1234567,50 Parcella n. 124 del 18/03/2024"} << "" << 0;
        Fattura integrazione = Ricevuta();
        integrazione.corpi[0].tipo = QStringLiteral("TD17");
        QTest::newRow("integrazione: una scheda di 0,00 per i registri IVA") << prova::Utf8(integrazione)
            << QStringList{"U 18/03/2024 18/03/2024 0,00 Integrazione IVA (TD17) n. 123 del 18/03/2024: nulla da pagare"}
            << "" << 0;
        Fattura autofattura = Ricevuta();
        autofattura.corpi[0].tipo = QStringLiteral("TD20");
        // A TD20 self-invoice produces no card, and its skipping is recorded in one note.
        QTest::newRow("autofattura: nessuna scheda") << prova::Utf8(autofattura) << QStringList{} << "" << 1;
        Fattura zero = Ricevuta();
        zero.corpi[0].rate = {prova::Rata{"MP05", "0.00"}, prova::Rata{"MP05", "122.00"}};
        QTest::newRow("rata di zero") << prova::Utf8(zero)
            << QStringList{"U 18/03/2024 18/03/2024 122,00 Fattura n. 123 del 18/03/2024 - rata 2 di 2"} << "" << 1;
        Fattura altra = Ricevuta();
        altra.cessionario.codice = prova::kCliente;
        // When the firm is neither seller nor buyer, DaFattura refuses with kNonRiguarda and
        // builds no card.
        QTest::newRow("fattura di altri") << prova::Utf8(altra) << QStringList{} << fatture::kNonRiguarda << 0;
        Fattura sestessa = Ricevuta();
        sestessa.cedente.codice = prova::kDitta;
        // When the firm is both seller and buyer, there is no card but a note, not an error.
        QTest::newRow("la ditta da entrambe le parti") << prova::Utf8(sestessa) << QStringList{} << "" << 1;
        Fattura rappresentante = Ricevuta();
        rappresentante.cessionario.codice = prova::kCliente;
        rappresentante.inPiu = QStringLiteral("<RappresentanteFiscale><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese>"
                                              "<IdCodice>%1</IdCodice></IdFiscaleIVA></DatiAnagrafici></RappresentanteFiscale>")
                                   .arg(prova::kDitta);
        // Appearing only as fiscal representative does not make the invoice the firm's own: it is
        // still refused with kNonRiguarda.
        QTest::newRow("la ditta solo come rappresentante fiscale") << prova::Utf8(rappresentante) << QStringList{}
                                                                   << fatture::kNonRiguarda << 0;
        Fattura troppo = Ricevuta();
        troppo.corpi[0].rate[0].importo = QStringLiteral("123456789012.00");
        // An amount of twelve integer digits is refused as too large instead of building a card.
        QTest::newRow("importo troppo grande") << prova::Utf8(troppo) << QStringList{} << "troppo grande" << 0;
        Fattura imbottita = Ricevuta();
        imbottita.cessionario.codice = prova::kDitta + QStringLiteral("         ");
        imbottita.corpi[0].rate[0].importo = QStringLiteral("  56.50");
        // Trailing blanks on the buyer's identifier still match the firm, and leading blanks on
        // the amount are trimmed.
        QTest::newRow("identificativi e importi con spazi") << prova::Utf8(imbottita)
            << QStringList{"U 18/03/2024 18/03/2024 56,50 Fattura n. 123 del 18/03/2024"} << "" << 0;
    }
    void schede()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QStringList, attese);
        QFETCH(QString, errore);
        QFETCH(int, note);
        QString e;
        // Goes through the whole Schede chain, so signature, parsing and card errors all surface
        // through e.
        const fatture::SchedeFattura s = Schede(dati, &e);
        if (!errore.isEmpty()) {
            QVERIFY2(e.contains(errore), qPrintable(e));
            QVERIFY(s.schede.empty());
            return;
        }
        QVERIFY2(e.isEmpty(), qPrintable(e));
        QStringList lette;
        for (const TSchedaMovimento &c : s.schede)
            lette << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(c.Entrata == kSi ? "E" : "U", c.Data, c.DataSca, c.Importo, c.Causale);
        QCOMPARE(lette, attese);
        QCOMPARE(s.note.size(), note);
        // Each card has exactly one key, which the import uses to recognise invoices already
        // imported.
        QCOMPARE(s.chiavi.size(), s.schede.size());
    }

    void campiDellaScheda()
    {
        Fattura f = Ricevuta();
        f.corpi[0].causali = {QStringLiteral("Fornitura di marzo"), QStringLiteral("ordine 7")};
        f.corpi[0].rate[0].iban = QStringLiteral("IT60X0542811101000000123456");
        f.cedente.denominazione = QString();
        f.cedente.nome = QStringLiteral("Mario");
        // The card's text fields are stored in Windows-1252. The letter that encoding lacks comes
        // out as '?' in Beneficiario, while the rest of the name is kept.
        f.cedente.cognome = QStringLiteral("Bianchi \u0141ukasz"); // a letter Windows-1252 cannot hold
        f.cedente.cf = QStringLiteral("BNCMRA80A01H501U");
        const auto s = Schede(prova::Utf8(f));
        QCOMPARE(s.schede.size(), size_t(1));
        const TSchedaMovimento &c = s.schede[0];
        // Entrata "No" with Uscita kSi marks an expense, and ImportoSegnato carries the sign that
        // the Importo field leaves out.
        QCOMPARE(c.Entrata, QString("No"));
        QCOMPARE(c.Uscita, kSi);
        QCOMPARE(c.ImportoSegnato, QString("-122,00"));
        QCOMPARE(c.Pagatore, QString("Rossi Caff\u00E8 S.n.c."));
        QCOMPARE(c.Beneficiario, QString("Mario Bianchi ?ukasz"));
        QCOMPARE(c.RecapitoBen, QString("Via Verdi 12, 20121 Milano (MI)"));
        QCOMPARE(c.RecapitoPag, QString("Corso Italia 5, 10121 Torino (TO)"));
        QCOMPARE(c.PartitaIva, prova::kFornitore);
        QCOMPARE(c.CodFisc, QString("BNCMRA80A01H501U"));
        QCOMPARE(c.Email, QString("amministrazione@alfa.example"));
        // Payment mode MP05 is shown as "Bonifico", followed by the installment's IBAN. The two
        // causali join with a blank into Promemoria.
        QCOMPARE(c.Pagamento, QString("Bonifico - IBAN IT60X0542811101000000123456"));
        QCOMPARE(c.Promemoria, QString("Fornitura di marzo ordine 7"));
        QCOMPARE(c.Categoria, QString("Fornitori"));
        QCOMPARE(c.Preavviso, QString("7"));
        QCOMPARE(c.Saldato, QString("No"));
        QCOMPARE(c.File01, QString("f.xml"));
        QCOMPARE(c.Desc01, QString("Fattura elettronica"));
        // The note ends with the key in brackets: FE, the seller's country and code, the number,
        // the date, a field of 1, and the amount in cents, 12200 for 122,00.
        QCOMPARE(c.Note, QString("Fattura elettronica f.xml [FE IT01234567897|123|2024-03-18|1|12200]"));
        // ChiaveNellaNota finds the key again in the note's Windows-1252 bytes, which is how
        // existing archive records are matched.
        QCOMPARE(fatture::ChiaveNellaNota(cp1252::Codifica(c.Note)), QByteArrayView("[FE IT01234567897|123|2024-03-18|1|12200]"));
        // A long file name is cut, never the key.
        const auto lunga = fatture::DaFattura(*fatturapa::LeggiXml(prova::Utf8(f)).fattura, LaDitta(), {},
                                              QString(300, 'x') + ".xml", "f.xml");
        QCOMPARE(lunga.schede.size(), size_t(1));
        // With a 300-character file name, the note is cut to 250 characters. The cut falls in the
        // name, so the bracketed key stays whole at the end.
        QCOMPARE(lunga.schede[0].Note.size(), 250);
        QVERIFY(lunga.schede[0].Note.endsWith("xx [FE IT01234567897|123|2024-03-18|1|12200]"));
        // A foreign party: its identifier in the note, no partita IVA on the card.
        Fattura estera = Ricevuta();
        estera.cedente.paese = QStringLiteral("DE");
        estera.cedente.codice = QStringLiteral("DE123456789");
        const auto s2 = Schede(prova::Utf8(estera));
        QCOMPARE(s2.schede.size(), size_t(1));
        QCOMPARE(s2.schede[0].PartitaIva, QString());
        // A foreign seller gets no partita IVA on the card. Its country and code appear in the
        // note instead, joined with no separator, giving DE followed by DE123456789.
        QVERIFY(s2.schede[0].Note.contains("cedente DEDE123456789"));
    }

    void centesimi_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<qint64>("attesi");
        QTest::addColumn<bool>("valido");
        // Centesimi turns a decimal text into integer cents, or returns no value when the text is
        // not a number.
        QTest::newRow("due decimali") << "36.08" << qint64(3608) << true;
        QTest::newRow("spazi") << "  56.50  " << qint64(5650) << true;
        QTest::newRow("negativo") << "-1.5" << qint64(-150) << true;
        QTest::newRow("intero") << "7" << qint64(700) << true;
        // Extra decimals are rounded: 2.675 is 267.5 cents and comes out as 268. A comma is
        // accepted in place of the point.
        QTest::newRow("otto decimali") << "2.67500000" << qint64(268) << true;
        QTest::newRow("virgola") << "3,10" << qint64(310) << true;
        QTest::newRow("lettere") << "1a" << qint64(0) << false;
        QTest::newRow("vuoto") << "" << qint64(0) << false;
    }
    void centesimi()
    {
        QFETCH(QString, testo);
        QFETCH(qint64, attesi);
        QFETCH(bool, valido);
        const auto c = fatture::Centesimi(testo);
        QCOMPARE(c.has_value(), valido);
        if (valido)
            QCOMPARE(*c, attesi);
    }

    void raccolte()
    {
        QTemporaryDir d;
        const QByteArray a = prova::Utf8(Ricevuta());
        // The bundle mixes invoices at different depths, a text file that must be ignored, and a
        // .p7m whose content is not a signature. Gathering only collects bytes, so that .p7m shows
        // no error yet.
        const QByteArray zip = prova::Zip({{"fatture/2024/marzo/IT01_A.xml", a},
                                           {"leggimi.txt", "altro"},
                                           {"IT01_B.XML.p7m", "non firmato"},
                                           {"profondo/a/b/c/IT01_C.xml", a}});
        QVERIFY(prova::Scrivi(d.filePath("cartella/sotto/pacco.zip"), zip));
        QVERIFY(prova::Scrivi(d.filePath("cartella/IT01_D.xml"), a));
        QVERIFY(prova::Scrivi(d.filePath("cartella/note.txt"), "x"));
        // The folder is searched recursively into its subfolder and into the zip found there.
        // note.txt and leggimi.txt are left out by name.
        const auto r = raccolta::RaccogliFatture({d.filePath("cartella")});
        QStringList nomi;
        for (const auto &f : r)
            nomi << f.nome + (f.errore.isEmpty() ? "" : "!");
        // The loose file of the folder comes first, then the bundle's members in their order
        // inside the zip. A trailing "!" would mark an entry with an error, and none is expected.
        QCOMPARE(nomi, QStringList({"IT01_D.xml", "IT01_A.xml", "IT01_B.XML.p7m", "IT01_C.xml"}));
        QCOMPARE(r[1].dati, a);
        // origine joins the bundle's path and the member's path inside it with a colon.
        QVERIFY(r[1].origine.endsWith("pacco.zip:fatture/2024/marzo/IT01_A.xml"));
        // A damaged bundle and a missing file are each one entry with an error.
        const auto rotto = raccolta::DaZip(zip.left(zip.size() / 2), "rotto.zip");
        QVERIFY(!rotto.empty());
        QVERIFY(!rotto.back().errore.isEmpty());
        // A path that does not exist becomes one entry with an error instead of an empty result.
        const auto manca = raccolta::RaccogliFatture({d.filePath("nessuno.xml")});
        QCOMPARE(manca.size(), size_t(1));
        QVERIFY(!manca[0].errore.isEmpty());
    }

    void troppeFattureInUnaRaccolta()
    {
        std::vector<std::pair<QString, QByteArray>> membri;
        // One member more than kFattureMassime. The whole bundle is then refused with a single
        // entry whose message names the 5000 limit.
        for (int i = 0; i <= raccolta::kFattureMassime; ++i)
            membri.push_back({QStringLiteral("f%1.xml").arg(i), "<a/>"});
        const auto r = raccolta::DaZip(prova::Zip(membri), "grande.zip");
        QCOMPARE(r.size(), size_t(1));
        QVERIFY(r[0].errore.contains("5000"));
    }

    void importaUnaVoltaSola()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        Fattura tre = Ricevuta();
        // Two installments, so file a alone produces two cards. With b's one card that makes three
        // new cards, plus rotto.xml as one error.
        tre.corpi[0].rate = {prova::Rata{"MP05", "40.00"}, prova::Rata{"MP05", "82.00"}};
        const QByteArray a = prova::Utf8(tre);
        Fattura altra = Emessa();
        altra.corpi[0].numero = QStringLiteral("9");
        const QByteArray b = prova::Utf8(altra);
        QVERIFY(prova::Scrivi(d.filePath("in/IT01_A.xml"), a));
        QVERIFY(prova::Scrivi(d.filePath("in2/IT01_A.xml"), b)); // same name, other bytes
        QVERIFY(prova::Scrivi(d.filePath("in/rotto.xml"), "<a>"));
        // A file of that name already in the folder with other bytes.
        QVERIFY(prova::Scrivi(c.Allegati() + "/IT01_A.xml", "vecchio"));

        auto prima = fatture::PreparaFatture(raccolta::RaccogliFatture({d.filePath("in"), d.filePath("in2")}), LaDitta(), {}, c);
        QCOMPARE(prima.Conta(fatture::Stato::Nuova), 3);
        QCOMPARE(prima.Conta(fatture::Stato::Errore), 1);
        QVERIFY(!QFileInfo::exists(*c.Archivio("2024"))); // the preview writes nothing
        const auto esito = fatture::Importa(prima, c);
        QVERIFY2(esito.riuscito, qPrintable(esito.errore));
        // prime maps each year to 1 here, the year 2024 archive having been empty before this
        // import.
        QCOMPARE(esito.aggiunte, 3);
        QCOMPARE(esito.prime, (std::map<QString, qint64>{{"2024", 1}}));

        QStringList allegati;
        QByteArrayList contenuti;
        qint64 totale = 0;
        QVERIFY(ScandisciArchivio(*c.Archivio("2024"), [&](const RecordGrezzo &r) {
            allegati << QString::fromLatin1(r.Valore(Campo::File01).toByteArray());
            return true;
        }, false, &totale));
        QCOMPARE(totale, qint64(3));
        // The attachment names gain a suffix when the plain name is taken by other bytes: both
        // cards of file a share IT01_A_2.xml, and b gets IT01_A_3.xml.
        QCOMPARE(allegati, QStringList({"IT01_A_2.xml", "IT01_A_2.xml", "IT01_A_3.xml"}));
        QFile f2(c.Allegati() + "/IT01_A_2.xml"), f3(c.Allegati() + "/IT01_A_3.xml"), f1(c.Allegati() + "/IT01_A.xml");
        QVERIFY(f1.open(QIODevice::ReadOnly) && f2.open(QIODevice::ReadOnly) && f3.open(QIODevice::ReadOnly));
        // The older file keeps its content, and each new name holds exactly the bytes of its own
        // source.
        QCOMPARE(f1.readAll(), QByteArray("vecchio"));
        QCOMPARE(f2.readAll(), a);
        QCOMPARE(f3.readAll(), b);

        // Again: everything is already there and nothing is added.
        auto dopo = fatture::PreparaFatture(raccolta::RaccogliFatture({d.filePath("in"), d.filePath("in2")}), LaDitta(), {}, c);
        QCOMPARE(dopo.Conta(fatture::Stato::Nuova), 0);
        // A second preparation finds all three cards by their keys and marks them as already
        // imported. Importing again adds neither records nor attachments.
        QCOMPARE(dopo.Conta(fatture::Stato::GiaImportata), 3);
        QVERIFY(fatture::Importa(dopo, c).riuscito);
        QVERIFY(ScandisciArchivio(*c.Archivio("2024"), [](const RecordGrezzo &) { return true; }, false, &totale));
        QCOMPARE(totale, qint64(3));
        // QDir::Hidden is included so that no hidden file written by the import is missed in the
        // count of three.
        QCOMPARE(QDir(c.Allegati()).entryList(QDir::Files | QDir::Hidden).size(), 3);

        // The same file named twice is read once; the same invoice in two
        // files of one choice is a copy within the choice.
        QTemporaryDir d2;
        QVERIFY(prova::Scrivi(d2.filePath("copia/IT01_A.xml"), b));
        const auto doppio = fatture::PreparaFatture(
            raccolta::RaccogliFatture({d.filePath("in2/IT01_A.xml"), d.filePath("in2/IT01_A.xml"), d2.filePath("copia")}),
            LaDitta(), {}, CartellaProgramma(d2.path()));
        // The same path named twice is read once, so only two files are kept: that one and the
        // copy in another folder.
        QCOMPARE(doppio.file.size(), size_t(2));
        QCOMPARE(doppio.Conta(fatture::Stato::Nuova), 1);
        QCOMPARE(doppio.Conta(fatture::Stato::Doppione), 1);
        // The copy has the same invoice content, so its card is a duplicate within this selection.
        // This differs from already imported, since d2's program folder has no archive.
        QCOMPARE(fatture::TestoStato(doppio.voci[1]), QString("doppione nella selezione"));
    }

    // A simplified invoice's buyer may be named by its identifier alone: the
    // card names it so.
    void cessionarioSenzaNome()
    {
        Fattura f = Emessa();
        f.semplificata = true;
        f.formato = QStringLiteral("FSM10");
        f.cessionario.denominazione.clear();
        QString errore;
        const auto s = Schede(prova::Utf8(f), &errore);
        QVERIFY2(s.errore.isEmpty() && errore.isEmpty(), qPrintable(s.errore + errore));
        QCOMPARE(s.schede.size(), size_t(1));
        // With no name, the buyer is shown by country code and identifier, so Pagatore reads IT
        // followed by kCliente.
        QCOMPARE(s.schede[0].Pagatore, QString("IT") + prova::kCliente);
    }

    // Envelopes as they are handed out: signed twice, a signature alone, a
    // damaged structure; and the exchange system's receipts beside invoices.
    void busteERicevute()
    {
        static prova::Firmatario firmatario;
        QVERIFY(firmatario.Pronto());
        const QByteArray xml = prova::Utf8(Ricevuta());
        const QByteArray der = firmatario.Firma(xml);
        // Signing the signed envelope gives a nested envelope. Apri must unwrap both layers and
        // return the original XML as Integra.
        const QByteArray due = firmatario.Firma(der);
        QVERIFY(!due.isEmpty());
        firma::Contenuto c = firma::Apri(due);
        QCOMPARE(int(c.tipo), int(firma::Tipo::Integra));
        QCOMPARE(c.xml, xml);
        // A base64 envelope signed and base64-wrapped again, with CRLF lines, still unwraps to the
        // same XML.
        c = firma::Apri(prova::Base64(firmatario.Firma(prova::Base64(der)), 76, "\r\n"));
        QCOMPARE(c.xml, xml);

        // The true argument produces a signature without the content. Apri refuses it, saying only
        // the signature is present.
        c = firma::Apri(firmatario.Firma(xml, true));
        QCOMPARE(int(c.tipo), int(firma::Tipo::Errata));
        QVERIFY2(c.errore.contains("solo la firma"), qPrintable(c.errore));

        QByteArray rotta = der;
        rotta[1] = char(0x80); // an indefinite length where a definite one stood
        rotta[40] = char(0x05);
        // A changed length byte, another changed byte and a missing tail of 300 bytes together
        // must be reported as an altered envelope, not read past its end.
        c = firma::Apri(rotta.left(rotta.size() - 300));
        QCOMPARE(int(c.tipo), int(firma::Tipo::Errata));
        QVERIFY2(c.errore.contains("alterato"), qPrintable(c.errore));
        // Data that is neither a readable envelope nor XML gets a message saying so.
        c = firma::Apri(QByteArray("\x30\x82\x01\x00") + QByteArray(200, 'x'));
        QVERIFY2(c.errore.contains("n\u00E9 un XML"), qPrintable(c.errore));

        const QByteArray ricevuta = "<?xml version=\"1.0\"?><ns2:RicevutaConsegna xmlns:ns2=\"http://ivaservizi."
                                    "agenziaentrate.gov.it/docs/xsd/messaggi/v1.0\"><IdentificativoSdI>1</IdentificativoSdI>"
                                    "</ns2:RicevutaConsegna>";
        // A delivery receipt is not an invoice. LeggiXml returns no invoice and names the kind of
        // message in servizio instead of reporting an error.
        const auto l = fatturapa::LeggiXml(ricevuta);
        QVERIFY(!l.fattura);
        QCOMPARE(l.servizio, QString("ricevuta di consegna"));
        QTemporaryDir d;
        QVERIFY(prova::Scrivi(d.filePath("in/IT01_A_RC_001.xml"), ricevuta));
        QVERIFY(prova::Scrivi(d.filePath("in/IT01_A.xml"), xml));
        QVERIFY(prova::Scrivi(d.filePath("in/IT01_A_MT_001.xml"), "<MetadatiInvioFile><IdentificativoSdI>1"
                                                                   "</IdentificativoSdI></MetadatiInvioFile>"));
        const auto a = fatture::PreparaFatture(raccolta::RaccogliFatture({d.filePath("in")}), LaDitta(), {}, CartellaProgramma(d.path()));
        QCOMPARE(a.Conta(fatture::Stato::Nuova), 1);
        QCOMPARE(a.Conta(fatture::Stato::Errore), 0);
        // The receipt and the metadata file beside the invoice are each counted as Nessuna, not as
        // errors. Only the invoice gives a new card.
        QCOMPARE(a.Conta(fatture::Stato::Nessuna), 2);
    }

    // The invoice as a person reads it, from a sample written for these tests.
    void vistaDellaFattura()
    {
        QFile f(QStringLiteral(FATTURE_DATI "/IT01234567897_0A1B2.xml"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // vistafattura reads a sample file from the FATTURE_DATI folder. Righe gives the text
        // lines of the readable view, with tab-separated columns for tables.
        const auto l = vistafattura::LeggiFile(f.readAll());
        QVERIFY2(l.fattura, qPrintable(l.errore));
        const QStringList r = vistafattura::Righe(vistafattura::DaFattura(*l.fattura));
        QCOMPARE(r.first(), QString("Fattura n. FT/2025/0412 del 28/11/2025"));
        // Line rows give number, description, quantity with unit, unit price, rate and total: 500
        // at 0,125 gives 62,50. An exempt row shows its nature code N1 in the rate column.
        for (const char *atteso : {"Nome: Tipografia Verdi & Figli S.r.l.", "Indirizzo: Via dei Mille 12, 40121 Bologna (BO)",
                                   "Partita IVA: IT12345678903", "Causale: Stampa di 2000 menu e 500 biglietti da visita",
                                   "2\tBiglietti da visita\t500,00 PZ\t0,125\t22,00%\t62,50",
                                   "3\tSpese di trasporto anticipate\t\t\tN1\t50,00",
                                   "N1\t50,00\t0,00\t\tEscluse ex art. 15 DPR 633/72",
                                   "Totale documento: 1512,80 EUR",
                                   "Bonifico\t31/01/2026\t756,40\tIT60X0542811101000000123456\tBanca di Bologna",
                                   "FT-2025-0412.pdf\tPDF\tCopia di cortesia\t29 byte"})
            QVERIFY2(r.contains(QString::fromUtf8(atteso)), atteso);
        // The attachment's Dati returns the decoded bytes: 29 of them, the size the view line
        // shows.
        QCOMPARE(l.fattura->documenti[0].allegati[0].Dati(), QByteArray("%PDF-1.4\n% copia di cortesia\n"));
    }

    // A professional's invoice: pension fund, stamp duty, a line discount, a
    // document discount, rounding and withholding tax all on the page, so
    // that its figures add up to the total and to the payment.
    void vistaConRitenutaCassaEBollo()
    {
        Fattura f = Ricevuta();
        f.corpi[0].totale = QStringLiteral("12690.00");
        // Figures that agree: the pension contribution is 4% of 10000, that is 400. The taxable
        // amount is 10400, with VAT at 22% of 2288. The withholding is 20% of 10000, that is 2000,
        // and 12690 minus 2000 leaves the 10690 paid.
        f.corpi[0].riepiloghi = {{"10400.00", "2288.00"}};
        f.corpi[0].rate = {prova::Rata{"MP05", "10690.00"}};
        QString x = prova::Xml(f);
        // The withholding, stamp, pension fund and discount blocks go in just before the document
        // total element, and rounding goes after it.
        x.replace(QStringLiteral("<ImportoTotaleDocumento>"),
                  QStringLiteral("<DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta><ImportoRitenuta>2000.00</ImportoRitenuta>"
                                 "<AliquotaRitenuta>20.00</AliquotaRitenuta><CausalePagamento>A</CausalePagamento></DatiRitenuta>"
                                 "<DatiBollo><BolloVirtuale>SI</BolloVirtuale><ImportoBollo>2.00</ImportoBollo></DatiBollo>"
                                 "<DatiCassaPrevidenziale><TipoCassa>TC04</TipoCassa><AlCassa>4.00</AlCassa>"
                                 "<ImportoContributoCassa>400.00</ImportoContributoCassa><ImponibileCassa>10000.00</ImponibileCassa>"
                                 "<AliquotaIVA>22.00</AliquotaIVA><Ritenuta>SI</Ritenuta></DatiCassaPrevidenziale>"
                                 "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>5.00</Percentuale></ScontoMaggiorazione>"
                                 "<ImportoTotaleDocumento>"));
        x.replace(QStringLiteral("</ImportoTotaleDocumento>"),
                  QStringLiteral("</ImportoTotaleDocumento><Arrotondamento>-0.01</Arrotondamento>"));
        // The discount goes into the line whose total is 100.00, so exactly one row must show
        // "sconto 10,00".
        x.replace(QStringLiteral("<PrezzoTotale>100.00</PrezzoTotale>"),
                  QStringLiteral("<ScontoMaggiorazione><Tipo>SC</Tipo><Importo>10.00</Importo></ScontoMaggiorazione>"
                                 "<PrezzoTotale>100.00</PrezzoTotale>"));
        const auto l = vistafattura::LeggiFile(x.toUtf8());
        QVERIFY2(l.fattura, qPrintable(l.errore));
        const QStringList r = vistafattura::Righe(vistafattura::DaFattura(*l.fattura));
        for (const char *atteso : {"Contributo cassa previdenziale TC04: 400,00 (4,00% di 10000,00, IVA 22,00%), soggetto a ritenuta",
                                   "Sconto sul documento: 5,00%", "Imposta di bollo: 2,00", "Arrotondamento: -0,01",
                                   "Totale documento: 12690,00 EUR", "Ritenuta RT01: -2000,00 (20,00%, causale A)",
                                   "Netto a pagare: 10690,00 EUR"})
            QVERIFY2(r.contains(QString::fromUtf8(atteso)), qPrintable(atteso + QString("\n") + r.join('\n')));
        // filter matches substrings, so the size of 1 proves the discount is shown on a single
        // line row only.
        QVERIFY2(r.filter("Consulenza (sconto 10,00)").size() == 1, qPrintable(r.join('\n')));
    }

    void numeriDellaVista_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso");
        // Numero shows a decimal text with a comma and at least two decimals. Trailing zeros
        // beyond two are dropped, a third significant decimal is kept, and a leading '+' is
        // removed.
        QTest::newRow("intero") << "1234" << "1234,00";
        QTest::newRow("un decimale") << "1234.5" << "1234,50";
        QTest::newRow("otto decimali") << "2.00000000" << "2,00";
        QTest::newRow("tre decimali") << "0.125" << "0,125";
        QTest::newRow("negativo") << "-36.08" << "-36,08";
        QTest::newRow("con il segno +") << "+5.10" << "5,10";
        // Text that is not a plain number is returned unchanged rather than emptied or rejected.
        QTest::newRow("non un numero") << "12,5 euro" << "12,5 euro";
        QTest::newRow("vuoto") << "" << "";
    }
    void numeriDellaVista()
    {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        QCOMPARE(vistafattura::Numero(testo), atteso);
    }

    // Each card goes into the archive of its invoice's year, made when it is
    // missing; keys of cards imported before the amount was part of the key
    // still count; two invoices that differ only by amount stay two; the
    // counterparty's last category is proposed; a year that cannot be read
    // holds back its own cards only.
    void ogniFatturaNelSuoAnno()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        // Builds an invoice with one installment, given its date, number and amount. The date
        // decides the archive year, and all three go into the card's key.
        const auto conData = [](const QString &data, const QString &numero, const QString &importo) {
            Fattura f = Ricevuta();
            f.corpi[0].data = data;
            f.corpi[0].numero = numero;
            f.corpi[0].rate = {prova::Rata{"MP05", importo}};
            return prova::Utf8(f);
        };
        QVERIFY(prova::Scrivi(d.filePath("in/a.xml"), conData("2023-12-18", "7", "100.00")));
        QVERIFY(prova::Scrivi(d.filePath("in/b.xml"), conData("2024-01-05", "8", "200.00")));
        // Same seller, number and date as b, another amount: another invoice.
        QVERIFY(prova::Scrivi(d.filePath("in/c.xml"), conData("2024-01-05", "8", "250.00")));
        // Imported by an older program: its key has no amount.
        QVERIFY(prova::Scrivi(d.filePath("in/e.xml"), conData("2024-02-01", "9", "50.00")));
        QVERIFY(prova::Scrivi(d.filePath("in/f.xml"), conData("2022-06-01", "1", "10.00")));
        // A record as imported by an older program: its key has no amount. It also gives this
        // seller the category Consulenze, which new cards of the same seller must take.
        const QByteArray vecchia = archivi::Record(
            {{"Entrata", "No"}, {"Uscita", "S\xEC"}, {"Data", "01/02/2024"}, {"Importo", "50,00"},
             {"PartitaIva", prova::kFornitore.toLatin1()}, {"Categoria", "Consulenze"},
             {"Note", "Fattura elettronica e.xml [FE IT" + prova::kFornitore.toLatin1() + "|9|2024-02-01|1]"}});
        QVERIFY(archivi::ScriviFile(*c.Archivio("2024"), vecchia));
        // A directory at the 2022 archive path makes that year unreadable. Only f.xml, dated 2022,
        // must end in error.
        QVERIFY(QDir().mkpath(*c.Archivio("2022"))); // a folder where the archive should be: unreadable

        auto a = fatture::PreparaFatture(raccolta::RaccogliFatture({d.filePath("in")}), LaDitta(), {QStringLiteral("Varie"), "0"}, c);
        QMap<QString, QString> stati; // causale -> state and year
        for (const auto &v : a.voci)
            stati[v.origine.section('/', -1) + " " + v.scheda.Importo] = fatture::TestoStato(v).left(6) + " " + v.anno;
        QCOMPARE(stati.value("a.xml 100,00"), QString("nuova 2023"));
        QCOMPARE(stati.value("b.xml 200,00"), QString("nuova 2024"));
        QCOMPARE(stati.value("c.xml 250,00"), QString("nuova 2024"));
        // e matches the old amount-less key by seller, number and date, so it is already imported.
        // b and c share those three fields and stay two new cards because their amounts differ.
        QCOMPARE(stati.value("e.xml 50,00"), QString("gi\u00E0 im 2024"));
        QCOMPARE(stati.value("f.xml 10,00"), QString("errore 2022"));
        QCOMPARE(a.AnniNonLetti(), QStringList{"2022"});
        // Preparation does not create the missing 2023 archive: only Importa writes.
        QVERIFY(!QFileInfo::exists(*c.Archivio("2023")));
        // The category of the seller's last card, for every card of that seller.
        for (const auto &v : a.voci)
            if (v.stato == fatture::Stato::Nuova)
                QCOMPARE(v.scheda.Categoria, QString("Consulenze"));
        // ApplicaScelta changes Preavviso on every new card to 5. Categoria stays Consulenze, the
        // category learned from the seller's last card.
        QVERIFY(fatture::ApplicaScelta(a, {QStringLiteral("Altro"), "5"}));
        for (const auto &v : a.voci)
            if (v.stato == fatture::Stato::Nuova) {
                QCOMPARE(v.scheda.Categoria, QString("Consulenze"));
                QCOMPARE(v.scheda.Preavviso, QString("5"));
            }

        const auto e = fatture::Importa(a, c);
        QVERIFY2(e.riuscito, qPrintable(e.errore));
        QCOMPARE(e.aggiunte, 3);
        // 2023 gets its first record at 1. In 2024 the old record comes first, so the value is 2.
        QCOMPARE(e.prime, (std::map<QString, qint64>{{"2023", 1}, {"2024", 2}}));
        const auto conta = [&](const QString &anno) {
            // n starts at -1, and conta returns -1 when the scan fails, so an unreadable archive
            // never counts as empty.
            qint64 n = -1;
            return ScandisciArchivio(*c.Archivio(anno), [](const RecordGrezzo &) { return true; }, false, &n) ? n : -1;
        };
        QCOMPARE(conta("2023"), qint64(1));
        // 2024 holds the old record plus b and c. The 2023 archive now exists with card a.
        QCOMPARE(conta("2024"), qint64(3));

        // With one year asked for, the others are only listed.
        auto solo = fatture::PreparaFatture(raccolta::RaccogliFatture({d.filePath("in")}), LaDitta(), {}, c, "2023");
        QCOMPARE(solo.Conta(fatture::Stato::GiaImportata), 1);
        QCOMPARE(solo.Conta(fatture::Stato::AltroAnno), 4);
        QCOMPARE(solo.Conta(fatture::Stato::Nuova), 0);
        QCOMPARE(solo.anni.size(), size_t(1)); // only the year asked for is read
    }
};

// Runs the tests without a GUI application, so they need no display.
QTEST_GUILESS_MAIN(TestFatture)
#include "test_fatture.moc"
