#include "access/crypt.h"
#include "access/inifile.h"
#include "access/password.h"
#include "base/cartella.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray Leggi(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void Scrivi(const QString &p, const QByteArray &b)
{
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}
} // namespace

class TestPassword : public QObject
{
    Q_OBJECT
private slots:
    void knownScrambledForms_data()
    {
        // Worked out by hand from the key rule, independently of the code.
        QTest::addColumn<QString>("chiaro");
        QTest::addColumn<QString>("scrambled");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one letter") << "A" << "FD";
        QTest::newRow("first access") << "CHIAVEINGRESSO" << "FF148D95127506EB5F3727862BBE";
        QTest::newRow("accents and blank") << QString::fromUtf8("ÀÈ PROVA") << "7CF0FBC279FBEB8F";
    }
    void knownScrambledForms()
    {
        QFETCH(QString, chiaro);
        QFETCH(QString, scrambled);
        QCOMPARE(EncodePassword(chiaro), scrambled);
        QCOMPARE(DecodePassword(scrambled).value(), chiaro);
        QCOMPARE(DecodePassword(scrambled.toLower()).value(), chiaro);
    }
    void oddDigitIgnoredAndBadPairsRefused()
    {
        QCOMPARE(DecodePassword("FDA").value(), QString("A"));
        QVERIFY(!DecodePassword("FG").has_value());
        QVERIFY(!DecodePassword("zz00").has_value());
        QCOMPARE(DecodePassword("").value(), QString());
    }
    void roundTripWithinTheLimits()
    {
        // A fixed seed, printed so that a failure can be reproduced.
        const quint32 seme = 20261204;
        qInfo("seme casuale: %u", seme);
        QRandomGenerator generatore(seme);
        auto *rng = &generatore;
        static const QRegularExpression hex("^([0-9A-F]{2})*$");
        for (int k = 0; k < 500; ++k) {
            QString p;
            const int n = int(rng->bounded(256));
            for (int i = 0; i < n; ++i)
                p += QChar(char16_t(rng->bounded(256)));
            const QString e = EncodePassword(p);
            QCOMPARE(e.size(), 2 * p.size());
            QVERIFY(hex.match(e).hasMatch());
            QCOMPARE(DecodePassword(e).value(), p);
        }
    }
    void storedFormFoldsAsciiCaseAndTrims()
    {
        QCOMPARE(password::FormaMemorizzata("  chiaveIngresso \t"), QString("CHIAVEINGRESSO"));
        QCOMPARE(password::FormaMemorizzata(QString::fromUtf8("àbc")), QString::fromUtf8("àBC"));
    }
    void comparisons_data()
    {
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<QString>("memorizzata");
        QTest::addColumn<bool>("corrisponde");
        QTest::newRow("case of a-z ignored") << "ChiaveIngresso" << "CHIAVEINGRESSO" << true;
        QTest::newRow("blanks around") << "  chiave " << " CHIAVE\t" << true;
        QTest::newRow("accented letters keep their case") << QString::fromUtf8("\u00E0bc") << QString::fromUtf8("\u00C0BC") << false;
        QTest::newRow("inner blank counts") << "chi ave" << "CHIAVE" << false;
        QTest::newRow("empty against empty") << "  " << "" << true;
    }
    void comparisons()
    {
        QFETCH(QString, digitata);
        QFETCH(QString, memorizzata);
        QFETCH(bool, corrisponde);
        QCOMPARE(password::Corrisponde(digitata, memorizzata), corrisponde);
    }
    void confirmationKeepsLetterCase()
    {
        QVERIFY(password::ConfermaValida(" Nuova ", "Nuova"));
        QVERIFY(!password::ConfermaValida("Nuova", "nuova"));
        QVERIFY(!password::ConfermaValida("Nuova", "Nuova2"));
    }
    void iniReadsKeyOfSectionOnly()
    {
        QTemporaryDir d;
        const QString p = d.filePath("x.ini");
        Scrivi(p, "; commento\r\n[Altro]\r\nValore=11\r\n[ accesso ]\r\n  valore = FD \r\nAltro=2\r\n");
        QCOMPARE(ini::Leggi(p, "Accesso", "Valore"), QString("FD"));
        QCOMPARE(ini::Leggi(p, "Accesso", "Manca"), QString());
        QCOMPARE(ini::Leggi(d.filePath("nessuno.ini"), "Accesso", "Valore"), QString());
    }
    void iniWriteChangesOneValueOnly()
    {
        QTemporaryDir d;
        const QString p = d.filePath("x.ini");
        const QByteArray prima = "; intestazione \xE8\r\n[Altro]\r\nValore=11\r\n\r\n[Accesso]\r\nValore=FD\r\nAltro = 2\r\n[Fine]\r\nz=1";
        Scrivi(p, prima);
        QVERIFY(ini::Scrivi(p, "Accesso", "Valore", "ABCD"));
        QByteArray atteso = prima;
        atteso.replace("[Accesso]\r\nValore=FD", "[Accesso]\r\nValore=ABCD");
        QCOMPARE(Leggi(p), atteso);
    }
    void iniWriteAddsKeyOrSection()
    {
        QTemporaryDir d;
        const QString p = d.filePath("x.ini");
        Scrivi(p, "[Accesso]\nAltro=1\n\n[Dopo]\nk=v\n");
        QVERIFY(ini::Scrivi(p, "Accesso", "Valore", "00"));
        QCOMPARE(Leggi(p), QByteArray("[Accesso]\nAltro=1\nValore=00\n\n[Dopo]\nk=v\n"));
        const QString q = d.filePath("y.ini");
        Scrivi(q, "[Dopo]\r\nk=v");
        QVERIFY(ini::Scrivi(q, "Accesso", "Valore", "00"));
        QCOMPARE(Leggi(q), QByteArray("[Dopo]\r\nk=v\r\n[Accesso]\r\nValore=00\r\n"));
        QCOMPARE(ini::Leggi(q, "Accesso", "Valore"), QString("00"));
    }
    void iniWriteFailureLeavesNothingBehind()
    {
        QTemporaryDir d;
        const QString p = d.filePath("cartella.ini");
        QVERIFY(QDir().mkdir(p));
        QVERIFY(!ini::Scrivi(p, "Accesso", "Valore", "00"));
        QVERIFY(QFileInfo(p).isDir());
    }
    void installedFileHoldsTheFirstAccessPassword()
    {
        QTemporaryDir d;
        QVERIFY(QFile::copy(FINORDA_PRIMO_FILE_PASSWORD, CartellaProgramma(d.path()).FilePassword()));
        QCOMPARE(password::LeggiMemorizzata(d.path()).value(),
                 password::FormaMemorizzata(password::kPasswordIniziale));
    }
    void storeReadsWhatItWrites()
    {
        QTemporaryDir d;
        QCOMPARE(password::LeggiMemorizzata(d.path()).value(), QString()); // no file: empty
        QCOMPARE(password::Scrivi(d.path(), "  Nuova Parola "), password::EsitoScrittura::Scritta);
        QCOMPARE(password::LeggiMemorizzata(d.path()).value(), QString("NUOVA PAROLA"));
        Scrivi(CartellaProgramma(d.path()).FilePassword(), "[Accesso]\r\nValore=XYZ1\r\n");
        QVERIFY(!password::LeggiMemorizzata(d.path()).has_value());
    }
    void limitsKeepTheFileUntouched_data()
    {
        QTest::addColumn<QString>("nuova");
        QTest::addColumn<int>("esito");
        QTest::newRow("256 chars") << QString(256, 'a') << int(password::EsitoScrittura::TroppoLunga);
        QTest::newRow("255 chars + blanks") << "  " + QString(255, 'a') + "  " << int(password::EsitoScrittura::Scritta);
        QTest::newRow("euro sign") << QString::fromUtf8("prezzo€") << int(password::EsitoScrittura::CarattereNonAmmesso);
        QTest::newRow("latin-1 ok") << QString::fromUtf8("perché") << int(password::EsitoScrittura::Scritta);
    }
    void limitsKeepTheFileUntouched()
    {
        QFETCH(QString, nuova);
        QFETCH(int, esito);
        QTemporaryDir d;
        const QString p = CartellaProgramma(d.path()).FilePassword();
        Scrivi(p, "[Accesso]\r\nValore=FD\r\n");
        QCOMPARE(int(password::Scrivi(d.path(), nuova)), esito);
        if (esito != int(password::EsitoScrittura::Scritta))
            QCOMPARE(Leggi(p), QByteArray("[Accesso]\r\nValore=FD\r\n"));
        else
            QCOMPARE(password::LeggiMemorizzata(d.path()).value(), password::FormaMemorizzata(nuova));
    }
};

QTEST_APPLESS_MAIN(TestPassword)
#include "test_password.moc"
