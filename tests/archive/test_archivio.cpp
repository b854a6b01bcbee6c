/*
 * Tests the yearly movement archive, a file of fixed 3414-byte records, each made of 28 fields.
 * Every field is stored as one length byte followed by its capacity in CP1252 bytes.
 * TSchedaMovimento encodes and decodes one record. ArchivioAnnuale opens, counts, positions and
 * reads an archive, while archivio::AggiungiSchede and SovrascriviScheda append and overwrite
 * under a lock and report an Esito. LeggiTutteLeSchede streams every card to a callback. Several
 * tests fork writers or run code through guasti::NelFiglio, so that concurrency, a full disk or a
 * hang stays in a child process and shows up as its exit value. QTEST_APPLESS_MAIN runs these
 * tests without an application object.
 */
#include "archive/archivio.h"
#include "base/cp1252.h"
#include "archive/scansione.h"
#include "archive/scrittore.h"
#include "base/cartella.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "archivi.h"
#include "guasti.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace archivi;

class TestArchivio : public QObject
{
    Q_OBJECT
private slots:
    // Each of the 256 byte values decodes to exactly one character and encodes back to the same
    // byte. That is what lets any raw record be read and rewritten unchanged.
    void cp1252RoundTripsEveryByte()
    {
        QByteArray tutti;
        for (int i = 0; i < 256; ++i)
            tutti += char(i);
        const QString s = cp1252::Decodifica(tutti);
        QCOMPARE(s.size(), 256);
        QCOMPARE(s.at(0x80), QChar(0x20AC));
        QCOMPARE(s.at(0x9F), QChar(0x0178));
        QCOMPARE(s.at(0xE0), QChar(0xE0));
        QCOMPARE(cp1252::Codifica(s), tutti);
    }
    void cp1252UnrepresentableBecomesQuestionMark()
    {
        // Each character outside CP1252 becomes exactly one question mark, so the four characters
        // here give four bytes.
        QCOMPARE(cp1252::Codifica(QString::fromUtf8("a\u0101\u4E2Db")), QByteArray("a??b"));
        QVERIFY(!cp1252::Rappresentabile(QString::fromUtf8("\u0101")));
        QVERIFY(cp1252::Rappresentabile(QString::fromUtf8("€àè")));
    }
    // Offsets must be contiguous, each field taking its capacity plus one length byte. The sum
    // over the 28 fields is 3414, and CodFisc, the twelfth field, starts at byte 668.
    void layoutMatchesTheRecord()
    {
        QCOMPARE(int(kCampiScheda.size()), 28);
        int offset = 0;
        for (const CampoScheda &c : kCampiScheda) {
            QCOMPARE(c.offset, offset);
            offset += c.capacita + 1;
        }
        QCOMPARE(offset, 3414);
        QCOMPARE(QByteArray(kCampiScheda[11].nome), QByteArray("CodFisc"));
        QCOMPARE(kCampiScheda[11].offset, 668);
        QCOMPARE(kCampiScheda[21].offset, 1905);
    }
    void flagsHaveTheirBytes()
    {
        TSchedaMovimento s;
        s.Entrata = kSi;
        s.Uscita = kNo;
        const QByteArray b = s.Codifica();
        QCOMPARE(b.size(), 3414);
        // Entrata has capacity 2 and starts at offset 0 with its length byte of 2. Uscita's length
        // byte follows at offset 3.
        QCOMPARE(b.left(6), QByteArray("\x02S\xEC\x02No", 6));
    }
    void readsANativeRecordWithFiller()
    {
        const auto valori = ValoriEsempio(1);
        // Every byte after a value's length is filled with the filler byte, so decoding must stop
        // at the length and ignore what lies beyond it.
        const QByteArray r = RecordNativo(valori, '\xCC');
        QCOMPARE(r.size(), 3414);
        const TSchedaMovimento s = TSchedaMovimento::Decodifica(r.constData());
        for (int i = 0; i < 28; ++i)
            QCOMPARE(s.*kCampiScheda[i].membro, cp1252::Decodifica(valori[i]));
        QCOMPARE(s.Causale, QString::fromUtf8("Affitto à è é ì ò ù € 1"));
        QCOMPARE(s.Promemoria, QString("  promemoria  ")); // decoding keeps blanks; the card trims
    }
    void damagedLengthByteStopsAtCapacity()
    {
        QByteArray r = RecordNativo(ValoriEsempio(1), 'x');
        // Byte 6 is Data's length byte (after Entrata at 0 to 2 and Uscita at 3 to 5). A length of
        // 200 is read as its capacity of 10.
        r[6] = char(200);   // Data holds 10
        // Desc03's length byte at 3163 plus 250 bytes of text ends exactly at 3414. A length of
        // 255 must not read past the record.
        r[3163] = char(255); // Desc03, the last field, holds 250
        const TSchedaMovimento s = TSchedaMovimento::Decodifica(r.constData());
        QCOMPARE(s.Data, QString("07/03/2021"));
        QCOMPARE(s.Desc03.size(), 250);
        QVERIFY(s.Desc03.startsWith("fine"));
    }
    void longTextsAreCutToCapacity()
    {
        TSchedaMovimento s;
        s.Desc01 = QString(300, 'd');
        s.ImportoSegnato = "+123456789012,34";
        const TSchedaMovimento t = TSchedaMovimento::Decodifica(s.Codifica().constData());
        QCOMPARE(t.Desc01, QString(250, 'd'));
        // ImportoSegnato holds 15 characters, so the sixteenth is dropped. Desc01 keeps 250 of its
        // 300 characters.
        QCOMPARE(t.ImportoSegnato, QString("+123456789012,3"));
        QCOMPARE(t.Desc02, QString()); // neighbour untouched
    }
    void missingArchiveIsCreatedEmpty()
    {
        QTemporaryDir d;
        // The archive path is the folder plus the year and .eur. Apri creates a missing archive as
        // an empty file, with no records.
        const QString p = *CartellaProgramma(d.path()).Archivio("2024");
        QCOMPARE(p, d.path() + "/2024.eur");
        ArchivioAnnuale a;
        QVERIFY(a.Apri(p));
        QCOMPARE(a.Conta(), 0);
        QVERIFY(a.FineFile());
        QVERIFY(a.Chiudi());
        QVERIFY(QFile::exists(p));
        QCOMPARE(QFileInfo(p).size(), 0);
    }
    void appendOverwritePositionAndEnd()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2021.eur");
        for (int i = 1; i <= 3; ++i) {
            TSchedaMovimento s;
            s.Causale = QString("scheda %1").arg(i);
            qint64 primo = 0;
            QCOMPARE(archivio::AggiungiSchede(p, std::span(&s, 1), archivio::kAttesa, &primo),
                     archivio::Esito::Riuscito);
            // Positions count from 1, and primo reports where the first appended card landed: 1, 2
            // and 3 here.
            QCOMPARE(primo, i);
        }
        TSchedaMovimento nuova;
        nuova.Causale = "seconda bis";
        QByteArray letta;
        QVERIFY(LeggiRecordGrezzo(p, 2, letta));
        // SovrascriviScheda is given the bytes read earlier and writes only if the record still
        // holds them.
        QCOMPARE(archivio::SovrascriviScheda(p, 2, letta, nuova), archivio::Esito::Riuscito);
        // Written over once: what was read no longer stands there.
        QCOMPARE(archivio::SovrascriviScheda(p, 2, letta, nuova), archivio::Esito::Cambiata);
        QCOMPARE(archivio::SovrascriviScheda(p, 0, letta, nuova), archivio::Esito::Errore);
        QCOMPARE(archivio::SovrascriviScheda(p, 4, letta, nuova), archivio::Esito::Errore); // never leaves a gap
        ArchivioAnnuale a;
        QVERIFY(a.Apri(p));
        QCOMPARE(a.Conta(), 3);
        // With three cards the valid positions run from 1 to 4, the last one being the end. After
        // each Leggi, Posizione equals the number of the card just read.
        QVERIFY(!a.Posiziona(0));
        QVERIFY(!a.Posiziona(5));
        QVERIFY(a.Posiziona(1));
        QStringList causali;
        TSchedaMovimento s;
        while (!a.FineFile()) {
            QVERIFY(a.Leggi(s));
            causali << s.Causale;
            QCOMPARE(a.Posizione(), causali.size());
        }
        QCOMPARE(causali, QStringList({"scheda 1", "seconda bis", "scheda 3"}));
        QVERIFY(!a.Leggi(s));
        QVERIFY(a.Chiudi());
        QCOMPARE(QFileInfo(p).size(), 3 * 3414);
    }
    // Two programs appending at once, each a thousand cards in lists of
    // varying length, with the archive's lock and with the lock file that
    // stands in for it where the file system has none: every card arrives
    // whole, each program's cards in its own order.
    void twoProgramsAppendingLoseNoCard_data()
    {
        QTest::addColumn<bool>("fileBlocco");
        QTest::newRow("lock") << false;
        QTest::newRow("lock file") << true;
    }
    void twoProgramsAppendingLoseNoCard()
    {
        QFETCH(bool, fileBlocco);
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        const auto scrittore = [&](const QString &chi) {
            // chi is captured by value because the outer lambda's parameter is gone when the
            // returned writer runs. p and fileBlocco stay alive in this test.
            return [&, chi] {
                // Set inside each child, so the lock-file mode is chosen per writing process, not
                // taken from the test process.
                archivio::SimulaFileSystemSenzaBlocchi(fileBlocco);
                int fatte = 0;
                for (int lista = 1; fatte < 1000; ++lista) {
                    std::vector<TSchedaMovimento> schede;
                    // Lists hold lista % 7 + 1 cards: 2, 3 and so on up to 7, then 1. So lock
                    // holds of different lengths interleave between the two writers.
                    for (int k = 0; k < lista % 7 + 1 && fatte < 1000; ++k) {
                        TSchedaMovimento s;
                        s.Causale = QStringLiteral("%1 %2").arg(chi).arg(++fatte);
                        // The Note letter follows the card number, so a card torn or mixed with
                        // another one fails the check in the scan below.
                        s.Note = QString(250, QChar(u'a' + fatte % 26));
                        schede.push_back(s);
                    }
                    if (archivio::AggiungiSchede(p, schede, 60000) != archivio::Esito::Riuscito)
                        return 1;
                }
                return 0;
            };
        };
        // The first writer is a plain fork ended with _exit, which skips the test process's exit
        // handlers. The second runs through NelFiglio with a two-minute limit.
        const pid_t uno = ::fork();
        if (uno == 0)
            ::_exit(scrittore("uno")());
        const int due = guasti::NelFiglio(scrittore("due"), 120000);
        int stato = 0;
        QCOMPARE(::waitpid(uno, &stato, 0), uno);
        QCOMPARE(due, 0);
        QVERIFY(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
        QCOMPARE(QFileInfo(p).size(), 2000 * 3414);
        QMap<QString, int> ultima;
        QVERIFY(LeggiTutteLeSchede(p, [&](const TSchedaMovimento &s, qint64) {
            const QStringList parti = s.Causale.split(' ');
            if (parti.size() != 2 || s.Note != QString(250, QChar(u'a' + parti[1].toInt() % 26)))
                return false;
            // Each writer's numbers must rise by exactly one, so a lost, repeated or reordered
            // card fails the scan.
            if (parti[1].toInt() != ultima.value(parti[0]) + 1)
                return false;
            ultima[parti[0]] = parti[1].toInt();
            return true;
        }));
        QCOMPARE(ultima.value("uno"), 1000);
        QCOMPARE(ultima.value("due"), 1000);
        // When the writers finish, no lock file may be left beside the archive.
        QVERIFY(!QFile::exists(archivio::FileBlocco(p)));
    }
    // A list that cannot be written whole (the disk fills in the middle of
    // its third card) leaves the archive byte for byte as it was.
    void aFailedManyCardAppendLeavesTheArchiveAsItWas()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        const QByteArray prima = RecordNativo(ValoriEsempio(1)) + RecordNativo(ValoriEsempio(2));
        QVERIFY(ScriviFile(p, prima));
        const int esito = guasti::NelFiglio([&] {
            // The file already holds 2 cards. 4 × 3414 + 1000 is those 2 cards, two whole new ones
            // and 1000 bytes of the third new card.
            guasti::DiscoPieno pieno(4 * 3414 + 1000);
            std::vector<TSchedaMovimento> schede(5);
            for (size_t i = 0; i < schede.size(); ++i)
                schede[i].Causale = QString("nuova %1").arg(i);
            // The child returns 0 only when the append reports Errore. The file must then equal
            // the two original records exactly.
            return archivio::AggiungiSchede(p, schede) == archivio::Esito::Errore ? 0 : 1;
        });
        QCOMPARE(esito, 0);
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), prima);
    }
    // Where the file system has no locks, a lock file beside the archive: a
    // live one makes a writer wait and then give up, one left by a program of
    // this host that has ended is taken over.
    void lockFileOfALiveOrADeadProgram()
    {
        archivio::SimulaFileSystemSenzaBlocchi(true);
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        const QString blocco = archivio::FileBlocco(p);
        // The name is read into at most 255 bytes of a zeroed buffer, so it stays terminated even
        // if cut.
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        TSchedaMovimento s;
        s.Causale = "una";
        // This very process holds it.
        QVERIFY(ScriviFile(blocco, QByteArray(host) + " " + QByteArray::number(::getpid()) + "\n"));
        QCOMPARE(archivio::AggiungiSchede(p, std::span(&s, 1), 100), archivio::Esito::Occupato);
        QVERIFY(QFile::exists(blocco));
        // A program that has ended: a child reaped before its pid is read.
        const pid_t morto = ::fork();
        if (morto == 0)
            ::_exit(0);
        ::waitpid(morto, nullptr, 0);
        QVERIFY(ScriviFile(blocco, QByteArray(host) + " " + QByteArray::number(morto) + "\n"));
        // The named process is gone, so the lock is taken over: the card is written and the lock
        // file removed.
        QCOMPARE(archivio::AggiungiSchede(p, std::span(&s, 1), 100), archivio::Esito::Riuscito);
        QVERIFY(!QFile::exists(blocco));
        // Another host's file cannot be judged from here: it is waited for.
        QVERIFY(ScriviFile(blocco, "altro-host 1\n"));
        QCOMPARE(archivio::AggiungiSchede(p, std::span(&s, 1), 100), archivio::Esito::Occupato);
        QFile::remove(blocco);
        archivio::SimulaFileSystemSenzaBlocchi(false);
        // Only the one append that took over the dead lock wrote anything, so the archive holds a
        // single record.
        QCOMPARE(QFileInfo(p).size(), 3414);
    }
    // A card re-saved over and over while another process reads it: every
    // reading is one whole version, never half of each.
    void readersNeverSeeHalfACard()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        TSchedaMovimento a, b;
        a.Causale = "prima";
        // Every field is filled to capacity with A or B, so a read mixing two writes differs from
        // both versions.
        for (const CampoScheda &c : kCampiScheda) {
            a.*c.membro = QString(c.capacita, QLatin1Char('A'));
            b.*c.membro = QString(c.capacita, QLatin1Char('B'));
        }
        const std::vector<TSchedaMovimento> tre{a, a, a};
        QCOMPARE(archivio::AggiungiSchede(p, tre), archivio::Esito::Riuscito);
        const pid_t scrittore = ::fork();
        if (scrittore == 0) {
            for (int i = 0;; ++i) {
                // On even passes the child expects a and writes b, on odd passes the reverse, so
                // every call finds the version it expects. The loop never ends, and the test kills
                // the child when it is done.
                archivio::SovrascriviScheda(p, 2, (i % 2 ? b : a).Codifica(), i % 2 ? a : b);
                ::usleep(200);
            }
        }
        int miste = 0;
        for (int i = 0; i < 2000; ++i) {
            QByteArray r;
            QVERIFY(LeggiRecordGrezzo(p, 2, r));
            // A record counts as mixed if either the raw bytes or the decoded card through
            // ArchivioAnnuale match neither version.
            if (r != a.Codifica() && r != b.Codifica())
                ++miste;
            ArchivioAnnuale x;
            TSchedaMovimento s;
            QVERIFY(x.ApriInLettura(p) && x.Posiziona(2) && x.Leggi(s));
            if (s != a && s != b)
                ++miste;
        }
        ::kill(scrittore, SIGKILL);
        ::waitpid(scrittore, nullptr, 0);
        QCOMPARE(miste, 0);
    }
    void partialTrailingRecordIsNotACard()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2020.eur");
        // The 100 trailing bytes are less than a record, so they are not counted. With 2 cards,
        // position 3 is the end and 4 is refused.
        QVERIFY(ScriviFile(p, RecordNativo(ValoriEsempio(1), 0) + RecordNativo(ValoriEsempio(2), 0) + QByteArray(100, 'z')));
        ArchivioAnnuale a;
        QVERIFY(a.Apri(p));
        QCOMPARE(a.Conta(), 2);
        QVERIFY(a.Posiziona(3)); // the end is after the whole cards
        QVERIFY(!a.Posiziona(4));
    }
    // Only a regular file is an archive: anything else in its place is
    // refused at once, by every way of opening, and left as it is. A child
    // process runs the opening so that a hang fails the test.
    void oddFilesAreRefusedWithoutWaiting_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("archivio");
        QTest::newRow("folder") << "cartella" << false;
        QTest::newRow("FIFO") << "fifo" << false;
        QTest::newRow("link to a FIFO") << "link-fifo" << false;
        QTest::newRow("link to an endless device") << "link-zero" << false;
        QTest::newRow("link to an archive") << "link-archivio" << true;
    }
    void oddFilesAreRefusedWithoutWaiting()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, archivio);
        QTemporaryDir d;
        const QString p = d.filePath("2022.eur");
        const QString altro = d.filePath("altro");
        if (tipo == "cartella")
            QVERIFY(QDir().mkdir(p));
        else if (tipo == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(p).constData(), 0666), 0);
        else if (tipo == "link-fifo")
            QVERIFY(::mkfifo(QFile::encodeName(altro).constData(), 0666) == 0 && QFile::link(altro, p));
        else if (tipo == "link-zero")
            QVERIFY(QFile::link("/dev/zero", p));
        else
            QVERIFY(ScriviFile(altro, RecordNativo(ValoriEsempio(1))) && QFile::link(altro, p));
        const QFileInfo prima(p);
        // Each of the four ways of opening adds 1 on success. A real archive behind a link gives
        // 4, and anything else gives 0. The 5-second limit turns a blocking open, such as a FIFO
        // with no writer, into a failure.
        const int esito = guasti::NelFiglio([&] {
            const auto tutte = [](const TSchedaMovimento &, qint64) { return true; };
            ArchivioAnnuale a;
            const int aperture = int(a.Apri(p)) + int(a.ApriInLettura(p)) + int(LeggiTutteLeSchede(p, tutte))
                                 + int(LeggiTutteLeSchede(p, tutte, false));
            return aperture;
        }, 5000);
        QCOMPARE(esito, archivio ? 4 : 0);
        const QFileInfo dopo(p);
        // After the attempts the entry must keep its kind and its link target: refusing it changes
        // nothing on disk.
        QCOMPARE(dopo.isDir(), prima.isDir());
        QCOMPARE(dopo.isSymLink(), prima.isSymLink());
        QCOMPARE(dopo.symLinkTarget(), prima.symLinkTarget());
        QCOMPARE(dopo.isFile(), archivio);
    }
    void scanStreamsEveryCardInOrder()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2023.eur");
        QByteArray tutto;
        // Records are written with a filler byte. The callback receives the card's number counting
        // from 1, and each card's Causale ends with that number.
        const int n = 1300; // more than two buffers
        for (int i = 1; i <= n; ++i)
            tutto += RecordNativo(ValoriEsempio(i), '\x7F');
        QVERIFY(ScriviFile(p, tutto));
        qint64 visti = 0;
        bool inOrdine = true;
        QVERIFY(LeggiTutteLeSchede(p, [&](const TSchedaMovimento &s, qint64 k) {
            ++visti;
            inOrdine = inOrdine && k == visti && s.Causale.endsWith(" " + QString::number(k));
            return true;
        }));
        QCOMPARE(visti, n);
        QVERIFY(inOrdine);
        visti = 0;
        // Returning false stops the scan at card 10, and the scan still reports success.
        QVERIFY(LeggiTutteLeSchede(p, [&](const TSchedaMovimento &, qint64 k) { visti = k; return k < 10; }));
        QCOMPARE(visti, 10);
    }
    void scanOfMissingArchiveWithoutCreating()
    {
        QTemporaryDir d;
        const QString p = d.filePath("1999.eur");
        // The false argument means a missing archive is not created: the scan fails and the file
        // stays absent.
        QVERIFY(!LeggiTutteLeSchede(p, [](const TSchedaMovimento &, qint64) { return true; }, false));
        QVERIFY(!QFile::exists(p));
    }
    void randomRecordsRoundTrip()
    {
        // A fixed seed, printed so that a failure can be reproduced.
        const quint32 seme = 20261207;
        qInfo("seme casuale: %u", seme);
        QRandomGenerator generatore(seme);
        auto *rng = &generatore;
        for (int k = 0; k < 200; ++k) {
            TSchedaMovimento s;
            for (const CampoScheda &c : kCampiScheda) {
                QByteArray b;
                // Each field gets from 0 to its capacity of random bytes. Since every byte
                // decodes, each card must survive encoding and decoding unchanged.
                const int len = int(rng->bounded(c.capacita + 1));
                for (int i = 0; i < len; ++i)
                    b += char(rng->bounded(256));
                s.*c.membro = cp1252::Decodifica(b);
            }
            QCOMPARE(TSchedaMovimento::Decodifica(s.Codifica().constData()), s);
        }
    }
};

QTEST_APPLESS_MAIN(TestArchivio)
#include "test_archivio.moc"
