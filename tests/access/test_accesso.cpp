/*
 * Drives the login and change-password windows through QTest on a fresh Banco for every test. init
 * starts the application and requires the login window to be active, and cleanup destroys the
 * Banco, so no state carries from one test to the next. Messages are checked through the dialog
 * recorder b->dialoghi. The password file unins000.dll in b->cartella is read byte for byte before
 * and after each change, to prove that every failure leaves it untouched.
 */
#include "ui/cornice.h"
#include "banco.h"

#include "access/password.h"
#include "base/ini.h"

#include "guasti.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TestAccesso : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    // Both windows are looked up in the Banco's screens every time, so each test sees that Banco's
    // instances.
    TfrmPassword *login() { return b->schermi().frmPassword; }
    TfrmCambiaPassword *cambia() { return b->schermi().frmCambiaPassword; }

private slots:
    void init()
    {
        b = std::make_unique<Banco>();
        b->app->Avvia();
        // Each test starts from an active login window; a failure here stops the test before any
        // keys are sent.
        QVERIFY(Banco::Attiva(login()));
    }
    void cleanup() { b.reset(); }

    void loginScreen()
    {
        QCOMPARE(login()->windowTitle(), QString(" Finorda - Autenticazione"));
        QCOMPARE(cornice::AreaCliente(login()), QSize(388, 405));
        QVERIFY((login())->isVisible());
        QCOMPARE(FuoriDallAreaCliente(login()), QStringList());
        QCOMPARE(login()->lblRigo05->text(), QString("Immetti la password e premi OK."));
        QCOMPARE(login()->txtPassword->echoMode(), QLineEdit::Password);
        QVERIFY(login()->txtPassword->hasFocus());
        QVERIFY(login()->effPassword->isVisible());
        QCOMPARE(login()->effPassword->objectName(), QString("effPassword"));
        QVERIFY(!login()->cmdOK->isEnabled());
        QCOMPARE(login()->cmdEsci->text(), QString("Esci"));
        QCOMPARE(login()->btnCambiaPassword->text(), QString("Cambia password"));
        // The memory label is hidden on a fresh login.
        QVERIFY(!login()->lblMemory->isVisible());
    }
    void blankPasswordKeepsOkDisabledAndEnterDoesNothing()
    {
        // Only blanks: the password counts as empty, so OK stays disabled.
        QTest::keyClicks(login()->txtPassword, "   ");
        QVERIFY(!login()->cmdOK->isEnabled());
        QTest::keyClick(login()->txtPassword, Qt::Key_Return);
        // Return with a blank password shows no message and leaves the login open; one real
        // character then enables OK.
        QVERIFY(b->dialoghi.detti.isEmpty());
        QVERIFY(login()->isVisible());
        QTest::keyClicks(login()->txtPassword, "x");
        QVERIFY(login()->cmdOK->isEnabled());
    }
    void firstAccessPasswordInAnyCaseWithBlanks_data()
    {
        QTest::addColumn<QString>("digitata");
        // The first password is accepted in any case and with blanks around it.
        QTest::newRow("as given") << "chiaveingresso";
        QTest::newRow("capitals and blanks") << "  ChiaveINGRESSO  ";
    }
    void firstAccessPasswordInAnyCaseWithBlanks()
    {
        QFETCH(QString, digitata);
        QTest::keyClicks(login()->txtPassword, digitata);
        QTest::keyClick(login()->txtPassword, Qt::Key_Return);
        QVERIFY(b->dialoghi.detti.isEmpty());
        QVERIFY(b->schermi().frmAvvio->isVisible());
        QVERIFY(!login()->isVisible());
        // After a successful login the field keeps exactly what was typed, blanks and capitals
        // included.
        QCOMPARE(login()->txtPassword->text(), digitata); // the typed text stays
    }
    // A wrong password gives one plain message, empties the field, puts the focus back and
    // disables OK again.
    void wrongPasswordEmptiesTheField()
    {
        QTest::keyClicks(login()->txtPassword, "sbagliata");
        QTest::mouseClick(login()->cmdOK, Qt::LeftButton);
        QCOMPARE(b->dialoghi.detti.size(), 1);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("semplice"));
        QCOMPARE(b->dialoghi.Ultimo().testo, QString("Attenzione: password errata."));
        QVERIFY(login()->txtPassword->text().isEmpty());
        QVERIFY(login()->txtPassword->hasFocus());
        QVERIFY(!login()->cmdOK->isEnabled());
        QVERIFY(!b->schermi().frmAvvio->isVisible());
    }
    void missingPasswordFileRefusesEverything()
    {
        // Without the password file, every password is refused with the same message as a wrong
        // one.
        QFile::remove(b->File("unins000.dll"));
        QTest::keyClicks(login()->txtPassword, "chiaveingresso");
        QTest::keyClick(login()->txtPassword, Qt::Key_Return);
        QCOMPARE(b->dialoghi.Ultimo().testo, QString("Attenzione: password errata."));
    }
    void damagedPasswordFileIsReported_data()
    {
        QTest::addColumn<QByteArray>("contenuto");
        // Two damaged files: a value that is not pairs of hexadecimal digits, and a file padded
        // with kDimensioneMassima newlines so it is longer than the reader's limit.
        QTest::newRow("value not in hexadecimal pairs") << QByteArray("[Accesso]\r\nValore=ZZ\r\n");
        QByteArray lungo = "[Accesso]\r\nValore=FF6B513142C1557B7FD8481E942B\r\n";
        lungo += QByteArray(ini::kDimensioneMassima, '\n');
        QTest::newRow("longer than any password file") << lungo;
    }
    void damagedPasswordFileIsReported()
    {
        QFETCH(QByteArray, contenuto);
        QFile f(b->File("unins000.dll"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(contenuto), contenuto.size());
        f.close();
        QTest::keyClicks(login()->txtPassword, "chiaveingresso");
        QTest::keyClick(login()->txtPassword, Qt::Key_Return);
        // A damaged file gives the reinstall message, not "password errata", and the typed
        // password and the login window stay.
        QCOMPARE(b->dialoghi.Ultimo().testo,
                 QString::fromUtf8("Attenzione: si è verificato un errore durante la procedura di lettura della "
                                   "password. Si consiglia di reinstallare il software."));
        QCOMPARE(login()->txtPassword->text(), QString("chiaveingresso"));
        QVERIFY(login()->isVisible());
    }
    void esciEndsWithoutStartMenu()
    {
        QTest::mouseClick(login()->cmdEsci, Qt::LeftButton);
        // Esci ends the program once, and the start menu never appears.
        QCOMPARE(b->terminato, 1);
        QVERIFY(!b->schermi().frmAvvio->isVisible());
    }

    // While the password is the first one, the login tells how to log in
    // the first time and how to change it, inside the window.
    void firstStartHint()
    {
        QVERIFY(login()->lblPrimoAccesso->isVisible());
        QVERIFY(login()->lblPrimoAccesso->text().contains(QString::fromUtf8("«chiaveingresso»")));
        QVERIFY(login()->lblPrimoAccesso->text().contains(QString::fromUtf8("«Cambia password»")));
        QCOMPARE(FuoriDallAreaCliente(login()), QStringList());
        QVERIFY(password::AncoraIniziale(b->cartella.path()));
        QCOMPARE(password::Scrivi(b->cartella.path(), "altra"), password::EsitoScrittura::Scritta);
        QVERIFY(!password::AncoraIniziale(b->cartella.path()));
        // Hiding and showing again makes the login check the file anew, and the hint goes once the
        // password is no longer the first.
        login()->hide();
        login()->show();
        QVERIFY(login()->lblPrimoAccesso->isHidden());
    }

    // The change of password.
    void openChangeAndCloseBackToEmptyLogin()
    {
        // The text typed in the login does not survive a trip to the change window.
        QTest::keyClicks(login()->txtPassword, "qualcosa");
        QTest::mouseClick(login()->btnCambiaPassword, Qt::LeftButton);
        QVERIFY(cambia()->isVisible());
        QVERIFY(!login()->isVisible());
        QCOMPARE(cambia()->windowTitle(), QString(" Cambia password"));
        QCOMPARE(cornice::AreaCliente(cambia()), QSize(411, 418));
        QVERIFY((cambia())->isVisible());
        QCOMPARE(FuoriDallAreaCliente(cambia()), QStringList());
        QVERIFY(Banco::Attiva(cambia()));
        QVERIFY(cambia()->txtPasswordOld->hasFocus());
        const QByteArray prima = LeggiFile(b->File("unins000.dll"));
        QTest::mouseClick(cambia()->cmdEsci, Qt::LeftButton);
        QVERIFY(!cambia()->isVisible());
        QVERIFY(login()->isVisible());
        QVERIFY(login()->txtPassword->text().isEmpty());
        QVERIFY(login()->lblMemory->text().isEmpty());
        // Leaving with Esci writes nothing to the password file.
        QCOMPARE(LeggiFile(b->File("unins000.dll")), prima);
    }
    void restoringTheChangeOfPasswordKeepsTheFields()
    {
        QTest::mouseClick(login()->btnCambiaPassword, Qt::LeftButton);
        QVERIFY(Banco::Attiva(cambia()));
        QTest::keyClicks(cambia()->txtPasswordOld, "vecchia");
        QTest::keyClicks(cambia()->txtPasswordNew, "nuova");
        QTest::keyClicks(cambia()->txtConferma, "nuova");
        // Minimising and restoring is not a new showing, so all three fields keep their text.
        cambia()->showMinimized();
        QVERIFY(cambia()->isMinimized());
        cambia()->showNormal();
        QVERIFY(!cambia()->isMinimized());
        QCOMPARE(cambia()->txtPasswordOld->text(), QString("vecchia"));
        QCOMPARE(cambia()->txtPasswordNew->text(), QString("nuova"));
        QCOMPARE(cambia()->txtConferma->text(), QString("nuova"));
        QVERIFY(cambia()->cmdOK->isEnabled());
        // A real showing starts over.
        QTest::mouseClick(cambia()->cmdEsci, Qt::LeftButton);
        QTest::mouseClick(login()->btnCambiaPassword, Qt::LeftButton);
        // Esci and reopening the change window empties the fields.
        QVERIFY(cambia()->txtPasswordOld->text().isEmpty());
        QVERIFY(cambia()->txtConferma->text().isEmpty());
    }
    void okFollowsTheThreeFields()
    {
        QTest::mouseClick(login()->btnCambiaPassword, Qt::LeftButton);
        QVERIFY(Banco::Attiva(cambia()));
        QVERIFY(!cambia()->cmdOK->isEnabled());
        QTest::keyClicks(cambia()->txtPasswordOld, "a");
        QTest::keyClicks(cambia()->txtPasswordNew, "b");
        QVERIFY(!cambia()->cmdOK->isEnabled());
        // A confirmation of blanks only keeps OK disabled, like an empty one.
        QTest::keyClicks(cambia()->txtConferma, "  ");
        QVERIFY(!cambia()->cmdOK->isEnabled());
        QTest::keyClicks(cambia()->txtConferma, "b");
        QVERIFY(cambia()->cmdOK->isEnabled());
        // Enter goes round old, new, confirmation and never presses OK.
        cambia()->txtPasswordOld->setFocus();
        QTest::keyClick(cambia()->txtPasswordOld, Qt::Key_Return);
        QVERIFY(cambia()->txtPasswordNew->hasFocus());
        // Focus moves with Return, and only the field with focus shows its eye button.
        QVERIFY(cambia()->effPasswordNew->isVisible());
        QVERIFY(!cambia()->effPasswordOld->isVisible());
        QTest::keyClick(cambia()->txtPasswordNew, Qt::Key_Return);
        QVERIFY(cambia()->txtConferma->hasFocus());
        QTest::keyClick(cambia()->txtConferma, Qt::Key_Return);
        QVERIFY(cambia()->txtPasswordOld->hasFocus());
        // Going all the way round with Return never shows a message, so OK was never pressed.
        QVERIFY(b->dialoghi.detti.isEmpty());
    }
    void refusals_data()
    {
        QTest::addColumn<QString>("vecchia");
        QTest::addColumn<QString>("nuova");
        QTest::addColumn<QString>("conferma");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("fuoco");
        QTest::addColumn<QStringList>("campiVuoti");
        // Each row gives the three fields, the expected message (empty: not checked), the field
        // that must get the focus and the fields that must be emptied.
        QTest::newRow("old wrong") << "sbagliata" << "nuova" << "nuova" << "Attenzione: vecchia password errata."
                                   << "txtPasswordOld" << QStringList{"txtPasswordOld"};
        QTest::newRow("not confirmed, case counts")
            << "chiaveingresso" << "nuova" << "NUOVA"
            << QString::fromUtf8("Attenzione: la nuova password non è stata confermata correttamente. E' necessario reinserire entrambi i valori.")
            << "txtPasswordNew" << QStringList{"txtPasswordNew", "txtConferma"};
        // 256 characters and a euro sign are both refused on the new password; only the focus and
        // the emptied fields are checked for them.
        QTest::newRow("too long") << "chiaveingresso" << QString(256, 'x') << QString(256, 'x')
                                  << QString() << "txtPasswordNew" << QStringList{"txtPasswordNew", "txtConferma"};
        QTest::newRow("euro sign") << "chiaveingresso" << QString::fromUtf8("caro€") << QString::fromUtf8("caro€")
                                   << QString() << "txtPasswordNew" << QStringList{"txtPasswordNew", "txtConferma"};
    }
    void refusals()
    {
        QFETCH(QString, vecchia);
        QFETCH(QString, nuova);
        QFETCH(QString, conferma);
        QFETCH(QString, messaggio);
        QFETCH(QString, fuoco);
        QFETCH(QStringList, campiVuoti);
        QTest::mouseClick(login()->btnCambiaPassword, Qt::LeftButton);
        QVERIFY(Banco::Attiva(cambia()));
        const QByteArray prima = LeggiFile(b->File("unins000.dll"));
        // setText fills the fields without typing, so even the 256-character value gets in.
        cambia()->txtPasswordOld->setText(vecchia);
        cambia()->txtPasswordNew->setText(nuova);
        cambia()->txtConferma->setText(conferma);
        QTest::mouseClick(cambia()->cmdOK, Qt::LeftButton);
        QCOMPARE(b->dialoghi.detti.size(), 1);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("semplice"));
        if (!messaggio.isEmpty())
            QCOMPARE(b->dialoghi.Ultimo().testo, messaggio);
        QVERIFY(cambia()->isVisible());
        // After a refusal the window stays open and exactly the listed fields are empty.
        QCOMPARE(QApplication::focusWidget()->objectName(), fuoco);
        for (QLineEdit *t : {cambia()->txtPasswordOld, cambia()->txtPasswordNew, cambia()->txtConferma})
            QCOMPARE(t->text().isEmpty(), campiVuoti.contains(t->objectName()));
        QCOMPARE(LeggiFile(b->File("unins000.dll")), prima);
    }
    void successfulChangeRewritesTheValueOnly()
    {
        // An extra section is appended to prove the change rewrites only the password's value and
        // leaves the rest of the file as it was.
        QFile f(b->File("unins000.dll"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("[Altro]\r\nChiave=resta\r\n");
        f.close();
        const QByteArray prima = LeggiFile(b->File("unins000.dll"));
        QTest::mouseClick(login()->btnCambiaPassword, Qt::LeftButton);
        QVERIFY(Banco::Attiva(cambia()));
        // The old password is given with blanks and mixed case and is still accepted.
        QTest::keyClicks(cambia()->txtPasswordOld, " CHIAVEingresso ");
        QTest::keyClicks(cambia()->txtPasswordNew, "Nuova1");
        QTest::keyClicks(cambia()->txtConferma, "Nuova1");
        QTest::mouseClick(cambia()->cmdOK, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().testo, QString("Modifica della password completata con successo."));
        QVERIFY(!cambia()->isVisible());
        QVERIFY(login()->isVisible());
        QVERIFY(login()->txtPassword->text().isEmpty());
        QByteArray atteso = prima;
        // The file must equal the old bytes with only the value replaced by the encoding of
        // "NUOVA1", the new password in capitals.
        atteso.replace("FF6B513142C1557B7FD8481E942B", EncodePasswordFor("NUOVA1"));
        QCOMPARE(LeggiFile(b->File("unins000.dll")), atteso);
        // The first-start hint goes with the first password.
        QVERIFY(login()->lblPrimoAccesso->isHidden());

        // The old password is refused now, the new one is taken in any case.
        QVERIFY(Banco::Attiva(login()));
        QTest::keyClicks(login()->txtPassword, "chiaveingresso");
        QTest::keyClick(login()->txtPassword, Qt::Key_Return);
        QCOMPARE(b->dialoghi.Ultimo().testo, QString("Attenzione: password errata."));
        // The new password typed in lower case logs in.
        QTest::keyClicks(login()->txtPassword, "nuova1");
        QTest::keyClick(login()->txtPassword, Qt::Key_Return);
        QVERIFY(b->schermi().frmAvvio->isVisible());
    }
    void changeOnAFullDiskKeepsTheOldPassword()
    {
        const QByteArray prima = LeggiFile(b->File("unins000.dll"));
        QTest::mouseClick(login()->btnCambiaPassword, Qt::LeftButton);
        QVERIFY(Banco::Attiva(cambia()));
        QTest::keyClicks(cambia()->txtPasswordOld, "chiaveingresso");
        QTest::keyClicks(cambia()->txtPasswordNew, "Nuova1");
        QTest::keyClicks(cambia()->txtConferma, "Nuova1");
        {
            // The disk fills up after the first bytes of the new file.
            guasti::DiscoPieno disco(20);
            QTest::mouseClick(cambia()->cmdOK, Qt::LeftButton);
        }
        QCOMPARE(b->dialoghi.detti.size(), 1);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("semplice"));
        QCOMPARE(b->dialoghi.Ultimo().testo,
                 QString::fromUtf8("Attenzione: si è verificato un errore durante la procedura di modifica della "
                                   "password. Si consiglia di reinstallare il software."));
        QVERIFY(cambia()->isVisible());
        QCOMPARE(cambia()->txtPasswordOld->text(), QString("chiaveingresso"));
        QCOMPARE(cambia()->txtPasswordNew->text(), QString("Nuova1"));
        QCOMPARE(cambia()->txtConferma->text(), QString("Nuova1"));
        // After the failure the file keeps its old bytes, the window and its three fields stay,
        // and no other file whose name contains "unins000", hidden ones included, is left in the
        // folder.
        QCOMPARE(LeggiFile(b->File("unins000.dll")), prima);
        QCOMPARE(QDir(b->cartella.path()).entryList(QDir::Files | QDir::Hidden).filter("unins000"),
                 QStringList{"unins000.dll"});
    }

private:
    static QByteArray EncodePasswordFor(const QString &memorizzata);
};

#include "access/crypt.h"
// Latin-1 bytes of EncodePassword, to compare with the raw bytes of the file.
QByteArray TestAccesso::EncodePasswordFor(const QString &memorizzata) { return EncodePassword(memorizzata).toLatin1(); }

// QTEST_MAIN builds the application object that the widgets under test need and runs every private
// slot as a test.
QTEST_MAIN(TestAccesso)
#include "test_accesso.moc"
