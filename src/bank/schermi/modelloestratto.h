#pragma once
// The review of a bank statement: one row per bank line, its state in
// colour, the cards proposed and why. The rows are the preview's own lines;
// texts are made in data() (ModelloImportazione).
#include "bank/riconciliazione.h"
#include "import/schermi/modelloimportazione.h"

class ModelloEstratto : public ModelloDiAnteprima<banca::Anteprima>
{
    Q_OBJECT
public:
    enum Colonna { Stato, Data, Importo, Controparte, Descrizione, Schede, Motivo, NumeroColonne };

    explicit ModelloEstratto(QObject *padre = nullptr);

    // "2026/3 Ferramenta Gialli 45,99 scad. 20/01/2026"
    QString Candidato(int aperta) const;

protected:
    QString Testo(int riga, int colonna) const override;
    // The lines to confirm first when sorted by state; dates and amounts as such.
    QVariant ValoreOrdine(int riga, int colonna) const override;
    // Every state has its colour on the state's cell; the lines that will not
    // be written are grey throughout.
    QColor Colore(int riga) const override;
    bool RigaInColore(int riga) const override;
    QString Spiegazione(int riga) const override;
    QString Origine(int riga) const override;
};
