#pragma once
// "Copie di sicurezza": the copies of a folder with their state (the
// program's copies folder, or one the user chooses, such as a USB stick), a
// full copy into that folder or into one the user chooses, the check of every
// copy anew, the restore of years from a copy and the deletion of a copy.
// Copies, checks and restores run beside the screen under a progress bar
// with Annulla.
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
    QPushButton *btnCartella, *btnCartellaCopie;
    QTableView *lstCopie;
    ImmagineComando *cmdCopia, *cmdCopiaIn, *cmdRipristina, *cmdVerifica, *cmdElimina, *imgGuida;
    QLabel *lblCopia, *lblCopiaIn, *lblRipristina, *lblVerifica, *lblElimina;
    QPushButton *btnChiudi;
    ModelloCopie *Modello() const { return m_modello; }

    // The folder listed: the program's copies folder at first.
    QString Cartella() const { return m_cartella; }
    // Lists the folder again: the copies recorded as checked from their
    // records, the others read whole and checked; `tutte`: every copy anew.
    void Aggiorna(bool tutte = false);
    // The selected row, or -1.
    int Selezionata() const;

public slots:
    void cmdCopiaClick();
    void cmdCopiaInClick();
    void cmdRipristinaClick();
    void cmdVerificaClick();
    void cmdEliminaClick();
    void btnCartellaClick();
    void btnCartellaCopieClick();
    void imgGuidaClick();

private:
    void CreaCopia(const QString &destinazione);
    void Elenca(const QString &cartella);
    // Runs long work beside the screen under a progress bar with Annulla.
    void ConAvanzamento(const QString &testo, const std::function<void(const copie::Avanzamento &)> &lavoro);
    Servizi &m_servizi;
    ModelloCopie *m_modello;
    QString m_cartella;
};
