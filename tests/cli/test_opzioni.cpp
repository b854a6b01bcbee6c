// The conventions of the command line, read from the table: what a synopsis
// declares and how a command line is read against it.
#include <QTest>

#include "cli/comandi.h"
#include "cli/opzioni.h"

#include <array>

namespace {

// A handler that does nothing. The rows below only supply their synopsis and limits, since these
// tests only parse command lines.
int Nulla(cli::Contesto &, const QStringList &) { return 0; }

// A table of its own, with the shapes of synopsis the commands use.
constexpr std::array kProva = {
    ComandoCli{"conta", "ANNO", "", true, true, 1, 1, Nulla},
    ComandoCli{"scheda", "ANNO N [--pdf FILE]", "", true, true, 2, 4, Nulla},
    ComandoCli{"elenco", "ANNO [--dal GG/MM/AAAA --al GG/MM/AAAA] [--csv | --png FILE | --pdf FILE]", "", true, true,
               1, -1, Nulla},
    ComandoCli{"primanota", "ANNO --dal GG/MM/AAAA --al GG/MM/AAAA [--causale T]", "", true, true, 1, -1, Nulla},
    ComandoCli{"importa", "PERCORSO... [--anno ANNO] [--anteprima]", "", true, false, 1, -1, Nulla},
    ComandoCli{"ripristina", "COPIA [ANNO...]", "", true, false, 1, -1, Nulla},
    ComandoCli{"importo", "[TESTO...]", "", false, false, 0, -1, Nulla},
    ComandoCli{"ditta", "[ID [DENOMINAZIONE]]", "", true, false, 0, 2, Nulla},
    ComandoCli{"copie", "[--verifica] [--csv]", "", true, false, 0, 0, Nulla},
};

// Renders each declared option as text: the name, then "=VALUE", then ",MORE" for any further
// values, then "!" when required, then "|n" for alternative group n. For example, `--imposta
// CATEGORIA IMPORTO` becomes "--imposta=CATEGORIA,IMPORTO" and `--csv` in group 1 becomes
// "--csv|1". Group 0 adds nothing.
QString Opzioni(const cli::Dichiarazione &d)
{
    QStringList l;
    for (const cli::Dichiarazione::Opzione &o : d.opzioni)
        l << o.nome + (o.valore.isEmpty() ? QString() : "=" + o.valore)
                 + (o.altriValori.isEmpty() ? QString() : "," + o.altriValori.join(',')) + (o.obbligatoria ? "!" : "")
                 + (o.alternativa ? "|" + QString::number(o.alternativa) : QString());
    // Options keep the order of the synopsis, so the expected strings list them in that order.
    return l.join(' ');
}

} // namespace

class TestOpzioni : public QObject
{
    Q_OBJECT
private slots:
    // A `massimo` of -1 means no upper bound.
    void synopsis_data()
    {
        QTest::addColumn<QString>("sintassi");
        QTest::addColumn<QString>("opzioni");     // name=VALUE, ! required, |n alternative group
        QTest::addColumn<QString>("posizionali");
        QTest::addColumn<int>("minimo");
        QTest::addColumn<int>("massimo");
        QTest::newRow("year") << "ANNO" << "" << "ANNO" << 1 << 1;
        QTest::newRow("none") << "" << "" << "" << 0 << 0;
        // A bracketed option counts toward neither the positionals nor their limits.
        QTest::newRow("option with value") << "ANNO N [--pdf FILE]" << "--pdf=FILE" << "ANNO N" << 2 << 2;
        // Options outside brackets are required and get "!"; the bracketed `--causale` does not.
        QTest::newRow("required options")
            << "ANNO --dal GG/MM/AAAA --al GG/MM/AAAA [--causale T]" << "--dal=GG/MM/AAAA! --al=GG/MM/AAAA! --causale=T"
            << "ANNO" << 1 << 1;
        // Options joined by "|" within one bracket share group 1; `--dal` and `--al` sit in a
        // bracket without "|" and get no group.
        QTest::newRow("alternatives")
            << "ANNO [--dal GG/MM/AAAA --al GG/MM/AAAA] [--causale T] [--csv | --png FILE | --pdf FILE]"
            << "--dal=GG/MM/AAAA --al=GG/MM/AAAA --causale=T --csv|1 --png=FILE|1 --pdf=FILE|1" << "ANNO" << 1 << 1;
        // "..." lifts the maximum to -1 and is dropped from the positional's name.
        QTest::newRow("flags and repeated paths")
            << "PERCORSO... [--anno ANNO] [--anteprima]" << "--anno=ANNO --anteprima" << "PERCORSO" << 1 << -1;
        QTest::newRow("optional repeated") << "COPIA [ANNO...]" << "" << "COPIA ANNO" << 1 << -1;
        // Each nested bracket is optional, so the count runs from 0 to 2.
        QTest::newRow("nested optional") << "[ID [DENOMINAZIONE]]" << "" << "ID DENOMINAZIONE" << 0 << 2;
        // "FILE|-" does not start with "--", so it stays a single positional, bar included.
        QTest::newRow("file or standard output") << "ANNO FILE|-" << "" << "ANNO FILE|-" << 2 << 2;
        QTest::newRow("two flags") << "[--verifica] [--csv]" << "--verifica --csv" << "" << 0 << 0;
        // A parenthesised choice forms group 1 without marking either option "!", while `--ogni`
        // outside any bracket is required.
        QTest::newRow("a choice the command requires")
            << "ANNO N --ogni MESI (--volte K | --fino GG/MM/AAAA) [--lavorativo]"
            << "--ogni=MESI! --volte=K|1 --fino=GG/MM/AAAA|1 --lavorativo" << "ANNO N" << 2 << 2;
        QTest::newRow("an option of two values") << "ANNO [--imposta CATEGORIA IMPORTO]" << "--imposta=CATEGORIA,IMPORTO"
                                                 << "ANNO" << 1 << 1;
    }
    void synopsis()
    {
        QFETCH(QString, sintassi);
        QFETCH(QString, opzioni);
        QFETCH(QString, posizionali);
        QFETCH(int, minimo);
        QFETCH(int, massimo);
        // Only the synopsis text is parsed; no table row is involved.
        const cli::Dichiarazione d = cli::LeggiSintassi(sintassi);
        QCOMPARE(Opzioni(d), opzioni);
        QCOMPARE(d.posizionali.join(' '), posizionali);
        QCOMPARE(d.minimo, minimo);
        QCOMPARE(d.massimo, massimo);
    }

    // Every wrong usage in one line, saying what is wrong.
    void wrongUsage_data()
    {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<QString>("errore");
        QTest::newRow("nothing") << QStringList{} << "manca il comando";
        QTest::newRow("unknown command") << QStringList{"frobnica"} << "comando sconosciuto: frobnica";
        QTest::newRow("unknown option") << QStringList{"conta", "2014", "--pippo"} << "opzione sconosciuta: --pippo";
        // An unknown short option is reported even before the year.
        QTest::newRow("unknown short option") << QStringList{"conta", "-x", "2014"} << "opzione sconosciuta: -x";
        // Before the command, `--pdf` belongs to no command and is unknown.
        QTest::newRow("option before the command") << QStringList{"--pdf", "a", "conta"} << "opzione sconosciuta: --pdf";
        QTest::newRow("year with a letter") << QStringList{"conta", "20a4"} << "anno non valido: 20a4 (quattro cifre)";
        QTest::newRow("year in a list") << QStringList{"ripristina", "c", "2024", "24"}
                                        << "anno non valido: 24 (quattro cifre)";
        // A year given as an option's value is checked too, and the message names the option.
        QTest::newRow("year as an option's value") << QStringList{"importa", "a.xml", "--anno=x"}
                                                   << "anno non valido per --anno: x (quattro cifre)";
        QTest::newRow("number") << QStringList{"scheda", "2024", "uno"} << "numero non valido: uno";
        QTest::newRow("missing argument") << QStringList{"scheda", "2024"} << "manca l'argomento N";
        QTest::newRow("missing year") << QStringList{"conta"} << "manca l'argomento ANNO";
        QTest::newRow("one too many") << QStringList{"conta", "2024", "2025"} << "argomento in pi\u00F9: 2025";
        QTest::newRow("missing value") << QStringList{"scheda", "2024", "1", "--pdf"}
                                       << "l'opzione --pdf vuole un valore (FILE)";
        QTest::newRow("value to a flag") << QStringList{"importa", "a", "--anteprima=si"}
                                         << "l'opzione --anteprima non vuole un valore";
        QTest::newRow("twice") << QStringList{"scheda", "2024", "1", "--pdf", "a", "--pdf=b"}
                               << "opzione ripetuta: --pdf";
        // `--cartella` counts once across the whole line, whether before or after the command.
        QTest::newRow("folder twice") << QStringList{"--cartella", "a", "conta", "2024", "--cartella=b"}
                                      << "opzione ripetuta: --cartella";
        QTest::newRow("folder without value") << QStringList{"--cartella"} << "l'opzione --cartella vuole un valore (DIR)";
        // `importo` has its first flag false in `kProva`, and there `--cartella` is reported as
        // unknown.
        QTest::newRow("folder to a command without one") << QStringList{"importo", "1", "--cartella", "a"}
                                                         << "opzione sconosciuta: --cartella";
        QTest::newRow("required option") << QStringList{"primanota", "2024", "--dal", "1/1/2024"}
                                         << "manca l'opzione --al";
        // The two options are named in the order they appear on the command line.
        QTest::newRow("alternatives together") << QStringList{"elenco", "2024", "--pdf", "a", "--csv"}
                                               << "le opzioni --pdf e --csv non si usano insieme";
    }
    void wrongUsage()
    {
        QFETCH(QStringList, argomenti);
        QFETCH(QString, errore);
        const cli::Analisi a = cli::Analizza(argomenti, kProva);
        QCOMPARE(a.errore, errore);
        // Every message is a single line.
        QVERIFY(!a.errore.contains('\n'));
    }

    // What the handlers get: the arguments first, then the options with a
    // value, then those without, whatever the order on the command line.
    void rightUsage_data()
    {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<QString>("cartella");
        QTest::addColumn<QStringList>("perIlComando");
        QTest::newRow("plain") << QStringList{"conta", "2024"} << "" << QStringList{"2024"};
        QTest::newRow("folder after the command") << QStringList{"conta", "2024", "--cartella", "d"} << "d"
                                                  << QStringList{"2024"};
        // Only the first "=" splits: "--cartella=d=e" gives the folder "d=e".
        QTest::newRow("folder with =") << QStringList{"--cartella=d=e", "conta", "2024"} << "d=e" << QStringList{"2024"};
        // "--pdf=x.pdf" becomes two elements placed after the positionals.
        QTest::newRow("option before the arguments") << QStringList{"scheda", "--pdf=x.pdf", "2024", "3"} << ""
                                                     << QStringList{"2024", "3", "--pdf", "x.pdf"};
        // A word after an option that takes a value is that value even when it starts with "-".
        // Options with values keep their command-line order among themselves: `--causale`, `--al`,
        // `--dal`.
        QTest::newRow("value that begins with a dash") << QStringList{"primanota", "--causale", "-x", "2024", "--al",
                                                                     "2/1/2024", "--dal", "1/1/2024"}
                                                       << "" << QStringList{"2024", "--causale", "-x", "--al", "2/1/2024",
                                                                            "--dal", "1/1/2024"};
        // The flag `--anteprima` moves to the end, after the options with values.
        QTest::newRow("flag last") << QStringList{"importa", "--anteprima", "a.xml", "b.zip", "--anno", "2024"} << ""
                                   << QStringList{"a.xml", "b.zip", "--anno", "2024", "--anteprima"};
        // "--" is dropped itself, and every word after it is an argument.
        QTest::newRow("-- ends the options") << QStringList{"importo", "--", "--5", "-x"} << ""
                                             << QStringList{"--5", "-x"};
        // Words such as "-5", "-,50" and "-" are taken as arguments, not options.
        QTest::newRow("negative amounts are arguments") << QStringList{"importo", "-5", "-,50", "-"} << ""
                                                        << QStringList{"-5", "-,50", "-"};
        // An empty value after "=" is kept as an empty element, not dropped.
        QTest::newRow("empty value") << QStringList{"primanota", "2024", "--dal=1/1/2024", "--al=2/1/2024",
                                                    "--causale="}
                                     << "" << QStringList{"2024", "--dal", "1/1/2024", "--al", "2/1/2024", "--causale", ""};
    }
    void rightUsage()
    {
        QFETCH(QStringList, argomenti);
        QFETCH(QString, cartella);
        QFETCH(QStringList, perIlComando);
        const cli::Analisi a = cli::Analizza(argomenti, kProva);
        QCOMPARE(a.errore, QString());
        // In these rows a folder is given exactly when `conCartella` is true.
        QCOMPARE(a.conCartella, !cartella.isEmpty());
        QCOMPARE(a.cartella, cartella);
        QCOMPARE(a.PerIlComando(), perIlComando);
    }

    void helpAndVersionAnywhere_data()
    {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<bool>("aiuto");
        QTest::addColumn<bool>("versione");
        QTest::addColumn<QString>("comando");
        // Help without a command leaves `comando` null, compared below as an empty name.
        QTest::newRow("-h") << QStringList{"-h"} << true << false << "";
        QTest::newRow("--help of a command") << QStringList{"scheda", "--help"} << true << false << "scheda";
        // Help before the command still resolves that command.
        QTest::newRow("-h before the command") << QStringList{"-h", "conta"} << true << false << "conta";
        QTest::newRow("-V") << QStringList{"-V"} << false << true << "";
        QTest::newRow("--version after a command") << QStringList{"conta", "--version"} << false << true << "conta";
    }
    void helpAndVersionAnywhere()
    {
        QFETCH(QStringList, argomenti);
        QFETCH(bool, aiuto);
        QFETCH(bool, versione);
        QFETCH(QString, comando);
        const cli::Analisi a = cli::Analizza(argomenti, kProva);
        QCOMPARE(a.errore, QString());
        QCOMPARE(a.aiuto, aiuto);
        QCOMPARE(a.versione, versione);
        // `comando` points at the matched table row, or is null when none was named.
        QCOMPARE(a.comando ? QString::fromUtf8(a.comando->nome) : QString(), comando);
    }

    // The program's own table, whoever adds a row: every synopsis declares
    // options that begin with "--", values and arguments in capitals, and a
    // command named once.
    void theTableDeclaresItsOptions()
    {
        // Names seen so far, to catch a command declared twice.
        QSet<QString> nomi;
        for (const ComandoCli &c : TabellaComandi()) {
            const QString nome = QString::fromUtf8(c.nome);
            QVERIFY2(!nomi.contains(nome), c.nome);
            nomi.insert(nome);
            const cli::Dichiarazione d = cli::LeggiSintassi(QString::fromUtf8(c.argomenti));
            for (const cli::Dichiarazione::Opzione &o : d.opzioni) {
                // A name longer than two characters that does not start with three dashes.
                QVERIFY2(o.nome.size() > 2 && !o.nome.startsWith("---"), c.nome);
                QVERIFY2(o.valore == o.valore.toUpper(), c.nome);
            }
            for (const QString &p : d.posizionali)
                QVERIFY2(p == p.toUpper(), c.nome);
            // A row with `anno` set must take ANNO as its first positional.
            if (c.anno)
                QCOMPARE(d.posizionali.value(0), QStringLiteral("ANNO"));
            // Every command must accept `--help`, checked against the program's real table.
            QVERIFY2(cli::Analizza({nome, "--help"}, TabellaComandi()).aiuto, c.nome);
        }
    }
};

// No application object is created; parsing needs none.
QTEST_APPLESS_MAIN(TestOpzioni)
#include "test_opzioni.moc"
