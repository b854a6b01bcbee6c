#include "register/importo.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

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
        for (auto &r : righe)
            QTest::newRow(r[0][0] ? r[0] : "(empty)") << QString(r[0]) << QString(r[1]);
    }
    void table()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QCOMPARE(importo::Normalizza(typed), result);
    }
    // The rule worked out in exact integer arithmetic, apart from the
    // floating-point unit: v x 100 is exact in a 64-bit mantissa (53 + 7 bits),
    // adding 0.5 is rounded to 64 significant bits (to nearest, ties to even),
    // then the fraction is dropped.
    void agreesWithExactArithmetic()
    {
        // A fixed seed, printed so that a failure can be reproduced.
        const quint32 seme = 20261205;
        qInfo("seme casuale: %u", seme);
        QRandomGenerator generatore(seme);
        auto *rng = &generatore;
        int confrontati = 0;
        for (int k = 0; k < 50000; ++k) {
            QString t;
            const int intere = int(rng->bounded(1, 13));
            for (int i = 0; i < intere; ++i)
                t += QChar('0' + rng->bounded(10));
            const int decimali = int(rng->bounded(0, std::min(5, 15 - intere - 1) + 1));
            if (decimali) {
                t += ',';
                for (int i = 0; i < decimali; ++i)
                    t += QChar('0' + rng->bounded(10));
            }
            const double v = QString(t).replace(',', '.').toDouble();
            int e = 0;
            const double f = std::frexp(v, &e); // v = f * 2^e, 0.5 <= f < 1
            const auto m = static_cast<unsigned __int128>(std::ldexp(f, 53)); // v = m * 2^(e-53)
            e -= 53;
            unsigned __int128 centesimi;
            if (v == 0) {
                centesimi = 0;
            } else if (e >= 0) {
                centesimi = (m * 100) << e;
            } else {
                if (-e - 1 > 120)
                    continue; // below a cent by far: not a typed amount
                // (m*100 + 2^(-e-1)) * 2^e, rounded to 64 significant bits.
                unsigned __int128 n = m * 100 + (static_cast<unsigned __int128>(1) << (-e - 1));
                int bit = 0;
                for (unsigned __int128 x = n; x; x >>= 1)
                    ++bit;
                if (bit > 64) {
                    const int via = bit - 64;
                    const unsigned __int128 resto = n & ((static_cast<unsigned __int128>(1) << via) - 1);
                    const unsigned __int128 meta = static_cast<unsigned __int128>(1) << (via - 1);
                    n >>= via;
                    if (resto > meta || (resto == meta && (n & 1)))
                        ++n;
                    n <<= via;
                }
                centesimi = n >> (-e);
            }
            const auto c = static_cast<unsigned long long>(centesimi);
            const QString atteso = QString("%1,%2").arg(c / 100).arg(c % 100, 2, 10, QChar('0'));
            QVERIFY2(importo::Normalizza(t) == atteso, qPrintable(t + " -> " + importo::Normalizza(t) + " / " + atteso));
            ++confrontati;
        }
        QVERIFY(confrontati > 40000);
    }

    // Typed amounts (digits and at most one comma, up to 15 characters) always
    // become an amount of two decimals within half a cent, and an amount
    // already normalised stays as it is.
    void typedAmountsKeepTheirShape()
    {
        static const QRegularExpression forma("^(0|[1-9]\\d*),\\d\\d$");
        // A fixed seed, printed so that a failure can be reproduced.
        const quint32 seme = 20261206;
        qInfo("seme casuale: %u", seme);
        QRandomGenerator generatore(seme);
        auto *rng = &generatore;
        for (int k = 0; k < 20000; ++k) {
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
            QVERIFY2(std::abs(in - out) <= 0.005 + std::abs(in) * 1e-15, qPrintable(t + " -> " + r));
            QCOMPARE(importo::Normalizza(r), r);
            if (decimali <= 2) { // exact cents are kept as typed
                const QString atteso = QString::number(in, 'f', 2).replace('.', ',');
                QCOMPARE(r, atteso);
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestImporto)
#include "test_importo.moc"
