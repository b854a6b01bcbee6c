/*
 * Tests the due-payments list and the find search against a reference model. Each test writes
 * cards built with Record into a temporary archive, runs scadenze::Elenco or trova::Cerca on it,
 * and compares the card numbers and the decoded lines with what modello works out from the same
 * bytes. Every due test passes the fixed date kOggi, so the results never depend on the clock.
 * Seeded random archives check agreement over hundreds of cards. Other cases cover the filter
 * count, the count sentence, a missing archive and a folder in the archive's place.
 */
#include "search/scadenze.h"
#include "search/trova.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "archivi.h"
#include "modello.h"

using namespace archivi;

namespace {

// Today for every due test; Giorno counts days from here.
const QDate kOggi(2024, 3, 15);

// Builds one card in which only the due fields and Entrata vary, so each data row tests only what
// it changes; Entrata defaults to the Latin-1 bytes of "Sì".
QByteArray Scad(const QByteArray &causale, const QByteArray &dataSca, const QByteArray &preavviso,
                const QByteArray &saldato, const QByteArray &entrata = "S\xEC")
{
    return Record({{"Entrata", entrata}, {"Causale", causale}, {"DataSca", dataSca}, {"Preavviso", preavviso},
                   {"Saldato", saldato}, {"Pagatore", "Rossi"}, {"ImportoSegnato", "+1,00"}});
}

// Due date as archive bytes in dd/MM/yyyy form, for example Giorno(10) gives "25/03/2024" and
// Giorno(-1) gives "14/03/2024".
QByteArray Giorno(int delta) { return kOggi.addDays(delta).toString("dd/MM/yyyy").toLatin1(); }

// The lines decoded by the model.
QStringList Decodificate(const elenco::Righe &r)
{
    QStringList l;
    for (const auto &x : r)
        l << modello::Decodifica(x.testo);
    return l;
}

// Card numbers in list order; tests sort them where only the choice of cards is checked.
QList<qint64> Numeri(const elenco::Righe &r)
{
    QList<qint64> l;
    for (const auto &x : r)
        l << x.scheda;
    return l;
}

// Copies the first ten strings into the filter array; QStringList::value yields an empty string
// past the end, so a short list leaves the remaining filters empty.
trova::Filtri Filtri(const QStringList &l)
{
    trova::Filtri f;
    for (int i = 0; i < 10; ++i)
        f[i] = l.value(i);
    return f;
}

} // namespace

class TestRicerca : public QObject
{
    Q_OBJECT
private slots:
    // ---- due payments ----
    void dueChoice_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("elencata");
        // Due 25/03 with 10 days of notice is listed from 15/03, which is today; with 9 days it
        // starts on 16/03, so the next row is left out.
        QTest::newRow("due in 10 days, 10 days of notice") << Scad("a", Giorno(10), "10", "No") << true;
        QTest::newRow("due in 10 days, 9 days of notice") << Scad("a", Giorno(10), "9", "No") << false;
        QTest::newRow("due today, no notice") << Scad("a", Giorno(0), "0", "No") << true;
        QTest::newRow("overdue, no notice") << Scad("a", Giorno(-1), "0", "No") << true;
        QTest::newRow("overdue, some notice") << Scad("a", Giorno(-30), "15", "No") << true;
        QTest::newRow("overdue but settled") << Scad("a", Giorno(-100), "0", "S\xEC") << false;
        // Saldato must be exactly "No": case matters, and an empty flag is not listed either.
        QTest::newRow("small no is not No") << Scad("a", Giorno(-1), "0", "no") << false;
        QTest::newRow("empty Saldato") << Scad("a", Giorno(-1), "0", "") << false;
        // An expense (Entrata "No") is chosen by the same rule as an income.
        QTest::newRow("expense alike") << Scad("a", Giorno(-1), "0", "No", "No") << true;
        QTest::newRow("notice with a plus") << Scad("a", Giorno(3), "+3", "No") << true;
        // Due 14/03 with notice -2 starts on 16/03, after today, so even an overdue card is left
        // out.
        QTest::newRow("negative notice moves the day on") << Scad("a", Giorno(-1), "-2", "No") << false;
        QTest::newRow("notice with blanks") << Scad("a", Giorno(5), " 5 ", "No") << true;
        // Day and month with one digit are read, so 1/3/2024 is overdue on 15/03.
        QTest::newRow("short date form") << Scad("a", "1/3/2024", "0", "No") << true;
        QTest::newRow("leap day") << Scad("a", "29/02/2024", "0", "No") << true;
    }
    void dueChoice()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, elencata);
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        QVERIFY(ScriviFile(p, record));
        elenco::Righe r;
        QVERIFY(scadenze::Elenco(p, kOggi, r));
        // One card in, so the list holds either that card or nothing.
        QCOMPARE(r.size(), size_t(elencata ? 1 : 0));
        QCOMPARE(Decodificate(r), modello::Scadenze(modello::DaArchivio(record), kOggi));
    }
    // A card that cannot be judged is left out and counted: the cards after
    // it are listed all the same.
    void dueListLeavesOutABadValue_data()
    {
        // The bad card goes third; date and saldi are the counts it must add to Esclusi.data and
        // Esclusi.saldo.
        QTest::addColumn<QByteArray>("guasta");
        QTest::addColumn<int>("date");
        QTest::addColumn<int>("saldi");
        QTest::newRow("day that does not exist") << Scad("b", "31/02/2024", "0", "No") << 1 << 0;
        QTest::newRow("empty due date") << Scad("b", "", "0", "No") << 1 << 0;
        QTest::newRow("two-digit year") << Scad("b", "01/03/24", "0", "No") << 1 << 0;
        QTest::newRow("notice not a number") << Scad("b", Giorno(-1), "x", "No") << 1 << 0;
        QTest::newRow("empty notice") << Scad("b", Giorno(-1), "", "No") << 1 << 0;
        // A settled card is never judged on its date, so its bad date is not counted.
        QTest::newRow("settled card with a bad date: not counted") << Scad("b", "00/00/0000", "0", "S\xEC") << 0 << 0;
        // A due card whose flag is neither Sì nor No is counted under saldo, not under date.
        QTest::newRow("due, settled flag neither S\u00EC nor No") << Scad("b", Giorno(-1), "0", "no") << 0 << 1;
        QTest::newRow("not yet due, odd flag: not counted") << Scad("b", Giorno(30), "0", "") << 0 << 0;
    }
    void dueListLeavesOutABadValue()
    {
        QFETCH(QByteArray, guasta);
        QFETCH(int, date);
        QFETCH(int, saldi);
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        // Cards 1, 2 and 4 are all overdue and unsettled, so the list must hold them whatever card
        // 3 holds.
        const QByteArray tutto = Scad("z prima", Giorno(-1), "0", "No") + Scad("a seconda", Giorno(-2), "0", "No")
            + guasta + Scad("a dopo", Giorno(-1), "0", "No");
        QVERIFY(ScriviFile(p, tutto));
        elenco::Righe r;
        valori::Esclusi esclusi;
        // Passing a pointer asks for the exclusion counts as well as the lines.
        QVERIFY(scadenze::Elenco(p, kOggi, r, true, &esclusi));
        QList<qint64> numeri = Numeri(r);
        std::sort(numeri.begin(), numeri.end());
        QCOMPARE(numeri, (QList<qint64>{1, 2, 4})); // the card after the bad one too
        QCOMPARE(esclusi.data, qint64(date));
        QCOMPARE(esclusi.saldo, qint64(saldi));
        QCOMPARE(Decodificate(r), modello::Scadenze(modello::DaArchivio(tutto), kOggi));
        // The total of the exclusions must equal the model's count of cards left out.
        QCOMPARE(int(esclusi.Totale()), modello::ScadenzeEscluse(modello::DaArchivio(tutto), kOggi));
    }
    void dueListSortedWithTies()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        const QByteArray tutto = Scad("Luce", "10/01/2024", "0", "No") + Scad("luce", "02/03/2024", "0", "No")
            + Scad("Affitto", "05/03/2024", "0", "No") + Scad("Luce", "10/01/2024", "0", "No");
        QVERIFY(ScriviFile(p, tutto));
        elenco::Righe r;
        QVERIFY(scadenze::Elenco(p, kOggi, r));
        // Affitto comes first; luce (due 02/03) comes before Luce (due 10/01) because once case is
        // folded the date text decides; the two identical Luce lines keep card order, 1 then 4.
        QCOMPARE(Numeri(r), (QList<qint64>{3, 2, 1, 4}));
    }
    void dueAgreesWithTheModel()
    {
        // Fixed seed, so a failure can be reproduced; the seed is printed in the messages below.
        const quint32 seme = 8812;
        QRandomGenerator g(seme);
        QByteArray tutto;
        for (int i = 0; i < 600; ++i)
            tutto += RecordCasuale(g, kOggi);
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        QVERIFY(ScriviFile(p, tutto));
        elenco::Righe r;
        QVERIFY(scadenze::Elenco(p, kOggi, r));
        const QStringList atteso = modello::Scadenze(modello::DaArchivio(tutto), kOggi);
        // More than 50 listed lines, so agreement is not reached trivially on a near-empty list.
        QVERIFY2(atteso.size() > 50, qPrintable(QString("seme %1").arg(seme)));
        QVERIFY2(Decodificate(r) == atteso, qPrintable(QString("seme %1").arg(seme)));
    }
    void dueArchiveMissingOrOdd()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2031.eur");
        // The list starts with one line, to show that Elenco empties it.
        elenco::Righe r{{"x", 1}};
        // With false, a missing archive gives success and an empty list, and no file is created.
        QVERIFY(scadenze::Elenco(p, kOggi, r, false));
        QVERIFY(r.empty());
        QVERIFY(!QFileInfo::exists(p));
        // Without the flag, the same call creates the missing archive.
        QVERIFY(scadenze::Elenco(p, kOggi, r));
        QVERIFY(QFileInfo::exists(p));
        QVERIFY(QDir(d.path()).mkdir("2032.eur"));
        // A folder named like the archive makes the call fail and still leaves the list empty.
        QVERIFY(!scadenze::Elenco(d.filePath("2032.eur"), kOggi, r));
        QVERIFY(r.empty());
    }

    // ---- find ----
    void filterCount_data()
    {
        QTest::addColumn<QStringList>("filtri");
        QTest::addColumn<int>("conta");
        QTest::newRow("none") << QStringList{} << 0;
        QTest::newRow("blanks only") << QStringList{"  ", "\t"} << 0;
        // A filter counts when it holds anything besides blanks, even with a leading blank.
        QTest::newRow("leading blank counts") << QStringList{"", "", " rossi"} << 1;
        QTest::newRow("all ten") << QStringList(10, "x") << 10;
    }
    void filterCount()
    {
        QFETCH(QStringList, filtri);
        QFETCH(int, conta);
        QCOMPARE(trova::Conta(Filtri(filtri)), conta);
    }
    void find_data()
    {
        QTest::addColumn<QStringList>("filtri");
        QTest::addColumn<QList<qint64>>("schede"); // cards listed, in list order
        // Cards: 1 Affitto/Rossi/07-03-2014, 2 AFFITTO/Bianchi/12-04-2014, 3 Luce/ROSSI/03-03-2015,
        //        4 È tutto/" Rossi"/01-01-2014, 5 è poco/Verdi
        QTest::newRow("no filter lists every card") << QStringList{} << QList<qint64>{2, 1, 3, 4, 5};
        // In every row AFFITTO (card 2) comes before Affitto (card 1) and È before è, as in byte
        // order of the lines.
        QTest::newRow("blank filters list every card") << QStringList{" ", "", "  "} << QList<qint64>{2, 1, 3, 4, 5};
        QTest::newRow("payer and causale both needed")
            << QStringList{"", "", "affitto", "", "rossi"} << QList<qint64>{1};
        // "/03/" matches only the dates 07/03/2014 and 03/03/2015; "2014" in the next row matches
        // cards 1, 2 and 4, and card 5's date "bad" matches neither.
        QTest::newRow("march by /03/") << QStringList{"/03/"} << QList<qint64>{1, 3};
        QTest::newRow("a year") << QStringList{"2014"} << QList<qint64>{2, 1, 4};
        // Capitals fold for ASCII letters, so ROSSI finds Rossi, ROSSI and " Rossi".
        QTest::newRow("capitals fold") << QStringList{"", "", "", "", "ROSSI"} << QList<qint64>{1, 3, 4};
        QTest::newRow("E grave does not find e grave") << QStringList{"", "", QString::fromUtf8("È")} << QList<qint64>{4};
        QTest::newRow("e grave does not find E grave") << QStringList{"", "", QString::fromUtf8("è")} << QList<qint64>{5};
        // The stored blank must match: only card 4's " Rossi" contains " rossi".
        QTest::newRow("leading blank scores on the field as stored")
            << QStringList{"", "", "", "", " rossi"} << QList<qint64>{4};
        QTest::newRow("blank-only filter scores but does not count")
            << QStringList{"", "", " "} << QList<qint64>{2, 1, 3, 4, 5};
        // ā has no Latin-1 byte, so no card matches it, and because it counts as a filled filter
        // the list is empty.
        QTest::newRow("filter outside the code page never scores")
            << QStringList{"", "", QString::fromUtf8("\u0101")} << QList<qint64>{};
        // Every filled filter must match the same card: no card has both luce and bianchi.
        QTest::newRow("one of two filters is not enough")
            << QStringList{"", "", "luce", "", "bianchi"} << QList<qint64>{};
        // The tenth filter searches Note, where "urgente" matches URGENTE.
        QTest::newRow("note field") << QStringList{"", "", "", "", "", "", "", "", "", "URGENTE"} << QList<qint64>{3};
    }
    void find()
    {
        QFETCH(QStringList, filtri);
        QFETCH(QList<qint64>, schede);
        QTemporaryDir d;
        const QString p = d.filePath("2014.eur");
        const QByteArray tutto = Record({{"Data", "07/03/2014"}, {"Causale", "Affitto"}, {"Pagatore", "Rossi"}})
            + Record({{"Data", "12/04/2014"}, {"Causale", "AFFITTO"}, {"Pagatore", "Bianchi"}})
            + Record({{"Data", "03/03/2015"}, {"Causale", "Luce"}, {"Pagatore", "ROSSI"}, {"Note", "urgente"}})
            + Record({{"Data", "01/01/2014"}, {"Causale", "\xC8 tutto"}, {"Pagatore", " Rossi"}})
            + Record({{"Data", "bad"}, {"Causale", "\xE8 poco"}, {"Pagatore", "Verdi"}});
        QVERIFY(ScriviFile(p, tutto));
        elenco::Righe r;
        QVERIFY(trova::Cerca(p, Filtri(filtri), r));
        // Here the order is checked exactly, not sorted.
        QCOMPARE(Numeri(r), schede);
        QCOMPARE(Decodificate(r), modello::Trova(modello::DaArchivio(tutto), filtri));
    }
    void findAgreesWithTheModel()
    {
        const quint32 seme = 99173;
        QRandomGenerator g(seme);
        QByteArray tutto;
        for (int i = 0; i < 500; ++i)
            tutto += RecordCasuale(g, kOggi);
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        QVERIFY(ScriviFile(p, tutto));
        const QList<modello::Scheda> schede = modello::DaArchivio(tutto);
        // Pieces with mixed case, accented letters, blanks, markup characters and the euro sign,
        // to cover folding, counting and encoding.
        const QStringList pezzi = {"rossi", "ROSSI", " Rossi", "affitto", "AFF", QString::fromUtf8("è"),
                                   QString::fromUtf8("È"), "/03/", "2024", "urgente", "  ", "casa", "t", "&",
                                   "<soci>", QString::fromUtf8("€"), "cro", " ", "1", "0"};
        for (int prova = 0; prova < 60; ++prova) {
            QStringList filtri(10);
            // Between one and three filters are placed in random slots; two may land on the same
            // slot, leaving fewer filled.
            const int quanti = g.bounded(1, 4);
            for (int k = 0; k < quanti; ++k)
                filtri[g.bounded(10)] = pezzi[g.bounded(int(pezzi.size()))];
            elenco::Righe r;
            QVERIFY(trova::Cerca(p, Filtri(filtri), r));
            // On failure the message gives the seed, the round and the filters joined by "|".
            QVERIFY2(Decodificate(r) == modello::Trova(schede, filtri),
                     qPrintable(QString("seme %1, prova %2: %3").arg(seme).arg(prova).arg(filtri.join('|'))));
        }
    }
    void findArchiveMissingOrOdd()
    {
        QTemporaryDir d;
        elenco::Righe r;
        // A missing archive with false: success, an empty list and no file created, as for the due
        // list.
        QVERIFY(trova::Cerca(d.filePath("2031.eur"), {}, r, false));
        QVERIFY(r.empty());
        QVERIFY(!QFileInfo::exists(d.filePath("2031.eur")));
        QVERIFY(QDir(d.path()).mkdir("2032.eur"));
        // A folder in the archive's place makes the search fail.
        QVERIFY(!trova::Cerca(d.filePath("2032.eur"), {}, r));
    }
    void countText_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("testo");
        QTest::newRow("none") << 0 << "Il presente riepilogo contiene 0 schede.";
        // The sentence always says "schede", even for one card.
        QTest::newRow("one keeps the plural") << 1 << "Il presente riepilogo contiene 1 schede.";
        QTest::newRow("many") << 100000 << "Il presente riepilogo contiene 100000 schede.";
    }
    void countText()
    {
        QFETCH(int, n);
        QFETCH(QString, testo);
        QCOMPARE(trova::TestoConteggio(n), testo);
    }
};

// The search code needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRicerca)
#include "test_ricerca.moc"
