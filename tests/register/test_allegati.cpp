#include "register/allegati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace allegati;

namespace {

bool Scrivi(const QString &p, const QByteArray &b)
{
    QFile f(p);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

QByteArray Leggi(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
}

} // namespace

class TestAllegati : public QObject
{
    Q_OBJECT

    QTemporaryDir d;
    QString Programma() const { return d.filePath("Finorda"); }
    QString Cartella() const { return d.filePath("Finorda/Documenti_Allegati"); }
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
        QTest::newRow("cancelled") << "" << "";
        QTest::newRow("plain") << "/home/anna/Documenti/ricevuta.pdf" << "ricevuta.pdf";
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
        QTest::addColumn<QString>("atteso"); // relative to the program folder; empty: nothing opened
        QTest::newRow("bare") << "ricevuta.pdf" << "Documenti_Allegati/ricevuta.pdf";
        QTest::newRow("trimmed") << "  ricevuta.pdf \t" << "Documenti_Allegati/ricevuta.pdf";
        QTest::newRow("blank inside") << "fattura marzo.pdf" << "Documenti_Allegati/fattura marzo.pdf";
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
            QVERIFY2(!comando, qPrintable(comando.value_or(QString())));
            return;
        }
        QVERIFY(comando);
        QCOMPARE(*comando, '"' + Programma() + '/' + atteso + '"');
    }
    void openingCommandIsAFullPath()
    {
        const QString prima = QDir::currentPath();
        QVERIFY(QDir::setCurrent(d.path()));
        const auto comando = ComandoApertura(CartellaProgramma("Finorda"), "a.pdf");
        QVERIFY(QDir::setCurrent(prima));
        QVERIFY(comando);
        QCOMPARE(*comando, '"' + Programma() + "/Documenti_Allegati/a.pdf\"");
    }

    void firstAttachmentCreatesTheFolderWithItsParents()
    {
        const QString programma = d.filePath("chiavetta/lavoro/Finorda");
        const QString sorgente = Sorgente("ricevuta.pdf", "PDF 1");
        Domande domande;
        QCOMPARE(Allega(CartellaProgramma(programma), sorgente, "ricevuta.pdf", domande()), Esito::Copiato);
        QCOMPARE(domande.poste, 0);
        QCOMPARE(Leggi(programma + "/Documenti_Allegati/ricevuta.pdf"), QByteArray("PDF 1"));
        QCOMPARE(Leggi(sorgente), QByteArray("PDF 1"));
    }
    void copyUsesTheTrimmedName()
    {
        const QString sorgente = Sorgente(" nota.txt ", "nota");
        QCOMPARE(Allega(CartellaProgramma(Programma()), sorgente, " nota.txt ", {}), Esito::Copiato);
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
        const QString sorgente = Sorgente("ricevuta.pdf", "nuova, piu' lunga");
        Domande domande;
        domande.risposta = si;
        QCOMPARE(Allega(CartellaProgramma(Programma()), sorgente, "ricevuta.pdf", domande()),
                 si ? Esito::Copiato : Esito::Tenuto);
        QCOMPARE(domande.poste, 1);
        QCOMPARE(Leggi(Cartella() + "/ricevuta.pdf"), si ? QByteArray("nuova, piu' lunga") : QByteArray("vecchia"));
        QCOMPARE(QDir(Cartella()).entryList(QDir::Files | QDir::Hidden), QStringList{"ricevuta.pdf"});
    }
    void largeFileIsCopiedWhole()
    {
        QByteArray grande(5 * 1024 * 1024 / 2 + 17, Qt::Uninitialized);
        for (int i = 0; i < grande.size(); ++i)
            grande[i] = char((i * 131 + i / 7) & 0xFF);
        const QString sorgente = Sorgente("scansione.tif", grande);
        QCOMPARE(Allega(CartellaProgramma(Programma()), sorgente, "scansione.tif", {}), Esito::Copiato);
        QCOMPARE(Leggi(Cartella() + "/scansione.tif"), grande);
    }
    void emptyFileIsCopied()
    {
        const QString sorgente = Sorgente("vuoto.txt", "");
        QCOMPARE(Allega(CartellaProgramma(Programma()), sorgente, "vuoto.txt", {}), Esito::Copiato);
        QVERIFY(QFileInfo(Cartella() + "/vuoto.txt").isFile());
        QCOMPARE(QFileInfo(Cartella() + "/vuoto.txt").size(), 0);
    }
    void fileChosenFromTheFolderItselfStaysAsItIs()
    {
        QVERIFY(QDir().mkpath(Cartella()));
        QVERIFY(Scrivi(Cartella() + "/contratto.pdf", "contratto"));
        Domande domande;
        QCOMPARE(Allega(CartellaProgramma(Programma()), Cartella() + "/contratto.pdf", "contratto.pdf", domande()),
                 Esito::Copiato);
        QCOMPARE(domande.poste, 0);
        QCOMPARE(Leggi(Cartella() + "/contratto.pdf"), QByteArray("contratto"));
    }
    void unreadableSourceFailsAndKeepsTheOldCopy()
    {
        QVERIFY(QDir().mkpath(Cartella()));
        QVERIFY(Scrivi(Cartella() + "/ricevuta.pdf", "vecchia"));
        Domande domande;
        QCOMPARE(Allega(CartellaProgramma(Programma()), d.filePath("origine/ricevuta.pdf"), "ricevuta.pdf", domande()),
                 Esito::Fallito);
        QCOMPARE(Leggi(Cartella() + "/ricevuta.pdf"), QByteArray("vecchia"));
        QCOMPARE(QDir(Cartella()).entryList(QDir::Files | QDir::Hidden), QStringList{"ricevuta.pdf"});
        // A directory is not a file to attach either.
        QVERIFY(QDir().mkpath(d.filePath("origine/cartella.pdf")));
        QCOMPARE(Allega(CartellaProgramma(Programma()), d.filePath("origine/cartella.pdf"), "cartella.pdf", {}),
                 Esito::Fallito);
        QVERIFY(!QFileInfo::exists(Cartella() + "/cartella.pdf"));
    }
    void missingSourceWithoutOldCopyFails()
    {
        QCOMPARE(Allega(CartellaProgramma(Programma()), d.filePath("origine/nulla.pdf"), "nulla.pdf", {}),
                 Esito::Fallito);
        QVERIFY(!QFileInfo::exists(Cartella() + "/nulla.pdf"));
    }
    void folderThatCannotBeMadeFails()
    {
        // A file stands where the folder should be.
        QVERIFY(Scrivi(Cartella(), "non una cartella"));
        const QString sorgente = Sorgente("a.pdf", "a");
        Domande domande;
        QCOMPARE(Allega(CartellaProgramma(Programma()), sorgente, "a.pdf", domande()), Esito::Fallito);
        QCOMPARE(domande.poste, 0);
        QCOMPARE(Leggi(Cartella()), QByteArray("non una cartella"));
    }
    void lockedTargetFails()
    {
        // A folder in place of the target: asked, then the copy cannot replace it.
        QVERIFY(QDir().mkpath(Cartella() + "/a.pdf"));
        const QString sorgente = Sorgente("a.pdf", "a");
        Domande domande;
        QCOMPARE(Allega(CartellaProgramma(Programma()), sorgente, "a.pdf", domande()), Esito::Fallito);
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
        nome.replace("<programma>", Programma());
        QVERIFY(Scrivi(Programma() + "/unins000.dll", "[password]"));
        QVERIFY(Scrivi(Programma() + "/2026.eur", "archivio"));
        QVERIFY(QDir().mkpath(Cartella()));
        QVERIFY(Scrivi(Cartella() + "/esistente.pdf", "esistente"));
        const QString sorgente = Sorgente("intruso", "intruso");
        Domande domande;
        QCOMPARE(Allega(CartellaProgramma(Programma()), sorgente, nome, domande()), Esito::Fallito);
        QCOMPARE(domande.poste, 0);
        QCOMPARE(Leggi(Programma() + "/unins000.dll"), QByteArray("[password]"));
        QCOMPARE(Leggi(Programma() + "/2026.eur"), QByteArray("archivio"));
        QCOMPARE(QDir(Cartella()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"esistente.pdf"});
        QCOMPARE(QDir(Programma()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"2026.eur", "Documenti_Allegati", "unins000.dll"}));
    }
    void noSourceNoCopy()
    {
        Domande domande;
        QCOMPARE(Allega(CartellaProgramma(Programma()), QString(), "a.pdf", domande()), Esito::Fallito);
        QCOMPARE(domande.poste, 0);
        QVERIFY(!QFileInfo::exists(Cartella()));
    }
};

QTEST_GUILESS_MAIN(TestAllegati)
#include "test_allegati.moc"
