#pragma once
// The import of electronic invoices: files, zip bundles and folders chosen or
// dropped, a preview of the cards they give (new, already imported, copies
// within the choice, refused), each in the year of its invoice's date, the
// category (proposed per card, changeable per row) and notice days, then
// Importa, which appends the new cards of each year in one step, or Annulla,
// which writes nothing. A row's invoice can be seen laid out.
#include "einvoice/importazione.h"
#include "import/schermi/frmimportazione.h"

#include <map>

class QLineEdit;
class ModelloAnteprima;

// The choice of invoice files: several files at once, or a folder.
using IScegliFatture = IScegliDaImportare;

// The help on the import of electronic invoices, shown from its screens.
void MostraGuidaFatture(Servizi &servizi, QWidget *padre);

// The window, the choice of files and folders, the list and the count line
// are those of every import (TfrmImportazione).
class TfrmImportaFatture : public TfrmImportazione
{
    Q_OBJECT
public:
    // `scegli` may be null: the system's dialogs are used.
    TfrmImportaFatture(Servizi &servizi, QWidget *padre, IScegliFatture *scegli = nullptr);

    ImmagineComando *cmdSvuota, *cmdDitta, *cmdGuida;
    QTableView *grdAnteprima;
    QLineEdit *txtCategoria, *txtPreavviso;
    QPushButton *cmdImporta, *cmdAnnulla, *cmdVisualizza;
    ModelloAnteprima *Modello() const { return m_modello; }

    // The number of the first card appended by Importa into `anno`; 0 when none.
    qint64 PrimaScheda(const QString &anno) const;

public slots:
    // The firm's data first (they tell an income from an expense), then the choice of files.
    void FormShow() override;
    void cmdDittaClick();
    void cmdGuidaClick();
    void cmdImportaClick();
    void cmdAnnullaClick();
    void cmdSvuotaClick();
    void cmdVisualizzaClick();

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Rileggi() override;
    ModelloAnteprima *m_modello;
    std::map<QString, qint64> m_prime;
    QList<QWidget *> m_basso; // the controls below the list, which follow the window's bottom edge
};
