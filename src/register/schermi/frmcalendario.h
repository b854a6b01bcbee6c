#pragma once
// The calendar that fills a date field of the movement card.
#include "ui/servizi.h"

#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;
class TfrmMovimenti;

class TfrmCalendario : public QDialog
{
    Q_OBJECT
public:
    TfrmCalendario(Servizi &servizi, QWidget *padre, TfrmMovimenti *scheda);

    QLabel *lblCampo001;
    QCalendarWidget *calAppuntamenti;
    QPushButton *btnImportaData;
    QPushButton *btnAnnulla;
    QLabel *lblMemory;

public slots:
    void btnImportaDataClick();
    void btnAnnullaClick();

private:
    TfrmMovimenti *m_scheda;
};
