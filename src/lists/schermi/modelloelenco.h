#pragma once
// The lines of a list on screen: kept as the logic builds them (Windows-1252
// bytes with their card), decoded only for the rows the view draws.
#include "lists/elenco.h"

#include <QAbstractListModel>
#include <QListView>

class ModelloElenco : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void Imposta(elenco::Righe righe);
    void Svuota() { Imposta({}); }
    const elenco::Righe &Righe() const { return m_righe; }

    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;

private:
    elenco::Righe m_righe;
};

// The list control of the summaries: one line per item in "Courier New" 12,
// black, items 1600 units wide with scroll bars both ways, uniform item sizes
// so that a hundred thousand lines cost nothing to show.
class ListaRighe : public QListView
{
    Q_OBJECT
public:
    explicit ListaRighe(QWidget *padre, const QString &nome = QStringLiteral("lstRecords"));
    ModelloElenco *Modello() const { return m_modello; }

    // The selected line, or -1.
    qsizetype Selezionata() const;
    void Seleziona(qsizetype riga);
    // The line shown first once the list is filled.
    void SelezionaPrima();

signals:
    void doppioClic();

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    ModelloElenco *m_modello;
};
