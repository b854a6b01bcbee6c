#pragma once
// Printing the card on screen: a small window that prints or cancels.
#include "ui/servizi.h"

#include <QDialog>

class QPushButton;
class Immagine;
class TfrmMovimenti;

class TfrmStampaMovimento : public QDialog
{
    Q_OBJECT
public:
    TfrmStampaMovimento(Servizi &servizi, TfrmMovimenti *scheda);

    QWidget *shpSfondo;
    Immagine *imgStampante;
    QPushButton *btnAnnulla;
    QPushButton *btnStampa;

public slots:
    void btnStampaClick();
    void btnAnnullaClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Servizi &m_servizi;
    TfrmMovimenti *m_scheda;
};
