#pragma once
// The budget table on screen: one row per category planned, then the row of
// what was spent without a budget; five columns (category, planned, spent,
// difference, per cent); a row over its budget in red.
#include "planning/budget.h"

#include <QAbstractTableModel>

class ModelloBudget : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Colonna { Categoria, Previsto, Consuntivo, Differenza, Percentuale, Colonne };
    using QAbstractTableModel::QAbstractTableModel;

    void Imposta(budget::Tabella tabella);
    const budget::Tabella &Tabella() const { return m_tabella; }
    // True for the last row, what was spent in categories without a budget.
    bool RigaSenzaBudget(int riga) const { return riga == int(m_tabella.righe.size()); }

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;

private:
    budget::Tabella m_tabella;
};
