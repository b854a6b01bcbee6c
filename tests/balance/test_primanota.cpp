/*
 * Checks primanota::Costruisci, which reads a yearly archive and lists each card that falls in an
 * interval and matches a causale. Each card becomes a fixed-width line with its position in the
 * archive, and the result carries the totals of incomes and expenses, the balance and a count of
 * the cards it left out. Each test writes the archive to a temporary folder with
 * archivi::ScriviFile and passes its path to Costruisci. Many tests also hand the same bytes to
 * modello::DaArchivio and modello::CalcolaPrimanota or StampaPrimanota, so Costruisci must match
 * that model line by line. Further tests cover amount completion, the printed summary, the title
 * and the fixed texts.
 */
#include "balance/primanota.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

#include "archivi.h"
#include "modello.h"

using namespace archivi;

namespace {

// Builds one archive record with only the five fields the primanota reads. Values are raw archive
// bytes, so accented letters are written as single bytes.
QByteArray Carta(const QByteArray &causale, const QByteArray &data, const QByteArray &segnato,
                 const QByteArray &pagatore = "Rossi", const QByteArray &beneficiario = "Bianchi")
{
    return Record({{"Causale", causale}, {"Data", data}, {"ImportoSegnato", segnato}, {"Pagatore", pagatore},
                   {"Beneficiario", beneficiario}});
}

// Decodes the stored text of each line so it can be compared with the model's lines, which are
// QStrings.
QStringList Decodificate(const elenco::Righe &r)
{
    QStringList l;
    for (const auto &x : r)
        l << modello::Decodifica(x.testo);
    return l;
}

// The whole of March 2014; both ends belong to the interval.
const QDate kDal(2014, 3, 1);
const QDate kAl(2014, 3, 31);

} // namespace

class TestPrimanota : public QObject
{
    Q_OBJECT
private slots:
    // Forcing the C numeric locale keeps the decimal separator the same whatever the machine's
    // settings.
    void initTestCase() { std::setlocale(LC_NUMERIC, "C"); } // the model converts with the C library

    void lineOfTheExample()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2014.eur");
        QVERIFY(ScriviFile(p, Carta("Affitto", "05/03/2014", "-500,00")));
        const primanota::Risultato r = primanota::Costruisci("", p, kDal, kAl);
        QCOMPARE(r.righe.size(), size_t(1));
        // Each field has a fixed width: the type takes 9 ("USCITA" plus 3 blanks), the causale 40
        // ("Affitto" plus 33), the payer and the beneficiary 28 each, and the amount is shown as
        // stored, with its sign.
        QCOMPARE(modello::Decodifica(r.righe[0].testo),
                 "USCITA   Affitto" + QString(33, ' ') + "  Data: 05/03/2014  Da: Rossi" + QString(23, ' ')
                     + "  A: Bianchi" + QString(21, ' ') + "  Importo: -500,00");
        // scheda is the 1-based position of the card in the archive.
        QCOMPARE(r.righe[0].scheda, qint64(1));
    }
    void linesPadAndCut_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("income") << Carta("Stipendio", "01/03/2014", "+1250,00");
        // The causale of 60 characters and the payer of 29 exceed their widths. These rows are
        // checked against the model, not against fixed text.
        QTest::newRow("long values cut") << Carta(QByteArray(60, 'c'), " 2/3/2014 ", "-1,00", QByteArray(29, 'p'),
                                                  QByteArray(50, 'b'));
        QTest::newRow("accents and euro") << Carta("Caff\xE8 \x80", "03/03/2014", "+2,00", "Nicol\xF2", "\xC8");
        QTest::newRow("empty payer") << Carta("x", "03/03/2014", "+2,00", "", "");
        QTest::newRow("neither sign gives an empty line") << Carta("x", "03/03/2014", "2,00");
    }
    void linesPadAndCut()
    {
        QFETCH(QByteArray, record);
        QTemporaryDir d;
        const QString p = d.filePath("2014.eur");
        QVERIFY(ScriviFile(p, record));
        const primanota::Risultato r = primanota::Costruisci("", p, kDal, kAl);
        // Costruisci and the model must give the same lines for each row.
        QCOMPARE(Decodificate(r.righe), modello::CalcolaPrimanota(modello::DaArchivio(record), "", kDal, kAl).righe);
    }
    void totals_data()
    {
        QTest::addColumn<QList<QByteArray>>("importi");
        QTest::addColumn<QString>("entrate");
        QTest::addColumn<QString>("uscite");
        QTest::addColumn<QString>("bilancio");
        const QString e = QString::fromUtf8(" €");
        QTest::newRow("incomes and an expense") << QList<QByteArray>{"+100,50", "+200,00", "-50,25"}
                                                << "300,50" + e << "-50,25" + e << "250,25" + e;
        // 0,10 plus 0,20 must give exactly 0,30, so the sums come out to the cent.
        QTest::newRow("tenths that floating point cannot hold") << QList<QByteArray>{"+0,10", "+0,20"}
                                                                << "0,30" + e << "0,00" + e << "0,30" + e;
        QTest::newRow("a whole amount") << QList<QByteArray>{"+1250,00"} << "1250,00" + e << "0,00" + e
                                        << "1250,00" + e;
        QTest::newRow("expenses only") << QList<QByteArray>{"-10,00", "-5,50"} << "0,00" + e << "-15,50" + e
                                       << "-15,50" + e;
        QTest::newRow("no card") << QList<QByteArray>{} << "0,00" + e << "0,00" + e << "0,00" + e;
        // A card with no sign counts in neither total, so the balance is just the 1,00 of income.
        QTest::newRow("a card of neither sign is in no total, nor in the balance")
            << QList<QByteArray>{"+1,00", "7,00"} << "1,00" + e << "0,00" + e << "1,00" + e;
        // Exponent forms are read: +1e3 is 1000 and -2,5E1 is -25, so the balance is 975,00.
        QTest::newRow("an exponent") << QList<QByteArray>{"+1e3", "-2,5E1"} << "1000,00" + e << "-25,00" + e
                                     << "975,00" + e;
        // The totals are kept apart, so an income and an expense that cancel still show as 3,00
        // and -3,00.
        QTest::newRow("income and expense cancel") << QList<QByteArray>{"+3,00", "-3,00"} << "3,00" + e
                                                   << "-3,00" + e << "0,00" + e;
        QTest::newRow("a comma alone after digits") << QList<QByteArray>{"+5,"} << "5,00" + e << "0,00" + e
                                                    << "5,00" + e;
        QTest::newRow("decimals without units") << QList<QByteArray>{"-,5"} << "0,00" + e << "-0,50" + e
                                                << "-0,50" + e;
        // A third decimal is rounded to the cent: 0,125 shows as 0,13.
        QTest::newRow("three decimals to the nearest cent") << QList<QByteArray>{"+0,125"} << "0,13" + e
                                                            << "0,00" + e << "0,13" + e;
        // 400 times -70,05 must give exactly -28020,00, with no drift over many additions.
        QTest::newRow("tenths summed four hundred times") << QList<QByteArray>(400, "-70,05")
                                                          << "0,00" + e << "-28020,00" + e << "-28020,00" + e;
        // 99999999999,99 plus 0,01 gives 100000000000,00, and taking off 0,30 leaves
        // 99999999999,70, which needs fourteen significant digits.
        QTest::newRow("eleven digits") << QList<QByteArray>{"+99999999999,99", "+0,01", "-0,30"}
                                       << "100000000000,00" + e << "-0,30" + e << "99999999999,70" + e;
    }
    void totals()
    {
        QFETCH(QList<QByteArray>, importi);
        QFETCH(QString, entrate);
        QFETCH(QString, uscite);
        QFETCH(QString, bilancio);
        QByteArray tutto;
        for (const QByteArray &i : importi)
            tutto += Carta("Voce", "10/03/2014", i);
        QTemporaryDir d;
        const QString p = d.filePath("2014.eur");
        QVERIFY(ScriviFile(p, tutto));
        const primanota::Risultato r = primanota::Costruisci("", p, kDal, kAl);
        QVERIFY(r.completo);
        QCOMPARE(r.totEntrate, entrate);
        QCOMPARE(r.totUscite, uscite);
        QCOMPARE(r.bilancio, bilancio);
        // The interval is written with three blanks on each side of "al".
        QCOMPARE(r.intervallo, QString("Dal   01/03/2014   al   31/03/2014"));
    }
    void completion_data()
    {
        QTest::addColumn<QString>("generale");
        QTest::addColumn<QString>("atteso");
        const QString e = QString::fromUtf8(" €");
        // Completa pads the decimals to two and appends " €": "300,5" becomes "300,50 €", ","
        // becomes "0,00 €" and ",5" becomes "0,50 €". Longer decimal parts and exponent forms are
        // left as they are. primanota::Completa and modello::CompletaTotale must agree on every
        // row.
        QTest::newRow("whole") << "1250" << "1250,00" + e;
        QTest::newRow("one decimal") << "300,5" << "300,50" + e;
        QTest::newRow("negative") << "-50,25" << "-50,25" + e;
        QTest::newRow("negative one decimal") << "-0,5" << "-0,50" + e;
        QTest::newRow("zero") << "0" << "0,00" + e;
        QTest::newRow("initial text") << "0,00" << "0,00" + e;
        QTest::newRow("comma alone") << "," << "0,00" + e;
        QTest::newRow("leading comma") << ",5" << "0,50" + e;
        QTest::newRow("trailing comma") << "7," << "7,00" + e;
        QTest::newRow("many decimals kept") << "0,30000000000001" << "0,30000000000001" + e;
        QTest::newRow("exponent form") << "1,5E15" << "1,5E15" + e;
    }
    void completion()
    {
        QFETCH(QString, generale);
        QFETCH(QString, atteso);
        QCOMPARE(primanota::Completa(generale), atteso);
        QCOMPARE(modello::CompletaTotale(generale), atteso);
    }
    void causaleFilter_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QList<qint64>>("schede");
        QTest::addColumn<QString>("tipologia");
        // Cards: 1 "Affitto ufficio", 2 "AFFITTO", 3 "Affìtto", 4 "Luce", 5 " affitto" stored with its blank
        QTest::newRow("no filter") << "" << QList<qint64>{1, 2, 3, 4, 5} << "- - -";
        // A causale of blanks alone counts as no filter and shows as "- - -".
        QTest::newRow("blanks only") << "   " << QList<qint64>{1, 2, 3, 4, 5} << "- - -";
        // Matching ignores the case of plain letters and looks for the text anywhere in the
        // causale: "affitto" finds "Affitto ufficio", "AFFITTO" and " affitto".
        QTest::newRow("small letters") << "affitto" << QList<qint64>{1, 2, 5} << "affitto";
        QTest::newRow("capitals") << "AFFITTO" << QList<qint64>{1, 2, 5} << "AFFITTO";
        // An accented letter matches only itself, so "affìtto" finds card 3 alone.
        QTest::newRow("accent compares as it is") << QString::fromUtf8("affìtto") << QList<qint64>{3}
                                                  << QString::fromUtf8("affìtto");
        // The filter is matched with its leading blank, so only card 5 matches, yet the title
        // shows it trimmed.
        QTest::newRow("leading blank") << " affitto" << QList<qint64>{5} << "affitto";
        // A character the archive bytes cannot hold matches nothing and is shown as typed.
        QTest::newRow("outside the code page") << QString::fromUtf8("\u0101") << QList<qint64>{}
                                               << QString::fromUtf8("\u0101");
    }
    void causaleFilter()
    {
        QFETCH(QString, filtro);
        QFETCH(QList<qint64>, schede);
        QFETCH(QString, tipologia);
        QTemporaryDir d;
        const QString p = d.filePath("2014.eur");
        const QByteArray tutto = Carta("Affitto ufficio", "02/03/2014", "-1,00") + Carta("AFFITTO", "03/03/2014", "-2,00")
            + Carta("Aff\xECtto", "04/03/2014", "-3,00") + Carta("Luce", "05/03/2014", "-4,00")
            + Carta(" affitto", "06/03/2014", "-5,00");
        QVERIFY(ScriviFile(p, tutto));
        const primanota::Risultato r = primanota::Costruisci(filtro, p, kDal, kAl);
        QList<qint64> visti;
        for (const auto &x : r.righe)
            visti << x.scheda;
        QCOMPARE(visti, schede);
        QCOMPARE(r.tipologia, tipologia);
        // Titolo puts the causale shown after a fixed prefix.
        QCOMPARE(primanota::Titolo(r), "PRIMANOTA E BILANCIO - Causale :  " + tipologia);
        const auto m = modello::CalcolaPrimanota(modello::DaArchivio(tutto), filtro, kDal, kAl);
        QCOMPARE(Decodificate(r.righe), m.righe);
        QCOMPARE(r.bilancio, m.bilancio);
    }
    void intervalEdgesAndArchiveOrder()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2014.eur");
        // Cards 3 (28/02) and 6 (01/04) fall just outside March, while 01/03 and 31/03 are inside.
        QVERIFY(ScriviFile(p, Carta("a", "10/03/2014", "+1,00") + Carta("b", "02/03/2014", "+1,00")
                                  + Carta("c", "28/02/2014", "+1,00") + Carta("d", "01/03/2014", "+1,00")
                                  + Carta("e", "31/03/2014", "+1,00") + Carta("f", "01/04/2014", "+1,00")
                                  + Carta("g", "05/03/2014", "+1,00")));
        primanota::Risultato r = primanota::Costruisci("", p, kDal, kAl);
        QList<qint64> visti;
        for (const auto &x : r.righe)
            visti << x.scheda;
        // The lines follow the order of the archive, not the order of the dates: 10/03 comes
        // before 02/03.
        QCOMPARE(visti, (QList<qint64>{1, 2, 4, 5, 7}));
        QCOMPARE(r.totEntrate, QString::fromUtf8("5,00 €"));
        // An interval of one day keeps only the card of that day, card 7.
        r = primanota::Costruisci("", p, QDate(2014, 3, 5), QDate(2014, 3, 5));
        QCOMPARE(r.righe.size(), size_t(1));
        QCOMPARE(r.righe[0].scheda, qint64(7));
    }
    // A card whose date or signed amount cannot be read is left out (no
    // line, in no total) and counted; the list goes on, and its incomes and
    // expenses add up to its balance.
    void oddCardsAreLeftOutAndCounted_data()
    {
        QTest::addColumn<QByteArray>("guasta");
        QTest::addColumn<QString>("perche");
        QTest::newRow("bad date of a passing card") << Carta("Affitto", "31/02/2014", "+1,00") << "con una data illeggibile";
        QTest::newRow("empty date") << Carta("Affitto", "", "+1,00") << "con una data illeggibile";
        QTest::newRow("amount not a number") << Carta("Affitto", "10/03/2014", "+1.00") << "con un importo illeggibile";
        QTest::newRow("no sign") << Carta("Affitto", "10/03/2014", "1250,00") << "con l'importo senza segno";
        QTest::newRow("neither sign nor number") << Carta("Affitto", "10/03/2014", "abc") << "con l'importo senza segno";
    }
    void oddCardsAreLeftOutAndCounted()
    {
        QFETCH(QByteArray, guasta);
        QFETCH(QString, perche);
        QTemporaryDir d;
        const QString p = d.filePath("2014.eur");
        // The bad card sits second, between two good ones, so the test sees whether the list goes
        // on after it.
        const QByteArray tutto = Carta("Affitto", "05/03/2014", "+10,00") + guasta + Carta("Affitto", "06/03/2014", "-1,00");
        QVERIFY(ScriviFile(p, tutto));
        const primanota::Risultato r = primanota::Costruisci("affitto", p, kDal, kAl);
        QVERIFY(r.completo && r.letto);
        QCOMPARE(int(r.righe.size()), 2);
        // The last line still reports position 3, so the card left out keeps its place in the
        // numbering.
        QCOMPARE(r.righe[1].scheda, qint64(3));
        QCOMPARE(r.totEntrate, QString::fromUtf8("10,00 €"));
        QCOMPARE(r.totUscite, QString::fromUtf8("-1,00 €"));
        QCOMPARE(r.bilancio, QString::fromUtf8("9,00 €"));
        // One card is left out, and Testo gives the count followed by the reason.
        QCOMPARE(r.esclusi.Totale(), qint64(1));
        QCOMPARE(r.esclusi.Testo(), "1 scheda lasciata fuori: 1 " + perche);
        const auto m = modello::CalcolaPrimanota(modello::DaArchivio(tutto), "affitto", kDal, kAl);
        QCOMPARE(Decodificate(r.righe), m.righe);
        QCOMPARE(r.bilancio, m.bilancio);
    }
    void badCardsOutsideTheTestsDoNotStop()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2014.eur");
        // A bad date on a card that fails the causale, a bad amount outside the interval.
        QVERIFY(ScriviFile(p, Carta("Luce", "xx", "+1,00") + Carta("Affitto", "10/05/2014", "boh")
                                  + Carta("Affitto", "10/03/2014", "+2,00")));
        // Neither bad card is counted or stops the list, as the causale is applied before the date
        // is used and the interval before the amount is used.
        const primanota::Risultato r = primanota::Costruisci("Affitto", p, kDal, kAl);
        QVERIFY(r.completo);
        QCOMPARE(r.righe.size(), size_t(1));
        QCOMPARE(r.totEntrate, QString::fromUtf8("2,00 €"));
    }
    void archiveMissingOrOdd()
    {
        QTemporaryDir d;
        // With false as the last argument a missing archive gives an empty, complete result and
        // the file is not created.
        primanota::Risultato r = primanota::Costruisci("", d.filePath("2031.eur"), kDal, kAl, false);
        QVERIFY(r.completo && r.letto && r.righe.empty());
        QCOMPARE(r.bilancio, QString::fromUtf8("0,00 €"));
        QVERIFY(!QFileInfo::exists(d.filePath("2031.eur")));
        // A folder with the archive's name cannot be read as a file.
        QVERIFY(QDir(d.path()).mkdir("2032.eur"));
        r = primanota::Costruisci("", d.filePath("2032.eur"), kDal, kAl);
        QVERIFY(!r.completo);
        QVERIFY(!r.letto);
        // On a failed read the totals are left without the euro sign.
        QCOMPARE(r.totEntrate, QString("0,00"));
    }
    void printedLines()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2014.eur");
        const QByteArray tutto = Carta("Affitto", "05/03/2014", "-500,00") + Carta("Stipendio", "27/03/2014", "+1500,00");
        QVERIFY(ScriviFile(p, tutto));
        const primanota::Risultato r = primanota::Costruisci("", p, kDal, kAl);
        const QStringList righe = primanota::RigheStampa(r);
        // The summary has the two card lines, then a separator, the interval and three totals.
        // Each caption is 30 characters wide, so the values line up.
        QCOMPARE(righe.size(), 2 + 5);
        QCOMPARE(righe[2], QString("- - - - - - - - - - - - - - - -"));
        QCOMPARE(righe[3], QString("INTERVALLO SELEZIONATO :      Dal   01/03/2014   al   31/03/2014"));
        QCOMPARE(righe[4], QString::fromUtf8("TOTALE ENTRATE :              1500,00 €"));
        QCOMPARE(righe[5], QString::fromUtf8("TOTALE USCITE :               -500,00 €"));
        QCOMPARE(righe[6], QString::fromUtf8("BILANCIO ENTRATE E USCITE :   1000,00 €"));
        // The printed lines must be the same as those the model prints.
        QCOMPARE(righe, modello::StampaPrimanota(modello::CalcolaPrimanota(modello::DaArchivio(tutto), "", kDal, kAl)));
        QCOMPARE(primanota::Titolo(r), QString("PRIMANOTA E BILANCIO - Causale :  - - -"));
    }
    void agreesWithTheModel()
    {
        // A fixed seed makes a failing run repeatable, and each check names the seed and the
        // attempt.
        const quint32 seme = 31337;
        QRandomGenerator g(seme);
        const QDate oggi(2024, 6, 15);
        QByteArray tutto;
        for (int i = 0; i < 3000; ++i)
            tutto += RecordCasuale(g, oggi);
        // Many small amounts, which stress the sums.
        for (int i = 0; i < 2000; ++i)
            tutto += Carta("Centesimi", oggi.addDays(g.bounded(-60, 1)).toString("dd/MM/yyyy").toLatin1(),
                           (g.bounded(3) ? "+0," : "-0,") + QByteArray::number(g.bounded(1, 100)).rightJustified(2, '0'));
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        QVERIFY(ScriviFile(p, tutto));
        const auto schede = modello::DaArchivio(tutto);
        // The causali mix no filter, a partial word, blanks only, an accent and two words.
        const QStringList causali = {"", "affitto", "AFF", " ", "centesimi", QString::fromUtf8("è"), "luce e"};
        for (int prova = 0; prova < 20; ++prova) {
            // Each interval starts up to 220 days back and spans up to 119 days, so some intervals
            // hold no card.
            const QDate dal = oggi.addDays(g.bounded(-220, 0));
            const QDate al = dal.addDays(g.bounded(0, 120));
            const QString causale = causali[g.bounded(int(causali.size()))];
            const primanota::Risultato r = primanota::Costruisci(causale, p, dal, al);
            const auto m = modello::CalcolaPrimanota(schede, causale, dal, al);
            const QString dove = QString("seme %1, prova %2").arg(seme).arg(prova);
            QVERIFY2(m.completo && r.completo, qPrintable(dove));
            QVERIFY2(primanota::RigheStampa(r) == modello::StampaPrimanota(m), qPrintable(dove));
        }
    }
    void texts()
    {
        // The help text has four paragraphs separated by empty lines; it speaks of the order in
        // which cards appear and never of chronological order, as the lines follow the archive.
        QCOMPARE(primanota::kTestoGuida.split("\r\n\r\n").size(), 4);
        QVERIFY(primanota::kTestoGuida.contains("ordine in cui"));
        QVERIFY(!primanota::kTestoGuida.contains("cronologic"));
        // The separator has 16 dashes, and each caption is padded to 30 characters.
        QCOMPARE(primanota::kSeparatore.count('-'), 16);
        for (const QString &c : {primanota::kDidascaliaIntervallo, primanota::kDidascaliaEntrate,
                                 primanota::kDidascaliaUscite, primanota::kDidascaliaBilancio})
            QCOMPARE(c.size(), 30);
    }
};

// No widgets are needed, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestPrimanota)
#include "test_primanota.moc"
