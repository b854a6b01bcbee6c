// The MT940 reader: movements as banks write them (dates across the year's
// end, the debit and credit marks and their reversals, amounts with the
// decimal comma, the information to the owner free or structured), whole
// files (several messages, the SWIFT blocks, line ends, encodings), what is
// refused or warned about, and public samples of the jejik/mt940 library.
#include "base/cp1252.h"
#include "bank/estratto.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace banca;

namespace {

// Reads a sample file from the directory named by FINORDA_DATI_ESTRATTI. A file that cannot be
// opened gives an empty array and raises no error here, so the failure only shows in the checks of
// the test that uses it.
QByteArray Fixture(const char *nome)
{
    // The macro is joined to "/" by adjacent-literal concatenation, so it must expand to a string
    // literal.
    QFile f(QStringLiteral(FINORDA_DATI_ESTRATTI "/") + QLatin1String(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One message around the fields given: the account, the opening balance,
// `campi` (":61:..." and ":86:..." lines), the closing balance when given.
QByteArray Messaggio(const QString &campi, const QString &chiusura = QString(),
                     const QString &apertura = QStringLiteral(":60F:C260101EUR1000,00"),
                     const QString &conto = QStringLiteral("IT60X0542811101000000123456"))
{
    // The opening line goes in as given, so a caller can put any field there. rifiuti_data passes
    // ":28C:1", which leaves the message with no opening balance at all. With the defaults, the
    // :61: line is the fifth line of the message.
    QString t = QStringLiteral(":20:STMT260131\n:25:%1\n:28C:00001/001\n%2\n").arg(conto, apertura);
    // With empty `campi` no line is added, so conti() gets a message with no movements.
    if (!campi.isEmpty())
        t += campi + QLatin1Char('\n');
    // Without a closing line the statement has no :62: field, so finale is not present and there
    // is nothing to check the balances against.
    if (!chiusura.isEmpty())
        t += chiusura + QLatin1Char('\n');
    // The "-" line ends the message. The blocchi lambda in file_data chops exactly these two bytes
    // before wrapping the message in SWIFT blocks.
    t += QStringLiteral("-\n");
    // Encoded as UTF-8. The Windows-1252 row decodes this back to a QString and re-encodes it.
    return t.toUtf8();
}

} // namespace

// Each *_data slot fills the table that QTest runs through the slot of the same name without the
// suffix.
class TestMt940 : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a :61: field (with any second line or :86: after it) and what the one
    // resulting line must hold: signed cents (debits negative), value and booking dates, the bank
    // reference, counterparty, its IBAN, the text, and an error substring. When the error is not
    // empty, only the error and the zero amount are checked, so the other columns of those rows
    // are placeholders.
    void movimenti_data()
    {
        QTest::addColumn<QString>("campi");
        QTest::addColumn<qint64>("centesimi");
        QTest::addColumn<QDate>("valuta");
        QTest::addColumn<QDate>("contabile");
        QTest::addColumn<QString>("riferimento");
        QTest::addColumn<QString>("controparte");
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("errore");
        const QDate g15(2026, 1, 15);
        // The value date is read as YYMMDD (260115) and the booking date as MMDD (0116). C marks a
        // credit, 1234,56 becomes 123456 cents, N plus TRF is the type, NONREF is the owner's
        // reference, and after "//" comes the bank's reference.
        QTest::newRow("accredito con data contabile e riferimento della banca")
            << ":61:2601150116C1234,56NTRFNONREF//B2601150001" << qint64(123456) << g15 << QDate(2026, 1, 16)
            << "B2601150001" << "" << "" << "" << "";
        // A trailing comma with no decimals still reads as zero, and a debit of zero stays 0 in
        // integer cents.
        QTest::newRow("addebito a zero: \"0,\"") << ":61:260115D0,NCHGNONREF" << qint64(0) << g15 << g15 << ""
                                                 << "" << "" << "" << "";
        // "1000," gives 100000 cents, negated for the debit.
        QTest::newRow("addebito senza decimali: \"1000,\"") << ":61:260115D1000,NTRFNONREF" << qint64(-100000) << g15
                                                            << g15 << "" << "" << "" << "" << "";
        // A single decimal means tenths: 5,5 gives 550 cents, not 505.
        QTest::newRow("un decimale") << ":61:260115D5,5NTRF" << qint64(-550) << g15 << g15 << "" << "" << "" << ""
                                     << "";
        QTest::newRow("storno di un accredito (RC): addebito")
            << ":61:260115RC25,00NRTI" << qint64(-2500) << g15 << g15 << "" << "" << "" << "" << "";
        QTest::newRow("storno di un addebito (RD): accredito")
            << ":61:260115RD25,00NRTI" << qint64(2500) << g15 << g15 << "" << "" << "" << "" << "";
        // After the booking date, "DR" is read as the debit mark D plus the currency letter R, not
        // as a reversal; the expected value is -2000.
        QTest::newRow("terza lettera della divisa dopo il segno")
            << ":61:2601150115DR20,00N037NONREF" << qint64(-2000) << g15 << g15 << "" << "" << "" << "" << "";
        // The booking month 01 comes after a December value date, so the booking year is taken as
        // the next one.
        QTest::newRow("valuta a dicembre, contabile a gennaio")
            << ":61:2512310102C100,00NTRFNONREF//R1" << qint64(10000) << QDate(2025, 12, 31) << QDate(2026, 1, 2)
            << "R1" << "" << "" << "" << "";
        // The reverse case: a January value date with booking month 12 puts the booking date in
        // the previous year.
        QTest::newRow("valuta a gennaio, contabile a dicembre")
            << ":61:2601021231D100,00NTRFNONREF//R2" << qint64(-10000) << QDate(2026, 1, 2) << QDate(2025, 12, 31)
            << "R2" << "" << "" << "" << "";
        // With no MMDD after the value date, the booking date equals the value date. FATT17 is the
        // owner's reference and BANK1 the bank's.
        QTest::newRow("senza data contabile, riferimento del cliente")
            << ":61:260120C10,00NTRFFATT17//BANK1" << qint64(1000) << QDate(2026, 1, 20) << QDate(2026, 1, 20)
            << "BANK1" << "" << "" << "" << "";
        // Four spaces stand in the booking-date place and are passed over. The second D is taken
        // as the currency letter, and the empty text after "//" gives no bank reference.
        QTest::newRow("spazi al posto della data contabile")
            << ":61:260115    DD212,39NMSCNONREF//" << qint64(-21239) << g15 << g15 << "" << "" << "" << "" << "";
        // Leading zeros are dropped from the amount. A supplementary-details line that is an IBAN
        // goes to ibanControparte and leaves testo empty.
        QTest::newRow("zeri davanti all'importo, l'IBAN della controparte sulla seconda riga")
            << ":61:260115D000000000025,00N102EREF            \nNL70ABNA0987654321" << qint64(-2500) << g15 << g15
            << "" << "" << "NL70ABNA0987654321" << "" << "";
        // NONREF after "//" is treated as no reference, so riferimentoBanca stays empty.
        QTest::newRow("NONREF non è un riferimento della banca")
            << ":61:260115C10,00NTRFNONREF//NONREF" << qint64(1000) << g15 << g15 << "" << "" << "" << "" << "";
        // Supplementary details that are not an IBAN end up in testo.
        QTest::newRow("dettagli supplementari sulla seconda riga")
            << ":61:260115C10,00NTRFNONREF//X9\nBONIFICO SEPA" << qint64(1000) << g15 << g15 << "X9" << "" << ""
            << "BONIFICO SEPA" << "";
        // The /OCMT/ and /CHGS/ details add nothing to testo, and the amount comes only from the
        // :61: line.
        QTest::newRow("importo e commissioni originali tra i dettagli")
            << ":61:260115D12,35NRTINONREF\n/OCMT/EUR11,85//CHGS/EUR0,50/" << qint64(-1235) << g15 << g15 << ""
            << "" << "" << "" << "";
        // The free :86: lines are joined with single spaces. The counterparty expected is the
        // words after "DA" on the first line.
        QTest::newRow("testo libero su più righe, come le banche italiane")
            << ":61:260115C1220,00NTRFNONREF//0123\n:86:BONIFICO SEPA DA ROSSI SRL\nCAUS: SALDO FATTURA N. 17/A\nDEL "
               "05/01/2026"
            << qint64(122000) << g15 << g15 << "0123" << "ROSSI SRL" << ""
            << "BONIFICO SEPA DA ROSSI SRL CAUS: SALDO FATTURA N. 17/A DEL 05/01/2026" << "";
        // A line filled to its 65th character goes on in the next one as it is.
        QTest::newRow("testo libero tagliato a 65 caratteri")
            << ":61:260115C1220,00NTRFNONREF//0124\n:86:BONIFICO SEPA DA VERDI SNC CAUS: SALDO FATTURE N. 17/A E N. 1180/\nB DEL 05/01/2026"
            << qint64(122000) << g15 << g15 << "0124" << "VERDI SNC" << ""
            << "BONIFICO SEPA DA VERDI SNC CAUS: SALDO FATTURE N. 17/A E N. 1180/B DEL 05/01/2026" << "";
        // The subfields ?20..?29 carry the remittance, with the SVWZ+ text kept and the EREF+ part
        // left out; ?32 is the name and ?31 the IBAN. A continuation line is joined with no space,
        // so "S.R" and ".L." become one name. The ?00 booking text is put after the remittance,
        // and ?10 does not appear in testo.
        QTest::newRow("sottocampi ?20..?33 spezzati su più righe")
            << ":61:260115C1220,00N166NONREF\n:86:166?00GUTSCHRIFT?109310?20EREF+E2E-17?21SVWZ+SALDO FATTURA N. "
               "17/A?22 DEL 05/01/2026?30UNCRITMMXXX?31IT60X0542811\n101000000123456?32ROSSI S.R\n.L."
            << qint64(122000) << g15 << g15 << "" << "ROSSI S.R.L." << "IT60X0542811101000000123456"
            << "SALDO FATTURA N. 17/A DEL 05/01/2026 GUTSCHRIFT" << "";
        // ?31 holds a plain account number here, and the expected IBAN comes from ?38.
        QTest::newRow("sottocampi: il conto in ?31, l'IBAN in ?38")
            << ":61:260115D45,99N106NONREF\n:86:106?00LASTSCHRIFT?20SVWZ+RATA 1?3112345678?32GIALLI "
               "GMBH?38DE95430800830802029200"
            << qint64(-4599) << g15 << g15 << "" << "GIALLI GMBH" << "DE95430800830802029200"
            << "RATA 1 LASTSCHRIFT" << "";
        // /NAME/ gives the counterparty and /IBAN/ its IBAN. /REMI/ loses its "USTD//" prefix, and
        // the /TRTP/ text follows it in testo; /EREF/ NOTPROVIDED and /BIC/ add nothing.
        QTest::newRow("codici /NAME/ /REMI/ /IBAN/")
            << ":61:260115C300,00NTRFNONREF\n:86:/TRTP/SEPA CREDIT TRANSFER/REMI/USTD//SALDO FATTURA 17/A/EREF/"
               "NOTPROVIDED/IBAN/IT60X0542811101000000123456/BIC/BPPIITRRXXX/NAME/VERDI SPA/"
            << qint64(30000) << g15 << g15 << "" << "VERDI SPA" << "IT60X0542811101000000123456"
            << "SALDO FATTURA 17/A SEPA CREDIT TRANSFER" << "";
        // Older files of some banks: the decimal point, whole units, the
        // reference written at once without a transaction type.
        QTest::newRow("importo con il punto") << ":61:260115C12.50NTRF" << qint64(1250) << g15 << g15 << "" << ""
                                              << "" << "" << "";
        // The decimal point works like the comma: 000000000011.5 gives 1150 cents, negated for the
        // debit.
        QTest::newRow("importo con il punto e zeri davanti, saldo con il punto")
            << ":61:2601150115D000000000011.5N017NONREF" << qint64(-1150) << g15 << g15 << "" << "" << "" << "" << "";
        // With no separator the amount is in whole units: 500 gives 50000 cents.
        QTest::newRow("importo senza virgola") << ":61:260115C500NTRF//B7" << qint64(50000) << g15 << g15 << "B7" << ""
                                               << "" << "" << "";
        // The N of NONREF right after the amount is not taken as the start of a transaction type,
        // so the line reads as having no type and no owner's reference.
        QTest::newRow("senza codice dell'operazione: NONREF subito dopo l'importo")
            << ":61:260115D25,00NONREF//B8" << qint64(-2500) << g15 << g15 << "B8" << "" << "" << "" << "";
        // A second separator makes the amount unreadable. The line is kept with the error and zero
        // cents instead of failing the whole file.
        QTest::newRow("due punti") << ":61:260115C1.234.56NTRF" << qint64(0) << QDate() << QDate() << "" << "" << ""
                                   << "" << "importo non valido: \"1.234.56\"";
        // The prefix "riga 5" counts lines of the message that Messaggio builds: :20:, :25:, :28C:
        // and :60F: come first, then :61:.
        QTest::newRow("importo in dollari") << ":61:260115C$120NTRF" << qint64(0) << QDate() << QDate() << "" << ""
                                            << "" << "" << "riga 5: importo non valido: \"$120\"";
        // More than two decimals is refused rather than rounded.
        QTest::newRow("tre decimali") << ":61:260115C1,234NTRF" << qint64(0) << QDate() << QDate() << "" << "" << ""
                                      << "" << "importo non valido: \"1,234\"";
        QTest::newRow("importo mancante") << ":61:260115CNTRF" << qint64(0) << QDate() << QDate() << "" << "" << ""
                                          << "" << "importo non valido: \"\"";
        // 261340 has month 13 and day 40, so it is refused, and the message quotes the six digits.
        QTest::newRow("data inesistente") << ":61:261340C1,00NTRF" << qint64(0) << QDate() << QDate() << "" << ""
                                          << "" << "" << "data non valida: \"261340\"";
        // An unknown mark gives only the generic message, with no field quoted.
        QTest::newRow("segno sconosciuto") << ":61:260115X1,00NTRF" << qint64(0) << QDate() << QDate() << "" << ""
                                           << "" << "" << "movimento non leggibile";
    }
    // Reads one message built around the row's fields and requires exactly one MT940 statement
    // with exactly one line.
    void movimenti()
    {
        QFETCH(QString, campi);
        QFETCH(qint64, centesimi);
        QFETCH(QDate, valuta);
        QFETCH(QDate, contabile);
        QFETCH(QString, riferimento);
        QFETCH(QString, controparte);
        QFETCH(QString, iban);
        QFETCH(QString, testo);
        QFETCH(QString, errore);
        // Leggi takes the bytes and a file name. The name here ends in .sta.
        const Lettura l = Leggi(Messaggio(campi), QStringLiteral("estratto.sta"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), size_t(1));
        QCOMPARE(l.estratti[0].formato, QStringLiteral("MT940"));
        QCOMPARE(l.estratti[0].righe.size(), size_t(1));
        const Riga &r = l.estratti[0].righe[0];
        // Error rows return early, because dates and texts of a refused line are not defined by
        // these checks.
        if (!errore.isEmpty()) {
            QVERIFY2(r.errore.contains(errore), qPrintable(r.errore));
            QCOMPARE(r.centesimi, qint64(0));
            return;
        }
        QCOMPARE(r.errore, QString());
        QCOMPARE(r.centesimi, centesimi);
        QCOMPARE(r.valuta, valuta);
        QCOMPARE(r.contabile, contabile);
        QCOMPARE(r.riferimentoBanca, riferimento);
        QCOMPARE(r.controparte, controparte);
        QCOMPARE(r.ibanControparte, iban);
        QCOMPARE(r.testo, testo);
        // A line read from MT940 is expected never to be marked as pending.
        QVERIFY(!r.inAttesa);
    }

    // The references besides the bank's: the owner's (when not NONREF) and
    // those of a SEPA remittance, EREF and MREF, which take its place.
    void riferimenti()
    {
        // When there is no EREF, the owner's reference FATT17 becomes endToEnd, and N plus TRF
        // gives the causaleCbi "NTRF".
        Lettura l = Leggi(Messaggio(QStringLiteral(":61:260115C10,00NTRFFATT17//BANK1\n:86:ACCREDITO")), QString());
        QCOMPARE(l.estratti.at(0).righe.at(0).endToEnd, QStringLiteral("FATT17"));
        QCOMPARE(l.estratti[0].righe[0].causaleCbi, QStringLiteral("NTRF"));
        // A reference written at once after the amount is no transaction type.
        const Lettura senzaCodice = Leggi(Messaggio(QStringLiteral(":61:260115D25,00NONREF//B8")), QString());
        QCOMPARE(senzaCodice.estratti.at(0).righe.at(0).causaleCbi, QString());
        QCOMPARE(senzaCodice.estratti.at(0).righe.at(0).endToEnd, QString());
        // Balances with the decimal point, as older files write them, still checked.
        const Lettura punto = Leggi(Messaggio(QStringLiteral(":61:260115C10.00NTRF"), QStringLiteral(":62F:C260115EUR1010.00"),
                                              QStringLiteral(":60F:C260101EUR1000.00")),
                                    QString());
        // 1000.00 plus the 10.00 credit equals the 1010.00 closing balance, so the dotted balances
        // must read as 100000 and 101000 cents with no warning.
        QVERIFY(punto.Letta());
        QCOMPARE(punto.estratti.at(0).iniziale.centesimi, qint64(100000));
        QCOMPARE(punto.estratti.at(0).finale.centesimi, qint64(101000));
        QVERIFY2(punto.avvisi.isEmpty(), qPrintable(punto.avvisi.join('\n')));
        // Here EREF+, MREF+, CRED+ and SVWZ+ share one ?20 subfield, separated by spaces. EREF+
        // takes the place of the owner's KREF+ reference, MREF+ becomes mandato, CRED+ is left out
        // of testo, and the ?00 text follows SVWZ+.
        l = Leggi(Messaggio(QStringLiteral(":61:260115D10,00NDDTKREF+//BANK2\n:86:105?00SEPA-LASTSCHRIFT?20EREF+"
                                           "E2E-9 MREF+M-44 CRED+DE98ZZZ09999999999 SVWZ+BOLLETTA")),
                  QString());
        const Riga &r = l.estratti.at(0).righe.at(0);
        QCOMPARE(r.endToEnd, QStringLiteral("E2E-9"));
        QCOMPARE(r.mandato, QStringLiteral("M-44"));
        QCOMPARE(r.riferimentoBanca, QStringLiteral("BANK2"));
        QCOMPARE(r.testo, QStringLiteral("BOLLETTA SEPA-LASTSCHRIFT"));
    }

    // Each :25: form and the account number expected from it.
    void conti_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("conto");
        QTest::newRow("IBAN") << "IT60X0542811101000000123456" << "IT60X0542811101000000123456";
        // A currency code after the IBAN is stripped.
        QTest::newRow("IBAN con la divisa") << "IT60X0542811101000000123456EUR" << "IT60X0542811101000000123456";
        QTest::newRow("BIC/IBAN") << "BPMOIT22XXX/IT60X0542811101000000123456" << "IT60X0542811101000000123456";
        // The ABI/CAB/account form is turned into the full IBAN, check digits included.
        QTest::newRow("ABI/CAB/conto") << "05428/11101/000000123456" << "IT60X0542811101000000123456";
        // A short account is padded with zeros to twelve digits: 123456 becomes 000000123456,
        // which gives the same IBAN as the row above.
        QTest::newRow("ABI/CAB/conto breve") << "05428/11101/123456" << "IT60X0542811101000000123456";
        // An IBAN whose digits are wrong is kept as written, not rebuilt or refused.
        QTest::newRow("BIC/IBAN dalle cifre sbagliate") << "BANKITMM/IT02L1234512345123456789012"
                                                        << "IT02L1234512345123456789012";
        // The German bank-code/account form is kept exactly as written.
        QTest::newRow("codice banca/conto tedesco") << "20070000/0123456601" << "20070000/0123456601";
    }
    void conti()
    {
        QFETCH(QString, campo);
        QFETCH(QString, conto);
        // This is a message with no movements, no closing balance and a zero opening balance, so
        // only the :25: field is at stake.
        const Lettura l = Leggi(Messaggio(QString(), QString(), QStringLiteral(":60F:C260101EUR0,00"), campo), QString());
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.at(0).iban, conto);
    }

    // Whole files: messages with or without the SWIFT blocks, line ends,
    // encodings, one statement carried over two messages.
    void file_data()
    {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<int>("estratti");
        QTest::addColumn<QList<int>>("righe");
        QTest::addColumn<QString>("testo");
        // 1000,00 plus 200,00 gives the 1200,00 closing balance.
        const QByteArray primo = Messaggio(QStringLiteral(":61:260115C200,00NTRFNONREF//A1\n:86:BONIFICO DA NERI SRL"),
                                           QStringLiteral(":62F:C260115EUR1200,00"));
        // The second message opens at 1200,00 and subtracts 50,00 and 25,00, giving 1125,00, so
        // neither message raises a balance warning.
        const QByteArray secondo =
            Messaggio(QStringLiteral(":61:260116D50,00NMSCNONREF//A2\n:86:COMMISSIONI\n:61:260116D25,00NMSCNONREF//A3"),
                      QStringLiteral(":62F:C260116EUR1125,00"), QStringLiteral(":60F:C260115EUR1200,00"));
        QTest::newRow("due messaggi, LF") << primo + secondo << 2 << QList<int>{1, 2} << "BONIFICO DA NERI SRL";
        // Without :20:, the two messages must still be split into two statements.
        QTest::newRow("due messaggi, il secondo senza :20:")
            << primo + QByteArray(secondo).replace(":20:STMT260131\n", "") << 2 << QList<int>{1, 2}
            << "BONIFICO DA NERI SRL";
        QByteArray crlf = primo + secondo;
        crlf.replace("\n", "\r\n");
        QTest::newRow("due messaggi, CRLF") << crlf << 2 << QList<int>{1, 2} << "BONIFICO DA NERI SRL";
        // Wraps a message in SWIFT header blocks 1 to 3 and the trailer block 5, with the body
        // inside block 4, using the given line end. The "-" then closes block 4 as "-}". chop(2)
        // expects Messaggio's LF ending.
        const auto blocchi = [](QByteArray m, const char *fine) {
            m.chop(2); // the closing "-\n"
            m.replace("\n", fine);
            return "{1:F01BPMOIT22AXXX0000000000}{2:O9401200260116BPMOIT22AXXX00000000002601161200N}{3:{108:MT940}}{4:"
                   + QByteArray(fine) + m + "-}{5:{CHK:0123456789AB}}" + fine;
        };
        QTest::newRow("blocchi SWIFT, CRLF") << blocchi(primo, "\r\n") + blocchi(secondo, "\r\n") << 2
                                             << QList<int>{1, 2} << "BONIFICO DA NERI SRL";
        // The second message's "{1:" follows the first "}" on the same line, with no line end
        // between them.
        QTest::newRow("blocchi SWIFT di seguito, LF") << QByteArray(blocchi(primo, "\n") + blocchi(secondo, "\n")).replace("}\n{1:", "}{1:")
                                                      << 2 << QList<int>{1, 2} << "BONIFICO DA NERI SRL";
        // The three header lines before the first :20: must be skipped rather than refused.
        QTest::newRow("intestazione della banca prima dei messaggi")
            << "ABNANL2A\r\n940\r\nABNANL2A\r\n" + crlf << 2 << QList<int>{1, 2} << "BONIFICO DA NERI SRL";
        // The text is encoded in Windows-1252, and the È and € must come back decoded. 1000,00
        // minus 3,50 gives the 996,50 closing balance.
        QTest::newRow("Windows-1252")
            << cp1252::Codifica(QString::fromUtf8(Messaggio(QStringLiteral(":61:260115D3,50NMSCNONREF\n:86:CAFFÈ € BAR "
                                                                           "ITALIA"),
                                                            QStringLiteral(":62F:C260115EUR996,50"))))
            << 1 << QList<int>{1} << "CAFFÈ € BAR ITALIA";
        // The bytes EF BB BF are the UTF-8 byte order mark, and they must not spoil recognition.
        QTest::newRow("UTF-8 con BOM")
            << "\xEF\xBB\xBF" + Messaggio(QStringLiteral(":61:260115D3,50NMSCNONREF\n:86:CAFFÈ € BAR ITALIA"),
                                         QStringLiteral(":62F:C260115EUR996,50"))
            << 1
            << QList<int>{1} << "CAFFÈ € BAR ITALIA";
        // :62M: closes a part, :60M: opens the next one of the same statement.
        const QByteArray parte1 = Messaggio(QStringLiteral(":61:260115C200,00NTRFNONREF//A1\n:86:BONIFICO DA NERI SRL"),
                                            QStringLiteral(":62M:C260115EUR1200,00"));
        // It opens with :60M: at 1200,00, matching parte1's :62M:, and 1200,00 minus 50,00 gives
        // 1150,00.
        const QByteArray parte2 = Messaggio(QStringLiteral(":61:260115D50,00NMSCNONREF//A2"),
                                            QStringLiteral(":62F:C260115EUR1150,00"),
                                            QStringLiteral(":60M:C260115EUR1200,00"));
        // The two parts merge into one statement with both lines.
        QTest::newRow("un estratto su due messaggi") << parte1 + parte2 << 1 << QList<int>{2} << "BONIFICO DA NERI SRL";
        // Once the first part ends with :62F:, the :60M: that follows starts a new statement,
        // giving one line each.
        QByteArray finito = parte1;
        finito.replace(":62M:", ":62F:");
        QTest::newRow(":60M: dopo un :62F:, due estratti") << finito + parte2 << 2 << QList<int>{1, 1}
                                                          << "BONIFICO DA NERI SRL";
    }
    // Every file is named MOVIMENTI.TXT. Every statement must carry the default account, an
    // opening balance and lines with no error.
    void file()
    {
        QFETCH(QByteArray, dati);
        QFETCH(int, estratti);
        QFETCH(QList<int>, righe);
        QFETCH(QString, testo);
        const Lettura l = Leggi(dati, QStringLiteral("MOVIMENTI.TXT"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        // An empty warning list also means every balance in the row added up.
        QVERIFY2(l.avvisi.isEmpty(), qPrintable(l.avvisi.join(u'|')));
        QCOMPARE(int(l.estratti.size()), estratti);
        for (int i = 0; i < estratti; ++i) {
            QCOMPARE(l.estratti[i].formato, QStringLiteral("MT940"));
            QCOMPARE(l.estratti[i].iban, QStringLiteral("IT60X0542811101000000123456"));
            QCOMPARE(int(l.estratti[i].righe.size()), righe[i]);
            QVERIFY(l.estratti[i].iniziale.presente);
            for (const Riga &r : l.estratti[i].righe)
                QCOMPARE(r.errore, QString());
        }
        // Only the first statement's first line, its opening balance of 1000,00 cents-wise 100000,
        // and the last statement's closing balance are checked.
        QCOMPARE(l.estratti[0].righe[0].testo, testo);
        QCOMPARE(l.estratti[0].iniziale.centesimi, qint64(100000));
        QCOMPARE(l.estratti[0].iniziale.data, QDate(2026, 1, 1));
        QVERIFY(l.estratti.back().finale.presente);
    }

    // A file of two accounts, one in dollars: the dollar statement is left
    // out and said, the euro one read.
    void unEstrattoInAltraValutaSoltanto()
    {
        const QByteArray euro = Messaggio(QStringLiteral(":61:260115C10,00NTRF\n:86:BONIFICO"), QStringLiteral(":62F:C260115EUR1010,00"));
        const QByteArray dollari = Messaggio(QStringLiteral(":61:260115C20,00NTRF"), QStringLiteral(":62F:C260115USD1020,00"),
                                             QStringLiteral(":60F:C260101USD1000,00"), QStringLiteral("US12345678"));
        // The dollar statement comes first, so dropping it must not stop the euro one after it.
        const Lettura l = Leggi(dollari + euro, QStringLiteral("conti.sta"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), size_t(1));
        QCOMPARE(l.estratti[0].righe.size(), size_t(1));
        QCOMPARE(l.estratti[0].righe[0].centesimi, 1000);
        // scartati holds one entry per statement left out, and it names the currency.
        QCOMPARE(l.scartati.size(), 1);
        QVERIFY(l.scartati[0].contains(QStringLiteral("USD")));
    }

    // Files that must be refused as a whole, the name given with each, and a substring of the
    // reason.
    void rifiuti_data()
    {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("errore");
        QTest::newRow("in dollari") << Messaggio(QStringLiteral(":61:260115C10,00NTRF"), QStringLiteral(":62F:C260115USD1010,00"),
                                                 QStringLiteral(":60F:C260101USD1000,00"))
                                    << "estratto.sta" << "USD";
        // The opening balance is replaced by ":28C:1", so the only currency in the file is the CHF
        // after the account.
        QTest::newRow("in franchi, dopo il conto") << Messaggio(QStringLiteral(":61:260115C10,00NTRF"), QString(),
                                                                QStringLiteral(":28C:1"),
                                                                QStringLiteral("CH9300762011623852957CHF"))
                                                   << "estratto.940" << "CHF";
        // A .sta extension alone does not make a file MT940.
        QTest::newRow("un .sta che non è MT940") << QByteArray("Data;Importo\n01/01/2026;1,00\n") << "conto.sta"
                                                << "non è un file MT940";
    }
    // A refusal means Letta() is false, the reason is in errore, and no statement is kept.
    void rifiuti()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QString, nome);
        QFETCH(QString, errore);
        const Lettura l = Leggi(dati, nome);
        QVERIFY(!l.Letta());
        QVERIFY2(l.errore.contains(errore), qPrintable(l.errore));
        QVERIFY(l.estratti.empty());
    }

    // The balances that do not add up are warned about, the file is still read;
    // a line that cannot be read leaves the check out.
    void saldi()
    {
        // 1000,00 plus 10,00 gives 1010,00 against a stated 1010,01. The difference +0,01 is the
        // stated closing balance minus the computed one.
        Lettura l = Leggi(Messaggio(QStringLiteral(":61:260115C10,00NTRF"), QStringLiteral(":62F:C260115EUR1010,01")),
                          QString());
        QVERIFY(l.Letta());
        QCOMPARE(l.avvisi.size(), 1);
        QVERIFY2(l.avvisi[0].contains(QStringLiteral("differenza +0,01")), qPrintable(l.avvisi[0]));
        // 1000,00 minus 1010,00 gives -10,00, which matches the debit closing balance D10,00, held
        // as -1000 cents.
        l = Leggi(Messaggio(QStringLiteral(":61:260115D1010,00NTRF"), QStringLiteral(":62F:D260115EUR10,00")), QString());
        QVERIFY2(l.avvisi.isEmpty(), qPrintable(l.avvisi.join(u'|')));
        QCOMPARE(l.estratti[0].finale.centesimi, qint64(-1000));
        // The letter O in place of a zero makes the line an error, and with one line unreadable no
        // balance warning is given.
        l = Leggi(Messaggio(QStringLiteral(":61:260115C1O,00NTRF"), QStringLiteral(":62F:C260115EUR1010,00")), QString());
        QVERIFY(l.avvisi.isEmpty());
        QVERIFY(!l.estratti[0].righe[0].errore.isEmpty());
        // An unreadable closing balance is a warning, not a refusal.
        l = Leggi(Messaggio(QStringLiteral(":61:260115C10,00NTRF"), QStringLiteral(":62F:C260115EUR1O10,00")), QString());
        QVERIFY(l.Letta());
        QCOMPARE(l.avvisi.size(), 1);
        QVERIFY2(l.avvisi[0].contains(QStringLiteral("saldo finale non leggibile")), qPrintable(l.avvisi[0]));
    }

    // Told by its content, whatever the name; other formats are not taken for it.
    void riconoscimento_data()
    {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("formato");
        QTest::newRow("MT940 in un .txt") << Messaggio(QStringLiteral(":61:260115C10,00NTRF")) << "MT940";
        // Blank lines before the first field must not stop recognition.
        QTest::newRow("dopo righe vuote") << "\r\n\r\n" + Messaggio(QStringLiteral(":61:260115C10,00NTRF")) << "MT940";
        // Field tags inside a CSV cell must not make it read as MT940. formato is checked with
        // startsWith, so a longer CSV format name still matches.
        QTest::newRow("un CSV che nomina :20:") << QByteArray("Data;Descrizione;Importo\n15/01/2026;NOTA :20: E :25:;1,00\n")
                                                << "CSV";
    }
    void riconoscimento()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QString, formato);
        const Lettura l = Leggi(dati, QStringLiteral("estratto.txt"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        // Every row names its file with the .txt extension, so only the content decides the
        // format.
        QVERIFY2(l.estratti.at(0).formato.startsWith(formato), qPrintable(l.estratti[0].formato));
    }

    // Damaged files (bytes overwritten, inserted, removed; a fixed seed,
    // printed): never a crash, and every line is either refused with a
    // reason or has its date; a file read has its statements.
    void fileDanneggiati()
    {
        // The seed is fixed and printed so a failing run can be repeated exactly.
        const quint32 seme = 94026;
        qInfo("seme casuale: %u", seme);
        QRandomGenerator g(seme);
        // Two samples plus a message with a reversal across the year end and a :62M: closing with
        // a negative amount.
        const QByteArray base = Fixture("jejik-deutschebank.txt") + Fixture("jejik-sparkasse.txt")
                                + Messaggio(QStringLiteral(":61:2512310102RC1220,00NTRFNONREF//B1\n:86:/NAME/ROSSI/REMI/X/"),
                                            QStringLiteral(":62M:C260102EUR-1,00"));
        // Half the damage uses MT940 syntax characters, so it reaches field and amount parsing
        // more often than random bytes would.
        const QByteArray alfabeto(":/?-{}\r\n0123456789CDRNF,.EUR");
        // Each of the 3000 inputs starts again from an undamaged copy of base.
        for (int k = 0; k < 3000; ++k) {
            QByteArray b = base;
            // From 1 to 11 edits, since the upper bound of bounded is exclusive.
            const int volte = int(g.bounded(1, 12));
            for (int v = 0; v < volte; ++v) {
                const char c = g.bounded(2) ? alfabeto[g.bounded(int(alfabeto.size()))] : char(g.bounded(256));
                // The position is drawn from the current size, which earlier inserts and removals
                // have already changed.
                const int dove = int(g.bounded(int(b.size())));
                const int come = int(g.bounded(3));
                if (come == 0)
                    b[dove] = c;
                else if (come == 1)
                    b.insert(dove, c);
                else
                    b.remove(dove, int(g.bounded(1, 4)));
            }
            // LeggiMt940 is called directly, with no file name and no format recognition.
            const Lettura l = LeggiMt940(b);
            // The file is read exactly when it produced at least one statement.
            QVERIFY(l.Letta() != l.estratti.empty());
            for (const Estratto &e : l.estratti)
                for (const Riga &r : e.righe)
                    QVERIFY2(!r.errore.isEmpty() || (r.contabile.isValid() && r.valuta.isValid()),
                             qPrintable(QStringLiteral("input %1").arg(k)));
        }
    }

    // Public samples of the jejik/mt940 library (MIT), see dati/LEGGIMI.txt.
    void campioniPubblici()
    {
        // The generic sample has two statements, and its account "11111111" is kept as written.
        // The second statement opens at 90,00 and closes at 80,00 after a -10,00 line with no bank
        // reference.
        Lettura l = Leggi(Fixture("jejik-generic.txt"), QStringLiteral("generic.txt"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QVERIFY(l.avvisi.isEmpty());
        QCOMPARE(l.estratti.size(), size_t(2));
        QCOMPARE(l.estratti[0].iban, QStringLiteral("11111111"));
        QCOMPARE(l.estratti[1].iniziale.centesimi, qint64(9000));
        QCOMPARE(l.estratti[1].finale.centesimi, qint64(8000));
        QCOMPARE(l.estratti[1].righe.at(0).centesimi, qint64(-1000));
        QCOMPARE(l.estratti[1].righe[0].contabile, QDate(2011, 2, 1));
        QCOMPARE(l.estratti[1].righe[0].riferimentoBanca, QString());

        l = Leggi(Fixture("jejik-deutschebank.txt"), QStringLiteral("deutschebank.txt"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.avvisi.size(), 1); // 0,00 - 12,35 is not 0,00
        QVERIFY(l.avvisi[0].contains(QStringLiteral("differenza +12,35")));
        QCOMPARE(l.estratti.size(), size_t(1));
        const Riga &d = l.estratti[0].righe.at(0);
        // The bank-code/account form of :25: is kept as written, as in conti_data.
        QCOMPARE(l.estratti[0].iban, QStringLiteral("20070000/0123456601"));
        QCOMPARE(d.centesimi, qint64(-1235));
        QCOMPARE(d.contabile, QDate(2020, 6, 8));
        QCOMPARE(d.riferimentoBanca, QStringLiteral("2016021783252833"));
        QCOMPARE(d.endToEnd, QStringLiteral("A1.200080779.400143254.4961336"));
        QCOMPARE(d.mandato, QStringLiteral("20852HW2723821"));
        QCOMPARE(d.controparte, QStringLiteral("TESTEREL"));
        QCOMPARE(d.ibanControparte, QStringLiteral("DE50712345600200691329"));
        // The remittance comes first and the booking text last, in the same order as the ?20..?29
        // then ?00 rows above.
        QVERIFY2(d.testo.startsWith(QStringLiteral("SONSTIGE GRUENDE ENDABRECHNUNG NR. 500106875")), qPrintable(d.testo));
        QVERIFY2(d.testo.endsWith(QStringLiteral("SEPA-LASTSCHR. RETOURE CORE")), qPrintable(d.testo));

        // The other sample has two statements, each checked on its first line, and all its
        // balances add up.
        l = Leggi(Fixture("jejik-sparkasse.txt"), QStringLiteral("sparkasse.txt"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QVERIFY2(l.avvisi.isEmpty(), qPrintable(l.avvisi.join(u'|')));
        QCOMPARE(l.estratti.size(), size_t(2));
        const Riga &s1 = l.estratti[0].righe.at(0), &s2 = l.estratti[1].righe.at(0);
        QCOMPARE(s1.centesimi, qint64(-2000));
        QCOMPARE(s1.contabile, QDate(2019, 2, 18));
        QCOMPARE(s1.controparte, QStringLiteral("ARAL AG"));
        QCOMPARE(s1.ibanControparte, QStringLiteral("DE95430800830802029200"));
        QCOMPARE(s1.testo, QStringLiteral("2019-02-15T20.10 Debitk.4 2019-12 KARTENZAHLUNG"));
        QCOMPARE(s2.controparte, QStringLiteral("Max Mustermann"));
        QCOMPARE(s2.ibanControparte, QStringLiteral("DE12345678901234567890"));
        QCOMPARE(l.estratti[1].finale.centesimi, qint64(15457));
    }
};

// This main runs the tests with no GUI. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestMt940)
#include "test_mt940.moc"
