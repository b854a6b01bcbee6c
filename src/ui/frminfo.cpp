#include "ui/frminfo.h"

#include "ui/accessibilita.h"
#include "base/produttore.h"
#include "ui/convenzioni.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

using namespace convenzioni;

TfrmInfo::TfrmInfo(Servizi &servizi, QWidget *padre) : SchermoConCollegamento(servizi, padre)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral(" Informazioni su Finorda"));
    // The client area is fixed at 473×579, and every rectangle below is given in those
    // coordinates.
    FinestraFissa(this, 473, 579);
    SfondoSfumato(this, Qt::black, Qt::white);
    QWidget *bianco = PannelloBianco(this, QRect(0, 0, 473, 150));
    imgLogo = new Immagine(bianco, QStringLiteral("imgLogo"), QStringLiteral(":/img/logo.svg"), QRect(56, 20, 360, 110));
    imgEmail = new ImmagineComando(this, QStringLiteral("imgEmail"), QStringLiteral(":/img/busta.svg"), QRect(20, 525, 32, 32));
    lnkWeb = new Collegamento(this, QStringLiteral("lnkWeb"), produttore::kEmail, QRect(60, 527, 260, 28));
    btnChiudi = Chiudi(this, QRect(343, 523, 110, 36));
    CollegaIcona(imgEmail);
    // The version and the rights.
    lblVersione = Etichetta(this, QStringLiteral("lblVersione"), QStringLiteral("Finorda versione " FINORDA_VERSIONE),
                            QRect(20, 320, 433, 24), Carattere(QStringLiteral("Verdana"), 13, true));
    lblLicenza = Etichetta(this, QStringLiteral("lblLicenza"), produttore::kCopyright + QLatin1Char('\n') + produttore::kLicenza,
                           QRect(20, 348, 433, 80), Carattere(QStringLiteral("Verdana"), 11), Qt::AlignLeft | Qt::AlignTop);
    lblLicenza->setWordWrap(true);
    // The mouse can select the text, so it can be copied.
    lblLicenza->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The folder in use: beside the program, named by the user, or the user's data folder.
    Etichetta(this, QStringLiteral("lblTitoloCartella"), QStringLiteral("Cartella dei dati:"), QRect(20, 440, 433, 22),
              Carattere(QStringLiteral("Verdana"), 12, true));
    // The root folder is shown with the platform's own separators, which are backslashes on
    // Windows.
    lblCartella = Etichetta(this, QStringLiteral("lblCartella"), QDir::toNativeSeparators(servizi.cartella.Radice()),
                            QRect(20, 462, 433, 44), Carattere(QStringLiteral("Verdana"), 12),
                            Qt::AlignLeft | Qt::AlignTop);
    // Wrapping lets a long path run past the 433-pixel width onto a second line of the 44-pixel
    // box.
    lblCartella->setWordWrap(true);
    lblCartella->setTextInteractionFlags(Qt::TextSelectableByMouse);
    accessibilita::Prepara(this);
}

// Hands the command built by produttore::ComandoEmail to ApriOppureDi, the same call the help
// screen uses for its guide.
void TfrmInfo::ApriCollegamento() { ApriOppureDi(m_servizi, this, produttore::ComandoEmail()); }
