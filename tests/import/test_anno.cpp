// The one scan of a year for the importers: a year whose archive is not
// there is read empty, one that is there is read whole with its identity
// kept, one that cannot be read is told with its reason (never taken as
// empty: its cards would be proposed again), and a name that is not a year
// is not read.
#include "import/anno.h"

#include "archivi.h"

#include <QDir>
#include <QTest>
#include <QTemporaryDir>

using namespace importazione;

class TestAnno : public QObject
{
    Q_OBJECT
private slots:
    void casiDellAnno()
    {
        QTemporaryDir d;
        const CartellaProgramma cartella(d.path());
        const QByteArray due = archivi::Record({{"Causale", "Affitto"}}) + archivi::Record({{"Causale", "Luce"}});
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"), due));
        // A folder where the archive should be: there, and not readable as one.
        QVERIFY(QDir(d.path()).mkdir("2024.eur"));
        // An archive that cannot be looked at (a link to itself: the system
        // says it cannot be followed, not that it is missing).
        QVERIFY(QFile::link(d.filePath("2023.eur"), d.filePath("2023.eur")));

        struct Caso {
            const char *anno;
            bool letto;
            int schede;
            bool identita;
        };
        const Caso casi[] = {
            {"2025", true, 2, true},
            {"2026", true, 0, false},
            {"2024", false, 0, false},
            {"2023", false, 0, false},
            {"20x5", false, 0, false},
        };
        for (const Caso &c : casi) {
            int schede = 0;
            QStringList causali;
            const AnnoScandito a = ScandisciAnno(cartella, c.anno, [&](const RecordGrezzo &r) {
                ++schede;
                causali << QString::fromLatin1(r.Valore(Campo::Causale));
                return true;
            });
            QVERIFY2(a.letto == c.letto, c.anno);
            QVERIFY2(schede == c.schede, c.anno);
            QVERIFY2((a.identita.lunghezza >= 0) == c.identita, c.anno);
            QVERIFY2(a.letto || !a.motivo.isEmpty(), c.anno);
            if (c.schede == 2)
                QCOMPARE(causali, (QStringList{"Affitto", "Luce"}));
        }
    }
};

QTEST_GUILESS_MAIN(TestAnno)
#include "test_anno.moc"
