/*
 * Unit tests for the attachment helpers. They fix the overwrite question text, the name taken from
 * a chosen path, when Apri is enabled and what command it builds, and how Allega copies a source
 * into the program's Documenti_Allegati folder. Each test works in a temporary tree: init makes
 * the program folder and cleanup wipes and recreates the root, so no test sees another's files.
 * Copies go through Allega with a Domande counter standing in for the overwrite question, so each
 * test can check both the outcome and how often the user would have been asked.
 */
#include "register/allegati.h"

#include "base/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/stat.h>

using namespace allegati;

namespace {

// Returns true only when the file opened and every byte was written; a short write counts as
// failure, and an empty array succeeds with zero bytes written.
bool Scrivi(const QString &p, const QByteArray &b)
{
    QFile f(p);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

// A missing or unreadable file yields the marker "<manca>" instead of an empty array, so an absent
// file never passes for an empty one; the link test relies on it to prove a dangling target was
// not created.
QByteArray Leggi(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
}

// The outcome alone, for the tests that look at nothing else.
Esito AllegaEsito(const CartellaProgramma &c, const QString &sorgente, const QString &nome,
                  const std::function<bool()> &sovrascrivere)
{
    // Drops the returned name, which only the tests on changed names examine.
    return Allega(c, sorgente, nome, sovrascrivere).esito;
}

} // namespace

class TestAllegati : public QObject
{
    Q_OBJECT

    QTemporaryDir d;
    // Path of the program folder; init creates it, while its Documenti_Allegati subfolder is left
    // for Allega or the test to make.
    QString Programma() const { return d.filePath("Finorda"); }
    QString Cartella() const { return d.filePath("Finorda/Documenti_Allegati"); }
    // Writes the source under an "origine" subfolder of the temporary root so it never lies inside
    // the program folder; the write result is ignored, and the tests that need a missing source
    // build the path by hand instead.
    QString Sorgente(const QString &nome, const QByteArray &contenuto)
    {
        QDir().mkpath(d.filePath("origine"));
        const QString p = d.filePath("origine/" + nome);
        Scrivi(p, contenuto);
        return p;
    }
    // Counts the questions and answers them as told.
    struct Domande {
        int poste = 0;
        bool risposta = true;
        // The returned callable captures this, so the Domande object must outlive the Allega call
        // that uses it; each call bumps poste and answers with the current risposta. Tests that
        // pass {} instead give Allega an empty std::function and expect no question.
        std::function<bool()> operator()()
        {
            return [this] {
                ++poste;
                return risposta;
            };
        }
    };

private slots:
    void init()
    {
        QVERIFY(d.isValid());
        QVERIFY(QDir().mkpath(Programma()));
    }
    // Removing the whole root and making it again gives each test an empty tree even though the
    // QTemporaryDir lives as long as the test object.
    void cleanup() { QVERIFY(QDir(d.path()).removeRecursively() && QDir().mkpath(d.path())); }

    void dialogTitleAndQuestion()
    {
        QCOMPARE(kTitoloScelta, QString("Selezionare il file da allegare:"));
        const Messaggio m = DomandaSovrascrittura();
        QCOMPARE(m.tipo, TipoMessaggio::Conferma);
        QCOMPARE(m.testo, QString::fromUtf8("Attenzione: nella cartella dei documenti allegati è presente un file con "
                                            "lo stesso nome.\r\n\r\nSi vuole sovrascrivere il file esistente?"));
    }

    void chosenNameIsTheNameWithoutFolder_data()
    {
        QTest::addColumn<QString>("percorso");
        QTest::addColumn<QString>("nome");
        // An empty path, as from a cancelled file dialog, must give an empty name.
        QTest::newRow("cancelled") << "" << "";
        QTest::newRow("plain") << "/home/anna/Documenti/ricevuta.pdf" << "ricevuta.pdf";
        // Leading and trailing blanks belong to the name here; trimming happens later, in Allega
        // and ComandoApertura.
        QTest::newRow("blanks kept") << "/home/anna/ fattura 3.pdf " << " fattura 3.pdf ";
        QTest::newRow("no extension") << "/tmp/LEGGIMI" << "LEGGIMI";
        QTest::newRow("accented") << QString::fromUtf8("/tmp/perché.odt") << QString::fromUtf8("perché.odt");
    }
    void chosenNameIsTheNameWithoutFolder()
    {
        QFETCH(QString, percorso);
        QFETCH(QString, nome);
        QCOMPARE(NomeScelto(percorso), nome);
    }

    void openableWhenTheTrimmedNameIsNotEmpty_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("apribile");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("controls") << "\t\r\n" << false;
        QTest::newRow("name") << "a.pdf" << true;
        QTest::newRow("name in blanks") << "  a.pdf " << true;
        // Not a bare name, yet Apri is enabled: it then opens nothing.
        QTest::newRow("path") << "../2026.eur" << true;
    }
    void openableWhenTheTrimmedNameIsNotEmpty()
    {
        QFETCH(QString, nome);
        QFETCH(bool, apribile);
        QCOMPARE(Apribile(nome), apribile);
    }

    void openingCommand_data()
    {
        QTest::addColumn<QString>("nome");
        // Each expected value is joined to the program folder and wrapped in double quotes before
        // comparing.
        QTest::addColumn<QString>("atteso"); // relative to the program folder; empty: nothing opened
        QTest::newRow("bare") << "ricevuta.pdf" << "Documenti_Allegati/ricevuta.pdf";
        QTest::newRow("trimmed") << "  ricevuta.pdf \t" << "Documenti_Allegati/ricevuta.pdf";
        QTest::newRow("blank inside") << "fattura marzo.pdf" << "Documenti_Allegati/fattura marzo.pdf";
        // Three dots is an ordinary file name, unlike "." and "..", so it is the one dotted row
        // that gets a command.
        QTest::newRow("three dots") << "..." << "Documenti_Allegati/...";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("dot") << "." << "";
        QTest::newRow("dot dot") << " .. " << "";
        QTest::newRow("windows climb") << "..\\..\\unins000.dll" << "";
        QTest::newRow("climb") << "../2026.eur" << "";
        QTest::newRow("subfolder") << "sotto/a.pdf" << "";
        QTest::newRow("backslash") << "a\\b.pdf" << "";
        QTest::newRow("absolute") << "/etc/passwd" << "";
        QTest::newRow("drive") << "C:\\Finorda\\unins000.dll" << "";
    }
    void openingCommand()
    {
        QFETCH(QString, nome);
        QFETCH(QString, atteso);
        const auto comando = ComandoApertura(CartellaProgramma(Programma()), nome);
        if (atteso.isEmpty()) {
            // Prints the unexpected command when one is produced, to show which name got through.
            QVERIFY2(!comando, qPrintable(comando.value_or(QString())));
            return;
        }
        QVERIFY(comando);
        // With "bare", the command is the quoted absolute path of Documenti_Allegati/ricevuta.pdf
        // under the temporary program folder.
        QCOMPARE(*comando, '"' + Programma() + '/' + atteso + '"');
    }
    void openingCommandIsAFullPath()
    {
        const QString prima = QDir::currentPath();
        // The program folder is given relatively, resolved against this current folder; the old
        // current folder is restored before any check, so a failing QVERIFY cannot leave the
        // process in the temporary tree.
        QVERIFY(QDir::setCurrent(d.path()));
        const auto comando = ComandoApertura(CartellaProgramma("Finorda"), "a.pdf");
        QVERIFY(QDir::setCurrent(prima));
        QVERIFY(comando);
        QCOMPARE(*comando, '"' + Programma() + "/Documenti_Allegati/a.pdf\"");
    }

    void firstAttachmentCreatesTheFolderWithItsParents()
    {
        // Two missing parent levels above the program folder make Allega create the whole chain.
        const QString programma = d.filePath("chiavetta/lavoro/Finorda");
        const QString sorgente = Sorgente("ricevuta.pdf", "PDF 1");
        Domande domande;
        QCOMPARE(AllegaEsito(CartellaProgramma(programma), sorgente, "ricevuta.pdf", domande()), Esito::Copiato);
        QCOMPARE(domande.poste, 0);
        QCOMPARE(Leggi(programma + "/Documenti_Allegati/ricevuta.pdf"), QByteArray("PDF 1"));
        // The source is read back to show the copy leaves it intact.
        QCOMPARE(Leggi(sorgente), QByteArray("PDF 1"));
    }
    void copyUsesTheTrimmedName()
    {
        const QString sorgente = Sorgente(" nota.txt ", "nota");
        QCOMPARE(AllegaEsito(CartellaProgramma(Programma()), sorgente, " nota.txt ", {}), Esito::Copiato);
        // Only the trimmed name exists in the folder; no file named with the blanks is made.
        QCOMPARE(QDir(Cartella()).entryList(QDir::Files), QStringList{"nota.txt"});
        QCOMPARE(Leggi(Cartella() + "/nota.txt"), QByteArray("nota"));
    }
    void existingNameAsksFirst_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("no keeps the old copy") << false;
        QTest::newRow("yes replaces it") << true;
    }
    void existingNameAsksFirst()
    {
        QFETCH(bool, si);
        QVERIFY(QDir().mkpath(Cartella()));
        QVERIFY(Scrivi(Cartella() + "/ricevuta.pdf", "vecchia"));
        // The new content is longer than the old, so a replacement that kept old bytes or wrote
        // only part would show in the comparison.
        const QString sorgente = Sorgente("ricevuta.pdf", "nuova, piu' lunga");
        Domande domande;
        domande.risposta = si;
        QCOMPARE(AllegaEsito(CartellaProgramma(Programma()), sorgente, "ricevuta.pdf", domande()),
                 si ? Esito::Copiato : Esito::Tenuto);
        QCOMPARE(domande.poste, 1);
        QCOMPARE(Leggi(Cartella() + "/ricevuta.pdf"), si ? QByteArray("nuova, piu' lunga") : QByteArray("vecchia"));
        // Listing hidden files too shows that no temporary or leftover file stays beside the
        // target after either answer.
        QCOMPARE(QDir(Cartella()).entryList(QDir::Files | QDir::Hidden), QStringList{"ricevuta.pdf"});
    }
    void largeFileIsCopiedWhole()
    {
        // 5 * 1024 * 1024 / 2 + 17 gives 2621457 bytes, an odd length, filled with a
        // position-dependent pattern so a dropped, repeated or misplaced chunk changes the
        // content.
        QByteArray grande(5 * 1024 * 1024 / 2 + 17, Qt::Uninitialized);
        for (int i = 0; i < grande.size(); ++i)
            grande[i] = char((i * 131 + i / 7) & 0xFF);
        const QString sorgente = Sorgente("scansione.tif", grande);
        QCOMPARE(AllegaEsito(CartellaProgramma(Programma()), sorgente, "scansione.tif", {}), Esito::Copiato);
        QCOMPARE(Leggi(Cartella() + "/scansione.tif"), grande);
    }
    void emptyFileIsCopied()
    {
        const QString sorgente = Sorgente("vuoto.txt", "");
        QCOMPARE(AllegaEsito(CartellaProgramma(Programma()), sorgente, "vuoto.txt", {}), Esito::Copiato);
        // A zero-length source still gives a real file, not an absent one.
        QVERIFY(QFileInfo(Cartella() + "/vuoto.txt").isFile());
        QCOMPARE(QFileInfo(Cartella() + "/vuoto.txt").size(), 0);
    }
    void fileChosenFromTheFolderItselfStaysAsItIs()
    {
        QVERIFY(QDir().mkpath(Cartella()));
        QVERIFY(Scrivi(Cartella() + "/contratto.pdf", "contratto"));
        Domande domande;
        // Source and target are the same path: the result is Copiato with no question, and the
        // content must survive unchanged.
        QCOMPARE(AllegaEsito(CartellaProgramma(Programma()), Cartella() + "/contratto.pdf", "contratto.pdf", domande()),
                 Esito::Copiato);
        QCOMPARE(domande.poste, 0);
        QCOMPARE(Leggi(Cartella() + "/contratto.pdf"), QByteArray("contratto"));
    }
    void unreadableSourceFailsAndKeepsTheOldCopy()
    {
        QVERIFY(QDir().mkpath(Cartella()));
        QVERIFY(Scrivi(Cartella() + "/ricevuta.pdf", "vecchia"));
        Domande domande;
        // The source path was never written, so the read fails while an old copy of that name
        // already sits in the folder.
        QCOMPARE(AllegaEsito(CartellaProgramma(Programma()), d.filePath("origine/ricevuta.pdf"), "ricevuta.pdf", domande()),
                 Esito::Fallito);
        QCOMPARE(Leggi(Cartella() + "/ricevuta.pdf"), QByteArray("vecchia"));
        // The failed attempt leaves no partial or temporary file beside the old copy.
        QCOMPARE(QDir(Cartella()).entryList(QDir::Files | QDir::Hidden), QStringList{"ricevuta.pdf"});
        // A directory is not a file to attach either.
        QVERIFY(QDir().mkpath(d.filePath("origine/cartella.pdf")));
        QCOMPARE(AllegaEsito(CartellaProgramma(Programma()), d.filePath("origine/cartella.pdf"), "cartella.pdf", {}),
                 Esito::Fallito);
        // A directory chosen as source gives Fallito and puts nothing under its name in the
        // folder.
        QVERIFY(!QFileInfo::exists(Cartella() + "/cartella.pdf"));
    }
    void missingSourceWithoutOldCopyFails()
    {
        // With no old copy either, the failure must not leave an empty target behind.
        QCOMPARE(AllegaEsito(CartellaProgramma(Programma()), d.filePath("origine/nulla.pdf"), "nulla.pdf", {}),
                 Esito::Fallito);
        QVERIFY(!QFileInfo::exists(Cartella() + "/nulla.pdf"));
    }
    void folderThatCannotBeMadeFails()
    {
        // A file stands where the folder should be.
        QVERIFY(Scrivi(Cartella(), "non una cartella"));
        const QString sorgente = Sorgente("a.pdf", "a");
        Domande domande;
        // No question is asked, because making the folder fails before any name check, and the
        // blocking file keeps its content.
        QCOMPARE(AllegaEsito(CartellaProgramma(Programma()), sorgente, "a.pdf", domande()), Esito::Fallito);
        QCOMPARE(domande.poste, 0);
        QCOMPARE(Leggi(Cartella()), QByteArray("non una cartella"));
    }
    void lockedTargetFails()
    {
        // A folder in place of the target: asked, then the copy cannot replace it.
        QVERIFY(QDir().mkpath(Cartella() + "/a.pdf"));
        const QString sorgente = Sorgente("a.pdf", "a");
        Domande domande;
        QCOMPARE(AllegaEsito(CartellaProgramma(Programma()), sorgente, "a.pdf", domande()), Esito::Fallito);
        // Exactly one question comes before the failure, which leaves the directory in place and
        // adds no file.
        QCOMPARE(domande.poste, 1);
        QVERIFY(QFileInfo(Cartella() + "/a.pdf").isDir());
        QCOMPARE(QDir(Cartella()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    // Names that would leave the folder are never written.
    void namesOutsideTheFolderAreNeverWritten_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("windows climb") << "..\\..\\unins000.dll";
        QTest::newRow("windows climb one") << "..\\unins000.dll";
        QTest::newRow("climb") << "../2026.eur";
        QTest::newRow("climb in blanks") << "  ../2026.eur ";
        QTest::newRow("absolute") << "<programma>/unins000.dll";
        QTest::newRow("subfolder") << "sotto/a.pdf";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "  ";
    }
    void namesOutsideTheFolderAreNeverWritten()
    {
        QFETCH(QString, nome);
        // Data rows cannot know the temporary path, so the "<programma>" marker becomes the real
        // absolute program folder here.
        nome.replace("<programma>", Programma());
        // Decoy files in the program folder, reachable by the climbing and absolute names, must
        // come out unchanged.
        QVERIFY(Scrivi(Programma() + "/unins000.dll", "[password]"));
        QVERIFY(Scrivi(Programma() + "/2026.eur", "archivio"));
        QVERIFY(QDir().mkpath(Cartella()));
        QVERIFY(Scrivi(Cartella() + "/esistente.pdf", "esistente"));
        const QString sorgente = Sorgente("intruso", "intruso");
        Domande domande;
        // Every rejected name fails before any question is asked.
        QCOMPARE(AllegaEsito(CartellaProgramma(Programma()), sorgente, nome, domande()), Esito::Fallito);
        QCOMPARE(domande.poste, 0);
        QCOMPARE(Leggi(Programma() + "/unins000.dll"), QByteArray("[password]"));
        QCOMPARE(Leggi(Programma() + "/2026.eur"), QByteArray("archivio"));
        QCOMPARE(QDir(Cartella()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"esistente.pdf"});
        // The program folder must hold exactly its three entries, so nothing was created beside
        // them either.
        QCOMPARE(QDir(Programma()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"2026.eur", "Documenti_Allegati", "unins000.dll"}));
    }

    // A name the card cannot hold: the file goes into the folder under a name
    // it can, which the slot shows, which a card stores whole and which
    // names the copy.
    void namesTheCardCannotHold_data()
    {
        QTest::addColumn<QString>("scelto");
        QTest::addColumn<QString>("atteso");
        // Each of the eight Cyrillic letters, outside cp1252, becomes one underscore while the
        // extension stays.
        QTest::newRow("cyrillic") << QString::fromUtf8("документ.pdf") << "________.pdf";
        // The emoji occupies two QChar units yet yields a single underscore, so replacement goes
        // by code point.
        QTest::newRow("emoji") << QString::fromUtf8("foto😀.jpg") << "foto_.jpg";
        QTest::newRow("accents stay") << QString::fromUtf8("ricevuta perché €.pdf") << QString::fromUtf8("ricevuta perché €.pdf");
        // The limit is kLunghezzaNome characters; a 254-character name keeps its ".pdf" and loses
        // four letters, 246 + 4 = 250.
        QTest::newRow("254 characters") << QString(250, 'a') + ".pdf" << QString(246, 'a') + ".pdf";
        // Without an extension the name is simply cut to 250 characters.
        QTest::newRow("300 without extension") << QString(300, 'b') << QString(250, 'b');
        // The text after the last dot is 299 characters long, too long to count as an extension,
        // so the whole name is cut at 250.
        QTest::newRow("long tail is no extension") << "a." + QString(299, 'c') << ("a." + QString(299, 'c')).left(250);
    }
    void namesTheCardCannotHold()
    {
        QFETCH(QString, scelto);
        QFETCH(QString, atteso);
        const QString sorgente = Sorgente("origine.bin", "contenuto");
        const EsitoAllega e = Allega(CartellaProgramma(Programma()), sorgente, scelto, {});
        QCOMPARE(e.esito, Esito::Copiato);
        QCOMPARE(e.nome, atteso);
        QVERIFY(e.nome.size() <= kLunghezzaNome);
        QVERIFY(cp1252::Rappresentabile(e.nome));
        QCOMPARE(Leggi(Cartella() + "/" + e.nome), QByteArray("contenuto"));
        // NomeArchiviabile must leave the returned name as it is, so storing it on the card names
        // the same copied file.
        QCOMPARE(NomeArchiviabile(e.nome), e.nome); // stored as it is, it names the same file
    }
    // The changed name of one file never replaces another file of that name.
    void aChangedNameTakesAFreeName()
    {
        QVERIFY(QDir().mkpath(Cartella()));
        QVERIFY(Scrivi(Cartella() + "/__.pdf", "primo"));
        QVERIFY(Scrivi(Cartella() + "/__ (2).pdf", "secondo"));
        Domande domande;
        // The Cyrillic name maps to "__.pdf"; that name and "__ (2).pdf" are taken, so the copy
        // gets "__ (3).pdf" without any overwrite question.
        const EsitoAllega e = Allega(CartellaProgramma(Programma()), Sorgente("x", "terzo"),
                                     QString::fromUtf8("дж.pdf"), domande());
        QCOMPARE(e.esito, Esito::Copiato);
        QCOMPARE(e.nome, QString("__ (3).pdf"));
        QCOMPARE(domande.poste, 0);
        QCOMPARE(Leggi(Cartella() + "/__.pdf"), QByteArray("primo"));
        QCOMPARE(Leggi(Cartella() + "/__ (3).pdf"), QByteArray("terzo"));
    }
    // A link in the folder is never followed nor replaced, whether it points
    // to a file (which would be overwritten) or nowhere (which would be made).
    void linksInTheFolderAreRefused_data()
    {
        QTest::addColumn<bool>("pendente");
        QTest::newRow("to a file") << false;
        QTest::newRow("dangling") << true;
    }
    void linksInTheFolderAreRefused()
    {
        QFETCH(bool, pendente);
        QVERIFY(QDir().mkpath(Cartella()));
        const QString fuori = d.filePath("fuori.txt");
        if (!pendente)
            QVERIFY(Scrivi(fuori, "da non toccare"));
        // QFile::link makes a symbolic link whose target is the outside file, or nothing in the
        // dangling case.
        QVERIFY(QFile::link(fuori, Cartella() + "/ricevuta.pdf"));
        Domande domande;
        const EsitoAllega e = Allega(CartellaProgramma(Programma()), Sorgente("ricevuta.pdf", "intruso"),
                                     "ricevuta.pdf", domande());
        QCOMPARE(e.esito, Esito::Collegamento);
        QCOMPARE(domande.poste, 0);
        // In the dangling case the outside file still does not exist, so the copy did not create
        // it through the link.
        QCOMPARE(Leggi(fuori), pendente ? QByteArray("<manca>") : QByteArray("da non toccare"));
        QVERIFY(QFileInfo(Cartella() + "/ricevuta.pdf").isSymLink());
        // QDir::System is needed because a dangling link is not listed otherwise; exactly the one
        // link must remain.
        QCOMPARE(QDir(Cartella()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"ricevuta.pdf"});
        QVERIFY(MessaggioCollegamento("ricevuta.pdf").testo.contains("ricevuta.pdf"));
    }
    // A copy keeps the permission bits of its source.
    void copyKeepsThePermissions_data()
    {
        QTest::addColumn<int>("modo");
        QTest::newRow("private") << 0600;
        QTest::newRow("shared") << 0644;
        QTest::newRow("executable") << 0750;
    }
    void copyKeepsThePermissions()
    {
        QFETCH(int, modo);
        const QString sorgente = Sorgente("doc.pdf", "riservato");
        // The source mode is set directly, bypassing the umask applied when the file was written.
        QCOMPARE(::chmod(QFile::encodeName(sorgente).constData(), mode_t(modo)), 0);
        QCOMPARE(AllegaEsito(CartellaProgramma(Programma()), sorgente, "doc.pdf", {}), Esito::Copiato);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(Cartella() + "/doc.pdf").constData(), &st), 0);
        // Masking with 07777 keeps the permission, set-id and sticky bits and drops the file type
        // bits before comparing.
        QCOMPARE(int(st.st_mode & 07777), modo);
    }
    void noSourceNoCopy()
    {
        Domande domande;
        // An empty source path must fail before anything else happens: no question, and not even
        // the folder is created.
        QCOMPARE(AllegaEsito(CartellaProgramma(Programma()), QString(), "a.pdf", domande()), Esito::Fallito);
        QCOMPARE(domande.poste, 0);
        QVERIFY(!QFileInfo::exists(Cartella()));
    }
};

// Runs the tests without a GUI application object, as none of them needs widgets.
QTEST_GUILESS_MAIN(TestAllegati)
#include "test_allegati.moc"
