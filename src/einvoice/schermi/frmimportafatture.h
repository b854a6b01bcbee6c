#pragma once
// The import of electronic invoices into the open year: files, zip bundles
// and folders chosen or dropped, a preview of the cards they give (new,
// already imported, refused), the category and notice days, then Importa,
// which appends the new cards in one step, or Annulla, which writes nothing.
#include "einvoice/importazione.h"
#include "ui/servizi.h"

#include <QDialog>
#include <QStringList>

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

class ScegliFattureDiSistema : public IScegliFatture
{
public:
    QStringList File(QWidget *padre) override;
    QString Cartella(QWidget *padre) override;
};

class TfrmImportaFatture : public QDialog
{
    Q_OBJECT
public:
    // `scegli` may be null: the system's dialogs are used.
    TfrmImportaFatture(Servizi &servizi, QWidget *padre, const QString &anno, IScegliFatture *scegli = nullptr);

    Immagine *imgLogo;
    ImmagineComando *cmdFile, *cmdCartella, *cmdDitta, *cmdGuida;
    QTableView *grdAnteprima;
    QLineEdit *txtCategoria, *txtPreavviso;
    QLabel *lblRiepilogo, *lblAnno, *panInfo;
    QPushButton *cmdImporta, *cmdAnnulla;
    ModelloAnteprima *Modello() const { return m_modello; }

    // The number of the first card appended by Importa; 0 when none.
    qint64 PrimaScheda() const { return m_prima; }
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

protected:
    void showEvent(QShowEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void Rileggi();
    Servizi &m_servizi;
    QString m_anno;
    IScegliFatture *m_scegli;
    ScegliFattureDiSistema m_scegliDiSistema;
    QStringList m_percorsi;
    ModelloAnteprima *m_modello;
    qint64 m_prima = 0;
    convenzioni::RigaSuggerimenti *m_suggerimenti;
};
