#pragma once
// The choice of the years to restore from a copy: every year of the copy,
// all ticked at first; for a full copy, everything it holds ("Tutto": the
// attached documents, the passwords and the settings too, to move the data).
#include "backup/copie.h"

#include <QDialog>

class QCheckBox;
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
    QCheckBox *chkTutto;
    QPushButton *btnAnnulla;
    QPushButton *btnRipristina;

    // The years ticked, in the order of the list.
    QStringList AnniScelti() const;
    void Scegli(const QStringList &anni);
    // Everything the full copy holds.
    bool Tutto() const;
};
