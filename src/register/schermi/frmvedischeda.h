#pragma once
// One card shown as it is, for reading only: what a list that stands apart
// from the movement card (the charts' lists) opens on a line. Each field
// under the label the card gives it; Chiudi or Escape closes it.
#include "archive/scheda.h"
#include "ui/servizi.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmVediScheda : public QDialog
{
    Q_OBJECT
public:
    TfrmVediScheda(Servizi &servizi, QWidget *padre, const TSchedaMovimento &scheda, qint64 numero);

    // The field showing `campo` (the card's own field names: "Causale", "Importo", ...).
    QLineEdit *Campo(const QString &campo) const;
    QPushButton *btnChiudi;

public slots:
    void btnChiudiClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Servizi &m_servizi;
};
