// finorda-cli andamento: the month lines, the errors, and the chart drawn into
// a picture or a PDF file without a display.
#include <QDir>
#include <QImage>
#include <QProcess>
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

using processo::Esito;

// Runs the built finorda-cli with the given arguments and with the environment that
// processo::SenzaDisplay supplies, so every chart test here runs under that same environment; the
// result carries the exit status and the captured standard output and error.
Esito Esegui(const QStringList &args) { return processo::Esegui(FINORDA_CLI, args, processo::InAmbiente(processo::SenzaDisplay())); }

// One archive card made of four named fields; when categoria is not given it is "Casa", and the
// March cards pass an empty one on purpose.
QByteArray Carta(const QByteArray &data, const QByteArray &segnato, const QByteArray &causale,
                 const QByteArray &categoria = "Casa")
{
    return Record({{"Data", data}, {"ImportoSegnato", segnato}, {"Causale", causale}, {"Categoria", categoria}});
}

// Two years' worth of cases in 2025.eur, and the folder that holds it.
// The year of the tests; with `strane`, two odd cards among them (a day that
// does not exist, a signed amount without its sign), which the trend leaves out.
QString Cartella(const QTemporaryDir &d, bool strane = true)
{
    // Worked figures: January nets +1500,00 and -700,00 to 800,00, February is -45,30, March nets
    // -1234,56 and +0,99 to -1233,57, and December is +2,01.
    QByteArray schede = Carta("02/01/2025", "+1500,00", "Stipendio gennaio", "Lavoro")
                        + Carta("31/01/2025", "-700,00", "Affitto", "Casa")
                        + Carta("01/02/2025", "-45,30", "Luce", "Bollette")
                        + Carta("14/03/2025", "-1234,56", "AFFITTO garage", "")
                        + Carta("15/03/2025", "+0,99", "Rimborso affitto", "");
    // Only Cartella with the default true adds these; CartellaPulita passes false so the chart and
    // report tests expect exit 0 instead of the warning exit 1.
    if (strane)
        schede += Carta("30/02/2025", "+5,00", "Affitto", "Casa")  // no such day
                  + Carta("20/03/2025", "10", "Affitto", "Casa");    // no sign
    schede += Carta("31/12/2025", "+2,01", "Interessi", "Banca");
    // The cards are concatenated into one file named after the year, and the folder path returned
    // is what the tests pass to --cartella.
    archivi::ScriviFile(d.filePath("2025.eur"), schede);
    return d.path();
}

// The same year without its odd cards: no card left out, no warning.
QString CartellaPulita(const QTemporaryDir &d) { return Cartella(d, false); }

} // namespace

class TestCliAndamento : public QObject
{
    Q_OBJECT
private slots:
    void monthLines_data()
    {
        // Extra options appended after the year, the exact expected standard output, and how many
        // cards the warning must count.
        QTest::addColumn<QStringList>("opzioni");
        QTest::addColumn<QString>("uscita");
        QTest::addColumn<int>("escluse");
        // Every month of the year gets a line, even empty ones, and Progressivo is the running sum
        // of Saldo: 800,00, then 754,70, then -478,87 held until December adds 2,01. Totals:
        // incomes 1500,00+0,99+2,01=1503,00 and expenses 700,00+45,30+1234,56=1979,86.
        QTest::newRow("the whole year")
            << QStringList{}
            << "01/2025  Entrate: 1500,00  Uscite: 700,00  Saldo: 800,00  Progressivo: 800,00\n"
               "02/2025  Entrate: 0,00  Uscite: 45,30  Saldo: -45,30  Progressivo: 754,70\n"
               "03/2025  Entrate: 0,99  Uscite: 1234,56  Saldo: -1233,57  Progressivo: -478,87\n"
               "04/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -478,87\n"
               "05/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -478,87\n"
               "06/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -478,87\n"
               "07/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -478,87\n"
               "08/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -478,87\n"
               "09/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -478,87\n"
               "10/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -478,87\n"
               "11/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -478,87\n"
               "12/2025  Entrate: 2,01  Uscite: 0,00  Saldo: 2,01  Progressivo: -476,86\n"
               "Totale  Entrate: 1503,00  Uscite: 1979,86  Saldo: -476,86\n"
            << 2;
        // Both bounds are inclusive: 31/01 keeps the rent while 02/01 drops the salary, and 14/03
        // keeps "AFFITTO garage" while 15/03 drops the refund. The causale match ignores case, and
        // Luce fails it, so February prints zeros. Only the months from --dal to --al are printed.
        QTest::newRow("inside months, causale")
            << QStringList{"--dal", "31/01/2025", "--al", "14/03/2025", "--causale", "affitto"}
            << "01/2025  Entrate: 0,00  Uscite: 700,00  Saldo: -700,00  Progressivo: -700,00\n"
               "02/2025  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: -700,00\n"
               "03/2025  Entrate: 0,00  Uscite: 1234,56  Saldo: -1234,56  Progressivo: -1934,56\n"
               "Totale  Entrate: 0,00  Uscite: 1934,56  Saldo: -1934,56\n"
            << 1; // the 30th of February passes the causale; the card without sign lies outside
        // A one-digit day is accepted. Progressivo starts from zero at the first month shown, so
        // it reads 2,01 rather than the whole year's -476,86. The count stays 1 here even though
        // neither odd card falls in December, as in the row above.
        QTest::newRow("short dates, one month")
            << QStringList{"--dal", "1/12/2025", "--al", "31/12/2025"}
            << "12/2025  Entrate: 2,01  Uscite: 0,00  Saldo: 2,01  Progressivo: 2,01\n"
               "Totale  Entrate: 2,01  Uscite: 0,00  Saldo: 2,01\n"
            << 1;
    }
    void monthLines()
    {
        QFETCH(QStringList, opzioni);
        QFETCH(QString, uscita);
        QFETCH(int, escluse);
        QTemporaryDir d;
        // The archive used here always contains the two odd cards.
        const Esito e = Esegui(QStringList{"--cartella", Cartella(d), "andamento", "2025"} + opzioni);
        // A card left out is a warning: its exit is 1, the figures printed all the same.
        QCOMPARE(e.stato, escluse > 0 ? 1 : 0);
        QCOMPARE(e.out, uscita);
        // Cards left out are told with their number; none, nothing at all.
        const QString avviso = escluse == 0   ? QString()
                               : escluse == 1 ? QStringLiteral("finorda-cli: attenzione: 1 scheda esclusa (data o importo non leggibili)\n")
                                              : QStringLiteral("finorda-cli: attenzione: %1 schede escluse (data o importo non leggibili)\n").arg(escluse);
        QCOMPARE(e.err, avviso);
    }

    // The year 2031 has no archive at all, so it must read as a year with no cards rather than as
    // an error.
    void missingArchiveIsAnEmptyYear()
    {
        QTemporaryDir d;
        // A start on 10/11 still prints November whole, so output begins with the month containing
        // --dal.
        const Esito e = Esegui({"--cartella", d.path(), "andamento", "2031", "--dal", "10/11/2031"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QString("11/2031  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: 0,00\n"
                                "12/2031  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00  Progressivo: 0,00\n"
                                "Totale  Entrate: 0,00  Uscite: 0,00  Saldo: 0,00\n"));
        // Reading an absent year must not create its archive.
        QVERIFY(!QFileInfo::exists(d.filePath("2031.eur")));
    }

    void errorsAndWrongUsage_data()
    {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<int>("stato");
        // Exit 2 marks wrong usage: a missing or malformed year, bad or repeated options, both
        // outputs at once, or an impossible day.
        QTest::newRow("no year") << QStringList{"andamento"} << 2;
        QTest::newRow("year not a year") << QStringList{"andamento", "25"} << 2;
        QTest::newRow("unknown option") << QStringList{"andamento", "2025", "--oggi", "01/01/2025"} << 2;
        QTest::newRow("option without value") << QStringList{"andamento", "2025", "--causale"} << 2;
        QTest::newRow("option twice") << QStringList{"andamento", "2025", "--dal", "01/01/2025", "--dal", "02/01/2025"} << 2;
        QTest::newRow("picture and pdf") << QStringList{"andamento", "2025", "--png", "a.png", "--pdf", "a.pdf"} << 2;
        QTest::newRow("no such day") << QStringList{"andamento", "2025", "--dal", "31/04/2025"} << 2;
        // Exit 1 marks a well-formed command that still fails: a date outside the chosen year, an
        // inverted range, or an archive that cannot be read.
        QTest::newRow("date of another year") << QStringList{"andamento", "2025", "--al", "01/01/2026"} << 1;
        QTest::newRow("end before start") << QStringList{"andamento", "2025", "--dal", "02/05/2025", "--al", "01/05/2025"} << 1;
        // 2024.eur exists here only as a directory, created below.
        QTest::newRow("archive is a folder") << QStringList{"andamento", "2024"} << 1;
    }
    void errorsAndWrongUsage()
    {
        QFETCH(QStringList, argomenti);
        QFETCH(int, stato);
        QTemporaryDir d;
        // Makes the 2024 archive a directory beside the real 2025 archive, and checks that the
        // creation succeeded.
        QVERIFY(QDir(Cartella(d)).mkdir("2024.eur"));
        const Esito e = Esegui(QStringList{"--cartella", d.path()} + argomenti);
        QCOMPARE(e.stato, stato);
        QVERIFY(e.out.isEmpty());
        QVERIFY(!e.err.isEmpty());
        // A usage error prints exactly two lines, the reason and then the hint pointing to --help.
        if (stato == 2)
            QVERIFY2(e.err.count('\n') == 2 && e.err.endsWith("\nUsare 'finorda-cli --help'.\n"), qPrintable(e.err));
    }

    void missingFolder()
    {
        QTemporaryDir d;
        // The folder named by --cartella does not exist, which is a failure (exit 1) and not a
        // usage error.
        const Esito e = Esegui({"--cartella", d.filePath("nessuna"), "andamento", "2025"});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.err.contains("cartella"));
    }

    void pictureWithoutDisplay()
    {
        QTemporaryDir d;
        const QString png = d.filePath("andamento.png");
        const Esito e = Esegui({"--cartella", CartellaPulita(d), "andamento", "2025", "--png", png});
        QCOMPARE(e.stato, 0);
        QImage img;
        QVERIFY(img.load(png));
        // The picture must be at least 800 by 500 pixels.
        QVERIFY(img.width() >= 800 && img.height() >= 500);
        // A real chart: the incomes' green, the expenses' red, and more than a few colours.
        QSet<QRgb> colori;
        bool verde = false, rosso = false;
        // Every third pixel in each direction is sampled, about a ninth of the image.
        for (int y = 0; y < img.height(); y += 3)
            for (int x = 0; x < img.width(); x += 3) {
                // Masking with 0xFFFFFF drops the alpha byte so only the RGB value is compared.
                const QRgb c = img.pixel(x, y) & 0xFFFFFF;
                colori.insert(c);
                verde = verde || c == 0x2E8B57;
                rosso = rosso || c == 0xCD3737;
            }
        QVERIFY(verde);
        QVERIFY(rosso);
        // More than 20 distinct sampled colours rules out a blank or nearly flat image.
        QVERIFY(colori.size() > 20);
        // A destination inside a subfolder that does not exist must fail with exit 1.
        const Esito cattiva = Esegui({"--cartella", d.path(), "andamento", "2025", "--png", d.filePath("no/a.png")});
        QCOMPARE(cattiva.stato, 1);
    }

    void reportIntoPdf()
    {
        QTemporaryDir d;
        const QString pdf = d.filePath("andamento.pdf");
        const Esito e = Esegui({"--cartella", CartellaPulita(d), "andamento", "2025", "--causale", "affitto", "--pdf", pdf});
        QCOMPARE(e.stato, 0);
        const QByteArray dati = archivi::LeggiFile(pdf);
        QVERIFY(dati.startsWith("%PDF"));
        // The negative lookahead stops the /Pages tree node from being counted as a page.
        static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
        QCOMPARE(QString::fromLatin1(dati).count(pagina), 2); // the months, then the categories
        static const QRegularExpression immagine(QStringLiteral("/Subtype\\s*/Image"));
        // At least three embedded image objects must appear in the report.
        QVERIFY(QString::fromLatin1(dati).count(immagine) >= 3);
        // Only the first MediaBox found is checked; its third and fourth numbers are the page
        // width and height.
        static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"));
        const auto m = box.match(QString::fromLatin1(dati));
        QVERIFY(m.hasMatch());
        QVERIFY(m.captured(1).toDouble() > m.captured(2).toDouble()); // across
    }

    // The picture and the report onto a disk that fills up: the old file
    // stays byte for byte, nothing is left beside it, and the reason is told.
    void ontoAFullDisk_data()
    {
        QTest::addColumn<QString>("opzione");
        QTest::addColumn<qint64>("spazio"); // bytes the disk takes; 0 or less: the whole file's size plus this
        QTest::newRow("picture, 16 KiB") << "--png" << qint64(16 * 1024);
        // With -1 the limit becomes the full file's size minus one, so the write fails on its last
        // byte; for example, 50000 gives 49999.
        QTest::newRow("picture, a byte short") << "--png" << qint64(-1);
        // Zero sets the limit to exactly the file's size, so the write must succeed.
        QTest::newRow("picture, room for it") << "--png" << qint64(0);
        QTest::newRow("report, 16 KiB") << "--pdf" << qint64(16 * 1024);
        QTest::newRow("report, a byte short") << "--pdf" << qint64(-1);
        QTest::newRow("report, room for it") << "--pdf" << qint64(0);
    }
    void ontoAFullDisk()
    {
        QFETCH(QString, opzione);
        QFETCH(qint64, spazio);
        QTemporaryDir d;
        const QString file = d.filePath("andamento");
        const QStringList args = {"--cartella", CartellaPulita(d), "andamento", "2025", opzione, file};
        QCOMPARE(Esegui(args).stato, 0);
        const qint64 intero = archivi::LeggiFile(file).size();
        // The output must exceed 32 KiB so that the 16 KiB limit cuts the write partway through.
        QVERIFY(intero > 32 * 1024);
        // The old content is 200 KiB of 'v', larger than the new output, so a file overwritten in
        // place and then cut short would not match it.
        const QByteArray vecchio(200 * 1024, 'v');
        QVERIFY(archivi::ScriviFile(file, vecchio));

        processo::Opzioni o = processo::InAmbiente(processo::SenzaDisplay());
        // A positive spazio is an absolute byte limit, and zero or less is relative to the size
        // measured on the unlimited run.
        const rlim_t limite = rlim_t(spazio > 0 ? spazio : intero + spazio);
        // The limit is installed through the child hook built by guasti::DiscoPienoDopoExec, and
        // the options keep the same display-less environment.
        o.nelFiglio = guasti::DiscoPienoDopoExec(limite);
        const Esito e = processo::Esegui(FINORDA_CLI, args, o);
        if (spazio == 0) {
            QCOMPARE(e.stato, 0);
            // With exactly enough room the new file replaces the old one at full size.
            QCOMPARE(archivi::LeggiFile(file).size(), intero);
        } else {
            QCOMPARE(e.stato, 1);
            QVERIFY2(e.err == "finorda-cli: impossibile scrivere " + file + ": spazio su disco esaurito\n",
                     qPrintable(e.err));
            // On failure the old bytes must survive untouched.
            QVERIFY(archivi::LeggiFile(file) == vecchio);
        }
        // Listing hidden and system files as well proves that no partial or temporary file was
        // left in the folder, whichever row ran.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({"2025.eur", "andamento"}));
    }
};

// Runs the test slots under a QCoreApplication, since the tests only decode images and never open
// a window.
QTEST_GUILESS_MAIN(TestCliAndamento)
#include "test_cli_andamento.moc"
