/*
 * Tests the list of due-date lines built from an archive's cards. The tests cover how each card
 * becomes a fixed-width line, how the lines are sorted and searched, how a line finds its card
 * again, a quick Julian-day reading of dates, and the escaping of controls for display. Most
 * expected values come from the functions of modello applied to the same input, so each check sets
 * elenco against that model. The random cases use fixed seeds, and each failure message carries
 * the seed and position so the case can be rerun.
 */
#include "lists/elenco.h"
#include "archive/valori.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>

#include "archivi.h"
#include "modello.h"

using namespace archivi;

namespace {

// The list lines of every card of a record set, in archive order.
elenco::Righe RigheDi(const QString &percorso)
{
    elenco::Righe righe;
    ScandisciArchivio(percorso, [&](const RecordGrezzo &r) {
        // Each scanned record gives its list line paired with that record's own card number, so
        // the list keeps archive order.
        righe.push_back({elenco::RigaScadenza(r), r.numero});
        return true;
    });
    return righe;
}

// Cards are numbered from 1 in the given order, so the text at index i has scheda i + 1; the order
// tests map back through righe[scheda - 1] and indici[i] + 1.
elenco::Righe Lista(const QList<QByteArray> &testi)
{
    elenco::Righe r;
    for (int i = 0; i < testi.size(); ++i)
        r.push_back({testi[i], i + 1});
    return r;
}

} // namespace

class TestElenco : public QObject
{
    Q_OBJECT
private slots:
    void lineOfTheExample()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2014.eur");
        QVERIFY(ScriviFile(p, Record({{"Causale", "Affitto"}, {"DataSca", "05/03/2014"}, {"Pagatore", "Rossi"},
                                      {"Beneficiario", "Bianchi"}, {"ImportoSegnato", "-500,00"}})));
        const elenco::Righe r = RigheDi(p);
        QCOMPARE(r.size(), size_t(1));
        // Worked widths: the causale is padded to 40 (7 + 33 blanks), the payer to 30 (5 + 25) and
        // the beneficiary to 30 (7 + 23). The amount is not padded, and each field after the first
        // is led by two blanks.
        QCOMPARE(elenco::Testo(r[0]), "Affitto" + QString(33, ' ') + "  Scad. 05/03/2014  Da: Rossi"
                                          + QString(25, ' ') + "  A: Bianchi" + QString(23, ' ')
                                          + "  Importo: -500,00");
        // The only record in the file is card 1.
        QCOMPARE(r[0].scheda, qint64(1));
    }
    void linesPadAndCut_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("causale of 45 cut to 40")
            << Record({{"Causale", QByteArray(45, 'c')}, {"Pagatore", "P"}, {"ImportoSegnato", "+1,00"}});
        QTest::newRow("empty payer gives 30 blanks") << Record({{"Causale", "x"}, {"Beneficiario", "B"}});
        QTest::newRow("blanks and controls trimmed")
            << Record({{"Causale", "  Luce \t"}, {"DataSca", " 1/2/2024 "}, {"ImportoSegnato", " -3,00\r\n"}});
        QTest::newRow("accented and euro bytes")
            << Record({{"Causale", "Caff\xE8 \x80 \x93x\x94"}, {"Pagatore", "Nicol\xF2"}, {"Beneficiario", "\xC8 qui"}});
        QTest::newRow("payer of 50 cut to 30") << Record({{"Pagatore", QByteArray(50, 'p')}, {"Beneficiario", QByteArray(31, 'b')}});
        QTest::newRow("long signed amount not cut") << Record({{"ImportoSegnato", "+123456789012,3"}});
        QTest::newRow("everything empty") << Record({});
        QByteArray rotto = Record({{"Causale", QByteArray(250, 'k')}}, 'z');
        rotto[Offset("Causale")] = char(255);
        QTest::newRow("damaged length byte") << rotto;
    }
    void linesPadAndCut()
    {
        QFETCH(QByteArray, record);
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        QVERIFY(ScriviFile(p, record));
        const elenco::Righe r = RigheDi(p);
        QCOMPARE(r.size(), size_t(1));
        // The expected line is the model's reading of the same raw bytes, so even the damaged
        // record is checked against the model rather than against a hand-written string.
        const QString atteso = modello::RigaScadenza(modello::DaRecord(record));
        QCOMPARE(elenco::Testo(r[0]), atteso);
        // Whatever the causale holds, cut or padded, it fills exactly 40 characters, so the
        // due-date label always starts at index 40.
        QCOMPARE(elenco::Testo(r[0]).indexOf("  Scad. "), 40);
    }
    void order_data()
    {
        QTest::addColumn<QList<QByteArray>>("righe");
        QTest::addColumn<QList<int>>("ordine"); // card numbers in list order
        // Capitals and small letters rank alike, so A (card 2) and a (card 3) tie and keep card
        // order, then b (1) and B (4) tie the same way.
        QTest::newRow("small letters as capitals, ties kept")
            << QList<QByteArray>{"b", "A", "a", "B"} << QList<int>{2, 3, 1, 4};
        QTest::newRow("letters before the underscore") << QList<QByteArray>{"_x", "ax"} << QList<int>{2, 1};
        QTest::newRow("Z, then e acute, then euro") << QList<QByteArray>{"\x80", "\xE9", "z"} << QList<int>{3, 2, 1};
        QTest::newRow("y diaeresis before capital Y diaeresis") << QList<QByteArray>{"\x9F", "\xFF"} << QList<int>{2, 1};
        QTest::newRow("undefined byte between tilde and nbsp")
            << QList<QByteArray>{"\xA0", "\x81", "~"} << QList<int>{3, 2, 1};
        QTest::newRow("a with grave before euro sign") << QList<QByteArray>{"\x80", "\xE0"} << QList<int>{2, 1};
        QTest::newRow("quotes by their code") << QList<QByteArray>{"\x94", "\x93", "\x91"} << QList<int>{3, 2, 1};
        // A prefix sorts before any longer text that starts with it: the empty text, then "a",
        // then "ab".
        QTest::newRow("prefix first") << QList<QByteArray>{"ab", "a", ""} << QList<int>{3, 2, 1};
        // "abcdefghi" is a prefix of both others, so card 3 comes first. At index 9, 'a' against
        // 'Z' compared without case puts card 2 before card 1.
        QTest::newRow("difference after eight characters")
            << QList<QByteArray>{"abcdefghiZ", "ABCDEFGHia", "abcdefghi"} << QList<int>{3, 2, 1};
        // The due date is compared as text, not as a date: "02/03" < "05/02" < "10/01" gives cards
        // 2, 3, 1, and the small l of card 3 does not matter.
        QTest::newRow("same causale follows due date text")
            << QList<QByteArray>{"Luce  Scad. 10/01/2024", "Luce  Scad. 02/03/2024", "luce  Scad. 05/02/2024"}
            << QList<int>{2, 3, 1};
        // "Affitto" is a prefix and comes first. At index 7 both other lines have a blank, and at
        // index 8 a blank sorts before 'u', so card 3 precedes card 2.
        QTest::newRow("blank before letters") << QList<QByteArray>{"Affitto", "Affitto ufficio", "Affitto  "}
                                              << QList<int>{1, 3, 2};
    }
    void order()
    {
        QFETCH(QList<QByteArray>, righe);
        QFETCH(QList<int>, ordine);
        elenco::Righe l = Lista(righe);
        elenco::Ordina(l);
        QList<int> visto;
        for (const auto &r : l) {
            visto << int(r.scheda);
            // Sorting must move each text together with its card number.
            QCOMPARE(r.testo, righe[r.scheda - 1]);
        }
        QCOMPARE(visto, ordine);
    }
    void orderAgreesWithTheModel()
    {
        const quint32 seme = 4207;
        QRandomGenerator g(seme);
        // The alphabet mixes letters of both cases, blank, punctuation, digits and high bytes, so
        // every class of rank meets every other.
        const QByteArray alfabeto("aAbBzZ_ ~09\xE8\xC8\xE9\x80\x9F\xFF\x81\xA0\x92\x8A\x9A");
        QList<QByteArray> testi;
        for (int i = 0; i < 3000; ++i) {
            QByteArray t;
            // Lengths run from 0 to 12, so empty texts and many exact duplicates occur; these test
            // that ties keep card order.
            const int n = g.bounded(0, 13);
            for (int k = 0; k < n; ++k)
                t += alfabeto[g.bounded(alfabeto.size())];
            testi << t;
        }
        elenco::Righe l = Lista(testi);
        elenco::Ordina(l);
        // The model sorts the decoded texts; equal texts keep the card order.
        QList<int> indici(testi.size());
        std::iota(indici.begin(), indici.end(), 0);
        // The reference order is a stable sort of indices by the model's decoded, capitalised
        // text, which gives the same tie rule as Ordina.
        std::stable_sort(indici.begin(), indici.end(), [&](int a, int b) {
            return modello::Maiuscole(modello::Decodifica(testi[a])) < modello::Maiuscole(modello::Decodifica(testi[b]));
        });
        for (int i = 0; i < testi.size(); ++i)
            QVERIFY2(l[i].scheda == indici[i] + 1, qPrintable(QString("seme %1, posizione %2").arg(seme).arg(i)));
    }
    void orderOfLongLinesWithLongCommonStarts()
    {
        // Lines that agree for 30 to 300 characters before they part, so that
        // the order is settled far into them; some equal to the end.
        const quint32 seme = 5309;
        QRandomGenerator g(seme);
        const QByteArray alfabeto("aAzZ \xE8\xC8\x80\x9F\xFF\x81~_1");
        QList<QByteArray> inizi;
        for (int k = 0; k < 4; ++k) {
            QByteArray b;
            // Each shared start is 30 to 299 bytes long, so comparisons must run deep into the
            // lines.
            const int n = g.bounded(30, 300);
            for (int i = 0; i < n; ++i)
                b += alfabeto[g.bounded(alfabeto.size())];
            inizi << b;
        }
        QList<QByteArray> testi;
        for (int i = 0; i < 4000; ++i) {
            QByteArray t = inizi[g.bounded(4)];
            // Each text keeps between half and all of its start, so many texts are prefixes of one
            // another.
            t = t.left(g.bounded(t.size() / 2, t.size() + 1));
            // Zero to three tail bytes come from only the first three letters of the alphabet,
            // making near-equal texts that differ only late or by case.
            const int coda = g.bounded(0, 4);
            for (int k = 0; k < coda; ++k)
                t += alfabeto[g.bounded(3)];
            testi << t;
        }
        elenco::Righe l = Lista(testi);
        elenco::Ordina(l);
        QList<int> indici(testi.size());
        std::iota(indici.begin(), indici.end(), 0);
        std::stable_sort(indici.begin(), indici.end(), [&](int a, int b) {
            return modello::Maiuscole(modello::Decodifica(testi[a])) < modello::Maiuscole(modello::Decodifica(testi[b]));
        });
        for (int i = 0; i < testi.size(); ++i)
            QVERIFY2(l[i].scheda == indici[i] + 1, qPrintable(QString("seme %1, posizione %2").arg(seme).arg(i)));
    }
    void rankOfEqualBytes()
    {
        QCOMPARE(elenco::Rango('a'), elenco::Rango('A'));
        QVERIFY(elenco::Rango('a') != elenco::Rango('b'));
        // The two high bytes stay apart in rank, unlike a and A.
        QVERIFY(elenco::Rango('\xE8') != elenco::Rango('\xC8'));
    }
    void searchWithinTheList_data()
    {
        QTest::addColumn<int>("selezionata");
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<QString>("ricordata");
        QTest::addColumn<int>("attesa");
        // Lines: 0 "Affitto ROSSI", 1 "Bollette", 2 "affitto Bianchi", 3 "È tutto", 4 "Luce"
        QTest::newRow("new key from the top") << 3 << "affitto" << "" << 0;
        QTest::newRow("new key, first line tested at once") << 0 << "AFFITTO" << "luce" << 0;
        QTest::newRow("same key moves on") << 0 << "affitto" << "affitto" << 2;
        QTest::newRow("same key wraps round") << 2 << "Affitto" << "affitto" << 0;
        QTest::newRow("only match stays selected") << 1 << "bollette" << "bollette" << 1;
        QTest::newRow("no selection, same key starts after the first") << -1 << "luce" << "luce" << 4;
        QTest::newRow("no selection, same key, only the first matches") << -1 << "rossi" << "rossi" << 0;
        QTest::newRow("no selection, nothing matches") << -1 << "zzz" << "" << 0;
        // When nothing matches, or the key is empty, the selection is returned as it was.
        QTest::newRow("nothing matches keeps the selection") << 2 << "zzz" << "" << 2;
        QTest::newRow("empty key matches nothing") << 3 << "" << "affitto" << 3;
        QTest::newRow("rossi finds ROSSI") << 4 << "rossi" << "" << 0;
        // The search folds case for "rossi" against "ROSSI", but a small e grave does not find the
        // capital E grave line.
        QTest::newRow("e grave does not find E grave") << 1 << QString::fromUtf8("è") << "" << 1;
        QTest::newRow("E grave finds itself") << 1 << QString::fromUtf8("È t") << "" << 3;
        QTest::newRow("leading blank kept") << 0 << " bianchi" << "" << 2;
        QTest::newRow("key outside the code page") << 0 << QString::fromUtf8("\u0101") << "" << 0;
        // A selection beyond the five lines behaves as no selection.
        QTest::newRow("selection past the end counts as none") << 9 << "bollette" << "bollette" << 1;
    }
    void searchWithinTheList()
    {
        QFETCH(int, selezionata);
        QFETCH(QString, digitata);
        QFETCH(QString, ricordata);
        QFETCH(int, attesa);
        const elenco::Righe l = Lista({"Affitto ROSSI", "Bollette", "affitto Bianchi", "\xC8 tutto", "Luce"});
        QCOMPARE(elenco::Cerca(l, selezionata, digitata, ricordata), qsizetype(attesa));
        // Cerca writes the lowered typed key into ricordata, so passing it back on the next call
        // counts as the same key.
        QCOMPARE(ricordata, modello::Minuscole(digitata));
    }
    void searchWalksEveryMatchInTurn()
    {
        elenco::Righe l;
        for (int i = 0; i < 10; ++i)
            l.push_back({i % 3 == 0 ? "x Mario y" : "altro", i + 1});
        QString ricordata;
        qsizetype sel = -1;
        QList<qsizetype> visti;
        for (int k = 0; k < 5; ++k)
            visti << (sel = elenco::Cerca(l, sel, "MARIO", ricordata));
        QCOMPARE(visti, (QList<qsizetype>{0, 3, 6, 9, 0}));
        // An empty list gives -1, as there is no line to select.
        QCOMPARE(elenco::Cerca(elenco::Righe{}, -1, "x", ricordata), qsizetype(-1));
    }
    void cardBehindTheLine()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        // The cards are identical except for Note, so their list lines are equal and only the card
        // number tells them apart.
        const auto scheda = [](const QByteArray &note) {
            return Record({{"Causale", "Affitto"}, {"DataSca", "05/03/2024"}, {"Pagatore", " Rossi "},
                           {"Beneficiario", "Bianchi"}, {"ImportoSegnato", "-500,00"}, {"Note", note},
                           {"Saldato", "No"}});
        };
        QVERIFY(ScriviFile(p, scheda("prima") + Record({{"Causale", "Luce"}}) + scheda("terza")));
        elenco::Righe l = RigheDi(p);
        QCOMPARE(l[0].testo, l[2].testo);
        // Two equal lines each open their own card.
        const auto prima = elenco::SchedaDellaRiga(p, l[0], elenco::RigaScadenza);
        const auto terza = elenco::SchedaDellaRiga(p, l[2], elenco::RigaScadenza);
        QVERIFY(prima && terza);
        QCOMPARE(prima->Note, QString("prima"));
        QCOMPARE(terza->Note, QString("terza"));
        // The payer is stored as " Rossi " and comes back trimmed.
        QCOMPARE(prima->Pagatore, QString("Rossi")); // trimmed as the card shows it
        QCOMPARE(prima->Saldato, QString("No"));
        // A line trimmed differently still finds its card.
        elenco::Riga conSpazi{l[1].testo + "  ", l[1].scheda};
        QVERIFY(elenco::SchedaDellaRiga(p, conSpazi, elenco::RigaScadenza));

        // The file changed since the list was built: card 1 now gives another line.
        QByteArray tutto = LeggiFile(p);
        // Card 1 is overwritten with a Gas record, so its line no longer matches l[0] and the
        // lookup fails rather than open a different card; card 3 is untouched.
        tutto.replace(0, kRecord, Record({{"Causale", "Gas"}}));
        QVERIFY(ScriviFile(p, tutto));
        QVERIFY(!elenco::SchedaDellaRiga(p, l[0], elenco::RigaScadenza));
        QVERIFY(elenco::SchedaDellaRiga(p, l[2], elenco::RigaScadenza));
        // Cut back to two cards: the third is gone.
        QVERIFY(ScriviFile(p, tutto.left(2 * kRecord)));
        QVERIFY(!elenco::SchedaDellaRiga(p, l[2], elenco::RigaScadenza));
        // A missing archive is created by the frame and gives nothing.
        QFile::remove(p);
        QVERIFY(!elenco::SchedaDellaRiga(p, l[1], elenco::RigaScadenza));
        QVERIFY(QFile::exists(p));
    }
    // The Julian day read on the quick path agrees with the date read the
    // long way, for every day of several centuries and for texts that are
    // no date.
    void julianDayAgreesWithTheDate()
    {
        // Days are sampled every 97 days before 1590 and taken one by one from then to the end of
        // 2400.
        for (QDate d(1, 1, 1); d.year() < 2401; d = d.addDays(d.year() < 1590 ? 97 : 1)) {
            // Both the zero-padded and the unpadded form of each date must give the same Julian
            // day as QDate.
            for (const QString &formato : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("d/M/yyyy")}) {
                const QByteArray t = d.toString(formato).toLatin1();
                const auto g = valori::GiornoGiuliano(t);
                QVERIFY2(g && *g == d.toJulianDay(), t.constData());
            }
        }
        // These texts cover a day not in its month, a zero day or month, year 0, a non-digit,
        // wrong separators, an empty text, a five-digit year, day 32, 1900 (not a leap year) and a
        // leading blank.
        for (const char *t : {"29/02/2023", "31/04/2024", "00/01/2024", "01/13/2024", "01/01/0000", "1a/01/2024",
                              "01-01-2024", "", "01/01/20245", "32/01/2024", "29/02/1900", " 1/01/2024"}) {
            // For each of these, the quick path must reject exactly as valori::Data does.
            QCOMPARE(valori::GiornoGiuliano(t).has_value(), valori::Data(t).has_value());
            QVERIFY2(!valori::GiornoGiuliano(t), t);
        }
        // 2000 is a leap year, being a century divisible by 400.
        QCOMPARE(*valori::GiornoGiuliano("29/02/2000"), QDate(2000, 2, 29).toJulianDay());
    }
    void visible_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("plain") << QString::fromUtf8("Caffè € \\ x") << QString::fromUtf8("Caffè € \\ x");
        // Line breaks and tabs get short escapes. Other controls below 0x20, DEL and the C1 range
        // are shown as \x and two capital hex digits.
        QTest::newRow("line breaks") << QString("a\nb\r\nc") << QString("a\\nb\\r\\nc");
        QTest::newRow("tab") << QString("a\tb") << QString("a\\tb");
        QTest::newRow("escape sequence") << QString("\x1B[2J") << QString("\\x1B[2J");
        QTest::newRow("nul and del") << QString(QChar(0)) + QChar(0x7F) << QString("\\x00\\x7F");
        QTest::newRow("C1 controls") << QString(QChar(0x9B)) + QChar(0x90) << QString("\\x9B\\x90");
        QTest::newRow("nbsp stays") << QString(QChar(0xA0)) << QString(QChar(0xA0));
    }
    void visible()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(elenco::Visibile(in), out);
    }
    void visibleBytesAgreeForEveryByte()
    {
        for (int i = 0; i < 256; ++i) {
            // Each of the 256 bytes is placed between two plain characters and compared with
            // decoding and escaping through the model.
            const QByteArray b = "<" + QByteArray(1, char(i)) + ">";
            QCOMPARE(elenco::Utf8Visibile(b), modello::Visibile(modello::Decodifica(b)).toUtf8());
        }
    }
    void visibleLongTexts()
    {
        // Long runs of plain characters with the odd control or accented byte
        // anywhere among them, appended one after another.
        const quint32 seme = 6021;
        QRandomGenerator g(seme);
        QByteArray tutto("inizio ");
        QString atteso("inizio ");
        for (int prova = 0; prova < 2000; ++prova) {
            QByteArray b;
            const int n = g.bounded(0, 48);
            for (int k = 0; k < n; ++k)
                b += g.bounded(6) ? char(g.bounded(0x20, 0x7F)) : char(g.bounded(256));
            // Appending to a buffer that already starts with "inizio " must leave the earlier
            // content intact; the final comparison checks the whole concatenation.
            elenco::AccodaUtf8Visibile(tutto, b);
            atteso += modello::Visibile(modello::Decodifica(b));
            QVERIFY2(elenco::Utf8Visibile(b) == modello::Visibile(modello::Decodifica(b)).toUtf8(),
                     qPrintable(QString("seme %1, prova %2").arg(seme).arg(prova)));
        }
        QVERIFY2(tutto == atteso.toUtf8(), qPrintable(QString("seme %1").arg(seme)));
    }
};

QTEST_GUILESS_MAIN(TestElenco)
#include "test_elenco.moc"
