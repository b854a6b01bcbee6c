// finorda-cli copia, copie, ripristina: the real tool as a process.
#include "archivi.h"
#include "guasti.h"
#include "processo.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Fixed seed, so that `init` draws the same records before every test and a failing run can be
// repeated with the seed that `initTestCase` prints.
constexpr quint32 kSeme = 7321;

using processo::Esito;

// Runs the tool; `limiteFile` > 0 lets no file of the child grow past that
// many bytes, as a full disk would.
Esito Esegui(const QStringList &args, long limiteFile = 0)
{
    processo::Opzioni o;
    // Only a positive limit installs the hook in the child; zero, the default, runs the tool with
    // the limits it inherits.
    if (limiteFile > 0)
        o.nelFiglio = guasti::DiscoPienoDopoExec(rlim_t(limiteFile));
    // `FINORDA_CLI` gives the path of the tool under test; every call starts a new process, so no
    // state passes between runs except the files on disk.
    return processo::Esegui(FINORDA_CLI, args, o);
}

// Concatenates `schede` random records dated around 15 June 2025, each `archivi::kRecord` (3414)
// bytes long, so 500 records give 1,707,000 bytes. The generator advances, so the order of calls
// decides the contents: 2026 is drawn from where 2025 left off.
QByteArray Anno(int schede, QRandomGenerator &g)
{
    QByteArray a;
    for (int i = 0; i < schede; ++i)
        a += archivi::RecordCasuale(g, QDate(2025, 6, 15));
    return a;
}

QStringList File(const QString &cartella)
{
    // Only the entries directly in the folder, hidden ones included and subfolders left out,
    // sorted by name; a hidden leftover such as a temporary file would therefore show up in the
    // comparisons.
    return QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The copies of a folder, without the records of their verdicts.
QStringList Copie(const QString &cartella)
{
    QStringList f = File(cartella);
    // `removeAll` does nothing when the entry is absent, so a folder with no verdicts yet is
    // returned whole.
    f.removeAll(".Finorda-verifiche");
    return f;
}

} // namespace

// Each test runs the tool on `m_dir`, a program folder that `init` rebuilds: two year archives, a
// password file and a folder of attachments.
class TestCopieCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The exact bytes `init` writes into 2025.eur and 2026.eur, kept to compare extracted or
    // restored files against.
    QByteArray m_2025, m_2026;

private slots:
    void initTestCase() { qInfo("seme dei dati casuali: %u", kSeme); }

    void init()
    {
        QRandomGenerator g(kSeme);
        m_2025 = Anno(500, g);
        m_2026 = Anno(30, g);
        // Removing and recreating the folder clears the copies, verdicts and changed archives that
        // the previous test left.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        archivi::ScriviFile(m_dir.filePath("2025.eur"), m_2025);
        archivi::ScriviFile(m_dir.filePath("2026.eur"), m_2026);
        // A file that is not a year archive, so the tests can check that a copy takes every file
        // and not only the .eur ones.
        archivi::ScriviFile(m_dir.filePath("unins000.dll"), "[Accesso]\r\n");
        // A nested folder with an attachment, to show that a copy descends into subfolders.
        QDir().mkpath(m_dir.filePath("Documenti_Allegati"));
        archivi::ScriviFile(m_dir.filePath("Documenti_Allegati/scontrino.jpg"), "JFIF");
    }

    // A copy unpacks with tar into every file as it was, byte for byte.
    void copiaEdElenco()
    {
        const Esito e = Esegui({"--cartella", m_dir.path(), "copia"});
        QCOMPARE(e.stato, 0);
        // The path is the last line of standard output; trimming first stops the final newline
        // from leaving an empty last element.
        const QString percorso = e.out.trimmed().split('\n').last();
        // Without `--in`, copies go into the Copie folder inside the program folder.
        QCOMPARE(QFileInfo(percorso).absolutePath(), QDir(m_dir.filePath("Copie")).absolutePath());
        QVERIFY(QFileInfo(percorso).fileName().endsWith("-completa.tar.zst"));

        const Esito l = Esegui({"--cartella", m_dir.path(), "copie"});
        QCOMPARE(l.stato, 0);
        // A list line holds these tab-separated fields: file name, kind, record count per year,
        // size in bytes and verdict. 500 and 30 are the counts `init` wrote.
        QCOMPARE(l.out, QFileInfo(percorso).fileName() + "\tcompleta\t2025:500 2026:30\t"
                            + QString::number(QFileInfo(percorso).size()) + "\tintegra\n");

        // When either program is missing, the checks above have already run; only the extraction
        // is skipped.
        if (QStandardPaths::findExecutable("tar").isEmpty() || QStandardPaths::findExecutable("zstd").isEmpty())
            QSKIP("tar or zstd is not installed");
        QTemporaryDir fuori;
        QProcess tar;
        // Extracting into an empty folder means every compared file can only have come from the
        // copy.
        tar.setWorkingDirectory(fuori.path());
        tar.start("tar", {"--zstd", "-xf", percorso});
        QVERIFY(tar.waitForFinished(30000));
        QCOMPARE(tar.exitCode(), 0);
        QCOMPARE(archivi::LeggiFile(fuori.filePath("2025.eur")), m_2025);
        QCOMPARE(archivi::LeggiFile(fuori.filePath("2026.eur")), m_2026);
        QCOMPARE(archivi::LeggiFile(fuori.filePath("unins000.dll")), QByteArray("[Accesso]\r\n"));
        QCOMPARE(archivi::LeggiFile(fuori.filePath("Documenti_Allegati/scontrino.jpg")), QByteArray("JFIF"));
    }

    void copiaAltrove()
    {
        QTemporaryDir chiavetta;
        const QString dentro = chiavetta.filePath("Finorda copie");
        // A folder that is not there is told, never made.
        const Esito manca = Esegui({"--cartella", m_dir.path(), "copia", "--in", dentro + "/sotto"});
        QCOMPARE(manca.stato, 1);
        QVERIFY(manca.err.contains("non esiste"));
        // Not even the parent folder may be created by the refused run.
        QVERIFY(!QFileInfo::exists(dentro));
        QVERIFY(QDir().mkpath(dentro));
        const Esito e = Esegui({"--cartella", m_dir.path(), "copia", "--in", dentro});
        QCOMPARE(e.stato, 0);
        QCOMPARE(Copie(dentro).size(), 1);
        // The output is the full path of the single file written there.
        QCOMPARE(e.out.trimmed(), QDir(dentro).filePath(Copie(dentro).first()));
        // With `--in`, the default Copie folder is not made in the program folder.
        QVERIFY(!QFileInfo::exists(m_dir.filePath("Copie")));
        // Listed where it lies.
        const Esito l = Esegui({"--cartella", m_dir.path(), "copie", "--in", dentro});
        QCOMPARE(l.stato, 0);
        QVERIFY(l.out.startsWith(Copie(dentro).first() + "\tcompleta\t2025:500 2026:30\t"));
        QVERIFY(l.out.endsWith("\tintegra\n"));
        // The CSV lists the same folder.
        const Esito csv = Esegui({"--cartella", m_dir.path(), "copie", "--in", dentro, "--csv"});
        QCOMPARE(csv.stato, 0);
        QVERIFY2(csv.out.contains(Copie(dentro).first() + ",completa,"), qPrintable(csv.out));
        // A folder without archives has nothing to copy: refused, no copy written.
        QTemporaryDir vuota;
        // A folder holding only the password file, with no year archive.
        QVERIFY(archivi::ScriviFile(vuota.filePath("unins000.dll"), "[Accesso]\r\n"));
        const Esito niente = Esegui({"--cartella", vuota.path(), "copia", "--in", dentro});
        QCOMPARE(niente.stato, 1);
        QVERIFY2(niente.err.contains("non ci sono archivi da copiare"), qPrintable(niente.err));
        // Still one copy: the refused run wrote nothing into the target.
        QCOMPARE(Copie(dentro).size(), 1);
    }

    // A copy damaged in place after its check: the list tells it from the
    // changed file; --verifica reads every copy anew and exits with 1 when
    // one is damaged.
    void verifica()
    {
        QStringList percorsi;
        for (int i = 0; i < 2; ++i) {
            const Esito e = Esegui({"--cartella", m_dir.path(), "copia"});
            QCOMPARE(e.stato, 0);
            percorsi << e.out.trimmed();
            QTest::qWait(1100); // another second, another name
        }
        Esito v = Esegui({"--cartella", m_dir.path(), "copie", "--verifica"});
        QCOMPARE(v.stato, 0);
        // Both fresh copies read as intact.
        QCOMPARE(v.out.count("\tintegra\n"), 2);
        QByteArray c = archivi::LeggiFile(percorsi[0]);
        // With XOR 0x40, a file of 1,000,000 bytes changes in bytes 500000 to 500063; its size
        // does not change.
        for (qsizetype i = c.size() / 2; i < c.size() / 2 + 64; ++i) // a run: not only the tar's padding
            c[i] = char(c[i] ^ 0x40);
        archivi::ScriviFile(percorsi[0], c);
        // The plain list still exits 0 when a copy is damaged; only `--verifica` turns damage into
        // an exit status of 1.
        const Esito l = Esegui({"--cartella", m_dir.path(), "copie"});
        QCOMPARE(l.stato, 0);
        QCOMPARE(l.out.count("\tintegra\n"), 1);
        // The years are those read before the damage.
        const QString riga = l.out.split('\n').filter(QFileInfo(percorsi[0]).fileName()).value(0);
        QVERIFY2(riga.startsWith(QFileInfo(percorsi[0]).fileName() + "\tcompleta\t2025:500"), qPrintable(riga));
        // The size field equals `c.size()`, unchanged by the flip, so the `danneggiata` verdict
        // comes from the contents.
        QVERIFY2(riga.contains("\t" + QString::number(c.size()) + "\tdanneggiata\t"), qPrintable(riga));
        v = Esegui({"--cartella", m_dir.path(), "copie", "--verifica"});
        QCOMPARE(v.stato, 1);
        // Both copies are still listed, one line each.
        QCOMPARE(v.out.count('\n'), 2);
        QCOMPARE(v.err, QString("finorda-cli: copie danneggiate: 1\n"));
        // The same in CSV.
        v = Esegui({"--cartella", m_dir.path(), "copie", "--verifica", "--csv"});
        QCOMPARE(v.stato, 1);
        QCOMPARE(v.out.count(",danneggiata,"), 1);
        QCOMPARE(v.err, QString("finorda-cli: copie danneggiate: 1\n"));
    }

    // A copy onto a full disk exits 1 and leaves nothing in the target folder.
    void copiaSuDiscoPieno()
    {
        QTemporaryDir chiavetta;
        // Every file of the child is capped at 20000 bytes, so writing the copy fails partway
        // through.
        const Esito e = Esegui({"--cartella", m_dir.path(), "copia", "--in", chiavetta.path()}, 20000);
        QCOMPARE(e.stato, 1);
        // A failed copy prints no path.
        QVERIFY(e.out.isEmpty());
        QVERIFY(e.err.startsWith("finorda-cli: "));
        // Not even a partial or hidden file may remain; `File` also lists hidden names.
        QCOMPARE(File(chiavetta.path()), QStringList());
    }

    // After damaging a year, ripristina brings it back, the other year as it
    // is now, and the state before the restore is in the list.
    void ripristinoDiUnAnno()
    {
        const Esito e = Esegui({"--cartella", m_dir.path(), "copia"});
        QCOMPARE(e.stato, 0);
        const QString nome = QFileInfo(e.out.trimmed()).fileName();
        // Keeps the first 7 records (3414 × 7 = 23898 bytes) and appends 6 stray bytes. The copy
        // taken before the restore therefore lists 2025:7: whole records only.
        archivi::ScriviFile(m_dir.filePath("2025.eur"), m_2025.left(3414 * 7) + "guasto");
        // 2026 grows by a duplicate of its first record, 31 records in all, to show that a restore
        // of 2025 leaves it alone.
        const QByteArray nuovo2026 = m_2026 + m_2026.left(3414);
        archivi::ScriviFile(m_dir.filePath("2026.eur"), nuovo2026);
        QTest::qWait(1100); // the copy before the restore has a later second

        // The copy is named by its bare file name and only the year 2025 is asked for.
        const Esito r = Esegui({"--cartella", m_dir.path(), "ripristina", nome, "2025"});
        QCOMPARE(r.stato, 0);
        QVERIFY2(r.out.contains("Ripristinato: 2025.eur\n"), qPrintable(r.out));
        QCOMPARE(archivi::LeggiFile(m_dir.filePath("2025.eur")), m_2025);
        QCOMPARE(archivi::LeggiFile(m_dir.filePath("2026.eur")), nuovo2026);
        const QStringList righe = Esegui({"--cartella", m_dir.path(), "copie"}).out.trimmed().split('\n');
        // The original copy and the one the restore made of the state before it; the newer one is
        // listed first.
        QCOMPARE(righe.size(), 2);
        QVERIFY(righe[0].contains("\tprima-del-ripristino\t2025:7\t"));
        QVERIFY(righe[0].endsWith("\tintegra"));
        QVERIFY(righe[1].startsWith(nome + "\t"));
    }

    // A copy with a flipped byte is refused and the archive stays as it was.
    void copiaDanneggiataRifiutata()
    {
        const Esito e = Esegui({"--cartella", m_dir.path(), "copia"});
        QCOMPARE(e.stato, 0);
        const QString percorso = e.out.trimmed();
        QByteArray c = archivi::LeggiFile(percorso);
        // As in `verifica`, 64 bytes from the middle on are flipped, here with XOR 0x04.
        for (qsizetype i = c.size() / 2; i < c.size() / 2 + 64; ++i) // a run: not only the tar's padding
            c[i] = char(c[i] ^ 0x04);
        archivi::ScriviFile(percorso, c);
        // A recognisable current content, so any overwrite by the refused restore would show.
        archivi::ScriviFile(m_dir.filePath("2025.eur"), "attuale");

        // Here the copy is given by its full path, and without years, so the whole copy is
        // restored.
        const Esito r = Esegui({"--cartella", m_dir.path(), "ripristina", percorso});
        QCOMPARE(r.stato, 1);
        QVERIFY(r.err.contains("danneggiata"));
        QCOMPARE(archivi::LeggiFile(m_dir.filePath("2025.eur")), QByteArray("attuale"));
        QCOMPARE(archivi::LeggiFile(m_dir.filePath("2026.eur")), m_2026);
        const Esito l = Esegui({"--cartella", m_dir.path(), "copie"});
        // One line only: the refused restore made no copy of the state before it.
        QCOMPARE(l.out.count('\n'), 1);
        QVERIFY(l.out.contains("\tdanneggiata\t"));
    }

    // Usage errors expect status 2, errors found while running expect 1. The word "@" stands for
    // the path of a copy that `errori` makes first.
    void errori_data()
    {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<int>("stato");
        QTest::newRow("copia with a stray word") << QStringList{"copia", "adesso"} << 2;
        QTest::newRow("copia --in without folder") << QStringList{"copia", "--in"} << 2;
        QTest::newRow("copie with a word") << QStringList{"copie", "tutte"} << 2;
        QTest::newRow("copie --in without folder") << QStringList{"copie", "--in"} << 2;
        QTest::newRow("copie --verifica twice") << QStringList{"copie", "--verifica", "--verifica"} << 2;
        QTest::newRow("copie --in a missing folder") << QStringList{"copie", "--in", "/nessuna/cartella"} << 1;
        QTest::newRow("ripristina without copy") << QStringList{"ripristina"} << 2;
        // "25" is not a four-digit year, so the line is refused as usage, before any copy is
        // looked up.
        QTest::newRow("ripristina with a bad year") << QStringList{"ripristina", "x.tar.zst", "25"} << 2;
        QTest::newRow("ripristina of a missing copy")
            << QStringList{"ripristina", "Finorda-20200101-000000-completa.tar.zst"} << 1;
        QTest::newRow("ripristina of a year not in the copy") << QStringList{"ripristina", "@", "2019"} << 1;
    }
    void errori()
    {
        QFETCH(QStringList, argomenti);
        QFETCH(int, stato);
        // Replaces "@" with the path of a real copy, so the only fault left in that row is the
        // missing year 2019.
        if (argomenti.contains("@")) {
            const Esito c = Esegui({"--cartella", m_dir.path(), "copia"});
            QCOMPARE(c.stato, 0);
            argomenti.replace(argomenti.indexOf("@"), c.out.trimmed());
        }
        // A snapshot of 2025.eur, to prove that no failing command changed it.
        const QByteArray prima = archivi::LeggiFile(m_dir.filePath("2025.eur"));
        const Esito e = Esegui(QStringList{"--cartella", m_dir.path()} + argomenti);
        QCOMPARE(e.stato, stato);
        QVERIFY(e.out.isEmpty());
        QVERIFY(e.err.startsWith("finorda-cli: "));
        // Only usage errors (status 2) end with the hint to use `--help`; errors with status 1
        // must not carry it.
        QCOMPARE(e.err.endsWith("\nUsare 'finorda-cli --help'.\n"), stato == 2);
        QCOMPARE(archivi::LeggiFile(m_dir.filePath("2025.eur")), prima);
    }
};

// Runs the tests under a QCoreApplication with no GUI, which is enough for processes and `qWait`.
QTEST_GUILESS_MAIN(TestCopieCli)
#include "test_copie_cli.moc"
