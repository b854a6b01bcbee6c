#pragma once
#include <optional>
// The tools: the program's functions beyond the register and the primanota,
// one picture command each, in a grid. Reached from the start menu, which it
// returns to.
#include "ui/schermi.h"

#include <functional>

class ImmagineComando;
class Immagine;
class QLabel;

class TfrmStrumenti : public SchermoDurevole
{
    Q_OBJECT
public:
    TfrmStrumenti(Servizi &servizi, Schermi &schermi);

    Immagine *imgTitolo;
    QLabel *lblSpiega;
    ImmagineComando *imgCopie, *imgDitta, *imgFatture, *imgAndamento;
    QLabel *lblCopie, *lblDitta, *lblFatture, *lblAndamento;
    ImmagineComando *imgBudget, *imgScadenze;
    QLabel *lblBudget, *lblScadenze;
    ImmagineComando *imgEstratto, *imgIva;
    QLabel *lblEstratto, *lblIva;
    ImmagineComando *imgGuida;
    ImmagineComando *imgEsci;

public slots:
    void imgCopieClick();
    void imgDittaClick();
    void imgFattureClick();
    void imgAndamentoClick();
    void imgBudgetClick();
    void imgScadenzeClick();
    void imgEstrattoClick();
    void imgIvaClick();
    void imgGuidaClick();
    void imgEsciClick();

private:
    // The year a tool works on, asked for; nullopt when cancelled or not a year.
    std::optional<QString> ChiediAnno();

private:
    // Places the next tool in the grid: its picture (160 x 130), its name
    // under it and what it does as tooltip.
    ImmagineComando *Strumento(const QString &nome, const QString &svg, const QString &titolo,
                               const QString &spiega, QLabel *&etichetta);
    QWidget *m_pannello = nullptr;
    int m_posto = 0;
};
