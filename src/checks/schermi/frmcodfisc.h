/*
 * Declares the codice fiscale screen: its field, which Componi sets in the constructor, and its
 * two slots.
 */
#pragma once
// The codice fiscale check.
#include "checks/schermi/schermocontrollo.h"

class TfrmCodFisc : public SchermoControllo
{
    Q_OBJECT
public:
    TfrmCodFisc(Servizi &servizi, QWidget *padre);

    QLineEdit *txtCodFisc = nullptr;

public slots:
    void txtCodFiscTyping();
    void btnControllaClick() override;
};
