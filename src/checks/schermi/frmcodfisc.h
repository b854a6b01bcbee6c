#pragma once
// The codice fiscale check.
#include "ui/servizi.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmCodFisc : public QDialog
{
    Q_OBJECT
public:
    TfrmCodFisc(Servizi &servizi, QWidget *padre);

    QLabel *lblTitolo;
    QLineEdit *txtCodFisc;
    QPushButton *btnControlla;
    QPushButton *btnChiudi;

public slots:
    void txtCodFiscTyping();
    void btnControllaClick();
    void btnChiudiClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Servizi &m_servizi;
};
