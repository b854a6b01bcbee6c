#pragma once
// "Dati della ditta": the firm's name, partita IVA and codice fiscale, kept in
// the program's settings file. A wrong check digit is a warning the user may
// accept (sample and foreign identifiers exist).
#include "ui/servizi.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Immagine;
class ImmagineComando;
namespace convenzioni { class RigaSuggerimenti; }

// The help on the import of electronic invoices, shown from its screens.
void MostraGuidaFatture(Servizi &servizi, QWidget *padre);

class TfrmDatiDitta : public QDialog
{
    Q_OBJECT
public:
    TfrmDatiDitta(Servizi &servizi, QWidget *padre);

    Immagine *imgLogo;
    ImmagineComando *cmdGuida;
    QLineEdit *txtDenominazione, *txtPartitaIva, *txtCodiceFiscale;
    QPushButton *cmdSalva, *cmdAnnulla;
    QLabel *panInfo;

public slots:
    void cmdSalvaClick();
    void cmdAnnullaClick();
    void cmdGuidaClick();

private:
    Servizi &m_servizi;
    convenzioni::RigaSuggerimenti *m_suggerimenti;
};
