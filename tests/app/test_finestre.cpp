#include "banco.h"

#include "checks/schermi/frmcodfisc.h"
#include "checks/schermi/frmpartitaiva.h"
#include "backup/schermi/frmcopie.h"
#include "vat/schermi/frmdatiditta.h"
#include "einvoice/schermi/frmimportafatture.h"
#include "settings/impostazioni.h"
#include "register/schermi/frmallegacartella.h"
#include "register/schermi/frmcalendario.h"
#include "register/schermi/frmstampamovimento.h"
#include "search/schermi/frmexpmovimenti.h"
#include "search/schermi/frmsospesimov.h"
#include "search/schermi/frmtrovamovimenti.h"
#include "ui/frmguida.h"
#include "ui/frminfo.h"
#include "ui/frmsplash.h"

#include "ui/convenzioni.h"
#include "ui/cornice.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>

// The fixed-size screens: a title and no title-bar buttons, and a close from
// outside (the window manager's own button or Alt+F4) that acts as the
// screen's own way out.
class TestFinestre : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    // An invoice chooser that the user always cancels.
    struct NessunaFattura : IScegliFatture {
        QStringList File(QWidget *) override { return {}; }
        QString Cartella(QWidget *) override { return {}; }
    } nessunaFattura;
    Schermi &s() { return b->schermi(); }

    // The Motif bits the window manager reads.
    enum : quint32 {
        Funzioni = 1, Decorazioni = 2,
        FunzRidimensiona = 2, FunzSposta = 4, FunzRiduci = 8, FunzIngrandisci = 16, FunzChiudi = 32,
        DecBordo = 2, DecManiglie = 4, DecTitolo = 8, DecMenu = 16, DecRiduci = 32, DecIngrandisci = 64,
    };

private slots:
    void init() { b = std::make_unique<Banco>(); }
    void cleanup() { b.reset(); }

    void fixedScreensAskForATitleWithoutButtons_data()
    {
        QTest::addColumn<QString>("schermo");
        for (const char *s : {"frmPassword", "frmCambiaPassword", "frmGuida", "frmInfo", "frmSplash", "frmCalendario",
                              "frmCodFisc", "frmPartitaIva", "frmAllegaCartella", "frmStampaMovimento",
                              "frmTrovaMovimenti", "frmSospesiMov", "frmExpMovimenti", "frmDatiDitta",
                              "frmCopie"})
            QTest::newRow(s) << QString(s);
    }
    // On a desktop smaller than a fixed window (a small screen, a scale
    // factor of 1.5 on 1366x768) the window fits the desktop and its
    // controls scroll, each where it was, the focused one brought into view.
    void aFixedWindowLargerThanTheDesktopScrolls()
    {
        Servizi &sv = b->app->servizi();
        cornice::SimulaSchermo(QSize(880, 480));
        TfrmCopie grande(sv, nullptr);
        const QPoint posto = grande.btnChiudi->pos(); // in the client area, as the screen placed it
        grande.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grande));
        cornice::SimulaSchermo(QSize());
        QCOMPARE(grande.size(), QSize(880, 480));
        QCOMPARE(grande.minimumSize(), grande.maximumSize());
        auto *scorre = grande.findChild<QScrollArea *>("scrAdattata");
        QVERIFY(scorre);
        QVERIFY(scorre->widget()->isAncestorOf(grande.btnChiudi));
        QCOMPARE(grande.btnChiudi->mapTo(scorre->widget(), QPoint(0, 0)), posto);
        QVERIFY(cornice::Didascalia(&grande)->isVisible());
        QVERIFY(scorre->isVisible() && grande.btnChiudi->isVisible() && grande.lstCopie->isVisible());
        QCOMPARE(scorre->geometry(), QRect(0, cornice::kAltezzaDidascalia, 880, 480 - cornice::kAltezzaDidascalia));
        grande.btnChiudi->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(scorre->verticalScrollBar()->value() > 0);
        // A window that fits is left as it was.
        cornice::SimulaSchermo(QSize(1366, 768));
        TfrmCopie piccola(sv, nullptr);
        piccola.show();
        QVERIFY(QTest::qWaitForWindowExposed(&piccola));
        cornice::SimulaSchermo(QSize());
        QVERIFY(!piccola.findChild<QScrollArea *>("scrAdattata"));
        QCOMPARE(piccola.size(), QSize(900, 562 + cornice::kAltezzaDidascalia));
    }

    // The import window lists long file names and many columns: it can be
    // enlarged, never made smaller than its layout.
    void theImportWindowCanBeEnlarged()
    {
        Servizi &sv = b->app->servizi();
        QVERIFY(impostazioni::ScriviDitta(sv.cartella, {QStringLiteral("Rossi"), QStringLiteral("01234567890"), {}}));
        TfrmImportaFatture w(sv, nullptr, &nessunaFattura);
        QCOMPARE(w.minimumSize(), QSize(900, 500));
        // At its smallest nothing overlaps: the list gives up its height, the commands keep their room.
        w.show();
        w.resize(900, 500);
        QTRY_COMPARE(w.size(), QSize(900, 500));
        QVERIFY(w.grdAnteprima->geometry().bottom() < w.txtCategoria->geometry().top());
        QVERIFY(w.txtPreavviso->geometry().right() < w.cmdImporta->geometry().left());
        QVERIFY(w.cmdVisualizza->geometry().bottom() < w.panInfo->geometry().top());
        QVERIFY(w.cmdAnnulla->geometry().right() < w.width());
        QVERIFY(w.cmdGuida->mapTo(&w, QPoint(w.cmdGuida->width(), 0)).x() <= w.width());
        QVERIFY(w.maximumSize().width() > 2000);
        QVERIFY(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    }
    void fixedScreensAskForATitleWithoutButtons()
    {
        QFETCH(QString, schermo);
        Servizi &sv = b->app->servizi();
        std::unique_ptr<QWidget> dialogo;
        QWidget *w = nullptr;
        if (schermo == "frmPassword")
            w = s().frmPassword;
        else if (schermo == "frmCambiaPassword")
            w = s().frmCambiaPassword;
        else if (schermo == "frmGuida")
            dialogo = std::make_unique<TfrmGuida>(sv, nullptr);
        else if (schermo == "frmInfo")
            dialogo = std::make_unique<TfrmInfo>(sv, nullptr);
        else if (schermo == "frmSplash")
            dialogo = std::make_unique<TfrmSplash>(sv, nullptr);
        else if (schermo == "frmCalendario")
            dialogo = std::make_unique<TfrmCalendario>(sv, s().frmMovimenti, s().frmMovimenti);
        else if (schermo == "frmCodFisc")
            dialogo = std::make_unique<TfrmCodFisc>(sv, nullptr);
        else if (schermo == "frmPartitaIva")
            dialogo = std::make_unique<TfrmPartitaIva>(sv, nullptr);
        else if (schermo == "frmAllegaCartella")
            dialogo = std::make_unique<TfrmAllegaCartella>(sv, s().frmMovimenti, s().frmMovimenti);
        else if (schermo == "frmStampaMovimento")
            dialogo = std::make_unique<TfrmStampaMovimento>(sv, s().frmMovimenti);
        else if (schermo == "frmTrovaMovimenti")
            dialogo = std::make_unique<TfrmTrovaMovimenti>(sv, nullptr, b->File("2025.eur"));
        else if (schermo == "frmSospesiMov")
            dialogo = std::make_unique<TfrmSospesiMov>(sv, nullptr, b->File("2025.eur"));
        else if (schermo == "frmExpMovimenti")
            dialogo = std::make_unique<TfrmExpMovimenti>(sv, nullptr, b->File("2025.eur"));
        else if (schermo == "frmDatiDitta")
            dialogo = std::make_unique<TfrmDatiDitta>(sv, nullptr);
        else if (schermo == "frmImportaFatture") {
            QVERIFY(impostazioni::ScriviDitta(sv.cartella, {QStringLiteral("Rossi"), QStringLiteral("01234567890"), {}}));
            dialogo = std::make_unique<TfrmImportaFatture>(sv, nullptr, &nessunaFattura);
        }
        else if (schermo == "frmCopie")
            dialogo = std::make_unique<TfrmCopie>(sv, nullptr);
        if (dialogo)
            w = dialogo.get();
        QVERIFY(w);
        QCOMPARE(w->objectName(), schermo);
        const Qt::WindowFlags f = w->windowFlags();
        QCOMPARE(f & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(f.testFlag(Qt::CustomizeWindowHint));
        for (Qt::WindowType pulsante : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                        Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint,
                                        Qt::WindowContextHelpButtonHint, Qt::FramelessWindowHint})
            QVERIFY2(!f.testFlag(pulsante), qPrintable(QString::number(pulsante, 16)));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        // What the window manager is told: a border, nothing else to draw, only moving.
        const auto m = convenzioni::SuggerimentiMotif(f);
        QCOMPARE(m[0], quint32(Funzioni | Decorazioni));
        QCOMPARE(m[1], quint32(FunzSposta));
        QCOMPARE(m[2], quint32(DecBordo));
        // The caption is the program's own strip, across the top of the window.
        QWidget *d = cornice::Didascalia(w);
        QVERIFY(d);
        QCOMPARE(d->geometry(), QRect(0, 0, w->width(), cornice::kAltezzaDidascalia));
        QCOMPARE(d->focusPolicy(), Qt::NoFocus);
        // Shown, every control stands in the client area, none under the strip or cut by an edge.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(FuoriDallAreaCliente(w), QStringList());
    }

    // The controls of a fixed window are placed in client coordinates and
    // shown below the caption strip, also when their screen places them again
    // after the window is shown; the strip shows the window's caption.
    void controlsSitBelowTheCaption()
    {
        QWidget w;
        w.setWindowTitle(QStringLiteral(" Prova"));
        convenzioni::FinestraFissa(&w, 300, 200);
        auto *alto = new QPushButton(QStringLiteral("alto"), &w);
        alto->setGeometry(0, 0, 80, 30);
        auto *basso = new QLineEdit(&w);
        basso->setGeometry(10, 170, 100, 30);
        auto *nascosto = new QPushButton(&w);
        nascosto->setGeometry(5, 5, 20, 20);
        nascosto->hide();
        QCOMPARE(w.size(), QSize(300, 200 + cornice::kAltezzaDidascalia));
        QCOMPARE(cornice::AreaCliente(&w), QSize(300, 200));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int h = cornice::kAltezzaDidascalia;
        QCOMPARE(alto->geometry(), QRect(0, h, 80, 30));
        QCOMPARE(basso->geometry(), QRect(10, 170 + h, 100, 30));
        QVERIFY(w.rect().contains(basso->geometry()));
        // Placed again while shown, and placed while hidden then shown.
        alto->move(40, 50);
        QCOMPARE(alto->pos(), QPoint(40, 50 + h));
        nascosto->setGeometry(60, 0, 20, 20);
        nascosto->show();
        QCOMPARE(nascosto->pos(), QPoint(60, h));
        // The strip paints the caption, leading blank and all, over a filled background.
        QWidget *d = cornice::Didascalia(&w);
        QVERIFY(d);
        QCOMPARE(w.childAt(150, 5), d);
        const QImage vuota = d->grab().toImage();
        w.setWindowTitle(QStringLiteral(" Prova con un titolo più lungo"));
        QVERIFY(d->grab().toImage() != vuota);
    }

    void motifHintsFollowTheFlags_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<quint32>("funzioni");
        QTest::addColumn<quint32>("decorazioni");
        QTest::newRow("title alone") << int(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                                     << quint32(FunzSposta) << quint32(DecBordo | DecTitolo);
        QTest::newRow("title and close")
            << int(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
            << quint32(FunzSposta | FunzChiudi) << quint32(DecBordo | DecTitolo);
        QTest::newRow("every button")
            << int(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint)
            << quint32(FunzSposta | FunzRiduci | FunzIngrandisci | FunzRidimensiona | FunzChiudi)
            << quint32(DecBordo | DecTitolo | DecMenu | DecRiduci | DecIngrandisci | DecManiglie);
        QTest::newRow("frameless") << int(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint)
                                   << quint32(FunzSposta) << quint32(0);
    }
    void motifHintsFollowTheFlags()
    {
        QFETCH(int, flag);
        QFETCH(quint32, funzioni);
        QFETCH(quint32, decorazioni);
        const auto m = convenzioni::SuggerimentiMotif(Qt::WindowFlags(flag));
        QCOMPARE(m[0], quint32(Funzioni | Decorazioni)); // both told, so nothing is left to the window manager
        QCOMPARE(m[1], funzioni);
        QCOMPARE(m[2], decorazioni);
    }

    // The window manager's close reaches a screen as the platform's close of its window.
    void closeFromOutsideIsTheScreensWayOut_data()
    {
        QTest::addColumn<QString>("schermo");
        for (const char *s : {"frmPassword", "frmCambiaPassword", "frmGuida", "frmCalendario", "frmCodFisc"})
            QTest::newRow(s) << QString(s);
    }
    void closeFromOutsideIsTheScreensWayOut()
    {
        QFETCH(QString, schermo);
        Servizi &sv = b->app->servizi();
        auto chiudiDaFuori = [](QWidget *w) {
            QVERIFY(w->isVisible());
            QVERIFY(w->windowHandle());
            w->windowHandle()->close();
            QVERIFY(!w->isVisible());
        };
        b->app->Avvia();
        if (schermo == "frmPassword") {
            chiudiDaFuori(s().frmPassword); // as Esci: the program ends
            QCOMPARE(b->terminato, 1);
            QVERIFY(!s().frmAvvio->isVisible());
        } else if (schermo == "frmCambiaPassword") {
            QTest::mouseClick(s().frmPassword->btnCambiaPassword, Qt::LeftButton);
            QTest::keyClicks(s().frmCambiaPassword->txtPasswordOld, "x");
            chiudiDaFuori(s().frmCambiaPassword); // as Chiudi: back to an empty login
            QVERIFY(s().frmPassword->isVisible());
            QVERIFY(s().frmPassword->txtPassword->text().isEmpty());
            QCOMPARE(b->terminato, 0);
        } else if (schermo == "frmGuida") {
            TfrmGuida g(sv, s().frmPassword);
            g.show();
            chiudiDaFuori(&g); // as Chiudi
            QVERIFY(s().frmPassword->isVisible());
        } else if (schermo == "frmCalendario") {
            TfrmMovimenti *card = s().frmMovimenti;
            card->txtData->setText("x");
            TfrmCalendario c(sv, s().frmPassword, card);
            c.lblMemory->setText("movimenti_data");
            c.show();
            chiudiDaFuori(&c); // as Annulla: no date imported
            QCOMPARE(card->txtData->text(), QString("x"));
        } else if (schermo == "frmCodFisc") {
            TfrmCodFisc f(sv, s().frmPassword);
            f.show();
            f.txtCodFisc->setText("RSSMRA80A01H501U");
            chiudiDaFuori(&f); // as Chiudi: no verdict
            QVERIFY(b->dialoghi.detti.isEmpty());
        }
    }
};

QTEST_MAIN(TestFinestre)
#include "test_finestre.moc"
