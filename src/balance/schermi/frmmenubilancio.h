#pragma once
// The primanota and balance query: the year, the interval and the causale of
// the primanota list.
#include "app/schermi/schermi.h"

class QLabel;
class ImmagineComando;

class TfrmMenuBilancio : public SchermoDurevole
{
    Q_OBJECT
public:
    TfrmMenuBilancio(Servizi &servizi, Schermi &schermi);

    QLabel *lblFile;
    QLabel *lblDataInizio;
    QLabel *lblDataFine;
    ImmagineComando *cmdEsci;

public slots:
    void cmdEsciClick();

protected:
    void closeEvent(QCloseEvent *e) override;
};
