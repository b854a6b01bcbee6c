// The figures of the trend: months, categories, filters and the cards left out.
#include "trend/andamento.h"
#include "archive/valori.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <map>

#include "archivi.h"

using archivi::Record;
using namespace andamento;

namespace {

// One archive card with the four fields the trend reads; causale and category default to a Casa
// rent card.
QByteArray Carta(const QByteArray &data, const QByteArray &segnato, const QByteArray &causale = "Affitto",
                 const QByteArray &categoria = "Casa")
{
    return Record({{"Data", data}, {"ImportoSegnato", segnato}, {"Causale", causale}, {"Categoria", categoria}});
}

// The archive of the cases below: incomes and expenses spread over 2025.
QByteArray Anno()
{
    // Cards are numbered from 1 in this order: 1 and 7 are Lavoro incomes, 2, 4 and 6 are Casa
    // expenses, 3 is Bollette, 5 is the only card without a category and 8 is Spese. Whole-year
    // totals: incomes 1000,00+0,01+300,00 = 1300,01; expenses 250,50+49,99+1200,01+12,00+0,10 =
    // 1512,60.
    return Carta("05/01/2025", "+1000,00", "Stipendio", "Lavoro")     // January
        + Carta("31/01/2025", "-250,50", "Affitto casa", "Casa")       // January, last day
        + Carta("01/02/2025", "-49,99", "Luce", "Bollette")            // February, first day
        + Carta("15/02/2025", "-1200,01", "AFFITTO ufficio", "Casa")   // February
        + Carta("10/04/2025", "+0,01", "Rimborso", "")                 // April (March empty)
        + Carta("30/06/2025", "-12,00", "affitto box", "  Casa  ")     // June
        + Carta("1/7/2025", "+300", "Stipendio", "Lavoro")             // July, short date, whole euros
        + Carta("31/12/2025", "-0,10", "Banca", "Spese");              // December, last day
}

QString Scrivi(const QTemporaryDir &d, const QByteArray &contenuto)
{
    // Every case writes its archive as 2025.eur inside its own temporary folder and passes that
    // path on.
    const QString p = d.filePath(QStringLiteral("2025.eur"));
    archivi::ScriviFile(p, contenuto);
    return p;
}

// Reference sums written apart from the logic: each card's amount split at the
// comma by hand.
qint64 CentesimiSemplici(const QByteArray &segnato)
{
    // Drops the sign with mid(1), splits at the comma and pads or cuts the decimals to two digits:
    // "-250,50" gives 250*100+50 = 25050, negated; "+7,5" gives 750; "+300" gives 30000. It knows
    // no exponent and no third decimal, so it fits only cards written in that plain form.
    const QByteArray t = segnato.trimmed();
    const QList<QByteArray> parti = t.mid(1).split(',');
    qint64 c = parti[0].toLongLong() * 100;
    if (parti.size() > 1)
        c += parti[1].leftJustified(2, '0').left(2).toLongLong();
    return t.startsWith('-') ? -c : c;
}

} // namespace

class TestAndamento : public QObject
{
    Q_OBJECT
private slots:
    // A valid amount carries a sign and uses a comma for decimals; an exponent is allowed, so
    // "+1,5e3" is 1500 euros, 150000 cents. Past two decimals the value is rounded to a cent:
    // 0,125 gives 13 and -0,124 gives -12. Thirteen nines of euros still fit, 1e30 does not.
    void amountsInCents_data()
    {
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<qint64>("centesimi");
        QTest::newRow("income") << QByteArray("+1234,56") << true << qint64(123456);
        QTest::newRow("expense") << QByteArray("-0,05") << true << qint64(-5);
        QTest::newRow("blanks around") << QByteArray("  +7,5  ") << true << qint64(750);
        QTest::newRow("whole euros") << QByteArray("+12") << true << qint64(1200);
        QTest::newRow("comma alone after digits") << QByteArray("-3,") << true << qint64(-300);
        QTest::newRow("decimals only") << QByteArray("+,25") << true << qint64(25);
        QTest::newRow("third decimal rounds up") << QByteArray("+0,125") << true << qint64(13);
        QTest::newRow("third decimal rounds down") << QByteArray("-0,124") << true << qint64(-12);
        QTest::newRow("exponent") << QByteArray("+1,5e3") << true << qint64(150000);
        QTest::newRow("negative exponent") << QByteArray("+15E-1") << true << qint64(150);
        QTest::newRow("tiny") << QByteArray("+1e-9") << true << qint64(0);
        QTest::newRow("zero") << QByteArray("-0,00") << true << qint64(0);
        QTest::newRow("largest that fits") << QByteArray("+9999999999999") << true << qint64(999999999999900);
        QTest::newRow("too large") << QByteArray("+1e30") << false << qint64(0);
        QTest::newRow("no sign") << QByteArray("12,00") << false << qint64(0);
        QTest::newRow("empty") << QByteArray("") << false << qint64(0);
        QTest::newRow("sign alone") << QByteArray("+") << false << qint64(0);
        QTest::newRow("point for comma") << QByteArray("+12.50") << false << qint64(0);
        QTest::newRow("two signs") << QByteArray("+-5") << false << qint64(0);
        QTest::newRow("letters after") << QByteArray("+5 euro") << false << qint64(0);
        QTest::newRow("exponent without digits") << QByteArray("+5e") << false << qint64(0);
    }
    void amountsInCents()
    {
        QFETCH(QByteArray, testo);
        QFETCH(bool, valido);
        QFETCH(qint64, centesimi);
        // An empty optional marks an unreadable amount; only valid rows compare the cents.
        const std::optional<qint64> c = valori::CentesimiSegnati(testo);
        QCOMPARE(c.has_value(), valido);
        if (valido)
            QCOMPARE(*c, centesimi);
    }

    // Four writers of one amount: plain with a minus only when negative, always signed, sign
    // dropped, and grouped by thousands with "." plus the euro sign. The last row is the smallest
    // qint64, whose size cannot be negated within qint64, yet the unsigned text shows it in full.
    void amountTexts_data()
    {
        QTest::addColumn<qint64>("centesimi");
        QTest::addColumn<QString>("semplice");
        QTest::addColumn<QString>("euro");
        QTest::addColumn<QString>("conSegno");
        QTest::addColumn<QString>("senzaSegno");
        QTest::newRow("none") << qint64(0) << "0,00" << QString::fromUtf8("0,00 €") << "+0,00" << "0,00";
        QTest::newRow("cents") << qint64(5) << "0,05" << QString::fromUtf8("0,05 €") << "+0,05" << "0,05";
        QTest::newRow("thousands") << qint64(123456) << "1234,56" << QString::fromUtf8("1.234,56 €") << "+1234,56"
                                   << "1234,56";
        QTest::newRow("millions, negative") << qint64(-123456789) << "-1234567,89"
                                            << QString::fromUtf8("-1.234.567,89 €") << "-1234567,89" << "1234567,89";
        QTest::newRow("negative cents") << qint64(-1) << "-0,01" << QString::fromUtf8("-0,01 €") << "-0,01" << "0,01";
        QTest::newRow("hundreds") << qint64(99999) << "999,99" << QString::fromUtf8("999,99 €") << "+999,99"
                                  << "999,99";
        QTest::newRow("the most negative") << std::numeric_limits<qint64>::min() << "-92233720368547758,08"
                                           << QString::fromUtf8("-92.233.720.368.547.758,08 €")
                                           << "-92233720368547758,08" << "92233720368547758,08";
    }
    void amountTexts()
    {
        QFETCH(qint64, centesimi);
        QFETCH(QString, semplice);
        QFETCH(QString, euro);
        QFETCH(QString, conSegno);
        QFETCH(QString, senzaSegno);
        // One writer of cents for every list, statement and card.
        QCOMPARE(valori::TestoCentesimi(centesimi), semplice);
        QCOMPARE(valori::TestoConSegno(centesimi), conSegno);
        QCOMPARE(valori::TestoSenzaSegno(centesimi), senzaSegno);
        QCOMPARE(TestoEuro(centesimi), euro);
    }

    // One line per calendar month touched by the interval, empty months included, then a total
    // without a running balance. Progressivo starts at zero in the first month shown: January
    // gives 1000,00-250,50 = 749,50, and February's 1250,00 of expenses brings it to -500,50.
    void monthsOfAnInterval_data()
    {
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<QDate>("al");
        QTest::addColumn<QString>("causale");
        QTest::addColumn<QStringList>("righe");
        QTest::newRow("whole year, months without cards included")
            << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QString()
            << QStringList{"01/2025  Entrate: 1000,00  Uscite: 250,50  Saldo: 749,50  Progressivo: 749,50",
                           "02/2025  Entrate: 0,00  Uscite: 1250,00  Saldo: -1250,00  Progressivo: -500,50",
                           "03/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -500,50",
                           "04/2025  Entrate: 0,01  Uscite: 0,00  Saldo: 0,01  Progressivo: -500,49",
                           "05/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -500,49",
                           "06/2025  Entrate: 0,00  Uscite: 12,00  Saldo: -12,00  Progressivo: -512,49",
                           "07/2025  Entrate: 300,00  Uscite: 0,00  Saldo: 300,00  Progressivo: -212,49",
                           "08/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -212,49",
                           "09/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -212,49",
                           "10/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -212,49",
                           "11/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -212,49",
                           "12/2025  Entrate: 0,00  Uscite: 0,10  Saldo: -0,10  Progressivo: -212,59",
                           "Totale  Entrate: 1300,01  Uscite: 1512,60  Saldo: -212,59"};
        // Only 31 January and 1 February fall inside, so 250,50+49,99 = 300,49 even though both
        // months hold other cards.
        QTest::newRow("starting and ending inside months")
            << QDate(2025, 1, 31) << QDate(2025, 2, 14) << QString()
            << QStringList{"01/2025  Entrate: 0,00  Uscite: 250,50  Saldo: -250,50  Progressivo: -250,50",
                           "02/2025  Entrate: 0,00  Uscite: 49,99  Saldo: -49,99  Progressivo: -300,49",
                           "Totale  Entrate: 0,00  Uscite: 300,49  Saldo: -300,49"};
        QTest::newRow("one day") << QDate(2025, 7, 1) << QDate(2025, 7, 1) << QString()
                                 << QStringList{"07/2025  Entrate: 300,00  Uscite: 0,00  Saldo: 300,00  Progressivo: 300,00",
                                                "Totale  Entrate: 300,00  Uscite: 0,00  Saldo: 300,00"};
        // The June card alone opens the running balance at -12,00; earlier months do not carry
        // into it.
        QTest::newRow("running balance starts at the first month shown")
            << QDate(2025, 6, 30) << QDate(2025, 7, 31) << QString()
            << QStringList{"06/2025  Entrate: 0,00  Uscite: 12,00  Saldo: -12,00  Progressivo: -12,00",
                           "07/2025  Entrate: 300,00  Uscite: 0,00  Saldo: 300,00  Progressivo: 288,00",
                           "Totale  Entrate: 300,00  Uscite: 12,00  Saldo: 288,00"};
        // The causale filter matches part of the text without regard to case: "Affitto casa",
        // "AFFITTO ufficio" and "affitto box" pass, for 250,50+1200,01+12,00 = 1462,51.
        QTest::newRow("causale, capitals folded")
            << QDate(2025, 1, 1) << QDate(2025, 6, 30) << QString("aFFitto")
            << QStringList{"01/2025  Entrate: 0,00  Uscite: 250,50  Saldo: -250,50  Progressivo: -250,50",
                           "02/2025  Entrate: 0,00  Uscite: 1200,01  Saldo: -1200,01  Progressivo: -1450,51",
                           "03/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -1450,51",
                           "04/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -1450,51",
                           "05/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -1450,51",
                           "06/2025  Entrate: 0,00  Uscite: 12,00  Saldo: -12,00  Progressivo: -1462,51",
                           "Totale  Entrate: 0,00  Uscite: 1462,51  Saldo: -1462,51"};
        // Both causales in this interval have a blank after the word, so these figures hold
        // whether the typed blank is kept or dropped.
        QTest::newRow("causale with blanks, as typed")
            << QDate(2025, 1, 1) << QDate(2025, 3, 31) << QString("affitto ")
            << QStringList{"01/2025  Entrate: 0,00  Uscite: 250,50  Saldo: -250,50  Progressivo: -250,50",
                           "02/2025  Entrate: 0,00  Uscite: 1200,01  Saldo: -1200,01  Progressivo: -1450,51",
                           "03/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -1450,51",
                           "Totale  Entrate: 0,00  Uscite: 1450,51  Saldo: -1450,51"};
        // A causale of blanks alone filters nothing, so July's income still shows.
        QTest::newRow("blank causale is no filter")
            << QDate(2025, 7, 1) << QDate(2025, 7, 31) << QString("   ")
            << QStringList{"07/2025  Entrate: 300,00  Uscite: 0,00  Saldo: 300,00  Progressivo: 300,00",
                           "Totale  Entrate: 300,00  Uscite: 0,00  Saldo: 300,00"};
        // A filter no card passes still lists every month of the interval, with zeros.
        QTest::newRow("causale found nowhere")
            << QDate(2025, 1, 1) << QDate(2025, 2, 28) << QString("\u4E2D")
            << QStringList{"01/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: 0,00",
                           "02/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: 0,00",
                           "Totale  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00"};
    }
    void monthsOfAnInterval()
    {
        QFETCH(QDate, dal);
        QFETCH(QDate, al);
        QFETCH(QString, causale);
        QFETCH(QStringList, righe);
        QTemporaryDir d;
        // Calcola takes the archive path, both dates inclusive and the causale; Righe turns its
        // figures into the lines above.
        const Figure f = Calcola(Scrivi(d, Anno()), dal, al, causale);
        QVERIFY(f.letto);
        // Every card of Anno is readable, so none are left out.
        QCOMPARE(f.escluse, 0);
        QCOMPARE(Righe(f), righe);
    }

    void categories()
    {
        QTemporaryDir d;
        const Figure f = Calcola(Scrivi(d, Anno()), QDate(2025, 1, 1), QDate(2025, 12, 31), QString());
        // Expense categories come largest first: Casa 146251 cents, Bollette 4999, Spese 10; "
        // Casa  " joins Casa.
        QCOMPARE(f.usciteCategoria.size(), size_t(3));
        // Blanks around a category are not part of it.
        QCOMPARE(f.usciteCategoria[0].categoria, QString("Casa"));
        // The three Casa cards 2, 4 and 6, counted in schede.
        QCOMPARE(f.usciteCategoria[0].centesimi, qint64(25050 + 120001 + 1200));
        QCOMPARE(f.usciteCategoria[0].schede, 3);
        QCOMPARE(f.usciteCategoria[1].categoria, QString("Bollette"));
        QCOMPARE(f.usciteCategoria[2].categoria, QString("Spese"));
        QCOMPARE(f.usciteCategoria[2].centesimi, qint64(10));
        QCOMPARE(f.entrateCategoria.size(), size_t(2));
        QCOMPARE(f.entrateCategoria[0].categoria, QString("Lavoro"));
        QCOMPARE(f.entrateCategoria[0].centesimi, qint64(130000));
        // The card with an empty category is listed under kSenzaCategoria.
        QCOMPARE(f.entrateCategoria[1].categoria, kSenzaCategoria);
        QCOMPARE(f.entrateCategoria[1].centesimi, qint64(1));
    }

    // Each row's card sits between a +10,00 and a -3,00 card of March, all with causale Affitto
    // unless given. In these rows a card is counted in escluse when it passes the causale filter
    // and its date is unreadable, or its date falls in the interval and its amount is unreadable;
    // a well-formed date outside the interval, or another causale, leaves it out uncounted.
    void unreadableCardsAreCountedAndLeftOut_data()
    {
        QTest::addColumn<QByteArray>("scheda");
        QTest::addColumn<int>("escluse");
        QTest::newRow("date not a date") << Carta("31/02/2025", "+5,00") << 1;
        QTest::newRow("empty date") << Carta("", "+5,00") << 1;
        QTest::newRow("date outside, amount unreadable") << Carta("01/01/2024", "abc") << 0;
        QTest::newRow("amount not a number") << Carta("03/03/2025", "+cinque") << 1;
        QTest::newRow("amount without sign") << Carta("03/03/2025", "5,00") << 1;
        QTest::newRow("empty amount") << Carta("03/03/2025", "") << 1;
        QTest::newRow("bad date, other causale") << Carta("xx", "+1", "Luce") << 0;
    }
    void unreadableCardsAreCountedAndLeftOut()
    {
        QFETCH(QByteArray, scheda);
        QFETCH(int, escluse);
        QTemporaryDir d;
        // The neighbours carry the default causale, so they pass the filter "affitto".
        const QString p = Scrivi(d, Carta("02/03/2025", "+10,00") + scheda + Carta("04/03/2025", "-3,00"));
        const Figure f = Calcola(p, QDate(2025, 3, 1), QDate(2025, 3, 31), QStringLiteral("affitto"));
        QVERIFY(f.letto);
        QCOMPARE(f.escluse, escluse);
        // The cards on either side still count.
        QCOMPARE(f.entrate, qint64(1000));
        QCOMPARE(f.uscite, qint64(300));
        // Only March is asked for, so a single month holds the two readable cards.
        QCOMPARE(f.mesi.size(), size_t(1));
        QCOMPARE(f.mesi[0].schede, 2);
    }

    // The cards behind a bar: the same filter, interval and sign as the
    // figures, in the categories asked for, with their signed total.
    void cardsBehindABar_data()
    {
        QTest::addColumn<QString>("causale");
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<QDate>("al");
        QTest::addColumn<int>("lato");
        QTest::addColumn<QStringList>("categorie"); // empty: every one
        QTest::addColumn<QList<qint64>>("numeri");
        QTest::addColumn<qint64>("totale");
        const QDate inizio(2025, 1, 1), fine(2025, 12, 31);
        QTest::newRow("expenses of Casa") << "" << inizio << fine << -1 << QStringList{"Casa"}
                                          << QList<qint64>{2, 4, 6} << qint64(-146251);
        QTest::newRow("Casa with a causale") << "affitto" << inizio << fine << -1 << QStringList{"Casa"}
                                             << QList<qint64>{2, 4, 6} << qint64(-146251);
        QTest::newRow("Casa in February") << "" << QDate(2025, 2, 1) << QDate(2025, 2, 28) << -1
                                          << QStringList{"Casa"} << QList<qint64>{4} << qint64(-120001);
        // Casa has no incomes: an empty list and a zero total.
        QTest::newRow("incomes of Casa") << "" << inizio << fine << 1 << QStringList{"Casa"} << QList<qint64>{}
                                         << qint64(0);
        // kSenzaCategoria selects the one card whose category is empty.
        QTest::newRow("without a category") << "" << inizio << fine << 1 << QStringList{kSenzaCategoria}
                                            << QList<qint64>{5} << qint64(1);
        QTest::newRow("several categories") << "" << inizio << fine << -1 << QStringList{"Bollette", "Spese"}
                                            << QList<qint64>{3, 8} << qint64(-5009);
        QTest::newRow("a month, both sides") << "" << QDate(2025, 1, 1) << QDate(2025, 1, 31) << 0 << QStringList{}
                                             << QList<qint64>{1, 2} << qint64(74950);
        QTest::newRow("nothing passes the causale") << "zzz" << inizio << fine << 0 << QStringList{}
                                                    << QList<qint64>{} << qint64(0);
    }
    // A bar's list is by date, whatever order the cards were written in; one day's in card order.
    void cardsBehindABarByDate()
    {
        QTemporaryDir d;
        // Cards 2 and 4 fall on the same day, written once as 5/3/2025 and once as 05/03/2025.
        const QString p = Scrivi(d, Carta("20/03/2025", "-3,00") + Carta("5/3/2025", "-1,00") + Carta("10/03/2025", "-2,00")
                                        + Carta("05/03/2025", "-4,00"));
        // Fields: interval, causale (empty: none), side, whether every category is taken, and the
        // category list.
        const Elencate e = Elenca(p, Selezione{QDate(2025, 3, 1), QDate(2025, 3, 31), QString(), -1, true, {}});
        QList<qint64> numeri;
        for (const SchedaElencata &x : e.schede)
            numeri << x.numero;
        // Cards 2 and 4 keep archive order on 5 March, then come 10 and 20 March: 2, 4, 3, 1.
        // Total -(100+400+200+300) = -1000 cents.
        QCOMPARE(numeri, (QList<qint64>{2, 4, 3, 1}));
        QCOMPARE(e.totale, -1000);
    }

    void cardsBehindABar()
    {
        QFETCH(QString, causale);
        QFETCH(QDate, dal);
        QFETCH(QDate, al);
        QFETCH(int, lato);
        QFETCH(QStringList, categorie);
        QFETCH(QList<qint64>, numeri);
        QFETCH(qint64, totale);
        QTemporaryDir d;
        const QString p = Scrivi(d, Anno());
        // Taking every category goes with an empty list in the rows.
        Selezione s{dal, al, causale, lato, categorie.isEmpty(), categorie};
        const Elencate e = Elenca(p, s);
        QVERIFY(e.letto);
        QList<qint64> trovati;
        qint64 somma = 0;
        for (const SchedaElencata &x : e.schede) {
            trovati << x.numero;
            somma += x.centesimi;
            QVERIFY(x.data >= dal && x.data <= al);
            if (!categorie.isEmpty())
                QVERIFY(categorie.contains(x.categoria.isEmpty() ? kSenzaCategoria : x.categoria));
        }
        QCOMPARE(trovati, numeri);
        QCOMPARE(e.totale, totale);
        QCOMPARE(somma, totale);
        // By date, whatever the archive's order.
        for (size_t k = 1; k < e.schede.size(); ++k)
            QVERIFY(e.schede[k - 1].data <= e.schede[k].data);
        // Each side's list adds up to what the figures say.
        if (categorie.isEmpty() && causale.isEmpty() && lato == 0) {
            const Figure f = Calcola(p, dal, al, causale);
            QCOMPARE(e.totale, f.Saldo());
        }
    }

    void cardsOfAMissingOrUnreadableArchive()
    {
        QTemporaryDir d;
        Selezione s{QDate(2025, 1, 1), QDate(2025, 12, 31), {}, 0, true, {}};
        // A missing archive counts as read and empty, and the call does not create it.
        const Elencate manca = Elenca(d.filePath("2025.eur"), s);
        QVERIFY(manca.letto);
        QVERIFY(manca.schede.empty());
        QVERIFY(!QFile::exists(d.filePath("2025.eur")));
        QVERIFY(QDir(d.path()).mkdir("2024.eur"));
        // A folder named like the archive cannot be read, so letto is false.
        QVERIFY(!Elenca(d.filePath("2024.eur"), s).letto);
    }

    // "Altre" gathers the categories after the largest.
    void theCategoriesOfAltre()
    {
        // Fourteen categories of one card each, amounts falling from 100 to 87.
        std::vector<VoceCategoria> voci;
        for (int i = 0; i < 14; ++i)
            voci.push_back({QStringLiteral("V%1").arg(i), 100 - i, 1});
        // By default the first twelve are kept, so Altre gathers the last two; with a limit of
        // fourteen nothing is left over.
        QCOMPARE(CategorieAltre(voci), (QStringList{"V12", "V13"}));
        QCOMPARE(CategorieAltre(voci, 14), QStringList{});
    }

    void largestCategoriesThenTheRest()
    {
        // Fifteen categories, 1000 down to 986 cents, already largest first.
        std::vector<VoceCategoria> v;
        for (int i = 0; i < 15; ++i)
            v.push_back({QStringLiteral("C%1").arg(i), qint64(1000 - i), 1});
        const std::vector<VoceCategoria> p = Principali(v);
        // Twelve kept plus one Altre entry, 13 in all; Altre sums C12, C13 and C14, 988+987+986,
        // and their card count, 3.
        QCOMPARE(p.size(), size_t(13));
        QCOMPARE(p[11].categoria, QString("C11"));
        QCOMPARE(p[12].categoria, kAltre);
        QCOMPARE(p[12].centesimi, qint64(988 + 987 + 986));
        QCOMPARE(p[12].schede, 3);
        v.resize(12);
        QCOMPARE(Principali(v).size(), size_t(12)); // twelve: no "Altre"
    }

    void missingOrUnreadableArchive()
    {
        QTemporaryDir d;
        // A missing archive reads as empty: January and February are still listed, with zero
        // totals, and no file appears.
        const Figure vuota = Calcola(d.filePath("2025.eur"), QDate(2025, 1, 1), QDate(2025, 2, 28), QString());
        QVERIFY(vuota.letto);
        QCOMPARE(vuota.mesi.size(), size_t(2));
        QCOMPARE(vuota.entrate + vuota.uscite, qint64(0));
        QVERIFY(!QFileInfo::exists(d.filePath("2025.eur")));
        QVERIFY(QDir(d.path()).mkdir("2024.eur")); // a folder in place of the file
        QVERIFY(!Calcola(d.filePath("2024.eur"), QDate(2024, 1, 1), QDate(2024, 1, 31), QString()).letto);
    }

    // A random year against sums made here card by card.
    void randomYearAgreesWithPlainSums()
    {
        // A fixed seed, printed, so a failure can be run again with the same cards.
        const quint32 seme = 20251213;
        qInfo("seme %u", seme);
        QRandomGenerator g(seme);
        const QDate oggi(2025, 6, 15);
        QByteArray tutto;
        const int n = 3000;
        for (int i = 0; i < n; ++i)
            tutto += archivi::RecordCasuale(g, oggi);
        QTemporaryDir d;
        const QString p = Scrivi(d, tutto);
        // 17 February to 9 July touches six calendar months, the partial first and last included.
        const QDate dal(2025, 2, 17), al(2025, 7, 9);
        const Figure f = Calcola(p, dal, al, QStringLiteral("Affitto"));
        std::map<int, std::pair<qint64, qint64>> mesi;
        std::map<QByteArray, qint64> uscite;
        for (int i = 1; i <= n; ++i) {
            // The reference filter: the lowered causale contains "affitto", as the filter
            // "Affitto" given to Calcola is matched regardless of case.
            const QByteArray causale = archivi::CampoGrezzo(tutto, i, "Causale").toLower();
            if (!causale.contains("affitto"))
                continue;
            // Dates are parsed in the two-digit day and month form; cards outside the interval are
            // skipped, as in Calcola.
            const QDate data = QDate::fromString(QString::fromLatin1(archivi::CampoGrezzo(tutto, i, "Data")), "dd/MM/yyyy");
            if (data < dal || data > al)
                continue;
            const QByteArray segnato = archivi::CampoGrezzo(tutto, i, "ImportoSegnato");
            const qint64 c = CentesimiSemplici(segnato);
            // first holds a month's incomes and second the size of its expenses; operator[] yields
            // zeros for a month no card reached.
            auto &m = mesi[data.month()];
            (c >= 0 ? m.first : m.second) += c >= 0 ? c : -c;
            if (c < 0) {
                // Expenses are summed per trimmed category, as the figures do; the empty text is
                // the key for kSenzaCategoria.
                QByteArray cat = archivi::CampoGrezzo(tutto, i, "Categoria").trimmed();
                uscite[cat] -= c;
            }
        }
        QCOMPARE(f.escluse, 0);
        QCOMPARE(f.mesi.size(), size_t(6));
        qint64 progressivo = 0;
        for (const Mese &m : f.mesi) {
            QCOMPARE(m.entrate, mesi[m.mese].first);
            QCOMPARE(m.uscite, mesi[m.mese].second);
            // The running balance is rebuilt here from the first month shown.
            progressivo += mesi[m.mese].first - mesi[m.mese].second;
            QCOMPARE(m.progressivo, progressivo);
        }
        QVERIFY(f.entrate > 0 && f.uscite > 0);
        QCOMPARE(f.usciteCategoria.size(), uscite.size());
        for (const VoceCategoria &v : f.usciteCategoria) {
            // kSenzaCategoria maps back to the empty key; other names are compared through
            // Latin-1.
            const QByteArray chiave = v.categoria == kSenzaCategoria ? QByteArray() : v.categoria.toLatin1();
            QCOMPARE(v.centesimi, uscite[chiave]);
        }
    }
};

QTEST_GUILESS_MAIN(TestAndamento)
#include "test_andamento.moc"
