#pragma once
// "Copie di sicurezza": the copies of the copies folder with their state, a
// full copy into that folder or into one the user chooses, and the restore of
// years from a copy.
#include "backup/copie.h"
#include "ui/servizi.h"

#include <QDialog>

#include <functional>

class ImmagineComando;
class Immagine;
class ModelloCopie;
class QLabel;
class QPushButton;
class QTableView;

class TfrmCopie : public QDialog
{
    Q_OBJECT
public:
    TfrmCopie(Servizi &servizi, QWidget *padre);

    Immagine *imgTitolo;
    QLabel *lblCartella;
    QTableView *lstCopie;
    ImmagineComando *cmdCopia, *cmdCopiaIn, *cmdRipristina, *imgGuida;
    QLabel *lblCopia, *lblCopiaIn, *lblRipristina;
    QPushButton *btnChiudi;
    ModelloCopie *Modello() const { return m_modello; }

    // The system's folder dialog; empty when cancelled. Tests put their own.
    std::function<QString(QWidget *padre)> scegliCartella;

    // Reads the copies folder again, each copy checked whole.
    void Aggiorna();
    // The selected row, or -1.
    int Selezionata() const;

public slots:
    void cmdCopiaClick();
    void cmdCopiaInClick();
    void cmdRipristinaClick();
    void imgGuidaClick();

private:
    void CreaCopia(const QString &destinazione);
    // Runs long work under a progress dialog that appears after a moment.
    bool ConAvanzamento(const QString &testo, const std::function<bool(const copie::Avanzamento &)> &lavoro);
    Servizi &m_servizi;
    ModelloCopie *m_modello;
};
