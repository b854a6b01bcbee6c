#pragma once
// The preview of an import: one row per card to be made, per card already in
// the year, per copy within the choice, per card of another year than the one
// asked for, per file refused and per document that gives no card. The rows
// are the preview's own lines; texts are made in data().
#include "einvoice/importazione.h"

#include <QAbstractTableModel>

class ModelloAnteprima : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Colonna { Stato, Anno, Movimento, Data, Scadenza, Controparte, Importo, Categoria, Causale, File, NumeroColonne };

    explicit ModelloAnteprima(QObject *padre = nullptr) : QAbstractTableModel(padre) {}

    void Imposta(fatture::Anteprima a);
    const fatture::Anteprima &Anteprima() const { return m_anteprima; }
    fatture::Anteprima &Anteprima() { return m_anteprima; }

    int rowCount(const QModelIndex &padre = QModelIndex()) const override;
    int columnCount(const QModelIndex &padre = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;
    // The category of a card to be made can be changed on its row.
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    bool setData(const QModelIndex &indice, const QVariant &valore, int ruolo = Qt::EditRole) override;

private:
    fatture::Anteprima m_anteprima;
};
