#pragma once
// "IVA della scheda": the VAT of a card that comes from a paper or foreign
// invoice, given by hand: the rate (or the nature) and the tax, kept in the
// card's note as "[IVA 22,00|220,00]" (vat/registri.h), where the registers
// read it. Opened from the card; the card is saved as usual afterwards.
#include "ui/servizi.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmIvaScheda : public QDialog
{
    Q_OBJECT
public:
    // `nota`: the card's note as on screen; `importo`: its amount, for the
    // tax computed from it.
    TfrmIvaScheda(Servizi &servizi, QWidget *padre, const QString &nota, const QString &importo);

    QComboBox *cboAliquota;
    QLineEdit *txtImposta;
    QLineEdit *txtPagata;   // the day paid, for an invoice with deferred VAT (empty: not given)
    QPushButton *cmdCalcola, *cmdTogli, *cmdOK, *cmdAnnulla;
    QLabel *lblSpiega;

    // The note with the VAT chosen (or without any, after Togli), once accepted.
    QString Nota() const { return m_nota; }

public slots:
    void cmdCalcolaClick();
    void cmdTogliClick();
    void cmdOKClick();

private:
    Servizi &m_servizi;
    QString m_nota, m_importo;
};
