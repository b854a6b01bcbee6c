#pragma once
// The login screen, the program's main window: closing it ends the program.
#include "ui/schermi.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPassword : public SchermoDurevole
{
    Q_OBJECT
public:
    TfrmPassword(Servizi &servizi, Schermi &schermi);

    QLabel *lblRigo05;
    QWidget *effPassword;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdEsci;
    QPushButton *btnCambiaPassword;
    QLabel *lblMemory;
    QLabel *lblPrimoAccesso; // shown while the password is still the first one

public slots:
    void cmdOKClick();
    void cmdEsciClick();
    void btnCambiaPasswordClick();
    void txtPasswordChange();

protected:
    void FormShow() override;
    QWidget *PrimoCampo() override;
    void FormClose() override;
};
