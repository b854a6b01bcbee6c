#pragma once
// The primanota and balance query: the year, the causale and the interval of
// the primanota list.
#include "ui/schermi.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ImmagineComando;

class TfrmMenuBilancio : public SchermoDurevole
{
    Q_OBJECT
public:
    TfrmMenuBilancio(Servizi &servizi, Schermi &schermi);

    QLabel *lblCampo01, *lblCampo02, *lblCampo03;
    QLabel *titAnno, *titTipologia;
    QLineEdit *txtAnno, *txtTipologia;
    QGroupBox *grpDataInizio, *grpDataFine;
    QLabel *titGiornoInizio, *titMeseInizio, *titGiornoFine, *titMeseFine;
    QComboBox *txtGiornoInizio, *txtMeseInizio, *txtGiornoFine, *txtMeseFine;
    QLabel *lblAnnoInizio, *lblAnnoFine;
    QLabel *titPeriodo;
    QComboBox *cmbPeriodo; // this year, last year or a month, in one step
    QLabel *lblAttendere;
    QPushButton *btnEsci, *btnVisualizza;
    ImmagineComando *imgGrafici; // the charts of the same year, causale and interval
    QLabel *lblGrafici;
    // Hidden: the interval and the archive that the primanota list reads.
    QLabel *lblDataInizio, *lblDataFine, *lblFile;

public slots:
    void FormShow() override;
    void btnEsciClick();
    void txtAnnoKeyUp();
    void txtAnnoExit();
    void txtGiornoExit(QComboBox *campo);
    void txtMeseExit(QComboBox *campo);
    void btnVisualizzaMouseDown();
    void btnVisualizzaClick();
    void imgGraficiClick();
    void cmbPeriodoChange(int scelta);

protected:
    QWidget *PrimoCampo() override;
};
