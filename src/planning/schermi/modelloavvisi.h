#pragma once
// The reminders on screen: one row per card, six columns (card, due date,
// amount, causale, counterparty, state); the overdue ones in red.
#include "planning/avvisi.h"

#include <QAbstractTableModel>

class ModelloAvvisi : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Colonna { Scheda, Scadenza, Importo, Causale, Controparte, Stato, Colonne };
    using QAbstractTableModel::QAbstractTableModel;

    void Imposta(std::vector<avvisi::Avviso> avvisi);
    void Togli(int riga);
    const std::vector<avvisi::Avviso> &Avvisi() const { return m_avvisi; }

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;

private:
    std::vector<avvisi::Avviso> m_avvisi;
};
