#pragma once
#include "ui/schermoconcollegamento.h"

class TfrmInfo : public SchermoConCollegamento
{
    Q_OBJECT
public:
    TfrmInfo(Servizi &servizi, QWidget *padre);
    Immagine *imgLogo;
    ImmagineComando *imgEmail;

protected:
    void ApriCollegamento() override;
};
