// finorda-cli avvisi, ripeti and budget: their output contracts, run as the
// program a cron job or a script would run.
#include <QTemporaryDir>
#include <QDir>
#include <QTest>

#include "archivi.h"
#include "processo.h"

using archivi::Record;
using processo::Esito;

namespace {

// Runs the finorda-cli executable at the path given by FINORDA_CLI and returns an Esito holding
// the exit status and the captured stdout and stderr. The tests below expect status 0 on success,
// 1 when the data has a problem, and 2 when the arguments are wrong.
Esito Esegui(const QStringList &args) { return processo::Esegui(FINORDA_CLI, args); }

// Builds the bytes of one card with archivi::Record. The sign of segnato decides which of Entrata
// and Uscita gets the yes value. Importo is segnato without its first character, so segnato must
// always start with a sign: "+120,50" gives an Importo of "120,50". Payer, beneficiary and the
// "canone" note are fixed for every card.
QByteArray Carta(const QByteArray &data, const QByteArray &scadenza, const QByteArray &preavviso,
                 const QByteArray &saldato, const QByteArray &causale, const QByteArray &categoria = "Casa",
                 const QByteArray &segnato = "-850,00")
{
    // Only a leading '+' makes the card incoming. Any other first character makes it outgoing.
    const bool entrata = segnato.startsWith('+');
    return Record({{"Entrata", entrata ? "S\xEC" : "No"},
                   {"Uscita", entrata ? "No" : "S\xEC"},
                   {"Data", data},
                   {"Causale", causale},
                   {"DataSca", scadenza},
                   {"Preavviso", preavviso},
                   {"Importo", segnato.mid(1)},
                   {"ImportoSegnato", segnato},
                   {"Pagatore", "Cliente Spa"},
                   {"Beneficiario", "Immobiliare Po"},
                   {"Categoria", categoria},
                   {"Note", "canone"},
                   {"Saldato", saldato}});
}

} // namespace

// Each slot runs the real executable against a fresh QTemporaryDir. It then checks the exact
// output, the exit status and the files left behind, the way a script would see them.
class TestPianificazioneCli : public QObject
{
    Q_OBJECT
private slots:
    // verifica: every problem of the folder on a line of its own, exit 1;
    // a folder without problems says so, exit 0.
    void verificaNamesEveryProblem()
    {
        QTemporaryDir d;
        // The first pass uses a single well-formed card, so the summary counts 1 year, 1 card and
        // 0 backups.
        const QByteArray buona = Carta("10/01/2026", "10/01/2026", "0", "No", "Buona");
        QVERIFY(archivi::ScriviFile(d.filePath("2026.eur"), buona));
        Esito e = Esegui({"--cartella", d.path(), "verifica"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QStringLiteral("Nessun problema: 1 anno, 1 scheda, 0 copie controllati.\n"));

        QByteArray senzaBeneficiario = Carta("11/01/2026", "11/01/2026", "0", "No", "Senza beneficiario");
        // The beneficiary's text is overwritten with NULs, and its leading byte is zeroed too.
        // That byte acts as the length prefix, as the File01 write below shows. Together they make
        // the field empty rather than merely blank.
        senzaBeneficiario.replace("Immobiliare Po", QByteArray(14, '\0'));
        senzaBeneficiario[archivi::Offset("Beneficiario")] = 0;
        // The lowercase "no" in Saldato is not one of the two accepted values, so card 2026/3 gets
        // a line for it.
        QByteArray allegato = Carta("12/01/2026", "12/01/2026", "0", "no", "Con allegato");
        QByteArray nome = "fattura.pdf";
        // Writes a length byte followed by "fattura.pdf" at the File01 offset. No such file exists
        // in the folder, so the attachment is reported missing.
        allegato.replace(archivi::Offset("File01"), 1 + nome.size(), char(nome.size()) + nome);
        // The 4 trailing bytes of "coda" are what produce "4 byte dopo 3 schede intere".
        QVERIFY(archivi::ScriviFile(d.filePath("2026.eur"), buona + senzaBeneficiario + allegato + "coda"));
        QVERIFY(QDir(d.path()).mkpath("Copie"));
        // A file named like a full backup but holding plain text has to be reported as a damaged
        // backup.
        QVERIFY(archivi::ScriviFile(d.filePath("Copie/Finorda-20260101-100000-completa.tar.zst"), "non una copia"));
        // A discarded journal file is reported on a line of its own. Only its prefix is checked,
        // because the message text after the tab is not fixed here.
        QVERIFY(archivi::ScriviFile(d.filePath("2026.eur.diario.scartato-20260101-100000"), "x"));
        e = Esegui({"--cartella", d.path(), "verifica"});
        QCOMPARE(e.stato, 1);
        const QStringList righe = e.out.split('\n', Qt::SkipEmptyParts);
        // Lines are matched by prefix in any order, so the order of the problems is not part of
        // the contract.
        const auto riga = [&](const QString &inizio) {
            return std::any_of(righe.begin(), righe.end(), [&](const QString &r) { return r.startsWith(inizio); });
        };
        QVERIFY2(riga("2026.eur.diario.scartato-20260101-100000\t"), qPrintable(e.out));
        QVERIFY2(riga("2026.eur\tfinisce con una scheda incompleta (4 byte dopo 3 schede intere)"), qPrintable(e.out));
        QVERIFY2(riga("2026/2\tper salvare la scheda \u00E8 necessario indicare il nome del beneficiario."), qPrintable(e.out));
        QVERIFY2(riga("2026/3\tSaldato non \u00E8 n\u00E9 \u00ABS\u00EC\u00BB n\u00E9 \u00ABNo\u00BB"), qPrintable(e.out));
        QVERIFY2(riga("2026/3\tl'allegato fattura.pdf manca"), qPrintable(e.out));
        QVERIFY2(riga("Copie/Finorda-20260101-100000-completa.tar.zst\tcopia danneggiata"), qPrintable(e.out));
        // The good card must produce no line, so the problems are tied to the cards that have
        // them.
        QVERIFY(!riga("2026/1\t"));
        // The stderr count must equal the number of stdout lines. That is at least the six lines
        // checked above.
        QCOMPARE(e.err, QStringLiteral("finorda-cli: problemi trovati: %1\n").arg(righe.size()));
    }

    void avvisiPrintsEveryYearsDueCards()
    {
        QTemporaryDir d;
        // The 2025 cards cover four cases: due 10/01 with no notice, due 31/01 with 20 days'
        // notice, already settled, and an impossible day 99.
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"),
                                    Carta("10/12/2025", "10/01/2026", "0", "No", "Fattura \xE8 dicembre")
                                        + Carta("10/12/2025", "31/01/2026", "20", "No", "Affitto\tgennaio")
                                        + Carta("10/12/2025", "10/01/2026", "0", "S\xEC", "Saldata")
                                        + Carta("10/12/2025", "99/01/2026", "0", "No", "Rotta")));
        // An incoming card in another year, with an empty category, shows that every year file is
        // read.
        QVERIFY(archivi::ScriviFile(d.filePath("2026.eur"), Carta("02/01/2026", "12/01/2026", "0", "No", "Incasso", "",
                                                                  "+120,50")));
        // The card with an unreadable due date is left out and named: a warning, exit 1.
        Esito e = Esegui({"--cartella", d.path(), "avvisi", "--oggi", "12/01/2026"});
        QCOMPARE(e.stato, 1);
        // Lines are ordered by due date across years, not by file. 10/01 is past the day, so it is
        // "scaduta". 31/01 minus 20 days is 11/01, which is on or before 12/01, so it is "in
        // scadenza". The settled card is omitted. The tab in the causale is written as backslash-t
        // so the columns stay tab-separated. The last column is the beneficiary for outgoing cards
        // and the payer for incoming ones.
        QCOMPARE(e.out, QString::fromUtf8("2025/1\t10/01/2026\t-850,00\tFattura è dicembre\tImmobiliare Po\tscaduta\n"
                                          "2026/1\t12/01/2026\t+120,50\tIncasso\tCliente Spa\tin scadenza\n"
                                          "2025/2\t31/01/2026\t-850,00\tAffitto\\tgennaio\tImmobiliare Po\tin scadenza\n"));
        QVERIFY2(e.err.contains(QStringLiteral("1 scheda con la data di scadenza")), qPrintable(e.err));

        // Nothing due that day; the unreadable card is named again.
        e = Esegui({"--cartella", d.path(), "avvisi", "--oggi", "01/01/2026"});
        // On 01/01 the 10/01 card has no notice and the 31/01 card only falls due from 11/01, so
        // nothing is printed. The unreadable card still makes the exit status 1.
        QCOMPARE(e.stato, 1);
        QCOMPARE(e.out, QString());

        // An impossible --oggi date and an unknown option are both argument errors.
        QCOMPARE(Esegui({"--cartella", d.path(), "avvisi", "--oggi", "31/02/2026"}).stato, 2);
        QCOMPARE(Esegui({"--cartella", d.path(), "avvisi", "--ieri", "01/01/2026"}).stato, 2);
        QTemporaryDir vuota;
        // An empty folder is not an error, and avvisi must create no year file in it.
        e = Esegui({"--cartella", vuota.path(), "avvisi"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QString());
        QVERIFY(QDir(vuota.path()).entryList(QDir::Files).isEmpty());
    }

    void ripetiMakesCopiesYearByYear()
    {
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"), Carta("31/10/2025", "31/10/2025", "5", "S\xEC", "Affitto")));
        // The source card is settled and has a 5-day notice. Copies keep the month end, clamped to
        // the month's length: 30/11, 31/12, 31/01, 28/02. --lavorativo moves only the due date off
        // weekends. 30/11/2025 is a Sunday and goes to 01/12, 31/01/2026 is a Saturday and goes to
        // 02/02, and 28/02/2026 goes to 02/03. 31/12/2025 is a Wednesday and stays.
        Esito e = Esegui({"--cartella", d.path(), "ripeti", "2025", "1", "--ogni", "1", "--volte", "4", "--lavorativo"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QStringLiteral("2025/2\t30/11/2025\t01/12/2025\n"
                                       "2025/3\t31/12/2025\t31/12/2025\n"
                                       "2026/1\t31/01/2026\t02/02/2026\n"
                                       "2026/2\t28/02/2026\t02/03/2026\n"));
        // Copies dated 2026 go into 2026.eur, and here there are two of them. A copy is always
        // unsettled and its note is tagged with the card it came from.
        const QByteArray a2026 = archivi::LeggiFile(d.filePath("2026.eur"));
        QCOMPARE(a2026.size(), 2 * archivi::kRecord);
        QCOMPARE(archivi::CampoGrezzo(a2026, 1, "Saldato"), QByteArray("No"));
        QCOMPARE(archivi::CampoGrezzo(a2026, 1, "Note"), QByteArray("canone [Serie 2025/1]"));
        QCOMPARE(archivi::CampoGrezzo(a2026, 1, "Causale"), QByteArray("Affitto"));
        QCOMPARE(archivi::CampoGrezzo(a2026, 1, "ImportoSegnato"), QByteArray("-850,00"));

        // From 31/10/2025 every 6 months gives 30/04/2026, 31/10/2026 and 30/04/2027. The --fino
        // date is inclusive. The new copies follow the existing 2026 cards, starting at 2026/3.
        e = Esegui({"--cartella", d.path(), "ripeti", "2025", "1", "--ogni", "6", "--fino", "30/04/2027"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QStringLiteral("2026/3\t30/04/2026\t30/04/2026\n"
                                       "2026/4\t31/10/2026\t31/10/2026\n"
                                       "2027/1\t30/04/2027\t30/04/2027\n"));
    }

    // A series listed from any of its cards, then deleted from a date on:
    // the cards stay, annulled, and the listing tells so.
    void serieListsAndDeletes()
    {
        QTemporaryDir d;
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"), Carta("31/10/2025", "31/10/2025", "5", "S\xEC", "Affitto")));
        // Without --lavorativo each due date equals its card date.
        QCOMPARE(Esegui({"--cartella", d.path(), "ripeti", "2025", "1", "--ogni", "1", "--volte", "3"}).stato, 0);
        // The listing holds only the copies, not the card they were made from. The columns are
        // number, date, due date, signed amount and state.
        const QString tutte = QStringLiteral("2025/2\t30/11/2025\t30/11/2025\t-850,00\tda saldare\n"
                                             "2025/3\t31/12/2025\t31/12/2025\t-850,00\tda saldare\n"
                                             "2026/1\t31/01/2026\t31/01/2026\t-850,00\tda saldare\n");
        // From the card it was made from and from one of its copies alike.
        Esito e = Esegui({"--cartella", d.path(), "serie", "2025", "1"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, tutte);
        QCOMPARE(Esegui({"--cartella", d.path(), "serie", "2026", "1"}).out, tutte);
        const QByteArray prima = archivi::LeggiFile(d.filePath("2025.eur"));
        // Only cards dated on or after 01/12/2025 are annulled: 30/11 stays due.
        e = Esegui({"--cartella", d.path(), "serie", "2025", "2", "--elimina-dal", "01/12/2025"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QStringLiteral("2025/2\t30/11/2025\t30/11/2025\t-850,00\tda saldare\n"
                                       "2025/3\t31/12/2025\t31/12/2025\t-0,00\tannullata\n"
                                       "2026/1\t31/01/2026\t31/01/2026\t-0,00\tannullata\n"));
        const QByteArray dopo = archivi::LeggiFile(d.filePath("2025.eur"));
        // Annulling rewrites cards in place. The file keeps its size, and the first two records
        // are unchanged byte for byte.
        QCOMPARE(dopo.size(), prima.size());
        QCOMPARE(dopo.left(2 * archivi::kRecord), prima.left(2 * archivi::kRecord));
        QCOMPARE(archivi::CampoGrezzo(dopo, 3, "Causale"), QByteArray("ANNULLATA - Affitto"));

        // An unknown card is a data error (1), while a missing number or an impossible date is an
        // argument error (2). None of the three changes the file.
        QCOMPARE(Esegui({"--cartella", d.path(), "serie", "2025", "9"}).stato, 1);
        QCOMPARE(Esegui({"--cartella", d.path(), "serie", "2025"}).stato, 2);
        QCOMPARE(Esegui({"--cartella", d.path(), "serie", "2025", "2", "--elimina-dal", "31/02/2026"}).stato, 2);
        QCOMPARE(archivi::LeggiFile(d.filePath("2025.eur")), dopo);
    }

    void ripetiRefusals_data()
    {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<int>("stato");
        QTest::newRow("no interval") << QStringList{"ripeti", "2025", "1", "--volte", "2"} << 2;
        QTest::newRow("both counts") << QStringList{"ripeti", "2025", "1", "--ogni", "1", "--volte", "2", "--fino", "01/01/2026"} << 2;
        QTest::newRow("neither count") << QStringList{"ripeti", "2025", "1", "--ogni", "1"} << 2;
        // An interval of 5 months is refused as an argument error, while 1 and 6 are accepted
        // above.
        QTest::newRow("interval of 5") << QStringList{"ripeti", "2025", "1", "--ogni", "5", "--volte", "2"} << 2;
        QTest::newRow("zero times") << QStringList{"ripeti", "2025", "1", "--ogni", "1", "--volte", "0"} << 2;
        QTest::newRow("not a date") << QStringList{"ripeti", "2025", "1", "--ogni", "1", "--fino", "30/02/2026"} << 2;
        QTest::newRow("no such card") << QStringList{"ripeti", "2025", "9", "--ogni", "1", "--volte", "2"} << 1;
        QTest::newRow("missing year") << QStringList{"ripeti", "2024", "1", "--ogni", "1", "--volte", "2"} << 1;
        // The first copy would be 30/11/2025, which is already after 01/11/2025. With nothing to
        // make, this is a data error.
        QTest::newRow("until before the first copy") << QStringList{"ripeti", "2025", "1", "--ogni", "1", "--fino", "01/11/2025"} << 1;
    }
    void ripetiRefusals()
    {
        QFETCH(QStringList, argomenti);
        QFETCH(int, stato);
        QTemporaryDir d;
        const QByteArray prima = Carta("31/10/2025", "31/10/2025", "5", "No", "Affitto");
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"), prima));
        // Whatever the refusal, nothing goes to stdout, something goes to stderr, 2025.eur keeps
        // its bytes and no 2026.eur appears.
        const Esito e = Esegui(QStringList{"--cartella", d.path()} + argomenti);
        QCOMPARE(e.stato, stato);
        QCOMPARE(e.out, QString());
        QVERIFY(!e.err.isEmpty());
        QCOMPARE(archivi::LeggiFile(d.filePath("2025.eur")), prima);
        QVERIFY(!QFile::exists(d.filePath("2026.eur")));
    }

    void budgetSetsAndPrints()
    {
        QTemporaryDir d;
        // Casa spends 800 + 800 = 1600,00. The +99,00 income in Casa does not reduce that
        // spending. Svago has no budget, so it falls under "Senza budget".
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"),
                                    Carta("05/01/2025", "05/01/2025", "0", "S\xEC", "Affitto", "Casa", "-800,00")
                                        + Carta("05/02/2025", "05/02/2025", "0", "S\xEC", "Affitto", "Casa", "-800,00")
                                        + Carta("05/02/2025", "05/02/2025", "0", "S\xEC", "Luce", "Bollette", "-61,30")
                                        + Carta("05/02/2025", "05/02/2025", "0", "S\xEC", "Cinema", "Svago", "-12,00")
                                        + Carta("05/02/2025", "05/02/2025", "0", "S\xEC", "Incasso", "Casa", "+99,00")));
        // Amounts are accepted with a thousands dot ("1.500,00") or as a plain integer ("600").
        QCOMPARE(Esegui({"--cartella", d.path(), "budget", "2025", "--imposta", "Casa", "1.500,00"}).stato, 0);
        QCOMPARE(Esegui({"--cartella", d.path(), "budget", "2025", "--imposta", "Bollette", "600"}).stato, 0);
        Esito e = Esegui({"--cartella", d.path(), "budget", "2025"});
        QCOMPARE(e.stato, 0);
        // The columns are category, budget, spent, and budget minus spent. Casa gives 1500 − 1600
        // = −100,00 and Bollette gives 600 − 61,30 = 538,70.
        QCOMPARE(e.out, QStringLiteral("Casa\t1500,00\t1600,00\t-100,00\n"
                                       "Bollette\t600,00\t61,30\t538,70\n"
                                       "Senza budget\t-\t12,00\t-\n"));
        // Setting a category again replaces its budget, giving 2000 − 1600 = 400,00.
        QCOMPARE(Esegui({"--cartella", d.path(), "budget", "2025", "--imposta", "Casa", "2000"}).stato, 0);
        e = Esegui({"--cartella", d.path(), "budget", "2025"});
        QVERIFY(e.out.startsWith(QStringLiteral("Casa\t2000,00\t1600,00\t400,00\n")));
        // Another year has no budget: only the line of what was spent.
        e = Esegui({"--cartella", d.path(), "budget", "2024"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QStringLiteral("Senza budget\t-\t0,00\t-\n"));
        // Reading a year with no file prints the zero line and creates no file.
        QVERIFY(!QFile::exists(d.filePath("2024.eur")));

        // A negative amount, a missing amount, a two-digit year and an unknown option are all
        // argument errors.
        QCOMPARE(Esegui({"--cartella", d.path(), "budget", "2025", "--imposta", "Casa", "-5"}).stato, 2);
        QCOMPARE(Esegui({"--cartella", d.path(), "budget", "2025", "--imposta", "Casa"}).stato, 2);
        QCOMPARE(Esegui({"--cartella", d.path(), "budget", "25", "--imposta", "Casa", "5"}).stato, 2);
        QCOMPARE(Esegui({"--cartella", d.path(), "budget", "2025", "--togli", "Casa", "5"}).stato, 2);
    }

    void usageNamesTheNewCommands()
    {
        // The usage text goes to stdout with status 0, and it must show the syntax of each new
        // command.
        const Esito e = Esegui({"--help"});
        QCOMPARE(e.stato, 0);
        for (const char *nome : {"avvisi [--oggi", "ripeti ANNO N --ogni MESI", "budget ANNO [--imposta"})
            QVERIFY2(e.out.contains(QLatin1String(nome)), nome);
    }
};

// The test runs without a GUI. The moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_GUILESS_MAIN(TestPianificazioneCli)
#include "test_pianificazione_cli.moc"
