#include "banco.h"

#include "checks/schermi/frmcodfisc.h"
#include "checks/schermi/frmpartitaiva.h"
#include "register/schermi/frmcalendario.h"
#include "ui/frmguida.h"
#include "ui/frminfo.h"
#include "ui/frmsplash.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

// The fixed-size screens: a title and no title-bar buttons, and a close from
// outside (the window manager's own button or Alt+F4) that acts as the
// screen's own way out.
class TestFinestre : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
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
                              "frmCodFisc", "frmPartitaIva"})
            QTest::newRow(s) << QString(s);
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
        if (dialogo)
            w = dialogo.get();
        QVERIFY(w);
        QCOMPARE(w->objectName(), schermo);
        const Qt::WindowFlags f = w->windowFlags();
        QCOMPARE(f & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(f.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(f.testFlag(Qt::WindowTitleHint));
        for (Qt::WindowType pulsante : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                        Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint,
                                        Qt::WindowContextHelpButtonHint, Qt::FramelessWindowHint})
            QVERIFY2(!f.testFlag(pulsante), qPrintable(QString::number(pulsante, 16)));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        // What the window manager is told: a title and a border, nothing else to draw, only moving.
        const auto m = convenzioni::SuggerimentiMotif(f);
        QCOMPARE(m[0], quint32(Funzioni | Decorazioni));
        QCOMPARE(m[1], quint32(FunzSposta));
        QCOMPARE(m[2], quint32(DecBordo | DecTitolo));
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
