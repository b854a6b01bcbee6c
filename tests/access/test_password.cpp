/*
 * Tests the password store: the hex scrambling done by EncodePassword and DecodePassword, how
 * typed and stored passwords are normalised and compared, the INI reader and writer that keep the
 * scrambled value under [Accesso] Valore, and how password::Scrivi guards the file on disk. Each
 * test builds its files in a fresh QTemporaryDir, with CartellaProgramma(...).FilePassword()
 * naming the password file inside it. Faults that would otherwise hit the test process itself,
 * such as a full disk, dropped root rights or a FIFO that could block, run through
 * guasti::NelFiglio, whose child returns an int that the parent compares. The helpers in the
 * anonymous namespace read, write and list files with plain Qt calls.
 */
#include "access/crypt.h"
#include "access/password.h"
#include "base/cartella.h"
#include "base/ini.h"

#include "guasti.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
// Returns the whole file as bytes, or an empty array if it cannot be opened, so a missing file
// compares equal to empty content.
QByteArray Leggi(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// QVERIFY and QCOMPARE inside a void helper return only from the helper, not from the calling
// test; that test goes on but is already marked failed.
void Scrivi(const QString &p, const QByteArray &b)
{
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(b), b.size());
}
// Lists every entry, hidden ones included, so a temporary file left beside the password file would
// show up in the comparison.
QStringList Contenuto(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
// A password file as installed: CRLF line ends, a comment, the scrambled CHIAVEINGRESSO (28 hex
// digits, two per character) and a second section. It is 73 bytes long, and the full-disk rows
// build their limits on that size.
const QByteArray kFile = "; Finorda\r\n[Accesso]\r\nValore=FF6B513142C1557B7FD8481E942B\r\n[Altro]\r\nx=1\r\n";
} // namespace

class TestPassword : public QObject
{
    Q_OBJECT
private slots:
    void knownScrambledForms_data()
    {
        // Worked out by hand from the key rule, independently of the code.
        QTest::addColumn<QString>("chiaro");
        QTest::addColumn<QString>("scrambled");
        // Each character becomes two uppercase hex digits, so an empty password scrambles to an
        // empty string and a single letter to two digits.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one letter") << "A" << "FD";
        QTest::newRow("first access") << "CHIAVEINGRESSO" << "FF6B513142C1557B7FD8481E942B";
        QTest::newRow("accents and blank") << QString::fromUtf8("ÀÈ PROVA") << "7CF0FBC279FBEB8F";
    }
    void knownScrambledForms()
    {
        QFETCH(QString, chiaro);
        QFETCH(QString, scrambled);
        QCOMPARE(EncodePassword(chiaro), scrambled);
        QCOMPARE(DecodePassword(scrambled).value(), chiaro);
        // Decoding also accepts lowercase hex, though encoding always writes uppercase.
        QCOMPARE(DecodePassword(scrambled.toLower()).value(), chiaro);
    }
    void oddDigitIgnoredAndBadPairsRefused()
    {
        // A trailing unpaired digit is dropped rather than refused. A pair that is not hex makes
        // the whole decode fail with no value, while empty input decodes to an empty password, not
        // to a failure.
        QCOMPARE(DecodePassword("FDA").value(), QString("A"));
        QVERIFY(!DecodePassword("FG").has_value());
        QVERIFY(!DecodePassword("zz00").has_value());
        QCOMPARE(DecodePassword("").value(), QString());
    }
    void roundTripWithinTheLimits()
    {
        // A fixed seed, printed so that a failure can be reproduced.
        const quint32 seme = 20261204;
        qInfo("seme casuale: %u", seme);
        QRandomGenerator generatore(seme);
        auto *rng = &generatore;
        static const QRegularExpression hex("^([0-9A-F]{2})*$");
        for (int k = 0; k < 500; ++k) {
            QString p;
            // Lengths run from 0 to 255 and code points from 0 to 255, the Latin-1 range, so every
            // character fits in two hex digits.
            const int n = int(rng->bounded(256));
            for (int i = 0; i < n; ++i)
                p += QChar(char16_t(rng->bounded(256)));
            const QString e = EncodePassword(p);
            QCOMPARE(e.size(), 2 * p.size());
            // The pattern allows only whole uppercase pairs, so an odd length or a lowercase digit
            // fails it.
            QVERIFY(hex.match(e).hasMatch());
            QCOMPARE(DecodePassword(e).value(), p);
        }
    }
    void storedFormFoldsAsciiCaseAndTrims()
    {
        // Blanks, tab included, are trimmed at both ends, and only ASCII a–z are raised: à stays
        // lowercase while b and c become B and C.
        QCOMPARE(password::FormaMemorizzata("  chiaveIngresso \t"), QString("CHIAVEINGRESSO"));
        QCOMPARE(password::FormaMemorizzata(QString::fromUtf8("àbc")), QString::fromUtf8("àBC"));
    }
    void comparisons_data()
    {
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<QString>("memorizzata");
        QTest::addColumn<bool>("corrisponde");
        QTest::newRow("case of a-z ignored") << "ChiaveIngresso" << "CHIAVEINGRESSO" << true;
        QTest::newRow("blanks around") << "  chiave " << " CHIAVE\t" << true;
        // Case folding covers ASCII only, so à and À stay different.
        QTest::newRow("accented letters keep their case") << QString::fromUtf8("\u00E0bc") << QString::fromUtf8("\u00C0BC") << false;
        QTest::newRow("inner blank counts") << "chi ave" << "CHIAVE" << false;
        // Both sides are empty after trimming, so they match.
        QTest::newRow("empty against empty") << "  " << "" << true;
    }
    void comparisons()
    {
        QFETCH(QString, digitata);
        QFETCH(QString, memorizzata);
        QFETCH(bool, corrisponde);
        QCOMPARE(password::Corrisponde(digitata, memorizzata), corrisponde);
    }
    void confirmationKeepsLetterCase()
    {
        // Confirmation trims like the stored form but keeps case, so Nuova and nuova differ.
        QVERIFY(password::ConfermaValida(" Nuova ", "Nuova"));
        QVERIFY(!password::ConfermaValida("Nuova", "nuova"));
        QVERIFY(!password::ConfermaValida("Nuova", "Nuova2"));
    }
    void iniReadsKeyOfSectionOnly()
    {
        QTemporaryDir d;
        const QString p = d.filePath("x.ini");
        // Section and key names match without regard to case or surrounding blanks, and the value
        // is trimmed. The Valore in [Altro] must not be taken.
        Scrivi(p, "; commento\r\n[Altro]\r\nValore=11\r\n[ accesso ]\r\n  valore = FD \r\nAltro=2\r\n");
        QCOMPARE(ini::Leggi(p, "Accesso", "Valore").value(), QString("FD"));
        // A missing key or a missing file yields an empty string, not a failure.
        QCOMPARE(ini::Leggi(p, "Accesso", "Manca").value(), QString());
        QCOMPARE(ini::Leggi(d.filePath("nessuno.ini"), "Accesso", "Valore").value(), QString());
    }
    void iniWriteChangesOneValueOnly()
    {
        QTemporaryDir d;
        const QString p = d.filePath("x.ini");
        // The input has a comment with a non-UTF-8 byte, a blank line, another Valore in [Altro]
        // and no final line end. The write must keep all of these and change only the bytes of the
        // one value.
        const QByteArray prima = "; intestazione \xE8\r\n[Altro]\r\nValore=11\r\n\r\n[Accesso]\r\nValore=FD\r\nAltro = 2\r\n[Fine]\r\nz=1";
        Scrivi(p, prima);
        QVERIFY(ini::Scrivi(p, "Accesso", "Valore", "ABCD"));
        QByteArray atteso = prima;
        atteso.replace("[Accesso]\r\nValore=FD", "[Accesso]\r\nValore=ABCD");
        QCOMPARE(Leggi(p), atteso);
    }
    void iniWriteAddsKeyOrSection()
    {
        QTemporaryDir d;
        const QString p = d.filePath("x.ini");
        Scrivi(p, "[Accesso]\nAltro=1\n\n[Dopo]\nk=v\n");
        QVERIFY(ini::Scrivi(p, "Accesso", "Valore", "00"));
        // A new key goes after the section's last non-blank line, before the blank line that
        // separates it from [Dopo], and it uses the file's own \n ending.
        QCOMPARE(Leggi(p), QByteArray("[Accesso]\nAltro=1\nValore=00\n\n[Dopo]\nk=v\n"));
        const QString q = d.filePath("y.ini");
        Scrivi(q, "[Dopo]\r\nk=v");
        QVERIFY(ini::Scrivi(q, "Accesso", "Valore", "00"));
        // A missing section is appended at the end. The last line, which had no line end, gets the
        // CRLF that the file already uses.
        QCOMPARE(Leggi(q), QByteArray("[Dopo]\r\nk=v\r\n[Accesso]\r\nValore=00\r\n"));
        QCOMPARE(ini::Leggi(q, "Accesso", "Valore").value(), QString("00"));
    }
    void iniWriteFailureLeavesNothingBehind()
    {
        QTemporaryDir d;
        const QString p = d.filePath("cartella.ini");
        // A directory where the file should be makes the write fail, and it must still be a
        // directory afterwards.
        QVERIFY(QDir().mkdir(p));
        QVERIFY(!ini::Scrivi(p, "Accesso", "Valore", "00"));
        QVERIFY(QFileInfo(p).isDir());
    }
    void installedFileHoldsTheFirstAccessPassword()
    {
        QTemporaryDir d;
        // FINORDA_PRIMO_FILE_PASSWORD names the shipped file. Copied into place, it must read as
        // the stored form of kPasswordIniziale.
        QVERIFY(QFile::copy(FINORDA_PRIMO_FILE_PASSWORD, CartellaProgramma(d.path()).FilePassword()));
        QCOMPARE(password::LeggiMemorizzata(d.path()).value(),
                 password::FormaMemorizzata(password::kPasswordIniziale));
    }
    // The password file is its owner's alone: made new, or rewritten over a
    // file that others could read, under any umask.
    void passwordFileIsPrivate_data()
    {
        QTest::addColumn<int>("prima"); // mode of the old file; 0: none
        QTest::addColumn<int>("umask");
        QTest::newRow("new, umask 022") << 0 << 022;
        QTest::newRow("new, umask 0") << 0 << 0;
        QTest::newRow("world-readable before") << 0644 << 022;
        QTest::newRow("group-writable before") << 0664 << 002;
    }
    void passwordFileIsPrivate()
    {
        QFETCH(int, prima);
        QFETCH(int, umask);
        QTemporaryDir d;
        const QString p = CartellaProgramma(d.path()).FilePassword();
        if (prima) {
            Scrivi(p, "[Accesso]\r\nValore=FD\r\n");
            QCOMPARE(::chmod(QFile::encodeName(p).constData(), mode_t(prima)), 0);
        }
        // umask applies to the whole process, so it is restored right after the one write that
        // must ignore it.
        const mode_t vecchia = ::umask(mode_t(umask));
        const auto esito = password::Scrivi(d.path(), "nuova");
        ::umask(vecchia);
        QCOMPARE(esito, password::EsitoScrittura::Scritta);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(p).constData(), &st), 0);
        // Only owner read and write are allowed, whatever the old mode or the umask would give.
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }
    void storeReadsWhatItWrites()
    {
        QTemporaryDir d;
        // A missing file reads as an empty password, which is a value. A value that is not hex, as
        // written below, reads as no value at all.
        QCOMPARE(password::LeggiMemorizzata(d.path()).value(), QString()); // no file: empty
        QCOMPARE(password::Scrivi(d.path(), "  Nuova Parola "), password::EsitoScrittura::Scritta);
        QCOMPARE(password::LeggiMemorizzata(d.path()).value(), QString("NUOVA PAROLA"));
        Scrivi(CartellaProgramma(d.path()).FilePassword(), "[Accesso]\r\nValore=XYZ1\r\n");
        QVERIFY(!password::LeggiMemorizzata(d.path()).has_value());
    }
    void limitsKeepTheFileUntouched_data()
    {
        QTest::addColumn<QString>("nuova");
        QTest::addColumn<int>("esito");
        // The 255-character limit is checked after trimming, which is why the next row's
        // 259-character input passes.
        QTest::newRow("256 chars") << QString(256, 'a') << int(password::EsitoScrittura::TroppoLunga);
        QTest::newRow("255 chars + blanks") << "  " + QString(255, 'a') + "  " << int(password::EsitoScrittura::Scritta);
        // € lies outside Latin-1 and is refused; é lies inside it and is accepted.
        QTest::newRow("euro sign") << QString::fromUtf8("prezzo€") << int(password::EsitoScrittura::CarattereNonAmmesso);
        QTest::newRow("latin-1 ok") << QString::fromUtf8("perché") << int(password::EsitoScrittura::Scritta);
    }
    void limitsKeepTheFileUntouched()
    {
        QFETCH(QString, nuova);
        QFETCH(int, esito);
        QTemporaryDir d;
        const QString p = CartellaProgramma(d.path()).FilePassword();
        Scrivi(p, "[Accesso]\r\nValore=FD\r\n");
        QCOMPARE(int(password::Scrivi(d.path(), nuova)), esito);
        // On any refusal the old file must stay the same byte for byte.
        if (esito != int(password::EsitoScrittura::Scritta))
            QCOMPARE(Leggi(p), QByteArray("[Accesso]\r\nValore=FD\r\n"));
        else
            QCOMPARE(password::LeggiMemorizzata(d.path()).value(), password::FormaMemorizzata(nuova));
    }

    // A disk that fills up anywhere in the new file: the change is refused,
    // the old file stays byte for byte and nothing is left beside it. The
    // limit runs in a child process, so that only its writes are cut.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<qint64>("byte");
        QTest::addColumn<bool>("riesce");
        // Offset of the first hex digit after Valore=: 22 + 7 = 29. The second row therefore stops
        // the write at byte 34, inside the value.
        const qint64 valore = kFile.indexOf("Valore=") + 7;
        // Size of the whole new file: 73 − 28 old digits + 10 digits for NUOVA = 55. A limit of 54
        // must still fail and a limit of 55 must succeed.
        const qint64 nuovo = kFile.size() - 28 + EncodePassword("NUOVA").size();
        QTest::newRow("nothing written") << qint64(0) << false;
        QTest::newRow("cut in the value") << valore + 5 << false;
        QTest::newRow("one byte short") << nuovo - 1 << false;
        QTest::newRow("room for it all") << nuovo << true;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(qint64, byte);
        QFETCH(bool, riesce);
        QTemporaryDir d;
        const QString p = CartellaProgramma(d.path()).FilePassword();
        Scrivi(p, kFile);
        const int esito = guasti::NelFiglio([&] {
            guasti::DiscoPieno disco(static_cast<rlim_t>(byte));
            // The cap exists only inside the child, and the int returned here is what NelFiglio
            // hands back to the parent.
            return int(password::Scrivi(d.path(), "nuova"));
        });
        QByteArray atteso = kFile;
        if (riesce)
            atteso.replace("FF6B513142C1557B7FD8481E942B", EncodePassword("NUOVA").toLatin1());
        QCOMPARE(esito, int(riesce ? password::EsitoScrittura::Scritta : password::EsitoScrittura::ErroreScrittura));
        QCOMPARE(Leggi(p), atteso);
        // unins000.dll is the password file's name here, and no temporary file may remain beside
        // it.
        QCOMPARE(Contenuto(d.path()), QStringList{"unins000.dll"});
    }

    // A folder or a file that may not be written: never written in place,
    // refused, the old file as it was. The child gives up the rights of root,
    // which permissions do not stop.
    void readOnlyPlacesKeepTheOldFile_data()
    {
        QTest::addColumn<int>("permessiCartella");
        QTest::addColumn<int>("permessiFile");
        QTest::addColumn<bool>("riesce");
        QTest::newRow("read-only folder, writable file") << 0555 << 0666 << false;
        QTest::newRow("read-only file") << 0777 << 0444 << false;
        QTest::newRow("both writable") << 0777 << 0666 << true;
    }
    void readOnlyPlacesKeepTheOldFile()
    {
        QFETCH(int, permessiCartella);
        QFETCH(int, permessiFile);
        QFETCH(bool, riesce);
        QTemporaryDir d;
        const QString c = d.filePath("Finorda");
        QVERIFY(QDir().mkdir(c));
        const QString p = CartellaProgramma(c).FilePassword();
        Scrivi(p, kFile);
        // The parent folder is made traversable so the child, once unprivileged, can reach c.
        QCOMPARE(::chmod(QFile::encodeName(d.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(p).constData(), mode_t(permessiFile)), 0);
        QCOMPARE(::chmod(QFile::encodeName(c).constData(), mode_t(permessiCartella)), 0);
        // Root ignores permission bits, so the child drops its privileges first. If it cannot, it
        // reports kNonPreparato and the test is skipped.
        const int esito = guasti::NelFiglio([&] {
            if (!guasti::SenzaPrivilegi())
                return guasti::kNonPreparato;
            return int(password::Scrivi(c, "nuova"));
        });
        ::chmod(QFile::encodeName(c).constData(), 0755);
        if (esito == guasti::kNonPreparato)
            QSKIP("the rights of root cannot be given up here");
        QCOMPARE(esito, int(riesce ? password::EsitoScrittura::Scritta : password::EsitoScrittura::ErroreScrittura));
        // The read-only folder with a writable file fails too, so new content is never written
        // into the existing file in place.
        QCOMPARE(Leggi(p) == kFile, !riesce);
        QCOMPARE(Contenuto(c), QStringList{"unins000.dll"});
    }

    // Something other than a regular file in place of the password file: read
    // as a file that cannot be read (empty), never written, never waited for.
    void oddFilesAreNeitherWaitedForNorReplaced_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a FIFO") << "link-fifo";
        QTest::newRow("link to an endless device") << "link-zero";
        QTest::newRow("folder") << "cartella";
    }
    void oddFilesAreNeitherWaitedForNorReplaced()
    {
        QFETCH(QString, tipo);
        QTemporaryDir d;
        const QString p = CartellaProgramma(d.path()).FilePassword();
        // Only the fifo row puts the FIFO at the password path itself. The other rows create it
        // beside that path, at d/fifo, and place a link or a folder at the password path.
        const QString fifo = tipo == "fifo" ? p : d.filePath("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
        if (tipo == "link-fifo")
            QVERIFY(QFile::link(d.filePath("fifo"), p));
        else if (tipo == "link-zero")
            QVERIFY(QFile::link("/dev/zero", p));
        else if (tipo == "cartella")
            QVERIFY(QDir().mkdir(p));
        const QFileInfo prima(p);
        // The checks run in a child given 5000 as a bound, so a read or write that blocks on the
        // FIFO, or reads /dev/zero without end, cannot pass. The returns 1, 2 and 3 tell which
        // check failed.
        const int esito = guasti::NelFiglio([&] {
            const auto letta = password::LeggiMemorizzata(d.path());
            if (!letta || !letta->isEmpty())
                return 1;
            if (ini::Leggi(p, "Accesso", "Valore") != QString())
                return 2;
            return password::Scrivi(d.path(), "nuova") == password::EsitoScrittura::ErroreScrittura ? 0 : 3;
        }, 5000);
        QCOMPARE(esito, 0);
        const QFileInfo dopo(p);
        // A link must not be followed and replaced, and a folder must not become a regular file.
        QCOMPARE(dopo.isSymLink(), prima.isSymLink());
        QCOMPARE(dopo.symLinkTarget(), prima.symLinkTarget());
        QCOMPARE(dopo.isDir(), prima.isDir());
        QCOMPARE(dopo.isFile(), false);
    }

    // Read up to a bound far above any password file; a longer file is a
    // damaged one, found at once whatever its length.
    void lengthIsBounded_data()
    {
        QTest::addColumn<qint64>("lunghezza");
        QTest::addColumn<bool>("danneggiato");
        QTest::newRow("at the bound") << ini::kDimensioneMassima << false;
        QTest::newRow("one byte past it") << ini::kDimensioneMassima + 1 << true;
        // 10 << 20 is 10,485,760 bytes. A file that size must also be judged damaged within the
        // 2000 ms checked below.
        QTest::newRow("10 MB of empty lines") << qint64(10 << 20) << true;
    }
    void lengthIsBounded()
    {
        QFETCH(qint64, lunghezza);
        QFETCH(bool, danneggiato);
        QTemporaryDir d;
        const QString p = CartellaProgramma(d.path()).FilePassword();
        QByteArray b = "[Accesso]\r\nValore=FD\r\n";
        // Padding with empty lines brings the file to exactly lunghezza bytes, and the value FD
        // decodes to A.
        b += QByteArray(lunghezza - b.size(), '\n');
        Scrivi(p, b);
        QElapsedTimer t;
        t.start();
        const auto letta = password::LeggiMemorizzata(d.path());
        const qint64 ms = t.elapsed();
        qInfo("%lld bytes read in %lld ms", lunghezza, ms);
        QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
        QCOMPARE(!letta.has_value(), danneggiato);
        if (!danneggiato)
            QCOMPARE(*letta, QString("A"));
        else
            QCOMPARE(password::Scrivi(d.path(), "nuova"), password::EsitoScrittura::ErroreScrittura);
        QCOMPARE(QFileInfo(p).size(), lunghezza);
    }

    // A write never makes a file that reading would take for a damaged one.
    void writeStaysWithinTheBound_data()
    {
        QTest::addColumn<QString>("nuova");
        QTest::addColumn<bool>("riesce");
        // b scrambles to two digits, as FD did, so the file stays exactly at the bound. ab needs
        // four digits and would pass the bound by two bytes.
        QTest::newRow("same length") << "b" << true;
        QTest::newRow("one character longer") << "ab" << false;
    }
    void writeStaysWithinTheBound()
    {
        QFETCH(QString, nuova);
        QFETCH(bool, riesce);
        QTemporaryDir d;
        const QString p = CartellaProgramma(d.path()).FilePassword();
        QByteArray b = "[Accesso]\r\nValore=FD\r\n";
        b += QByteArray(ini::kDimensioneMassima - b.size(), '\n');
        Scrivi(p, b);
        QCOMPARE(password::Scrivi(d.path(), nuova),
                 riesce ? password::EsitoScrittura::Scritta : password::EsitoScrittura::ErroreScrittura);
        if (riesce)
            QCOMPARE(password::LeggiMemorizzata(d.path()).value(), nuova.toUpper());
        else
            QCOMPARE(Leggi(p), b);
        QVERIFY(QFileInfo(p).size() <= ini::kDimensioneMassima);
    }
    // A file saved by an editor that begins it with a UTF-8 byte-order mark.
    void byteOrderMarkIsKept_data()
    {
        QTest::addColumn<QByteArray>("prima");
        QTest::addColumn<QString>("letto");
        QTest::addColumn<QByteArray>("dopo");
        // The UTF-8 byte-order mark, which must stay at the front of the rewritten file.
        const QByteArray bom = "\xEF\xBB\xBF";
        QTest::newRow("section first") << bom + "[Accesso]\r\nValore=FD\r\n" << "FD"
                                       << bom + "[Accesso]\r\nValore=00\r\n";
        QTest::newRow("comment first") << bom + "; nota\n[Accesso]\nValore=FD\n" << "FD"
                                       << bom + "; nota\n[Accesso]\nValore=00\n";
        QTest::newRow("other section only") << bom + "[Altro]\r\nk=v\r\n" << ""
                                            << bom + "[Altro]\r\nk=v\r\n[Accesso]\r\nValore=00\r\n";
        // With no line end to copy, the added section uses CRLF.
        QTest::newRow("mark alone") << bom << "" << bom + "[Accesso]\r\nValore=00\r\n";
        // A mark that is not at the very start of the file counts as text, so the line with the
        // mark and [Accesso] is no header. Reading finds nothing, and the write adds a second
        // [Accesso] section at the end.
        QTest::newRow("mark past the start is text")
            << "\r\n" + bom + "[Accesso]\r\nValore=FD\r\n" << ""
            << "\r\n" + bom + "[Accesso]\r\nValore=FD\r\n[Accesso]\r\nValore=00\r\n";
    }
    void byteOrderMarkIsKept()
    {
        QFETCH(QByteArray, prima);
        QFETCH(QString, letto);
        QFETCH(QByteArray, dopo);
        QTemporaryDir d;
        const QString p = d.filePath("x.ini");
        Scrivi(p, prima);
        QCOMPARE(ini::Leggi(p, "Accesso", "Valore").value(), letto);
        QVERIFY(ini::Scrivi(p, "Accesso", "Valore", "00"));
        QCOMPARE(Leggi(p), dopo);
        QCOMPARE(ini::Leggi(p, "Accesso", "Valore").value(), QString("00"));
    }
    void storedPasswordBehindAByteOrderMark()
    {
        QTemporaryDir d;
        QFile installato(FINORDA_PRIMO_FILE_PASSWORD);
        QVERIFY(installato.open(QIODevice::ReadOnly));
        // The installed file with a mark put in front must still give the initial password.
        Scrivi(CartellaProgramma(d.path()).FilePassword(), "\xEF\xBB\xBF" + installato.readAll());
        QCOMPARE(password::LeggiMemorizzata(d.path()).value(), password::FormaMemorizzata(password::kPasswordIniziale));
    }
};

// Runs the test slots without creating a QApplication.
QTEST_APPLESS_MAIN(TestPassword)
#include "test_password.moc"
