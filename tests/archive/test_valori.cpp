// A card's values, read in one place: one answer for each odd text.
#include "archive/valori.h"

#include <QTest>

#include "archivi.h"

class TestValori : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives raw card text, the expected amount in cents and whether it is accepted. An
    // accepted text has a leading + or -, a comma as decimal separator and may have an exponent,
    // and the amount is rounded to whole cents.
    void signedAmounts_data()
    {
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<qint64>("centesimi"); // -1 with `valido` false
        QTest::addColumn<bool>("valido");
        QTest::newRow("income") << QByteArray("+1250,00") << qint64(125000) << true;
        QTest::newRow("expense") << QByteArray("-0,30") << qint64(-30) << true;
        QTest::newRow("blanks around") << QByteArray("  +1,5 ") << qint64(150) << true;
        QTest::newRow("whole") << QByteArray(" -7 ") << qint64(-700) << true;
        // 1,5 × 10^3 is 1500 units, so 150000 cents.
        QTest::newRow("exponent") << QByteArray("+1,5E3") << qint64(150000) << true;
        // 0,0015 units is 0,15 cents, which rounds to 0 and is still a valid amount rather than a
        // refusal.
        QTest::newRow("small exponent") << QByteArray("+1,5e-3") << qint64(0) << true;
        // 0,125 units is 12,5 cents, and the half goes up to 13.
        QTest::newRow("three decimals, half up") << QByteArray("+0,125") << qint64(13) << true;
        QTest::newRow("comma alone after digits") << QByteArray("+5,") << qint64(500) << true;
        QTest::newRow("decimals without units") << QByteArray("-,5") << qint64(-50) << true;
        // Twelve whole digits still fit as cents in a qint64: 12345678901234.
        QTest::newRow("twelve digits") << QByteArray("+123456789012,34") << qint64(12345678901234) << true;
        // The sign is required, and an unsigned amount is refused; Movimento later counts these
        // cards apart as without sign.
        QTest::newRow("no sign") << QByteArray("1250,00") << qint64(-1) << false;
        // A point is refused both as a decimal separator and as a thousands separator.
        QTest::newRow("point is not the separator") << QByteArray("+1.50") << qint64(-1) << false;
        QTest::newRow("thousands") << QByteArray("+1.000,00") << qint64(-1) << false;
        QTest::newRow("sign alone") << QByteArray("+") << qint64(-1) << false;
        QTest::newRow("comma alone") << QByteArray("+,") << qint64(-1) << false;
        QTest::newRow("letters") << QByteArray("+abc") << qint64(-1) << false;
        QTest::newRow("empty") << QByteArray("") << qint64(-1) << false;
        QTest::newRow("exponent without digits") << QByteArray("+1e") << qint64(-1) << false;
        QTest::newRow("two signs") << QByteArray("+-1") << qint64(-1) << false;
        // An exponent too large to hold in cents is refused.
        QTest::newRow("overflow") << QByteArray("+1e99999") << qint64(-1) << false;
        // Blanks are trimmed only at the two ends, so a blank between digits makes the text
        // unreadable.
        QTest::newRow("blank inside") << QByteArray("+1 000") << qint64(-1) << false;
    }
    // The cents are compared only for accepted rows, since a refused text gives an empty optional
    // with nothing to dereference.
    void signedAmounts()
    {
        QFETCH(QByteArray, testo);
        QFETCH(qint64, centesimi);
        QFETCH(bool, valido);
        const std::optional<qint64> c = valori::CentesimiSegnati(testo);
        QCOMPARE(c.has_value(), valido);
        if (valido)
            QCOMPARE(*c, centesimi);
    }
    // Only the two exact words are recognised after the ends are trimmed; anything else is
    // Illeggibile.
    void settled_data()
    {
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<int>("saldo");
        QTest::newRow("Sì") << QByteArray("S\xEC") << int(valori::Saldo::Saldata);
        QTest::newRow("No") << QByteArray("No") << int(valori::Saldo::Aperta);
        QTest::newRow("blanks around No") << QByteArray(" No ") << int(valori::Saldo::Aperta);
        // Matching is case-sensitive, so lower-case "no" is not Aperta.
        QTest::newRow("small no") << QByteArray("no") << int(valori::Saldo::Illeggibile);
        QTest::newRow("empty") << QByteArray("") << int(valori::Saldo::Illeggibile);
        // The plain "i" is not taken in place of the accented form.
        QTest::newRow("Si without accent") << QByteArray("Si") << int(valori::Saldo::Illeggibile);
        QTest::newRow("garbage") << QByteArray("\x01\x02") << int(valori::Saldo::Illeggibile);
    }
    void settled()
    {
        QFETCH(QByteArray, testo);
        QFETCH(int, saldo);
        // The enum goes through int so the value and the data column have the same type for
        // QCOMPARE.
        QCOMPARE(int(valori::SaldoDi(testo)), saldo);
    }
    // Dates are day/month/year with slashes, day and month of one or two digits and a four-digit
    // year; a rejected text is an invalid QDate in the table.
    void dates_data()
    {
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<QDate>("data"); // invalid: no date
        QTest::newRow("dd/mm/yyyy") << QByteArray("05/01/2026") << QDate(2026, 1, 5);
        QTest::newRow("d/m/yyyy") << QByteArray("5/1/2026") << QDate(2026, 1, 5);
        QTest::newRow("29 February of a leap year") << QByteArray("29/02/2024") << QDate(2024, 2, 29);
        QTest::newRow("31 February") << QByteArray("31/02/2026") << QDate();
        QTest::newRow("29 February of a common year") << QByteArray("29/02/2026") << QDate();
        QTest::newRow("ISO") << QByteArray("2026-01-05") << QDate();
        QTest::newRow("two-digit year") << QByteArray("5/1/26") << QDate();
        QTest::newRow("empty") << QByteArray("") << QDate();
        // Month 13 is refused, which shows the month is read second and not swapped with the day.
        QTest::newRow("month 13") << QByteArray("01/13/2026") << QDate();
    }
    void dates()
    {
        QFETCH(QByteArray, testo);
        QFETCH(QDate, data);
        // value_or turns an empty optional into an invalid QDate, so one comparison covers both
        // accepted and refused rows.
        const std::optional<QDate> d = valori::Data(testo);
        QCOMPARE(d.value_or(QDate()), data);
        // GiornoGiuliano must refuse the same texts as Data and, when it accepts, return
        // QDate::toJulianDay of the same date.
        const std::optional<qint64> g = valori::GiornoGiuliano(testo);
        QCOMPARE(g.has_value(), data.isValid());
        if (g)
            QCOMPARE(*g, data.toJulianDay());
    }
    // The amount a list of money takes from a card, and what it tells of
    // the cards it leaves out.
    void movementsAndCardsLeftOut()
    {
        // Five cards are laid end to end in one buffer; the loop below slices card i at i *
        // TSchedaMovimento::kDimensione, so it relies on each Record being exactly that long.
        const QByteArray schede = archivi::Record({{"ImportoSegnato", "+10,00"}})
                                  + archivi::Record({{"ImportoSegnato", "1250,00"}})
                                  + archivi::Record({{"ImportoSegnato", ""}})
                                  + archivi::Record({{"ImportoSegnato", "-1.5"}})
                                  + archivi::Record({{"ImportoSegnato", "-2,50"}});
        // Esclusi is passed by reference to every Movimento call and adds up the cards left out
        // over the whole loop.
        valori::Esclusi esclusi;
        QList<qint64> presi;
        // Card 1 gives 1000 and card 5 gives -250; the unsigned card 2 and the empty card 3 are
        // both counted as without sign, and card 4, with its point, as unreadable.
        for (int i = 0; i < 5; ++i) {
            RecordGrezzo r;
            // Card numbers start at 1.
            r.numero = i + 1;
            r.dati = schede.constData() + i * TSchedaMovimento::kDimensione;
            if (const auto c = valori::Movimento(r, esclusi))
                presi << *c;
        }
        QCOMPARE(presi, (QList<qint64>{1000, -250}));
        QCOMPARE(esclusi.senzaSegno, qint64(2));
        QCOMPARE(esclusi.importo, qint64(1));
        // The total in the text is the sum of the two counters: 2 + 1 = 3.
        QCOMPARE(esclusi.Testo(),
                 QString("3 schede lasciate fuori: 2 con l'importo senza segno, 1 con un importo illeggibile"));
        // With nothing left out the text is empty.
        QCOMPARE(valori::Esclusi().Testo(), QString());
    }
};

// No QApplication is built, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestValori)
#include "test_valori.moc"
