#pragma once
// The change of password, opened from the login screen before any login.
#include "ui/schermi.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmCambiaPassword : public SchermoDurevole
{
    Q_OBJECT
public:
    TfrmCambiaPassword(Servizi &servizi, Schermi &schermi);

    QLabel *lblRigo05;
    QLineEdit *txtPasswordOld;
    QWidget *effPasswordOld;
    QLabel *lblRigo06;
    QLineEdit *txtPasswordNew;
    QWidget *effPasswordNew;
    QLabel *lblRigo07;
    QLineEdit *txtConferma;
    QWidget *effConferma;
    QPushButton *cmdEsci;
    QPushButton *cmdOK;
    QLabel *lblMemory;

public slots:
    void cmdOKClick();
    void cmdEsciClick();
    // The enabling rule of OK: all three fields hold a non-blank text.
    void AggiornaOK();

protected:
    // Tells why the new password is refused, empties it and its confirmation.
    void RifiutaNuova(const QString &messaggio);
    void FormShow() override;
    QWidget *PrimoCampo() override;
    void FormClose() override;
};
