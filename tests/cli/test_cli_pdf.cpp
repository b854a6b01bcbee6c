// finorda-cli --pdf: the lists and a card printed into a PDF file without a display.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "archivi.h"
#include "guasti.h"
#include "processo.h"

#include <csignal>
#include <sys/resource.h>

using archivi::Record;

namespace {

// Runs the built tool in the environment from processo::SenzaDisplay, so printing is tested with
// no display; returns the exit status and, when errore is not null, fills it with everything the
// tool wrote to standard error.
int Esegui(const QStringList &args, QString *errore = nullptr)
{
    const processo::Esito e = processo::Esegui(FINORDA_CLI, args, processo::InAmbiente(processo::SenzaDisplay()));
    if (errore)
        *errore = e.err;
    return e.stato;
}

// Counts page objects in the raw PDF: the lookahead refuses "/Type /Pages", the page-tree node, so
// a three-page file gives 3. Latin-1 maps each byte to one character, so binary streams cannot
// break the decoding.
qsizetype Pagine(const QByteArray &pdf)
{
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return QString::fromLatin1(pdf).count(pagina);
}

// Reads the first MediaBox whose origin is 0 0 and returns its width and height; with no match it
// returns an empty size, which then fails the 842 check below.
QSizeF Foglio(const QByteArray &pdf) // points
{
    static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"));
    const auto m = box.match(QString::fromLatin1(pdf));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// One unpaid card in the 2025 archive. Every card has the same dates and amount; only the Causale
// differs ("Rata 0", "Rata 1", ...), so the find row matches by that text.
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
    // orizzontale expects landscape for the lists and portrait for the card; pagineMinime is a
    // lower bound on the page count.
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
        // 150 cards, all dated 02/03/2025 and due 03/03/2025, so the due list on 05/03 and the
        // March primanota spill over several pages.
        for (int i = 0; i < 150; ++i)
            schede += Scadenza(i);
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"), schede));
        const QString pdf = d.filePath("stampa.pdf");
        QString errore;
        QCOMPARE(Esegui(QStringList{"--cartella", d.path()} + argomenti + QStringList{"--pdf", pdf}, &errore), 0);
        const QByteArray b = archivi::LeggiFile(pdf);
        QVERIFY2(b.startsWith("%PDF-"), qPrintable(errore));
        QVERIFY(Pagine(b) >= pagineMinime);
        // Rows expecting one page must give exactly one, so a stray blank page fails; primanota is
        // left out of this check.
        if (pagineMinime == 1 && argomenti.first() != "primanota")
            QCOMPARE(Pagine(b), 1);
        const QSizeF f = Foglio(b);
        // 842 points is the long side of A4; taking the larger side makes the check independent of
        // orientation.
        QCOMPARE(qRound(qMax(f.width(), f.height())), 842);
        QCOMPARE(f.width() > f.height(), orizzontale);
    }
    void anUnwritablePdfIsAnError()
    {
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"), Scadenza(1)));
        QString errore;
        // The folder "manca" does not exist, so the file cannot be created and the tool exits with
        // 1.
        QCOMPARE(Esegui({"--cartella", d.path(), "scadenze", "2025", "--pdf", d.filePath("manca/x.pdf")}, &errore), 1);
        QVERIFY(!errore.isEmpty());
    }
    void unwritableTargetsSayWhy_data()
    {
        QTest::addColumn<QString>("bersaglio");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("missing folder") << "manca/x.pdf" << "non esiste";
        QTest::newRow("a folder of that name") << "cartella.pdf" << "\u00E8 una cartella";
    }
    void unwritableTargetsSayWhy()
    {
        QFETCH(QString, bersaglio);
        QFETCH(QString, motivo);
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"), Scadenza(1)));
        QVERIFY(QDir(d.path()).mkdir("cartella.pdf"));
        QString errore;
        QCOMPARE(Esegui({"--cartella", d.path(), "scheda", "2025", "1", "--pdf", d.filePath(bersaglio)}, &errore), 1);
        QCOMPARE(errore, "finorda-cli: impossibile scrivere " + d.filePath(bersaglio) + ": " + motivo + "\n");
        // The refusal must not remove or replace the folder that already has the target's name.
        QVERIFY(QFileInfo(d.filePath("cartella.pdf")).isDir());
    }
    // Every file written for the user goes through one guard: no --pdf,
    // --png or export replaces one of the program's own files, each refused
    // with its reason and left byte for byte as it was.
    void noOutputReplacesAProgramFile()
    {
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"), Scadenza(1) + Scadenza(2)));
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"), Scadenza(3)));
        QVERIFY(QDir(d.path()).mkpath("Copie") && QDir(d.path()).mkpath("Documenti_Allegati"));
        const QStringList propri{"2025.eur", "2024.eur", "2024.eur.lock", "2024.eur.diario", "unins000.dll",
                                 "finorda.ini", "Guida.pdf", "Copie/Finorda-20260101-100000-completa.tar.zst",
                                 "Documenti_Allegati/fattura.pdf", "2024.eur.diario.scartato-20260101-100000",
                                 "2023.EUR"};
        // Files not already written get placeholder content; the two archives keep their cards, so
        // the commands still have data to read.
        for (const QString &f : propri)
            if (!QFileInfo::exists(d.filePath(f)))
                QVERIFY(archivi::ScriviFile(d.filePath(f), "contenuto di " + f.toUtf8()));
        // A byte-for-byte snapshot of each file, compared after every command.
        QMap<QString, QByteArray> prima;
        for (const QString &f : propri)
            prima[f] = archivi::LeggiFile(d.filePath(f));
        const QList<QStringList> comandi{
            {"scheda", "2025", "1", "--pdf"},
            {"scadenze", "2025", "--oggi", "05/03/2025", "--pdf"},
            {"trova", "2025", "--pdf"},
            {"primanota", "2025", "--dal", "01/01/2025", "--al", "31/12/2025", "--pdf"},
            {"andamento", "2025", "--pdf"},
            {"andamento", "2025", "--png"},
            {"esporta", "2025"},
        };
        QStringList sostituiti;
        for (const QStringList &comando : comandi)
            for (const QString &f : propri) {
                // The year being read is locked for the read while 2024.eur.lock is a file:
                // the lock file of another year does not matter here.
                QString errore;
                // The program file is appended as the last argument: after --pdf or --png it is
                // the output, and for esporta it is the target. 2023.EUR in upper case must be
                // refused too.
                const int stato = Esegui(QStringList{"--cartella", d.path()} + comando + QStringList{d.filePath(f)}, &errore);
                // A case counts as a failure if the tool does not exit with 1, does not name the
                // file as the program's own, or changed a single byte.
                if (stato != 1 || !errore.contains("file del programma") || archivi::LeggiFile(d.filePath(f)) != prima[f])
                    sostituiti << comando.join(' ') + " " + f + ": " + QString::number(stato) + " " + errore;
            }
        QVERIFY2(sostituiti.isEmpty(), qPrintable(sostituiti.join('\n')));
    }
    // A printout is written whole or not at all: on a disk that fills up in
    // the middle the old file stays as it was, and nothing else is left.
    void printoutOntoAFullDiskKeepsTheOldFile()
    {
        QTemporaryDir d;
        QByteArray tutto;
        // 400 cards make the PDF far larger than the 8 KiB limit below.
        for (int i = 0; i < 400; ++i)
            tutto += Scadenza(i);
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"), tutto));
        const QString pdf = d.filePath("stampa.pdf");
        QVERIFY(archivi::ScriviFile(pdf, "vecchia stampa"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        // bash ignores SIGXFSZ, so a write past the limit fails with an error instead of killing
        // the process. ulimit -f counts 1024-byte blocks in bash, and exec makes $0 the tool
        // itself.
        p.setProcessEnvironment(env);
        // No file of the process grows past 8 KiB: the PDF is larger.
        p.start("/bin/bash", {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"", FINORDA_CLI, "--cartella",
                              d.path(), "scadenze", "2025", "--oggi", "05/03/2025", "--pdf", pdf});
        QVERIFY(p.waitForFinished(60000));
        // A normal exit with code 1 shows the tool handled the failed write itself rather than
        // dying from a signal.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(archivi::LeggiFile(pdf), QByteArray("vecchia stampa"));
        // Hidden is included so that a leftover dot-named temporary file would show up.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"2025.eur", "stampa.pdf"}));
    }

    // The same with the old file a real printout and the reason told: the
    // disk fills up at a few sizes, the last a byte short of the whole file;
    // with room for exactly the whole file it is replaced.
    void printoutOntoAFullDiskSaysWhy_data()
    {
        QTest::addColumn<qint64>("spazio"); // bytes the disk takes; 0 or less: the whole PDF's size plus this
        QTest::newRow("16 KiB") << qint64(16 * 1024);
        QTest::newRow("48 KiB") << qint64(48 * 1024);
        QTest::newRow("56 KiB") << qint64(56 * 1024);
        QTest::newRow("a byte short") << qint64(-1);
        QTest::newRow("room for the whole file") << qint64(0);
    }
    void printoutOntoAFullDiskSaysWhy()
    {
        QFETCH(qint64, spazio);
        QTemporaryDir d;
        QByteArray tutto;
        for (int i = 0; i < 1200; ++i)
            tutto += Scadenza(i);
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"), tutto));
        const QString pdf = d.filePath("stampa.pdf");
        const QStringList args = {"--cartella", d.path(), "scadenze", "2025", "--oggi", "05/03/2025", "--pdf", pdf};
        // A first, unlimited run measures the whole PDF's size.
        QCOMPARE(Esegui(args), 0);
        const qint64 intera = archivi::LeggiFile(pdf).size();
        // Above 64 KiB, so all three fixed sizes (16, 48 and 56 KiB) fall short of the whole file.
        QVERIFY2(intera > 64 * 1024, qPrintable(QString::number(intera)));
        // 300 KiB of random bytes, larger than the new PDF, so a truncated or partly overwritten
        // file cannot equal it; the fixed seed makes every run the same.
        QByteArray vecchia(300 * 1024, Qt::Uninitialized);
        QRandomGenerator g(23);
        for (char &c : vecchia)
            c = char(g.bounded(256));
        QVERIFY(archivi::ScriviFile(pdf, vecchia));

        processo::Opzioni o = processo::InAmbiente(processo::SenzaDisplay());
        // With intera 70000, the "a byte short" row gives 69999 and the "room for the whole file"
        // row gives 70000.
        const rlim_t limite = rlim_t(spazio > 0 ? spazio : intera + spazio);
        // The limit reaches the child through nelFiglio.
        o.nelFiglio = guasti::DiscoPienoDopoExec(limite);
        const processo::Esito e = processo::Esegui(FINORDA_CLI, args, o);
        // With exactly enough room the whole new PDF replaces the old file.
        if (spazio == 0) {
            QCOMPARE(e.stato, 0);
            QCOMPARE(archivi::LeggiFile(pdf).size(), intera);
            QVERIFY(archivi::LeggiFile(pdf).startsWith("%PDF-"));
        } else {
            QCOMPARE(e.stato, 1);
            QCOMPARE(e.err, "finorda-cli: impossibile scrivere " + pdf + ": spazio su disco esaurito\n");
            QVERIFY(archivi::LeggiFile(pdf) == vecchia);
        }
        // System is also listed so that no leftover file of any kind escapes the check.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({"2025.eur", "stampa.pdf"}));
    }
};

QTEST_GUILESS_MAIN(TestCliPdf)
#include "test_cli_pdf.moc"
