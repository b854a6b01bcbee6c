#include "base/cartella.h"
#include "settings/impostazioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray Contenuto(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
}

void Metti(const QString &p, const QByteArray &b)
{
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

} // namespace

class TestImpostazioni : public QObject
{
    Q_OBJECT
private slots:
    void scriveLeChiaviELasciaIlResto_data()
    {
        QTest::addColumn<QByteArray>("prima");
        QTest::addColumn<QByteArray>("dopo");
        QTest::newRow("file nuovo") << QByteArray("<manca>")
                                    << QByteArray("[Ditta]\r\nDenominazione=Caff\xC3\xA8 Rossi\r\nPartitaIva=12345678903\r\n");
        QTest::newRow("altre sezioni e commenti intatti")
            << QByteArray("; note\n[Altro]\nx = 1 \n\n[ditta]\n  partitaiva = 0\n# fine")
            << QByteArray("; note\n[Altro]\nx = 1 \n\n[ditta]\n  partitaiva =12345678903\n# fine\nDenominazione=Caff\xC3\xA8 Rossi\n");
        QTest::newRow("bom e ultima riga senza fine")
            << QByteArray("\xEF\xBB\xBF[Ditta]\r\nDenominazione=vecchia")
            << QByteArray("\xEF\xBB\xBF[Ditta]\r\nDenominazione=Caff\xC3\xA8 Rossi\r\nPartitaIva=12345678903\r\n");
    }
    void scriveLeChiaviELasciaIlResto()
    {
        QFETCH(QByteArray, prima);
        QFETCH(QByteArray, dopo);
        QTemporaryDir d;
        const QString f = d.filePath("finorda.ini");
        if (prima != "<manca>")
            Metti(f, prima);
        QVERIFY(impostazioni::Scrivi(f, "Ditta", {{"Denominazione", QString::fromUtf8("Caff\xC3\xA8 Rossi")},
                                                  {"PartitaIva", "12345678903"}}));
        QCOMPARE(Contenuto(f), dopo);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(f).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(impostazioni::Leggi(f, "DITTA", "denominazione"), QString::fromUtf8("Caff\xC3\xA8 Rossi"));
        // Nothing is left behind beside it.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"finorda.ini"});
    }

    void unValoreRestaSuUnaRiga()
    {
        QTemporaryDir d;
        const QString f = d.filePath("finorda.ini");
        QVERIFY(impostazioni::Scrivi(f, "Ditta", {{"Denominazione", "a\r\n[Altro]\nb"}}));
        QCOMPARE(impostazioni::Leggi(f, "Ditta", "Denominazione"), QString("a  [Altro] b"));
        QCOMPARE(impostazioni::Leggi(f, "Altro", "b"), QString());
    }

    void nonScriveAlPostoDiUnaCartella()
    {
        QTemporaryDir d;
        const QString f = d.filePath("finorda.ini");
        QVERIFY(QDir().mkdir(f));
        QVERIFY(!impostazioni::Scrivi(f, "Ditta", {{"PartitaIva", "1"}}));
        QVERIFY(QFileInfo(f).isDir());
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    void dittaNelFileDellaCartella()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        QCOMPARE(c.FileImpostazioni(), d.filePath("finorda.ini"));
        QVERIFY(!impostazioni::LeggiDitta(c).Impostata());
        QVERIFY(impostazioni::ScriviDitta(c, {" Rossi srl ", "it12345678903", ""}));
        const impostazioni::Ditta letta = impostazioni::LeggiDitta(c);
        QCOMPARE(letta.denominazione, QString("Rossi srl"));
        QCOMPARE(letta.partitaIva, QString("IT12345678903"));
        QVERIFY(letta.Impostata());
        QVERIFY(letta.HaIdentificativo(" it12345678903 "));
        QVERIFY(!letta.HaIdentificativo(""));
        // The import's choices live in the same file, beside the firm.
        QCOMPARE(impostazioni::LeggiScelta(c).preavviso, QString("0"));
        QVERIFY(impostazioni::ScriviScelta(c, {"Fornitori", "15"}));
        QCOMPARE(impostazioni::LeggiScelta(c).categoria, QString("Fornitori"));
        QCOMPARE(impostazioni::LeggiScelta(c).preavviso, QString("15"));
        QCOMPARE(impostazioni::LeggiDitta(c).partitaIva, QString("IT12345678903"));
    }

    void identificativi_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("piva");
        QTest::addColumn<QString>("cf");
        QTest::addColumn<int>("errori");
        QTest::addColumn<int>("avvisi");
        QTest::newRow("partita IVA giusta") << "12345678903" << "12345678903" << "" << 0 << 0;
        QTest::newRow("partita IVA con cifra sbagliata") << "12345678900" << "12345678900" << "" << 0 << 1;
        QTest::newRow("codice fiscale giusto") << "rssmra85t10a562s" << "" << "RSSMRA85T10A562S" << 0 << 0;
        QTest::newRow("codice fiscale sbagliato") << "RSSMRA85T10A562X" << "" << "RSSMRA85T10A562X" << 0 << 1;
        QTest::newRow("identificativo estero") << "DE123456789" << "DE123456789" << "" << 0 << 1;
        QTest::newRow("29 caratteri") << QString(29, 'A') << QString(29, 'A') << "" << 1 << 0;
        QTest::newRow("con un trattino") << "123-456" << "123-456" << "" << 1 << 0;
        QTest::newRow("vuoto") << "" << "" << "" << 1 << 0;
    }
    void identificativi()
    {
        QFETCH(QString, id);
        QFETCH(QString, piva);
        QFETCH(QString, cf);
        QFETCH(int, errori);
        QFETCH(int, avvisi);
        const impostazioni::Ditta d = impostazioni::DaIdentificativo(id, "Ditta");
        QCOMPARE(d.partitaIva, piva);
        QCOMPARE(d.codiceFiscale, cf);
        QCOMPARE(impostazioni::Errori(d).size(), errori);
        QCOMPARE(impostazioni::Avvisi(d).size(), avvisi);
    }
};

QTEST_GUILESS_MAIN(TestImpostazioni)
#include "test_impostazioni.moc"
