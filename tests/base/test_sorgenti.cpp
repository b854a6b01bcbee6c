// The tree as committed: no file carries what a merge left unresolved.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

class TestSorgenti : public QObject
{
    Q_OBJECT
private slots:
    // A conflict left in the guide, the help or the code builds quietly and
    // shows both sides to the user: every text file of the tree is read.
    void noMergeLeftovers()
    {
        const QDir radice(QStringLiteral(FINORDA_SORGENTI));
        QStringList trovati;
        int letti = 0;
        for (const char *cartella : {"src", "tests", "resources", "tools", "cmake", "bench", "scripts", "packaging", ".ci"}) {
            QDirIterator it(radice.filePath(QString::fromLatin1(cartella)),
                            {"*.cpp", "*.h", "*.txt", "*.html", "*.md", "*.json", "*.sh", "*.in", "*.xml", "*.desktop",
                             "*.cmake", "*.1", "run"},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                QFile file(f);
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                ++letti;
                const QList<QByteArray> righe = file.readAll().split('\n');
                for (qsizetype i = 0; i < righe.size(); ++i)
                    if (righe[i].startsWith("<<<<<<< ") || righe[i].startsWith(">>>>>>> "))
                        trovati << radice.relativeFilePath(f) + ':' + QString::number(i + 1);
            }
        }
        for (const char *file : {"README.md", "CMakeLists.txt", "Makefile"}) {
            QFile f(radice.filePath(QString::fromLatin1(file)));
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++letti;
            for (const QByteArray &riga : f.readAll().split('\n'))
                if (riga.startsWith("<<<<<<< ") || riga.startsWith(">>>>>>> "))
                    trovati << QString::fromLatin1(file);
        }
        QVERIFY(letti > 200);
        QVERIFY2(trovati.isEmpty(), qPrintable(trovati.join('\n')));
    }
};

QTEST_APPLESS_MAIN(TestSorgenti)
#include "test_sorgenti.moc"
