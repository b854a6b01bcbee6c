#include "checks/schermi/frmcodfisc.h"

#include "ui/accessibilita.h"
#include "checks/codicefiscale.h"
#include "base/testo.h"
#include "checks/schermi/schermocontrollo.h"
#include "ui/convenzioni.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;
using namespace schermocontrollo;

TfrmCodFisc::TfrmCodFisc(Servizi &servizi, QWidget *padre) : QDialog(padre), m_servizi(servizi)
{
    setObjectName(QStringLiteral("frmCodFisc"));
    setWindowTitle(QStringLiteral(" Controllo codice fiscale"));
    Componi(this, 478, QStringLiteral(":/img/titolo_codfisc.svg"),
            QStringLiteral("Immettere il codice fiscale e premere il pulsante di controllo."), lblTitolo, txtCodFisc,
            QStringLiteral("txtCodFisc"), 16, btnControlla, btnChiudi);
    SfondoSfumato(this, QColor(0x2E, 0x8B, 0x57), Qt::white);
    InvioVerso(txtCodFisc, btnControlla);
    connect(txtCodFisc, &QLineEdit::textEdited, this, &TfrmCodFisc::txtCodFiscTyping);
    AlClic(this, {{btnControlla, &TfrmCodFisc::btnControllaClick}, {btnChiudi, &TfrmCodFisc::btnChiudiClick}});
    txtCodFisc->setAccessibleName(QStringLiteral("Codice fiscale"));
    accessibilita::Prepara(this);
}

void TfrmCodFisc::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentraSulloSchermo(this);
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
