#pragma once
// The export grid on screen: the compact rows of the archive, 21 columns, with
// a small map of the Note and Saldato cells the user has changed.
#include "search/esporta.h"

#include <QAbstractTableModel>

class ModelloGriglia : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Imposta(esporta::Griglia griglia);
    const esporta::Griglia &Griglia() const { return m_griglia; }
    const esporta::Modifiche &Modifiche() const { return m_modifiche; }

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &indice, const QVariant &valore, int ruolo = Qt::EditRole) override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;

    // Only Note and Saldato can be overwritten, and only for the export.
    static bool Modificabile(int colonna);

private:
    esporta::Griglia m_griglia;
    esporta::Modifiche m_modifiche;
};
