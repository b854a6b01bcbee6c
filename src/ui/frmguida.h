#pragma once
// The help screen, the information screen and the splash screen.
#include "ui/servizi.h"

#include <QDialog>
#include <QPlainTextEdit>

class QLabel;
class QPushButton;
class ImmagineComando;
class Immagine;
class Collegamento;

// The read-only help text: keeps the text as given (paragraphs joined by
// CR LF CR LF) and shows each CR LF as one line break.
class TestoGuida : public QPlainTextEdit
{
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
    void setPlainText(const QString &testo);
    QString text() const { return m_testo; }

private:
    QString m_testo;
};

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
    Servizi &m_servizi;
    bool m_centraSulloSchermo = true;
};

class TfrmGuida : public SchermoConCollegamento
{
    Q_OBJECT
public:
    TfrmGuida(Servizi &servizi, QWidget *padre);
    Immagine *imgLogo;
    QLabel *lblTitolo;
    TestoGuida *txtGuida;
    ImmagineComando *imgPDF;

protected:
    void ApriCollegamento() override;
};
