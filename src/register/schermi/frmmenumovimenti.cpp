/*
 * Chooses which year's archive the movement register opens. FormShow fills the year box with the
 * clock's current year and resets the hidden lblMemory tag to "avvio". Apri asks the services
 * folder for that year's archive, hands its path and a window title to the shared movements card,
 * sets the tag to "movimenti" and closes. FormClose then reads the tag to show either the start
 * menu or the movements card, so the tag set just before close() decides where the user goes next.
 */
#include "register/schermi/frmmenumovimenti.h"

#include "ui/accessibilita.h"
#include "archive/archivio.h"
#include "register/schermi/frmmovimenti.h"
#include "ui/convenzioni.h"
#include "base/formato.h"
#include "ui/frmguida.h"
#include "ui/testiguida.h"
#include "base/testo.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace convenzioni;

TfrmMenuMovimenti::TfrmMenuMovimenti(Servizi &servizi, Schermi &schermi)
    : SchermoDurevole(servizi, schermi, true)
{
    QWidget *pan = PannelloCentrato(QStringLiteral("frmMenuMovimenti"), QStringLiteral(" Finorda - Registro Movimenti"),
                                    QColor(0x46, 0x82, 0xB4), 900, 620);

    new Immagine(pan, QStringLiteral("imgTitolo"), QStringLiteral(":/img/titolo_registro.svg"), QRect(200, 10, 500, 80));
    new Immagine(pan, QStringLiteral("imgLogo01"), QStringLiteral(":/img/logo01.svg"), QRect(110, 220, 120, 120));
    new Immagine(pan, QStringLiteral("imgLogo02"), QStringLiteral(":/img/logo02.svg"), QRect(670, 220, 120, 120));
    new Immagine(pan, QStringLiteral("icoDentista"), QStringLiteral(":/img/calcolatrice.svg"), QRect(418, 440, 64, 64));
    lblInfo = Etichetta(pan, QStringLiteral("lblInfo"),
                        QStringLiteral("In questo ambiente \u00E8 possibile registrare i movimenti di denaro in entrata e in uscita."),
                        QRect(100, 110, 700, 50), Carattere(QStringLiteral("Verdana"), 16), Qt::AlignCenter);
    lblInfo->setWordWrap(true);

    auto *riquadro = Riquadro(pan, QStringLiteral("shpAnno"), QRect(280, 190, 340, 190), QColor(0xD6, 0xE2, 0xEE));
    intAnnoPreventivi = Etichetta(riquadro, QStringLiteral("intAnnoPreventivi"), QStringLiteral("Registrazione entrate e uscite:"),
                                  QRect(0, 0, 340, 36), Carattere(QStringLiteral("Verdana"), 15, true), Qt::AlignCenter);
    SfondoPieno(intAnnoPreventivi, Qt::black);
    ColoreTesto(intAnnoPreventivi, Qt::white);
    titAnnoPreventivi = Etichetta(riquadro, QStringLiteral("titAnnoPreventivi"), QStringLiteral("Anno:"),
                                  QRect(20, 62, 110, 44), Carattere(QStringLiteral("Verdana"), 27, true),
                                  Qt::AlignRight | Qt::AlignVCenter);
    txtAnnoPreventivi = Nuovo<QLineEdit>(riquadro, QStringLiteral("txtAnnoPreventivi"), QRect(145, 62, 120, 44));
    txtAnnoPreventivi->setAlignment(Qt::AlignCenter);
    txtAnnoPreventivi->setFont(Carattere(QStringLiteral("Verdana"), 19, true));
    txtAnnoPreventivi->setMaxLength(4);
    btnApriPreventivi = Pulsante(riquadro, QStringLiteral("btnApriPreventivi"), QStringLiteral("Apri"), QRect(120, 128, 100, 36));
    btnApriPreventivi->setAutoDefault(true);
    setTabOrder(txtAnnoPreventivi, btnApriPreventivi);

    imgGuida = PulsanteGuida(pan, QRect(0, 572, 48, 48));
    imgEsci = new ImmagineComando(pan, QStringLiteral("imgEsci"), QStringLiteral(":/img/esci.svg"), QRect(852, 572, 48, 48));
    imgEsci->setToolTip(QStringLiteral("Torna al menu di avvio"));
    // Starts at "avvio" so that closing the screen without opening a year leads back to the start
    // menu.
    lblMemory = EtichettaNascosta(this, QStringLiteral("lblMemory"), QStringLiteral("avvio"));

    SoloCifre(txtAnnoPreventivi, btnApriPreventivi);
    AlClic(this, {{btnApriPreventivi, &TfrmMenuMovimenti::btnApriPreventiviClick},
                  {imgEsci, &TfrmMenuMovimenti::imgEsciClick}, {imgGuida, &TfrmMenuMovimenti::imgGuidaClick}});
    accessibilita::Prepara(this);
}

void TfrmMenuMovimenti::FormShow()
{
    // Padded to four digits to match the field's limit of four characters: year 987 would show as
    // "0987", while 2025 stays as it is.
    txtAnnoPreventivi->setText(QString::number(m_servizi.orologio->Oggi().year()).rightJustified(4, QLatin1Char('0')));
    // Reset on every show, because a previous Apri left "movimenti" here.
    lblMemory->setText(QStringLiteral("avvio"));
}

QWidget *TfrmMenuMovimenti::PrimoCampo() { return txtAnnoPreventivi; }

void TfrmMenuMovimenti::btnApriPreventiviClick()
{
    // An empty result means the text names no usable year. The warning asks for four digits, and
    // the user stays on this screen with the focus back in the year box.
    const auto archivio = m_servizi.cartella.Archivio(txtAnnoPreventivi->text());
    if (!archivio) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre."));
        txtAnnoPreventivi->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString anno = testo::Trimmed(txtAnnoPreventivi->text());
    TfrmMovimenti *card = m_schermi.frmMovimenti;
    // The card reads its archive path from lblFile through Archivio(), so this must be set before
    // the card is shown.
    card->lblFile->setText(*archivio);
    card->setWindowTitle(QStringLiteral(" Finorda - Registro movimenti anno ") + anno);
    // Set before close(), since FormClose reads this tag to open the card instead of the start
    // menu.
    lblMemory->setText(QStringLiteral("movimenti"));
    close();
}

void TfrmMenuMovimenti::imgEsciClick() { close(); }

void TfrmMenuMovimenti::imgGuidaClick()
{
    TfrmGuida::Mostra(m_servizi, this, testiguida::kTitoloRegistro, testiguida::Registro());
}

// The tag is trimmed and compared exactly; any other value closes this screen without showing
// another.
void TfrmMenuMovimenti::FormClose()
{
    const QString memoria = testo::Trimmed(lblMemory->text());
    if (memoria == QLatin1String("avvio")) {
        m_schermi.frmAvvio->Mostra();
    } else if (memoria == QLatin1String("movimenti")) {
        m_schermi.frmMovimenti->Mostra();
    }
}
