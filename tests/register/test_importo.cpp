#include "register/importo.h"

#include <QElapsedTimer>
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

    // Reading is linear in the length of the text: a million characters take
    // milliseconds, however the text ends.
    void longLinesAreReadInOnePass_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("risultato");
        const int n = 1000000;
        QTest::newRow("digits then a letter") << QString(n, '1') + "a" << "0,00";
        QTest::newRow("digits, comma, digits, letter") << QString(n / 2, '7') + "," + QString(n / 2, '7') + "x" << "0,00";
        QTest::newRow("digits then a second comma") << QString(n, '3') + ",5,5" << "0,00";
        QTest::newRow("digits then an empty exponent") << QString(n, '9') + "e" << "0,00";
        QTest::newRow("too large for a number") << "1" + QString(n, '0') << "0,00";
        QTest::newRow("leading zeros") << QString(n, '0') + "12,5" << "12,50";
        QTest::newRow("a tiny fraction") << "0," + QString(n, '0') + "1" << "0,00";
    }
    void longLinesAreReadInOnePass()
    {
        QFETCH(QString, testo);
        QFETCH(QString, risultato);
        QElapsedTimer t;
        t.start();
        const QString r = importo::Normalizza(testo);
        const qint64 ms = t.elapsed();
        qInfo("%lld characters in %lld ms", qint64(testo.size()), ms);
        QCOMPARE(r, risultato);
        QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
    }

    // The texts taken as numbers are those that the pattern below matches
    // after trimming and strtod (C locale) reads whole with the comma made a
    // point, and the value is the one strtod gives.
    void sameTextsAsThePattern()
    {
        static const QRegularExpression forma(QStringLiteral("^\\+?(\\d+,?\\d*|,\\d+)([eE][+-]?\\d+)?$"));
        const QList<QChar> alfabeto = {u'0', u'1', u'5', u'9', u',', u',', u'+', u'-', u'e', u'E', u' ', u'.',
                                       u'a', u'\t', QChar(0x0663), QChar(0x00A0)};
        // A fixed seed, printed so that a failure can be reproduced.
        const quint32 seme = 20261213;
        qInfo("seme casuale: %u", seme);
        QRandomGenerator rng(seme);
        int numeri = 0;
        for (int k = 0; k < 200000; ++k) {
            QString t;
            const int n = int(rng.bounded(9));
            for (int i = 0; i < n; ++i)
                t += alfabeto[int(rng.bounded(alfabeto.size()))];
            std::optional<double> atteso;
            QString r = t;
            while (!r.isEmpty() && r.front().unicode() <= 32)
                r.remove(0, 1);
            while (!r.isEmpty() && r.back().unicode() <= 32)
                r.chop(1);
            if (forma.match(r).hasMatch()) {
                const QByteArray c = r.toLatin1().replace(',', '.');
                char *fine = nullptr;
                const double v = std::strtod(c.constData(), &fine);
                if (*fine == '\0' && std::isfinite(v))
                    atteso = v;
            }
            const auto letto = importo::LeggiNumero(t);
            QVERIFY2(letto.has_value() == atteso.has_value(), qPrintable("'" + t + "'"));
            if (atteso) {
                QCOMPARE(*letto, *atteso);
                ++numeri;
            }
        }
        qInfo("%d of the texts were numbers", numeri);
        QVERIFY(numeri > 1000);
    }
};

QTEST_APPLESS_MAIN(TestImporto)
#include "test_importo.moc"
