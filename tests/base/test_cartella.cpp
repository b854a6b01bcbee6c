/*
 * Checks, with Qt Test tables, how CartellaProgramma builds a yearly archive path from a root
 * folder and a year text, and how PercorsoGuida picks the guide file from the executable's folder
 * and a data folder. The archive cases work on strings alone and never touch the disk. The guide
 * cases lay out real empty files under a temporary folder, so each row's answer depends only on
 * which of those files exist.
 */
#include "base/cartella.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestCartella : public QObject
{
    Q_OBJECT
private slots:
    // A year is exactly four digits 0..9, nothing around them: anything else
    // has no archive, so a year text never leads out of the program folder.
    void yearIsFourDigitsOrNoPath_data()
    {
        // Each row pairs a year text with whether anno::Valido must accept it. The same flag must
        // then decide whether Archivio gives a path at all.
        QTest::addColumn<QString>("anno");
        QTest::addColumn<bool>("valido");
        QTest::newRow("2024") << "2024" << true;
        QTest::newRow("0000") << "0000" << true;
        QTest::newRow("9999") << "9999" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("three digits") << "202" << false;
        QTest::newRow("five digits") << "20245" << false;
        QTest::newRow("blanks around two digits") << " 25 " << false;
        QTest::newRow("leading blank") << " 2024" << false;
        QTest::newRow("trailing blank") << "2024 " << false;
        QTest::newRow("letters") << "abcd" << false;
        QTest::newRow("parent folder") << "../x" << false;
        QTest::newRow("parent folder, four characters") << "..\\x" << false;
        QTest::newRow("absolute path") << "/etc" << false;
        QTest::newRow("slash inside") << "20/4" << false;
        QTest::newRow("sign") << "+202" << false;
        QTest::newRow("exponent") << "2e03" << false;
        // Built by joining QStrings so that the embedded NUL survives; a plain string literal
        // would end at it.
        QTest::newRow("NUL inside") << QString("20") + QChar(0) + QString("4") << false;
        // QChar::isDigit accepts these non-ASCII digits, so a check built on it would fail these
        // rows; only the ASCII range 0..9 counts.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0662\u0660\u0662\u0664") << false;
        QTest::newRow("full-width digits") << QString::fromUtf8("\uFF12\uFF10\uFF12\uFF14") << false;
        QTest::newRow("superscript two") << QString::fromUtf8("\u00B2024") << false;
    }
    void yearIsFourDigitsOrNoPath()
    {
        QFETCH(QString, anno);
        QFETCH(bool, valido);
        QCOMPARE(anno::Valido(anno), valido);
        // The test creates no folder by this name, so Archivio's answer here cannot depend on the
        // root existing.
        const CartellaProgramma cartella(QStringLiteral("/opt/Finorda"));
        const auto archivio = cartella.Archivio(anno);
        QCOMPARE(archivio.has_value(), valido);
        if (valido) {
            // For example, 2024 must give /opt/Finorda/2024.eur. The next check confirms the file
            // sits directly in the root and not in a subfolder.
            QCOMPARE(*archivio, "/opt/Finorda/" + anno + ".eur");
            QCOMPARE(QFileInfo(*archivio).absolutePath(), QString("/opt/Finorda"));
        }
    }
    void rootWithOrWithoutTrailingSeparator_data()
    {
        QTest::addColumn<QString>("radice");
        QTest::addColumn<QString>("atteso");
        // Both spellings must give a single separator: /opt/Finorda/ plus 2025 yields
        // /opt/Finorda/2025.eur, with no doubled slash.
        QTest::newRow("without") << "/opt/Finorda" << "/opt/Finorda/2025.eur";
        QTest::newRow("with") << "/opt/Finorda/" << "/opt/Finorda/2025.eur";
    }
    void rootWithOrWithoutTrailingSeparator()
    {
        QFETCH(QString, radice);
        QFETCH(QString, atteso);
        QCOMPARE(CartellaProgramma(radice).Archivio("2025").value(), atteso);
    }
    // The guide wherever the program is installed: beside the executable,
    // in ../share/finorda/ (the package), in the data folder; when none
    // exists, the one the executable's place calls for.
    void guideWhereverInstalled_data()
    {
        QTest::addColumn<QString>("eseguibile"); // the executable's folder, under the temporary one
        // Paths, relative to the temporary folder, of the guide copies created before the call;
        // attesa is the one expected back.
        QTest::addColumn<QStringList>("presenti");
        QTest::addColumn<QString>("attesa");
        // With one copy beside the executable and another in the data folder, the copy beside the
        // executable is preferred.
        QTest::newRow("program folder") << "Finorda" << QStringList{"Finorda/Guida.pdf", "dati/Guida.pdf"}
                                        << "Finorda/Guida.pdf";
        // With the executable in usr/bin, the copy under usr/share/finorda beats the one in the
        // data folder.
        QTest::newRow("package") << "usr/bin" << QStringList{"usr/share/finorda/Guida.pdf", "dati/Guida.pdf"}
                                 << "usr/share/finorda/Guida.pdf";
        QTest::newRow("older data folder") << "usr/bin" << QStringList{"dati/Guida.pdf"} << "dati/Guida.pdf";
        // With no copy anywhere, the answer still follows the executable's place: usr/bin falls
        // back to usr/share/finorda/Guida.pdf, while Finorda falls back to Finorda/Guida.pdf.
        QTest::newRow("none, installed") << "usr/bin" << QStringList{} << "usr/share/finorda/Guida.pdf";
        QTest::newRow("none, program folder") << "Finorda" << QStringList{} << "Finorda/Guida.pdf";
    }
    void guideWhereverInstalled()
    {
        QFETCH(QString, eseguibile);
        QFETCH(QStringList, presenti);
        QFETCH(QString, attesa);
        QTemporaryDir t;
        // Both the executable's folder and dati are made even when they stay empty, so the
        // fallback rows test missing files rather than missing folders.
        QVERIFY(QDir(t.path()).mkpath(eseguibile) && QDir(t.path()).mkpath("dati"));
        for (const QString &p : presenti) {
            // The parent folders are made first. Each file is opened for writing and closed empty
            // when f leaves scope, since only its existence matters.
            QVERIFY(QDir(t.path()).mkpath(QFileInfo(p).path()));
            QFile f(t.filePath(p));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Each path is compared in full under t, so any answer that points outside the temporary
        // folder fails.
        QCOMPARE(PercorsoGuida(t.filePath(eseguibile), t.filePath("dati")), t.filePath(attesa));
    }
};

QTEST_APPLESS_MAIN(TestCartella)
#include "test_cartella.moc"
