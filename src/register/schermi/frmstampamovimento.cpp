/*
 * Opens a small fixed window over the movement card that prints what the card shows at that
 * moment, or cancels. The constructor builds the picture and the two buttons and wires their
 * clicks. showEvent places the window over the card and gives Stampa the focus. A print builds a
 * document from the card's texts and two of its controls, hands it to the print service and closes
 * the window.
 */
#include "register/schermi/frmstampamovimento.h"

#include "ui/accessibilita.h"
#include "base/formato.h"
#include "printing/modulischeda.h"
#include "register/schermi/frmmovimenti.h"
#include "ui/convenzioni.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

using namespace convenzioni;

TfrmStampaMovimento::TfrmStampaMovimento(Servizi &servizi, TfrmMovimenti *scheda)
    : QDialog(scheda), m_servizi(servizi), m_scheda(scheda)
{
    formato::ImpostaFormatiRegionali();
    setObjectName(QStringLiteral("frmStampaMovimento"));
    setWindowTitle(QStringLiteral(" Stampa scheda corrente"));
    FinestraFissa(this, 364, 287);
    SfondoSfumato(this, QColor(0x74, 0x94, 0xB3), Qt::white);
    shpSfondo = Riquadro(this, QStringLiteral("shpSfondo"), QRect(92, 24, 180, 160), Qt::white);
    imgStampante = new Immagine(shpSfondo, QStringLiteral("imgStampante"), QStringLiteral(":/img/stampante.svg"),
                                QRect(26, 16, 128, 128));
    btnAnnulla = Pulsante(this, QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"), QRect(40, 216, 130, 38));
    btnStampa = Pulsante(this, QStringLiteral("btnStampa"), QStringLiteral("Stampa"), QRect(194, 216, 130, 38));
    btnAnnulla->setAutoDefault(true);
    // Both buttons auto-default, so Enter presses whichever of them has the focus.
    btnStampa->setAutoDefault(true);
    setTabOrder(btnAnnulla, btnStampa);
    AlClic(this, {{btnStampa, &TfrmStampaMovimento::btnStampaClick},
                  {btnAnnulla, &TfrmStampaMovimento::btnAnnullaClick}});
    accessibilita::Prepara(this);
}

void TfrmStampaMovimento::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centred over the movement card.
    if (m_scheda) {
        QRect r = frameGeometry();
        r.moveCenter(m_scheda->frameGeometry().center());
        move(r.topLeft());
    }
    // Focus on Stampa, so that Enter prints at once.
    btnStampa->setFocus(Qt::OtherFocusReason);
}

// The document takes the card's texts (saved or not), the Entrata choice and the Saldato box. The
// clock is read once for the document and again for the print call, so the two times can differ by
// the moment between the reads.
void TfrmStampaMovimento::btnStampaClick()
{
    // What the card shows at this moment, saved or not.
    const stampa::Documento documento =
        stampa::DocumentoScheda(m_scheda->SchedaDalloSchermo(), m_scheda->optEntrata->isChecked(),
                                m_scheda->chkSaldato->isChecked(), m_servizi.orologio->Adesso());
    m_servizi.stampa->Stampa(this, documento, m_servizi.orologio->Adesso());
    // Closed whether the print went ahead or was cancelled in the print dialog.
    close();
}

void TfrmStampaMovimento::btnAnnullaClick() { close(); }
