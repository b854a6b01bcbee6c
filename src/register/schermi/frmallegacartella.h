/*
 * Declares the attachments dialog. Its widgets are public members so that other code can read or
 * set them. Each slot's buttons route to one of two private helpers, which receive that slot's
 * name field. The dialog keeps the services it uses and the card it writes back to.
 */
#pragma once
// The attached files of the current card: three slots, each with a bare file
// name kept in the attachments folder and a description.
#include "ui/servizi.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class ImmagineComando;
class TfrmMovimenti;

class TfrmAllegaCartella : public QDialog
{
    Q_OBJECT
public:
    TfrmAllegaCartella(Servizi &servizi, QWidget *padre, TfrmMovimenti *scheda);

    QLabel *lblCampo01, *lblCampo02, *lblCampo03, *lblCampo04, *lblCampo05, *lblCampo06;
    QLineEdit *txtFile01, *txtFile02, *txtFile03;
    ImmagineComando *imgCancella01, *imgCancella02, *imgCancella03;
    QPushButton *btnSfoglia01, *btnSfoglia02, *btnSfoglia03;
    QPushButton *btnApri01, *btnApri02, *btnApri03;
    QLineEdit *txtDesc01, *txtDesc02, *txtDesc03;
    QPushButton *btnApplica, *btnAnnulla;
    // Hidden label whose text must be "movimenti" for Applica to write to the card.
    QLabel *lblMemory;

public slots:
    void btnSfoglia01Click();
    void btnSfoglia02Click();
    void btnSfoglia03Click();
    void btnApri01Click();
    void btnApri02Click();
    void btnApri03Click();
    void imgCancella01Click();
    void imgCancella02Click();
    void imgCancella03Click();
    void txtFile01Change();
    void txtFile02Change();
    void txtFile03Change();
    void btnApplicaClick();
    void btnAnnullaClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void Sfoglia(QLineEdit *txtFile);
    void Apri(QLineEdit *txtFile);
    // Held by reference, so the services object must outlive the dialog.
    Servizi &m_servizi;
    // The card whose file and description labels Applica fills; it is dereferenced only after the
    // lblMemory check passes.
    TfrmMovimenti *m_scheda;
};
