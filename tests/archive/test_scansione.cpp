/*
 * Tests for reading a year archive. ScandisciArchivio walks the cards in file order and hands each
 * RecordGrezzo to a callback, which can stop the walk by returning false. LeggiRecordGrezzo and
 * LeggiRecordGrezzi read cards by number instead. Each test writes raw bytes with ScriviFile,
 * built from the Record helpers, then checks what the reader reports. Some tests change
 * process-wide state (the lock-less simulation, or a Fermabile stop flag bound to a thread) and
 * undo it before they end, so later tests start clean.
 */
#include "archive/archivio.h"
#include "archive/scansione.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "archivi.h"

using namespace archivi;

namespace {

// Scans and returns every card's number with one field as the scan hands it.
struct Vista {
    // One-based card number, the same number the scan hands out in RecordGrezzo::numero.
    qint64 numero;
    // intero keeps the field's bytes as stored; valore is the trimmed view, as the fieldViews rows
    // show.
    QByteArray intero, valore;
};
// The callback always returns true, so every card is collected; crea and totale go straight to
// ScandisciArchivio.
bool Scandisci(const QString &p, Campo c, QList<Vista> &out, bool crea = true, qint64 *totale = nullptr)
{
    return ScandisciArchivio(
        p,
        [&](const RecordGrezzo &r) {
            // Both views are stored as QByteArray, so each Vista keeps its bytes after the
            // callback returns.
            out << Vista{r.numero, r.Intero(c).toByteArray(), r.Valore(c).toByteArray()};
            return true;
        },
        crea, totale);
}

} // namespace

class TestScansione : public QObject
{
    Q_OBJECT
private slots:
    void layoutAgreesWithTheRecord()
    {
        // The scanner's capacity and offset tables are checked against kCampi for all 28 fields,
        // so the two layouts cannot drift apart.
        for (int i = 0; i < 28; ++i) {
            QCOMPARE(scansione::kCapacita[i], kCampi[i].second);
            QCOMPARE(scansione::kOffset[i], Offset(kCampi[i].first));
        }
    }
    void fieldViews_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QByteArray>("intero");
        QTest::addColumn<QByteArray>("valore");
        QTest::newRow("plain") << Record({{"Causale", "Affitto"}}) << int(Campo::Causale) << QByteArray("Affitto")
                               << QByteArray("Affitto");
        // Intero keeps the surrounding spaces, tab, CR and LF; Valore drops them and keeps only
        // "Rossi".
        QTest::newRow("blanks and controls around")
            << Record({{"Pagatore", " \t Rossi \r\n"}}) << int(Campo::Pagatore) << QByteArray(" \t Rossi \r\n")
            << QByteArray("Rossi");
        // Bytes above 0x7F, such as 0xE8 and 0x80, come back untouched in both views.
        QTest::newRow("accented bytes stay") << Record({{"Note", "\xE8 \x80"}}) << int(Campo::Note)
                                             << QByteArray("\xE8 \x80") << QByteArray("\xE8 \x80");
        // Byte 0xA0 does not count as a blank, so trimming leaves it at both ends.
        QTest::newRow("nbsp is not trimmed") << Record({{"Note", "\xA0x\xA0"}}) << int(Campo::Note)
                                             << QByteArray("\xA0x\xA0") << QByteArray("\xA0x\xA0");
        QTest::newRow("empty") << Record({}) << int(Campo::Data) << QByteArray() << QByteArray();
        // The second argument of Record is the filler byte; 'Z' after the value never shows up in
        // either view.
        QTest::newRow("filler is ignored") << Record({{"Saldato", "No"}}, 'Z') << int(Campo::Saldato)
                                           << QByteArray("No") << QByteArray("No");
        QByteArray danneggiato = Record({{"Data", "07/03/2021"}}, 'x');
        // A length byte of 200 is too large for the field. Both views still give just the stored
        // date, so the reader clamps the length instead of trusting it.
        danneggiato[Offset("Data")] = char(200);
        QTest::newRow("length byte clamped") << danneggiato << int(Campo::Data) << QByteArray("07/03/2021")
                                             << QByteArray("07/03/2021");
        QByteArray ultimo = Record({{"Desc03", QByteArray(250, 'd')}});
        // A length of 255 in the card's last field is clamped too: the views hold exactly the 250
        // stored bytes and never read past the card.
        ultimo[Offset("Desc03")] = char(255);
        QTest::newRow("last field clamped") << ultimo << int(Campo::Desc03) << QByteArray(250, 'd')
                                            << QByteArray(250, 'd');
    }
    void fieldViews()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, campo);
        QFETCH(QByteArray, intero);
        QFETCH(QByteArray, valore);
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        QVERIFY(ScriviFile(p, record));
        QList<Vista> v;
        QVERIFY(Scandisci(p, Campo(campo), v));
        QCOMPARE(v.size(), 1);
        // A file holding exactly one card yields that card as number 1.
        QCOMPARE(v[0].numero, qint64(1));
        QCOMPARE(v[0].intero, intero);
        QCOMPARE(v[0].valore, valore);
    }
    // Under the system's lock the cards are mapped; where the file system
    // has no locks (the lock file stands in) they are read a block at a time.
    // Both ways give the same cards.
    void everyCardInOrderAcrossReadBlocks_data()
    {
        QTest::addColumn<bool>("senzaBlocchi");
        QTest::newRow("mapped") << false;
        QTest::newRow("read") << true;
    }
    void everyCardInOrderAcrossReadBlocks()
    {
        QFETCH(bool, senzaBlocchi);
        // The switch affects the whole process. The scope guard sets it back to false even when a
        // QCOMPARE returns early, so the following tests run under the system lock.
        archivio::SimulaFileSystemSenzaBlocchi(senzaBlocchi);
        const auto ripristina = qScopeGuard([] { archivio::SimulaFileSystemSenzaBlocchi(false); });
        // More cards than one read holds, and a torn card at the end.
        const int n = 2 * scansione::kSchedePerLettura + 17;
        QByteArray tutto;
        for (int i = 1; i <= n; ++i)
            tutto += Record({{"Causale", "c" + QByteArray::number(i)}}, char(i));
        // Trailing 100 bytes are less than a card: they are neither counted in totale nor handed
        // to the callback.
        tutto += QByteArray(100, 'x');
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        QVERIFY(ScriviFile(p, tutto));
        QList<Vista> v;
        qint64 totale = -1;
        QVERIFY(Scandisci(p, Campo::Causale, v, true, &totale));
        QCOMPARE(totale, qint64(n));
        QCOMPARE(v.size(), n);
        for (int i = 0; i < n; ++i) {
            QCOMPARE(v[i].numero, qint64(i + 1));
            QCOMPARE(v[i].valore, "c" + QByteArray::number(i + 1));
        }
        QCOMPARE(LeggiFile(p), tutto); // reading never changes the file
    }
    // Reuses the same two rows, so stopping is checked in both mapped and block-read modes.
    void stopsWhenAsked_data() { everyCardInOrderAcrossReadBlocks_data(); }
    void stopsWhenAsked()
    {
        QFETCH(bool, senzaBlocchi);
        archivio::SimulaFileSystemSenzaBlocchi(senzaBlocchi);
        const auto ripristina = qScopeGuard([] { archivio::SimulaFileSystemSenzaBlocchi(false); });
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        QVERIFY(ScriviFile(p, Record({}) + Record({}) + Record({})));
        int visti = 0;
        QVERIFY(ScandisciArchivio(p, [&](const RecordGrezzo &r) {
            ++visti;
            // Returns false on card 2, so card 3 is never seen. The scan still reports success,
            // because a stop asked for by the callback is not a failure.
            return r.numero < 2;
        }));
        QCOMPARE(visti, 2);
    }
    // Work beside a screen that the user stopped: the scans of its thread end
    // as failed within a few thousand cards; other threads' scans and the
    // thread's scans once the work is over go on.
    void stopsWhenTheWorkIsStopped()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        QByteArray tutto;
        for (int i = 0; i < 20000; ++i)
            tutto += Record({});
        QVERIFY(ScriviFile(p, tutto));
        std::atomic<bool> fermo{false};
        qint64 visti = 0;
        const auto conta = [&](const RecordGrezzo &) {
            ++visti;
            return true;
        };
        {
            // f binds the flag to this thread only until the end of the block.
            const scansione::Fermabile f(&fermo);
            QVERIFY(ScandisciArchivio(p, conta));
            QCOMPARE(visti, qint64(20000));
            visti = 0;
            fermo = true;
            QVERIFY(scansione::Fermabile::Fermata());
            QVERIFY(!ScandisciArchivio(p, conta));
            // The stopped scan must notice the flag well before the 20000 cards are done.
            QVERIFY(visti < 8192);
            // Another thread's scan is not this work's.
            qint64 altrove = 0;
            std::thread([&] {
                // The callback always returns true. This thread has no Fermabile, so its scan runs
                // to the end even though fermo is true.
                QVERIFY(ScandisciArchivio(p, [&](const RecordGrezzo &) { return ++altrove > 0; }));
            }).join();
            QCOMPARE(altrove, qint64(20000));
        }
        // Once f is destroyed, Fermata is false again, even though fermo is still true.
        QVERIFY(!scansione::Fermabile::Fermata());
        visti = 0;
        QVERIFY(ScandisciArchivio(p, conta));
        QCOMPARE(visti, qint64(20000));
    }
    void wholeCardDecodes()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        const QList<QByteArray> valori = ValoriEsempio(3);
        QVERIFY(ScriviFile(p, RecordNativo(valori, '\x7F')));
        TSchedaMovimento s;
        QVERIFY(ScandisciArchivio(p, [&](const RecordGrezzo &r) {
            s = r.Scheda();
            return true;
        }));
        // Bytes decode as Latin-1, except 0x80, which becomes the euro sign U+20AC.
        QCOMPARE(s.Causale, QString::fromLatin1(valori[3]).replace(QChar(0x80), QChar(0x20AC)));
        // In the decoded card, Promemoria keeps its surrounding spaces.
        QCOMPARE(s.Promemoria, QString("  promemoria  "));
        QCOMPARE(s.Desc03, QString("fine"));
    }
    void missingArchive_data()
    {
        QTest::addColumn<bool>("crea");
        QTest::newRow("created by the frame") << true;
        QTest::newRow("left alone") << false;
    }
    void missingArchive()
    {
        QFETCH(bool, crea);
        QTemporaryDir d;
        const QString p = d.filePath("2030.eur");
        QList<Vista> v;
        qint64 totale = -1;
        // A missing year counts as an empty one: the scan succeeds with zero cards. With crea it
        // leaves an empty file behind; without it, nothing.
        QVERIFY(Scandisci(p, Campo::Data, v, crea, &totale));
        QVERIFY(v.isEmpty());
        QCOMPARE(totale, qint64(0));
        QCOMPARE(QFileInfo::exists(p), crea);
        if (crea)
            QCOMPARE(QFileInfo(p).size(), qint64(0));
    }
    void oddFilesAreRefused_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("crea");
        QTest::newRow("folder") << "cartella" << true;
        QTest::newRow("folder read-only") << "cartella" << false;
        QTest::newRow("fifo") << "fifo" << true;
        QTest::newRow("fifo read-only") << "fifo" << false;
        QTest::newRow("missing folder") << "sotto" << true;
        QTest::newRow("empty path") << "" << true;
    }
    void oddFilesAreRefused()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, crea);
        QTemporaryDir d;
        QString p = d.filePath("2024.eur");
        if (tipo == "cartella")
            QVERIFY(QDir(d.path()).mkdir("2024.eur"));
        else if (tipo == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
        else if (tipo == "sotto")
            p = d.filePath("manca/2024.eur");
        else
            p = "  ";
        QElapsedTimer t;
        t.start();
        QList<Vista> v;
        QVERIFY(!Scandisci(p, Campo::Data, v, crea));
        // The time limit shows that opening a FIFO does not hang waiting for a writer.
        QVERIFY(t.elapsed() < 5000);
        QByteArray dati;
        QVERIFY(!LeggiRecordGrezzo(p, 1, dati, crea));
        // The missing parent folder is not created, even with crea set.
        if (tipo == "sotto")
            QVERIFY(!QFileInfo::exists(p));
    }
    void pathIsTrimmed()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        QVERIFY(ScriviFile(p, Record({{"Data", "01/01/2024"}})));
        QList<Vista> v;
        // Blanks around the path, including a tab, are trimmed before the file is opened.
        QVERIFY(Scandisci(" " + p + " \t", Campo::Data, v));
        QCOMPARE(v.size(), 1);
    }
    void readsOneCard_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<bool>("ok");
        QTest::newRow("first") << qint64(1) << true;
        QTest::newRow("last") << qint64(3) << true;
        QTest::newRow("zero") << qint64(0) << false;
        // Card 5 is past the end; card 4 is refused because only kRecord - 1 of its bytes exist;
        // card 0 is refused because numbering starts at 1.
        QTest::newRow("past the end") << qint64(5) << false;
        QTest::newRow("torn card") << qint64(4) << false;
    }
    void readsOneCard()
    {
        QFETCH(qint64, n);
        QFETCH(bool, ok);
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        QByteArray tutto;
        for (int i = 1; i <= 3; ++i)
            tutto += Record({{"Causale", QByteArray::number(i)}});
        QVERIFY(ScriviFile(p, tutto + QByteArray(kRecord - 1, 'x')));
        QByteArray dati;
        QCOMPARE(LeggiRecordGrezzo(p, n, dati), ok);
        if (ok)
            QCOMPARE(dati, tutto.mid((n - 1) * kRecord, kRecord));
    }
    // A few cards of a year by their numbers, in the order asked, under one
    // opening; a number the archive does not hold ends the reading there.
    void readsChosenCards()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        QByteArray tutto;
        for (int i = 1; i <= 5; ++i)
            tutto += Record({{"Causale", QByteArray::number(i * 11)}});
        QVERIFY(ScriviFile(p, tutto));
        // The final false is crea, so a missing year is never created.
        const auto leggi = [&](std::vector<qint64> numeri, QList<qint64> &visti, QByteArrayList &causali) {
            return LeggiRecordGrezzi(p, numeri, [&](const RecordGrezzo &r) {
                visti << r.numero;
                causali << r.Valore(Campo::Causale).toByteArray();
                return true;
            }, false);
        };
        QList<qint64> visti;
        QByteArrayList causali;
        QVERIFY(leggi({5, 2, 4}, visti, causali));
        // Cards come back in the order asked, not in file order.
        QCOMPARE(visti, (QList<qint64>{5, 2, 4}));
        QCOMPARE(causali, (QByteArrayList{"55", "22", "44"}));
        visti.clear();
        causali.clear();
        QVERIFY(leggi({1, 6, 3}, visti, causali));
        // 6 is past the end, so the reading stops there: 3 is never visited, yet the call still
        // succeeds.
        QCOMPARE(visti, (QList<qint64>{1}));
        visti.clear();
        // An empty list succeeds without calling the callback.
        QVERIFY(leggi({}, visti, causali));
        QVERIFY(visti.isEmpty());
        // A missing year with crea false succeeds without creating the file.
        QVERIFY(LeggiRecordGrezzi(d.filePath("2023.eur"), std::vector<qint64>{1}, [](const RecordGrezzo &) { return true; }, false));
        QVERIFY(!QFile::exists(d.filePath("2023.eur")));
    }
};

QTEST_GUILESS_MAIN(TestScansione)
#include "test_scansione.moc"
