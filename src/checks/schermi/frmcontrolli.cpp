/*
 * Builds the codice fiscale and partita IVA check screens as plain dialogs that share one layout
 * helper and one verdict helper. Each constructor lays out its dialog through Componi, which hands
 * back the widgets through reference parameters, then wires the buttons. showEvent centres the
 * dialog and focuses the field. Controlla uppercases the field, asks the check for a verdict and
 * whether it is final, and MostraVerdetto shows it, then closes the dialog or refocuses the field.
 */
#include "checks/codicefiscale.h"
#include "checks/schermi/frmcodfisc.h"
#include "checks/schermi/frmpartitaiva.h"
#include "checks/partitaiva.h"
#include "ui/convenzioni.h"
#include "base/formato.h"
#include "base/testo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;

namespace {

// The layout the two check screens share: title picture, instruction, field, buttons.
void Componi(QDialog *d, int larghezza, const QString &immagine, const QString &istruzione, QLabel *&lblTitolo,
             QLineEdit *&campo, const QString &nomeCampo, int massimo, QPushButton *&controlla, QPushButton *&chiudi)
{
    // Regional formats are set before any widget is built.
    formato::ImpostaFormatiRegionali();
    // The rows stack inside the fixed height of 254 pixels: picture 0..60, instruction 70..110,
    // field 120..166, buttons 196..234.
    FinestraFissa(d, larghezza, 254);
    new Immagine(d, QStringLiteral("imgLogo"), immagine, QRect(0, 0, larghezza, 60));
    lblTitolo = Etichetta(d, QStringLiteral("lblTitolo"), istruzione, QRect(16, 70, larghezza - 32, 40),
                          Carattere(QStringLiteral("Arial"), 15));
    lblTitolo->setWordWrap(true);
    campo = new QLineEdit(d);
    campo->setObjectName(nomeCampo);
    campo->setGeometry(16, 120, larghezza - 32, 46);
    campo->setFont(Carattere(QStringLiteral("Courier New"), 27, true));
    campo->setMaxLength(massimo);
    campo->setAlignment(Qt::AlignCenter);
    controlla = new QPushButton(QStringLiteral("Controlla"), d);
    controlla->setObjectName(QStringLiteral("btnControlla"));
    controlla->setGeometry(16, 196, 130, 38);
    chiudi = new QPushButton(QStringLiteral("Chiudi"), d);
    chiudi->setObjectName(QStringLiteral("btnChiudi"));
    // Chiudi starts 146 pixels from the right edge, so its 130-pixel width leaves the same
    // 16-pixel margin Controlla has on the left; at width 478 it starts at 332.
    chiudi->setGeometry(larghezza - 146, 196, 130, 38);
    // With autoDefault set, pressing Enter on a focused button presses it.
    controlla->setAutoDefault(true);
    chiudi->setAutoDefault(true);
    QWidget::setTabOrder(campo, controlla);
    QWidget::setTabOrder(controlla, chiudi);
}

// Shows the verdict; a final one closes the screen, the length warning sends
// the user back to the field.
void MostraVerdetto(QDialog *d, Servizi &servizi, const Messaggio &m, bool definitivo, QLineEdit *campo)
{
    // The message is shown first; only then is the dialog closed or the field refocused.
    servizi.dialoghi->Mostra(d, m);
    if (definitivo)
        d->close();
    else
        campo->setFocus(Qt::OtherFocusReason);
}

} // namespace

TfrmCodFisc::TfrmCodFisc(Servizi &servizi, QWidget *padre) : QDialog(padre), m_servizi(servizi)
{
    setObjectName(QStringLiteral("frmCodFisc"));
    setWindowTitle(QStringLiteral(" Controllo codice fiscale"));
    Componi(this, 478, QStringLiteral(":/img/titolo_codfisc.svg"),
            QStringLiteral("Immettere il codice fiscale e premere il pulsante di controllo."), lblTitolo, txtCodFisc,
            QStringLiteral("txtCodFisc"), 16, btnControlla, btnChiudi);
    SfondoSfumato(this, QColor(0x2E, 0x8B, 0x57), Qt::white);
    InvioVerso(txtCodFisc, btnControlla);
    // Only the codice fiscale field is rewritten while typed; the partita IVA field is restricted
    // through SoloCifre instead.
    connect(txtCodFisc, &QLineEdit::textEdited, this, &TfrmCodFisc::txtCodFiscTyping);
    connect(btnControlla, &QPushButton::clicked, this, &TfrmCodFisc::btnControllaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmCodFisc::btnChiudiClick);
}

void TfrmCodFisc::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentraSulloSchermo(this);
    // Focus is set after centring, each time the dialog is shown, so typing goes straight to the
    // field.
    txtCodFisc->setFocus(Qt::OtherFocusReason);
}

void TfrmCodFisc::txtCodFiscTyping()
{
    RiscriviMentreSiDigita(txtCodFisc, codicefiscale::FormaDigitata(txtCodFisc->text()));
}

void TfrmCodFisc::btnControllaClick()
{
    const QString codice = testo::UpperAscii(txtCodFisc->text());
    MostraVerdetto(this, m_servizi, codicefiscale::Verdetto(codice), codicefiscale::Definitivo(codice), txtCodFisc);
}

void TfrmCodFisc::btnChiudiClick() { close(); }

TfrmPartitaIva::TfrmPartitaIva(Servizi &servizi, QWidget *padre) : QDialog(padre), m_servizi(servizi)
{
    setObjectName(QStringLiteral("frmPartitaIva"));
    setWindowTitle(QStringLiteral(" Controllo partita IVA"));
    Componi(this, 480, QStringLiteral(":/img/titolo_piva.svg"),
            QStringLiteral("Immettere il numero di partita IVA e premere il pulsante di controllo."), lblTitolo,
            txtPartitaIva, QStringLiteral("txtPartitaIva"), 11, btnControlla, btnChiudi);
    SfondoSfumato(this, QColor(0x46, 0x82, 0xB4), Qt::white);
    // Digits only; Enter moves on to Controlla.
    SoloCifre(txtPartitaIva, btnControlla);
    connect(btnControlla, &QPushButton::clicked, this, &TfrmPartitaIva::btnControllaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmPartitaIva::btnChiudiClick);
}

void TfrmPartitaIva::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentraSulloSchermo(this);
    txtPartitaIva->setFocus(Qt::OtherFocusReason);
}

void TfrmPartitaIva::btnControllaClick()
{
    // UpperAscii leaves digits unchanged, so the text reaches the check as typed. Only 11
    // characters close the screen.
    const QString numero = testo::UpperAscii(txtPartitaIva->text());
    MostraVerdetto(this, m_servizi, partitaiva::Verdetto(numero), partitaiva::Definitivo(numero), txtPartitaIva);
}

void TfrmPartitaIva::btnChiudiClick() { close(); }
