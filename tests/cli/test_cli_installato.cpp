// finorda-cli as an installed program sees it: --help, --version, the manual
// page, and the program folder chosen by the same rule as the desktop
// program's, whatever folder the tool lies in.
#include "archivi.h"
#include "processo.h"
#include "cli/comandi.h"
#include "cli/manuale.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

using processo::Esito;

Esito Esegui(const QString &programma, const QStringList &args, const QProcessEnvironment &ambiente)
{
    return processo::Esegui(programma, args, processo::InAmbiente(ambiente));
}

// The environment of a user who has never started the program.
QProcessEnvironment AmbientePulito(const QString &home)
{
    QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
    a.remove(QStringLiteral("FINORDA_CARTELLA"));
    a.remove(QStringLiteral("XDG_DATA_HOME"));
    a.insert(QStringLiteral("HOME"), home);
    return a;
}

// A folder holding `schede` cards of 2026, and the password file when asked.
bool Cartella(const QString &percorso, int schede, bool password)
{
    return QDir().mkpath(percorso)
           && archivi::ScriviFile(percorso + "/2026.eur", QByteArray(schede * archivi::kRecord, '\0'))
           && (!password || archivi::ScriviFile(percorso + "/unins000.dll", "[Accesso]\r\n"));
}

} // namespace

class TestCliInstallato : public QObject
{
    Q_OBJECT
private slots:
    void helpAndVersion_data()
    {
        QTest::addColumn<QString>("opzione");
        QTest::addColumn<QString>("inizio");
        QTest::newRow("--help") << "--help" << "Uso: finorda-cli [OPZIONI] COMANDO [ARGOMENTI]\n";
        QTest::newRow("-h") << "-h" << "Uso: finorda-cli [OPZIONI] COMANDO [ARGOMENTI]\n";
        QTest::newRow("--version") << "--version" << "finorda-cli " FINORDA_VERSIONE "\nCopyright \u00A9 2026 Orda Software\nLicenza GPLv3+";
        QTest::newRow("-V") << "-V" << "finorda-cli " FINORDA_VERSIONE "\nCopyright";
    }
    void helpAndVersion()
    {
        QFETCH(QString, opzione);
        QFETCH(QString, inizio);
        const Esito e = Esegui(FINORDA_CLI, {opzione}, QProcessEnvironment::systemEnvironment());
        QCOMPARE(e.stato, 0);
        QVERIFY2(e.out.startsWith(inizio), qPrintable(e.out));
        QVERIFY(e.err.isEmpty());
    }

    // A wrong usage says what is wrong in one line and where the help is;
    // a command's help is its own synopsis and line.
    void wrongUsageAndHelpOfACommand()
    {
        const QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
        const Esito sbagliato = Esegui(FINORDA_CLI, {"boh"}, a);
        QCOMPARE(sbagliato.stato, 2);
        QCOMPARE(sbagliato.err, QString("finorda-cli: comando sconosciuto: boh\nUsare 'finorda-cli --help'.\n"));
        QVERIFY(sbagliato.out.isEmpty());
        const Esito aiuto = Esegui(FINORDA_CLI, {"conta", "-h"}, a);
        QCOMPARE(aiuto.stato, 0);
        QCOMPARE(aiuto.out, QString("Uso: finorda-cli [--cartella DIR] conta ANNO\n  numero di schede dell'archivio dell'anno ANNO\n"));
    }

    // The English page has every command's synopsis under its English headings.
    void englishManualPage()
    {
        const Esito e = Esegui(FINORDA_CLI, {"--pagina-manuale-en"}, QProcessEnvironment::systemEnvironment());
        QCOMPARE(e.stato, 0);
        for (const char *sezione : {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "OUTPUT FORMATS",
                                    "EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES"})
            QVERIFY2(e.out.contains(QStringLiteral("\n.SH ") + sezione) || e.out.contains(QStringLiteral("\n.SH \"") + sezione),
                     sezione);
        for (const ComandoCli &c : TabellaComandi())
            QVERIFY2(e.out.contains("\n.B " + TestoTroff(Sintassi(c)) + "\n"), c.nome);
    }

    // The completion for bash is a script bash reads without complaint, and
    // names every command and every option of the table.
    void bashCompletion()
    {
        const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
        if (bash.isEmpty())
            QSKIP("bash non installato");
        const Esito e = Esegui(FINORDA_CLI, {"--completamento-bash"}, QProcessEnvironment::systemEnvironment());
        QCOMPARE(e.stato, 0);
        QTemporaryDir t;
        QVERIFY(archivi::ScriviFile(t.filePath("c.bash"), e.out.toUtf8()));
        QVERIFY(QDir(t.path()).mkdir("cartella.dati"));
        // What bash offers after "finorda-cli tr" and after "finorda-cli trova 2024 --ca".
        const QString prova = QStringLiteral(
            "source %1/c.bash\n"
            "COMP_WORDS=(finorda-cli tr); COMP_CWORD=1; _finorda_cli; echo \"${COMPREPLY[*]}\"\n"
            "COMP_WORDS=(finorda-cli trova 2024 --ca); COMP_CWORD=3; _finorda_cli; echo \"${COMPREPLY[*]}\"\n"
            // After --cartella=DIR (bash splits at the "="): the commands still, and the folder's names.
            "COMP_WORDS=(finorda-cli --cartella = %1 tr); COMP_CWORD=4; _finorda_cli; echo \"${COMPREPLY[*]}\"\n"
            "cd %1; COMP_WORDS=(finorda-cli --cartella = cart); COMP_CWORD=3; _finorda_cli; echo \"${COMPREPLY[*]}\"\n")
                                  .arg(t.path());
        QProcess p;
        p.start(bash, {"-c", prova});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QString("trova\n--cartella --causale --categoria\ntrova\ncartella.dati\n"));
    }

    // Every command of the table is in the usage and in the manual page, with
    // the same synopsis and description.
    void manualPageHasEveryCommand()
    {
        const QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
        const QString uso = Esegui(FINORDA_CLI, {"--help"}, a).out;
        const Esito e = Esegui(FINORDA_CLI, {"--pagina-manuale"}, a);
        QCOMPARE(e.stato, 0);
        QVERIFY(e.out.startsWith(".TH FINORDA\\-CLI 1 "));
        for (const char *sezione : {"NOME", "SINTASSI", "DESCRIZIONE", "COMANDI", "OPZIONI", "AMBIENTE"})
            QVERIFY2(e.out.contains(QStringLiteral("\n.SH ") + sezione), sezione);
        const auto tabella = TabellaComandi();
        QVERIFY(tabella.size() >= 9);
        QString usoSuUnaRiga = uso.simplified();
        for (const ComandoCli &c : tabella) {
            const QString sintassi = Sintassi(c);
            QVERIFY2(e.out.contains("\n.B " + TestoTroff(sintassi) + "\n" + TestoTroff(QString::fromUtf8(c.descrizione)) + "\n"),
                     c.nome);
            QVERIFY2(usoSuUnaRiga.contains(sintassi + " " + QString::fromUtf8(c.descrizione)), c.nome);
        }
    }

    // The page reads cleanly: groff has nothing to warn about.
    void manualPageIsCleanTroff()
    {
        const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
        if (groff.isEmpty())
            QSKIP("groff non installato");
        const Esito pagina = Esegui(FINORDA_CLI, {"--pagina-manuale"}, QProcessEnvironment::systemEnvironment());
        QProcess p;
        p.start(groff, {"-man", "-Tutf8", "-ww", "-z", "-k"});
        p.write(pagina.out.toUtf8());
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
        QCOMPARE(p.exitCode(), 0);
    }

    // Troff takes a text literally once escaped.
    void troffEscapes_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("hyphens") << "--cartella" << "\\-\\-cartella";
        QTest::newRow("backslash") << "a\\b" << "a\\eb";
        QTest::newRow("leading dot") << ".eur" << "\\&.eur";
        QTest::newRow("leading quote") << "'x" << "\\&'x";
        QTest::newRow("dot inside") << "ANNO.eur" << "ANNO.eur";
    }
    void troffEscapes()
    {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        QCOMPARE(TestoTroff(testo), atteso);
    }

    // Which folder the tool reads: the number of cards tells the folders apart.
    void folderRule_data()
    {
        QTest::addColumn<QString>("opzione");
        QTest::addColumn<bool>("ambiente");
        QTest::addColumn<bool>("xdg");
        QTest::addColumn<bool>("passwordAccanto");
        QTest::addColumn<QString>("conta");
        QTest::newRow("beside the tool, with the password file") << "" << false << false << true << "1\n";
        QTest::newRow("installed: ~/.local/share/Finorda") << "" << false << false << false << "2\n";
        QTest::newRow("installed: $XDG_DATA_HOME/Finorda") << "" << false << true << false << "3\n";
        QTest::newRow("FINORDA_CARTELLA before the tool's folder") << "" << true << false << true << "4\n";
        QTest::newRow("--cartella before everything") << "opzione" << true << true << true << "5\n";
    }
    void folderRule()
    {
        QFETCH(QString, opzione);
        QFETCH(bool, ambiente);
        QFETCH(bool, xdg);
        QFETCH(bool, passwordAccanto);
        QFETCH(QString, conta);
        QTemporaryDir t;
        QVERIFY(t.isValid());
        // The tool in a folder of its own, as /usr/bin holds it.
        const QString bin = t.path() + "/bin";
        QVERIFY(Cartella(bin, 1, passwordAccanto));
        QVERIFY(QFile::copy(FINORDA_CLI, bin + "/finorda-cli"));
        QVERIFY(Cartella(t.path() + "/home/.local/share/Finorda", 2, true));
        QVERIFY(Cartella(t.path() + "/xdg/Finorda", 3, true));
        QVERIFY(Cartella(t.path() + "/ambiente", 4, false));
        QVERIFY(Cartella(t.path() + "/opzione", 5, false));
        QProcessEnvironment a = AmbientePulito(t.path() + "/home");
        if (ambiente)
            a.insert("FINORDA_CARTELLA", t.path() + "/ambiente");
        if (xdg)
            a.insert("XDG_DATA_HOME", t.path() + "/xdg");
        QStringList args{"conta", "2026"};
        if (!opzione.isEmpty())
            args = QStringList{"--cartella", t.path() + "/" + opzione} + args;
        const Esito e = Esegui(bin + "/finorda-cli", args, a);
        QCOMPARE(e.err, QString());
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, conta);
    }

    // The tool only reads: a user who never started the program has no
    // folder, and the tool says so without making one.
    void freshUserFolderIsNotMade()
    {
        QTemporaryDir t;
        QVERIFY(t.isValid());
        QVERIFY(QDir().mkpath(t.path() + "/bin"));
        QVERIFY(QFile::copy(FINORDA_CLI, t.path() + "/bin/finorda-cli"));
        const Esito e = Esegui(t.path() + "/bin/finorda-cli", {"conta", "2026"}, AmbientePulito(t.path() + "/home"));
        QCOMPARE(e.stato, 1);
        QVERIFY2(e.err.contains(t.path() + "/home/.local/share/Finorda"), qPrintable(e.err));
        QVERIFY(!QFile::exists(t.path() + "/home/.local"));
    }
};

QTEST_GUILESS_MAIN(TestCliInstallato)
#include "test_cli_installato.moc"
