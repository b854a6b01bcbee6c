// The copies of the data: the copy file, its check, the names, the rotation
// of the automatic copies, the restore and the copy before a change.
#include "backup/copie.h"

#include "archivi.h"
#include "guasti.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using copie::Tipo;

namespace {

// A fixed seed makes the random cards and attachment bytes the same on every run, and initTestCase
// prints it so a failing run can be repeated.
constexpr quint32 kSeme = 20251;

// A program folder with two years, the password and settings files and two
// attached documents, one of them in a subfolder.
struct Cartella {
    // dir is declared before cartella, so the temporary folder already exists when cartella is
    // built from its path; both are removed with the fixture.
    QTemporaryDir dir;
    CartellaProgramma cartella{dir.path()};
    QByteArray anno2025, anno2026, password, impostazioni, allegato, allegatoInterno;

    // Several tests count on the defaults, for example "2025 (40 schede), 2026 (7 schede)".
    explicit Cartella(int schede2025 = 40, int schede2026 = 7)
    {
        // One generator feeds first the 2025 cards, then the 2026 cards, then the attachment
        // bytes, so changing either count changes all later data.
        QRandomGenerator g(kSeme);
        for (int i = 0; i < schede2025; ++i)
            anno2025 += archivi::RecordCasuale(g, QDate(2025, 6, 15));
        for (int i = 0; i < schede2026; ++i)
            anno2026 += archivi::RecordCasuale(g, QDate(2026, 3, 1));
        password = "[Accesso]\r\nChiave=xyz\r\n";
        impostazioni = "[Ditta]\nNome=Prova s.r.l.\n";
        allegato = "%PDF-1.4 fattura";
        // 5000 random bytes give a binary attachment whose every byte must survive copy and
        // restore.
        for (int i = 0; i < 5000; ++i)
            allegatoInterno += char(g.bounded(256));
        archivi::ScriviFile(*cartella.Archivio("2025"), anno2025);
        archivi::ScriviFile(*cartella.Archivio("2026"), anno2026);
        archivi::ScriviFile(cartella.FilePassword(), password);
        archivi::ScriviFile(cartella.FileImpostazioni(), impostazioni);
        // The subfolder must exist before ScriviFile writes a file inside it.
        QDir().mkpath(cartella.Allegati() + "/2025");
        archivi::ScriviFile(cartella.Allegati() + "/fattura 12.pdf", allegato);
        archivi::ScriviFile(cartella.Allegati() + "/2025/ricevuta.bin", allegatoInterno);
    }
};

// Sorted by name so comparisons with literal lists are exact; hidden files are listed so that a
// dot-named leftover counts as a file.
QStringList FileDi(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Copy names are built from this moment: 13/12/2026 10:20:30 gives
// "Finorda-20261213-102030-completa.tar.zst".
const QDateTime kAdesso(QDate(2026, 12, 13), QTime(10, 20, 30));

} // namespace

class TestCopie : public QObject
{
    Q_OBJECT
private slots:
    // The seed is printed once per run.
    void initTestCase() { qInfo("seme dei dati casuali: %u", kSeme); }

    // Names are Finorda-yyyyMMdd-HHmmss, an optional progressive number, the kind and .tar.zst;
    // with no number the progressive is 1. An unknown kind, a date or hour that does not exist,
    // another extension, the temporary-file pattern or number 0 is refused.
    void nomi_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QDateTime>("quando");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("progressivo");
        const QDateTime t(QDate(2026, 1, 2), QTime(3, 4, 5));
        QTest::newRow("completa") << "Finorda-20260102-030405-completa.tar.zst" << true << t << int(Tipo::Completa) << 1;
        QTest::newRow("automatica") << "Finorda-20260102-030405-automatica.tar.zst" << true << t
                                    << int(Tipo::Automatica) << 1;
        QTest::newRow("prima del ripristino") << "Finorda-20260102-030405-prima-del-ripristino.tar.zst" << true << t
                                              << int(Tipo::PrimaDelRipristino) << 1;
        QTest::newRow("second of the same second")
            << "Finorda-20260102-030405-2-completa.tar.zst" << true << t << int(Tipo::Completa) << 2;
        QTest::newRow("unknown kind") << "Finorda-20260102-030405-parziale.tar.zst" << false << QDateTime() << 0 << 0;
        QTest::newRow("no such day") << "Finorda-20260231-030405-completa.tar.zst" << false << QDateTime() << 0 << 0;
        QTest::newRow("no such hour") << "Finorda-20260102-250405-completa.tar.zst" << false << QDateTime() << 0 << 0;
        QTest::newRow("temporary file") << ".Finorda-copia-0123456789abcdef.parziale" << false << QDateTime() << 0 << 0;
        QTest::newRow("other extension") << "Finorda-20260102-030405-completa.tar.gz" << false << QDateTime() << 0 << 0;
        QTest::newRow("number one written") << "Finorda-20260102-030405-1-completa.tar.zst" << true << t
                                            << int(Tipo::Completa) << 1;
        QTest::newRow("number zero") << "Finorda-20260102-030405-0-completa.tar.zst" << false << QDateTime() << 0 << 0;
    }
    void nomi()
    {
        QFETCH(QString, nome);
        QFETCH(bool, valido);
        QFETCH(QDateTime, quando);
        QFETCH(int, tipo);
        QFETCH(int, progressivo);
        // LeggiNome gives an empty optional for any name it refuses.
        const auto n = copie::LeggiNome(nome);
        QCOMPARE(n.has_value(), valido);
        if (!valido)
            return;
        QCOMPARE(n->quando, quando);
        QCOMPARE(int(n->tipo), tipo);
        QCOMPARE(n->progressivo, progressivo);
        // The round trip is checked only where it can hold: a name with an explicit "-1-" reads as
        // number 1, but number 1 is composed without it, as the first row shows.
        if (progressivo > 1 || !nome.contains("-1-"))
            QCOMPARE(copie::ComponiNome(quando, Tipo(tipo), progressivo), nome);
    }

    // A full copy holds every data file by its name in the folder, reads back
    // as intact and says which years it holds with their cards.
    // A copy holds the password file and every archive: it is its owner's
    // alone wherever it is written, and so is the program's copies folder.
    // Temporary files of killed programs never go into it.
    void copieDelSoloProprietario()
    {
        Cartella c;
        QVERIFY(QDir().mkpath(c.cartella.Copie()));
        // QFileDevice flags are hex digits per class, so 0x7755 gives owner and user full access
        // and group and others read and execute; the check at the end expects 0700, so an existing
        // folder with wider rights is narrowed.
        QVERIFY(QFile::setPermissions(c.cartella.Copie(), QFileDevice::Permissions(0x7755)));
        // A dot-named file among the attachments, which the check below requires to stay out of
        // the copy.
        archivi::ScriviFile(c.cartella.Allegati() + "/.finorda-Ab12Cd", "mezzo allegato");
        QTemporaryDir altrove;
        // The same checks run for the program's own copies folder and for an unrelated folder.
        for (const QString &cartella : {c.cartella.Copie(), altrove.path()}) {
            // With umask 022 a new file would normally be 0644, so expecting 0600 shows the copy
            // sets its own mode; the old mask is put back at once so the rest of the process is
            // unaffected.
            const mode_t prima = ::umask(022);
            const copie::Esito e = copie::CreaCompleta(c.cartella, cartella, kAdesso);
            ::umask(prima);
            QVERIFY2(e.riuscito, qPrintable(e.errore));
            struct stat st;
            QCOMPARE(::stat(QFile::encodeName(e.percorso).constData(), &st), 0);
            // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid
            // and sticky bits.
            QCOMPARE(st.st_mode & 07777, mode_t(0600));
            QVERIFY(!copie::Esamina(e.percorso).membri.contains("Documenti_Allegati/.finorda-Ab12Cd"));
        }
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(c.cartella.Copie()).constData(), &st), 0);
        // Only the program's copies folder is checked here; the foreign temporary folder keeps the
        // rights it was created with.
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
    }
    // The name comes from kAdesso and the kind, and the folder holds nothing else afterwards.
    void copiaCompleta()
    {
        Cartella c;
        const copie::Esito e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY2(e.riuscito, qPrintable(e.errore));
        QCOMPARE(QFileInfo(e.percorso).fileName(), QString("Finorda-20261213-102030-completa.tar.zst"));
        // Only the finished copy is in the folder, with no temporary or hidden file beside it.
        QCOMPARE(FileDi(c.cartella.Copie()), QStringList{QFileInfo(e.percorso).fileName()});
        const copie::InfoCopia info = copie::Esamina(e.percorso);
        QVERIFY2(info.integra, qPrintable(info.difetto));
        QStringList membri = info.membri;
        membri.sort();
        // The members are sorted because their order in the archive is not checked; attachments
        // keep their path under Documenti_Allegati.
        QCOMPARE(membri, (QStringList{"2025.eur", "2026.eur", "Documenti_Allegati/2025/ricevuta.bin",
                                      "Documenti_Allegati/fattura 12.pdf", "finorda.ini", "unins000.dll"}));
        QCOMPARE(info.anni.size(), 2);
        QCOMPARE(info.anni[0].anno, QString("2025"));
        QCOMPARE(info.anni[0].Schede(), 40);
        QCOMPARE(info.anni[1].Schede(), 7);
        QCOMPARE(info.TestoAnni(), QString("2025 (40 schede), 2026 (7 schede)"));
        QCOMPARE(info.dati.tipo, Tipo::Completa);
        // dimensione is the size of the copy file on disk.
        QCOMPARE(info.dimensione, QFileInfo(e.percorso).size());
        // The copies folder is never copied into a copy.
        const copie::Esito seconda = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso.addSecs(1));
        QVERIFY(seconda.riuscito);
        QVERIFY(!copie::Esamina(seconda.percorso).membri.join(",").contains("Copie"));
    }

    // Standard tools read a copy: tar unpacks it into every file as it was,
    // and sha256sum checks the members against the checksum member.
    void stessiStrumentiDiSistema()
    {
        // The test is skipped, not failed, where the system tools are not installed.
        if (QStandardPaths::findExecutable("tar").isEmpty() || QStandardPaths::findExecutable("zstd").isEmpty())
            QSKIP("tar or zstd is not installed");
        Cartella c;
        const copie::Esito e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        QTemporaryDir fuori;
        QProcess tar;
        tar.setWorkingDirectory(fuori.path());
        // tar unpacks into fuori, the working folder, so the members land there by their relative
        // paths.
        tar.start("tar", {"--zstd", "-xf", e.percorso});
        QVERIFY(tar.waitForFinished(30000));
        QCOMPARE(tar.exitCode(), 0);
        // Reading the unpacked folder through CartellaProgramma shows the members keep the layout
        // of a program folder.
        const CartellaProgramma estratta(fuori.path());
        QCOMPARE(archivi::LeggiFile(*estratta.Archivio("2025")), c.anno2025);
        QCOMPARE(archivi::LeggiFile(*estratta.Archivio("2026")), c.anno2026);
        QCOMPARE(archivi::LeggiFile(estratta.FilePassword()), c.password);
        QCOMPARE(archivi::LeggiFile(estratta.FileImpostazioni()), c.impostazioni);
        QCOMPARE(archivi::LeggiFile(estratta.Allegati() + "/fattura 12.pdf"), c.allegato);
        QCOMPARE(archivi::LeggiFile(estratta.Allegati() + "/2025/ricevuta.bin"), c.allegatoInterno);
        if (QStandardPaths::findExecutable("sha256sum").isEmpty())
            return;
        QProcess somma;
        somma.setWorkingDirectory(fuori.path());
        // --strict makes a malformed line in the checksum member an error rather than a warning.
        somma.start("sha256sum", {"--strict", "-c", copie::kManifesto});
        QVERIFY(somma.waitForFinished(30000));
        QCOMPARE(somma.exitCode(), 0);
        // Six lines end in OK, one for each data file listed in copiaCompleta; the checksum member
        // itself is not among them.
        QCOMPARE(somma.readAllStandardOutput().count(": OK\n"), 6);
    }

    // A damaged copy is told as damaged, never restored, and the archive
    // stays as it was.
    void copiaDanneggiata_data()
    {
        // danno picks the kind of damage and dove a position as a fraction of the copy's size.
        QTest::addColumn<QString>("danno");
        QTest::addColumn<double>("dove");
        QTest::newRow("byte flipped near the start") << "inverti" << 0.1;
        QTest::newRow("byte flipped in the middle") << "inverti" << 0.5;
        QTest::newRow("byte flipped near the end") << "inverti" << 0.97;
        QTest::newRow("cut in half") << "taglia" << 0.5;
        QTest::newRow("last bytes cut") << "taglia" << 0.995;
        // Truncating at 0.0 leaves an empty file.
        QTest::newRow("empty file") << "taglia" << 0.0;
        // The archive is packed again by tar with one byte changed but the old checksums, so only
        // the checksum member can reveal it.
        QTest::newRow("member changed, sums kept") << "ricomponi" << 0.0;
        // The repacked copy lacks the checksum member and must still be told as damaged.
        QTest::newRow("sums removed") << "senzasomme" << 0.0;
    }
    void copiaDanneggiata()
    {
        QFETCH(QString, danno);
        QFETCH(double, dove);
        Cartella c(300, 20);
        const copie::Esito e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        QByteArray copia = archivi::LeggiFile(e.percorso);
        if (danno == "inverti") {
            // The byte index is the fraction of the size, for example 97000 for a 100000-byte copy
            // at 0.97; XOR with 0x10 flips one bit.
            const qsizetype i = qsizetype(double(copia.size()) * dove);
            copia[i] = char(copia[i] ^ 0x10);
        } else if (danno == "taglia") {
            copia.truncate(qsizetype(double(copia.size()) * dove));
        } else {
            if (QStandardPaths::findExecutable("tar").isEmpty() || QStandardPaths::findExecutable("zstd").isEmpty())
                QSKIP("tar or zstd is not installed");
            // Unpacked, changed or stripped of its sums, packed again by tar.
            QTemporaryDir fuori;
            QProcess tar;
            tar.setWorkingDirectory(fuori.path());
            tar.start("tar", {"--zstd", "-xf", e.percorso});
            QVERIFY(tar.waitForFinished(30000));
            QByteArray a = archivi::LeggiFile(fuori.path() + "/2025.eur");
            if (danno == "ricomponi") {
                // Offset 5000 falls well inside a 2025 archive of 300 cards.
                a[5000] = char(a[5000] ^ 1);
                archivi::ScriviFile(fuori.path() + "/2025.eur", a);
            } else {
                QVERIFY(QFile::remove(fuori.path() + "/" + copie::kManifesto));
            }
            const QString rifatta = fuori.path() + "/rifatta.tar.zst";
            // The member list is written out by hand, and the checksum member is added only for
            // ricomponi, so senzasomme repacks without it.
            QStringList membri = {"--zstd", "-cf", rifatta, "2025.eur", "2026.eur", "unins000.dll", "finorda.ini",
                                  "Documenti_Allegati"};
            if (danno == "ricomponi")
                membri << copie::kManifesto;
            tar.start("tar", membri);
            QVERIFY(tar.waitForFinished(30000));
            QCOMPARE(tar.exitCode(), 0);
            copia = archivi::LeggiFile(rifatta);
        }
        // The damaged bytes replace the copy under its own valid name, so Esamina and Ripristina
        // find it as a normal copy.
        QVERIFY(archivi::ScriviFile(e.percorso, copia));
        const copie::InfoCopia info = copie::Esamina(e.percorso);
        QVERIFY(!info.integra);
        QVERIFY(!info.difetto.isEmpty());
        // The defect text is printed so each kind of damage shows how it is described.
        qInfo("%s", qPrintable(info.difetto));

        // The archive as it is now, damaged: a restore must leave it so.
        const QByteArray ora = c.anno2025.left(3414 * 10);
        // The archive is changed after the copy, so a replaced file would differ from ora.
        archivi::ScriviFile(*c.cartella.Archivio("2025"), ora);
        // An empty year list asks for every year in the copy.
        const copie::EsitoRipristino r = copie::Ripristina(c.cartella, e.percorso, {}, kAdesso.addSecs(60));
        QVERIFY(!r.riuscito);
        QVERIFY(r.errore.contains("danneggiata"));
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2025")), ora);
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2026")), c.anno2026);
        // No temporary file is left in the program folder.
        QCOMPARE(FileDi(c.dir.path()), (QStringList{"2025.eur", "2026.eur", "finorda.ini", "unins000.dll"}));
        // The damaged copy is still the only one, so no pre-restore copy was made.
        QCOMPARE(copie::Nomi(c.cartella.Copie()), QStringList{QFileInfo(e.percorso).fileName()});
    }

    // A disk that fills up while the copy is written: the copy fails, no file
    // is left in the target folder and the copies already there stay whole.
    void discoPieno_data()
    {
        // limite is the byte limit given to guasti::DiscoPieno while the copy is written.
        QTest::addColumn<int>("limite");
        QTest::newRow("nothing fits") << 0;
        QTest::newRow("the first block fits") << 4096;
        QTest::newRow("most of the copy fits") << 60000;
    }
    void discoPieno()
    {
        QFETCH(int, limite);
        // 600 and 100 cards make the copy larger than each limit, which the check on the old
        // copy's size confirms.
        Cartella c(600, 100);
        QTemporaryDir chiavetta;
        // The old copy is dated a day earlier so its name differs from the new one; it must come
        // through unchanged.
        const copie::Esito vecchia = copie::CreaCompleta(c.cartella, chiavetta.path(), kAdesso.addDays(-1));
        QVERIFY(vecchia.riuscito);
        const QByteArray vecchiaPrima = archivi::LeggiFile(vecchia.percorso);
        QVERIFY(vecchiaPrima.size() > limite);
        copie::Esito e;
        {
            // The braces end the limit before the checks, so later reads and writes run without
            // it.
            guasti::DiscoPieno pieno(static_cast<rlim_t>(limite));
            e = copie::CreaCompleta(c.cartella, chiavetta.path(), kAdesso);
        }
        QVERIFY(!e.riuscito);
        // A failed copy reports no path.
        QVERIFY(e.percorso.isEmpty());
        QVERIFY(!e.errore.isEmpty());
        // The target folder still holds only the old copy, with no partial or hidden file.
        QCOMPARE(FileDi(chiavetta.path()), QStringList{QFileInfo(vecchia.percorso).fileName()});
        QCOMPARE(archivi::LeggiFile(vecchia.percorso), vecchiaPrima);
    }

    // Copies of the same second and kind never overwrite each other.
    void stessoSecondo()
    {
        // Few cards keep the three copies quick.
        Cartella c(5, 1);
        QStringList percorsi;
        for (int i = 0; i < 3; ++i) {
            // All three use the same kAdesso, so they share the second and the kind.
            const copie::Esito e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
            QVERIFY(e.riuscito);
            percorsi << QFileInfo(e.percorso).fileName();
        }
        // The first name has no number; the next ones get -2- and -3-.
        QCOMPARE(percorsi, (QStringList{"Finorda-20261213-102030-completa.tar.zst",
                                        "Finorda-20261213-102030-2-completa.tar.zst",
                                        "Finorda-20261213-102030-3-completa.tar.zst"}));
        // Newest first: the latest of the second leads the list.
        QCOMPARE(copie::Nomi(c.cartella.Copie()).first(), percorsi.last());
        const QList<copie::InfoCopia> elenco = copie::Elenco(c.cartella.Copie());
        QCOMPARE(elenco.size(), 3);
        for (const copie::InfoCopia &i : elenco)
            QVERIFY(i.integra);
    }

    // The progress reaches the total, and stopping it leaves nothing behind.
    void avanzamento()
    {
        Cartella c(200, 10);
        qint64 ultimo = -1, totale = 0;
        bool cresce = true;
        // The callback gets bytes done and total, and its return value says whether to go on.
        const copie::Esito e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso, [&](qint64 f, qint64 t) {
            // cresce stays true only while every call has a done count that never goes down and
            // never exceeds the total.
            cresce = cresce && f >= ultimo && f <= t;
            ultimo = f;
            totale = t;
            return true;
        });
        QVERIFY(e.riuscito);
        QVERIFY(cresce);
        QVERIFY(totale > 0);
        // The last call reports the whole total.
        QCOMPARE(ultimo, totale);
        QTemporaryDir altrove;
        const copie::Esito fermata =
            copie::CreaCompleta(c.cartella, altrove.path(), kAdesso, [](qint64 f, qint64) { return f < 100000; });
        QVERIFY(!fermata.riuscito);
        QCOMPARE(FileDi(altrove.path()), QStringList());
    }

    // Which automatic copies the rotation keeps, over lists of made-up dates.
    void rotazione_data()
    {
        // DaTenere returns one flag per copy, in the order of the list it is given.
        QTest::addColumn<QDate>("oggi");
        QTest::addColumn<QList<QDateTime>>("copie");
        QTest::addColumn<QList<bool>>("tenute");
        const QDate oggi(2026, 12, 13); // a Sunday
        // g(n, h) is n days before oggi at hour h, noon when not given.
        const auto g = [&](int giorniFa, int ora = 12) { return QDateTime(oggi.addDays(-giorniFa), QTime(ora, 0)); };
        QTest::newRow("none") << oggi << QList<QDateTime>{} << QList<bool>{};
        // Every copy of the last 14 days, days 0 to 13, is kept, even several on one day.
        QTest::newRow("the last 14 days, all of them")
            << oggi << QList<QDateTime>{g(0), g(0, 8), g(5), g(13), g(13, 1)} << QList<bool>{true, true, true, true, true};
        // Day 14 back is Sunday 29/11, in the week of 23-29/11 with day 15 and 16.
        QTest::newRow("then the newest of a week")
            << oggi << QList<QDateTime>{g(14), g(15), g(16, 20)} << QList<bool>{true, false, false};
        // g(15) and g(19) are 28/11 and 24/11, in the week 23-29/11; g(22) and g(26) are 21/11 and
        // 17/11, in the week 16-22/11; the newer of each pair is kept.
        QTest::newRow("two weeks, newest each")
            << oggi << QList<QDateTime>{g(15), g(19), g(22), g(26)} << QList<bool>{true, false, true, false};
        // Eight weeks end 69 days back (05/10/2026); then months.
        QTest::newRow("last day of the weeks, then a month")
            << oggi << QList<QDateTime>{g(69), g(70), g(72)} << QList<bool>{true, true, false};
        // Of the three June copies only 30/06 at 9:00, the newest, is kept; 02/05 is the only copy
        // of May.
        QTest::newRow("newest of each month")
            << oggi
            << QList<QDateTime>{QDateTime(QDate(2026, 6, 1), QTime(9, 0)), QDateTime(QDate(2026, 6, 30), QTime(9, 0)),
                                QDateTime(QDate(2026, 6, 30), QTime(8, 0)), QDateTime(QDate(2026, 5, 2), QTime(9, 0))}
            << QList<bool>{false, true, false, true};
        // 13/12/2025, exactly twelve months back, is still kept, while 12/12/2025, one day older,
        // and anything older goes.
        QTest::newRow("older than twelve months goes")
            << oggi
            << QList<QDateTime>{QDateTime(QDate(2025, 12, 13), QTime(9, 0)), QDateTime(QDate(2025, 12, 12), QTime(9, 0)),
                                QDateTime(QDate(2024, 1, 1), QTime(9, 0))}
            << QList<bool>{true, false, false};
        // g(15) and g(20) are in the same week and the same year, so only g(15) stays; g(17), in
        // that week but in 2026, stays; g(200) and g(201) share a month but not a year, so both
        // stay.
        QTest::newRow("weeks and months counted for each year apart") << oggi
            << QList<QDateTime>{g(15), g(20), g(17), g(200), g(201)} << QList<bool>{true, false, true, true, true};
        // The empty list marks the row whose copies are generated in the test body.
        QTest::newRow("a daily copy for a year keeps 14 + 8 + months")
            << oggi << QList<QDateTime>{} << QList<bool>{};
    }
    void rotazione()
    {
        QFETCH(QDate, oggi);
        QFETCH(QList<QDateTime>, copie);
        QFETCH(QList<bool>, tenute);
        if (copie.isEmpty() && QString(QTest::currentDataTag()).startsWith("a daily")) {
            // One copy a day for 400 days: 14 days, 8 weeks and then one per
            // month while within twelve months.
            for (int i = 0; i < 400; ++i)
                copie << QDateTime(oggi.addDays(-i), QTime(7, 0));
            const std::vector<bool> t = copie::DaTenere(copie, oggi);
            int quante = 0;
            for (bool b : t)
                quante += b;
            QSet<std::pair<int, int>> settimane, mesi;
            // Days 14 to 69 are the weeks span; the set counts the distinct ISO (year, week) pairs
            // they touch.
            for (int i = 14; i < 70; ++i) {
                int a = 0;
                const int w = oggi.addDays(-i).weekNumber(&a);
                settimane.insert({a, w});
            }
            // From day 70 back to twelve months before oggi, one copy per calendar month is
            // expected.
            for (int i = 70; oggi.addDays(-i) >= oggi.addMonths(-12); ++i)
                mesi.insert({oggi.addDays(-i).year(), oggi.addDays(-i).month()});
            QCOMPARE(quante, 14 + int(settimane.size()) + int(mesi.size()));
            // Whatever the alignment, at most 9 weeks and 13 months can be touched.
            QVERIFY(quante <= 14 + 9 + 13);
            return;
        }
        // Rows with a year for each copy: the third and the last copy are of 2026.
        QStringList gruppi;
        // Only this row gives a year per copy; the other rows pass an empty list and are rotated
        // as one group.
        if (QString(QTest::currentDataTag()).startsWith("weeks and months"))
            gruppi = {"2025.eur", "2025.eur", "2026.eur", "2025.eur", "2026.eur"};
        const std::vector<bool> t = copie::DaTenere(copie, oggi, gruppi);
        QCOMPARE(QList<bool>(t.begin(), t.end()), tenute);
    }

    // The rotation deletes automatic copies only.
    void rotazioneNellaCartella()
    {
        QTemporaryDir d;
        const QDate oggi(2026, 12, 13);
        // Three old copies of different kinds are 400 days back, past twelve months, along with a
        // recent automatic copy and an unrelated file.
        const QStringList nomi = {copie::ComponiNome(QDateTime(oggi, QTime(8, 0)), Tipo::Automatica),
                                  copie::ComponiNome(QDateTime(oggi.addDays(-400), QTime(8, 0)), Tipo::Automatica),
                                  copie::ComponiNome(QDateTime(oggi.addDays(-400), QTime(8, 0)), Tipo::Completa),
                                  copie::ComponiNome(QDateTime(oggi.addDays(-400), QTime(8, 0)),
                                                     Tipo::PrimaDelRipristino),
                                  "appunti.txt"};
        for (const QString &n : nomi)
            archivi::ScriviFile(d.path() + "/" + n, "x");
        // Left by copies stopped midway: an old one and one maybe still written.
        const QString vecchio = ".Finorda-copia-00000000000000aa.parziale";
        const QString recente = ".Finorda-copia-00000000000000bb.parziale";
        archivi::ScriviFile(d.path() + "/" + vecchio, "x");
        archivi::ScriviFile(d.path() + "/" + recente, "x");
        // Leftovers are judged by modification time, so the times are set: three days old for one
        // and today for the other.
        for (const auto &[nome, giorno] : {std::pair{vecchio, oggi.addDays(-3)}, std::pair{recente, oggi}}) {
            QFile f(d.path() + "/" + nome);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime(giorno, QTime(12, 0)), QFileDevice::FileModificationTime));
        }
        // Ruota returns what it removed: only the old automatic copy and the old leftover; the
        // full and pre-restore copies, the recent leftover and the unrelated file stay.
        QCOMPARE(copie::Ruota(d.path(), oggi), (QStringList{nomi[1], vecchio}));
        QStringList restano = nomi;
        restano.removeAt(1);
        restano << recente;
        restano.sort();
        QCOMPARE(FileDi(d.path()), restano);
    }

    // Restoring one year brings it back byte for byte, leaves another year
    // as it is now, and first copies what it replaces.
    void ripristinoDiUnAnno()
    {
        Cartella c;
        const copie::Esito e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        // One byte of the fourth card is changed and the archive is cut to 30 cards of 3414 bytes,
        // as "2025 (30 schede)" below shows.
        QByteArray guasto = c.anno2025;
        guasto[3414 * 3 + 20] = 'X';
        guasto.truncate(3414 * 30);
        archivi::ScriviFile(*c.cartella.Archivio("2025"), guasto);
        // 2026 gets one card more, which restoring 2025 alone must not undo.
        const QByteArray nuovo2026 = c.anno2026 + c.anno2026.left(3414);
        archivi::ScriviFile(*c.cartella.Archivio("2026"), nuovo2026);
        // The password file changes too, and a restore of one year leaves it as it is now.
        archivi::ScriviFile(c.cartella.FilePassword(), "[Accesso]\r\nChiave=nuova\r\n");

        // 90 seconds after kAdesso is 10:22:00, the time in the name of the pre-restore copy.
        const copie::EsitoRipristino r = copie::Ripristina(c.cartella, e.percorso, {"2025"}, kAdesso.addSecs(90));
        QVERIFY2(r.riuscito, qPrintable(r.errore));
        QCOMPARE(r.sostituiti, QStringList{"2025.eur"});
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2025")), c.anno2025);
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2026")), nuovo2026);
        QCOMPARE(archivi::LeggiFile(c.cartella.FilePassword()), QByteArray("[Accesso]\r\nChiave=nuova\r\n"));
        // No temporary file is left in the program folder.
        QCOMPARE(FileDi(c.dir.path()), (QStringList{"2025.eur", "2026.eur", "finorda.ini", "unins000.dll"}));

        QCOMPARE(QFileInfo(r.copiaPrecedente).fileName(),
                 QString("Finorda-20261213-102200-prima-del-ripristino.tar.zst"));
        // The pre-restore copy holds only the year being replaced, as it was just before: the 30
        // cards.
        const copie::InfoCopia prima = copie::Esamina(r.copiaPrecedente);
        QVERIFY(prima.integra);
        QCOMPARE(prima.TestoAnni(), QString("2025 (30 schede)"));
        QTemporaryDir d;
        // Restoring the pre-restore copy brings the damaged year back; this restore makes its own
        // pre-restore copy, so Copie holds three.
        const copie::EsitoRipristino indietro =
            copie::Ripristina(c.cartella, r.copiaPrecedente, {}, kAdesso.addSecs(120));
        QVERIFY(indietro.riuscito);
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2025")), guasto);
        QCOMPARE(copie::Nomi(c.cartella.Copie()).size(), 3);
    }

    // Without years, every year of the copy comes back, also one that is no
    // longer in the folder.
    void ripristinoDiTutto()
    {
        Cartella c;
        const copie::Esito e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        // 2025 is removed and 2026 emptied, so both must come back from the copy.
        QFile::remove(*c.cartella.Archivio("2025"));
        archivi::ScriviFile(*c.cartella.Archivio("2026"), QByteArray());
        const copie::EsitoRipristino r = copie::Ripristina(c.cartella, e.percorso, {}, kAdesso.addSecs(1));
        QVERIFY2(r.riuscito, qPrintable(r.errore));
        QCOMPARE(r.sostituiti, (QStringList{"2025.eur", "2026.eur"}));
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2025")), c.anno2025);
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2026")), c.anno2026);
        // Only 2026 was in the folder to be saved, so the pre-restore copy holds it with no cards.
        QCOMPARE(copie::Esamina(r.copiaPrecedente).TestoAnni(), QString("2026 (0 schede)"));
    }

    // Restores that are refused replace nothing and make no copy.
    void ripristinoRifiutato_data()
    {
        // byteDel2025 sets the size of the 2025 archive when the copy is made; motivo is text the
        // error must contain.
        QTest::addColumn<QStringList>("anni");
        QTest::addColumn<int>("byteDel2025");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("year not in the copy") << QStringList{"2024"} << 3414 * 4 << "non contiene l'anno 2024";
        QTest::newRow("one of two years not in the copy") << QStringList{"2025", "2027"} << 3414 * 4 << "2027";
        // A year that looks like a path is refused as not valid.
        QTest::newRow("not a year") << QStringList{"../x"} << 3414 * 4 << "non valido";
        // 3414 * 4 + 1 bytes is not a whole number of cards, so that year cannot be restored.
        QTest::newRow("year not a whole number of cards") << QStringList{"2025"} << 3414 * 4 + 1 << "numero intero";
        // With every year asked for, 3413 bytes, one short of a card, is enough to refuse the
        // whole restore.
        QTest::newRow("all years, one not whole") << QStringList{} << 3413 << "numero intero";
    }
    void ripristinoRifiutato()
    {
        QFETCH(QStringList, anni);
        QFETCH(int, byteDel2025);
        QFETCH(QString, motivo);
        Cartella c;
        archivi::ScriviFile(*c.cartella.Archivio("2025"), c.anno2025.left(byteDel2025));
        const copie::Esito e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        // The archive is then overwritten with ora, so any replacement would show.
        archivi::ScriviFile(*c.cartella.Archivio("2025"), "ora");
        const copie::EsitoRipristino r = copie::Ripristina(c.cartella, e.percorso, anni, kAdesso.addSecs(1));
        QVERIFY(!r.riuscito);
        QVERIFY2(r.errore.contains(motivo), qPrintable(r.errore));
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2025")), QByteArray("ora"));
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2026")), c.anno2026);
        // Copie still holds only the one copy, so no pre-restore copy was made.
        QCOMPARE(copie::Nomi(c.cartella.Copie()).size(), 1);
        QCOMPARE(FileDi(c.dir.path()), (QStringList{"2025.eur", "2026.eur", "finorda.ini", "unins000.dll"}));
    }

    // A full disk while the restored archive is unpacked: nothing replaced.
    void ripristinoSuDiscoPieno()
    {
        Cartella c(300, 5);
        const copie::Esito e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        archivi::ScriviFile(*c.cartella.Archivio("2025"), "ora");
        copie::EsitoRipristino r;
        {
            // 100000 bytes is the limit in force while the restore runs.
            guasti::DiscoPieno pieno(100000);
            r = copie::Ripristina(c.cartella, e.percorso, {"2025"}, kAdesso.addSecs(1));
        }
        QVERIFY(!r.riuscito);
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2025")), QByteArray("ora"));
        QCOMPARE(FileDi(c.dir.path()), (QStringList{"2025.eur", "2026.eur", "finorda.ini", "unins000.dll"}));
        // No pre-restore copy is left behind either.
        QCOMPARE(copie::Nomi(c.cartella.Copie()).size(), 1);
    }

    // The copy before a change: once a day for each year, of that year with
    // the password and settings files, rotated with the others of its year.
    void primaDellaModifica()
    {
        Cartella c;
        const QDateTime lunedi(QDate(2026, 12, 14), QTime(9, 0, 0));
        // The first call for a year on a given day makes an automatic copy holding that year's
        // archive and the password and settings files only.
        copie::EsitoAutomatica a = copie::PrimaDellaModifica(c.cartella, "2025", lunedi);
        QVERIFY(a.fatta);
        QVERIFY(!a.avvisare);
        const QString primaCopia = QFileInfo(a.percorso).fileName();
        const copie::InfoCopia info = copie::Esamina(a.percorso);
        QVERIFY(info.integra);
        QCOMPARE(info.dati.tipo, Tipo::Automatica);
        QStringList membri = info.membri;
        membri.sort();
        QCOMPARE(membri, (QStringList{"2025.eur", "finorda.ini", "unins000.dll"}));

        // 2025 grows by one card to 41.
        archivi::ScriviFile(*c.cartella.Archivio("2025"), c.anno2025 + c.anno2025.left(3414));
        // Same year and same day: no second copy and no warning.
        a = copie::PrimaDellaModifica(c.cartella, "2025", lunedi.addSecs(3600));
        QVERIFY(!a.fatta);
        QVERIFY(!a.avvisare);
        // Another year has its own copy that day.
        a = copie::PrimaDellaModifica(c.cartella, "2026", lunedi.addSecs(3700));
        // 2026 gets its own copy on the same day, making two in Copie.
        QVERIFY(a.fatta);
        QCOMPARE(copie::Nomi(c.cartella.Copie()).size(), 2);
        // The next day, a new one, holding the archive as changed.
        a = copie::PrimaDellaModifica(c.cartella, "2025", lunedi.addDays(1));
        QVERIFY(a.fatta);
        QCOMPARE(copie::Esamina(a.percorso).anni.first().Schede(), 41);
        const QString copiaDelMartedi = QFileInfo(a.percorso).fileName();
        QCOMPARE(copie::Nomi(c.cartella.Copie()).size(), 3);
        // A year without an archive yet: nothing to copy.
        a = copie::PrimaDellaModifica(c.cartella, "2027", lunedi.addDays(1));
        QVERIFY(!a.fatta);
        QVERIFY(!a.avvisare);
        // A month later the rotation keeps, of the week of Monday and
        // Tuesday, the newest copy of 2025 and the only one of 2026.
        a = copie::PrimaDellaModifica(c.cartella, "2025", lunedi.addDays(30));
        // 30 days on, the rotation keeps, of the week of Monday and Tuesday, only Tuesday's copy
        // of 2025, plus the 2026 copy and the new one: three.
        QVERIFY(a.fatta);
        const QStringList restano = copie::Nomi(c.cartella.Copie());
        QCOMPARE(restano.size(), 3);
        QVERIFY(!restano.contains(primaCopia));
        QVERIFY(restano.contains(copiaDelMartedi));
    }

    // A copy that cannot be made is told once, and the day goes on without it.
    void primaDellaModificaSuDiscoPieno()
    {
        // 300 cards make the copy larger than the 2000-byte limit.
        Cartella c(300, 5);
        const QDateTime mattina(QDate(2026, 12, 14), QTime(9, 0, 0));
        copie::EsitoAutomatica a;
        {
            guasti::DiscoPieno pieno(2000);
            a = copie::PrimaDellaModifica(c.cartella, "2025", mattina);
        }
        // The failure asks for a warning whose message names the year, and Copie stays empty.
        QVERIFY(!a.fatta);
        QVERIFY(a.avvisare);
        QVERIFY(a.messaggio.contains("2025"));
        QCOMPARE(copie::Nomi(c.cartella.Copie()), QStringList());
        // A minute later, same day: no new attempt and no second warning.
        a = copie::PrimaDellaModifica(c.cartella, "2025", mattina.addSecs(60));
        QVERIFY(!a.fatta);
        QVERIFY(!a.avvisare);
        // On the next day the copy is tried again and made.
        a = copie::PrimaDellaModifica(c.cartella, "2025", mattina.addDays(1));
        QVERIFY(a.fatta);
    }

    // Below 1024 the size is in bytes; from 1024 on it is in KB, MB or GB, in steps of 1024 with
    // one decimal after a comma.
    void testoDimensione_data()
    {
        QTest::addColumn<qint64>("byte");
        QTest::addColumn<QString>("testo");
        QTest::newRow("zero") << qint64(0) << "0 byte";
        QTest::newRow("under a kilobyte") << qint64(1023) << "1023 byte";
        QTest::newRow("a kilobyte") << qint64(1024) << "1,0 KB";
        // 341400000 / 1048576 is about 325,58, shown as 325,6 MB.
        QTest::newRow("a year of cards") << qint64(341400000) << "325,6 MB";
        QTest::newRow("gigabytes") << qint64(5) * 1024 * 1024 * 1024 << "5,0 GB";
    }
    void testoDimensione()
    {
        QFETCH(qint64, byte);
        QFETCH(QString, testo);
        QCOMPARE(copie::TestoDimensione(byte), testo);
    }
};

// A QCoreApplication is built, but no GUI application.
QTEST_GUILESS_MAIN(TestCopie)
#include "test_copie.moc"
