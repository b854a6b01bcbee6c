/*
 * The dialog's picture and icon, public beside the base's link and Chiudi button.
 */
#pragma once
#include "ui/schermoconcollegamento.h"

class TfrmSplash : public SchermoConCollegamento
{
    Q_OBJECT
public:
    TfrmSplash(Servizi &servizi, QWidget *padre);
    Immagine *imgLogo;
    ImmagineComando *imgWeb;

protected:
    void ApriCollegamento() override;
};
