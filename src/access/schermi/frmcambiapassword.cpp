/*
 * The screen for changing the password, with three hidden-text fields for the old password, the
 * new one and its confirmation. OK is enabled only while all three are non-blank. OK reads the
 * stored password, checks the old password against it and checks the confirmation. It then lets
 * password::Scrivi check the limits and write the file. Each refusal shows a message and empties
 * the fields to be retyped. Closing the screen, by either button, leads through FormClose back to
 * the login screen.
 */
#include "access/schermi/frmcambiapassword.h"

#include "ui/accessibilita.h"
#include "access/crypt.h"
#include "access/schermi/frmpassword.h"
#include "access/password.h"
#include "ui/convenzioni.h"
#include "base/testo.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace convenzioni;

namespace {
// Shown both when the stored password cannot be read and when the new one cannot be written.
const QString kErroreModifica = QStringLiteral(
    "Attenzione: si \u00E8 verificato un errore durante la procedura di modifica della password. "
    "Si consiglia di reinstallare il software.");
} // namespace

TfrmCambiaPassword::TfrmCambiaPassword(Servizi &servizi, Schermi &schermi)
    : SchermoDurevole(servizi, schermi, false)
{
    setObjectName(QStringLiteral("frmCambiaPassword"));
    setWindowTitle(QStringLiteral(" Cambia password"));
    FinestraFissa(this, 411, 418);
    SfondoSfumato(this, Qt::white, QColor(0xD6, 0xE2, 0xEE));
    new Immagine(this, QStringLiteral("imgLogo"), QStringLiteral(":/img/logo.svg"), QRect(25, 10, 360, 110));
    const QFont etichetta = Carattere(QStringLiteral("Verdana"), 14);
    const QFont campo = Carattere(QStringLiteral("Verdana"), 18, true);
    // The three fields share echo mode, font and width. Only the top differs, 70 pixels apart:
    // 154, 224 and 294.
    auto crea = [&](const QString &nome, int y) {
        auto *t = new QLineEdit(this);
        t->setObjectName(nome);
        t->setEchoMode(QLineEdit::Password);
        t->setFont(campo);
        t->setGeometry(30, y, 351, 36);
        return t;
    };
    lblRigo05 = Etichetta(this, QStringLiteral("lblRigo05"), QStringLiteral("Vecchia password:"), QRect(30, 130, 351, 22), etichetta);
    txtPasswordOld = crea(QStringLiteral("txtPasswordOld"), 154);
    effPasswordOld = Evidenziazione(txtPasswordOld);
    lblRigo06 = Etichetta(this, QStringLiteral("lblRigo06"), QStringLiteral("Nuova password:"), QRect(30, 200, 351, 22), etichetta);
    txtPasswordNew = crea(QStringLiteral("txtPasswordNew"), 224);
    effPasswordNew = Evidenziazione(txtPasswordNew);
    lblRigo07 = Etichetta(this, QStringLiteral("lblRigo07"), QStringLiteral("Conferma nuova password:"), QRect(30, 270, 351, 22), etichetta);
    txtConferma = crea(QStringLiteral("txtConferma"), 294);
    effConferma = Evidenziazione(txtConferma);
    cmdEsci = Pulsante(this, QStringLiteral("cmdEsci"), QStringLiteral("Chiudi"), QRect(30, 362, 120, 36));
    cmdOK = Pulsante(this, QStringLiteral("cmdOK"), QStringLiteral("OK"), QRect(261, 362, 120, 36));
    // Disabled until AggiornaOK finds all three fields filled.
    cmdOK->setEnabled(false);
    for (QPushButton *b : {cmdEsci, cmdOK})
        b->setAutoDefault(true);
    // A hidden label that holds the stored password for the comparison in cmdOKClick.
    lblMemory = EtichettaNascosta(this, QStringLiteral("lblMemory"));
    setTabOrder(txtPasswordOld, txtPasswordNew);
    setTabOrder(txtPasswordNew, txtConferma);
    setTabOrder(txtConferma, cmdEsci);
    setTabOrder(cmdEsci, cmdOK);

    // Enter goes round the three fields and never presses OK.
    InvioVerso(txtPasswordOld, txtPasswordNew);
    InvioVerso(txtPasswordNew, txtConferma);
    // Enter on the confirmation wraps round to the old password.
    InvioVerso(txtConferma, txtPasswordOld);
    for (QLineEdit *t : {txtPasswordOld, txtPasswordNew, txtConferma}) {
        connect(t, &QLineEdit::textChanged, this, &TfrmCambiaPassword::AggiornaOK);
        // Both a text change and a key release recompute the state of OK.
        SuTastoRilasciato(t, [this](QKeyEvent *) { AggiornaOK(); });
    }
    AlClic(this, {{cmdOK, &TfrmCambiaPassword::cmdOKClick}, {cmdEsci, &TfrmCambiaPassword::cmdEsciClick}});
    accessibilita::Prepara(this);
}

void TfrmCambiaPassword::AggiornaOK()
{
    bool tutti = true;
    for (QLineEdit *t : {txtPasswordOld, txtPasswordNew, txtConferma})
        tutti = tutti && !testo::Trimmed(t->text()).isEmpty();
    cmdOK->setEnabled(tutti);
}

void TfrmCambiaPassword::FormShow()
{
    // Emptied at every showing, so nothing typed in an earlier visit remains.
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
    lblMemory->clear();
}

QWidget *TfrmCambiaPassword::PrimoCampo() { return txtPasswordOld; }

void TfrmCambiaPassword::RifiutaNuova(const QString &messaggio)
{
    m_servizi.dialoghi->Semplice(this, messaggio);
    txtPasswordNew->clear();
    txtConferma->clear();
    // The old password is left as typed, since it was already accepted.
    txtPasswordNew->setFocus(Qt::OtherFocusReason);
}

void TfrmCambiaPassword::cmdOKClick()
{
    // 1. The stored password.
    const auto memorizzata = password::LeggiMemorizzata(m_servizi.cartella);
    // A damaged file stops here, before any comparison.
    if (!memorizzata) {
        m_servizi.dialoghi->Semplice(this, kErroreModifica);
        return;
    }
    lblMemory->setText(*memorizzata);
    // 2. The old password.
    if (!password::Corrisponde(txtPasswordOld->text(), lblMemory->text())) {
        m_servizi.dialoghi->Semplice(this, QStringLiteral("Attenzione: vecchia password errata."));
        txtPasswordOld->clear();
        txtPasswordOld->setFocus(Qt::OtherFocusReason);
        return;
    }
    // 3. The confirmation, letter case included.
    if (!password::ConfermaValida(txtPasswordNew->text(), txtConferma->text())) {
        RifiutaNuova(QStringLiteral("Attenzione: la nuova password non \u00E8 stata confermata correttamente. "
                                    "E' necessario reinserire entrambi i valori."));
        return;
    }
    // 4-5. The limits, then the new stored form written to the file.
    switch (password::Scrivi(m_servizi.cartella, txtPasswordNew->text())) {
    case password::EsitoScrittura::Scritta:
        break;
    case password::EsitoScrittura::TroppoLunga:
        RifiutaNuova(QStringLiteral("Attenzione: la nuova password non pu\u00F2 superare i 255 caratteri. "
                                    "E' necessario reinserire entrambi i valori."));
        return;
    case password::EsitoScrittura::CarattereNonAmmesso:
        RifiutaNuova(QStringLiteral(
            "Attenzione: la nuova password contiene caratteri non ammessi. Sono ammessi le lettere, "
            "anche accentate, le cifre e i simboli della tastiera italiana, escluso il simbolo dell'euro. "
            "E' necessario reinserire entrambi i valori."));
        return;
    case password::EsitoScrittura::ErroreScrittura:
        // The fields are kept here, unlike after a refusal, so the same change can be tried again.
        m_servizi.dialoghi->Semplice(this, kErroreModifica);
        return;
    }
    lblMemory->setText(EncodePassword(password::FormaMemorizzata(txtPasswordNew->text())));
    // 6-7.
    m_servizi.dialoghi->Semplice(this, QStringLiteral("Modifica della password completata con successo."));
    // Closing runs FormClose, which returns to the login screen.
    close();
}

void TfrmCambiaPassword::cmdEsciClick() { close(); }

void TfrmCambiaPassword::FormClose()
{
    // The login screen must already exist in m_schermi.
    TfrmPassword *login = m_schermi.frmPassword;
    login->txtPassword->clear();
    // Both are emptied, so neither a typed nor a stored password is left on the login screen.
    login->lblMemory->clear();
    login->Mostra();
    // Focus is set after Mostra, once the screen is visible.
    login->txtPassword->setFocus(Qt::OtherFocusReason);
}
