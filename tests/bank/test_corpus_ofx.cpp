// The OFX/QFX reader and the table reader on public sample files written by
// other programs' authors (named, with their licence, in dati/LEGGIMI.txt):
// every line of each file as the file itself tells it. Then the cases those
// files pointed at, in small files shaped the same way.
#include "base/cp1252.h"
#include "bank/estratto.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTest>

using namespace banca;

namespace {

// Exercises the statement readers LeggiOfx and Leggi against sample files loaded from a data
// directory and against small inputs built in place, checking each line's date, cents,
// counterpart, text and bank reference. Fixture loads a named file, and Sgml wraps transaction
// lines in a one-account OFX 1.x statement. Each data-driven slot supplies rows that its paired
// slot reads through QFETCH and QTEST. The OFX tests often call LeggiOfx first, which keeps a
// statement in any currency, and then Leggi, the general entry taking the bytes and a file name,
// which refuses a non-euro statement. The encoding tests re-encode the same text as UTF-16 or pad
// it with NUL bytes and expect the same lines as before.
QByteArray Fixture(const QString &nome)
{
    // The directory comes from the FINORDA_DATI_ESTRATTI macro, joined to the file name with a
    // slash.
    QFile f(QStringLiteral(FINORDA_DATI_ESTRATTI "/") + nome);
    // A file that cannot be opened gives an empty array instead of failing here; callers check
    // isEmpty so that the failure names the file rather than surfacing later inside the reader.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A statement of one account in SGML around the given lines.
QByteArray Sgml(const QByteArray &divisa, const QByteArray &righe)
{
    // The header uses CRLF endings and declares CHARSET:1252. Simple elements are left unclosed,
    // as SGML allows, and the account id is fixed, so callers vary only the currency in CURDEF and
    // the transaction lines.
    return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>"
           + divisa + "<BANKACCTFROM><ACCTID>IT60X0542811101000000123456</BANKACCTFROM><BANKTRANLIST>" + righe
           + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

} // namespace

// A QtTest object: each private slot runs as one test, and a slot ending in _data supplies the
// rows for the slot of the same name.
class TestCorpusOfx : public QObject
{
    Q_OBJECT

private slots:
    // Each public file: its statement and, for one line picked in it, every
    // field; the sum of all its lines checks every amount.
    void fileOfx_data()
    {
        // The first six columns are fetched with QFETCH in fileOfx; the last five are compared
        // with QTEST against line k.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("divisa");
        QTest::addColumn<QString>("conto");
        QTest::addColumn<int>("righe");
        QTest::addColumn<qint64>("somma");
        QTest::addColumn<qint64>("finale"); // -1: no ledger balance
        // k is the zero-based index of the line whose fields are compared, so it must be less than
        // the row's righe.
        QTest::addColumn<int>("k");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<qint64>("centesimi");
        QTest::addColumn<QString>("controparte");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("riferimento");

        // The expected strings hold € and an em dash, which exist in Windows-1252 but not in ISO
        // 8859-1, so this row fails if the file is decoded as Latin-1. It has one line of -20.00,
        // giving -2000 cents.
        QTest::newRow("Windows-1252, € and the em dash")
            << "actual-1252.qfx" << "CAD" << "999-12345-0055666-EOP" << 1 << qint64(-2000) << qint64(999999) << 0
            << QDate(2022, 10, 19) << qint64(-2000) << QStringLiteral("Café Métro €uro")
            << QStringLiteral("Café Métro €uro Paiement 5€ — débit") << "cafe1252xx";
        // Same shape as the previous row, with a ledger balance of 999999 cents, but the bytes are
        // ISO 8859-1; é must still come out right.
        QTest::newRow("ISO 8859-1")
            << "actual-8859-1.qfx" << "CAD" << "999-12345-0055666-EOP" << 1 << qint64(-2000) << qint64(999999) << 0
            << QDate(2022, 10, 19) << qint64(-2000) << QStringLiteral("Paiement facture/Carte prépayée")
            << QStringLiteral("Paiement facture/Carte prépayée PWW") << "wSoKuCS77";
        // Here the header declares UTF-8, so the same accented text must come from multi-byte
        // sequences rather than from single bytes.
        QTest::newRow("UTF-8 told by the header")
            << "actual-utf-8.qfx" << "CAD" << "999-12345-0055666-EOP" << 1 << qint64(-2000) << qint64(999999) << 0
            << QDate(2022, 10, 19) << qint64(-2000) << QStringLiteral("Café Métro €uro")
            << QStringLiteral("Café Métro €uro Paiement 5€ — débit") << "cafeUtf8xx";
        QTest::newRow("entities, decoded once; time zones")
            << "actual-html-vals.qfx" << "CAD" << "00000 00-00000" << 2 << qint64(-200) << qint64(111111) << 1
            << QDate(2023, 3, 1) << qint64(-100) << QStringLiteral("TPAY &lt;DEFTPYMT&gt;")
            << QStringLiteral("TPAY &lt;DEFTPYMT&gt; PREAUTHORIZED DEBIT;LUXMORE REALTY PPTY MGMT;Electronic Funds Transfer")
            << "23060061032549554596530000";
        QTest::newRow("amounts with three and five decimals")
            << "actual-data-multi-decimal.ofx" << "USD" << "123456789123" << 2 << qint64(-3377) << qint64(-1) << 1
            << QDate(2019, 1, 23) << qint64(-377) << QStringLiteral("STARBUCKS STORE 07604 01/21 PURC")
            << QStringLiteral("STARBUCKS STORE 07604 01/21 PURC") << "00092990121-3.77019012312828.01";
        QTest::newRow("a memo without a name")
            << "actual-data-payee-memo.ofx" << "USD" << "123456789123" << 4 << qint64(-10000) << qint64(100000) << 2
            << QDate(2019, 1, 23) << qint64(-3000) << QString() << QStringLiteral("Memo Only Text") << "test-memo-only";
        // An empty conto expects an empty iban when the file names no account. The picked text
        // joins the name with the cheque phrase built from the cheque number.
        QTest::newRow("a cheque, no account")
            << "actual-tracking-number.ofx" << "USD" << "" << 2 << qint64(-3377) << qint64(-1) << 0
            << QDate(2019, 1, 23) << qint64(-3000) << QStringLiteral("CHECK 2002")
            << QStringLiteral("CHECK 2002 assegno 2002") << "tracking-number-1";
    }

    // Reads one sample with LeggiOfx and checks the statement, every line, then line k, and
    // finally that Leggi refuses the same bytes because of their currency.
    void fileOfx()
    {
        QFETCH(QString, file);
        QFETCH(QString, divisa);
        QFETCH(QString, conto);
        QFETCH(int, righe);
        QFETCH(qint64, somma);
        QFETCH(qint64, finale);
        QFETCH(int, k);
        const QByteArray dati = Fixture(file);
        // An empty result means the file was missing or empty; the message names the file.
        QVERIFY2(!dati.isEmpty(), qPrintable(file));

        // LeggiOfx is the OFX reader on its own. It returns statements in any currency, which is
        // what lets the fields of these CAD and USD files be checked at all.
        const Lettura l = LeggiOfx(dati);
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), size_t(1));
        const Estratto &e = l.estratti[0];
        QCOMPARE(e.formato, QStringLiteral("OFX"));
        QCOMPARE(e.divisa, divisa);
        QCOMPARE(e.iban, conto);
        QCOMPARE(int(e.righe.size()), righe);
        // Every line must carry no error, a valid booking date and a bank reference. Summing the
        // cents checks every amount with one compare: in the multi-decimal file, -377 and -3000
        // give -3377.
        qint64 s = 0;
        for (const Riga &r : e.righe) {
            QVERIFY2(r.errore.isEmpty(), qPrintable(r.errore));
            QVERIFY(r.contabile.isValid());
            QVERIFY(!r.riferimentoBanca.isEmpty());
            s += r.centesimi;
        }
        QCOMPARE(s, somma);
        // presente must match whether a balance is expected: -1 means none, and any value from
        // zero up is compared in cents.
        QCOMPARE(e.finale.presente, finale >= 0);
        if (finale >= 0)
            QCOMPARE(e.finale.centesimi, finale);

        const Riga &r = e.righe[size_t(k)];
        // QTEST fetches the named column of the current row itself, so these five columns need no
        // QFETCH.
        QTEST(r.contabile, "data");
        QTEST(r.centesimi, "centesimi");
        QTEST(r.controparte, "controparte");
        QTEST(r.testo, "testo");
        QTEST(r.riferimentoBanca, "riferimento");

        // Through the front door the statement is refused for its currency,
        // with the currency named.
        const Lettura tutto = Leggi(dati, file);
        QVERIFY(!tutto.Letta());
        // The refusal leaves no statement behind, not even one that was partly read.
        QVERIFY(tutto.estratti.empty());
        // Only the currency code and the word euro are required in the message, so its wording may
        // change around them.
        QVERIFY2(tutto.errore.contains(divisa) && tutto.errore.contains(QStringLiteral("euro")), qPrintable(tutto.errore));
    }

    // The public CSV samples, with a profile that names their columns.
    void fileCsv_data()
    {
        QTest::addColumn<QString>("file");
        // The lists run in parallel: entry i of each describes line i of the single statement, so
        // all of them must have the same length.
        QTest::addColumn<QList<QDate>>("date");
        QTest::addColumn<QList<qint64>>("importi");
        QTest::addColumn<QStringList>("controparti");
        QTest::addColumn<QStringList>("testi");
        QTest::addColumn<bool>("profilo"); // read with a profile naming date, payee and amount

        // With the profile, column 1 is the date, 2 the payee and 3 the amount. The accented names
        // prove a Windows-1252 reading, and 5025, -2000 and 7550 cents are 50.25, -20.00 and
        // 75.50.
        QTest::newRow("Windows-1252, dates with dashes")
            << "actual-data_windows1252.csv" << QList<QDate>{{2024, 2, 1}, {2024, 2, 2}, {2024, 2, 3}}
            << QList<qint64>{5025, -2000, 7550}
            << QStringList{QStringLiteral("Café de Paris"), QStringLiteral("François Dubois"), QStringLiteral("Maître Jean")}
            << QStringList{QString(), QString(), QString()} << true;
        // One quoted row with a dotted date and a €, which Windows-1252 stores in a single byte;
        // 10025 cents is 100.25.
        QTest::newRow("Windows-1252 €, quoted, dates with points")
            << "actual-windows-1252-euro.csv" << QList<QDate>{{2025, 12, 4}} << QList<qint64>{10025}
            << QStringList{QStringLiteral("Café €Rémy")} << QStringList{QString()} << true;
        // There is no profile, so the English header alone must be recognised. An empty string in
        // the last two lists means that line has no payee or no note.
        QTest::newRow("English header known, payee and notes")
            << "actual-data-payee-memo.csv" << QList<QDate>{{2019, 1, 23}, {2019, 1, 23}, {2019, 1, 23}, {2019, 1, 23}}
            << QList<qint64>{-1000, -2000, -3000, -4000}
            << QStringList{QStringLiteral("Payee Name"), QStringLiteral("Payee Name Only"), QString(), QString()}
            << QStringList{QStringLiteral("Note Text"), QString(), QStringLiteral("Note Only Text"), QString()} << false;
    }

    // Builds one profile and passes it only for rows whose profilo is true; with nullptr the
    // reader must find the columns from the header.
    void fileCsv()
    {
        QFETCH(QString, file);
        QFETCH(QList<QDate>, date);
        QFETCH(QList<qint64>, importi);
        QFETCH(QStringList, controparti);
        QFETCH(QStringList, testi);
        QFETCH(bool, profilo);
        Profilo p;
        p.nome = QStringLiteral("Actual");
        // Columns are counted from one, as csvUtf16 shows with its date in the first column and
        // p.data set to 1.
        p.data = 1;
        p.controparte = 2;
        p.importo = 3;
        const Lettura l = Leggi(Fixture(file), file, profilo ? &p : nullptr);
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), size_t(1));
        const Estratto &e = l.estratti[0];
        QCOMPARE(int(e.righe.size()), int(date.size()));
        for (qsizetype i = 0; i < date.size(); ++i) {
            const Riga &r = e.righe[size_t(i)];
            QVERIFY2(r.errore.isEmpty(), qPrintable(r.errore));
            QCOMPARE(r.contabile, date[i]);
            QCOMPARE(r.centesimi, importi[i]);
            QCOMPARE(r.controparte, controparti[i]);
            // An expected empty text accepts either no text or text equal to the payee. Otherwise
            // only containment is checked, so other parts around the note are allowed.
            QVERIFY2(testi[i].isEmpty() ? r.testo.isEmpty() || r.testo == r.controparte : r.testo.contains(testi[i]),
                     qPrintable(r.testo));
        }
    }

    // What the files pointed at, each in a small file of our own.
    void casiOfx_data()
    {
        // Each row is a whole file as bytes, read through Leggi under the name estratto.ofx.
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("errore");       // the file refused with this message, or empty
        QTest::addColumn<int>("estratti");
        QTest::addColumn<int>("righe");
        QTest::addColumn<qint64>("somma");         // of the lines taken
        QTest::addColumn<QString>("erroreRiga");   // every refused line's reason contains this; empty: none refused

        // The shared first line is -12.50, posted with a time, milliseconds and a bracketed zone.
        // Rows that prepend it expect -1250 cents from it.
        const QByteArray riga = "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260115120000.000[-5:EST]<TRNAMT>-12.50<FITID>A1<NAME>Bar Roma</STMTTRN>";

        // ORIGCURRENCY leaves the amount in the statement's euro and gives the foreign currency
        // only as information, so both lines count: -1250 + -9210 = -10460.
        QTest::newRow("a payment abroad: ORIGCURRENCY keeps the euro")
            << Sgml("EUR", riga + "<STMTTRN><TRNTYPE>POS<DTPOSTED>20260116<TRNAMT>-92.10<FITID>A2<NAME>HOTEL NYC"
                              "<ORIGCURRENCY><CURRATE>1.0857<CURSYM>USD</ORIGCURRENCY></STMTTRN>")
            << QString() << 1 << 2 << qint64(-10460) << QString();
        // CURRENCY instead puts the amount itself in USD. That line is refused with a reason
        // naming the currency, the shared line stays, and the sum is -1250.
        QTest::newRow("a line in another currency: only that line refused")
            << Sgml("EUR", riga + "<STMTTRN><TRNTYPE>POS<DTPOSTED>20260116<TRNAMT>-100.00<FITID>A2<NAME>HOTEL NYC"
                              "<CURRENCY><CURRATE>0.92<CURSYM>USD</CURRENCY></STMTTRN>")
            << QString() << 1 << 2 << qint64(-1250) << QStringLiteral("in USD, non in euro");
        // CURRENCY naming EUR, the statement's own currency, is accepted: one line of -400 cents.
        QTest::newRow("a line in euro, said so")
            << Sgml("EUR", "<STMTTRN><TRNTYPE>POS<DTPOSTED>20260116<TRNAMT>-4.00<FITID>A2<NAME>Bar"
                           "<CURRENCY><CURRATE>1<CURSYM>EUR</CURRENCY></STMTTRN>")
            << QString() << 1 << 1 << qint64(-400) << QString();
        // A currency sign inside the amount is not stripped. The line is refused with the text
        // quoted exactly as found.
        QTest::newRow("\"$120\" refuses its line")
            << Sgml("EUR", riga + "<STMTTRN><TRNTYPE>OTHER<DTPOSTED>20260117<TRNAMT>$120<FITID>A3<NAME>Fail1</STMTTRN>")
            << QString() << 1 << 2 << qint64(-1250) << QStringLiteral("importo non valido: \"$120\"");
        // The empty TRNAMT ends at the CRLF. Lines are numbered from one, so the second
        // transaction is reported as movimento 2.
        QTest::newRow("an empty amount refuses its line, SGML")
            << Sgml("EUR", riga + "<STMTTRN><TRNTYPE>OTHER<DTPOSTED>20260117<TRNAMT>\r\n<FITID>A3<NAME>Vuoto</STMTTRN>")
            << QString() << 1 << 2 << qint64(-1250) << QStringLiteral("movimento 2: manca l'importo");
        // One line has an empty TRNAMT element and the other has none at all. Both count in righe
        // but both are refused, so the sum of lines taken is 0.
        QTest::newRow("an empty or missing amount refuses its line, XML")
            << QByteArray("<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"220\"?>\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                          "<CURDEF>EUR</CURDEF><BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20260116</DTPOSTED>"
                          "<TRNAMT></TRNAMT><FITID>X2</FITID></STMTTRN><STMTTRN><DTPOSTED>20260116</DTPOSTED>"
                          "<FITID>X3</FITID></STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>")
            << QString() << 1 << 2 << qint64(0) << QStringLiteral("manca l'importo");
        // Twelve digits that form no valid date, with 20 in the month position; the reason quotes
        // the text unchanged.
        QTest::newRow("a date that is no date refuses its line, told as it is")
            << Sgml("EUR", riga + "<STMTTRN><TRNTYPE>OTHER<DTPOSTED>201120000000<TRNAMT>120<FITID>A4<NAME>Fail2</STMTTRN>")
            << QString() << 1 << 2 << qint64(-1250) << QStringLiteral("movimento 2: data non valida: \"201120000000\"");
        // A line without DTPOSTED gets its own reason, distinct from the one for an invalid date.
        QTest::newRow("a line without a date")
            << Sgml("EUR", riga + "<STMTTRN><TRNTYPE>OTHER<TRNAMT>120<FITID>A4<NAME>Fail3</STMTTRN>")
            << QString() << 1 << 2 << qint64(-1250) << QStringLiteral("movimento 2: manca la data");
        // <NAME/> is empty and must not swallow the MEMO that follows. <STMTTRN/> yields no line,
        // so there are two lines: 25000 - 5000 = 20000.
        QTest::newRow("empty elements written the XML way")
            << QByteArray("<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"220\"?>\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                          "<CURDEF>EUR</CURDEF><BANKACCTFROM><ACCTID>IT60X0542811101000000123456</ACCTID></BANKACCTFROM>"
                          "<BANKTRANLIST><STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20260115</DTPOSTED><TRNAMT>250.00</TRNAMT>"
                          "<FITID>X1</FITID><NAME/><MEMO>Bonifico</MEMO></STMTTRN><STMTTRN/>"
                          "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20260116</DTPOSTED><TRNAMT>-50.00</TRNAMT>"
                          "<FITID>X2</FITID><NAME>Enel</NAME></STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>")
            << QString() << 1 << 2 << qint64(20000) << QString();
        // Two bank statements and one card statement give three statements of one line each: -1000
        // + 2000 - 500 = 500 cents.
        QTest::newRow("two accounts and a card in one XML file")
            << QByteArray("<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\n<OFX><BANKMSGSRSV1>"
                          "<STMTTRNRS><STMTRS><CURDEF>EUR</CURDEF><BANKACCTFROM><ACCTID>C1</ACCTID></BANKACCTFROM><BANKTRANLIST>"
                          "<STMTTRN><DTPOSTED>20260102</DTPOSTED><TRNAMT>-10.00</TRNAMT><FITID>1</FITID></STMTTRN>"
                          "</BANKTRANLIST></STMTRS></STMTTRNRS>"
                          "<STMTTRNRS><STMTRS><CURDEF>EUR</CURDEF><BANKACCTFROM><ACCTID>C2</ACCTID></BANKACCTFROM><BANKTRANLIST>"
                          "<STMTTRN><DTPOSTED>20260103</DTPOSTED><TRNAMT>20.00</TRNAMT><FITID>2</FITID></STMTTRN>"
                          "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS>"
                          "<CURDEF>EUR</CURDEF><CCACCTFROM><ACCTID>4111</ACCTID></CCACCTFROM><BANKTRANLIST>"
                          "<STMTTRN><DTPOSTED>20260104</DTPOSTED><TRNAMT>-5.00</TRNAMT><FITID>3</FITID></STMTTRN>"
                          "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>")
            << QString() << 3 << 3 << qint64(500) << QString();
        // A file holding only an investment statement is refused as a whole with exactly this
        // message; the cash line inside INVBANKTRAN is not taken as a bank line.
        QTest::newRow("an investment statement only")
            << QByteArray("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS>"
                          "<DTASOF>20260115<CURDEF>EUR<INVACCTFROM><BROKERID>404<ACCTID>ABC123</INVACCTFROM><INVTRANLIST>"
                          "<INVBANKTRAN><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260115<TRNAMT>-3.65<FITID>F1</STMTTRN>"
                          "<SUBACCTFUND>CASH</INVBANKTRAN></INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>")
            << QStringLiteral("il file OFX contiene solo estratti di conti titoli, che non sono letti: scaricare "
                              "l'estratto del conto corrente o della carta")
            << 0 << 0 << qint64(0) << QString();
        // The sign-on status with code 0 is not an error. The statement response's ERROR status
        // appears in the refusal with its MESSAGE and its CODE.
        QTest::newRow("the bank's error instead of a statement")
            << QByteArray("<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\n<OFX><SIGNONMSGSRSV1><SONRS>"
                          "<STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY><MESSAGE>SUCCESS</MESSAGE></STATUS></SONRS>"
                          "</SIGNONMSGSRSV1><BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID><STATUS><CODE>2000</CODE>"
                          "<SEVERITY>ERROR</SEVERITY><MESSAGE>General Server Error</MESSAGE></STATUS></STMTTRNRS>"
                          "</BANKMSGSRSV1></OFX>\n")
            << QStringLiteral("il file OFX non contiene estratti conto: la banca ha risposto con un errore, "
                              "General Server Error (codice 2000)")
            << 0 << 0
            << qint64(0) << QString();
        // A success status with no statement gives the plain refusal, with no bank error appended.
        QTest::newRow("a success status and no statement")
            << QByteArray("OFXHEADER:100\n\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
                          "</SONRS></SIGNONMSGSRSV1></OFX>")
            << QStringLiteral("il file OFX non contiene estratti conto") << 0 << 0 << qint64(0) << QString();
    }

    // An expected error must match exactly and leave no statements. Otherwise the statement count,
    // line count, sum and reasons are checked across all statements.
    void casiOfx()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QString, errore);
        QFETCH(int, estratti);
        QFETCH(int, righe);
        QFETCH(qint64, somma);
        QFETCH(QString, erroreRiga);
        const Lettura l = Leggi(dati, QStringLiteral("estratto.ofx"));
        if (!errore.isEmpty()) {
            QCOMPARE(l.errore, errore);
            QVERIFY(l.estratti.empty());
            return;
        }
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(int(l.estratti.size()), estratti);
        // n counts every line, refused or not; s adds only the lines without an error, and the
        // reasons of the refused ones are collected.
        int n = 0;
        qint64 s = 0;
        QStringList rifiutate;
        for (const Estratto &e : l.estratti) {
            // Every built input is in euro, so any other currency here means CURDEF was misread.
            QCOMPARE(e.divisa, QStringLiteral("EUR"));
            for (const Riga &r : e.righe) {
                ++n;
                if (r.errore.isEmpty())
                    s += r.centesimi;
                else
                    rifiutate << r.errore;
            }
        }
        QCOMPARE(n, righe);
        QCOMPARE(s, somma);
        // With no expected reason, any refused line fails and all reasons are shown joined by |.
        // Otherwise at least one line must be refused, and each reason must contain the expected
        // text.
        if (erroreRiga.isEmpty()) {
            QVERIFY2(rifiutate.isEmpty(), qPrintable(rifiutate.join(u'|')));
        } else {
            QVERIFY(!rifiutate.isEmpty());
            for (const QString &x : std::as_const(rifiutate))
                QVERIFY2(x.contains(erroreRiga), qPrintable(x));
        }
    }

    // A cheque told by its number only: the text is the number, with no
    // blank before it.
    void assegnoSenzaNome()
    {
        // A CHECK line with only CHECKNUM, no NAME and no MEMO. The cheque phrase alone becomes
        // the text, and TRNTYPE is kept unchanged as causaleCbi.
        const Lettura l = LeggiOfx(Sgml("EUR", "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20260104<TRNAMT>-200.00<FITID>00002"
                                               "<CHECKNUM>1000</STMTTRN>"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), size_t(1));
        QCOMPARE(l.estratti[0].righe.size(), size_t(1));
        QCOMPARE(l.estratti[0].righe[0].testo, QStringLiteral("assegno 1000"));
        QCOMPARE(l.estratti[0].righe[0].causaleCbi, QStringLiteral("CHECK"));
    }

    // Characters written by number in an XML file, decimal or hexadecimal;
    // a number that is no character stays as it was; each entity is read once.
    void caratteriPerNumero()
    {
        // &#232; and &#xE0; become è and à, and &amp;#232; decodes once to the literal &#232;.
        // &#39; gives an apostrophe. &#55296; is a lone surrogate and &#x110000; lies beyond
        // Unicode, so both stay as written. &#38;lt; gives &lt; and no more.
        const QByteArray dati =
            "<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"220\"?>\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
            "<CURDEF>EUR</CURDEF><BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20260105</DTPOSTED>"
            "<TRNAMT>-7.00</TRNAMT><FITID>N1</FITID><NAME>Caff&#232; Citt&#xE0; &amp;#232;</NAME>"
            "<MEMO>L&#39;Aquila &#55296; &#x110000; &#38;lt;</MEMO></STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";
        const Lettura l = LeggiOfx(dati);
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), size_t(1));
        QCOMPARE(l.estratti[0].righe.size(), size_t(1));
        // The text is the name, a blank, then the memo.
        QCOMPARE(l.estratti[0].righe[0].controparte, QStringLiteral("Caffè Città &#232;"));
        QCOMPARE(l.estratti[0].righe[0].testo, QStringLiteral("Caffè Città &#232; L'Aquila &#55296; &#x110000; &lt;"));
    }

    // The pending lines of an OFX 2.2 statement (BANKTRANLISTP) are read as
    // pending, dated by DTTRAN; the booked ones are not.
    void righeInAttesa()
    {
        // A booked line of -7.00 with a ledger balance of 93.00, followed by a BANKTRANLISTP
        // holding one STMTTRNP. That pending line has a DTTRAN but no DTPOSTED and no FITID.
        const QByteArray dati =
            "<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"220\"?>\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
            "<CURDEF>EUR</CURDEF><BANKACCTFROM><ACCTID>C1</ACCTID></BANKACCTFROM><BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT</TRNTYPE>"
            "<DTPOSTED>20260105</DTPOSTED><TRNAMT>-7.00</TRNAMT><FITID>B1</FITID><NAME>Bar</NAME></STMTTRN></BANKTRANLIST>"
            "<LEDGERBAL><BALAMT>93.00</BALAMT><DTASOF>20260106</DTASOF></LEDGERBAL>"
            "<BANKTRANLISTP><DTASOF>20260106</DTASOF><STMTTRNP><TRNTYPE>POS</TRNTYPE><DTTRAN>20260106</DTTRAN>"
            "<TRNAMT>-19.90</TRNAMT><NAME>Libreria</NAME></STMTTRNP></BANKTRANLISTP></STMTRS></STMTTRNRS>"
            "</BANKMSGSRSV1></OFX>";
        // The whole reader is used, so the pending line must pass its checks too; booked lines
        // come before pending ones.
        const Lettura l = Leggi(dati, QStringLiteral("estratto.ofx"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), size_t(1));
        const auto &righe = l.estratti[0].righe;
        QCOMPARE(righe.size(), size_t(2));
        QVERIFY(!righe[0].inAttesa);
        QCOMPARE(righe[0].centesimi, qint64(-700));
        QVERIFY(righe[1].inAttesa);
        // A pending line has no posting date, so the date comes from DTTRAN, 6 January.
        QCOMPARE(righe[1].contabile, QDate(2026, 1, 6));
        QCOMPARE(righe[1].centesimi, qint64(-1990));
        QCOMPARE(righe[1].controparte, QStringLiteral("Libreria"));
        // Having no FITID does not make the pending line an error.
        QVERIFY2(righe[1].errore.isEmpty(), qPrintable(righe[1].errore));
    }

    // A dated row of a table with no amount in any column is not read, and
    // the reading says so.
    // Files that close no aggregate at all, a line's STMTTRN included: every
    // line read with its own fields, the next statement apart, and the
    // reading linear in the lines (quadratic, 60,000 lines took seconds).
    void aggregatiMaiChiusi()
    {
        // Each line opens STMTTRN and closes nothing, ending only in CRLF. Amounts cycle from 1.50
        // to 97.50, and every FITID and NAME carries i, so a line that took a neighbour's field
        // would show.
        QByteArray righe;
        const int n = 60000;
        for (int i = 0; i < n; ++i)
            righe += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260115<TRNAMT>-" + QByteArray::number(i % 97 + 1)
                     + ".50<FITID>F" + QByteArray::number(i) + "<NAME>NEGOZIO " + QByteArray::number(i) + "\r\n";
        // The first STMTRS is never closed either. A new STMTRS after the lines must start a
        // second statement, with its own account and one credit of 7.00.
        QByteArray dati = "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>EUR"
                          "<BANKACCTFROM><ACCTID>IT60X0542811101000000123456<BANKTRANLIST>"
                          + righe
                          + "<STMTRS><CURDEF>EUR<BANKACCTFROM><ACCTID>IT02L1234512345123456789012<BANKTRANLIST>"
                            "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20260116<TRNAMT>7.00<FITID>G1<NAME>ALTRO CONTO\r\n";
        // Only the Leggi call is timed, not the building of the input.
        QElapsedTimer orologio;
        orologio.start();
        const Lettura l = Leggi(dati, QStringLiteral("conto.ofx"));
        const qint64 ms = orologio.elapsed();
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), size_t(2));
        QCOMPARE(l.estratti[0].righe.size(), size_t(n));
        qint64 somma = 0;
        for (const Riga &r : l.estratti[0].righe) {
            QCOMPARE(r.errore, QString());
            somma += r.centesimi;
        }
        // Each line is -(x*100 + 50) cents with x = i % 97 + 1: i = 0 gives -150, and i = 96 gives
        // -9750.
        qint64 attesa = 0;
        for (int i = 0; i < n; ++i)
            attesa -= (i % 97 + 1) * 100 + 50;
        QCOMPARE(somma, attesa);
        // The last line's name and FITID show that no field leaked between lines or from the next
        // statement.
        QCOMPARE(l.estratti[0].righe[n - 1].controparte, QStringLiteral("NEGOZIO %1").arg(n - 1));
        QCOMPARE(l.estratti[0].righe[n - 1].riferimentoBanca, QStringLiteral("F%1").arg(n - 1));
        QCOMPARE(l.estratti[1].iban, QStringLiteral("IT02L1234512345123456789012"));
        QCOMPARE(l.estratti[1].righe.size(), size_t(1));
        QCOMPARE(l.estratti[1].righe[0].centesimi, qint64(700));
        // The bound is six seconds for 60,000 lines.
        QVERIFY2(ms < 6000, qPrintable(QString::number(ms)));
    }

    // A semicolon table recognised from its header with no profile: Entrate and Uscite hold the
    // amount, and a value under Uscite is read as negative.
    void rigaSenzaImporto()
    {
        // Row 2, counting the header as row 1, has dates and text but both amount columns empty.
        // Row 3 has a quoted Uscite of 1.234,5, with a dot for thousands and a comma for decimals:
        // 1234.50, so -123450 cents.
        const QByteArray dati = "Data Operazione;Data Valuta;Entrate;Uscite;Descrizione;Descrizione Completa\r\n"
                                "07/09/2016;07/08/2016;;;FastPay;Vuota\r\n"
                                "10/09/2016;10/09/2016;;\"1.234,5\";Bonifico;Ok\r\n";
        const Lettura l = Leggi(dati, QStringLiteral("movimenti.csv"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), size_t(1));
        QCOMPARE(l.estratti[0].righe.size(), size_t(1));
        QCOMPARE(l.estratti[0].righe[0].centesimi, qint64(-123450));
        // The skipped row is reported in avvisi, not as an error, and the reading still succeeds
        // with one line.
        QCOMPARE(l.avvisi, QStringList{QStringLiteral("riga 2: ha la data ma nessun importo, non è letta")});
    }

    // Public OFX/QFX and camt files saved again as UTF-16 (as Windows
    // programs save "Unicode" text), little or big endian, with or without
    // the byte order mark: every line read as from the file itself.
    void utf16_data()
    {
        // Each sample is paired with each of the three encodings; the XML samples skip the one
        // without a byte order mark.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("codifica");
        for (const char *f : {"actual-utf-8.qfx", "actual-data-payee-memo.ofx", "actual-1252.qfx",
                              "genkgo-camt053.v2.multi.statement.xml", "genkgo-camt054.v8-grphdr-credttm.xml"})
            for (const char *c : {"LE con BOM", "BE con BOM", "LE senza BOM"}) {
                if (QByteArray(f).endsWith(".xml") && QByteArray(c).contains("senza"))
                    continue; // XML in UTF-16 without its mark is not XML
                // The row name joins the file and the encoding, so a failure names both.
                QTest::addRow("%s, %s", f, c) << QString::fromLatin1(f) << QString::fromLatin1(c);
            }
    }
    // Reads the original bytes for the expected lines, then the same text re-encoded as UTF-16
    // under a neutral name, and requires identical statements and lines.
    void utf16()
    {
        QFETCH(QString, file);
        QFETCH(QString, codifica);
        const QByteArray originale = Fixture(file);
        QVERIFY(!originale.isEmpty());
        // Only the .xml samples are camt; the others are OFX and go through LeggiOfx.
        const bool ofx = !file.endsWith(QLatin1String(".xml"));
        // The lines as the format's reader gives them (an account in dollars
        // is refused only afterwards), and the whole reading.
        const Lettura attesa = ofx ? LeggiOfx(originale) : Leggi(originale, file);
        QVERIFY2(attesa.Letta(), qPrintable(attesa.errore));
        QVERIFY(!attesa.estratti.empty() && !attesa.estratti[0].righe.empty());
        // The same text, as the file's own reader takes it: UTF-8, else Windows-1252.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // A stateless decoder over the whole file sets hasError on any invalid UTF-8, and the text
        // is then decoded as Windows-1252 instead.
        QString testo = utf8.decode(originale);
        if (utf8.hasError())
            testo = cp1252::Decodifica(originale);
        if (file.endsWith(QLatin1String(".xml")))
            testo.replace(QRegularExpression(QStringLiteral("encoding=\"[^\"]*\"")), QStringLiteral("encoding=\"UTF-16\""));
        const bool le = codifica.startsWith(QLatin1String("LE"));
        QStringEncoder enc(le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        // The encoder writes no byte order mark with default flags, so one is prepended only for
        // the con BOM cases: FF FE for little endian and FE FF for big endian.
        QByteArray dati = enc.encode(testo);
        if (codifica.contains(QLatin1String("con BOM")))
            dati.prepend(le ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2));
        // The whole reading of the UTF-16 bytes under estratto.txt must end with the same error as
        // the original under its real name: empty for the euro samples, the currency refusal for
        // the dollar ones.
        QCOMPARE(Leggi(dati, QStringLiteral("estratto.txt")).errore, Leggi(originale, file).errore);
        // The OFX samples again go through LeggiOfx here, so their non-euro statements are kept
        // for the comparison.
        const Lettura l = ofx ? LeggiOfx(dati) : Leggi(dati, QStringLiteral("estratto.txt"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), attesa.estratti.size());
        // Statements and lines are matched by position and compared field by field against the
        // original reading.
        for (size_t i = 0; i < l.estratti.size(); ++i) {
            const std::vector<Riga> &a = l.estratti[i].righe, &b = attesa.estratti[i].righe;
            QCOMPARE(a.size(), b.size());
            QCOMPARE(l.estratti[i].iban, attesa.estratti[i].iban);
            for (size_t k = 0; k < a.size(); ++k) {
                QCOMPARE(a[k].contabile, b[k].contabile);
                QCOMPARE(a[k].centesimi, b[k].centesimi);
                QCOMPARE(a[k].controparte, b[k].controparte);
                QCOMPARE(a[k].testo, b[k].testo);
                QCOMPARE(a[k].riferimentoBanca, b[k].riferimentoBanca);
            }
        }
    }

    // A table saved as "Unicode text" by a spreadsheet: UTF-16, with or
    // without its byte order mark, little or big endian; and NUL padding.
    void csvUtf16_data()
    {
        QTest::addColumn<QByteArray>("dati");
        // The same table in every row: date, description, and an amount with dot thousands and
        // comma decimals. The accented words check the decoding.
        const QString testo = QStringLiteral("Data;Descrizione;Importo\r\n15/01/2026;Caffè Città;-1.234,50\r\n"
                                             "16/01/2026;Bonifico da Società Più;250,00\r\n");
        QStringEncoder le(QStringEncoder::Utf16LE), be(QStringEncoder::Utf16BE);
        const QByteArray l = le.encode(testo), b = be.encode(testo);
        // The marks are prepended by hand because encode writes none; the two rows without a mark
        // must be told apart from the bytes alone.
        QTest::newRow("LE con BOM") << QByteArray("\xFF\xFE", 2) + l;
        QTest::newRow("BE con BOM") << QByteArray("\xFE\xFF", 2) + b;
        QTest::newRow("LE senza BOM") << l;
        QTest::newRow("BE senza BOM") << b;
        const QByteArray u = testo.toUtf8();
        // A NUL after each newline, and in the next row 600 trailing NULs: padding that must not
        // be read as extra rows or as text.
        QTest::newRow("UTF-8, NUL dopo ogni riga") << QByteArray(u).replace("\n", QByteArray("\n\0", 2));
        QTest::newRow("UTF-8, NUL in coda") << u + QByteArray(600, '\0');
        // 64 NUL bytes, 32 zero code units, after BOM-marked UTF-16 little-endian text.
        QTest::newRow("UTF-16 LE, NUL in coda") << QByteArray("\xFF\xFE", 2) + l + QByteArray(64, '\0');
    }

    // Every row uses the same profile, with column 1 the date, 2 the description and 3 the amount.
    // Each must give two lines: -1.234,50 as -123450 cents and 250,00 as 25000.
    void csvUtf16()
    {
        QFETCH(QByteArray, dati);
        Profilo p;
        p.nome = QStringLiteral("Prova");
        p.data = 1;
        p.descrizione = 2;
        p.importo = 3;
        const Lettura l = Leggi(dati, QStringLiteral("movimenti.csv"), &p);
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), size_t(1));
        const Estratto &e = l.estratti[0];
        QCOMPARE(e.righe.size(), size_t(2));
        QCOMPARE(e.righe[0].contabile, QDate(2026, 1, 15));
        QCOMPARE(e.righe[0].centesimi, qint64(-123450));
        // Only containment is checked, so the accents must survive decoding whatever else the
        // reader puts in the text.
        QVERIFY2(e.righe[0].testo.contains(QStringLiteral("Caffè Città")), qPrintable(e.righe[0].testo));
        QCOMPARE(e.righe[1].centesimi, qint64(25000));
        QVERIFY2(e.righe[1].testo.contains(QStringLiteral("Società Più")), qPrintable(e.righe[1].testo));
    }
};

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestCorpusOfx)
#include "test_corpus_ofx.moc"
