/*
 * Runs the command-line program at FINORDA_CLI as a child process and checks its exit status,
 * standard output and standard error. The expected values are either fixed text or what the
 * modello functions compute from the same archive bytes. Each test builds its archives in a fresh
 * QTemporaryDir, from archivi record helpers or from seeded random cards, so every run sees the
 * same data and failure messages can name the seed. Most tests go through the local Esegui
 * wrapper. Those that need an exact environment, a closed or full standard output, or undecoded
 * folder names start the program through fork/exec, QProcess or a shell instead. The tests expect
 * status 0 for success, 1 for a failure or warning, and 2 for a wrong usage.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "archivi.h"
#include "guasti.h"
#include "processo.h"
#include "modello.h"
#include "xlsx.h"

#include <QRandomGenerator>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using processo::Esito;

// Runs FINORDA_CLI with args and feeds ingresso to its standard input through
// processo::ConIngresso. When grezzo is given it also gets e.grezzo, the undecoded standard
// output, for the tests that compare documents byte for byte.
Esito Esegui(const QStringList &args, const QByteArray &ingresso = {}, QByteArray *grezzo = nullptr)
{
    Esito e = processo::Esegui(FINORDA_CLI, args, processo::ConIngresso(ingresso));
    if (grezzo)
        *grezzo = e.grezzo;
    return e;
}

// What the tool prints for a list: every line made visible, one per line.
QString Righe(const QStringList &l)
{
    // Each element passes through modello::Visibile and gets its own newline. An empty list gives
    // an empty string and a list of one gives one line ending in "\n", so the result can be
    // compared with the tool's whole standard output.
    QString s;
    for (const QString &r : l)
        s += modello::Visibile(r) + "\n";
    return s;
}

// The reference day for the random cards and for the literal --oggi 15/06/2024 that dueList passes
// to the tool. The two must name the same day, or the tool and the model would judge due dates
// against different days.
const QDate kOggi(2024, 6, 15);

// A year of varied cards, the same for every test.
QByteArray ArchivioCasuale(quint32 seme, int schede)
{
    // Seeding with seme makes the archive a function of seme and schede alone: the same seed
    // always gives the same bytes, which is why failures report the seed. The archive is the
    // concatenation of schede records, appended in turn.
    QRandomGenerator g(seme);
    QByteArray tutto;
    for (int i = 0; i < schede; ++i)
        tutto += archivi::RecordCasuale(g, kOggi);
    return tutto;
}

} // namespace

// Each private slot is one test. A slot ending in _data only fills the rows that QTest runs its
// namesake with, one run per row, read back through QFETCH.
class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void countsAndPrintsCards()
    {
        QTemporaryDir d;
        // Builds the 28 field values of one card in the order scheda prints them, each "v"
        // followed by its index, so a field shown in the wrong place is seen by its number.
        // Indices 0, 1 and 21 are the Entrata, Uscita and Saldato slots of nomi below, and get
        // yes/no values.
        QList<QByteArray> v;
        for (int i = 0; i < 28; ++i)
            v << QByteArray("v") + QByteArray::number(i);
        v[0] = "No";
        v[1] = "S\xEC";
        v[21] = "No";
        // The Causale has blanks at both ends and non-ASCII single bytes. The expected "Causale:"
        // line below shows it trimmed and turned into UTF-8 text by the tool.
        v[3] = "  Caff\xE8 \xE0 \xE9 \xEC \xF2 \xF9 \x80 ";
        QFile f(d.filePath("2024.eur"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Two whole cards are followed by four stray bytes, "coda". This makes the archive end
        // with an incomplete card, and the "4 byte" in the warning counts those bytes.
        f.write(archivi::RecordNativo(v, '\xAB') + archivi::RecordNativo(v, '\xAB') + "coda");
        f.close();

        // The bytes after the last whole card are warned about; the whole
        // cards are still counted and shown, and the command exits 1.
        const QString avviso = "finorda-cli: attenzione: " + d.filePath("2024.eur")
                               + QString::fromUtf8(" finisce con una scheda incompleta (4 byte in più dopo 2 schede "
                                                   "intere): l'archivio è troncato o danneggiato\n");
        // Only whole cards count, so the output is 2. The status is still 1 because the warning
        // was raised.
        Esito e = Esegui({"--cartella", d.path(), "conta", "2024"});
        QCOMPARE(e.stato, 1);
        QCOMPARE(e.out, QString("2\n"));
        QCOMPARE(e.err, avviso);

        // Asks for card 2, the last whole one. The same warning and status apply to the printing
        // command.
        e = Esegui({"--cartella", d.path(), "scheda", "2024", "2"});
        QCOMPARE(e.stato, 1);
        QCOMPARE(e.err, avviso);
        // SkipEmptyParts drops the empty piece after the final newline, leaving one entry per
        // printed field.
        const QStringList righe = e.out.split('\n', Qt::SkipEmptyParts);
        const QStringList nomi = {"Entrata", "Uscita", "Data", "Causale", "Promemoria", "DataSca", "Preavviso",
                                  "Importo", "ImportoSegnato", "Pagatore", "RecapitoPag", "CodFisc", "PartitaIva",
                                  "Categoria", "Email", "Pagamento", "Beneficiario", "RecapitoBen", "Ricevuta",
                                  "Note", "Tariffa", "Saldato", "File01", "File02", "File03", "Desc01", "Desc02",
                                  "Desc03"};
        QCOMPARE(righe.size(), 28);
        // Each line must begin with its field name and ": " in nomi's order; QVERIFY2 prints the
        // offending line.
        for (int i = 0; i < 28; ++i)
            QVERIFY2(righe[i].startsWith(nomi[i] + ": "), qPrintable(righe[i]));
        QCOMPARE(righe[1], QString::fromUtf8("Uscita: Sì"));
        QCOMPARE(righe[3], QString::fromUtf8("Causale: Caffè à é ì ò ù €"));
        QCOMPARE(righe[27], QString("Desc03: v27"));
    }
    // FINORDA_CARTELLA is taken as the bytes of a name, as --cartella is: a
    // folder whose name is not UTF-8 is found either way.
    void aFolderNameNotInUtf8FromTheEnvironment()
    {
        QTemporaryDir d;
        // The folder name is the encoded temporary path plus bytes joined as a QByteArray. No
        // QString conversion ever touches the last byte, which alone is not valid UTF-8.
        const QByteArray cartella = QFile::encodeName(d.path()) + "/fin\xE8";
        QCOMPARE(::mkdir(cartella.constData(), 0700), 0);
        {
            // Three cards with different causali, so the expected count is 3.
            const QByteArray tre = archivi::Record({{"Causale", "a"}}) + archivi::Record({{"Causale", "b"}})
                                   + archivi::Record({{"Causale", "c"}});
            // Written through the raw name: the decoded one may not reach it.
            FILE *file = std::fopen((cartella + "/2024.eur").constData(), "wb");
            QVERIFY(file);
            QCOMPARE(std::fwrite(tre.constData(), 1, size_t(tre.size()), file), size_t(tre.size()));
            std::fclose(file);
        }
        // A pipe collects the child's standard output. fork and exec are used instead of Esegui so
        // the variable can be set to exact bytes in the child only, with no --cartella on the
        // command line.
        int tubo[2];
        QCOMPARE(::pipe(tubo), 0);
        const pid_t figlio = ::fork();
        // In the child, descriptor 1 becomes the pipe's write end, FINORDA_CARTELLA is set, and
        // execl replaces the process. If execl returns, _exit(127) ends the child without running
        // exit handlers.
        if (figlio == 0) {
            ::dup2(tubo[1], 1);
            ::setenv("FINORDA_CARTELLA", cartella.constData(), 1);
            ::execl(FINORDA_CLI, FINORDA_CLI, "conta", "2024", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(tubo[1]);
        // The parent closed its copy of the write end first, so the read sees end of file once the
        // child exits. One read of at most 63 bytes covers the short expected output, and the
        // zeroed buffer stays terminated.
        char buf[64] = {};
        const ssize_t n = ::read(tubo[0], buf, sizeof buf - 1);
        ::close(tubo[0]);
        // waitpid reaps the child. WIFEXITED rules out death by a signal before the exit code is
        // compared.
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        QVERIFY(WIFEXITED(stato));
        QCOMPARE(WEXITSTATUS(stato), 0);
        // A failed read returns -1, which std::max turns into 0, so the comparison fails cleanly
        // instead of building an array from a negative size.
        QCOMPARE(QByteArray(buf, int(std::max<ssize_t>(n, 0))), QByteArray("3\n"));
    }

    void missingArchiveCountsEmptyAndIsNotCreated()
    {
        QTemporaryDir d;
        // A year with no archive counts as zero cards with status 0, and no file is created by
        // asking.
        Esito e = Esegui({"--cartella", d.path(), "conta", "2031"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QString("0\n"));
        QVERIFY(!QFile::exists(d.filePath("2031.eur")));
        // Asking for card 1 of the same missing year is an error with a message, not an empty
        // card.
        e = Esegui({"--cartella", d.path(), "scheda", "2031", "1"});
        QCOMPARE(e.stato, 1);
        QVERIFY(!e.err.isEmpty());
    }
    void failuresAndUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        // Status 2 marks a malformed command line. Status 1 marks a well-formed command that fails
        // on the folder failuresAndUsage prepares, where 2024.eur holds 3414 zero bytes and
        // 2025.eur is a folder.
        QTest::addColumn<int>("stato");
        QTest::newRow("no args") << QStringList{} << 2;
        QTest::newRow("unknown") << QStringList{"boh"} << 2;
        QTest::newRow("conta without year") << QStringList{"conta"} << 2;
        QTest::newRow("year not four digits") << QStringList{"conta", "24"} << 2;
        QTest::newRow("card not a number") << QStringList{"scheda", "2024", "x"} << 2;
        // failuresAndUsage adds --cartella only when the list does not already start with it, so
        // here the option is left without its directory.
        QTest::newRow("cartella without dir") << QStringList{"--cartella"} << 2;
        // Card 0 parses as a number, so it is not a usage error; it fails with 1 when looked up.
        QTest::newRow("card 0") << QStringList{"scheda", "2024", "0"} << 1;
        QTest::newRow("card past the end") << QStringList{"scheda", "2024", "2"} << 1;
        // Reading 2025.eur fails because failuresAndUsage makes it a folder.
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
        // A folder with the archive's name makes that year unreadable rather than missing; a
        // missing year would count zero with status 0.
        QVERIFY(QDir(d.path()).mkdir("2025.eur"));
        // An empty list stays empty so that "no args" really has no arguments; the other rows get
        // the temporary folder in front.
        if (!args.isEmpty() && args[0] != "--cartella")
            args = QStringList{"--cartella", d.path()} + args;
        const Esito e = Esegui(args);
        QCOMPARE(e.stato, stato);
        QVERIFY(!e.err.isEmpty());
        // A usage message is exactly two lines: the error, then the pointer to --help.
        if (stato == 2)
            QVERIFY2(e.err.count('\n') == 2 && e.err.endsWith("\nUsare 'finorda-cli --help'.\n"), qPrintable(e.err));
    }
    void amounts()
    {
        // Each argument is one amount, printed with two decimals and a comma. "1,2,3" and the
        // empty string both print 0,00. 2,675 prints 2,67 while 12,345 and 0,005 round up, so the
        // expected text pins the tool's rounding case by case rather than a plain half-up rule.
        Esito e = Esegui({"importo", "5", "2,675", "1,2,3", ""});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QString("5,00\n2,67\n0,00\n0,00\n"));
        // With no amount arguments, lines are read from standard input. The CR of a CR LF ending
        // is not part of the amount, and "abc" prints 0,00 like any non-number.
        e = Esegui({"importo"}, "12,345\n0,005\r\nabc\n");
        QCOMPARE(e.out, QString("12,35\n0,01\n0,00\n"));
    }
    void identifierChecks()
    {
        // A lower-case code is reported valid. Changing only its last character to A gives status
        // 1, as does a code of six characters.
        Esito e = Esegui({"cf", "rssmra80a01h501u"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QString::fromUtf8("Il codice fiscale digitato è VALIDO.\n"));
        QCOMPARE(Esegui({"cf", "RSSMRA80A01H501A"}).stato, 1);
        QCOMPARE(Esegui({"cf", "RSSMRA"}).stato, 1);
        // A valid partita IVA also prints, after a blank line, the office that issued it.
        e = Esegui({"piva", "01234560587"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QString("Il numero di partita IVA digitato risulta VALIDO.\n\n"
                                "E' stato rilasciato dall'Ufficio IVA del Comune di Roma 1.\n"));
        // Changing the last digit makes the number invalid (status 1), and that message contains
        // no carriage return.
        e = Esegui({"piva", "01234560588"});
        QCOMPARE(e.stato, 1);
        QVERIFY(!e.out.contains('\r'));
        QCOMPARE(Esegui({"piva", "123"}).stato, 1);
        // A firm's codice fiscale is its partita IVA: eleven digits checked as one, as on the card.
        e = Esegui({"cf", "01234560587"});
        QCOMPARE(e.stato, 0);
        QVERIFY(e.out.startsWith("Il numero di partita IVA digitato risulta VALIDO."));
        // The same eleven digits with the last one changed fail under cf as they do under piva.
        QCOMPARE(Esegui({"cf", "01234560588"}).stato, 1);
    }

    // ---- lists ----
    void dueList()
    {
        // Seed 771 with 400 cards. The size check below fails, naming the seed, if the list has 30
        // lines or fewer, so a seed that leaves the test nearly empty is noticed.
        const quint32 seme = 771;
        const QByteArray tutto = ArchivioCasuale(seme, 400);
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"), tutto));
        const Esito e = Esegui({"--cartella", d.path(), "scadenze", "2024", "--oggi", "15/06/2024"});
        // Cards that cannot be judged are left out, named, and the command warns.
        const int escluse = modello::ScadenzeEscluse(modello::DaArchivio(tutto), kOggi);
        // The status follows from the model: 1 exactly when at least one card is left out,
        // otherwise 0.
        QCOMPARE(e.stato, escluse > 0 ? 1 : 0);
        if (escluse > 0)
            QVERIFY2(e.err.contains(QString::number(escluse) + " schede lasciate fuori"), qPrintable(e.err));
        // The expected lines come from modello::Scadenze on the same bytes and day, shown through
        // Righe, so the tool and the model must agree line for line.
        const QStringList atteso = modello::Scadenze(modello::DaArchivio(tutto), kOggi);
        QVERIFY2(atteso.size() > 30, qPrintable(QString("seme %1").arg(seme)));
        QVERIFY2(e.out == Righe(atteso), qPrintable(QString("seme %1").arg(seme)));
        QVERIFY(e.out.contains("\\t")); // a tab in a payer's name shows as \t
        // The archive is compared byte for byte afterwards, so listing due dates must not rewrite
        // it.
        QCOMPARE(archivi::LeggiFile(d.filePath("2024.eur")), tutto);
    }
    void listCommandsOnMissingOrOddArchives_data()
    {
        QTest::addColumn<QStringList>("comando");
        QTest::addColumn<QString>("vuoto"); // output for a missing archive
        // Year 2031 has no archive in the fresh folder. Each row gives what its command prints for
        // that: nothing for due dates, a zero summary for find, and a block of zero totals for
        // primanota.
        QTest::newRow("due") << QStringList{"scadenze", "2031", "--oggi", "1/1/2031"} << "";
        QTest::newRow("find") << QStringList{"trova", "2031", "--causale", "x"}
                              << "Il presente riepilogo contiene 0 schede.\n";
        QTest::newRow("primanota") << QStringList{"primanota", "2031", "--dal", "01/01/2031", "--al", "31/12/2031"}
                                   << QString::fromUtf8("- - - - - - - - - - - - - - - -\n"
                                                        "INTERVALLO SELEZIONATO :      Dal   01/01/2031   al   31/12/2031\n"
                                                        "TOTALE ENTRATE :              0,00 €\n"
                                                        "TOTALE USCITE :               0,00 €\n"
                                                        "BILANCIO ENTRATE E USCITE :   0,00 €\n");
        // An empty export is the document modello::Documento makes from ten rows of twenty empty
        // strings. It goes through QString::fromUtf8 because Esito.out is compared as text.
        QTest::newRow("export") << QStringList{"esporta", "2031", "-"}
                                // read back as the tool's output is read: as UTF-8
                                << QString::fromUtf8(modello::Documento(QList<QStringList>(10, QStringList(20))));
    }
    void listCommandsOnMissingOrOddArchives()
    {
        QFETCH(QStringList, comando);
        QFETCH(QString, vuoto);
        QTemporaryDir d;
        // Missing: empty, not created.
        Esito e = Esegui(QStringList{"--cartella", d.path()} + comando);
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, vuoto);
        QVERIFY(!QFile::exists(d.filePath("2031.eur")));
        // A folder that does not exist, or a folder in place of the archive: errors.
        e = Esegui(QStringList{"--cartella", d.filePath("manca")} + comando);
        QCOMPARE(e.stato, 1);
        QVERIFY(!e.err.isEmpty());
        // A folder with the archive's name makes the year unreadable, and the message must name
        // 2031.eur.
        QVERIFY(QDir(d.path()).mkdir("2031.eur"));
        e = Esegui(QStringList{"--cartella", d.path()} + comando);
        QCOMPARE(e.stato, 1);
        QVERIFY(e.err.contains("2031.eur"));
    }
    void find_data()
    {
        QTest::addColumn<QStringList>("opzioni");
        QTest::addColumn<QStringList>("filtri"); // in the order of the find screen
        // The positions in filtri, as the "every filter" row shows, are: 0 data, 1 scadenza, 2
        // causale, 3 promemoria, 4 pagatore, 5 categoria, 6 beneficiario, 7 ricevuta, 8 tariffa, 9
        // note. For example, "--pagatore rossi --causale affitto" maps to {"", "", "affitto", "",
        // "rossi"}, and a shorter list gives no value for the later positions.
        QTest::newRow("no filter") << QStringList{} << QStringList{};
        QTest::newRow("payer and causale") << QStringList{"--pagatore", "rossi", "--causale", "affitto"}
                                           << QStringList{"", "", "affitto", "", "rossi"};
        // The leading blank of " Rossi" must reach the filter untouched, and the next row passes
        // "ROSSI" in capitals exactly as typed.
        QTest::newRow("leading blank kept") << QStringList{"--pagatore", " Rossi"}
                                            << QStringList{"", "", "", "", " Rossi"};
        QTest::newRow("capitals") << QStringList{"--beneficiario", "ROSSI"}
                                  << QStringList{"", "", "", "", "", "", "ROSSI"};
        QTest::newRow("accented") << QStringList{"--causale", QString::fromUtf8("è")}
                                  << QStringList{"", "", QString::fromUtf8("è")};
        QTest::newRow("march") << QStringList{"--data", "/03/"} << QStringList{"/03/"};
        // --promemoria "" and --ricevuta " " carry explicit values. An empty value is still a
        // value, so the option is accepted rather than reported as missing its argument.
        QTest::newRow("every filter")
            << QStringList{"--data", "2024", "--scadenza", "/", "--causale", "a", "--promemoria", "", "--pagatore",
                           "i", "--categoria", "a", "--beneficiario", "o", "--ricevuta", " ", "--tariffa", "t",
                           "--note", "e"}
            << QStringList{"2024", "/", "a", "", "i", "a", "o", " ", "t", "e"};
        // & and < reach the filters as plain text, with no escaping on the way in.
        QTest::newRow("markup and euro") << QStringList{"--causale", "&", "--note", "<"}
                                         << QStringList{"", "", "&", "", "", "", "", "", "", "<"};
        QTest::newRow("euro sign") << QStringList{"--causale", QString::fromUtf8("€")}
                                   << QStringList{"", "", QString::fromUtf8("€")};
    }
    void find()
    {
        QFETCH(QStringList, opzioni);
        QFETCH(QStringList, filtri);
        // Seed 772 and 300 cards; modello::Trova on the same bytes and filters gives the expected
        // lines.
        const quint32 seme = 772;
        const QByteArray tutto = ArchivioCasuale(seme, 300);
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"), tutto));
        const Esito e = Esegui(QStringList{"--cartella", d.path(), "trova", "2024"} + opzioni);
        QCOMPARE(e.stato, 0);
        const QStringList atteso = modello::Trova(modello::DaArchivio(tutto), filtri);
        // The summary says "scheda" only for exactly one match and "schede" otherwise, zero
        // included.
        QVERIFY2(e.out == Righe(atteso) + QString("Il presente riepilogo contiene %1 %2.\n")
                                              .arg(atteso.size())
                                              .arg(atteso.size() == 1 ? "scheda" : "schede"),
                 qPrintable(QString("seme %1").arg(seme)));
    }
    void exportDocument()
    {
        const quint32 seme = 773;
        const QByteArray tutto = ArchivioCasuale(seme, 200);
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"), tutto));
        // Each card becomes one grid row through modello::RigaGriglia, in archive order.
        // modello::Documento then turns the rows into the expected bytes.
        QList<QStringList> righe;
        for (const auto &s : modello::DaArchivio(tutto))
            righe << modello::RigaGriglia(s);
        const QByteArray atteso = modello::Documento(righe);
        QByteArray grezzo;
        // The output "-" means standard output. grezzo receives it undecoded, so the comparison is
        // byte for byte.
        Esito e = Esegui({"--cartella", d.path(), "esporta", "2024", "-"}, {}, &grezzo);
        QCOMPARE(e.stato, 0);
        QVERIFY2(grezzo == atteso, qPrintable(QString("seme %1").arg(seme)));
        // Into a file, replacing what was there.
        const QString file = d.filePath("Movimenti.xls");
        // The target first holds 5,000,000 bytes of 'x'. The result must equal atteso exactly, so
        // nothing of the old content may remain after the export.
        QVERIFY(archivi::ScriviFile(file, QByteArray(5000000, 'x')));
        e = Esegui({"--cartella", d.path(), "esporta", "2024", file});
        QCOMPARE(e.stato, 0);
        QCOMPARE(archivi::LeggiFile(file), atteso);
        // A folder in place of the file.
        QVERIFY(QDir(d.path()).mkdir("cartella.xls"));
        // A folder named like the target makes the export fail with a message.
        e = Esegui({"--cartella", d.path(), "esporta", "2024", d.filePath("cartella.xls")});
        QCOMPARE(e.stato, 1);
        QVERIFY(!e.err.isEmpty());
    }
    void primanota_data()
    {
        QTest::addColumn<QString>("causale"); // null: not given
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<QDate>("al");
        // The dates reach the tool as dd/MM/yyyy with zero padding, and the same QDate values go
        // to the model.
        QTest::newRow("three months") << QString() << QDate(2024, 3, 1) << QDate(2024, 5, 31);
        QTest::newRow("one day") << QString() << QDate(2024, 6, 1) << QDate(2024, 6, 1);
        QTest::newRow("a causale") << "affitto" << QDate(2024, 1, 1) << QDate(2024, 12, 31);
        QTest::newRow("causale in capitals") << "AFFITTO" << QDate(2024, 1, 1) << QDate(2024, 12, 31);
        // " Stipendio" keeps its leading blank. "blanks only" is a non-null string of three
        // spaces, so it is passed on, unlike the null rows.
        QTest::newRow("leading blank") << " Stipendio" << QDate(2024, 1, 1) << QDate(2024, 12, 31);
        QTest::newRow("accented") << QString::fromUtf8("Affìtto") << QDate(2024, 1, 1) << QDate(2024, 12, 31);
        QTest::newRow("blanks only") << "   " << QDate(2024, 4, 10) << QDate(2024, 4, 20);
    }
    void primanota()
    {
        QFETCH(QString, causale);
        QFETCH(QDate, dal);
        QFETCH(QDate, al);
        // Puts the test process's numeric locale to C before the model here computes the expected
        // totals.
        std::setlocale(LC_NUMERIC, "C");
        const quint32 seme = 774;
        QByteArray tutto = ArchivioCasuale(seme, 500);
        // This is a second generator on the same seed, separate from the one inside
        // ArchivioCasuale, so the random archive is unchanged. Each extra Affitto card dated
        // 01/06/2024 gets its sign from bounded(2) and its cents from bounded(10, 100), that is 10
        // to 99, so amounts run from -0,99 to +0,99, for example "+0,37".
        QRandomGenerator g(seme);
        for (int i = 0; i < 300; ++i) // cents that stress the sums
            tutto += archivi::Record({{"Causale", "Affitto"}, {"Data", "01/06/2024"},
                                      {"ImportoSegnato", (g.bounded(2) ? "+0," : "-0,") + QByteArray::number(g.bounded(10, 100))}});
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"), tutto));
        QStringList args{"--cartella", d.path(), "primanota", "2024", "--dal", dal.toString("dd/MM/yyyy"), "--al",
                         al.toString("dd/MM/yyyy")};
        // isNull, not isEmpty, decides whether --causale is passed: only the rows with no causale
        // leave it out.
        if (!causale.isNull())
            args << "--causale" << causale;
        const Esito e = Esegui(args);
        QCOMPARE(e.stato, 0);
        // CalcolaPrimanota gets the same causale, null included, and the interval.
        // StampaPrimanota's lines shown through Righe must equal the whole output.
        const auto m = modello::CalcolaPrimanota(modello::DaArchivio(tutto), causale, dal, al);
        QVERIFY2(e.out == Righe(modello::StampaPrimanota(m)), qPrintable(QString("seme %1").arg(seme)));
        // At least five lines: that is the size of the totals block that the empty primanota in
        // listCommandsOnMissingOrOddArchives_data prints.
        QVERIFY(e.out.count('\n') >= 5);
    }
    // --per-data: the same lines and totals, the cards by operation date
    // (one day's in archive order), in text and in CSV alike.
    void primanotaByDate()
    {
        QTemporaryDir d;
        // Builds a card with only a causale, a date and a signed amount.
        const auto scheda = [](const char *causale, const char *data, const char *importo) {
            return archivi::Record({{"Causale", causale}, {"Data", data}, {"ImportoSegnato", importo}});
        };
        // The archive order is terza (10/03), prima (1/3, unpadded), seconda a (05/03), fuori
        // (01/04, outside the interval), seconda b (05/03). The March balance is +3,00 - 1,00 +
        // 2,00 - 2,50 = 1,50, which the check below expects.
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"),
                                    scheda("terza", "10/03/2024", "+3,00") + scheda("prima", "1/3/2024", "-1,00")
                                        + scheda("seconda a", "05/03/2024", "+2,00") + scheda("fuori", "01/04/2024", "+9,00")
                                        + scheda("seconda b", "05/03/2024", "-2,50")));
        const QStringList base{"--cartella", d.path(), "primanota", "2024", "--dal", "01/03/2024", "--al", "31/03/2024"};
        const Esito archivio = Esegui(base);
        const Esito perData = Esegui(base + QStringList{"--per-data"});
        QCOMPARE(perData.stato, 0);
        // Collects the causali in output order. From column 9 on, the line must start with a known
        // causale followed by a blank. Column 9 skips the padded type word, such as "ENTRATA  " or
        // "USCITA   ", and the blank requires the whole causale to match.
        const auto ordine = [](const QString &out) {
            QStringList c;
            for (const QString &r : out.split('\n'))
                for (const char *x : {"prima", "seconda a", "seconda b", "terza"})
                    if (r.mid(9).startsWith(QString::fromLatin1(x) + QLatin1Char(' ')))
                        c << QString::fromLatin1(x);
            return c;
        };
        QVERIFY2(ordine(archivio.out).size() == 4, qPrintable(archivio.out + archivio.err));
        // Without --per-data the cards keep archive order. With it they sort by date, and the two
        // cards of 05/03 keep their archive order between them.
        QCOMPARE(ordine(archivio.out), (QStringList{"terza", "prima", "seconda a", "seconda b"}));
        QCOMPARE(ordine(perData.out), (QStringList{"prima", "seconda a", "seconda b", "terza"}));
        // The totals are the same.
        QCOMPARE(perData.out.section('\n', -6), archivio.out.section('\n', -6));
        QVERIFY(perData.out.contains("BILANCIO ENTRATE E USCITE :   1,50"));
        const Esito csv = Esegui(base + QStringList{"--per-data", "--csv"});
        QCOMPARE(csv.stato, 0);
        // The CSV lines end in CR LF. Five lines are the header and the four March cards, so index
        // 1 is the earliest card and index 4 the latest.
        const QStringList righe = csv.out.split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(righe.size(), 5);
        QVERIFY2(righe[1].contains("prima") && righe[4].contains("terza"), qPrintable(csv.out));
    }

    // Every command that lists writes CSV with its heading (RFC 4180, CR LF),
    // and --iso writes the dates of its columns as AAAA-MM-GG.
    void csvAndIsoOnListingCommands_data()
    {
        QTest::addColumn<QStringList>("comando");
        QTest::addColumn<QString>("intestazione"); // the CSV's first line
        QTest::addColumn<QString>("riga");         // a line of the CSV with --iso
        // One card, number 1 of 2024, is due 10/03/2024. With --oggi 20/03/2024 its notice shows
        // "scaduta", and the amount "-120,50" is quoted because it holds a comma.
        QTest::newRow("avvisi") << QStringList{"avvisi", "--oggi", "20/03/2024"}
                                << "Riferimento,Scadenza,Importo,Causale,Controparte,Stato"
                                << "2024/1,2024-03-10,\"-120,50\",Affitto marzo,Immobiliare,scaduta";
        QTest::newRow("budget") << QStringList{"budget", "2024"} << "Categoria,Previsto,Consuntivo,Differenza"
                                << "Senza budget,-,\"120,50\",-";
        // The profilo row reads back the "Banca" profile that csvAndIsoOnListingCommands saves
        // with --data 1 before running.
        QTest::newRow("profilo") << QStringList{"profilo", "Banca"} << "Campo,Colonna" << "data,1";
        QTest::newRow("scadenze") << QStringList{"scadenze", "2024", "--oggi", "20/03/2024"}
                                  << "Scheda,Tipo,Data,Scadenza,Causale,Pagatore,Beneficiario,Categoria,Importo,Saldato"
                                  << "1,Uscita,2024-03-01,2024-03-10,Affitto marzo,Rossi,Immobiliare,,\"-120,50\",No";
    }
    void csvAndIsoOnListingCommands()
    {
        QFETCH(QStringList, comando);
        QFETCH(QString, intestazione);
        QFETCH(QString, riga);
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"),
                                    archivi::Record({{"Entrata", "No"}, {"Uscita", "S\xEC"}, {"Causale", "Affitto marzo"},
                                                     {"Data", "01/03/2024"}, {"DataSca", "10/03/2024"}, {"Preavviso", "0"},
                                                     {"Importo", "120,50"}, {"ImportoSegnato", "-120,50"},
                                                     {"Pagatore", "Rossi"}, {"Beneficiario", "Immobiliare"},
                                                     {"Saldato", "No"}})));
        // Saves the "Banca" profile in the folder first; only the profilo row reads it, and the
        // other rows must work with it present.
        QCOMPARE(Esegui({"--cartella", d.path(), "profilo", "Banca", "--data", "1", "--importo", "2"}).stato, 0);
        const Esito csv = Esegui(QStringList{"--cartella", d.path()} + comando + QStringList{"--csv"});
        QCOMPARE(csv.stato, 0);
        QVERIFY2(csv.out.startsWith(intestazione + "\r\n"), qPrintable(csv.out));
        // --iso comes before --cartella here and after it in the text run below, so the order of
        // the two global options does not matter.
        const Esito iso = Esegui(QStringList{"--iso", "--cartella", d.path()} + comando + QStringList{"--csv"});
        QCOMPARE(iso.stato, 0);
        // The expected --iso line must appear as one whole CSV record among the lines split on CR
        // LF.
        QVERIFY2(iso.out.split("\r\n").contains(riga), qPrintable(iso.out));
        // --iso without CSV: the columns separated by tabs carry ISO dates too.
        if (comando[0] == "avvisi") {
            const Esito testo = Esegui(QStringList{"--cartella", d.path(), "--iso"} + comando);
            QCOMPARE(testo.out, QString("2024/1\t2024-03-10\t-120,50\tAffitto marzo\tImmobiliare\tscaduta\n"));
        }
    }

    void primanotaChecksTheQuery_data()
    {
        QTest::addColumn<QStringList>("opzioni");
        QTest::addColumn<int>("stato");
        QTest::addColumn<QString>("messaggio");
        // A wrong interval is a wrong usage: its message in one line, then where the help is; exit 2.
        const QString aiuto = QStringLiteral("\nUsare 'finorda-cli --help'.\n");
        // 31/04 does not exist, so the message names the start date. The next row's 29/02/2014
        // fails at the end because 2014 is not a leap year.
        QTest::newRow("31 April") << QStringList{"--dal", "31/04/2014", "--al", "30/05/2014"} << 2
                                  << QString::fromUtf8("finorda-cli: la data 31/04/2014 di inizio intervallo non esiste. "
                                                       "Per poter visualizzare il riepilogo è necessario indicare una data "
                                                       "valida.") + aiuto;
        QTest::newRow("29 February 2014 at the end") << QStringList{"--dal", "01/02/2014", "--al", "29/02/2014"} << 2
                                                     << QString::fromUtf8("finorda-cli: la data 29/02/2014 di fine intervallo non "
                                                                          "esiste. Per poter visualizzare il riepilogo è "
                                                                          "necessario indicare una data valida.") + aiuto;
        // The end is a day before the start. The next row gives --al first and expects the same
        // message, so the order of the options does not change it.
        QTest::newRow("end before start") << QStringList{"--dal", "10/03/2014", "--al", "09/03/2014"} << 2
                                          << QString::fromUtf8("finorda-cli: la data di fine intervallo (09/03/2014) non può essere "
                                                               "anteriore a quella di inizio intervallo (10/03/2014). "
                                                               "Per poter visualizzare il riepilogo è necessario indicare un "
                                                               "intervallo di tempo valido.") + aiuto;
        QTest::newRow("end before start, given first") << QStringList{"--al", "09/03/2014", "--dal", "10/03/2014"} << 2
                                          << QString::fromUtf8("finorda-cli: la data di fine intervallo (09/03/2014) non può essere "
                                                               "anteriore a quella di inizio intervallo (10/03/2014). "
                                                               "Per poter visualizzare il riepilogo è necessario indicare un "
                                                               "intervallo di tempo valido.") + aiuto;
        // A day that is not a number and a month of 13 each get the message that asks for that
        // field by name.
        QTest::newRow("no day") << QStringList{"--dal", "x/03/2014", "--al", "09/03/2014"} << 2
                                << "finorda-cli: indicare il giorno di inizio intervallo selezionandolo dall'elenco a cascata." + aiuto;
        QTest::newRow("month 13") << QStringList{"--dal", "01/03/2014", "--al", "09/13/2014"} << 2
                                  << "finorda-cli: indicare il mese di fine intervallo selezionandolo dall'elenco a cascata." + aiuto;
        // Rows with an empty message check only the status and a non-empty standard error. They
        // cover an interval starting in 2013 for year 2014, a missing --al, and an unknown option.
        QTest::newRow("another year") << QStringList{"--dal", "01/03/2013", "--al", "09/03/2014"} << 2 << "";
        QTest::newRow("no end") << QStringList{"--dal", "01/03/2014"} << 2 << "";
        QTest::newRow("unknown option") << QStringList{"--dal", "01/03/2014", "--al", "02/03/2014", "--x", "1"} << 2
                                        << "";
    }
    void primanotaChecksTheQuery()
    {
        QFETCH(QStringList, opzioni);
        QFETCH(int, stato);
        QFETCH(QString, messaggio);
        QTemporaryDir d;
        // The year is 2014 and the folder is empty, so every row is decided by the query alone.
        const Esito e = Esegui(QStringList{"--cartella", d.path(), "primanota", "2014"} + opzioni);
        QCOMPARE(e.stato, stato);
        if (!messaggio.isEmpty())
            QCOMPARE(e.err, messaggio);
        QVERIFY(!e.err.isEmpty());
        // Whenever the status is not 0, nothing may reach standard output.
        if (stato != 0)
            QVERIFY(e.out.isEmpty());
    }
    // Every wrong usage: its one line on standard error, then where the help
    // is; exit 2, nothing on standard output, nothing read or written.
    void wrongUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("riga");
        // Each expected line is the message without the program prefix; wrongUsage adds the prefix
        // and the help line.
        QTest::newRow("unknown command") << QStringList{"frobnica"} << "comando sconosciuto: frobnica";
        QTest::newRow("unknown option") << QStringList{"conta", "2014", "--pippo"} << "opzione sconosciuta: --pippo";
        QTest::newRow("year with a letter") << QStringList{"conta", "20a4"} << "anno non valido: 20a4 (quattro cifre)";
        QTest::newRow("due without year") << QStringList{"scadenze"} << "manca l'argomento ANNO";
        QTest::newRow("due with a bad today") << QStringList{"scadenze", "2024", "--oggi", "31/02/2024"}
                                              << "data non valida per --oggi: 31/02/2024 (GG/MM/AAAA)";
        QTest::newRow("due option without value") << QStringList{"scadenze", "2024", "--oggi"}
                                                  << "l'opzione --oggi vuole un valore (GG/MM/AAAA)";
        QTest::newRow("find unknown filter") << QStringList{"trova", "2024", "--importo", "5"}
                                             << "opzione sconosciuta: --importo";
        // --note=b is the same option as --note a, so the second one is refused as repeated.
        QTest::newRow("find filter twice") << QStringList{"trova", "2024", "--note", "a", "--note=b"}
                                           << "opzione ripetuta: --note";
        // --csv and --pdf are refused together even though a PDF name is given.
        QTest::newRow("csv and pdf") << QStringList{"trova", "2024", "--csv", "--pdf", "x.pdf"}
                                     << "le opzioni --csv e --pdf non si usano insieme";
        QTest::newRow("export without file") << QStringList{"esporta", "2024"} << "manca l'argomento FILE|-";
        QTest::newRow("primanota year of two digits")
            << QStringList{"primanota", "24", "--dal", "1/1/2024", "--al", "2/1/2024"} << "anno non valido: 24 (quattro cifre)";
        QTest::newRow("primanota without end") << QStringList{"primanota", "2024", "--dal", "1/1/2024"}
                                               << "manca l'opzione --al";
        QTest::newRow("card with an unknown option") << QStringList{"scheda", "2024", "1", "--x", "y"}
                                                     << "opzione sconosciuta: --x";
        QTest::newRow("card not a number") << QStringList{"scheda", "2024", "x"} << "numero non valido: x";
        QTest::newRow("one argument too many") << QStringList{"cf", "A", "B"} << QString::fromUtf8("argomento in più: B");
        // copia takes no argument, so "altro" is one argument too many.
        QTest::newRow("copy with a stray argument") << QStringList{"copia", "altro"}
                                                    << QString::fromUtf8("argomento in più: altro");
        // The year is checked before anything touches c.tar.zst, which never exists here.
        QTest::newRow("restore a year of letters") << QStringList{"ripristina", "c.tar.zst", "anno"}
                                                   << "anno non valido: anno (quattro cifre)";
        // With only --cartella on the command line, the missing command is still a usage error.
        QTest::newRow("nothing at all") << QStringList{} << "manca il comando";
    }
    void wrongUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, riga);
        QTemporaryDir d;
        // Every row gets --cartella first, "nothing at all" included.
        const Esito e = Esegui(QStringList{"--cartella", d.path()} + args);
        QCOMPARE(e.stato, 2);
        QCOMPARE(e.err, "finorda-cli: " + riga + "\nUsare 'finorda-cli --help'.\n");
        QVERIFY(e.out.isEmpty());
        // The folder must still be empty: a usage error creates no archive, profile or any other
        // entry.
        QCOMPARE(QDir(d.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
    // The same command line written the ways the conventions allow.
    void optionsAnywhere_data()
    {
        QTest::addColumn<QStringList>("args");
        // optionsAnywhere replaces each "@" with the temporary folder's path, inside
        // "--cartella=@" as well.
        QTest::newRow("folder first") << QStringList{"--cartella", "@", "trova", "2024", "--causale", "affitto"};
        QTest::newRow("folder with =") << QStringList{"--cartella=@", "trova", "2024", "--causale=affitto"};
        QTest::newRow("folder after the command") << QStringList{"trova", "2024", "--causale", "affitto", "--cartella", "@"};
        QTest::newRow("options before the year") << QStringList{"trova", "--cartella=@", "--causale", "affitto", "2024"};
        // "--" ends the options, so the 2024 after it is taken as the year.
        QTest::newRow("-- before the year") << QStringList{"trova", "--cartella=@", "--causale", "affitto", "--", "2024"};
    }
    void optionsAnywhere()
    {
        QFETCH(QStringList, args);
        QTemporaryDir d;
        // Of two cards only "Affitto" matches the filter "affitto", so the match ignores case and
        // the summary counts 1.
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"),
                                    archivi::Record({{"Causale", "Affitto"}, {"ImportoSegnato", "-500,00"}})
                                        + archivi::Record({{"Causale", "Spesa"}})));
        args.replaceInStrings("@", d.path());
        const Esito e = Esegui(args);
        // Standard error is checked first, since any warning would mean an argument was taken the
        // wrong way.
        QCOMPARE(e.err, QString());
        QCOMPARE(e.stato, 0);
        QVERIFY2(e.out.endsWith("\nIl presente riepilogo contiene 1 scheda.\n"), qPrintable(e.out));
        QVERIFY(e.out.startsWith("Affitto"));
    }
    // The system's reason, in Italian, for every path that cannot be used.
    void impossiblePaths_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("errore"); // @: the temporary folder
        // After the path, the message gives the system's reason in Italian.
        QTest::newRow("folder that does not exist") << QStringList{"--cartella", "@/manca", "conta", "2024"}
                                                    << "impossibile leggere la cartella @/manca: non esiste";
        QTest::newRow("a file as the folder") << QStringList{"--cartella", "@/file", "trova", "2024"}
                                              << QString::fromUtf8("impossibile leggere la cartella @/file: non è una cartella");
        // The export target is the temporary folder itself.
        QTest::newRow("export onto a folder") << QStringList{"--cartella", "@", "esporta", "2024", "@"}
                                              << QString::fromUtf8("impossibile scrivere @: è una cartella");
        QTest::newRow("workbook onto a folder") << QStringList{"--cartella", "@", "esporta", "2024", "@/c.xlsx"}
                                                << QString::fromUtf8("impossibile scrivere @/c.xlsx: è una cartella");
        QTest::newRow("export into a missing folder") << QStringList{"--cartella", "@", "esporta", "2024", "@/manca/a.xls"}
                                                      << "impossibile scrivere @/manca/a.xls: non esiste";
        QTest::newRow("workbook into a missing folder")
            << QStringList{"--cartella", "@", "esporta", "2024", "@/manca/a.xlsx"}
            << "impossibile scrivere @/manca/a.xlsx: non esiste";
    }
    void impossiblePaths()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, errore);
        QTemporaryDir d;
        // "file" is a regular file used where a folder is expected. c.xlsx is a folder used where
        // the workbook file should go.
        QVERIFY(archivi::ScriviFile(d.filePath("file"), "x"));
        QVERIFY(QDir(d.path()).mkdir("c.xlsx"));
        args.replaceInStrings("@", d.path());
        const Esito e = Esegui(args);
        QCOMPARE(e.stato, 1);
        // The whole error is one line: the prefix, the message with "@" filled in, and a newline.
        QCOMPARE(e.err, "finorda-cli: " + errore.replace("@", d.path()) + "\n");
        QVERIFY(e.out.isEmpty());
    }
    // A command that has nothing to warn about says nothing on standard error.
    void quietWhenAllIsWell_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("count") << QStringList{"conta", "2024"};
        QTest::newRow("due") << QStringList{"scadenze", "2024", "--oggi", "15/06/2024"};
        QTest::newRow("find") << QStringList{"trova", "2024", "--causale", "a"};
        QTest::newRow("primanota") << QStringList{"primanota", "2024", "--dal", "1/1/2024", "--al", "31/12/2024"};
        QTest::newRow("trend") << QStringList{"andamento", "2024"};
        QTest::newRow("trend as csv") << QStringList{"andamento", "2024", "--csv"};
        QTest::newRow("copies") << QStringList{"copie"};
        QTest::newRow("help of a command") << QStringList{"trova", "--help"};
        QTest::newRow("version") << QStringList{"-V"};
    }
    void quietWhenAllIsWell()
    {
        QFETCH(QStringList, args);
        QTemporaryDir d;
        // One unpaid expense due 01/03/2024 gives every listing command something to show.
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"),
                                    archivi::Record({{"Causale", "Affitto"}, {"Data", "01/02/2024"},
                                                     {"DataSca", "01/03/2024"}, {"Preavviso", "0"}, {"Saldato", "No"},
                                                     {"Entrata", "No"}, {"ImportoSegnato", "-500,00"}})));
        const Esito e = Esegui(QStringList{"--cartella", d.path()} + args);
        QCOMPARE(e.err, QString());
        QCOMPARE(e.stato, 0);
        // copie lists nothing while no copy exists; every other row must print something.
        QVERIFY(!e.out.isEmpty() || args[0] == "copie"); // no copy yet: no line
    }
    // --csv: RFC 4180 read back by a reader of that rule; dates GG/MM/AAAA,
    // amounts 1234,56, texts with commas, quotes and line breaks whole.
    void csvLists_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("intestazione");
        QTest::addColumn<QStringList>("prima"); // the first line after the header
        // righe counts the records after the header, and the reader in csvLists checks the file
        // holds exactly that many.
        QTest::addColumn<int>("righe");
        // The causale holds a comma, quotes, a line feed and an accented letter. It must come back
        // from the CSV as one whole field.
        const QString causale = QString::fromUtf8("Affitto, \"via\" Roma\nsecondo piano è");
        // csvLists appends --csv to the find row. Only the first card contains an "a", so one
        // record follows the header.
        QTest::newRow("find") << QStringList{"trova", "2024", "--causale", "a"}
                              << QStringList{"Scheda", "Tipo", "Data", "Scadenza", "Causale", "Pagatore", "Beneficiario",
                                             "Categoria", "Importo", "Saldato"}
                              << QStringList{"1", "Uscita", "01/02/2024", "01/03/2024", causale, "Rossi", "", "Casa",
                                             "-1234,50", "No"}
                              << 1;
        // The due row uses the = form of --oggi. Stipendio is settled, so only the first card is
        // listed.
        QTest::newRow("due") << QStringList{"scadenze", "2024", "--oggi=15/06/2024", "--csv"}
                             << QStringList{"Scheda", "Tipo", "Data", "Scadenza", "Causale", "Pagatore", "Beneficiario",
                                            "Categoria", "Importo", "Saldato"}
                             << QStringList{"1", "Uscita", "01/02/2024", "01/03/2024", causale, "Rossi", "", "Casa",
                                            "-1234,50", "No"}
                             << 1;
        // Primanota lists both cards. The expense appears unsigned under Uscita, so the first
        // record has an empty Entrata.
        QTest::newRow("primanota") << QStringList{"primanota", "2024", "--csv", "--dal", "1/1/2024", "--al", "31/12/2024"}
                                   << QStringList{"Scheda", "Data", "Causale", "Categoria", "Entrata", "Uscita"}
                                   << QStringList{"1", "01/02/2024", causale, "Casa", "", "1234,50"} << 2;
        // --al 29/02/2024 ends the trend with February, giving two months. January has no cards,
        // so its record is all zero.
        QTest::newRow("trend") << QStringList{"andamento", "2024", "--csv", "--al", "29/02/2024"}
                               << QStringList{"Mese", "Entrate", "Uscite", "Saldo", "Progressivo", "Schede"}
                               << QStringList{"01/2024", "0,00", "0,00", "0,00", "0,00", "0"} << 2;
        // With no copy, copie prints only its header.
        QTest::newRow("copies") << QStringList{"copie", "--csv"}
                                << QStringList{"Nome", "Tipo", "Anni", "Dimensione", "Stato", "Difetto"} << QStringList{}
                                << 0;
    }
    void csvLists()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, intestazione);
        QFETCH(QStringList, prima);
        QFETCH(int, righe);
        if (args[0] == "trova")
            args << "--csv";
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(
            d.filePath("2024.eur"),
            archivi::Record({{"Causale", "Affitto, \"via\" Roma\nsecondo piano \xE8"}, {"Data", "1/2/2024"},
                             {"DataSca", "01/03/2024"}, {"Preavviso", "0"}, {"Saldato", "No"}, {"Entrata", "No"},
                             {"Uscita", "S\xEC"}, {"Pagatore", "Rossi"}, {"Categoria", "Casa"},
                             {"Importo", "1234,50"}, {"ImportoSegnato", "-1234,50"}})
                + archivi::Record({{"Causale", "Stipendio"}, {"Data", "27/02/2024"}, {"Entrata", "S\xEC"},
                                   {"Uscita", "No"}, {"Importo", "2000"}, {"ImportoSegnato", "+2000"}, {"Saldato", "S\xEC"},
                                   {"DataSca", "27/02/2024"}, {"Preavviso", "0"}})));
        QByteArray grezzo;
        const Esito e = Esegui(QStringList{"--cartella", d.path()} + args, {}, &grezzo);
        QCOMPARE(e.err, QString());
        QCOMPARE(e.stato, 0);
        // RFC 4180, read as a reader of it reads: quoted fields, doubled quotes, CR LF.
        QList<QStringList> letto{{}};
        QString campo;
        // virgolette is true inside a quoted field. chiuso is true right after the closing quote,
        // so a quote there cannot open a new quoted field and falls through to the bare-quote
        // check.
        bool virgolette = false, chiuso = false;
        const QString t = QString::fromUtf8(grezzo);
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar ch = t[i];
            if (virgolette) {
                // Inside quotes, a doubled quote stands for one quote and the second is skipped. A
                // single quote closes the field, and anything else, line feeds included, is field
                // text.
                if (ch == '"' && i + 1 < t.size() && t[i + 1] == '"')
                    campo += '"', ++i;
                else if (ch == '"')
                    virgolette = false, chiuso = true;
                else
                    campo += ch;
            } else if (ch == '"' && campo.isEmpty() && !chiuso) {
                virgolette = true;
            } else if (ch == ',') {
                // A comma ends the field and resets chiuso for the next one.
                letto.last() << campo, campo.clear(), chiuso = false;
            } else if (ch == '\r') {
                // CR must be followed by LF. Together they end the field and the record and open a
                // new record, and ++i skips the LF.
                QVERIFY2(i + 1 < t.size() && t[i + 1] == '\n', "CR without LF");
                letto.last() << campo, campo.clear(), chiuso = false;
                letto << QStringList{};
                ++i;
            } else {
                // Outside quotes, a lone line feed or a quote is a format error.
                QVERIFY2(ch != '\n' && ch != '"', "bare line feed or quote");
                campo += ch;
            }
        }
        // The text must end outside quotes with no field pending, that is, right after a CR LF.
        QVERIFY(!virgolette && campo.isEmpty());
        // The last CR LF opens a record that stays empty, so removing it also proves the file
        // ended in CR LF.
        QCOMPARE(letto.takeLast(), QStringList{}); // the file ends with CR LF
        QCOMPARE(letto.size(), righe + 1);
        QCOMPARE(letto[0], intestazione);
        // Every record, header included, has as many fields as the header.
        for (const QStringList &r : letto)
            QCOMPARE(r.size(), intestazione.size());
        if (righe > 0)
            QCOMPARE(letto[1], prima);
    }
    // esporta ANNO FILE.xlsx: a workbook whose amounts are numbers and whose
    // dates are dates (days from 30/12/1899 with a date format).
    void workbookExport()
    {
        QTemporaryDir d;
        // The first card has a date, a due date that is not a date, a notice of 5, a code with a
        // leading zero and markup characters in the causale. The second card is an income of
        // 2000,00.
        QVERIFY(archivi::ScriviFile(
            d.filePath("2024.eur"),
            archivi::Record({{"Causale", "Affitto & <casa>"}, {"Data", "1/2/2024"}, {"DataSca", "nessuna"},
                             {"Entrata", "No"}, {"Uscita", "S\xEC"}, {"ImportoSegnato", "-1234,5"},
                             {"Preavviso", "5"}, {"CodFisc", "0123"}})
                + archivi::Record({{"Causale", "Stipendio"}, {"Data", "27/02/2024"}, {"ImportoSegnato", "+2000,00"}})));
        // The extension is in capitals and the target already holds "vecchio". It must still
        // become a workbook and fully replace the old text.
        const QString file = d.filePath("Movimenti.XLSX");
        QVERIFY(archivi::ScriviFile(file, "vecchio"));
        const Esito e = Esegui({"--cartella", d.path(), "esporta", "2024", file});
        QCOMPARE(e.err, QString());
        QCOMPARE(e.stato, 0);
        // A workbook is a ZIP archive, which begins with the local file header signature
        // "PK\x03\x04".
        QVERIFY(archivi::LeggiFile(file).startsWith("PK\x03\x04"));
        // xlsx::Membro returns one member of the archive; an empty result means the worksheet was
        // not found.
        const QByteArray foglio = xlsx::Membro(file, "xl/worksheets/sheet1.xml");
        QVERIFY2(!foglio.isEmpty(), "no worksheet");
        // Row 2: number 1, date 01/02/2024 (45323), amount -1234.5, notice 5;
        // a due date that is no date and a codice fiscale stay texts.
        for (const char *cella : {"<c r=\"A2\"><v>1</v></c>", "<c r=\"G2\"><v>5</v></c>"})
            QVERIFY2(foglio.contains(cella), cella);
        // Dates and amounts are numeric cells with a style number. 01/02/2024 is 45323 days after
        // 30/12/1899, -1234,5 becomes -1234.5, and +2000,00 becomes 2000.
        QVERIFY(QRegularExpression("<c r=\"C2\" s=\"\\d+\"><v>45323</v></c>").match(QString::fromUtf8(foglio)).hasMatch());
        QVERIFY(QRegularExpression("<c r=\"H2\" s=\"\\d+\"><v>-1234.5</v></c>").match(QString::fromUtf8(foglio)).hasMatch());
        QVERIFY(QRegularExpression("<c r=\"H3\" s=\"\\d+\"><v>2000</v></c>").match(QString::fromUtf8(foglio)).hasMatch());
        // Texts are inline strings, so "nessuna" stays text and "0123" keeps its leading zero.
        QVERIFY(foglio.contains("<c r=\"F2\" t=\"inlineStr\"><is><t>nessuna</t></is></c>"));
        QVERIFY(foglio.contains("<c r=\"K2\" t=\"inlineStr\"><is><t>0123</t></is></c>"));
        // &, < and > are written as XML entities.
        QVERIFY(foglio.contains("Affitto &amp; &lt;casa&gt;"));
        // Rows 2 and 3 hold the two cards, so no cell A4 may exist.
        QVERIFY(!foglio.contains("<c r=\"A4\""));
        QVERIFY(xlsx::Membro(file, "xl/styles.xml").contains("formatCode=\"dd/mm/yyyy\""));
        // Only the target was written: no file of the library left beside it.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files).size(), 2);
    }
    // An archive cut in the middle of a card: every list warns, lists its
    // whole cards and exits 1.
    void truncatedArchive_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("uscita"); // a part of the output
        // One whole card is followed by 1000 stray bytes, and every row's output must still show
        // that card.
        QTest::newRow("count") << QStringList{"conta", "2024"} << "1\n";
        QTest::newRow("due") << QStringList{"scadenze", "2024", "--oggi", "15/06/2024"} << "Affitto";
        QTest::newRow("find") << QStringList{"trova", "2024"} << "contiene 1 scheda.";
        QTest::newRow("find as csv") << QStringList{"trova", "2024", "--csv"} << "\r\n1,Uscita,01/02/2024,";
        QTest::newRow("primanota") << QStringList{"primanota", "2024", "--dal", "1/1/2024", "--al", "31/12/2024"}
                                   << "Affitto";
        // The trend shows the card's February expense of 500,00 under Uscite.
        QTest::newRow("trend") << QStringList{"andamento", "2024"} << "02/2024  Entrate: 0,00  Uscite: 500,00";
        QTest::newRow("export") << QStringList{"esporta", "2024", "-"} << "Affitto";
    }
    void truncatedArchive()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, uscita);
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"),
                                    archivi::Record({{"Causale", "Affitto"}, {"Data", "01/02/2024"},
                                                     {"DataSca", "01/03/2024"}, {"Preavviso", "0"}, {"Saldato", "No"},
                                                     {"Entrata", "No"}, {"ImportoSegnato", "-500,00"}})
                                        + QByteArray(1000, 'x')));
        const Esito e = Esegui(QStringList{"--cartella", d.path()} + args);
        QCOMPARE(e.stato, 1);
        // The warning gives the path, the stray byte count and the whole cards, in the singular
        // for one card.
        QVERIFY2(e.err.startsWith("finorda-cli: attenzione: " + d.filePath("2024.eur")
                                  + QString::fromUtf8(" finisce con una scheda incompleta (1000 byte in più dopo 1 "
                                                      "scheda intera)")),
                 qPrintable(e.err));
        // A single newline: the warning is the only line on standard error.
        QCOMPARE(e.err.count('\n'), 1);
        QVERIFY2(e.out.contains(uscita), qPrintable(e.out));
    }
    void printingHook_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each row ends with --pdf, and printingHook appends the PDF path as its value.
        QTest::newRow("due") << QStringList{"scadenze", "2024", "--oggi", "01/01/2024", "--pdf"};
        QTest::newRow("find") << QStringList{"trova", "2024", "--causale", "x", "--pdf"};
        QTest::newRow("card") << QStringList{"scheda", "2024", "1", "--pdf"};
        QTest::newRow("primanota") << QStringList{"primanota", "2024", "--dal", "01/01/2024", "--al", "31/01/2024", "--pdf"};
    }
    void printingHook()
    {
        QFETCH(QStringList, args);
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"),
                                    archivi::Record({{"Causale", "x"}, {"Data", "01/01/2024"}, {"DataSca", "01/01/2024"},
                                                     {"Preavviso", "0"}, {"Saldato", "No"}, {"ImportoSegnato", "+1,00"}})));
        const QString pdf = d.filePath("stampa.pdf");
        const Esito e = Esegui(QStringList{"--cartella", d.path()} + args + QStringList{pdf});
        // The option hands the list to the printing, never to standard output:
        // a PDF file, or the message that printing is not available.
        QVERIFY(e.out.isEmpty());
        // Both outcomes are accepted. If printing is available, the file must begin with "%PDF-".
        // Otherwise the status is 1, the error is that one message, and no file is made.
        if (e.stato == 0) {
            QVERIFY(archivi::LeggiFile(pdf).startsWith("%PDF-"));
        } else {
            QCOMPARE(e.stato, 1);
            QCOMPARE(e.err, QString("finorda-cli: stampa non disponibile\n"));
            QVERIFY(!QFile::exists(pdf));
        }
    }
    void controlCharactersNeverReachTheTerminal()
    {
        QTemporaryDir d;
        // The causale holds a line feed and an ESC sequence. The note is built with an explicit
        // length of 5 so its NUL byte is kept, followed by CR and the byte 0x9D.
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"),
                                    archivi::Record({{"Causale", "a\nb\x1B[2J"}, {"Note", QByteArray("x\0y\r\x9D", 5)},
                                                     {"DataSca", "01/01/2024"}, {"Preavviso", "0"}, {"Saldato", "No"}})));
        Esito e = Esegui({"--cartella", d.path(), "scheda", "2024", "1"});
        QCOMPARE(e.stato, 0);
        // Control bytes print as escapes, \n, \r or \x with two hex digits, so each field stays on
        // its own line.
        QVERIFY(e.out.contains("Causale: a\\nb\\x1B[2J\n"));
        QVERIFY(e.out.contains("Note: x\\x00y\\r\\x9D\n"));
        e = Esegui({"--cartella", d.path(), "scadenze", "2024", "--oggi", "01/01/2024"});
        // The due list for the one card is a single line because the causale's line feed is
        // escaped, and no raw ESC appears.
        QCOMPARE(e.out.count('\n'), 1);
        QVERIFY(e.out.startsWith("a\\nb\\x1B[2J"));
        QVERIFY(!e.out.contains(QChar(0x1B)));
    }

    // Whatever a command prints must reach its output: onto a full disk or a
    // closed standard output every command fails with a message.
    void outputThatCannotBeWritten_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("uscita");
        // Each command gets two rows. "pieno" sends standard output to /dev/full, where every
        // write fails for lack of space. "chiuso" runs the program with standard output closed.
        const QStringList comandi[] = {
            {"conta", "2024"},
            {"scheda", "2024", "1"},
            {"trova", "2024", "--causale", "voce"},
            {"scadenze", "2024", "--oggi", "15/06/2024"},
            {"primanota", "2024", "--dal", "01/01/2024", "--al", "31/12/2024"},
            {"esporta", "2024", "-"},
            {"importo", "5"},
            {"cf", "RSSMRA80A01H501U"},
        };
        for (const QStringList &c : comandi) {
            QTest::newRow(qPrintable(c[0] + " full")) << c << "pieno";
            QTest::newRow(qPrintable(c[0] + " closed")) << c << "chiuso";
        }
    }
    void outputThatCannotBeWritten()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, uscita);
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"), ArchivioCasuale(7, 50)));
        QProcess p;
        const QStringList tutti = QStringList{"--cartella", d.path()} + args;
        // importo and cf need no folder, so they are run with their bare arguments.
        if (uscita == "pieno") {
            p.setStandardOutputFile("/dev/full");
            p.start(FINORDA_CLI, args[0] == "importo" || args[0] == "cf" ? args : tutti);
        } else {
            // The shell closes descriptor 1 with >&- and execs the program as $0 with the rest as
            // "$@", so the program starts with no standard output at all.
            p.start("/bin/sh", QStringList{"-c", "exec \"$0\" \"$@\" >&-", FINORDA_CLI}
                                   + (args[0] == "importo" || args[0] == "cf" ? args : tutti));
        }
        // Within 20 seconds the program must exit normally with status 1 and say it could not
        // write.
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("impossibile scrivere"));
    }
    // A card that cannot be read is left out of the primanota and named:
    // the cards after it are listed, the totals add up, the command warns.
    void primanotaLeavesOutAnUnreadableCard()
    {
        QTemporaryDir d;
        // Of four cards, "rotta" has an impossible date and "senza segno" an amount without + or
        // -. The totals use only buona (+1,00) and dopo (-0,30), so the balance is 1,00 - 0,30 =
        // 0,70.
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"),
                                    archivi::Record({{"Causale", "buona"}, {"Data", "02/01/2024"}, {"ImportoSegnato", "+1,00"}})
                                        + archivi::Record({{"Causale", "rotta"}, {"Data", "99/99/2024"}, {"ImportoSegnato", "+1,00"}})
                                        + archivi::Record({{"Causale", "senza segno"}, {"Data", "03/01/2024"}, {"ImportoSegnato", "1250,00"}})
                                        + archivi::Record({{"Causale", "dopo"}, {"Data", "04/01/2024"}, {"ImportoSegnato", "-0,30"}})));
        const Esito e = Esegui({"--cartella", d.path(), "primanota", "2024", "--dal", "01/01/2024", "--al", "31/12/2024"});
        QCOMPARE(e.stato, 1);
        QVERIFY2(e.err.contains("2 schede lasciate fuori: 1 con l'importo senza segno, 1 con una data illeggibile"),
                 qPrintable(e.err));
        // The income line comes first, its type word padded to nine columns; the card after the
        // unreadable ones is still listed.
        QVERIFY(e.out.startsWith("ENTRATA  buona"));
        QVERIFY(e.out.contains("USCITA   dopo"));
        QVERIFY(!e.out.contains("senza segno"));
        QVERIFY(e.out.contains(QString::fromUtf8("TOTALE ENTRATE :              1,00 €")));
        QVERIFY(e.out.contains(QString::fromUtf8("BILANCIO ENTRATE E USCITE :   0,70 €")));
    }
    // A target named .csv gets CSV (UTF-8, RFC 4180): the headers, a line per card.
    void exportToCsvByName()
    {
        QTemporaryDir d;
        // The causale has a comma and quotes, so its field must be quoted with each quote doubled.
        // The second card has no date.
        const QByteArray tutto = archivi::Record({{"Entrata", "S\xEC"}, {"Uscita", "No"}, {"Data", "02/01/2024"},
                                                  {"Causale", "Caff\xE8, \"buono\""}, {"ImportoSegnato", "+1,50"}})
                                 + archivi::Record({{"Entrata", "No"}, {"Uscita", "S\xEC"}, {"Causale", "Luce"},
                                                    {"ImportoSegnato", "-60,00"}});
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"), tutto));
        const QString fuori = d.filePath("movimenti.csv");
        const Esito e = Esegui({"--cartella", d.path(), "esporta", "2024", fuori});
        QCOMPARE(e.stato, 0);
        const QString csv = QString::fromUtf8(archivi::LeggiFile(fuori));
        // Three lines: the header and one per card.
        const QStringList righe = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(righe.size(), 3);
        QVERIFY(righe[0].startsWith(QStringLiteral("N.,Tipo movimento,Data operazione,Causale,")));
        QVERIFY2(righe[1].startsWith(QString::fromUtf8("1,Entrata,02/01/2024,\"Caffè, \"\"buono\"\"\"")), qPrintable(righe[1]));
        QVERIFY(righe[2].startsWith(QStringLiteral("2,Uscita,")));
    }

    // The export names its own output when that cannot be written, and writes
    // no document at all when the archive cannot be read.
    void exportFailuresSayWhich()
    {
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"), ArchivioCasuale(3, 5)));
        // The output lies in a folder that does not exist. The message must name that output and
        // not the archive, which was read fine.
        const QString fuori = d.filePath("manca/Movimenti.xls");
        Esito e = Esegui({"--cartella", d.path(), "esporta", "2024", fuori});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.err.contains(fuori));
        QVERIFY(!e.err.contains("2024.eur"));
        // mkpath(".") makes 2025.eur a folder. Exporting that year to standard output writes
        // nothing, and exporting it to a file creates no file.
        QVERIFY(QDir(d.filePath("2025.eur")).mkpath("."));
        e = Esegui({"--cartella", d.path(), "esporta", "2025", "-"});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.out.isEmpty());
        e = Esegui({"--cartella", d.path(), "esporta", "2025", d.filePath("x.xls")});
        QCOMPARE(e.stato, 1);
        QVERIFY(!QFile::exists(d.filePath("x.xls")));
    }
    // An export into a file on a disk that fills up leaves the old file byte
    // for byte and nothing beside it, and says why; with room for exactly the
    // whole document the file is replaced.
    void exportOntoAFullDiskSaysWhy_data()
    {
        QTest::addColumn<qint64>("spazio"); // bytes the disk takes; 0 or less: the document's size plus this
        // Two fixed limits well under the document, one a byte short of it (documento.size() - 1),
        // and one exactly its size, which must succeed.
        QTest::newRow("16 KiB") << qint64(16 * 1024);
        QTest::newRow("one output buffer") << qint64(1 << 20);
        QTest::newRow("a byte short") << qint64(-1);
        QTest::newRow("room for the whole file") << qint64(0);
    }
    void exportOntoAFullDiskSaysWhy()
    {
        QFETCH(qint64, spazio);
        QTemporaryDir d;
        // 3000 cards give a document over 2 MiB, larger than every positive limit in the rows.
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"), ArchivioCasuale(91, 3000)));
        QByteArray documento;
        // The document is first written to standard output with no limit, giving the reference
        // bytes.
        QCOMPARE(Esegui({"--cartella", d.path(), "esporta", "2024", "-"}, {}, &documento).stato, 0);
        QVERIFY(documento.size() > 2 * (1 << 20));
        const QString file = d.filePath("Movimenti.xls");
        // The old file is 300 KiB of bytes from seed 19, so any partial overwrite would show in
        // the comparison.
        QByteArray vecchio(300 * 1024, Qt::Uninitialized);
        QRandomGenerator g(19);
        for (char &c : vecchio)
            c = char(g.bounded(256));
        QVERIFY(archivi::ScriviFile(file, vecchio));

        processo::Opzioni o;
        // A spazio of 0 or less is added to the document size: 0 gives exactly its size and -1 one
        // byte less.
        const rlim_t limite = rlim_t(spazio > 0 ? spazio : documento.size() + spazio);
        // The child is prepared with guasti::DiscoPienoDopoExec(limite) through the nelFiglio
        // option. That is why this run calls processo::Esegui directly rather than the local
        // wrapper.
        o.nelFiglio = guasti::DiscoPienoDopoExec(limite);
        const Esito e = processo::Esegui(FINORDA_CLI, {"--cartella", d.path(), "esporta", "2024", file}, o);
        // With room for the whole document, the old file is replaced by it. Otherwise the error
        // names the file and the reason, and the old bytes remain.
        if (spazio == 0) {
            QCOMPARE(e.stato, 0);
            QVERIFY(archivi::LeggiFile(file) == documento);
        } else {
            QCOMPARE(e.stato, 1);
            QCOMPARE(e.err, "finorda-cli: impossibile scrivere " + file + ": spazio su disco esaurito\n");
            QVERIFY(archivi::LeggiFile(file) == vecchio);
        }
        // Hidden and system entries are listed too, so no temporary file may remain beside the
        // target.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({"2024.eur", "Movimenti.xls"}));
    }
    // An archive that is a link loop, or a link to nowhere, is unreadable for
    // every command: never an empty year.
    void archiveLinkLoopIsUnreadable_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("count") << QStringList{"conta", "2024"};
        QTest::newRow("card") << QStringList{"scheda", "2024", "1"};
        QTest::newRow("find") << QStringList{"trova", "2024"};
        QTest::newRow("due") << QStringList{"scadenze", "2024"};
        QTest::newRow("export") << QStringList{"esporta", "2024", "-"};
        QTest::newRow("primanota") << QStringList{"primanota", "2024", "--dal", "01/01/2024", "--al", "31/01/2024"};
    }
    void archiveLinkLoopIsUnreadable()
    {
        QFETCH(QStringList, args);
        QTemporaryDir d;
        // QFile::link makes 2024.eur a symbolic link to itself, so opening it can never reach a
        // file.
        QVERIFY(QFile::link(d.filePath("2024.eur"), d.filePath("2024.eur")));
        const Esito e = Esegui(QStringList{"--cartella", d.path()} + args);
        // Each command must fail with "impossibile leggere" and print nothing, rather than treat
        // the year as empty.
        QCOMPARE(e.stato, 1);
        QVERIFY(e.err.contains("impossibile leggere"));
        QVERIFY(e.out.isEmpty());
    }
    // The export never replaces a file the program keeps, named directly or through a link.
    void exportNeverLandsOnTheProgramsFiles_data()
    {
        QTest::addColumn<QString>("bersaglio");
        // Each target is a file already in the folder: this year's archive, another year's,
        // unins000.dll, a link to the archive, or a file under Documenti_Allegati.
        QTest::newRow("the archive") << "2024.eur";
        QTest::newRow("another year") << "2023.eur";
        QTest::newRow("the password file") << "unins000.dll";
        QTest::newRow("a link to the archive") << "collegamento.xls";
        QTest::newRow("an attachment") << "Documenti_Allegati/ricevuta.pdf";
    }
    void exportNeverLandsOnTheProgramsFiles()
    {
        QFETCH(QString, bersaglio);
        QTemporaryDir d;
        const QByteArray archivio = ArchivioCasuale(5, 3);
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"), archivio));
        QVERIFY(archivi::ScriviFile(d.filePath("2023.eur"), "vecchio"));
        QVERIFY(archivi::ScriviFile(d.filePath("unins000.dll"), "[Accesso]"));
        QVERIFY(QDir(d.path()).mkpath("Documenti_Allegati"));
        QVERIFY(archivi::ScriviFile(d.filePath("Documenti_Allegati/ricevuta.pdf"), "pdf"));
        // collegamento.xls has an export extension but is a symbolic link to 2024.eur.
        QVERIFY(QFile::link(d.filePath("2024.eur"), d.filePath("collegamento.xls")));
        const Esito e = Esegui({"--cartella", d.path(), "esporta", "2024", d.filePath(bersaglio)});
        // The export is refused with "rifiutata", and every existing file stays byte for byte as
        // written.
        QCOMPARE(e.stato, 1);
        QVERIFY(e.err.contains("rifiutata"));
        QCOMPARE(archivi::LeggiFile(d.filePath("2024.eur")), archivio);
        QCOMPARE(archivi::LeggiFile(d.filePath("2023.eur")), QByteArray("vecchio"));
        QCOMPARE(archivi::LeggiFile(d.filePath("unins000.dll")), QByteArray("[Accesso]"));
        QCOMPARE(archivi::LeggiFile(d.filePath("Documenti_Allegati/ricevuta.pdf")), QByteArray("pdf"));
        // Beside them, an export of another name is written.
        QCOMPARE(Esegui({"--cartella", d.path(), "esporta", "2024", d.filePath("Movimenti.xls")}).stato, 0);
    }
    // Standard input is read in bounded memory: a line longer than any text
    // the program takes is refused with a message, and the next one is read.
    void amountsFromEndlessLines()
    {
        const Esito e = Esegui({"importo"}, "1\n" + QByteArray(5'000'000, '9') + "\n2,5\n" + QByteArray(251, '7'));
        QCOMPARE(e.stato, 1);
        QCOMPARE(e.out, QString("1,00\n2,50\n"));
        QCOMPARE(e.err.count("troppo lunga"), 2);
        QVERIFY(e.err.contains("riga 2 "));
        QVERIFY(e.err.contains("riga 4 "));
        // 248 ones plus ",5" make 250 characters before CR LF. This line is accepted while the
        // 251-character line above is not, so the bound lies between the two.
        const Esito giusta = Esegui({"importo"}, QByteArray(248, '1') + ",5\r\n");
        QCOMPARE(giusta.stato, 0);
        QCOMPARE(giusta.err, QString());
    }
    // A folder whose name is not UTF-8 is used as it is, never as another name.
    void folderNamedInAnotherEncoding()
    {
        QTemporaryDir d;
        // The last two bytes of the folder name are not valid UTF-8 on their own.
        const QByteArray cartella = QFile::encodeName(d.path()) + "/anno\xFF\xFE";
        QCOMPARE(::mkdir(cartella.constData(), 0755), 0);
        const QByteArray archivio = ArchivioCasuale(11, 4);
        FILE *file = std::fopen((cartella + "/2024.eur").constData(), "wb");
        QVERIFY(file);
        QCOMPARE(std::fwrite(archivio.constData(), 1, size_t(archivio.size()), file), size_t(archivio.size()));
        std::fclose(file);
        QProcess p;
        // The shell builds the name with printf's octal escapes \377 and \376, the same two bytes,
        // so the program receives them as they are. $0 is the program and $1 the temporary path.
        p.start("/bin/sh", {"-c", "exec \"$0\" --cartella \"$1/$(printf 'anno\\377\\376')\" conta 2024", FINORDA_CLI,
                            d.path()});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        // Four cards were written, so the count is 4.
        QCOMPARE(p.readAllStandardOutput(), QByteArray("4\n"));
        // Nothing was made under another name beside it.
        int voci = 0;
        // readdir counts the temporary folder's entries other than . and .., and there must be
        // exactly one, the folder made above.
        DIR *cartelle = ::opendir(QFile::encodeName(d.path()).constData());
        QVERIFY(cartelle);
        while (const dirent *v = ::readdir(cartelle))
            voci += std::strcmp(v->d_name, ".") != 0 && std::strcmp(v->d_name, "..") != 0;
        ::closedir(cartelle);
        QCOMPARE(voci, 1);
    }
    void countInAFolderThatCannotBeRead()
    {
        QTemporaryDir d;
        // A folder that does not exist, and then a regular file in its place, both make the count
        // fail with 1 rather than report 0.
        Esito e = Esegui({"--cartella", d.filePath("manca"), "conta", "2024"});
        QCOMPARE(e.stato, 1);
        QVERIFY(!e.err.isEmpty());
        QVERIFY(archivi::ScriviFile(d.filePath("file"), "x"));
        e = Esegui({"--cartella", d.filePath("file"), "conta", "2024"});
        QCOMPARE(e.stato, 1);
    }
};

// QTEST_GUILESS_MAIN runs every slot without a GUI application. The moc include supplies the
// meta-object code that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
