/*
 * Builds a fixed 661 by 467 white dialog holding a picture, a globe icon beside the link to
 * produttore::kSito, and a Chiudi button. The shared base wires the link and the icon, and a click
 * opens the site or reports why it could not.
 */
#include "ui/frmsplash.h"

#include "ui/accessibilita.h"
#include "base/produttore.h"
#include "ui/convenzioni.h"

#include <QPushButton>

using namespace convenzioni;

TfrmSplash::TfrmSplash(Servizi &servizi, QWidget *padre) : SchermoConCollegamento(servizi, padre)
{
    m_centraSulloSchermo = false; // centred on its owner, as dialogs are
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral(" Finorda - ") + produttore::kNome);
    FinestraFissa(this, 661, 467);
    SfondoPieno(this, Qt::white);
    imgLogo = new Immagine(this, QStringLiteral("imgLogo"), QStringLiteral(":/img/splash.svg"), QRect(18, 14, 625, 380));
    imgWeb = new ImmagineComando(this, QStringLiteral("imgWeb"), QStringLiteral(":/img/globo.svg"), QRect(18, 418, 32, 32));
    lnkWeb = new Collegamento(this, QStringLiteral("lnkWeb"), produttore::kSito, QRect(58, 420, 360, 28));
    btnChiudi = Chiudi(this, QRect(533, 416, 110, 36));
    // Call this only after lnkWeb and btnChiudi exist, because it connects both.
    CollegaIcona(imgWeb);
    accessibilita::Prepara(this);
}

void TfrmSplash::ApriCollegamento() { ApriOppureDi(m_servizi, this, produttore::kSito); }
