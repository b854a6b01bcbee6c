/*
 * Exercises the settings store of the program folder through its public calls. It writes and reads
 * single keys of an INI-style file, keeps the firm's identity and the import's choices in that
 * same file, and sorts a raw identifier into VAT number or fiscal code with its errors and
 * warnings. Each case builds its files in a fresh QTemporaryDir and acts through impostazioni. It
 * then checks the bytes on disk, the permission bits and the folder listing, so a write is judged
 * by what it leaves behind and not only by its return value. Symbolic links and permissions are
 * set up with POSIX calls, and the read-only cases run the write in a child process through
 * guasti.
 */
#include "base/cartella.h"
#include "settings/impostazioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "guasti.h"

namespace {

// Returns the whole file, or the marker "<manca>" when it cannot be opened, so a missing file can
// be named as an expected value in the data rows.
QByteArray Contenuto(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
}

// Creates or truncates the file and writes the bytes; a failed open fails the test and returns
// from this helper only.
void Metti(const QString &p, const QByteArray &b)
{
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Permission bits of the path, setuid, setgid and sticky bits included, or -1 when stat fails;
// stat follows links, so for a link it reports the target's mode.
int Modo(const QString &p)
{
    struct stat st;
    return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Every entry of the folder, hidden ones included, without . and ..; used to show that a write,
// refused or done, leaves no extra file beside the settings.
QStringList Voci(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The real files the link cases may lead to, relative to the outer temporary folder: one outside
// the program folder Finorda and two inside it, one of them a level down.
const QStringList kFileVeri = {"fuori/finorda.ini", "Finorda/altro.ini", "Finorda/dati/finorda.ini"};
// A firm section with CRLF endings and a leading comment; each real file starts with it, and the
// link and read-only cases expect it back byte for byte.
const QByteArray kDitta = "; la ditta\r\n[Ditta]\r\nDenominazione=Rossi srl\r\nPartitaIva=12345678903\r\n";

} // namespace

class TestImpostazioni : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the file before writing Denominazione and PartitaIva into section Ditta, and
    // its exact bytes after. A new file gets CRLF endings. In the second row the existing key is
    // found regardless of case, keeps its spelling and indentation, and gets the value right after
    // "="; the missing key is appended at the section's end with the file's LF ending. In the
    // third, the unterminated last line is replaced and ended with CRLF, and the leading bytes are
    // kept.
    void scriveLeChiaviELasciaIlResto_data()
    {
        QTest::addColumn<QByteArray>("prima");
        QTest::addColumn<QByteArray>("dopo");
        QTest::newRow("file nuovo") << QByteArray("<manca>")
                                    << QByteArray("[Ditta]\r\nDenominazione=Caff\xC3\xA8 Rossi\r\nPartitaIva=12345678903\r\n");
        QTest::newRow("altre sezioni e commenti intatti")
            << QByteArray("; note\n[Altro]\nx = 1 \n\n[ditta]\n  partitaiva = 0\n# fine")
            << QByteArray("; note\n[Altro]\nx = 1 \n\n[ditta]\n  partitaiva =12345678903\n# fine\nDenominazione=Caff\xC3\xA8 Rossi\n");
        QTest::newRow("bom e ultima riga senza fine")
            << QByteArray("\xEF\xBB\xBF[Ditta]\r\nDenominazione=vecchia")
            << QByteArray("\xEF\xBB\xBF[Ditta]\r\nDenominazione=Caff\xC3\xA8 Rossi\r\nPartitaIva=12345678903\r\n");
    }
    void scriveLeChiaviELasciaIlResto()
    {
        QFETCH(QByteArray, prima);
        QFETCH(QByteArray, dopo);
        QTemporaryDir d;
        const QString f = d.filePath("finorda.ini");
        // The "<manca>" row leaves no file, so Scrivi must create it.
        if (prima != "<manca>")
            Metti(f, prima);
        QVERIFY(impostazioni::Scrivi(f, "Ditta", {{"Denominazione", QString::fromUtf8("Caff\xC3\xA8 Rossi")},
                                                  {"PartitaIva", "12345678903"}}));
        QCOMPARE(Contenuto(f), dopo);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(f).constData(), &st), 0);
        // Whatever the file was before, the result is readable and writable by its owner only.
        QCOMPARE(st.st_mode & 0777, 0600u);
        // Section and key are looked up without regard to case: "DITTA" and "denominazione" find
        // what was written as Ditta and Denominazione.
        QCOMPARE(impostazioni::Leggi(f, "DITTA", "denominazione"), QString::fromUtf8("Caff\xC3\xA8 Rossi"));
        // Nothing is left behind beside it.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"finorda.ini"});
    }

    void unValoreRestaSuUnaRiga()
    {
        QTemporaryDir d;
        const QString f = d.filePath("finorda.ini");
        // Each CR and each LF of the value becomes a blank, so the CRLF gives two blanks and
        // "[Altro]" stays inside the value instead of opening a section where b would be a key.
        QVERIFY(impostazioni::Scrivi(f, "Ditta", {{"Denominazione", "a\r\n[Altro]\nb"}}));
        QCOMPARE(impostazioni::Leggi(f, "Ditta", "Denominazione"), QString("a  [Altro] b"));
        QCOMPARE(impostazioni::Leggi(f, "Altro", "b"), QString());
    }

    void nonScriveAlPostoDiUnaCartella()
    {
        QTemporaryDir d;
        const QString f = d.filePath("finorda.ini");
        QVERIFY(QDir().mkdir(f));
        // A folder at the settings path makes the write fail; the folder is neither removed nor
        // replaced, and no file is left beside it.
        QVERIFY(!impostazioni::Scrivi(f, "Ditta", {{"PartitaIva", "1"}}));
        QVERIFY(QFileInfo(f).isDir());
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    void dittaNelFileDellaCartella()
    {
        QTemporaryDir d;
        // The settings file is finorda.ini directly under the folder given to CartellaProgramma.
        const CartellaProgramma c(d.path());
        QCOMPARE(c.FileImpostazioni(), d.filePath("finorda.ini"));
        // With no file yet, the firm counts as not set.
        QVERIFY(!impostazioni::LeggiDitta(c).Impostata());
        // The fields are name, VAT number and fiscal code, in that order, as the reads below show;
        // blanks are trimmed and the VAT number comes back in capitals.
        QVERIFY(impostazioni::ScriviDitta(c, {" Rossi srl ", "it12345678903", ""}));
        const impostazioni::Ditta letta = impostazioni::LeggiDitta(c);
        QCOMPARE(letta.denominazione, QString("Rossi srl"));
        QCOMPARE(letta.partitaIva, QString("IT12345678903"));
        QVERIFY(letta.Impostata());
        // The identifier asked about is trimmed and compared regardless of case; an empty one
        // never matches, even though the fiscal code is empty too.
        QVERIFY(letta.HaIdentificativo(" it12345678903 "));
        QVERIFY(!letta.HaIdentificativo(""));
        // The import's choices live in the same file, beside the firm.
        QCOMPARE(impostazioni::LeggiScelta(c).preavviso, QString("0"));
        QVERIFY(impostazioni::ScriviScelta(c, {"Fornitori", "15"}));
        QCOMPARE(impostazioni::LeggiScelta(c).categoria, QString("Fornitori"));
        QCOMPARE(impostazioni::LeggiScelta(c).preavviso, QString("15"));
        // Saving the choices rewrites the same file but keeps the firm's keys.
        QCOMPARE(impostazioni::LeggiDitta(c).partitaIva, QString("IT12345678903"));
    }

    // Quotes around a value are no part of it: the firm's own invoices are
    // told from the others by its identifiers as the user wrote them.
    void dittaTraVirgolette()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        // Values wrapped in double or single quotes, with blanks around "=" and after a closing
        // quote.
        const QByteArray file = "[Ditta]\r\nDenominazione = \"Caff\xC3\xA8 Rossi srl\"\r\nPartitaIva=\"it12345678903\"\r\n"
                                "CodiceFiscale = 'rssmra85t10a562s' \r\n";
        Metti(c.FileImpostazioni(), file);
        const impostazioni::Ditta ditta = impostazioni::LeggiDitta(c);
        QCOMPARE(ditta.denominazione, QString::fromUtf8("Caff\u00E8 Rossi srl"));
        QCOMPARE(ditta.partitaIva, QString("IT12345678903"));
        // The quotes and the trailing blank go, and the code is put in capitals.
        QCOMPARE(ditta.codiceFiscale, QString("RSSMRA85T10A562S"));
        QVERIFY(ditta.Impostata());
        QVERIFY(ditta.HaIdentificativo("IT12345678903"));
        QVERIFY(ditta.HaIdentificativo("RSSMRA85T10A562S"));
        // A quoted identifier is not stripped when asked about, so it does not match.
        QVERIFY(!ditta.HaIdentificativo("\"IT12345678903\""));
        QVERIFY(impostazioni::Errori(ditta).isEmpty());
        // Saved again as read: the same identity, without the quotes.
        QVERIFY(impostazioni::ScriviDitta(c, ditta));
        // Each key keeps its spelling, including the blank before "=", and gets its bare value
        // right after it, with no quotes written back.
        QCOMPARE(Contenuto(c.FileImpostazioni()),
                 QByteArray("[Ditta]\r\nDenominazione =Caff\xC3\xA8 Rossi srl\r\nPartitaIva=IT12345678903\r\n"
                            "CodiceFiscale =RSSMRA85T10A562S\r\n"));
        QCOMPARE(impostazioni::LeggiDitta(c).partitaIva, ditta.partitaIva);
    }

    // A symbolic link in place of finorda.ini is never written through, nor
    // replaced: the write is refused and whatever it leads to stays as it was.
    // It is read while it leads to a file in the program folder.
    void collegamentoAlPostoDelFile_data()
    {
        QTest::addColumn<QString>("destinazione"); // what the link holds
        QTest::addColumn<QString>("vero");         // the file it leads to, from the outer folder; empty: none
        QTest::addColumn<QString>("letta");        // the firm's name read through it
        // The first target is absolute and the second relative but climbing out; both end outside
        // Finorda, so nothing may be read through them.
        QTest::newRow("to a file outside the folder") << "@/fuori/finorda.ini" << "fuori/finorda.ini" << "";
        QTest::newRow("up and out of the folder") << "../fuori/finorda.ini" << "fuori/finorda.ini" << "";
        QTest::newRow("to a file in the folder") << "altro.ini" << "Finorda/altro.ini" << "Rossi srl";
        QTest::newRow("to a file in a folder within") << "dati/finorda.ini" << "Finorda/dati/finorda.ini" << "Rossi srl";
        QTest::newRow("out and back in") << "../Finorda/altro.ini" << "Finorda/altro.ini" << "Rossi srl";
        // ponte.ini is itself a link inside Finorda leading outside, so the chain is judged by
        // where it finally ends.
        QTest::newRow("through a link within to outside") << "ponte.ini" << "fuori/finorda.ini" << "";
        // A dangling link and a link to itself give nothing to read and have no real file to
        // check.
        QTest::newRow("to nothing") << "manca.ini" << "" << "";
        QTest::newRow("to itself") << "finorda.ini" << "" << "";
    }
    void collegamentoAlPostoDelFile()
    {
        QFETCH(QString, destinazione);
        QFETCH(QString, vero);
        QFETCH(QString, letta);
        QTemporaryDir d;
        // Layout: the outer folder holds Finorda, the program folder, with dati inside it, and
        // fuori beside it.
        QVERIFY(QDir(d.path()).mkpath("Finorda/dati"));
        QVERIFY(QDir(d.path()).mkpath("fuori"));
        const CartellaProgramma c(d.filePath("Finorda"));
        for (const QString &f : kFileVeri) {
            Metti(d.filePath(f), kDitta);
            // A known mode other than the 0600 a write leaves, so a write through the link would
            // show in the mode as well as in the content.
            QCOMPARE(::chmod(QFile::encodeName(d.filePath(f)).constData(), 0644), 0);
        }
        QVERIFY(QFile::link(d.filePath("fuori/finorda.ini"), d.filePath("Finorda/ponte.ini")));
        const QString link = c.FileImpostazioni();
        // With "@" the target is the absolute path of what follows "@/"; otherwise the text is
        // stored as given and resolved from the link's own folder.
        const QByteArray bersaglio = destinazione.startsWith('@') ? QFile::encodeName(d.filePath(destinazione.mid(2)))
                                                                  : QFile::encodeName(destinazione);
        QCOMPARE(::symlink(bersaglio.constData(), QFile::encodeName(link).constData()), 0);
        // Snapshot of Finorda's entries, link and ponte.ini included, to show the refused writes
        // add or remove nothing.
        const QStringList prima = Voci(c.Radice());

        // Reading follows the link only when it ends on a file inside the program folder;
        // otherwise the firm comes back empty and not set.
        QCOMPARE(impostazioni::LeggiDitta(c).denominazione, letta);
        QCOMPARE(impostazioni::LeggiDitta(c).Impostata(), !letta.isEmpty());
        // Both writes are refused in every row, even where the link leads to a file inside the
        // folder.
        QVERIFY(!impostazioni::ScriviDitta(c, {"Altra srl", "IT00000000000", ""}));
        QVERIFY(!impostazioni::ScriviScelta(c, {"Fornitori", "5"}));

        QFileInfo dopo(link);
        QVERIFY(dopo.isSymLink());
        char letto[4096] = {};
        // The buffer is zeroed and one byte is held back, so readlink's unterminated result still
        // forms a terminated string; its length must equal the target first stored.
        QCOMPARE(::readlink(QFile::encodeName(link).constData(), letto, sizeof letto - 1), ssize_t(bersaglio.size()));
        QCOMPARE(QByteArray(letto), bersaglio);
        QCOMPARE(Voci(c.Radice()), prima);
        for (const QString &f : kFileVeri) {
            QCOMPARE(Contenuto(d.filePath(f)), kDitta);
            QCOMPARE(Modo(d.filePath(f)), 0644);
        }
        // Where the link leads somewhere real, that file must still exist; otherwise the link must
        // still fail to resolve, so nothing was created at its target.
        if (!vero.isEmpty())
            QVERIFY(QFileInfo::exists(d.filePath(vero)));
        else
            QVERIFY(!QFileInfo::exists(link)); // still leads nowhere
        // The outside folder gained nothing.
        QCOMPARE(Voci(d.filePath("fuori")), QStringList{"finorda.ini"});
    }

    // A settings file or a folder that may not be written: the file is never
    // replaced, the change is refused. The child gives up the rights of root,
    // which permissions do not stop.
    void soloLetturaRifiutata_data()
    {
        // A 0555 folder forbids creating or renaming entries; 0444 and 0400 forbid writing the
        // file; only the last row lets the change through.
        QTest::addColumn<int>("permessiCartella");
        QTest::addColumn<int>("permessiFile");
        QTest::addColumn<bool>("riesce");
        QTest::newRow("read-only file") << 0777 << 0444 << false;
        QTest::newRow("read-only file, owner's bits only") << 0777 << 0400 << false;
        QTest::newRow("read-only folder, writable file") << 0555 << 0666 << false;
        QTest::newRow("both writable") << 0777 << 0666 << true;
    }
    void soloLetturaRifiutata()
    {
        QFETCH(int, permessiCartella);
        QFETCH(int, permessiFile);
        QFETCH(bool, riesce);
        QTemporaryDir d;
        const QString cartella = d.filePath("Finorda");
        QVERIFY(QDir().mkdir(cartella));
        const CartellaProgramma c(cartella);
        const QString p = c.FileImpostazioni();
        Metti(p, kDitta);
        // The outer folder gets 0755 so the child, without privileges, can still reach Finorda.
        QCOMPARE(::chmod(QFile::encodeName(d.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(p).constData(), mode_t(permessiFile)), 0);
        QCOMPARE(::chmod(QFile::encodeName(cartella).constData(), mode_t(permessiCartella)), 0);
        // The file is the child's own, as the user's settings file is his.
        if (::geteuid() == 0) {
            // As root, the file is handed to the account nobody, falling back to fixed ids when
            // that account is missing.
            const passwd *nessuno = ::getpwnam("nobody");
            QCOMPARE(::chown(QFile::encodeName(p).constData(), nessuno ? nessuno->pw_uid : 65534,
                             nessuno ? nessuno->pw_gid : 65534),
                     0);
        }
        // The lambda's value tells the outcome: 2 when the unchanged firm cannot be read, 1 when
        // the write succeeded, 0 when it was refused, kNonPreparato when privileges could not be
        // given up.
        const int esito = guasti::NelFiglio([&] {
            if (!guasti::SenzaPrivilegi())
                return guasti::kNonPreparato;
            if (impostazioni::LeggiDitta(c).partitaIva != "12345678903")
                return 2;
            return impostazioni::ScriviDitta(c, {"Altra srl", "IT00000000000", ""}) ? 1 : 0;
        });
        ::chmod(QFile::encodeName(cartella).constData(), 0755);
        // The folder's rights are restored just above, before any check or skip, so the temporary
        // folder can still be cleared.
        if (esito == guasti::kNonPreparato)
            QSKIP("the rights of root cannot be given up here");
        QCOMPARE(esito, riesce ? 1 : 0);
        // A refused write leaves the bytes as they were; a successful one changes them.
        QCOMPARE(Contenuto(p) == kDitta, !riesce);
        // Success leaves 0600; refusal leaves the mode set above, 0444 or 0400.
        QCOMPARE(Modo(p), riesce ? 0600 : permessiFile);
        // Only the settings file remains, whether the write went through or not.
        QCOMPARE(Voci(cartella), QStringList{"finorda.ini"});
    }

    // Each row gives the raw identifier, where DaIdentificativo files it (VAT number or fiscal
    // code, in capitals) and how many errors and warnings it raises. A wrong check digit, a wrong
    // fiscal code and a foreign identifier are only warnings; 29 characters, a hyphen or nothing
    // at all are errors.
    void identificativi_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("piva");
        QTest::addColumn<QString>("cf");
        QTest::addColumn<int>("errori");
        QTest::addColumn<int>("avvisi");
        QTest::newRow("partita IVA giusta") << "12345678903" << "12345678903" << "" << 0 << 0;
        QTest::newRow("partita IVA con cifra sbagliata") << "12345678900" << "12345678900" << "" << 0 << 1;
        QTest::newRow("codice fiscale giusto") << "rssmra85t10a562s" << "" << "RSSMRA85T10A562S" << 0 << 0;
        QTest::newRow("codice fiscale sbagliato") << "RSSMRA85T10A562X" << "" << "RSSMRA85T10A562X" << 0 << 1;
        QTest::newRow("identificativo estero") << "DE123456789" << "DE123456789" << "" << 0 << 1;
        QTest::newRow("29 caratteri") << QString(29, 'A') << QString(29, 'A') << "" << 1 << 0;
        QTest::newRow("con un trattino") << "123-456" << "123-456" << "" << 1 << 0;
        QTest::newRow("vuoto") << "" << "" << "" << 1 << 0;
    }
    void identificativi()
    {
        QFETCH(QString, id);
        QFETCH(QString, piva);
        QFETCH(QString, cf);
        QFETCH(int, errori);
        QFETCH(int, avvisi);
        const impostazioni::Ditta d = impostazioni::DaIdentificativo(id, "Ditta");
        QCOMPARE(d.partitaIva, piva);
        QCOMPARE(d.codiceFiscale, cf);
        QCOMPARE(impostazioni::Errori(d).size(), errori);
        QCOMPARE(impostazioni::Avvisi(d).size(), avvisi);
    }
};

QTEST_GUILESS_MAIN(TestImpostazioni)
#include "test_impostazioni.moc"
