#pragma once
// The review of bank statements: files, zips and folders chosen or dropped,
// one row per bank line with its state (saldata, da confermare, nuova, già
// importata, in attesa) and the cards proposed; the user accepts a proposal,
// picks another card among the candidates, turns a line into a new card or
// leaves it out. Nothing is written until Registra, then one change per year
// through the year's writer.
#include "bank/riconciliazione.h"
#include "ui/servizi.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class Immagine;
class ImmagineComando;
class ModelloEstratto;
namespace convenzioni { class RigaSuggerimenti; }

// The choice of statement files: several files at once, or a folder.
class IScegliEstratti
{
public:
    virtual ~IScegliEstratti() = default;
    // Empty when cancelled.
    virtual QStringList File(QWidget *padre) = 0;
    virtual QString Cartella(QWidget *padre) = 0;
};

// The system's choice, through the screens' services.
class ScegliEstrattiDiSistema : public IScegliEstratti
{
public:
    explicit ScegliEstrattiDiSistema(Servizi &servizi) : m_servizi(servizi) {}
    QStringList File(QWidget *padre) override;
    QString Cartella(QWidget *padre) override;

private:
    Servizi &m_servizi;
};

// The help page of the review.
void MostraGuidaEstratto(Servizi &servizi, QWidget *padre);

class TfrmEstrattoConto : public QDialog
{
    Q_OBJECT
public:
    // `scegli` may be null: the system's dialogs are used.
    TfrmEstrattoConto(Servizi &servizi, QWidget *padre, IScegliEstratti *scegli = nullptr);

    Immagine *imgLogo;
    ImmagineComando *cmdFile, *cmdCartella, *cmdGuida;
    QTableView *grdEstratto;
    QLabel *lblCandidati;
    QComboBox *cboCandidati;
    QPushButton *cmdAccetta, *cmdNuova, *cmdEscludi;
    QLabel *lblRiepilogo, *panInfo, *lblProfilo;
    QLineEdit *txtProfilo;
    QPushButton *cmdColonne, *cmdRegistra, *cmdAnnulla;
    ModelloEstratto *Modello() const { return m_modello; }

    // Adds paths (files, zips, folders) and reads the statements again.
    void Aggiungi(const QStringList &percorsi);

public slots:
    void FormShow();
    void cmdFileClick();
    void cmdCartellaClick();
    void cmdGuidaClick();
    void grdEstrattoSelectionChanged();
    void cmdAccettaClick();
    void cmdNuovaClick();
    void cmdEscludiClick();
    void cmdColonneClick();
    void cmdRegistraClick();
    void cmdAnnullaClick();

protected:
    void showEvent(QShowEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void Rileggi();
    void Riepilogo();
    int RigaScelta() const;
    Servizi &m_servizi;
    IScegliEstratti *m_scegli;
    ScegliEstrattiDiSistema m_scegliDiSistema{m_servizi};
    QStringList m_percorsi;
    ModelloEstratto *m_modello;
    convenzioni::RigaSuggerimenti *m_suggerimenti;
};
