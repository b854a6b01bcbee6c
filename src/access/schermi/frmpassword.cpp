/*
 * The login screen, with one hidden-text field, an OK enabled while that field is non-blank, and
 * buttons to quit or to change the password. OK, or Enter on a non-blank field, reads the stored
 * password and compares it with the typed one through password::Corrisponde. On a match it passes
 * to the start screen and runs the after-login callback when one is set. On a mismatch it empties
 * the field. Each showing reveals the first-login hint only while the stored password is still the
 * initial one. Closing the screen ends the program.
 */
#include "access/schermi/frmpassword.h"

#include "ui/accessibilita.h"
#include "access/schermi/frmcambiapassword.h"
#include "access/password.h"
#include "ui/convenzioni.h"
#include "base/testo.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;

TfrmPassword::TfrmPassword(Servizi &servizi, Schermi &schermi) : SchermoDurevole(servizi, schermi, false)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral(" Finorda - Autenticazione"));
    FinestraFissa(this, 388, 405);
    SfondoSfumato(this, Qt::white, QColor(0xD6, 0xE2, 0xEE));

    new Immagine(this, QStringLiteral("imgLogo"), QStringLiteral(":/img/logo.svg"), QRect(14, 24, 360, 110));
    lblRigo05 = Etichetta(this, QStringLiteral("lblRigo05"), QStringLiteral("Immetti la password e premi OK."),
                          QRect(24, 172, 340, 24), Carattere(QStringLiteral("Verdana"), 14));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // Integer arithmetic: 14 * 4 / 3 is 56 / 3, which gives 18.
    txtPassword->setFont(Carattere(QStringLiteral("Verdana"), 14 * 4 / 3, true));
    txtPassword->setGeometry(24, 206, 250, 38);
    effPassword = Evidenziazione(txtPassword);
    accessibilita::Nomina(txtPassword, QStringLiteral("Password"), lblRigo05->text());
    cmdOK = Pulsante(this, QStringLiteral("cmdOK"), QStringLiteral("OK"), QRect(290, 206, 74, 38));
    // Disabled until txtPasswordChange sees a non-blank text.
    cmdOK->setEnabled(false);
    cmdEsci = Pulsante(this, QStringLiteral("cmdEsci"), QStringLiteral("Esci"), QRect(24, 345, 120, 36));
    btnCambiaPassword = Pulsante(this, QStringLiteral("btnCambiaPassword"), QStringLiteral("Cambia password"), QRect(214, 345, 150, 36));
    for (QPushButton *b : {cmdOK, cmdEsci, btnCambiaPassword})
        b->setAutoDefault(true);
    lblMemory = EtichettaNascosta(this, QStringLiteral("lblMemory"));
    lblPrimoAccesso = Etichetta(this, QStringLiteral("lblPrimoAccesso"), password::kSuggerimentoPrimoAccesso,
                                QRect(24, 258, 340, 74), Carattere(QStringLiteral("Verdana"), 11));
    lblPrimoAccesso->setWordWrap(true);
    lblPrimoAccesso->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ColoreTesto(lblPrimoAccesso, QColor(0x1F, 0x3A, 0x5F));
    // Hidden until FormShow decides whether it is shown.
    lblPrimoAccesso->hide();
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdEsci);
    setTabOrder(cmdEsci, btnCambiaPassword);

    connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    SuTastoRilasciato(txtPassword, [this](QKeyEvent *) { txtPasswordChange(); });
    SuTastoPremuto(txtPassword, [this](QKeyEvent *e) {
        // Enter logs in only on a non-blank field. The return value tells whether the key was
        // taken here.
        if (TastoInvio(e) && !testo::Trimmed(txtPassword->text()).isEmpty()) {
            cmdOKClick();
            return true;
        }
        return false;
    });
    AlClic(this, {{cmdOK, &TfrmPassword::cmdOKClick}, {cmdEsci, &TfrmPassword::cmdEsciClick},
                  {btnCambiaPassword, &TfrmPassword::btnCambiaPasswordClick}});
    accessibilita::Prepara(this);
}

void TfrmPassword::txtPasswordChange()
{
    // Trimmed, so spaces alone keep OK disabled.
    cmdOK->setEnabled(!testo::Trimmed(txtPassword->text()).isEmpty());
}

void TfrmPassword::cmdOKClick()
{
    const auto memorizzata = password::LeggiMemorizzata(m_servizi.cartella);
    // A damaged file is reported and no comparison is made.
    if (!memorizzata) {
        m_servizi.dialoghi->Semplice(this, QStringLiteral(
            "Attenzione: si \u00E8 verificato un errore durante la procedura di lettura della password. "
            "Si consiglia di reinstallare il software."));
        return;
    }
    lblMemory->setText(*memorizzata);
    if (password::Corrisponde(txtPassword->text(), lblMemory->text())) {
        PassaA(m_schermi.frmAvvio);
        // The callback is optional, so it is tested before the call.
        if (m_schermi.dopoAccesso)
            m_schermi.dopoAccesso();
        return;
    }
    m_servizi.dialoghi->Semplice(this, QStringLiteral("Attenzione: password errata."));
    // The screen stays open, with the field emptied for another try.
    txtPassword->clear();
    txtPassword->setFocus(Qt::OtherFocusReason);
}

void TfrmPassword::cmdEsciClick()
{
    close();
}

void TfrmPassword::btnCambiaPasswordClick()
{
    PassaA(m_schermi.frmCambiaPassword);
}

// The stored password is read again at every showing, so the hint disappears once the password has
// been changed.
void TfrmPassword::FormShow() { lblPrimoAccesso->setVisible(password::AncoraIniziale(m_servizi.cartella)); }

QWidget *TfrmPassword::PrimoCampo() { return txtPassword; }

// This is the main window, so closing it ends the whole program.
void TfrmPassword::FormClose() { TerminaProgramma(); }
