#pragma once
// The column profile of a bank whose download the program does not know by
// its header: which column (from 1, 0 for none) holds the date, the amount or
// the debits and credits, the description, the counterparty. Kept in the
// settings file under its name, for the review and for finorda-cli --profilo.
#include "bank/estratto.h"
#include "ui/servizi.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class TfrmProfiloColonne : public QDialog
{
    Q_OBJECT
public:
    // `esempio`: the first lines of the file, shown as they are.
    TfrmProfiloColonne(Servizi &servizi, QWidget *padre, const QString &nome, const QString &esempio);

    QLineEdit *txtNome;
    QSpinBox *spnData, *spnValuta, *spnImporto, *spnAddebiti, *spnAccrediti, *spnDescrizione, *spnControparte;
    QSpinBox *spnSegno; // the column of a sign of its own ("D"/"C"), with Importo
    QSpinBox *spnDivisa; // the column of each line's currency
    QSpinBox *spnStato;  // the column of a line's state (booked, pending, failed)
    QPlainTextEdit *txtEsempio;
    QPushButton *cmdSalva, *cmdAnnulla;

    // The profile saved; empty name until then.
    const banca::Profilo &Profilo() const { return m_profilo; }

public slots:
    void cmdSalvaClick();
    void cmdAnnullaClick();

private:
    Servizi &m_servizi;
    banca::Profilo m_profilo;
};
