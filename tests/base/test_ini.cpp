// The password file and the settings file are read and written by the same
// rules; only their encoding (Windows-1252, UTF-8) tells them apart.
#include "access/password.h"
#include "base/cp1252.h"
#include "base/cartella.h"
#include "base/ini.h"
#include "settings/impostazioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Reads the whole file, or returns the marker <manca> if it cannot be opened. The write table uses
// the same marker for a file that must not exist beforehand.
QByteArray Contenuto(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
}

// Writes the bytes exactly. QVERIFY and QCOMPARE inside a void helper return only from the helper,
// so a failure is recorded but the caller carries on.
void Metti(const QString &p, const QByteArray &b)
{
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(b), b.size());
}

// Gives the permission bits of the path, including setuid, setgid and sticky, or -1 when stat
// fails. For example, 0600 means read and write for the owner only.
int Modo(const QString &p)
{
    struct stat st;
    return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QStringList Voci(const QString &cartella)
{
    // Hidden and system entries are listed too, so any leftover temporary or backup file from a
    // write would show up.
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The UTF-8 byte-order mark, which both readers must skip.
const QByteArray kBom = "\xEF\xBB\xBF";

} // namespace

class TestIni : public QObject
{
    Q_OBJECT
private slots:
    // Each text is put in the password file in Windows-1252 and in the
    // settings file in UTF-8, behind the same leading bytes; both readers
    // find the same value.
    void stessaLetturaPerEntrambiIFile_data()
    {
        // The leading bytes put in front of the encoded text in both files: either nothing or the
        // byte-order mark.
        QTest::addColumn<QByteArray>("inizio");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("sezione");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("atteso");
        const QByteArray niente;
        // è is one byte in Windows-1252 and two in UTF-8, so this value exercises both decodings.
        const QString caffe = QString::fromUtf8("Caff\u00E8 Rossi");
        QTest::newRow("plain value") << niente << "[Ditta]\r\nNome=" + caffe + "\r\n" << "Ditta" << "Nome" << caffe;
        QTest::newRow("double quotes") << niente << "[Ditta]\r\nNome=\"" + caffe + "\"\r\n" << "Ditta" << "Nome" << caffe;
        QTest::newRow("single quotes") << niente << "[Ditta]\r\nNome='" + caffe + "'\r\n" << "Ditta" << "Nome" << caffe;
        QTest::newRow("blanks inside quotes stay")
            << niente << QString("[Ditta]\nNome = \"  a b  \" \t\n") << "Ditta" << "Nome" << "  a b  ";
        QTest::newRow("empty quotes") << niente << QString("[Ditta]\nNome=\"\"\n") << "Ditta" << "Nome" << "";
        // A lone quote is not a pair, so it is kept as the whole value.
        QTest::newRow("one quote alone") << niente << QString("[Ditta]\nNome=\"\n") << "Ditta" << "Nome" << "\"";
        QTest::newRow("unmatched quotes stay")
            << niente << QString("[Ditta]\nNome=\"Rossi'\n") << "Ditta" << "Nome" << "\"Rossi'";
        QTest::newRow("quotes within the value stay")
            << niente << QString("[Ditta]\nNome=Bar \"Il Sole\"\n") << "Ditta" << "Nome" << "Bar \"Il Sole\"";
        // Only the outer pair is removed, so ""Rossi"" reads back as "Rossi".
        QTest::newRow("one pair of two taken off")
            << niente << QString("[Ditta]\nNome=\"\"Rossi\"\"\n") << "Ditta" << "Nome" << "\"Rossi\"";
        QTest::newRow("blanks and tabs around")
            << niente << QString("[Ditta]\n \tNome \t=  \tRossi srl \t \n") << "Ditta" << "Nome" << "Rossi srl";
        QTest::newRow("equals sign in the value") << niente << QString("[Ditta]\nNome=a=b\n") << "Ditta" << "Nome" << "a=b";
        // The euro sign, the en dash and S with caron lie outside Latin-1 but inside Windows-1252,
        // so the Rappresentabile check below still holds for this row.
        QTest::newRow("letters beyond Latin-1")
            << niente << QString::fromUtf8("[Ditta]\nNome=\u20AC 5 \u2013 \u0160\n") << "Ditta" << "Nome"
            << QString::fromUtf8("\u20AC 5 \u2013 \u0160");
        QTest::newRow("byte-order mark") << kBom << QString("[Ditta]\r\nNome=Rossi\r\n") << "Ditta" << "Nome" << "Rossi";
        QTest::newRow("byte-order mark, quoted value")
            << kBom << QString("Nome=x\r\n[Ditta]\r\nNome='Rossi'") << "Ditta" << "Nome" << "Rossi";
        QTest::newRow("LF line ends") << niente << QString("[Altro]\nNome=1\n[Ditta]\nNome=2\n") << "Ditta" << "Nome" << "2";
        QTest::newRow("CR line ends") << niente << QString("[Altro]\rNome=1\r[Ditta]\rNome=2\r") << "Ditta" << "Nome" << "2";
        // The last line has no line end and is still read, giving 2.
        QTest::newRow("mixed line ends, last without one")
            << niente << QString("[Altro]\r\nNome=1\n\r[Ditta]\rA=0\r\nNome=2") << "Ditta" << "Nome" << "2";
        // NUL and other control characters inside the value come back untouched; only blanks and
        // tabs at the edges are trimmed.
        QTest::newRow("control characters within stay")
            << niente << QString("[Ditta]\nNome=a") + QChar(1) + "b" + QChar(0) + "c\x1F" + "d\n" << "Ditta" << "Nome"
            << QString("a") + QChar(1) + "b" + QChar(0) + "c\x1F" + "d";
        QTest::newRow("control character at the end stays")
            << niente << QString("[Ditta]\nNome=ab") + QChar(2) + "\n" << "Ditta" << "Nome" << QString("ab") + QChar(2);
        QTest::newRow("names without case")
            << niente << QString("[ dItTa ]\n  NOME = Rossi\n") << "Ditta" << "nome" << "Rossi";
        // Key names compare without case, so nome on the next line is the same key, and the first
        // value, 1, wins.
        QTest::newRow("first line of the key") << niente << QString("[Ditta]\nNome=1\nnome=2\n") << "Ditta" << "Nome" << "1";
        // The second [Ditta] is never searched. Only the first section with a given name counts,
        // so Nome is not found.
        QTest::newRow("first section of the name only")
            << niente << QString("[Ditta]\nA=1\n[Altro]\nB=2\n[Ditta]\nNome=3\n") << "Ditta" << "Nome" << "";
        QTest::newRow("key of another section") << niente << QString("[Altro]\nNome=1\n[Ditta]\n") << "Ditta" << "Nome" << "";
        QTest::newRow("missing key") << niente << QString("[Ditta]\nAltro=1\n") << "Ditta" << "Nome" << "";
        QTest::newRow("missing section") << niente << QString("[Altro]\nNome=1\n") << "Ditta" << "Nome" << "";
        QTest::newRow("key before any section") << niente << QString("Nome=1\n[Ditta]\n") << "Ditta" << "Nome" << "";
        // Lines whose first non-blank character is ; or # are comments and set nothing.
        QTest::newRow("comment lines") << niente << QString("[Ditta]\n;Nome=1\n # Nome=2\nNome=3\n") << "Ditta" << "Nome" << "3";
        QTest::newRow("key without equals sign") << niente << QString("[Ditta]\nNome\n") << "Ditta" << "Nome" << "";
        QTest::newRow("empty value") << niente << QString("[Ditta]\nNome=\n") << "Ditta" << "Nome" << "";
        // Every miss in this table must still give a present, empty value from the password
        // reader, as the has_value check below requires.
        QTest::newRow("empty file") << niente << QString() << "Ditta" << "Nome" << "";
        QTest::newRow("mark alone") << kBom << QString() << "Ditta" << "Nome" << "";
    }
    void stessaLetturaPerEntrambiIFile()
    {
        QFETCH(QByteArray, inizio);
        QFETCH(QString, testo);
        QFETCH(QString, sezione);
        QFETCH(QString, chiave);
        QFETCH(QString, atteso);
        // Every row's text must fit in Windows-1252; otherwise the two files could not hold the
        // same text.
        QVERIFY(cp1252::Rappresentabile(testo));
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        // Same leading bytes in both files: the password file gets the Windows-1252 bytes and the
        // settings file gets UTF-8.
        Metti(c.FilePassword(), inizio + cp1252::Codifica(testo));
        Metti(c.FileImpostazioni(), inizio + testo.toUtf8());
        const auto password = ini::Leggi(c.FilePassword(), sezione, chiave, ini::kFilePassword);
        QVERIFY(password.has_value());
        QCOMPARE(*password, atteso);
        QCOMPARE(impostazioni::Leggi(c.FileImpostazioni(), sezione, chiave), atteso);
        // Reading changes nothing.
        QCOMPARE(Contenuto(c.FileImpostazioni()), inizio + testo.toUtf8());
    }

    // The same value read from the same bytes: each file decodes them its own way.
    void ogniFileConLaSuaCodifica()
    {
        QTemporaryDir d;
        const QString p = d.filePath("x.ini");
        // C3 A8 is è in UTF-8, while the lone E8 is è only in Windows-1252.
        Metti(p, "[Ditta]\r\nNome=Caff\xC3\xA8 \xE8\r\n");
        // Windows-1252 maps each byte to one character, so C3 A8 becomes two letters and E8
        // becomes è.
        QCOMPARE(ini::Leggi(p, "Ditta", "Nome", ini::kFilePassword).value(), QString::fromUtf8("Caff\u00C3\u00A8 \u00E8"));
        // UTF-8 joins C3 A8 into è and turns the invalid lone E8 into the replacement character
        // U+FFFD.
        QCOMPARE(ini::Leggi(p, "Ditta", "Nome", ini::kFileImpostazioni).value(), QString::fromUtf8("Caff\u00E8 \uFFFD"));
    }

    // A write changes the line of its key (or adds it) and no other byte, in
    // the file's own encoding, private to its owner; the value reads back.
    void scritturaLasciaOgniAltroByte_data()
    {
        QTest::addColumn<bool>("impostazioni"); // false: the password file
        QTest::addColumn<QByteArray>("prima");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QByteArray>("dopo");
        QTest::addColumn<QString>("riletto");
        const QString perche = QString::fromUtf8("Perch\u00E9 \u20AC");
        // The surrounding text holds a comment with both encodings of è, the same key in another
        // section, a blank line, an indented lower-case key and a last line with no end. All of it
        // must survive the write byte for byte.
        const QByteArray intorno = "; nota \xE8 \xC3\xA8\r\n[Altro]\r\nNome = 1 \r\n\r\n[Ditta]\r\n  nome = vecchio\r\nZ=2\r\n[Fine]\r\nz";
        QByteArray conPassword = intorno;
        // Only the text after = changes: the indent, the key's spelling and the blank before =
        // stay, and the new value follows = directly. Here é and € take one byte each.
        conPassword.replace("  nome = vecchio", "  nome =Perch\xE9 \x80");
        QByteArray conImpostazioni = intorno;
        // The same value in UTF-8, where é takes two bytes and € takes three.
        conImpostazioni.replace("  nome = vecchio", "  nome =Perch\xC3\xA9 \xE2\x82\xAC");
        QTest::newRow("password file, Windows-1252") << false << intorno << perche << conPassword << perche;
        QTest::newRow("settings file, UTF-8") << true << intorno << perche << conImpostazioni << perche;
        for (const bool i : {false, true}) {
            const char *f = i ? "settings" : "password";
            // The old quotes are dropped, since nuovo needs none.
            QTest::addRow("%s: quoted value replaced", f)
                << i << QByteArray("[Ditta]\nNome=\"vecchio\"\n") << "nuovo" << QByteArray("[Ditta]\nNome=nuovo\n") << "nuovo";
            // A value that starts and ends with single quotes would lose them when read back. So
            // it is written inside double quotes and reads back whole.
            QTest::addRow("%s: value in quotes kept by a further pair", f)
                << i << QByteArray("[Ditta]\nNome=x\n") << "'Il Sole'" << QByteArray("[Ditta]\nNome=\"'Il Sole'\"\n")
                << "'Il Sole'";
            // Each control character, including CR, LF and tab, becomes one blank, so a value can
            // never start a new line or section. For example, a\r\n[Altro] turns into a, two
            // blanks and [Altro].
            QTest::addRow("%s: control characters become blanks", f)
                << i << QByteArray("[Ditta]\nNome=x\n[Altro]\nb=1\n") << QString("a\r\n[Altro]\nb\tc") + QChar(1) + "d"
                << QByteArray("[Ditta]\nNome=a  [Altro] b c d\n[Altro]\nb=1\n") << "a  [Altro] b c d";
            // Blanks around the value are trimmed before writing, and a file whose last line has
            // no end is left without one.
            QTest::addRow("%s: blanks around go", f)
                << i << QByteArray("[Ditta]\nNome=x") << " \t y " << QByteArray("[Ditta]\nNome=y") << "y";
            // A missing key is added after the section's last key line and before the blank line,
            // with the LF line ends this file uses.
            QTest::addRow("%s: mark and LF kept, key added", f)
                << i << kBom + "[Ditta]\nA=1\n\n[Altro]\n" << "y" << kBom + "[Ditta]\nA=1\nNome=y\n\n[Altro]\n" << "y";
            // A line end is first added to the unfinished last line, then the new section follows;
            // here the new lines use CRLF.
            QTest::addRow("%s: section added after a last line without end", f)
                << i << QByteArray("[Altro]\r\nk=v") << "y" << QByteArray("[Altro]\r\nk=v\r\n[Ditta]\r\nNome=y\r\n") << "y";
            // With no file yet, a new one is created with CRLF line ends.
            QTest::addRow("%s: new file", f) << i << QByteArray("<manca>") << "y" << QByteArray("[Ditta]\r\nNome=y\r\n") << "y";
        }
        // Omega has no Windows-1252 byte, so the password file stores ? and reads back a?b.
        QTest::newRow("password file: a letter the code page lacks")
            << false << QByteArray("[Ditta]\nNome=x\n") << QString::fromUtf8("a\u03A9b") << QByteArray("[Ditta]\nNome=a?b\n") << "a?b";
        QTest::newRow("settings file: any letter")
            << true << QByteArray("[Ditta]\nNome=x\n") << QString::fromUtf8("a\u03A9b") << QByteArray("[Ditta]\nNome=a\xCE\xA9" "b\n")
            << QString::fromUtf8("a\u03A9b");
    }
    void scritturaLasciaOgniAltroByte()
    {
        QFETCH(bool, impostazioni);
        QFETCH(QByteArray, prima);
        QFETCH(QString, valore);
        QFETCH(QByteArray, dopo);
        QFETCH(QString, riletto);
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        const QString p = impostazioni ? c.FileImpostazioni() : c.FilePassword();
        if (prima != "<manca>") {
            Metti(p, prima);
            // The mode is loosened first, so the 0600 check below proves that the write set it.
            QCOMPARE(::chmod(QFile::encodeName(p).constData(), 0644), 0);
        }
        if (impostazioni) {
            QVERIFY(impostazioni::Scrivi(p, "Ditta", {{"Nome", valore}}));
            QCOMPARE(impostazioni::Leggi(p, "Ditta", "Nome"), riletto);
        } else {
            QVERIFY(ini::Scrivi(p, "Ditta", "Nome", valore, ini::kFilePassword));
            QCOMPARE(ini::Leggi(p, "Ditta", "Nome", ini::kFilePassword).value(), riletto);
        }
        QCOMPARE(Contenuto(p), dopo);
        QCOMPARE(Modo(p), 0600);
        // Only the written file remains in the folder, so no temporary or backup file may be left
        // behind.
        QCOMPARE(Voci(d.path()), QStringList{QFileInfo(p).fileName()});
    }

    // The password file still follows a link in its place, as it always has:
    // the file it leads to is read and rewritten, the link stays.
    // A whole section read at once gives what each key read alone gives.
    void unaSezioneIntera()
    {
        QTemporaryDir d;
        const QString f = d.filePath("finorda.ini");
        Metti(f, "[Altro]\r\nA=fuori\r\n[Rinvii]\r\n2025/1=10/01/2026\r\n; commento\r\n2025/2 = \"15/01/2026\"\r\n"
                 "2025/1=ripetuta\r\nNoMe=Valore\r\n[rinvii]\r\n2025/3=seconda sezione\r\n");
        // Section names compare without case, so RINVII finds [Rinvii]. The later [rinvii] is not
        // merged in, and the repeated 2025/1 keeps its first value.
        const QHash<QString, QString> s = ini::LeggiSezione(f, "RINVII", ini::kFileImpostazioni);
        // There are three keys: 2025/1, 2025/2 and nome. The comment line and the second section
        // add none.
        QCOMPARE(s.size(), 3);
        // The hash keys are lower-cased. 2025/3 and A are absent from the hash, and single-key
        // reads must give empty text for them too.
        for (const QString &k : {QString("2025/1"), QString("2025/2"), QString("NoMe"), QString("2025/3"), QString("A")})
            QCOMPARE(s.value(k.toLower()), ini::Leggi(f, "Rinvii", k, ini::kFileImpostazioni).value_or(QString()));
        // A file that cannot be read gives an empty hash rather than an error.
        QVERIFY(ini::LeggiSezione(d.filePath("manca.ini"), "Rinvii", ini::kFileImpostazioni).isEmpty());
    }

    void fileDellaPasswordDietroUnCollegamento()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        QVERIFY(QDir(d.path()).mkdir("dati"));
        // The link target below is relative, so it resolves from the link's own folder, d.
        const QString vero = d.filePath("dati/password.dll");
        Metti(vero, "[Accesso]\r\nValore=FD\r\n");
        QVERIFY(QFile::link("dati/password.dll", c.FilePassword()));
        // The read goes through the link to the file in dati.
        QCOMPARE(password::LeggiMemorizzata(c).value(), QString("A"));
        QCOMPARE(password::Scrivi(c, "nuova"), password::EsitoScrittura::Scritta);
        // After the write the password path is still a link, so the write reached the target
        // instead of replacing the link.
        QVERIFY(QFileInfo(c.FilePassword()).isSymLink());
        QCOMPARE(password::LeggiMemorizzata(c).value(), QString("NUOVA"));
        QVERIFY(Contenuto(vero) != "[Accesso]\r\nValore=FD\r\n");
        // stat follows no link here: vero is the target itself, and it ends up owner-only.
        QCOMPARE(Modo(vero), 0600);
    }
};

QTEST_GUILESS_MAIN(TestIni)
#include "test_ini.moc"
