#pragma once
// The partita IVA check, naming the office that issued the number.
#include "ui/servizi.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPartitaIva : public QDialog
{
    Q_OBJECT
public:
    TfrmPartitaIva(Servizi &servizi, QWidget *padre);

    QLabel *lblTitolo;
    QLineEdit *txtPartitaIva;
    QPushButton *btnControlla;
    QPushButton *btnChiudi;

public slots:
    void btnControllaClick();
    void btnChiudiClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Servizi &m_servizi;
};
