/*
 * Checks importo::Normalizza, which turns a typed amount into text with a comma and two decimals.
 * A fixed table pairs typed inputs with their expected results. Then 20000 random digit strings
 * are checked three ways: for their shape, for closeness to the typed value, and for staying the
 * same when normalised twice.
 */
#include "register/importo.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

class TestImporto : public QObject
{
    Q_OBJECT
private slots:
    void table_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        const char *righe[][2] = {
            {"", "0,00"}, {"0", "0,00"}, {"5", "5,00"}, {"5,5", "5,50"}, {"5,55", "5,55"},
            {"12,344", "12,34"}, {"12,346", "12,35"}, {"1234,567", "1234,57"}, {"0,004", "0,00"},
            {"0,005", "0,01"}, {"2,675", "2,67"}, {"1,2,3", "0,00"}, {"12,345", "12,35"},
            {"   ", "0,00"}, {" 7 ", "7,00"}, {"007", "7,00"}, {",5", "0,50"}, {"5,", "5,00"},
            {",", "0,00"}, {"abc", "0,00"}, {"1.5", "0,00"}, {"-5", "0,00"}, {"+5", "5,00"},
            {"1 000", "0,00"}, {"999999999999999", "999999999999999,00"},
            {"123456789012,34", "123456789012,34"}, {"0,995", "0,99"}, {"1,005", "1,00"},
            {"1,015", "1,01"}, {"8,345", "8,35"}, {"100", "100,00"}, {"1e3", "1000,00"}, {"0,10", "0,10"},
        };
        // QTest needs a non-empty row name, so the row with the empty input is named "(empty)";
        // every other row is named by its input.
        for (auto &r : righe)
            QTest::newRow(r[0][0] ? r[0] : "(empty)") << QString(r[0]) << QString(r[1]);
    }
    void table()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QCOMPARE(importo::Normalizza(typed), result);
    }
    // Typed amounts (digits and at most one comma, up to 15 characters) always
    // become an amount of two decimals within half a cent, and an amount
    // already normalised stays as it is.
    void typedAmountsKeepTheirShape()
    {
        static const QRegularExpression forma("^(0|[1-9]\\d*),\\d\\d$");
        auto *rng = QRandomGenerator::global();
        for (int k = 0; k < 20000; ++k) {
            // 1 to 10 integer digits and 0 to 4 decimals give at most 10 + 1 + 4 = 15 characters,
            // and leading zeros can occur, as in "007,1".
            const int intere = int(rng->bounded(1, 11));
            const int decimali = int(rng->bounded(0, 5));
            QString t;
            for (int i = 0; i < intere; ++i)
                t += QChar('0' + rng->bounded(10));
            if (decimali) {
                t += ',';
                for (int i = 0; i < decimali; ++i)
                    t += QChar('0' + rng->bounded(10));
            }
            const QString r = importo::Normalizza(t);
            QVERIFY2(forma.match(r).hasMatch(), qPrintable(t + " -> " + r));
            const double in = QString(t).replace(',', '.').toDouble();
            const double out = QString(r).replace(',', '.').toDouble();
            // Half a cent, plus a relative slack for the doubles' own rounding: for an input near
            // 9999999999,9999 that slack is about 1e-5.
            QVERIFY2(std::abs(in - out) <= 0.005 + std::abs(in) * 1e-15, qPrintable(t + " -> " + r));
            QCOMPARE(importo::Normalizza(r), r);
            if (decimali <= 2) { // exact cents are kept as typed
                // With at most two decimals the typed value is already whole cents, so formatting
                // it to two places gives the expected text: for example, "05,5" is expected as
                // "5,50".
                const QString atteso = QString::number(in, 'f', 2).replace('.', ',');
                QCOMPARE(r, atteso);
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestImporto)
#include "test_importo.moc"
