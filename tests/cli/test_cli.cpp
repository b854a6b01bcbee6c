#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "archivi.h"

namespace {

struct Esito {
    int stato;
    QString out, err;
};

Esito Esegui(const QStringList &args, const QByteArray &ingresso = {})
{
    QProcess p;
    p.start(FINORDA_CLI, args);
    p.write(ingresso);
    p.closeWriteChannel();
    p.waitForFinished(20000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void countsAndPrintsCards()
    {
        QTemporaryDir d;
        QList<QByteArray> v;
        for (int i = 0; i < 28; ++i)
            v << QByteArray("v") + QByteArray::number(i);
        v[0] = "No";
        v[1] = "S\xEC";
        v[21] = "No";
        v[3] = "  Caff\xE8 \xE0 \xE9 \xEC \xF2 \xF9 \x80 ";
        QFile f(d.filePath("2024.eur"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(archivi::RecordNativo(v, '\xAB') + archivi::RecordNativo(v, '\xAB') + "coda");
        f.close();

        Esito e = Esegui({"--cartella", d.path(), "conta", "2024"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QString("2\n"));

        e = Esegui({"--cartella", d.path(), "scheda", "2024", "2"});
        QCOMPARE(e.stato, 0);
        const QStringList righe = e.out.split('\n', Qt::SkipEmptyParts);
        const QStringList nomi = {"Entrata", "Uscita", "Data", "Causale", "Promemoria", "DataSca", "Preavviso",
                                  "Importo", "ImportoSegnato", "Pagatore", "RecapitoPag", "CodFisc", "PartitaIva",
                                  "Categoria", "Email", "Pagamento", "Beneficiario", "RecapitoBen", "Ricevuta",
                                  "Note", "Tariffa", "Saldato", "File01", "File02", "File03", "Desc01", "Desc02",
                                  "Desc03"};
        QCOMPARE(righe.size(), 28);
        for (int i = 0; i < 28; ++i)
            QVERIFY2(righe[i].startsWith(nomi[i] + ": "), qPrintable(righe[i]));
        QCOMPARE(righe[1], QString::fromUtf8("Uscita: Sì"));
        QCOMPARE(righe[3], QString::fromUtf8("Causale: Caffè à é ì ò ù €"));
        QCOMPARE(righe[27], QString("Desc03: v27"));
    }
    void missingArchiveCountsEmptyAndIsNotCreated()
    {
        QTemporaryDir d;
        Esito e = Esegui({"--cartella", d.path(), "conta", "2031"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QString("0\n"));
        QVERIFY(!QFile::exists(d.filePath("2031.eur")));
        e = Esegui({"--cartella", d.path(), "scheda", "2031", "1"});
        QCOMPARE(e.stato, 1);
        QVERIFY(!e.err.isEmpty());
    }
    void failuresAndUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("stato");
        QTest::newRow("no args") << QStringList{} << 2;
        QTest::newRow("unknown") << QStringList{"boh"} << 2;
        QTest::newRow("conta without year") << QStringList{"conta"} << 2;
        QTest::newRow("year not four digits") << QStringList{"conta", "24"} << 2;
        QTest::newRow("card not a number") << QStringList{"scheda", "2024", "x"} << 2;
        QTest::newRow("cartella without dir") << QStringList{"--cartella"} << 2;
        QTest::newRow("card 0") << QStringList{"scheda", "2024", "0"} << 1;
        QTest::newRow("card past the end") << QStringList{"scheda", "2024", "2"} << 1;
        QTest::newRow("unreadable archive") << QStringList{"conta", "2025"} << 1;
    }
    void failuresAndUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, stato);
        QTemporaryDir d;
        QFile f(d.filePath("2024.eur"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3414, '\0'));
        f.close();
        QVERIFY(QDir(d.path()).mkdir("2025.eur"));
        if (!args.isEmpty() && args[0] != "--cartella")
            args = QStringList{"--cartella", d.path()} + args;
        const Esito e = Esegui(args);
        QCOMPARE(e.stato, stato);
        QVERIFY(!e.err.isEmpty());
        if (stato == 2)
            QVERIFY(e.err.contains("Uso:"));
    }
    void amounts()
    {
        Esito e = Esegui({"importo", "5", "2,675", "1,2,3", ""});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QString("5,00\n2,67\n0,00\n0,00\n"));
        e = Esegui({"importo"}, "12,345\n0,005\r\nabc\n");
        QCOMPARE(e.out, QString("12,35\n0,01\n0,00\n"));
    }
    void identifierChecks()
    {
        Esito e = Esegui({"cf", "rssmra80a01h501u"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QString::fromUtf8("Il codice fiscale digitato è VALIDO.\n"));
        QCOMPARE(Esegui({"cf", "RSSMRA80A01H501A"}).stato, 1);
        QCOMPARE(Esegui({"cf", "RSSMRA"}).stato, 1);
        e = Esegui({"piva", "01234560587"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QString("Il numero di partita IVA digitato risulta VALIDO.\n\n"
                                "E' stato rilasciato dall'Ufficio IVA del Comune di Roma 1.\n"));
        e = Esegui({"piva", "01234560588"});
        QCOMPARE(e.stato, 1);
        QVERIFY(!e.out.contains('\r'));
        QCOMPARE(Esegui({"piva", "123"}).stato, 1);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
