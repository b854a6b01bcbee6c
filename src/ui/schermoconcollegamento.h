#pragma once
// What the help, information and splash screens share: a link with its icon
// and a Chiudi button.
#include "ui/servizi.h"

#include <QDialog>

class QPushButton;
class ImmagineComando;
class Immagine;
class Collegamento;

// Link handlers shared by the three screens: the link turns orange while the
// mouse button is held on it or on its icon, dark blue again when released.
class SchermoConCollegamento : public QDialog
{
    Q_OBJECT
public:
    SchermoConCollegamento(Servizi &servizi, QWidget *padre);

    Collegamento *lnkWeb = nullptr;
    QPushButton *btnChiudi = nullptr;

public slots:
    void lnkWebMouseDown();
    void lnkWebMouseUp();
    void lnkWebClick();
    void btnChiudiClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    // What a click on the link or its icon opens.
    virtual void ApriCollegamento() = 0;
    void CollegaIcona(ImmagineComando *icona);
    void showEvent(QShowEvent *e) override;
    // The white band behind a screen's picture, and the Chiudi button.
    static QWidget *PannelloBianco(QWidget *padre, const QRect &r);
    static QPushButton *Chiudi(QWidget *padre, const QRect &r);
    Servizi &m_servizi;
    bool m_centraSulloSchermo = true;
};
