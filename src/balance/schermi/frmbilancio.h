#pragma once
// The primanota list of the interval asked for on the balance query, with the
// income, expense and balance totals.
#include "lists/schermi/dialogoelenco.h"

class QLabel;
class QLineEdit;
class QPushButton;
class ImmagineComando;
class ListaRighe;
class TfrmMenuBilancio;

class TfrmBilancio : public DialogoElenco
{
    Q_OBJECT
public:
    TfrmBilancio(Servizi &servizi, TfrmMenuBilancio *interrogazione);

    QLabel *lblTipologia, *titTipologia;
    ImmagineComando *imgGuida;
    QLabel *infIntervallo, *lblIntervallo;
    QLabel *titTotEntrate, *lblTotEntrate, *titTotUscite, *lblTotUscite, *infTotKmPercorsi, *lblBilancio;
    QPushButton *btnEsci;
    QLabel *lblConta;

    // The remembered search text: one for the whole run, shared by every primanota.
    static QString ricordata;

public slots:
    void FormShow() override;
    void btnStampaClick() override;
    void imgGuidaClick();
    void btnEsciClick();

protected:
    void AllaChiusura() override;

private:
    TfrmMenuBilancio *m_interrogazione;
};
