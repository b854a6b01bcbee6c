// finorda-cli --pdf: the lists and a card printed into a PDF file without a display.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "archivi.h"
#include "processo.h"

using archivi::Record;

namespace {

int Esegui(const QStringList &args, QString *errore = nullptr)
{
    const processo::Esito e = processo::Esegui(FINORDA_CLI, args, processo::InAmbiente(processo::SenzaDisplay()));
    if (errore)
        *errore = e.err;
    return e.stato;
}

qsizetype Pagine(const QByteArray &pdf)
{
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return QString::fromLatin1(pdf).count(pagina);
}

QSizeF Foglio(const QByteArray &pdf) // points
{
    static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"));
    const auto m = box.match(QString::fromLatin1(pdf));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QByteArray Scadenza(int i)
{
    return Record({{"Entrata", "S\xEC"}, {"Uscita", "No"}, {"Data", "02/03/2025"},
                   {"Causale", "Rata " + QByteArray::number(i)}, {"DataSca", "03/03/2025"}, {"Preavviso", "0"},
                   {"Importo", "10,00"}, {"ImportoSegnato", "+10,00"}, {"Pagatore", "Rossi"},
                   {"Beneficiario", "Bianchi"}, {"Saldato", "No"}});
}

} // namespace

class TestCliPdf : public QObject
{
    Q_OBJECT
private slots:
    void listsAndACardIntoPdf_data()
    {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<bool>("orizzontale");
        QTest::addColumn<int>("pagineMinime");
        QTest::newRow("due list over pages") << QStringList{"scadenze", "2025", "--oggi", "05/03/2025"} << true << 3;
        QTest::newRow("empty due list") << QStringList{"scadenze", "2025", "--oggi", "01/01/2025"} << true << 1;
        QTest::newRow("find") << QStringList{"trova", "2025", "--causale", "rata 14"} << true << 1;
        QTest::newRow("primanota") << QStringList{"primanota", "2025", "--dal", "01/03/2025", "--al", "31/03/2025"} << true << 3;
        QTest::newRow("card") << QStringList{"scheda", "2025", "7"} << false << 1;
    }
    void listsAndACardIntoPdf()
    {
        QFETCH(QStringList, argomenti);
        QFETCH(bool, orizzontale);
        QFETCH(int, pagineMinime);
        QTemporaryDir d;
        QByteArray schede;
        for (int i = 0; i < 150; ++i)
            schede += Scadenza(i);
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"), schede));
        const QString pdf = d.filePath("stampa.pdf");
        QString errore;
        QCOMPARE(Esegui(QStringList{"--cartella", d.path()} + argomenti + QStringList{"--pdf", pdf}, &errore), 0);
        const QByteArray b = archivi::LeggiFile(pdf);
        QVERIFY2(b.startsWith("%PDF-"), qPrintable(errore));
        QVERIFY(Pagine(b) >= pagineMinime);
        if (pagineMinime == 1 && argomenti.first() != "primanota")
            QCOMPARE(Pagine(b), 1);
        const QSizeF f = Foglio(b);
        QCOMPARE(qRound(qMax(f.width(), f.height())), 842);
        QCOMPARE(f.width() > f.height(), orizzontale);
    }
    void anUnwritablePdfIsAnError()
    {
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"), Scadenza(1)));
        QString errore;
        QCOMPARE(Esegui({"--cartella", d.path(), "scadenze", "2025", "--pdf", d.filePath("manca/x.pdf")}, &errore), 1);
        QVERIFY(!errore.isEmpty());
    }
    // A printout is written whole or not at all: on a disk that fills up in
    // the middle the old file stays as it was, and nothing else is left.
    void printoutOntoAFullDiskKeepsTheOldFile()
    {
        QTemporaryDir d;
        QByteArray tutto;
        for (int i = 0; i < 400; ++i)
            tutto += Scadenza(i);
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"), tutto));
        const QString pdf = d.filePath("stampa.pdf");
        QVERIFY(archivi::ScriviFile(pdf, "vecchia stampa"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        p.setProcessEnvironment(env);
        // No file of the process grows past 8 KiB: the PDF is larger.
        p.start("/bin/bash", {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"", FINORDA_CLI, "--cartella",
                              d.path(), "scadenze", "2025", "--oggi", "05/03/2025", "--pdf", pdf});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(archivi::LeggiFile(pdf), QByteArray("vecchia stampa"));
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"2025.eur", "stampa.pdf"}));
    }
};

QTEST_GUILESS_MAIN(TestCliPdf)
#include "test_cli_pdf.moc"
