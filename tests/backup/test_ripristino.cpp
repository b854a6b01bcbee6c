// The restore of years from a copy, through the year's writer.
#include "cartellacopie.h"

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
using namespace bancocopie;

class TestRipristinoCopie : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qInfo("seme dei dati casuali: %u", kSeme); }

    // Restoring one year brings it back byte for byte, leaves another year
    // as it is now, and first copies what it replaces.
    void ripristinoDiUnAnno()
    {
        Cartella c;
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        QByteArray guasto = c.anno2025;
        guasto[3414 * 3 + 20] = 'X';
        guasto.truncate(3414 * 30);
        archivi::ScriviFile(*c.cartella.Archivio("2025"), guasto);
        const QByteArray nuovo2026 = c.anno2026 + c.anno2026.left(3414);
        archivi::ScriviFile(*c.cartella.Archivio("2026"), nuovo2026);
        archivi::ScriviFile(c.cartella.FilePassword(), "[Accesso]\r\nChiave=nuova\r\n");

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
        const copie::InfoCopia prima = copie::Esamina(r.copiaPrecedente);
        QVERIFY(prima.integra);
        QCOMPARE(prima.TestoAnni(), QString("2025 (30 schede)"));
        QTemporaryDir d;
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
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        QFile::remove(*c.cartella.Archivio("2025"));
        archivi::ScriviFile(*c.cartella.Archivio("2026"), QByteArray());
        const copie::EsitoRipristino r = copie::Ripristina(c.cartella, e.percorso, {}, kAdesso.addSecs(1));
        QVERIFY2(r.riuscito, qPrintable(r.errore));
        QCOMPARE(r.sostituiti, (QStringList{"2025.eur", "2026.eur"}));
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2025")), c.anno2025);
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2026")), c.anno2026);
        QCOMPARE(copie::Esamina(r.copiaPrecedente).TestoAnni(), QString("2026 (0 schede)"));
    }

    // A full copy put back whole into another folder, empty or used: the
    // years, the documents (in their subfolders), the passwords and the
    // settings byte for byte; what was there goes into the copy before.
    void ripristinoCompletoAltrove_data()
    {
        QTest::addColumn<bool>("usata");
        QTest::newRow("cartella vuota") << false;
        QTest::newRow("cartella usata") << true;
    }
    void ripristinoCompletoAltrove()
    {
        QFETCH(bool, usata);
        Cartella c;
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        QTemporaryDir altra;
        const CartellaProgramma nuova(altra.path());
        archivi::ScriviFile(nuova.FilePassword(), "[Accesso]\r\nChiave=prima\r\n");
        if (usata) {
            archivi::ScriviFile(*nuova.Archivio("2024"), c.anno2025.left(3414 * 2));
            archivi::ScriviFile(*nuova.Archivio("2025"), c.anno2025.left(3414));
            archivi::ScriviFile(nuova.FileImpostazioni(), "[Ditta]\nNome=Altra\n");
            QDir().mkpath(nuova.Allegati());
            archivi::ScriviFile(nuova.Allegati() + "/fattura 12.pdf", "altro");
            archivi::ScriviFile(nuova.Allegati() + "/solo qui.txt", "resta");
        }
        const copie::EsitoRipristino r = copie::Ripristina(nuova, e.percorso, {}, kAdesso.addSecs(5), {}, true);
        QVERIFY2(r.riuscito, qPrintable(r.errore));
        QCOMPARE(archivi::LeggiFile(*nuova.Archivio("2025")), c.anno2025);
        QCOMPARE(archivi::LeggiFile(*nuova.Archivio("2026")), c.anno2026);
        QCOMPARE(archivi::LeggiFile(nuova.FilePassword()), c.password);
        QCOMPARE(archivi::LeggiFile(nuova.FileImpostazioni()), c.impostazioni);
        QCOMPARE(archivi::LeggiFile(nuova.Allegati() + "/fattura 12.pdf"), c.allegato);
        QCOMPARE(archivi::LeggiFile(nuova.Allegati() + "/2025/ricevuta.bin"), c.allegatoInterno);
        // No temporary file left among the documents.
        QCOMPARE(FileDi(nuova.Allegati() + "/2025"), QStringList{"ricevuta.bin"});
        if (usata) {
            // A year the copy lacks stays; a document only here stays; what was replaced is in the copy before.
            QCOMPARE(archivi::LeggiFile(*nuova.Archivio("2024")), c.anno2025.left(3414 * 2));
            QCOMPARE(archivi::LeggiFile(nuova.Allegati() + "/solo qui.txt"), QByteArray("resta"));
            QCOMPARE(FileDi(nuova.Allegati()), (QStringList{"fattura 12.pdf", "solo qui.txt"}));
            const copie::InfoCopia prima = copie::Esamina(r.copiaPrecedente);
            QVERIFY(prima.integra);
            QVERIFY(prima.membri.contains("Documenti_Allegati/fattura 12.pdf"));
            QVERIFY(prima.membri.contains("finorda.ini"));
        }
    }

    // Years chosen and everything do not go together: refused, nothing replaced.
    void ripristinoCompletoConAnni()
    {
        Cartella c;
        const copie::EsitoCopia automatica =
            copie::Crea(c.cartella, c.cartella.Copie(), Tipo::Automatica, kAdesso, copie::Contenuto{{"2025"}, false});
        QVERIFY(automatica.riuscito);
        QTemporaryDir altra;
        const CartellaProgramma nuova(altra.path());
        archivi::ScriviFile(nuova.FilePassword(), "[Accesso]\r\nChiave=prima\r\n");
        const copie::EsitoRipristino r = copie::Ripristina(nuova, automatica.percorso, {"2025"}, kAdesso, {}, true);
        QVERIFY(!r.riuscito);
        QVERIFY(!QFileInfo::exists(*nuova.Archivio("2025")));
        QCOMPARE(archivi::LeggiFile(nuova.FilePassword()), QByteArray("[Accesso]\r\nChiave=prima\r\n"));
    }

    // Restores that are refused replace nothing and make no copy.
    void ripristinoRifiutato_data()
    {
        QTest::addColumn<QStringList>("anni");
        QTest::addColumn<int>("byteDel2025");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("year not in the copy") << QStringList{"2024"} << 3414 * 4 << "non contiene l'anno 2024";
        QTest::newRow("one of two years not in the copy") << QStringList{"2025", "2027"} << 3414 * 4 << "2027";
        QTest::newRow("not a year") << QStringList{"../x"} << 3414 * 4 << "non valido";
        QTest::newRow("year not a whole number of cards") << QStringList{"2025"} << 3414 * 4 + 1 << "numero intero";
        QTest::newRow("all years, one not whole") << QStringList{} << 3413 << "numero intero";
    }
    void ripristinoRifiutato()
    {
        QFETCH(QStringList, anni);
        QFETCH(int, byteDel2025);
        QFETCH(QString, motivo);
        Cartella c;
        archivi::ScriviFile(*c.cartella.Archivio("2025"), c.anno2025.left(byteDel2025));
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        archivi::ScriviFile(*c.cartella.Archivio("2025"), "ora");
        const copie::EsitoRipristino r = copie::Ripristina(c.cartella, e.percorso, anni, kAdesso.addSecs(1));
        QVERIFY(!r.riuscito);
        QVERIFY2(r.errore.contains(motivo), qPrintable(r.errore));
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2025")), QByteArray("ora"));
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2026")), c.anno2026);
        QCOMPARE(copie::Nomi(c.cartella.Copie()).size(), 1);
        QCOMPARE(FileDi(c.dir.path()), (QStringList{"2025.eur", "2026.eur", "finorda.ini", "unins000.dll"}));
    }

    // A full disk while the restored archive is unpacked: nothing replaced.
    void ripristinoSuDiscoPieno()
    {
        Cartella c(300, 5);
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        archivi::ScriviFile(*c.cartella.Archivio("2025"), "ora");
        copie::EsitoRipristino r;
        {
            guasti::DiscoPieno pieno(100000);
            r = copie::Ripristina(c.cartella, e.percorso, {"2025"}, kAdesso.addSecs(1));
        }
        QVERIFY(!r.riuscito);
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2025")), QByteArray("ora"));
        QCOMPARE(FileDi(c.dir.path()), (QStringList{"2025.eur", "2026.eur", "finorda.ini", "unins000.dll"}));
        QCOMPARE(copie::Nomi(c.cartella.Copie()).size(), 1);
    }


    // A copy on another folder (a USB stick) is restored as one of Copie/;
    // the copy of the files before goes into Copie/.
    void ripristinoDaAltraCartella()
    {
        Cartella c;
        QTemporaryDir chiavetta;
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, chiavetta.path(), kAdesso);
        QVERIFY(e.riuscito);
        archivi::ScriviFile(*c.cartella.Archivio("2026"), "ora");
        const copie::EsitoRipristino r = copie::Ripristina(c.cartella, e.percorso, {"2026"}, kAdesso.addSecs(5));
        QVERIFY2(r.riuscito, qPrintable(r.errore));
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2026")), c.anno2026);
        QCOMPARE(QFileInfo(r.copiaPrecedente).absolutePath(), QFileInfo(c.cartella.Copie()).absoluteFilePath());
        QCOMPARE(copie::Nomi(chiavetta.path()), QStringList{QFileInfo(e.percorso).fileName()});
    }

    // A restore checks its copy whatever the records say: a copy damaged in
    // place, with its record telling it whole, is refused.
    void ripristinoControllaSempre()
    {
        Cartella c(300, 5);
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        QByteArray copia = archivi::LeggiFile(e.percorso);
        // A run of bytes in the middle: one byte alone may fall in the tar's
        // zero padding, whose change leaves every member whole.
        for (qsizetype i = copia.size() / 2; i < copia.size() / 2 + 64; ++i)
            copia[i] = char(copia[i] ^ 0x20);
        QVERIFY(archivi::ScriviFile(e.percorso, copia));
        // The record made to tell the damaged file whole.
        copie::Registro registro = copie::Registro::Leggi(c.cartella.Copie());
        copie::InfoCopia finta;
        finta.percorso = e.percorso;
        finta.nome = QFileInfo(e.percorso).fileName();
        finta.integra = true;
        finta.controllata = kAdesso;
        finta.anni = {{"2025", 300 * 3414}};
        registro.Segna(finta);
        QVERIFY(registro.Scrivi());
        QVERIFY(copie::Registro::Leggi(c.cartella.Copie()).Verdetto(e.percorso)->integra);
        archivi::ScriviFile(*c.cartella.Archivio("2025"), "ora");
        const copie::EsitoRipristino r = copie::Ripristina(c.cartella, e.percorso, {}, kAdesso.addSecs(1));
        QVERIFY(!r.riuscito);
        QVERIFY(r.errore.contains("danneggiata"));
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2025")), QByteArray("ora"));
        // The new verdict is recorded.
        QVERIFY(!copie::Registro::Leggi(c.cartella.Copie()).Verdetto(e.percorso)->integra);
    }

    // A restore stopped while it reads its copy replaces nothing and leaves
    // no file behind.
    void ripristinoFermato()
    {
        Cartella c(300, 5);
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        archivi::ScriviFile(*c.cartella.Archivio("2025"), "ora");
        const copie::EsitoRipristino r = copie::Ripristina(c.cartella, e.percorso, {}, kAdesso.addSecs(1),
                                                           [](qint64 f, qint64) { return f < 20000; });
        QVERIFY(!r.riuscito);
        QVERIFY2(r.errore.contains("interrotto"), qPrintable(r.errore));
        QCOMPARE(archivi::LeggiFile(*c.cartella.Archivio("2025")), QByteArray("ora"));
        QCOMPARE(FileDi(c.dir.path()), (QStringList{"2025.eur", "2026.eur", "finorda.ini", "unins000.dll"}));
        QCOMPARE(copie::Nomi(c.cartella.Copie()).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestRipristinoCopie)
#include "test_ripristino.moc"
