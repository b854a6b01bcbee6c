#pragma once
// The choice of the years to restore from a copy: every year of the copy,
// all ticked at first.
#include "backup/copie.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TfrmRipristino : public QDialog
{
    Q_OBJECT
public:
    TfrmRipristino(const copie::InfoCopia &copia, QWidget *padre);

    QLabel *lblCopia;
    QLabel *lblSpiega;
    QListWidget *lstAnni;
    QPushButton *btnAnnulla;
    QPushButton *btnRipristina;

    // The years ticked, in the order of the list.
    QStringList AnniScelti() const;
    void Scegli(const QStringList &anni);
};
