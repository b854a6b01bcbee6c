#pragma once
// The partita IVA check, naming the office that issued the number.
#include "checks/schermi/schermocontrollo.h"

class TfrmPartitaIva : public SchermoControllo
{
    Q_OBJECT
public:
    TfrmPartitaIva(Servizi &servizi, QWidget *padre);

    QLineEdit *txtPartitaIva = nullptr;

public slots:
    void btnControllaClick() override;
};
