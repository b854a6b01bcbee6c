#pragma once
// The help screen: a title and a text of paragraphs, and the link to the user guide.
#include "ui/schermoconcollegamento.h"
#include "ui/testoguida.h"

class QLabel;

class TfrmGuida : public SchermoConCollegamento
{
    Q_OBJECT
public:
    TfrmGuida(Servizi &servizi, QWidget *padre);
    Immagine *imgLogo;
    QLabel *lblTitolo;
    TestoGuida *txtGuida;
    ImmagineComando *imgPDF;

    // Creates the help screen with its title and text, shows it modally and
    // destroys it when it closes.
    static void Mostra(Servizi &servizi, QWidget *padre, const QString &titolo, const QString &testo);

protected:
    void ApriCollegamento() override;
};
