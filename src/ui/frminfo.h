#pragma once
#include "ui/schermoconcollegamento.h"

class QLabel;

class TfrmInfo : public SchermoConCollegamento
{
    Q_OBJECT
public:
    TfrmInfo(Servizi &servizi, QWidget *padre);
    Immagine *imgLogo;
    ImmagineComando *imgEmail;
    QLabel *lblCartella; // the program folder in use
    QLabel *lblVersione; // "Finorda versione 1.0"
    QLabel *lblLicenza;  // copyright and licence

protected:
    void ApriCollegamento() override;
};
