#pragma once
// The movement card: one card of the open year's archive at a time, browsed,
// created, duplicated and saved.
#include "ui/schermi.h"
#include "archive/scheda.h"
#include "register/schedearchivio.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ImmagineComando;
namespace convenzioni { class RigaSuggerimenti; }

class TfrmMovimenti : public SchermoDurevole
{
    Q_OBJECT
public:
    TfrmMovimenti(Servizi &servizi, Schermi &schermi);

    // Commands.
    ImmagineComando *cmdNuovo, *cmdDuplica, *cmdRipeti, *cmdSalva, *cmdTrova, *cmdFile, *cmdStampa, *cmdPrimo,
        *cmdIndietro, *cmdAvanti, *cmdUltimo, *cmdEsporta, *cmdScadenze, *cmdFatture, *cmdEstratto, *cmdGuida, *cmdEsci;
    QLabel *lblPosizione;
    // The card.
    QRadioButton *optEntrata, *optUscita;
    QLineEdit *txtData, *txtCausale, *txtPromemoria, *txtDataSca, *txtPreavviso, *txtImporto,
        *txtPagatore, *txtRecapitoPag, *txtCodFisc, *txtPartitaIva, *txtCategoria, *txtEmail,
        *txtPagamento, *txtBeneficiario, *txtRecapitoBen, *txtRicevuta, *txtNote, *txtTariffa;
    ImmagineComando *impData, *impDataSca, *chkCodFisc, *chkIva, *sndEmail;
    QLabel *lblImporto;
    QCheckBox *chkSaldato;
    QPushButton *cmdIva;    // the VAT of a paper or foreign invoice, given by hand
    QLabel *panInfo;
    // Hidden state.
    QLabel *lblFile, *lblFile01, *lblFile02, *lblFile03, *lblDesc01, *lblDesc02, *lblDesc03;
    QPushButton *btnCents;

    // Puts a card (already trimmed for the screen) into the controls; flags
    // other than "Sì" and "No" leave their control as it was.
    void MostraScheda(const TSchedaMovimento &scheda);
    // The texts of the controls, as the card shows them.
    TSchedaMovimento SchedaDalloSchermo() const;
    // The record that saving writes.
    TSchedaMovimento RecordDalloSchermo() const;
    // How a list dialog brings the card behind one of its lines to this card.
    MostraSchedaDi MostraDaElenco();

public slots:
    void cmdNuovoClick();
    void cmdDuplicaClick();
    void cmdSalvaClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdGuidaClick();
    void cmdEsciClick();
    void btnCentsClick();
    void txtImportoExit();
    void optEntrataClick();
    void optUscitaClick();
    void txtCodFiscTyping();
    void txtEmailTyping();
    void sndEmailClick();
    void impDataClick();
    void impDataScaClick();
    void chkCodFiscClick();
    void chkIvaClick();
    void cmdIvaClick();
    void cmdFileClick();
    void cmdStampaClick();
    void cmdTrovaClick();
    void cmdScadenzeClick();
    void cmdEsportaClick();
    void cmdFattureClick();
    void cmdRipetiClick();
    void cmdEstrattoClick();

protected:
    void FormShow() override;
    QWidget *PrimoCampo() override;

private:
    // Before an action that reads the card again or shows another: its changes
    // on screen saved first, when the user says so (No by default); false when
    // the action is not to be done.
    bool ModificheSalvate(const QString &azione);

    // The shown card's bytes as read from the archive: a save over it checks
    // that no other program changed it meanwhile.
    QByteArray m_letta;
    QString m_avvisoMostrato; // what opening the year told, said once
    void SchedaVuota();
    void Naviga(schedalogica::Comando comando);
    void ImpostaEtichettaImporto(bool entrata);
    void ApriCalendario(const QString &memoria);
    QString Archivio() const;
    convenzioni::RigaSuggerimenti *m_suggerimenti;
};
