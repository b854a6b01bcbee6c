#pragma once
// The export of the open year to "Movimenti.xls": the cards in a grid, then
// the spreadsheet document written from it; or to "Movimenti.xlsx", a
// workbook with numbers and dates as such.
#include "ui/schermi.h"
#include "ui/servizi.h"

#include <QDialog>

class QLabel;
class QTableView;
class Immagine;
class ImmagineComando;
class ModelloGriglia;
namespace convenzioni { class RigaSuggerimenti; }

class TfrmExpMovimenti : public QDialog
{
    Q_OBJECT
public:
    // `archivio` is the open year's archive; `mostra` brings a listed card to the movement card.
    TfrmExpMovimenti(Servizi &servizi, QWidget *padre, const QString &archivio, MostraSchedaDi mostra = {});

    Immagine *imgLogo, *icoHand;
    ImmagineComando *cmdEsporta, *cmdEsportaXlsx, *cmdGuida, *cmdEsci;
    QTableView *grdRecords;
    QLabel *panInfo;
    ModelloGriglia *Modello() const { return m_modello; }

public slots:
    void FormShow();
    void cmdEsportaClick();
    void cmdEsportaXlsxClick();
    void cmdGuidaClick();
    void cmdEsciClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Writes `file` with `scrivi` behind the progress dialog, then offers to open it.
    void Esporta(const QString &file, bool xlsx);

    Servizi &m_servizi;
    QString m_archivio;
    MostraSchedaDi m_mostra;
    ModelloGriglia *m_modello;
    convenzioni::RigaSuggerimenti *m_suggerimenti;
};
