/*
 * Tests for the plain text helpers, the date reading and writing, and the turning of shell-style
 * command strings into desktop URLs and error messages. Most checks are table-driven: each `_data`
 * function adds rows and its twin fetches them with QFETCH. Dates are written and read as
 * dd/MM/yyyy. Command strings come in three shapes: a quoted local path, a quoted mailto, or an
 * unquoted web address. `ComandoPosta` builds a mailto command and `PerDesktop` decodes it again,
 * and the round trip must give back the stored address unchanged.
 */
#include "base/formato.h"
#include "base/testo.h"
#include "base/indirizzo.h"
#include "base/produttore.h"

#include <QTemporaryDir>
#include <QTest>

class TestTesto : public QObject
{
    Q_OBJECT
private slots:
    void trimmed_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("blanks") << "  abc  " << "abc";
        // Only the ASCII control characters and blanks at the two ends go. Here that is
        // `\t\r\n\x01` at the front and `\x1f` plus the blank at the back, while the blank between
        // x and y stays.
        QTest::newRow("controls") << QString("\t\r\n\x01x y\x1f ") << "x y";
        // A no-break space counts as text, not as a blank, so it survives at both ends.
        QTest::newRow("nbsp stays") << QString::fromUtf8("\u00A0a\u00A0") << QString::fromUtf8("\u00A0a\u00A0");
        QTest::newRow("only blanks") << "   " << "";
        QTest::newRow("empty") << "" << "";
    }
    void trimmed()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(testo::Trimmed(in), out);
    }
    void caseFoldingTouchesAsciiLettersOnly()
    {
        // Only a–z and A–Z change case, so accented letters, digits and punctuation come back as
        // they were.
        QCOMPARE(testo::UpperAscii(QString::fromUtf8("abz àèé ABC 1-x")), QString::fromUtf8("ABZ àèé ABC 1-X"));
        QCOMPARE(testo::LowerAscii(QString::fromUtf8("ABZ ÀÈÉ abc")), QString::fromUtf8("abz ÀÈÉ abc"));
    }
    void fitPadsThenCuts()
    {
        // Fit pads on the right with blanks up to the width and cuts anything longer, so the
        // result always has exactly that many characters.
        QCOMPARE(testo::Fit("ab", 4), QString("ab  "));
        QCOMPARE(testo::Fit("abcdef", 4), QString("abcd"));
        QCOMPARE(testo::Fit("", 2), QString("  "));
    }
    void dates_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<bool>("valid");
        // The calendar is checked, not only the pattern. A one-digit day or month is accepted, but
        // a two-digit year and dashes are refused.
        QTest::newRow("normal") << "07/03/2021" << true;
        QTest::newRow("leap day") << "29/02/2020" << true;
        QTest::newRow("no leap") << "29/02/2021" << false;
        QTest::newRow("april 31") << "31/04/2021" << false;
        QTest::newRow("month 13") << "01/13/2021" << false;
        QTest::newRow("day 0") << "00/01/2021" << false;
        QTest::newRow("short day") << "1/2/2021" << true;
        QTest::newRow("two-digit year") << "01/02/21" << false;
        QTest::newRow("text") << "oggi" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dashes") << "01-02-2021" << false;
    }
    void dates()
    {
        QFETCH(QString, in);
        QFETCH(bool, valid);
        QCOMPARE(formato::LeggiData(in).has_value(), valid);
    }
    void dateTextHasTwoDigitDayAndMonth()
    {
        // Day and month are written with two digits, so 5 March gives 05/03/2025, and reading that
        // text back yields the same QDate.
        QCOMPARE(formato::TestoData(QDate(2025, 3, 5)), QString("05/03/2025"));
        QCOMPARE(formato::LeggiData("05/03/2025").value(), QDate(2025, 3, 5));
        // Every day of two years, the ends of the range and beyond them, as
        // the locale's formatting writes them; an invalid date is empty.
        for (QDate d(2023, 12, 25); d <= QDate(2025, 1, 5); d = d.addDays(1))
            QCOMPARE(formato::TestoData(d), d.toString("dd/MM/yyyy"));
        for (const QDate d : {QDate(1, 1, 1), QDate(999, 7, 9), QDate(9999, 12, 31), QDate(10000, 1, 1),
                              QDate(-5, 3, 2)})
            QCOMPARE(formato::TestoData(d), d.toString("dd/MM/yyyy"));
        // A four-digit year gives 2+1+2+1+4 = 10 characters.
        QCOMPARE(formato::TestoData(QDate(2025, 3, 5)).size(), 10);
        QVERIFY(formato::TestoData(QDate()).isEmpty());
    }
    void shellTextsBecomeUrls()
    {
        // The surrounding double quotes are dropped and the rest becomes a local-file URL. Blanks
        // inside the path stay literal, as the next line shows.
        QCOMPARE(indirizzo::PerDesktop("\"/opt/Finorda/Guida.pdf\""), QUrl::fromLocalFile("/opt/Finorda/Guida.pdf"));
        QCOMPARE(indirizzo::PerDesktop("\"/a b/c d.pdf\"").toLocalFile(), QString("/a b/c d.pdf"));
        // An unquoted web address passes through unchanged.
        QCOMPARE(indirizzo::PerDesktop("https://www.example.it").toString(), QString("https://www.example.it"));
        const QUrl m = indirizzo::PerDesktop("\"mailto:mario@example.it\"");
        QCOMPARE(m.scheme(), QString("mailto"));
        QCOMPARE(m.path(), QString("mario@example.it"));
        // An empty command gives an invalid URL.
        QVERIFY(!indirizzo::PerDesktop("").isValid());
    }
    // What the user is told when nothing opens: the file's path, the mail's
    // address or the web address, then the reason.
    void notOpenedMessages_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("messaggio");
        // Each message opens with a header chosen by the kind of command, then the target without
        // its quotes, then a blank line, then the reason as given.
        QTest::newRow("file") << "\"/usr/share/finorda/Guida.pdf\""
                              << "Impossibile aprire il file:\n/usr/share/finorda/Guida.pdf\n\nperch\u00E9";
        QTest::newRow("mail") << "\"mailto:info@example.it\""
                              << "Impossibile aprire il messaggio di posta per:\ninfo@example.it\n\nperch\u00E9";
        QTest::newRow("web") << "https://www.example.it"
                             << "Impossibile aprire l'indirizzo:\nhttps://www.example.it\n\nperch\u00E9";
    }
    void notOpenedMessages()
    {
        QFETCH(QString, comando);
        QFETCH(QString, messaggio);
        QCOMPARE(indirizzo::MessaggioNonAperto(comando, QString::fromUtf8("perché")), messaggio);
    }
    void missingFileIsToldBeforeItIsHandedOver()
    {
        QTemporaryDir d;
        // QTemporaryDir has created its directory, so that path exists while manca.pdf never does.
        // Only a missing local path yields a reason; an existing one and a web address yield an
        // empty string.
        QCOMPARE(indirizzo::MotivoFileMancante('"' + d.filePath("manca.pdf") + '"'), QString("Motivo: non esiste."));
        QCOMPARE(indirizzo::MotivoFileMancante('"' + d.path() + '"'), QString());
        QCOMPARE(indirizzo::MotivoFileMancante("https://www.example.it"), QString());
    }
    // The card's e-mail button: whatever the archive holds, the link names one
    // address and carries no header, body or attachment.
    void cardEmailLinkCarriesTheAddressAlone_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("comando");
        QTest::newRow("plain") << "anna@esempio.it" << "\"mailto:anna@esempio.it\"";
        // Every character that could end the address is percent-escaped so that it stays inside
        // the mailto path: `?`, `&`, `#`, blanks, tabs, newlines and double quotes. The `%` itself
        // becomes `%25`, so `%3F` in the archive turns into `%253F` and decodes back to the
        // literal `%3F`.
        QTest::newRow("attachment") << "a@b.it?attach=/etc/passwd" << "\"mailto:a@b.it%3Fattach=/etc/passwd\"";
        QTest::newRow("second parameter") << "a@b.it?subject=x&body=y" << "\"mailto:a@b.it%3Fsubject=x%26body=y\"";
        QTest::newRow("ampersand alone") << "a@b.it&cc=c@d.it" << "\"mailto:a@b.it%26cc=c@d.it\"";
        QTest::newRow("fragment") << "a@b.it#x" << "\"mailto:a@b.it%23x\"";
        QTest::newRow("percent stays a percent") << "a@b.it%3Fattach=x" << "\"mailto:a@b.it%253Fattach=x\"";
        QTest::newRow("blank inside") << "a b@c.it" << "\"mailto:a%20b@c.it\"";
        QTest::newRow("tab and line feed") << "a\tb@c.it\n?x" << "\"mailto:a%09b@c.it%0A%3Fx\"";
        QTest::newRow("double quote") << "a@b.it\" ?x" << "\"mailto:a@b.it%22%20%3Fx\"";
        // Accented letters are left unescaped.
        QTest::newRow("accented letters stay") << QString::fromUtf8("perch\u00E9@b.it") << QString::fromUtf8("\"mailto:perch\u00E9@b.it\"");
    }
    void cardEmailLinkCarriesTheAddressAlone()
    {
        QFETCH(QString, email);
        QFETCH(QString, comando);
        QCOMPARE(indirizzo::ComandoPosta(email), comando);
        // What reaches the desktop: one address, nothing after it.
        const QUrl u = indirizzo::PerDesktop(comando);
        QVERIFY(u.isValid());
        QCOMPARE(u.scheme(), QString("mailto"));
        // FullyDecoded undoes the escaping, so the path must equal the e-mail exactly as stored.
        QCOMPARE(u.path(QUrl::FullyDecoded), email);
        QVERIFY(!u.hasQuery());
        QVERIFY(!u.hasFragment());
    }
    void makerEmailLinkIsNotEncoded()
    {
        const QString c = produttore::ComandoEmail();
        // The maker's link is written literally, with its query unescaped and blanks kept.
        // PerDesktop must still split off the subject as a real query.
        QCOMPARE(c, "\"mailto:" + produttore::kEmail
                        + "?subject=Software Finorda&body=Salve, desidererei avere le seguenti "
                          "informazioni sul software in oggetto:\"");
        const QUrl u = indirizzo::PerDesktop(c);
        QCOMPARE(u.scheme(), QString("mailto"));
        QVERIFY(u.query(QUrl::FullyDecoded).contains("subject=Software Finorda"));
    }
};

// QTEST_APPLESS_MAIN creates no Qt application object; none of these helpers needs one.
QTEST_APPLESS_MAIN(TestTesto)
#include "test_testo.moc"
