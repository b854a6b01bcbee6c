// The list of a folder's copies with their recorded verdicts, the check of
// every copy anew, the deletion of a copy.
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

#include <QFile>

class TestElencoCopie : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qInfo("seme dei dati casuali: %u", kSeme); }

    // Copies recorded as checked are listed without reading a byte of them;
    // a copy without a record (brought from elsewhere) is read and checked,
    // alone, and recorded; the next list reads nothing.
    void elencoDaiRegistri()
    {
        Cartella c(100, 5);
        for (int i = 0; i < 3; ++i)
            QVERIFY(copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso.addSecs(i)).riuscito);
        qint64 totale = -1, chiamate = 0;
        const copie::Avanzamento conta = [&](qint64, qint64 t) {
            ++chiamate;
            totale = t;
            return true;
        };
        QList<copie::InfoCopia> elenco = copie::Elenco(c.cartella.Copie(), conta);
        QCOMPARE(elenco.size(), 3);
        QCOMPARE(chiamate, 0);
        for (const copie::InfoCopia &i : elenco) {
            QVERIFY(i.integra);
            QVERIFY(i.controllata.isValid());
            QCOMPARE(i.TestoAnni(), QString("2025 (100 schede), 2026 (5 schede)"));
            QCOMPARE(copie::TestoStato(i), QString("integra"));
        }
        QTemporaryDir altrove;
        const copie::EsitoCopia fuori = copie::CreaCompleta(c.cartella, altrove.path(), kAdesso.addDays(1));
        QVERIFY(fuori.riuscito);
        const QString portata = c.cartella.Copie() + "/" + QFileInfo(fuori.percorso).fileName();
        QVERIFY(QFile::copy(fuori.percorso, portata));
        elenco = copie::Elenco(c.cartella.Copie(), conta);
        QCOMPARE(elenco.size(), 4);
        QCOMPARE(elenco.first().percorso, portata);
        QVERIFY(elenco.first().integra);
        QVERIFY(elenco.first().membri.contains("unins000.dll")); // read now
        QCOMPARE(totale, QFileInfo(portata).size());
        chiamate = 0;
        elenco = copie::Elenco(c.cartella.Copie(), conta);
        QCOMPARE(chiamate, 0);
        QVERIFY(elenco.first().integra);
        QVERIFY(elenco.first().membri.isEmpty()); // from its record
    }

    // A copy damaged after it was written and recorded is told damaged by
    // the next list: its file is no longer the one checked, even when its
    // size and its modification time are put back as they were.
    void dannoDopoLaScrittura_data()
    {
        QTest::addColumn<QString>("danno");
        QTest::newRow("a byte flipped") << "inverti";
        QTest::newRow("a byte flipped, time put back") << "inverti-ora";
        QTest::newRow("cut") << "taglia";
        QTest::newRow("replaced by another file of the same size") << "sostituisci";
    }
    void dannoDopoLaScrittura()
    {
        QFETCH(QString, danno);
        Cartella c(300, 20);
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        QVERIFY(copie::Elenco(c.cartella.Copie()).first().integra);
        const QDateTime ora = QFileInfo(e.percorso).lastModified();
        QByteArray copia = archivi::LeggiFile(e.percorso);
        if (danno.startsWith("inverti")) {
            // A run of bytes: one byte alone may fall in the tar's zero padding.
            for (qsizetype i = copia.size() / 3; i < copia.size() / 3 + 64; ++i)
                copia[i] = char(copia[i] ^ 0x01);
            QVERIFY(archivi::ScriviFile(e.percorso, copia));
        } else if (danno == "taglia") {
            QVERIFY(archivi::ScriviFile(e.percorso, copia.left(copia.size() - 100)));
        } else {
            QByteArray altra(copia.size(), 'x');
            const QString accanto = c.dir.filePath("altra");
            QVERIFY(archivi::ScriviFile(accanto, altra));
            QVERIFY(QFile::remove(e.percorso));
            QVERIFY(QFile::rename(accanto, e.percorso));
        }
        if (danno == "inverti-ora") {
            QFile f(e.percorso);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(ora, QFileDevice::FileModificationTime));
        }
        const QList<copie::InfoCopia> elenco = copie::Elenco(c.cartella.Copie());
        QCOMPARE(elenco.size(), 1);
        QVERIFY(!elenco.first().integra);
        QVERIFY(elenco.first().controllata.isValid());
        QCOMPARE(copie::TestoStato(elenco.first()), QString("danneggiata"));
        QVERIFY(!elenco.first().difetto.isEmpty());
        // Recorded as damaged: told again without reading it.
        int chiamate = 0;
        const QList<copie::InfoCopia> ancora = copie::Elenco(c.cartella.Copie(), [&](qint64, qint64) {
            ++chiamate;
            return true;
        });
        QVERIFY(!ancora.first().integra);
        QCOMPARE(ancora.first().difetto, elenco.first().difetto);
        QCOMPARE(chiamate, 0);
    }

    // "Verifica tutte": every copy read anew, whatever its record says, and
    // the new verdicts recorded.
    void verificaTutte()
    {
        Cartella c(50, 5);
        qint64 somma = 0;
        for (int i = 0; i < 3; ++i) {
            const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso.addSecs(i));
            QVERIFY(e.riuscito);
            somma += QFileInfo(e.percorso).size();
        }
        const QDateTime prima = copie::Elenco(c.cartella.Copie()).first().controllata;
        QTest::qWait(1100); // the new check has a later second
        qint64 totale = 0, ultimo = 0;
        const QList<copie::InfoCopia> elenco =
            copie::Elenco(c.cartella.Copie(), [&](qint64 f, qint64 t) {
                ultimo = f;
                totale = t;
                return true;
            }, copie::Controllo::Tutte);
        QCOMPARE(totale, somma);
        QCOMPARE(ultimo, somma);
        for (const copie::InfoCopia &i : elenco) {
            QVERIFY(i.integra);
            QVERIFY(i.controllata > prima);
        }
        QCOMPARE(copie::Elenco(c.cartella.Copie()).first().controllata, elenco.first().controllata);
    }

    // A list stopped midway leaves the copies not yet read without a
    // verdict ("non controllata") and without a record; the next list
    // checks them.
    void elencoFermato()
    {
        Cartella c(200, 5);
        QTemporaryDir altrove;
        for (int i = 0; i < 2; ++i)
            QVERIFY(copie::CreaCompleta(c.cartella, altrove.path(), kAdesso.addSecs(i)).riuscito);
        QVERIFY(QFile::remove(altrove.filePath(copie::kFileRegistro)));
        const QList<copie::InfoCopia> fermato =
            copie::Elenco(altrove.path(), [](qint64 f, qint64) { return f < 1000; });
        QCOMPARE(fermato.size(), 2);
        for (const copie::InfoCopia &i : fermato) {
            QVERIFY(!i.controllata.isValid());
            QCOMPARE(copie::TestoStato(i), QString("non controllata"));
            QVERIFY(!copie::Registro::Leggi(altrove.path()).Verdetto(i.percorso));
        }
        const QList<copie::InfoCopia> poi = copie::Elenco(altrove.path());
        for (const copie::InfoCopia &i : poi)
            QVERIFY(i.integra && i.controllata.isValid());
        // Checking all of them anew, stopped: each keeps its recorded verdict.
        const QList<copie::InfoCopia> ancora = copie::Elenco(
            altrove.path(), [](qint64 f, qint64) { return f < 1000; }, copie::Controllo::Tutte);
        QCOMPARE(ancora.size(), 2);
        for (qsizetype k = 0; k < 2; ++k) {
            QVERIFY(ancora[k].integra);
            QCOMPARE(ancora[k].controllata, poi[k].controllata);
        }
    }

    // Records that cannot be read (garbage, lines of another form, a folder
    // in place of the file) only cost a check.
    void registriIlleggibili_data()
    {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::newRow("garbage") << QByteArray("\x01\x02 niente\n\n\t\t");
        QTest::newRow("other header") << QByteArray("Finorda-verifiche 9\nV\tx\n");
        QTest::newRow("bad lines") << QByteArray("Finorda-verifiche 1\nV\tFinorda-x\t1\t2\n"
                                                 "V\ta\tb\tc\td\te\tintegra\t2025:zz\t\nD\tx\t2026\n");
    }
    void registriIlleggibili()
    {
        QFETCH(QByteArray, contenuto);
        Cartella c(20, 2);
        const copie::EsitoCopia e = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        QVERIFY(e.riuscito);
        QVERIFY(archivi::ScriviFile(c.cartella.Copie() + "/" + copie::kFileRegistro, contenuto));
        qint64 letti = 0;
        const QList<copie::InfoCopia> elenco = copie::Elenco(c.cartella.Copie(), [&](qint64 f, qint64) {
            letti = f;
            return true;
        });
        QCOMPARE(elenco.size(), 1);
        QVERIFY(elenco.first().integra);
        QCOMPARE(letti, QFileInfo(e.percorso).size());
        QVERIFY(copie::Registro::Leggi(c.cartella.Copie()).Verdetto(e.percorso).has_value());
    }

    // A copy is deleted with its record; a file that is no copy is not.
    void elimina()
    {
        Cartella c(10, 1);
        const copie::EsitoCopia a = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso);
        const copie::EsitoCopia b = copie::CreaCompleta(c.cartella, c.cartella.Copie(), kAdesso.addSecs(1));
        QVERIFY(a.riuscito && b.riuscito);
        QString errore;
        QVERIFY(copie::Elimina(a.percorso, errore));
        QVERIFY(!QFileInfo::exists(a.percorso));
        QCOMPARE(copie::Nomi(c.cartella.Copie()), QStringList{QFileInfo(b.percorso).fileName()});
        const copie::Registro r = copie::Registro::Leggi(c.cartella.Copie());
        QVERIFY(!r.Anni(QFileInfo(a.percorso).fileName()));
        QVERIFY(r.Anni(QFileInfo(b.percorso).fileName()));
        QVERIFY(!copie::Elimina(a.percorso, errore));
        QVERIFY(errore.contains("non esiste"));
        const QString appunti = c.cartella.Copie() + "/appunti.txt";
        QVERIFY(archivi::ScriviFile(appunti, "x"));
        QVERIFY(!copie::Elimina(appunti, errore));
        QVERIFY(QFileInfo::exists(appunti));
        QVERIFY(!copie::Elimina(*c.cartella.Archivio("2025"), errore));
        QVERIFY(QFileInfo::exists(*c.cartella.Archivio("2025")));
    }

    // Old names are listed beside the new ones, by their date.
    void nomiVecchiENuovi()
    {
        Cartella c(10, 1);
        copie::Contenuto unAnno;
        unAnno.anni = {"2025"};
        const copie::EsitoCopia nuova = copie::Crea(c.cartella, c.cartella.Copie(), Tipo::Automatica, kAdesso, unAnno);
        QVERIFY(nuova.riuscito);
        const QString vecchia = copie::ComponiNome(kAdesso.addDays(-1), Tipo::Automatica);
        QVERIFY(QFile::copy(nuova.percorso, c.cartella.Copie() + "/" + vecchia));
        const QList<copie::InfoCopia> elenco = copie::Elenco(c.cartella.Copie());
        QCOMPARE(elenco.size(), 2);
        QCOMPARE(elenco[0].nome, QFileInfo(nuova.percorso).fileName());
        QCOMPARE(elenco[0].dati.anno, QString("2025"));
        QCOMPARE(elenco[1].nome, vecchia);
        QVERIFY(elenco[1].dati.anno.isEmpty());
        QVERIFY(elenco[1].integra);
        QCOMPARE(copie::Registro::Leggi(c.cartella.Copie()).Anni(vecchia), std::optional<QStringList>(QStringList{"2025"}));
    }

    void testoDimensione_data()
    {
        QTest::addColumn<qint64>("byte");
        QTest::addColumn<QString>("testo");
        QTest::newRow("zero") << qint64(0) << "0 byte";
        QTest::newRow("under a kilobyte") << qint64(1023) << "1023 byte";
        QTest::newRow("a kilobyte") << qint64(1024) << "1,0 KB";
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

QTEST_GUILESS_MAIN(TestElencoCopie)
#include "test_elenco.moc"
