// The copy engine and its check: what a copy holds, how standard tools read
// it, damage told, a full disk, copies of the same second, the progress.
#include "cartellacopie.h"

#include "archivi.h"
#include "guasti.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using copie::Tipo;
using namespace bancocopie;

class TestMotoreCopie : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qInfo("seme dei dati casuali: %u", kSeme); }

    // A full copy holds every data file by its name in the folder, reads back
    // as intact and says which years it holds with their cards.
    // A copy holds the password file and every archive: it is its owner's
    // alone wherever it is written, and so is the program's copies folder.
    // Temporary files of killed programs never go into it.
    void copieDelSoloProprietario()
    {
        Cartella c;
        QVERIFY(QDir().mkpath(c.cartella.Copie()));
        QVERIFY(QFile::setPermissions(c.cartella.Copie(), QFileDevice::Permissions(0x7755)));
        archivi::ScriviFile(c.cartella.Allegati() + "/.finorda-Ab12Cd", "mezzo allegato");
        QTemporaryDir altrove;
        for (const QString &cartella : {c.cartella.Copie(), altrove.path()}) {
            const mode_t prima = ::umask(022);
            const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, cartella, kAdesso);
            ::umask(prima);
            QVERIFY2(e.riuscito, qPrintable(e.errore));
            struct stat st;
            QCOMPARE(::stat(QFile::encodeName(e.percorso).constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0600));
            QVERIFY(!copie::Esamina(e.percorso).membri.contains("Documenti_Allegati/.finorda-Ab12Cd"));
        }
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(c.cartella.Copie()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
    }
    void copiaCompleta()
    {
        Cartella c;
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY2(e.riuscito, qPrintable(e.errore));
        QCOMPARE(QFileInfo(e.percorso).fileName(), QString("Finorda-20261213-102030-completa.tar.zst"));
        QCOMPARE(FileSenzaRegistro(c.cartella.Copie()), QStringList{QFileInfo(e.percorso).fileName()});
        const copie::InfoCopia info = copie::Esamina(e.percorso);
        QVERIFY2(info.integra, qPrintable(info.difetto));
        QStringList membri = info.membri;
        membri.sort();
        QCOMPARE(membri, (QStringList{"2025.eur", "2026.eur", "Documenti_Allegati/2025/ricevuta.bin",
                                      "Documenti_Allegati/fattura 12.pdf", "finorda.ini", "unins000.dll"}));
        QCOMPARE(info.anni.size(), 2);
        QCOMPARE(info.anni[0].anno, QString("2025"));
        QCOMPARE(info.anni[0].Schede(), 40);
        QCOMPARE(info.anni[1].Schede(), 7);
        QCOMPARE(info.TestoAnni(), QString("2025 (40 schede), 2026 (7 schede)"));
        QCOMPARE(info.dati.tipo, Tipo::Completa);
        QCOMPARE(info.dimensione, QFileInfo(e.percorso).size());
        // The copies folder is never copied into a copy.
        const copie::EsitoCopia seconda = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso.addSecs(1));
        QVERIFY(seconda.riuscito);
        QVERIFY(!copie::Esamina(seconda.percorso).membri.join(",").contains("Copie"));
    }

    // Standard tools read a copy: tar unpacks it into every file as it was,
    // and sha256sum checks the members against the checksum member.
    void stessiStrumentiDiSistema()
    {
        if (QStandardPaths::findExecutable("tar").isEmpty() || QStandardPaths::findExecutable("zstd").isEmpty())
            QSKIP("tar or zstd is not installed");
        Cartella c;
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        QTemporaryDir fuori;
        QProcess tar;
        tar.setWorkingDirectory(fuori.path());
        tar.start("tar", {"--zstd", "-xf", e.percorso});
        QVERIFY(tar.waitForFinished(30000));
        QCOMPARE(tar.exitCode(), 0);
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
        somma.start("sha256sum", {"--strict", "-c", copie::kManifesto});
        QVERIFY(somma.waitForFinished(30000));
        QCOMPARE(somma.exitCode(), 0);
        QCOMPARE(somma.readAllStandardOutput().count(": OK\n"), 6);
    }

    // A damaged copy is told as damaged, never restored, and the archive
    // stays as it was.
    void copiaDanneggiata_data()
    {
        QTest::addColumn<QString>("danno");
        QTest::addColumn<double>("dove");
        // A run of bytes: one byte alone may fall in the tar's zero padding,
        // whose change leaves every member whole (the check reads members).
        QTest::newRow("bytes flipped near the start") << "inverti" << 0.1;
        QTest::newRow("bytes flipped in the middle") << "inverti" << 0.5;
        QTest::newRow("bytes flipped near the end") << "inverti" << 0.97;
        QTest::newRow("cut in half") << "taglia" << 0.5;
        QTest::newRow("last bytes cut") << "taglia" << 0.995;
        QTest::newRow("empty file") << "taglia" << 0.0;
        QTest::newRow("member changed, sums kept") << "ricomponi" << 0.0;
        QTest::newRow("sums removed") << "senzasomme" << 0.0;
    }
    void copiaDanneggiata()
    {
        QFETCH(QString, danno);
        QFETCH(double, dove);
        Cartella c(300, 20);
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        QByteArray copia = archivi::LeggiFile(e.percorso);
        if (danno == "inverti") {
            const qsizetype inizio = qsizetype(double(copia.size()) * dove);
            for (qsizetype i = inizio; i < std::min(copia.size(), inizio + 64); ++i)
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
                a[5000] = char(a[5000] ^ 1);
                archivi::ScriviFile(fuori.path() + "/2025.eur", a);
            } else {
                QVERIFY(QFile::remove(fuori.path() + "/" + copie::kManifesto));
            }
            const QString rifatta = fuori.path() + "/rifatta.tar.zst";
            QStringList membri = {"--zstd", "-cf", rifatta, "2025.eur", "2026.eur", "unins000.dll", "finorda.ini",
                                  "Documenti_Allegati"};
            if (danno == "ricomponi")
                membri << copie::kManifesto;
            tar.start("tar", membri);
            QVERIFY(tar.waitForFinished(30000));
            QCOMPARE(tar.exitCode(), 0);
            copia = archivi::LeggiFile(rifatta);
        }
        QVERIFY(archivi::ScriviFile(e.percorso, copia));
        const copie::InfoCopia info = copie::Esamina(e.percorso);
        QVERIFY(!info.integra);
        QVERIFY(!info.difetto.isEmpty());
        qInfo("%s", qPrintable(info.difetto));

        // The archive as it is now, damaged: a restore must leave it so.
        const QByteArray ora = c.anno2025.left(3414 * 10);
        archivi::ScriviFile(*c.cartella.Archivio("2025"), ora);
        const copie::EsitoRipristino r = copie::Ripristina(c.cartella, e.percorso, {}, kAdesso.addSecs(60));
        QVERIFY(!r.riuscito);
        QVERIFY(r.errore.contains("danneggiata"));
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2025")), ora);
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2026")), c.anno2026);
        QCOMPARE(FileDi(c.dir.path()), (QStringList{"2025.eur", "2026.eur", "finorda.ini", "unins000.dll"}));
        QCOMPARE(copie::Nomi(c.cartella.Copie()), QStringList{QFileInfo(e.percorso).fileName()});
    }

    // A disk that fills up while the copy is written: the copy fails, no file
    // is left in the target folder and the copies already there stay whole.
    void discoPieno_data()
    {
        QTest::addColumn<int>("limite");
        QTest::newRow("nothing fits") << 0;
        QTest::newRow("the first block fits") << 4096;
        QTest::newRow("most of the copy fits") << 60000;
    }
    void discoPieno()
    {
        QFETCH(int, limite);
        Cartella c(600, 100);
        QTemporaryDir chiavetta;
        const copie::EsitoCopia vecchia = copie::CreaCompleta(c.cartella, chiavetta.path(), kAdesso.addDays(-1));
        QVERIFY(vecchia.riuscito);
        const QByteArray vecchiaPrima = archivi::LeggiFile(vecchia.percorso);
        QVERIFY(vecchiaPrima.size() > limite);
        copie::EsitoCopia e;
        {
            guasti::DiscoPieno pieno(static_cast<rlim_t>(limite));
            e = copie::CreaCompleta(c.cartella, chiavetta.path(), kAdesso);
        }
        QVERIFY(!e.riuscito);
        QVERIFY(e.percorso.isEmpty());
        QVERIFY(!e.errore.isEmpty());
        QCOMPARE(FileSenzaRegistro(chiavetta.path()), QStringList{QFileInfo(vecchia.percorso).fileName()});
        QCOMPARE(archivi::LeggiFile(vecchia.percorso), vecchiaPrima);
    }

    // Copies of the same second and kind never overwrite each other.
    void stessoSecondo()
    {
        Cartella c(5, 1);
        QStringList percorsi;
        for (int i = 0; i < 3; ++i) {
            const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
            QVERIFY(e.riuscito);
            percorsi << QFileInfo(e.percorso).fileName();
        }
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
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso, [&](qint64 f, qint64 t) {
            cresce = cresce && f >= ultimo && f <= t;
            ultimo = f;
            totale = t;
            return true;
        });
        QVERIFY(e.riuscito);
        QVERIFY(cresce);
        QVERIFY(totale > 0);
        QCOMPARE(ultimo, totale);
        QTemporaryDir altrove;
        const copie::EsitoCopia fermata =
            copie::CreaCompleta(c.cartella, altrove.path(), kAdesso, [](qint64 f, qint64) { return f < 100000; });
        QVERIFY(!fermata.riuscito);
        QCOMPARE(FileDi(altrove.path()), QStringList());
        // A check stopped midway gives no verdict.
        const copie::InfoCopia fermato = copie::Esamina(e.percorso, [](qint64 f, qint64) { return f < 1000; });
        QVERIFY(!fermato.integra);
        QVERIFY(!fermato.controllata.isValid());
    }


    // The day's copy of one year carries the year in its name; a copy with
    // one year but of another kind does not.
    void nomeConLAnno()
    {
        Cartella c;
        copie::Contenuto unAnno;
        unAnno.anni = {"2026"};
        unAnno.allegati = false;
        const copie::EsitoCopia a = copie::Crea(c.cartella, c.cartella.Copie(), Tipo::Automatica, kAdesso, unAnno);
        QVERIFY2(a.riuscito, qPrintable(a.errore));
        QCOMPARE(QFileInfo(a.percorso).fileName(), QString("Finorda-20261213-102030-automatica-2026.tar.zst"));
        const copie::EsitoCopia b = copie::Crea(c.cartella, c.cartella.Copie(), Tipo::Automatica, kAdesso, unAnno);
        QCOMPARE(QFileInfo(b.percorso).fileName(), QString("Finorda-20261213-102030-2-automatica-2026.tar.zst"));
        const copie::EsitoCopia p = copie::Crea(c.cartella, c.cartella.Copie(), Tipo::PrimaDelRipristino, kAdesso, unAnno);
        QCOMPARE(QFileInfo(p.percorso).fileName(), QString("Finorda-20261213-102030-prima-del-ripristino.tar.zst"));
        QCOMPARE(copie::Esamina(a.percorso).TestoAnni(), QString("2026 (7 schede)"));
    }

    // A copy just written, read back and found as written, is recorded as
    // checked, with its years; nothing is recorded for a copy that failed.
    void copiaRegistrata()
    {
        Cartella c;
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        const auto v = copie::Registro::Leggi(c.cartella.Copie()).Verdetto(e.percorso);
        QVERIFY(v.has_value());
        QVERIFY(v->integra);
        QVERIFY(v->controllata.isValid());
        QCOMPARE(v->TestoAnni(), QString("2025 (40 schede), 2026 (7 schede)"));
        QCOMPARE(v->dimensione, QFileInfo(e.percorso).size());
        QCOMPARE(v->dati.tipo, Tipo::Completa);
        QTemporaryDir chiavetta;
        {
            guasti::DiscoPieno pieno(4096);
            QVERIFY(!copie::CreaCompleta(c.cartella, chiavetta.path(), kAdesso).riuscito);
        }
        QCOMPARE(FileDi(chiavetta.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestMotoreCopie)
#include "test_motore.moc"
