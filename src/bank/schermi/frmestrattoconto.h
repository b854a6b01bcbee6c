#pragma once
// The review of bank statements: files, zips and folders chosen or dropped,
// one row per bank line with its state (saldata, da confermare, nuova, già
// importata, in attesa) and the cards proposed; the user accepts a proposal,
// picks another card among the candidates, turns a line into a new card or
// leaves it out. Nothing is written until Registra, then one change per year
// through the year's writer.
#include "bank/riconciliazione.h"
#include "import/schermi/frmimportazione.h"

class QComboBox;
class QLineEdit;
class ModelloEstratto;

// The choice of statement files: several files at once, or a folder.
using IScegliEstratti = IScegliDaImportare;

// The window, the choice of files and folders, the list and the count line
// are those of every import (TfrmImportazione).
class TfrmEstrattoConto : public TfrmImportazione
{
    Q_OBJECT
public:
    // `scegli` may be null: the system's dialogs are used.
    TfrmEstrattoConto(Servizi &servizi, QWidget *padre, IScegliEstratti *scegli = nullptr);

    ImmagineComando *cmdGuida;
    ImmagineComando *cmdSvuota; // takes the chosen files off the list
    QTableView *grdEstratto;
    QLabel *lblCandidati;
    QComboBox *cboCandidati;
    QPushButton *cmdAccetta, *cmdNuova, *cmdEscludi;
    QLabel *lblProfilo;
    QLineEdit *txtProfilo;
    QPushButton *cmdColonne, *cmdRegistra, *cmdAnnulla;
    // The next line to confirm after the chosen one (F3): thousands of lines need not be scrolled.
    QPushButton *cmdProssima;
    ModelloEstratto *Modello() const { return m_modello; }

public slots:
    void cmdGuidaClick();
    void cmdSvuotaClick();
    void grdEstrattoSelectionChanged();
    void cmdAccettaClick();
    void cmdNuovaClick();
    void cmdEscludiClick();
    void cmdColonneClick();
    void cmdProssimaClick();
    void cmdRegistraClick();
    void cmdAnnullaClick();
    void reject() override;

private:
    // Chooses the line of item `voce` of the preview, wherever the sorting shows it.
    void SelezionaRiga(int voce);
    // The card the chosen line is about, shown read only.
    void VediScheda();
    class QSortFilterProxyModel *m_ordine = nullptr;

    void Rileggi() override;
    void Riepilogo();
    int RigaScelta() const;
    // The user's choice `cambio` applied to the chosen line (false: nothing
    // changed), then the line, the count and the buttons shown again.
    void CambiaRiga(const std::function<bool(banca::Anteprima &, size_t)> &cambio);
    // The user's choices on the lines would be lost by a new reading: asked
    // (No by default) when there are some; true to read again.
    bool RileggereComunque();
    ModelloEstratto *m_modello;
    QString m_profiloLetto;   // the profile of the last reading
    bool m_scelte = false;    // the user accepted, made new or left out a line since
};
