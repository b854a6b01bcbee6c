#pragma once
// The primanota list of the interval asked for on the balance query, with the
// income, expense and balance totals.
#include "ui/servizi.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class ImmagineComando;
class ListaRighe;
class TfrmMenuBilancio;

class TfrmBilancio : public QDialog
{
    Q_OBJECT
public:
    TfrmBilancio(Servizi &servizi, TfrmMenuBilancio *interrogazione);

    QLabel *lblTipologia, *titTipologia;
    ImmagineComando *imgGuida;
    QLabel *infIntervallo, *lblIntervallo;
    QLabel *lblRigo01, *lblRigo02;
    QLineEdit *txtTrova;
    QPushButton *btnTrova;
    ListaRighe *lstRecords;
    QLabel *titTotEntrate, *lblTotEntrate, *titTotUscite, *lblTotUscite, *infTotKmPercorsi, *lblBilancio;
    QPushButton *btnStampa, *btnEsci;
    QLabel *lblConta;

    // The remembered search text: one for the whole run, shared by every primanota.
    static QString ricordata;

public slots:
    void FormShow();
    void btnTrovaClick();
    void btnStampaClick();
    void imgGuidaClick();
    void btnEsciClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    Servizi &m_servizi;
    TfrmMenuBilancio *m_interrogazione;
    bool m_costruita = false;
};
