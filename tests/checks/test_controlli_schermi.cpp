/*
 * Drives the codice fiscale and partita IVA dialogs through real key presses and clicks. A fresh
 * Banco fixture supplies the services and records each message the dialogs show. Each case checks
 * the title, client-area size and prompt, how the field filters what is typed, and that Return
 * moves focus from the field to the button without running the check. It then checks that pressing
 * the button records exactly one message and whether the dialog has closed.
 */
#include "ui/cornice.h"
#include "banco.h"

#include "checks/schermi/frmcodfisc.h"
#include "checks/schermi/frmpartitaiva.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TestControlliSchermi : public QObject
{
    Q_OBJECT
    std::unique_ptr<Banco> b;

private slots:
    // QTest calls init and cleanup around every test function and data row, so messages recorded
    // by one case never carry into the next.
    void init() { b = std::make_unique<Banco>(); }
    void cleanup() { b.reset(); }

    void codiceFiscaleScreen_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("chiusa");
        QTest::newRow("valid, typed in lower case") << "rssmra80a01h501u" << "informazione"
                                                    << QString::fromUtf8("Il codice fiscale digitato è VALIDO.") << true;
        QTest::newRow("wrong") << "RSSMRA80A01H501A" << "avviso"
                               << QString::fromUtf8("Attenzione: il codice fiscale digitato è ERRATO.") << true;
        QTest::newRow("fifteen") << "RSSMRA80A01H501" << "avviso"
                                 << "Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici." << false;
    }
    void codiceFiscaleScreen()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, tipo);
        QFETCH(QString, testo);
        QFETCH(bool, chiusa);
        TfrmCodFisc f(b->app->servizi(), nullptr);
        QCOMPARE(f.windowTitle(), QString(" Controllo codice fiscale"));
        QCOMPARE(cornice::AreaCliente(&f), QSize(478, 254));
        QCOMPARE(f.lblTitolo->text(), QString("Immettere il codice fiscale e premere il pulsante di controllo."));
        QCOMPARE(f.txtCodFisc->maxLength(), 16);
        f.show();
        QVERIFY(Banco::Attiva(&f));
        QVERIFY(f.txtCodFisc->hasFocus());
        // The blanks typed around the code never reach the field, and letters are upper-cased as
        // they are typed.
        QTest::keyClicks(f.txtCodFisc, " " + digitato + " ");
        QCOMPARE(f.txtCodFisc->text(), digitato.toUpper());
        // Return in the field only moves focus; no message is recorded until the button is
        // pressed.
        QTest::keyClick(f.txtCodFisc, Qt::Key_Return);
        QVERIFY(f.btnControlla->hasFocus());
        QVERIFY(b->dialoghi.detti.isEmpty());
        QTest::keyClick(f.btnControlla, Qt::Key_Return);
        QCOMPARE(b->dialoghi.detti.size(), 1);
        QCOMPARE(b->dialoghi.Ultimo().tipo, tipo);
        QCOMPARE(b->dialoghi.Ultimo().testo, testo);
        // A valid or wrong code closes the dialog after its message, while a length error keeps it
        // open and puts focus back in the field.
        QCOMPARE(f.isVisible(), !chiusa);
        if (!chiusa)
            QVERIFY(f.txtCodFisc->hasFocus());
    }
    void partitaIvaScreen_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("fine");
        QTest::addColumn<bool>("chiusa");
        QTest::newRow("Roma 1") << "01234560587" << "01234560587" << "informazione" << "del Comune di Roma 1." << true;
        // The field refuses letters, so only the digits remain.
        QTest::newRow("letters cannot be typed") << "0123a456b0587" << "01234560587" << "informazione" << "Roma 1." << true;
        QTest::newRow("wrong") << "01234560588" << "01234560588" << "avviso" << "che lo ha rilasciato." << true;
        QTest::newRow("the revenue agency's own office") << "12345679992" << "12345679992" << "informazione" << "(codice ufficio 999)." << true;
        QTest::newRow("no such office") << "12345671502" << "12345671502" << "avviso" << "non corrisponde a nessun ufficio." << true;
        QTest::newRow("ten digits") << "0123456058" << "0123456058" << "avviso" << "11 caratteri numerici." << false;
    }
    void partitaIvaScreen()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, campo);
        QFETCH(QString, tipo);
        QFETCH(QString, fine);
        QFETCH(bool, chiusa);
        TfrmPartitaIva f(b->app->servizi(), nullptr);
        QCOMPARE(f.windowTitle(), QString(" Controllo partita IVA"));
        QCOMPARE(cornice::AreaCliente(&f), QSize(480, 254));
        QCOMPARE(f.lblTitolo->text(), QString("Immettere il numero di partita IVA e premere il pulsante di controllo."));
        f.show();
        QVERIFY(Banco::Attiva(&f));
        QTest::keyClicks(f.txtPartitaIva, digitato);
        QCOMPARE(f.txtPartitaIva->text(), campo);
        QTest::keyClick(f.txtPartitaIva, Qt::Key_Return);
        QVERIFY(f.btnControlla->hasFocus());
        QTest::mouseClick(f.btnControlla, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, tipo);
        // The messages are long, so only their endings are compared; a failure prints the whole
        // text.
        QVERIFY2(b->dialoghi.Ultimo().testo.endsWith(fine), qPrintable(b->dialoghi.Ultimo().testo));
        QCOMPARE(f.isVisible(), !chiusa);
    }
    void pastedLettersAreReportedWrong()
    {
        TfrmPartitaIva f(b->app->servizi(), nullptr);
        f.show();
        // setText skips the keystroke filter and the slot is called directly, so the verdict
        // itself must still report the letter as ERRATO.
        f.txtPartitaIva->setText("0123456058A");
        f.btnControllaClick();
        QVERIFY(b->dialoghi.Ultimo().testo.contains("ERRATO!\r\n\r\nNon "));
        QVERIFY(!f.isVisible());
    }
    void chiudiClosesWithoutVerdict()
    {
        TfrmCodFisc f(b->app->servizi(), nullptr);
        f.show();
        // Chiudi closes the dialog without showing any message.
        QTest::mouseClick(f.btnChiudi, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QVERIFY(b->dialoghi.detti.isEmpty());
    }
};

// QTEST_MAIN creates the full application that the widgets need.
QTEST_MAIN(TestControlliSchermi)
#include "test_controlli_schermi.moc"
