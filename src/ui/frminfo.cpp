#include "ui/frminfo.h"

#include "base/produttore.h"
#include "ui/convenzioni.h"

#include <QPushButton>

using namespace convenzioni;

TfrmInfo::TfrmInfo(Servizi &servizi, QWidget *padre) : SchermoConCollegamento(servizi, padre)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral(" Informazioni su Finorda"));
    FinestraFissa(this, 473, 579);
    SfondoSfumato(this, Qt::black, Qt::white);
    QWidget *bianco = PannelloBianco(this, QRect(0, 0, 473, 150));
    imgLogo = new Immagine(bianco, QStringLiteral("imgLogo"), QStringLiteral(":/img/logo.svg"), QRect(56, 20, 360, 110));
    imgEmail = new ImmagineComando(this, QStringLiteral("imgEmail"), QStringLiteral(":/img/busta.svg"), QRect(20, 525, 32, 32));
    lnkWeb = new Collegamento(this, QStringLiteral("lnkWeb"), produttore::kEmail, QRect(60, 527, 260, 28));
    btnChiudi = Chiudi(this, QRect(343, 523, 110, 36));
    CollegaIcona(imgEmail);
}

void TfrmInfo::ApriCollegamento() { m_servizi.shell->Apri(produttore::ComandoEmail()); }
