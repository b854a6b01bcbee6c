#include "banco.h"

#include "ui/attesa.h"
#include "ui/convenzioni.h"
#include "ui/cornice.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTimer>
#include <QPointer>

#include <chrono>
#include <thread>

// A screen of its own class, as every screen is.
class SchermoProva : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// A screen that goes away with the focus in one of its fields: the focus
// leaves the field while the screen is being destroyed, and no handler of the
// screen may run then.
class TestConvenzioni : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;

private slots:
    void init() { b = std::make_unique<Banco>(); }
    void cleanup() { b.reset(); }

    void handlersStopWhenTheScreenGoes()
    {
        auto *finestra = new SchermoProva;
        auto *campo = new QLineEdit(finestra);
        auto *altro = new QLineEdit(finestra);
        altro->move(0, 40);
        int uscite = 0;
        int tasti = 0;
        convenzioni::SuFuoco(campo, [&](bool dentro) { uscite += dentro ? 0 : 1; });
        convenzioni::SuTastoRilasciato(campo, [&](QKeyEvent *) { ++tasti; });
        finestra->show();
        QVERIFY(Banco::Attiva(finestra));
        campo->setFocus();
        QVERIFY(campo->hasFocus());
        QTest::keyClick(campo, Qt::Key_5);
        QCOMPARE(tasti, 1);
        altro->setFocus();
        QCOMPARE(uscite, 1); // the handlers run while the screen lives
        campo->setFocus();
        QVERIFY(campo->hasFocus());
        delete finestra;
        QCOMPARE(uscite, 1);
    }

    void handlersStopWhenTheFieldGoes()
    {
        SchermoProva finestra;
        QPointer<QLineEdit> campo = new QLineEdit(&finestra);
        int uscite = 0;
        convenzioni::SuFuoco(campo, [&](bool dentro) { uscite += dentro ? 0 : 1; });
        finestra.show();
        QVERIFY(Banco::Attiva(&finestra));
        campo->setFocus();
        QVERIFY(campo->hasFocus());
        delete campo;
        QCOMPARE(uscite, 0);
        QVERIFY(finestra.isVisible());
    }

    // The movement card destroyed with the focus in the amount field: the
    // amount is normalised when the field is left while the card lives, and
    // nothing runs once its destruction has begun.
    // Work beside the screen: a quick one answers at once with nothing shown;
    // one that lasts shows a window with Annulla, which stops it and gives
    // nothing.
    void workBesideTheScreen()
    {
        QWidget finestra;
        finestra.show();
        std::optional<int> subito = attesa::Esegui<int>(&finestra, "Lettura...", [] { return 7; });
        QCOMPARE(subito, std::optional<int>(7));
        QVERIFY(!finestra.findChild<QProgressDialog *>("dlgAttesa"));
        bool vista = false;
        QTimer::singleShot(400, &finestra, [&] {
            auto *d = finestra.findChild<QProgressDialog *>("dlgAttesa");
            vista = d && d->isVisible() && d->labelText() == "Lettura lunga...";
            if (d)
                d->cancel();
        });
        QElapsedTimer t;
        t.start();
        std::optional<int> fermata = attesa::Esegui<int>(&finestra, "Lettura lunga...", [] {
            // Stands for a long scan: ends as soon as the user stops it.
            for (int i = 0; i < 1000 && !scansione::Fermabile::Fermata(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return 1;
        });
        QVERIFY(vista);
        QVERIFY(!fermata);
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!scansione::Fermabile::Fermata());
        // The busy pointer is given back once the event being handled is over.
        QTRY_VERIFY(!QGuiApplication::overrideCursor());
    }

    // The focus frame of a field follows the field where the screen moves or
    // widens it (a screen that grows with its window).
    void focusFrameFollowsItsField()
    {
        QWidget finestra;
        auto *campo = new QLineEdit(&finestra);
        campo->setObjectName("txtCategoria");
        campo->setGeometry(20, 30, 100, 24);
        QWidget *cornice = convenzioni::Evidenziazione(campo);
        finestra.show();
        QCOMPARE(cornice->geometry(), QRect(16, 26, 108, 32));
        // Placed by a window manager (its frame and title bar around the
        // window), the window moves: its field does not, nor its frame.
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        finestra.move(finestra.pos() + QPoint(37, 41));
        QTest::qWait(100);
        QCOMPARE(campo->geometry(), QRect(20, 30, 100, 24));
        QCOMPARE(cornice->geometry(), QRect(16, 26, 108, 32));
        campo->setGeometry(20, 130, 160, 24);
        QCOMPARE(cornice->geometry(), QRect(16, 126, 168, 32));
    }

    // On a fixed window with the program's own caption strip, which moves
    // every control down by its height as it is placed, the frame stands
    // around its field, not a strip's height below it.
    void focusFrameOnAWindowWithACaptionStrip()
    {
        QWidget finestra;
        convenzioni::FinestraFissa(&finestra, 300, 200);
        auto *campo = new QLineEdit(&finestra);
        campo->setObjectName("txtPassword");
        campo->setGeometry(24, 60, 200, 30);
        QWidget *bordo = convenzioni::Evidenziazione(campo);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        QTest::qWait(50);
        QCOMPARE(campo->geometry(), QRect(24, 60 + cornice::kAltezzaDidascalia, 200, 30));
        QCOMPARE(bordo->geometry(), campo->geometry().adjusted(-4, -4, 4, 4));
        campo->setFocus();
        QTRY_VERIFY(bordo->isVisible());
        QCOMPARE(bordo->geometry(), campo->geometry().adjusted(-4, -4, 4, 4));
    }

    void cardDestroyedWithTheFocusInTheAmount()
    {
        auto *card = new TfrmMovimenti(b->app->servizi(), b->schermi());
        int uscite = 0;
        convenzioni::SuFuoco(card->txtImporto, [&](bool dentro) { uscite += dentro ? 0 : 1; });
        card->show();
        QVERIFY(Banco::Attiva(card));
        card->txtImporto->setFocus();
        card->txtImporto->setText("5");
        card->txtPagatore->setFocus();
        QCOMPARE(uscite, 1);
        QCOMPARE(card->txtImporto->text(), QString("5,00"));
        card->txtImporto->setFocus();
        QVERIFY(card->txtImporto->hasFocus());
        card->txtImporto->setText("7");
        delete card;
        QCOMPARE(uscite, 1);
        QVERIFY(b->dialoghi.detti.isEmpty());
    }
};

QTEST_MAIN(TestConvenzioni)
#include "test_convenzioni.moc"
