/*
 * Checks how sceltacartella picks the program's data folder and prepares it on first start. Decidi
 * takes all its inputs as plain values, so the table test can fake the option, the environment,
 * the executable's folder, XDG_DATA_HOME and the home folder. DecidiPerQuestoProcesso reads the
 * real environment instead. PreparaCartella creates a Utente folder owner-only and copies in the
 * first password file the program carries, without replacing anything already there. It leaves the
 * folders of the other origins untouched and reports obstacles in its error text.
 */
#include "base/sceltacartella.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using sceltacartella::Origine;

// Registers Origine with Qt's meta-type system so it can serve as a test column and be fetched.
Q_DECLARE_METATYPE(Origine)

namespace {

// Returns empty bytes when the file cannot be opened, so a missing file differs from any non-empty
// content.
QByteArray Leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
}

} // namespace

class TestSceltaCartella : public QObject
{
    Q_OBJECT
private slots:
    // The first match wins: option, environment, the executable's folder when
    // it holds the password file, the user's data folder. In the table "@"
    // stands for a temporary folder; "con password" and "senza password" are
    // two executable folders inside it, with and without the password file.
    void firstMatchWins_data()
    {
        QTest::addColumn<QString>("opzione");
        QTest::addColumn<QString>("ambiente");
        QTest::addColumn<QString>("eseguibile");
        QTest::addColumn<QString>("xdg");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("attesa");
        QTest::addColumn<Origine>("origine");

        // Both names contain a blank, so the folder handling is also checked on paths with spaces.
        const QString con = QStringLiteral("@/con password"), senza = QStringLiteral("@/senza password");
        QTest::newRow("option before everything") << "/srv/a" << "/srv/b" << con << "/x" << "/home/u"
                                                  << "/srv/a" << Origine::Opzione;
        QTest::newRow("environment before the program's folder") << "" << "/srv/b" << con << "/x" << "/home/u"
                                                                 << "/srv/b" << Origine::Ambiente;
        QTest::newRow("program's folder with the password file") << "" << "" << con << "/x" << "/home/u"
                                                                 << con << Origine::Eseguibile;
        // Without the password file beside the executable, the folder becomes Finorda under
        // XDG_DATA_HOME.
        QTest::newRow("program's folder without it: XDG_DATA_HOME") << "" << "" << senza << "/x/dati" << "/home/u"
                                                                   << "/x/dati/Finorda" << Origine::Utente;
        // A trailing slash is not doubled: /x/dati/ gives /x/dati/Finorda.
        QTest::newRow("XDG_DATA_HOME with a trailing slash") << "" << "" << senza << "/x/dati/" << "/home/u"
                                                             << "/x/dati/Finorda" << Origine::Utente;
        QTest::newRow("no XDG_DATA_HOME: ~/.local/share") << "" << "" << senza << "" << "/home/u"
                                                         << "/home/u/.local/share/Finorda" << Origine::Utente;
        // A relative XDG_DATA_HOME is passed over, and .local/share under the home folder is used
        // instead.
        QTest::newRow("relative XDG_DATA_HOME is ignored") << "" << "" << senza << "dati" << "/home/u"
                                                          << "/home/u/.local/share/Finorda" << Origine::Utente;
        QTest::newRow("missing program's folder") << "" << "" << "@/non esiste" << "" << "/home/u"
                                                  << "/home/u/.local/share/Finorda" << Origine::Utente;
        QTest::newRow("unknown program's folder") << "" << "" << "" << "" << "/home/u"
                                                  << "/home/u/.local/share/Finorda" << Origine::Utente;
        // A folder bearing the password file's name does not count as the password file.
        QTest::newRow("password name is a folder") << "" << "" << "@/password cartella" << "" << "/home/u"
                                                   << "/home/u/.local/share/Finorda" << Origine::Utente;
        // The environment value is taken as given even when relative, unlike XDG_DATA_HOME.
        QTest::newRow("environment with no option") << "" << "relativa" << senza << "" << "/home/u"
                                                    << "relativa" << Origine::Ambiente;
    }
    void firstMatchWins()
    {
        QFETCH(QString, opzione);
        QFETCH(QString, ambiente);
        QFETCH(QString, eseguibile);
        QFETCH(QString, xdg);
        QFETCH(QString, home);
        QFETCH(QString, attesa);
        QFETCH(Origine, origine);
        QTemporaryDir t;
        QVERIFY(t.isValid());
        QDir d(t.path());
        QVERIFY(d.mkdir(QStringLiteral("con password")) && d.mkdir(QStringLiteral("senza password")));
        // mkpath makes unins000.dll a folder inside password cartella, for the row where the
        // password name is taken by a folder.
        QVERIFY(d.mkpath(QStringLiteral("password cartella/unins000.dll")));
        // Only con password gets the password file; its content just has to exist.
        QVERIFY(Scrivi(d.filePath(QStringLiteral("con password/unins000.dll")), "[Accesso]\r\n"));
        // Replaces @ in the table values, attesa included, so expected paths point into this run's
        // temporary folder.
        const auto sostituisci = [&](QString s) { return s.replace(QLatin1Char('@'), t.path()); };
        // The arguments follow the table's column order: option, environment, executable folder,
        // XDG_DATA_HOME, home.
        const sceltacartella::Scelta s =
            sceltacartella::Decidi({opzione, ambiente, sostituisci(eseguibile), xdg, home});
        QCOMPARE(s.cartella, sostituisci(attesa));
        QCOMPARE(s.origine, origine);
        // Every origin must have a text to show.
        QVERIFY(!sceltacartella::Descrizione(s.origine).isEmpty());
    }

    // The environment of the process is read: FINORDA_CARTELLA, XDG_DATA_HOME, HOME.
    void readsTheEnvironment()
    {
        QTemporaryDir t;
        QVERIFY(t.isValid());
        // With FINORDA_CARTELLA and XDG_DATA_HOME empty, both are passed over and HOME decides.
        qputenv("FINORDA_CARTELLA", QByteArray());
        qputenv("XDG_DATA_HOME", QByteArray());
        qputenv("HOME", t.path().toLocal8Bit());
        // t.path() serves as the executable's folder. It holds no password file, so the choice
        // falls to the user's folder.
        QCOMPARE(sceltacartella::DecidiPerQuestoProcesso({}, t.path()).cartella,
                 t.path() + "/.local/share/Finorda");
        qputenv("XDG_DATA_HOME", (t.path() + "/xdg").toLocal8Bit());
        QCOMPARE(sceltacartella::DecidiPerQuestoProcesso({}, t.path()).cartella, t.path() + "/xdg/Finorda");
        qputenv("FINORDA_CARTELLA", "/srv/finorda");
        QCOMPARE(sceltacartella::DecidiPerQuestoProcesso({}, t.path()).cartella, QString("/srv/finorda"));
        // An option given to the call beats FINORDA_CARTELLA.
        QCOMPARE(sceltacartella::DecidiPerQuestoProcesso("/srv/altra", t.path()).cartella, QString("/srv/altra"));
        // Cleared so that later tests in this process see neither variable; HOME stays as set
        // above.
        qunsetenv("FINORDA_CARTELLA");
        qunsetenv("XDG_DATA_HOME");
    }

    // The program carries the first password file inside itself, byte for byte.
    void carriesTheFirstPasswordFile()
    {
        // The file named by FINORDA_PRIMO_FILE_PASSWORD must exist and be non-empty, and the copy
        // inside the program must equal it byte for byte.
        const QByteArray installato = Leggi(QStringLiteral(FINORDA_PRIMO_FILE_PASSWORD));
        QVERIFY(!installato.isEmpty());
        QCOMPARE(sceltacartella::PrimoFilePassword(), installato);
    }

    // First start of an installed program: the user's folder is made (owner
    // only) with the first password file (owner read and write only).
    void firstStartMakesTheUsersFolder()
    {
        QTemporaryDir t;
        QVERIFY(t.isValid());
        // Only XDG_DATA_HOME is given, and the empty executable folder makes the choice Utente,
        // under t/xdg/Finorda.
        const sceltacartella::Scelta s = sceltacartella::Decidi({{}, {}, {}, t.path() + "/xdg", {}});
        QCOMPARE(s.origine, Origine::Utente);
        QString errore;
        // The xdg parent does not exist yet, so preparing the folder also creates its missing
        // parents.
        QVERIFY(sceltacartella::PreparaCartella(s, &errore));
        QVERIFY(errore.isEmpty());
        const QString password = CartellaProgramma(s.cartella).FilePassword();
        QCOMPARE(Leggi(password), Leggi(QStringLiteral(FINORDA_PRIMO_FILE_PASSWORD)));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(password).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
        QCOMPARE(::stat(QFile::encodeName(s.cartella).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        // A second start finds it ready.
        QVERIFY(sceltacartella::PreparaCartella(s, &errore));
    }

    // A password file already there, changed by the user, is never replaced;
    // archives copied into the folder stay as they are.
    void existingPasswordIsKept()
    {
        QTemporaryDir t;
        QVERIFY(t.isValid());
        // Built directly rather than through Decidi, so the folder can be filled before
        // PreparaCartella runs.
        const sceltacartella::Scelta s{t.path() + "/Finorda", Origine::Utente};
        QVERIFY(QDir().mkpath(s.cartella));
        const CartellaProgramma c(s.cartella);
        QVERIFY(Scrivi(c.FilePassword(), "[Accesso]\r\nValore=CAMBIATA\r\n"));
        // 2026 is a valid year, so Archivio gives a path to dereference.
        QVERIFY(Scrivi(*c.Archivio("2026"), "archivio"));
        QVERIFY(sceltacartella::PreparaCartella(s));
        QCOMPARE(Leggi(c.FilePassword()), QByteArray("[Accesso]\r\nValore=CAMBIATA\r\n"));
        QCOMPARE(Leggi(*c.Archivio("2026")), QByteArray("archivio"));
    }

    // A folder named by the user or laid out beside the program is never
    // created nor filled.
    void otherOriginsAreLeftAlone_data()
    {
        QTest::addColumn<Origine>("origine");
        QTest::newRow("option") << Origine::Opzione;
        QTest::newRow("environment") << Origine::Ambiente;
        QTest::newRow("program's folder") << Origine::Eseguibile;
    }
    void otherOriginsAreLeftAlone()
    {
        QFETCH(Origine, origine);
        QTemporaryDir t;
        QVERIFY(t.isValid());
        // The folder does not exist; for these origins PreparaCartella still succeeds and creates
        // nothing.
        const sceltacartella::Scelta s{t.path() + "/nuova", origine};
        QVERIFY(sceltacartella::PreparaCartella(s));
        QVERIFY(!QFileInfo::exists(s.cartella));
        // An existing empty folder of these origins gets no password file either.
        const sceltacartella::Scelta vuota{t.path(), origine};
        QVERIFY(sceltacartella::PreparaCartella(vuota));
        QVERIFY(!QFileInfo::exists(CartellaProgramma(t.path()).FilePassword()));
    }

    // What stands in the way is told, and nothing is half made.
    void failuresAreTold_data()
    {
        QTest::addColumn<QString>("ostacolo");
        QTest::addColumn<QString>("parola");
        // Each obstacle is a plain file; the message must contain cartella and name the target
        // folder.
        QTest::newRow("a file in place of the folder") << "Finorda" << "cartella";
        QTest::newRow("a file in place of a parent") << "xdg" << "cartella";
    }
    void failuresAreTold()
    {
        QFETCH(QString, ostacolo);
        QFETCH(QString, parola);
        QTemporaryDir t;
        QVERIFY(t.isValid());
        QVERIFY(Scrivi(t.filePath(ostacolo), "non una cartella"));
        // For the xdg row the file blocks a parent of the target, so creation fails one level
        // higher.
        const sceltacartella::Scelta s{ostacolo == "xdg" ? t.path() + "/xdg/Finorda" : t.path() + "/Finorda",
                                       Origine::Utente};
        QString errore;
        QVERIFY(!sceltacartella::PreparaCartella(s, &errore));
        QVERIFY2(errore.contains(parola), qPrintable(errore));
        QVERIFY(errore.contains(s.cartella));
        // The blocking file keeps its content, so nothing was removed to make way.
        QCOMPARE(Leggi(t.filePath(ostacolo)), QByteArray("non una cartella"));
    }

    // A password file name taken by a folder cannot be written: told as such.
    void passwordFileBlocked()
    {
        QTemporaryDir t;
        QVERIFY(t.isValid());
        const sceltacartella::Scelta s{t.path(), Origine::Utente};
        // A folder takes the password file's name, unins000.dll.
        QVERIFY(QDir(t.path()).mkdir(QStringLiteral("unins000.dll")));
        // Present (as a folder): the program's login reports it; nothing is replaced.
        QVERIFY(sceltacartella::PreparaCartella(s));
        // The folder is left in place, and PreparaCartella still reports success.
        QVERIFY(QFileInfo(CartellaProgramma(t.path()).FilePassword()).isDir());
    }
};

QTEST_GUILESS_MAIN(TestSceltaCartella)
#include "test_sceltacartella.moc"
