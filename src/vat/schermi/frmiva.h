#pragma once
// "Registri IVA e liquidazione": for a period of a year (a month or a quarter
// of the firm's cadence, or the whole year), the sales and purchase registers
// and the settlement, with the warnings of invoices that could not be read or
// do not add up; printed and saved as PDF on the report layer; the quarter's
// LIPE file saved ("Salva file LIPE").
#include "ui/servizi.h"
#include "vat/liquidazione.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class ImmagineComando;

class TfrmIva : public QDialog
{
    Q_OBJECT
public:
    TfrmIva(Servizi &servizi, QWidget *padre, int anno);

    QLabel *lblTitolo, *lblPeriodo;
    QComboBox *cboPeriodo;
    QTabWidget *tabRegistri;
    QTableView *lstVendite, *lstAcquisti, *lstLiquidazione;
    QLabel *lblAvvisi, *lblLimiti;
    QPushButton *cmdStampa, *cmdPdf, *cmdLipe;
    ImmagineComando *imgGuida;
    QPushButton *cmdChiudi;

    const iva::Anno &Anno() const { return m_anno; }
    iva::Periodo Periodo() const;

public slots:
    void cboPeriodoChange();
    void cmdStampaClick();
    void cmdPdfClick();
    void cmdLipeClick();
    void imgGuidaClick();

private:
    void Mostra();
    Servizi &m_servizi;
    iva::Anno m_anno;
    QStandardItemModel *m_vendite, *m_acquisti, *m_liquidazione;
};

// The registers of a year asked for, modally.
void MostraIva(Servizi &servizi, QWidget *padre, int anno);
// True when the firm's data tell sales from purchases; else the user is told
// what to fill in first, and false.
bool DittaPerIva(Servizi &servizi, QWidget *padre);
