/*
 * Drives the program's screen flow through a Banco test bench, which holds the application, its
 * long-lived screens and the recorders read here: dialoghi for modal dialogs, shell for what is
 * handed out to be opened, and terminato for how many times the program was asked to end. init
 * builds a fresh Banco for each test and cleanup drops it, so no screen, field or recorder state
 * passes from one test to the next. Most tests log in through Entra, click through the start menu,
 * register, primanota, help and information screens, and check which screen is visible after each
 * step. Two tests start the built program as a separate process with the display variables removed
 * and check its exit code and terminal output.
 */
#include "ui/cornice.h"
#include "banco.h"

#include "ui/frmguida.h"
#include "ui/frminfo.h"
#include "ui/frmsplash.h"
#include "base/produttore.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

class TestFlusso : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    // The screens belong to the current Banco, so this is usable only between init and cleanup.
    Schermi &s() { return b->schermi(); }

    // Starts the application and logs in by typing the test password and pressing Return. The
    // final check proves the login reached the start menu. A failed QVERIFY here returns only from
    // Entra, so the calling test goes on and may report further failures after the first.
    void Entra()
    {
        b->app->Avvia();
        QTest::keyClicks(s().frmPassword->txtPassword, "chiaveingresso");
        QTest::keyClick(s().frmPassword->txtPassword, Qt::Key_Return);
        QVERIFY(s().frmAvvio->isVisible());
    }

private slots:
    void init() { b = std::make_unique<Banco>(); }
    void cleanup() { b.reset(); }

    // Before Avvia every long-lived screen already exists and is hidden. Each title begins with a
    // blank, which the caption strip paints as it is.
    void longLivedScreensInOrderAndHidden()
    {
        // Paired by index with titoli below: adding, removing or moving a screen in one list needs
        // the same change in the other.
        const QList<QWidget *> ordine = {s().frmPassword, s().frmAvvio, s().frmCambiaPassword,
                                         s().frmMenuMovimenti, s().frmMovimenti, s().frmMenuBilancio};
        const QStringList titoli = {" Finorda - Autenticazione", " Finorda", " Cambia password",
                                    " Finorda - Registro Movimenti", " Finorda - Registro movimenti",
                                    " Finorda - Primanota e Bilancio"};
        for (int i = 0; i < ordine.size(); ++i) {
            QVERIFY(ordine[i]);
            QVERIFY(!ordine[i]->isVisible());
            QCOMPARE(ordine[i]->windowTitle(), titoli[i]);
        }
        b->app->Avvia();
        QVERIFY(s().frmPassword->isVisible());
    }
    // The start menu's button opens the year selection, and the year selection opens the register
    // card maximized. The card's exit goes straight back to the start menu, hiding the card.
    void registerAndBackToStartMenu()
    {
        Entra();
        QTest::mouseClick(b->avvio()->btnRegistro, Qt::LeftButton);
        QVERIFY(s().frmMenuMovimenti->isVisible());
        QVERIFY(!s().frmAvvio->isVisible());
        s().frmMenuMovimenti->txtAnnoPreventivi->setText("2023");
        QTest::mouseClick(s().frmMenuMovimenti->btnApriPreventivi, Qt::LeftButton);
        QVERIFY(s().frmMovimenti->isVisible());
        QVERIFY(!s().frmMenuMovimenti->isVisible());
        QVERIFY(s().frmMovimenti->isMaximized());
        QTest::mouseClick(s().frmMovimenti->cmdEsci, Qt::LeftButton);
        QVERIFY(s().frmAvvio->isVisible());
        QVERIFY(!s().frmMovimenti->isVisible());
        // Back in the register: the year selection with the current year, not the card.
        QTest::mouseClick(b->avvio()->imgRegistro, Qt::LeftButton);
        QVERIFY(s().frmMenuMovimenti->isVisible());
        // The 2023 typed before is not kept: reopening fills the field with 2025 again.
        QCOMPARE(s().frmMenuMovimenti->txtAnnoPreventivi->text(), QString("2025"));
        // lblMemory holds the flow state read when the year selection closes. The value avvio is
        // what sends the close back to the start menu.
        QCOMPARE(s().frmMenuMovimenti->lblMemory->text(), QString("avvio"));
    }
    // Both ways out of the year selection, the window's close and the exit image, return to the
    // start menu without showing the card.
    void closingTheYearSelectionReturnsToStartMenu()
    {
        Entra();
        QTest::mouseClick(b->avvio()->imgRegistro, Qt::LeftButton);
        s().frmMenuMovimenti->close(); // the window's close button
        QVERIFY(s().frmAvvio->isVisible());
        QVERIFY(!s().frmMovimenti->isVisible());
        QTest::mouseClick(b->avvio()->imgRegistro, Qt::LeftButton);
        QTest::mouseClick(s().frmMenuMovimenti->imgEsci, Qt::LeftButton);
        QVERIFY(s().frmAvvio->isVisible());
        QVERIFY(!s().frmMenuMovimenti->isVisible());
    }
    // With a flow state that the close does not know, no screen is shown, so the program is left
    // with no visible window.
    void unknownFlowStateShowsNothing()
    {
        Entra();
        QTest::mouseClick(b->avvio()->imgRegistro, Qt::LeftButton);
        s().frmMenuMovimenti->lblMemory->setText("altro");
        s().frmMenuMovimenti->close();
        QVERIFY(!s().frmMenuMovimenti->isVisible());
        QVERIFY(!s().frmAvvio->isVisible());
        QVERIFY(!s().frmMovimenti->isVisible());
    }
    void primanotaAndBack()
    {
        Entra();
        QTest::mouseClick(b->avvio()->btnPrimanota, Qt::LeftButton);
        QVERIFY(s().frmMenuBilancio->isVisible());
        QVERIFY(!s().frmAvvio->isVisible());
        QTest::mouseClick(s().frmMenuBilancio->btnEsci, Qt::LeftButton);
        QVERIFY(s().frmAvvio->isVisible());
    }
    // Each request to end adds one to terminato. The start menu's exit image and then its window
    // close count separately, so a second request is not swallowed.
    void startMenuEndsTheProgram()
    {
        Entra();
        QTest::mouseClick(b->avvio()->imgEsci, Qt::LeftButton);
        QCOMPARE(b->terminato, 1);
        s().frmAvvio->close();
        QCOMPARE(b->terminato, 2);
    }
    void generalHelp()
    {
        Entra();
        QString titolo, testo, pdf;
        // suModale runs while the dialog is shown as modal, so the checks and clicks inside it
        // happen before the click on imgGuida returns.
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *g = qobject_cast<TfrmGuida *>(d);
            QVERIFY(g);
            QCOMPARE(g->windowTitle(), QString(" Guida all'utilizzo del software"));
            QCOMPARE(cornice::AreaCliente(g), QSize(670, 572));
            titolo = g->lblTitolo->text();
            testo = g->txtGuida->text();
            QVERIFY(g->txtGuida->isReadOnly());
            // Clicking both the link and the image opens the PDF twice, which is why shell.aperti
            // below holds the same quoted path two times.
            QTest::mouseClick(g->lnkWeb, Qt::LeftButton);
            QTest::mouseClick(g->imgPDF, Qt::LeftButton);
        };
        QTest::mouseClick(b->avvio()->imgGuida, Qt::LeftButton);
        QCOMPARE(b->dialoghi.modali, QStringList{"frmGuida"});
        QCOMPARE(titolo, QString("Uno sguardo a Finorda."));
        // Paragraphs are separated by an empty CRLF line. Exactly 25 must come out, none blank and
        // none holding a stray line break.
        const QStringList paragrafi = testo.split("\r\n\r\n");
        QCOMPARE(paragrafi.size(), 25);
        for (const QString &p : paragrafi)
            QVERIFY(!p.trimmed().isEmpty() && !p.contains('\n'));
        QVERIFY(testo.contains("chiaveingresso"));
        // The primanota lists the cards in the order in which they were saved.
        QVERIFY(!testo.contains("cronologic"));
        QVERIFY(testo.contains("nell'ordine in cui le schede sono state salvate"));
        const QString atteso = "\"" + b->File("Guida.pdf") + "\"";
        QCOMPARE(b->shell.aperti, QStringList({atteso, atteso}));
        QVERIFY(s().frmAvvio->isVisible());
    }
    // The link's colour changes while the mouse button is held down on either the link or the
    // image beside it, and goes back on release.
    void linkColoursFollowTheMouseButton()
    {
        TfrmGuida g(b->app->servizi(), nullptr);
        QCOMPARE(g.lnkWeb->text(), QString("Visualizza guida in formato PDF"));
        QCOMPARE(g.lnkWeb->Colore(), QColor::fromRgba(0xFF00008B));
        QTest::mousePress(g.imgPDF, Qt::LeftButton);
        QCOMPARE(g.lnkWeb->Colore(), QColor::fromRgba(0xFFFFA500));
        QTest::mouseRelease(g.imgPDF, Qt::LeftButton);
        QCOMPARE(g.lnkWeb->Colore(), QColor::fromRgba(0xFF00008B));
        QTest::mousePress(g.lnkWeb, Qt::LeftButton);
        QCOMPARE(g.lnkWeb->Colore(), QColor::fromRgba(0xFFFFA500));
        QTest::mouseRelease(g.lnkWeb, Qt::LeftButton);
        QCOMPARE(g.lnkWeb->Colore(), QColor::fromRgba(0xFF00008B));
    }
    // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed, the program must end normally
    // with code 1 and explain on standard error how to run it. The 20-second wait makes a hang
    // fail the test.
    void withoutADisplayTheProgramSaysSo()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(v);
        p.setProcessEnvironment(env);
        p.start(FINORDA_PROGRAMMA, {});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains("DISPLAY") && err.contains("xvfb-run"), qPrintable(err));
    }
    // --help and --version print and end, with or without a display; an
    // unknown option is told in one line with the usage's exit.
    void helpVersionAndUnknownOptionsOnTheTerminal_data()
    {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<int>("stato");
        QTest::addColumn<QString>("testo");
        // Code 0 and the usage text on standard output. -h after an option that takes a value is
        // still read as help.
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Uso: finorda [--cartella CARTELLA]";
        QTest::newRow("-h after the folder") << QStringList{"--cartella", "/tmp", "-h"} << 0 << "Uso: finorda";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "finorda 1.";
        QTest::newRow("-V") << QStringList{"-V"} << 0 << "finorda 1.";
        // Errors in the arguments end with code 2 and a single line on standard error naming the
        // offending option or argument.
        QTest::newRow("unknown option") << QStringList{"--colore"} << 2 << "finorda: opzione sconosciuta: --colore";
        QTest::newRow("a stray argument") << QStringList{"2025"} << 2 << "finorda: argomento non previsto: 2025";
        QTest::newRow("folder without value") << QStringList{"--cartella"} << 2 << "--cartella vuole un valore";
    }
    void helpVersionAndUnknownOptionsOnTheTerminal()
    {
        QFETCH(QStringList, argomenti);
        QFETCH(int, stato);
        QFETCH(QString, testo);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(v);
        p.setProcessEnvironment(env);
        p.start(FINORDA_PROGRAMMA, argomenti);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), stato);
        // A success is read from standard output and an error from standard error. An error
        // message must be exactly one line, so its text holds a single newline.
        const QString uscita = QString::fromUtf8(stato == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
        QVERIFY2(uscita.contains(testo), qPrintable(uscita));
        if (stato != 0)
            QCOMPARE(uscita.count('\n'), 1);
    }
    void onlyChiudiClosesTheHelpScreens()
    {
        TfrmGuida g(b->app->servizi(), nullptr);
        g.show();
        // Attiva makes the help window the active one, so the Escape key press really reaches it.
        // Escape must leave it open, and only btnChiudi closes it.
        QVERIFY(Banco::Attiva(&g));
        QTest::keyClick(&g, Qt::Key_Escape);
        QVERIFY(g.isVisible());
        QTest::mouseClick(g.btnChiudi, Qt::LeftButton);
        QVERIFY(!g.isVisible());
    }
    void informationAndSplash()
    {
        Entra();
        b->dialoghi.suModale = [&](QDialog *d) {
            // frmInfo offers a mail link and closes through its own button. Clicking imgEmail
            // hands a quoted mailto address with subject and body to the shell.
            if (auto *i = qobject_cast<TfrmInfo *>(d)) {
                QCOMPARE(i->windowTitle(), QString(" Informazioni su Finorda"));
                QCOMPARE(cornice::AreaCliente(i), QSize(473, 579));
                QCOMPARE(i->lnkWeb->text(), produttore::kEmail);
                QTest::mouseClick(i->imgEmail, Qt::LeftButton);
                QTest::mouseClick(i->btnChiudi, Qt::LeftButton);
            } else if (auto *sp = qobject_cast<TfrmSplash *>(d)) {
                QVERIFY(sp->windowTitle().contains("Finorda"));
                QVERIFY(sp->windowTitle().contains(produttore::kNome));
                QCOMPARE(cornice::AreaCliente(sp), QSize(661, 467));
                QCOMPARE(sp->lnkWeb->text(), produttore::kSito);
                QTest::mouseClick(sp->lnkWeb, Qt::LeftButton);
            } else {
                QFAIL("unexpected dialog");
            }
        };
        QTest::mouseClick(b->avvio()->imgInfo, Qt::LeftButton);
        QTest::mouseClick(b->avvio()->imgCopyright, Qt::LeftButton);
        // imgSito opens the site directly, without a dialog. So two modal dialogs are recorded but
        // three openings: the mailto, the site from the splash and the site from the start menu,
        // in that order.
        QTest::mouseClick(b->avvio()->imgSito, Qt::LeftButton);
        QCOMPARE(b->dialoghi.modali, QStringList({"frmInfo", "frmSplash"}));
        QCOMPARE(b->shell.aperti,
                 QStringList({"\"mailto:" + produttore::kEmail +
                                  "?subject=Software Finorda&body=Salve, desidererei avere le seguenti "
                                  "informazioni sul software in oggetto:\"",
                              produttore::kSito, produttore::kSito}));
        QVERIFY(s().frmAvvio->isVisible());
    }
};

QTEST_MAIN(TestFlusso)
#include "test_flusso.moc"
