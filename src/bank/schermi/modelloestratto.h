#pragma once
// The review of a bank statement: one row per bank line, its state in
// colour, the cards proposed and why. The rows are the preview's own lines;
// texts are made in data().
#include "bank/riconciliazione.h"

#include <QAbstractTableModel>

class ModelloEstratto : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Colonna { Stato, Data, Importo, Controparte, Descrizione, Schede, Motivo, NumeroColonne };

    explicit ModelloEstratto(QObject *padre = nullptr) : QAbstractTableModel(padre) {}

    void Imposta(banca::Anteprima a);
    const banca::Anteprima &Anteprima() const { return m_anteprima; }
    banca::Anteprima &Anteprima() { return m_anteprima; }
    // A line changed by the user: its row drawn again.
    void RigaCambiata(int riga);
    // "2026/3 Ferramenta Gialli 45,99 scad. 20/01/2026"
    QString Candidato(int aperta) const;

    int rowCount(const QModelIndex &padre = QModelIndex()) const override;
    int columnCount(const QModelIndex &padre = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;

private:
    banca::Anteprima m_anteprima;
};
