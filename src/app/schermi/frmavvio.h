/*
 * Declares the start menu screen. Its widget pointers are set by the constructor, each command
 * picture has a click slot, and FormClose is overridden so that closing the window ends the
 * program.
 */
#pragma once
// The start menu: the movement register, the primanota, the tools, help, information,
// the maker's pages and the exit.
#include "ui/schermi.h"

class ImmagineComando;
class Immagine;

class TfrmAvvio : public SchermoDurevole
{
    Q_OBJECT
public:
    TfrmAvvio(Servizi &servizi, Schermi &schermi);

    Immagine *icoTitolo01;
    Immagine *Image1;
    Immagine *imgSottotitolo;
    ImmagineComando *imgRegistro;
    ImmagineComando *btnRegistro;
    ImmagineComando *imgPrimanota;
    ImmagineComando *btnPrimanota;
    ImmagineComando *imgStrumenti;
    ImmagineComando *btnStrumenti;
    ImmagineComando *imgInfo;
    ImmagineComando *imgGuida;
    ImmagineComando *imgCopyright;
    ImmagineComando *imgSito;
    ImmagineComando *imgEsci;

public slots:
    void imgRegistroClick();
    void imgPrimanotaClick();
    void imgStrumentiClick();
    void imgInfoClick();
    void imgGuidaClick();
    void imgCopyrightClick();
    void imgSitoClick();
    void imgEsciClick();

protected:
    void FormClose() override;
};
