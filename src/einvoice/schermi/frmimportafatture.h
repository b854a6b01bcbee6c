#pragma once
// The import of electronic invoices: files, zip bundles and folders chosen or
// dropped, a preview of the cards they give (new, already imported, copies
// within the choice, refused), each in the year of its invoice's date, the
// category (proposed per card, changeable per row) and notice days, then
// Importa, which appends the new cards of each year in one step, or Annulla,
// which writes nothing. A row's invoice can be seen laid out.
#include "einvoice/importazione.h"
#include "ui/servizi.h"

#include <QDialog>
#include <QStringList>

#include <map>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class Immagine;
class ImmagineComando;
class ModelloAnteprima;
namespace convenzioni { class RigaSuggerimenti; }

// The choice of invoice files: several files at once, or a folder.
class IScegliFatture
{
public:
    virtual ~IScegliFatture() = default;
    // Empty when cancelled.
    virtual QStringList File(QWidget *padre) = 0;
    virtual QString Cartella(QWidget *padre) = 0;
};

// The system's choice, through the screens' services.
class ScegliFattureDiSistema : public IScegliFatture
{
public:
    explicit ScegliFattureDiSistema(Servizi &servizi) : m_servizi(servizi) {}
    QStringList File(QWidget *padre) override;
    QString Cartella(QWidget *padre) override;

private:
    Servizi &m_servizi;
};

class TfrmImportaFatture : public QDialog
{
    Q_OBJECT
public:
    // `scegli` may be null: the system's dialogs are used.
    TfrmImportaFatture(Servizi &servizi, QWidget *padre, IScegliFatture *scegli = nullptr);

    Immagine *imgLogo;
    ImmagineComando *cmdFile, *cmdCartella, *cmdSvuota, *cmdDitta, *cmdGuida;
    QTableView *grdAnteprima;
    QLineEdit *txtCategoria, *txtPreavviso;
    QLabel *lblRiepilogo, *panInfo;
    QPushButton *cmdImporta, *cmdAnnulla, *cmdVisualizza;
    ModelloAnteprima *Modello() const { return m_modello; }

    // The number of the first card appended by Importa into `anno`; 0 when none.
    qint64 PrimaScheda(const QString &anno) const;
    // Adds paths (files, bundles, folders) and reads the preview again.
    void Aggiungi(const QStringList &percorsi);

public slots:
    void FormShow();
    void cmdFileClick();
    void cmdCartellaClick();
    void cmdDittaClick();
    void cmdGuidaClick();
    void cmdImportaClick();
    void cmdAnnullaClick();
    void cmdSvuotaClick();
    void cmdVisualizzaClick();

protected:
    void showEvent(QShowEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Rileggi();
    Servizi &m_servizi;
    IScegliFatture *m_scegli;
    ScegliFattureDiSistema m_scegliDiSistema{m_servizi};
    QStringList m_percorsi;
    ModelloAnteprima *m_modello;
    std::map<QString, qint64> m_prime;
    QWidget *m_banda = nullptr;
    QList<QWidget *> m_basso; // the controls below the list, which follow the window's bottom edge
    convenzioni::RigaSuggerimenti *m_suggerimenti;
};
