#include "checks/schermi/frmpartitaiva.h"

#include "ui/accessibilita.h"
#include "checks/partitaiva.h"
#include "base/testo.h"
#include "checks/schermi/schermocontrollo.h"
#include "ui/convenzioni.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;
using namespace schermocontrollo;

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
    AlClic(this, {{btnControlla, &TfrmPartitaIva::btnControllaClick}, {btnChiudi, &TfrmPartitaIva::btnChiudiClick}});
    txtPartitaIva->setAccessibleName(QStringLiteral("Partita IVA"));
    accessibilita::Prepara(this);
}

void TfrmPartitaIva::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentraSulloSchermo(this);
    txtPartitaIva->setFocus(Qt::OtherFocusReason);
}

void TfrmPartitaIva::btnControllaClick()
{
    const QString numero = testo::UpperAscii(txtPartitaIva->text());
    MostraVerdetto(this, m_servizi, partitaiva::Verdetto(numero), partitaiva::Definitivo(numero), txtPartitaIva);
}

void TfrmPartitaIva::btnChiudiClick() { close(); }
