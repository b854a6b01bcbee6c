#include "balance/schermi/frmmenubilancio.h"

#include "app/schermi/frmavvio.h"
#include "ui/convenzioni.h"
#include "base/formato.h"

#include <QCloseEvent>
#include <QLabel>

using namespace convenzioni;

TfrmMenuBilancio::TfrmMenuBilancio(Servizi &servizi, Schermi &schermi)
    : SchermoDurevole(servizi, schermi, true)
{
    formato::ImpostaFormatiRegionali();
    setObjectName(QStringLiteral("frmMenuBilancio"));
    setWindowTitle(QStringLiteral(" Finorda - Primanota e Bilancio"));
    SfondoSfumato(this, QColor(0x2E, 0x8B, 0x57), Qt::white);
    QWidget *pan = PannelloCentrato(this, 900, 620);
    new Immagine(pan, QStringLiteral("imgTitolo"), QStringLiteral(":/img/titolo_bilancio.svg"), QRect(200, 10, 500, 80));
    cmdEsci = new ImmagineComando(pan, QStringLiteral("cmdEsci"), QStringLiteral(":/img/esci.svg"), QRect(852, 572, 48, 48));
    cmdEsci->setToolTip(QStringLiteral("Torna al menu di avvio"));
    lblFile = EtichettaNascosta(this, QStringLiteral("lblFile"));
    lblDataInizio = EtichettaNascosta(this, QStringLiteral("lblDataInizio"));
    lblDataFine = EtichettaNascosta(this, QStringLiteral("lblDataFine"));
    connect(cmdEsci, &QAbstractButton::clicked, this, &TfrmMenuBilancio::cmdEsciClick);
}

void TfrmMenuBilancio::cmdEsciClick() { close(); }

void TfrmMenuBilancio::closeEvent(QCloseEvent *e)
{
    m_schermi.frmAvvio->Mostra();
    e->accept();
}
