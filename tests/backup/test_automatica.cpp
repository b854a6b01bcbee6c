// The day's automatic copy before the first change of a year.
#include "cartellacopie.h"

#include "archivi.h"
#include "guasti.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using copie::Tipo;
using namespace bancocopie;

class TestAutomaticaCopie : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qInfo("seme dei dati casuali: %u", kSeme); }

    // The copy before a change: once a day for each year, of that year with
    // the password and settings files, rotated with the others of its year.
    void primaDellaModifica()
    {
        Cartella c;
        const QDateTime lunedi(QDate(2026, 12, 14), QTime(9, 0, 0));
        copie::EsitoAutomatica a = copie::PrimaDellaModifica(c.cartella, "2025", lunedi);
        QVERIFY(a.fatta);
        QVERIFY(!a.avvisare);
        const QString primaCopia = QFileInfo(a.percorso).fileName();
        const copie::InfoCopia info = copie::Esamina(a.percorso);
        QVERIFY(info.integra);
        QCOMPARE(info.dati.tipo, Tipo::Automatica);
        QStringList membri = info.membri;
        membri.sort();
        QCOMPARE(membri, (QStringList{"2025.eur", "finorda.ini", "unins000.dll"}));

        archivi::ScriviFile(*c.cartella.Archivio("2025"), c.anno2025 + c.anno2025.left(3414));
        a = copie::PrimaDellaModifica(c.cartella, "2025", lunedi.addSecs(3600));
        QVERIFY(!a.fatta);
        QVERIFY(!a.avvisare);
        // Another year has its own copy that day.
        a = copie::PrimaDellaModifica(c.cartella, "2026", lunedi.addSecs(3700));
        QVERIFY(a.fatta);
        QCOMPARE(copie::Nomi(c.cartella.Copie()).size(), 2);
        // The next day, a new one, holding the archive as changed.
        a = copie::PrimaDellaModifica(c.cartella, "2025", lunedi.addDays(1));
        QVERIFY(a.fatta);
        QCOMPARE(copie::Esamina(a.percorso).anni.first().Schede(), 41);
        const QString copiaDelMartedi = QFileInfo(a.percorso).fileName();
        QCOMPARE(copie::Nomi(c.cartella.Copie()).size(), 3);
        // A year without an archive yet: nothing to copy.
        a = copie::PrimaDellaModifica(c.cartella, "2027", lunedi.addDays(1));
        QVERIFY(!a.fatta);
        QVERIFY(!a.avvisare);
        // A month later the rotation keeps, of the week of Monday and
        // Tuesday, the newest copy of 2025 and the only one of 2026.
        a = copie::PrimaDellaModifica(c.cartella, "2025", lunedi.addDays(30));
        QVERIFY(a.fatta);
        const QStringList restano = copie::Nomi(c.cartella.Copie());
        QCOMPARE(restano.size(), 3);
        QVERIFY(!restano.contains(primaCopia));
        QVERIFY(restano.contains(copiaDelMartedi));
    }

    // A copy that cannot be made is told once, and the day goes on without it.
    void primaDellaModificaSuDiscoPieno()
    {
        Cartella c(300, 5);
        const QDateTime mattina(QDate(2026, 12, 14), QTime(9, 0, 0));
        copie::EsitoAutomatica a;
        {
            guasti::DiscoPieno pieno(2000);
            a = copie::PrimaDellaModifica(c.cartella, "2025", mattina);
        }
        QVERIFY(!a.fatta);
        QVERIFY(a.avvisare);
        QVERIFY(a.messaggio.contains("2025"));
        QCOMPARE(copie::Nomi(c.cartella.Copie()), QStringList());
        a = copie::PrimaDellaModifica(c.cartella, "2025", mattina.addSecs(60));
        QVERIFY(!a.fatta);
        QVERIFY(!a.avvisare);
        a = copie::PrimaDellaModifica(c.cartella, "2025", mattina.addDays(1));
        QVERIFY(a.fatta);
    }


    // The day's copy is named with its year, and goes through the runner put
    // in for it, which tells its text and sees its progress.
    void esecutore()
    {
        Cartella c(200, 5);
        QStringList testi;
        qint64 ultimo = 0;
        const copie::Esecutore prima =
            copie::ImpostaEsecutore([&](const QString &testo, const std::function<void(const copie::Avanzamento &)> &l) {
                testi << testo;
                l([&](qint64 f, qint64) {
                    ultimo = f;
                    return true;
                });
            });
        const copie::EsitoAutomatica a =
            copie::PrimaDellaModifica(c.cartella, "2025", QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        copie::ImpostaEsecutore(prima);
        QVERIFY(a.fatta);
        QCOMPARE(QFileInfo(a.percorso).fileName(), QString("Finorda-20261214-090000-automatica-2025.tar.zst"));
        QCOMPARE(testi, QStringList{"Copia di sicurezza dell'anno 2025..."});
        QVERIFY(ultimo >= 200 * 3414);
    }
};

QTEST_GUILESS_MAIN(TestAutomaticaCopie)
#include "test_automatica.moc"
