#pragma once
// "Dati della ditta": the firm's name, partita IVA and codice fiscale, its VAT
// settlement's cadence and who signs its VAT communication, kept in the
// program's settings file. A wrong check digit is a warning the user may
// accept (sample and foreign identifiers exist).
#include "ui/servizi.h"
#include "vat/lipe.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Immagine;
class ImmagineComando;
namespace convenzioni { class RigaSuggerimenti; }

class TfrmDatiDitta : public QDialog
{
    Q_OBJECT
public:
    TfrmDatiDitta(Servizi &servizi, QWidget *padre);

    Immagine *imgLogo;
    ImmagineComando *cmdGuida;
    QLineEdit *txtDenominazione, *txtPartitaIva, *txtCodiceFiscale;
    QComboBox *cboLiquidazione;      // the VAT settlement: monthly or quarterly
    QLineEdit *txtDichiarante;       // who signs the VAT communication, when not the holder
    QPushButton *cmdSalva, *cmdAnnulla;
    QLabel *panInfo;

public slots:
    void cmdSalvaClick();
    void cmdAnnullaClick();
    void cmdGuidaClick();
    // Escape and a close from outside ask before dropping changes; Annulla
    // closes without asking.
    void reject() override;

public:
    // Whether a field differs from what was read.
    bool Modificati() const;
    static inline const QString kAbbandonare =
        QStringLiteral("I dati della ditta sono stati modificati e non sono stati salvati.\r\n\r\n"
                       "Si vuole chiudere senza salvarli?");

private:
    Servizi &m_servizi;
    convenzioni::RigaSuggerimenti *m_suggerimenti;
    QStringList Campi() const;
    QStringList m_letti; // the fields as read
    lipe::Dichiarante m_dichiarante;
};
