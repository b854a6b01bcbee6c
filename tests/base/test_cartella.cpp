#include "base/cartella.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

class TestCartella : public QObject
{
    Q_OBJECT
private slots:
    // A year is exactly four digits 0..9, nothing around them: anything else
    // has no archive, so a year text never leads out of the program folder.
    void yearIsFourDigitsOrNoPath_data()
    {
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
        QTest::newRow("NUL inside") << QString("20") + QChar(0) + QString("4") << false;
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0662\u0660\u0662\u0664") << false;
        QTest::newRow("full-width digits") << QString::fromUtf8("\uFF12\uFF10\uFF12\uFF14") << false;
        QTest::newRow("superscript two") << QString::fromUtf8("\u00B2024") << false;
    }
    void yearIsFourDigitsOrNoPath()
    {
        QFETCH(QString, anno);
        QFETCH(bool, valido);
        QCOMPARE(anno::Valido(anno), valido);
        const CartellaProgramma cartella(QStringLiteral("/opt/Finorda"));
        const auto archivio = cartella.Archivio(anno);
        QCOMPARE(archivio.has_value(), valido);
        if (valido) {
            QCOMPARE(*archivio, "/opt/Finorda/" + anno + ".eur");
            QCOMPARE(QFileInfo(*archivio).absolutePath(), QString("/opt/Finorda"));
        }
    }
    void rootWithOrWithoutTrailingSeparator_data()
    {
        QTest::addColumn<QString>("radice");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("without") << "/opt/Finorda" << "/opt/Finorda/2025.eur";
        QTest::newRow("with") << "/opt/Finorda/" << "/opt/Finorda/2025.eur";
    }
    void rootWithOrWithoutTrailingSeparator()
    {
        QFETCH(QString, radice);
        QFETCH(QString, atteso);
        QCOMPARE(CartellaProgramma(radice).Archivio("2025").value(), atteso);
    }
};

QTEST_APPLESS_MAIN(TestCartella)
#include "test_cartella.moc"
