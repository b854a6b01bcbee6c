// Printing the card on screen: what reaches the print dialog.
#include "ui/cornice.h"
#include "banco.h"

#include "printing/modulischeda.h"
#include "register/schermi/frmstampamovimento.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// init gives each test a fresh Banco and cleanup drops it, so prints, dialogs and the card state
// never carry over between tests.
class TestStampaScheda : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    TfrmMovimenti *card() { return b->schermi().frmMovimenti; }

    // Opens the print window from the card and presses one of its buttons.
    void Premi(const char *pulsante)
    {
        // The hook runs when the card opens its modal window. It checks the print window's title
        // and client size, presses the button, and expects the window to close.
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *frm = qobject_cast<TfrmStampaMovimento *>(d);
            QVERIFY(frm);
            QCOMPARE(frm->windowTitle(), QString(" Stampa scheda corrente"));
            QCOMPARE(cornice::AreaCliente(frm), QSize(364, 287));
            frm->show();
            QTest::mouseClick(frm->findChild<QPushButton *>(pulsante), Qt::LeftButton);
            QVERIFY(!frm->isVisible());
        };
        // Cleared first, so only the window opened by this click is counted.
        b->dialoghi.modali.clear();
        QTest::mouseClick(card()->cmdStampa, Qt::LeftButton);
        QCOMPARE(b->dialoghi.modali, QStringList({"frmStampaMovimento"}));
    }
    // Reads a field from the first recorded print, so a print must have been recorded before it is
    // called.
    QString Valore(const char *memo) { return b->stampa.stampati.first().TrovaMemo(memo)->Testo(); }

private slots:
    void init()
    {
        b = std::make_unique<Banco>();
        card()->lblFile->setText(b->File("2025.eur"));
        card()->Mostra();
    }
    void cleanup() { b.reset(); }

    void printsWhatTheCardShowsSavedOrNot()
    {
        card()->optUscita->setChecked(true);
        // The print trims the spaces but keeps the brackets.
        card()->txtCausale->setText("  Affitto [marzo]  ");
        card()->txtImporto->setText("650,00");
        card()->txtCategoria->setText("Tessera 12");
        // The card has not been saved; the print takes the values from the screen fields.
        card()->chkSaldato->setChecked(true);
        Premi("btnStampa");
        QCOMPARE(b->stampa.stampati.size(), 1);
        QCOMPARE(Valore("txtTipo"), QString("Uscita"));
        QCOMPARE(Valore("txtCausale"), QString("Affitto [marzo]"));
        QCOMPARE(Valore("txtImporto"), QString("650,00"));
        QCOMPARE(Valore("txtCategoria"), QString("Tessera 12"));
        QCOMPARE(Valore("txtSaldato"), QString::fromUtf8("Sì"));
        QCOMPARE(Valore("txtData"), QString("05/03/2025"));
        QCOMPARE(Valore("txtCalce"), QString("Stampa eseguita in data 05/03/2025 alle ore 10:30:00"));
        // Laid out on one A4 page upright, brackets as they are.
        const stampa::Impaginazione &p = b->stampa.pagine.first();
        QCOMPARE(p.pagine.size(), 1);
        QCOMPARE(p.orientamento, stampa::Orientamento::Verticale);
        bool trovato = false;
        // The laid-out page is searched for the causale as one element.
        for (const stampa::Elemento &e : p.pagine.first())
            trovato |= e.testo == "Affitto [marzo]";
        QVERIFY(trovato);
    }
    void typeOfMovement_data()
    {
        QTest::addColumn<bool>("entrata");
        QTest::addColumn<bool>("uscita");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("income") << true << false << "Entrata";
        QTest::newRow("expense") << false << true << "Uscita";
        // With neither button checked, the print shows Uscita.
        QTest::newRow("neither") << false << false << "Uscita";
    }
    void typeOfMovement()
    {
        QFETCH(bool, entrata);
        QFETCH(bool, uscita);
        QFETCH(QString, tipo);
        // Auto-exclusive is turned off so that both radio buttons can be left unchecked.
        card()->optEntrata->setAutoExclusive(false);
        card()->optUscita->setAutoExclusive(false);
        card()->optEntrata->setChecked(entrata);
        card()->optUscita->setChecked(uscita);
        Premi("btnStampa");
        QCOMPARE(Valore("txtTipo"), tipo);
        // An unchecked settled box prints "No".
        QCOMPARE(Valore("txtSaldato"), QString("No"));
    }
    void cancellingPrintsNothing()
    {
        // The print dialog reports a cancel: it is opened once and nothing is printed.
        b->stampa.annulla = true; // cancelled in the print dialog
        Premi("btnStampa");
        QCOMPARE(b->stampa.dialoghi, 1);
        QVERIFY(b->stampa.stampati.isEmpty());
        b->stampa.annulla = false;
        // The window's own cancel button closes it without opening the print dialog, so the count
        // stays at 1.
        Premi("btnAnnulla");
        QCOMPARE(b->stampa.dialoghi, 1);
    }
    void footerOfAPrint()
    {
        // The footer is the date as dd/MM/yyyy and the time as hh:mm:ss.
        QCOMPARE(stampa::CalceScheda(QDateTime(QDate(2014, 3, 3), QTime(15, 42, 7))),
                 QString("Stampa eseguita in data 03/03/2014 alle ore 15:42:07"));
    }
};

QTEST_MAIN(TestStampaScheda)
#include "test_stampascheda.moc"
