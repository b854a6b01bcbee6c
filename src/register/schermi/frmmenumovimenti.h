/*
 * Declares the year-selection screen as a SchermoDurevole with public widget pointers, slots for
 * its Apri, exit and help commands, and overrides for showing, the first focused field and
 * closing.
 */
#pragma once
// The year selection: the entrance of the movement register.
#include "ui/schermi.h"

class QLabel;
class QLineEdit;
class QPushButton;
class ImmagineComando;

class TfrmMenuMovimenti : public SchermoDurevole
{
    Q_OBJECT
public:
    TfrmMenuMovimenti(Servizi &servizi, Schermi &schermi);

    QLabel *lblInfo;
    QLabel *intAnnoPreventivi;
    QLabel *titAnnoPreventivi;
    QLineEdit *txtAnnoPreventivi;
    QPushButton *btnApriPreventivi;
    ImmagineComando *imgGuida;
    ImmagineComando *imgEsci;
    QLabel *lblMemory;

public slots:
    void btnApriPreventiviClick();
    void imgEsciClick();
    void imgGuidaClick();

protected:
    void FormShow() override;
    QWidget *PrimoCampo() override;
    void FormClose() override;
};
