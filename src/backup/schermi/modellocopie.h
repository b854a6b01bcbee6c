#pragma once
// The copies on screen: one row per copy, newest first, six columns (date
// and time, kind, years with their cards, size, state, when it was checked).
#include "backup/copie.h"

#include <QAbstractTableModel>

class ModelloCopie : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Colonna { DataOra, Tipo, Anni, Dimensione, Stato, Controllata, File, Colonne };
    using QAbstractTableModel::QAbstractTableModel;

    void Imposta(QList<copie::InfoCopia> copie);
    const QList<copie::InfoCopia> &Copie() const { return m_copie; }

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;

private:
    QList<copie::InfoCopia> m_copie;
};
