/*
 * Implements the Qt side of the import preview table over the hooks a derived import supplies:
 * Righe gives the row count, Testo the text, Colore and RigaInColore the state colour, Spiegazione
 * and Origine the tooltip. The Colonne layout is fixed at construction and decides which column
 * gets the state colour, the right alignment, the bare file path tooltip and the tinted
 * background. Nothing is cached, so every role is worked out again each time the view asks for it.
 */
#include "import/schermi/modelloimportazione.h"

#include <QBrush>

ModelloImportazione::ModelloImportazione(Colonne colonne, QObject *padre)
    : QAbstractTableModel(padre), m_colonne(std::move(colonne))
{
}

// A valid parent would be a cell, and the table is flat, so only the invalid root has rows.
int ModelloImportazione::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : Righe(); }

int ModelloImportazione::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_colonne.titoli.size());
}

void ModelloImportazione::RigaCambiata(int riga)
{
    // A row beyond the current count, for example after Reimposta shrank the list, emits nothing.
    if (riga >= 0 && riga < rowCount())
        emit dataChanged(index(riga, 0), index(riga, columnCount() - 1));
}

QColor ModelloImportazione::Tinta(QColor colore)
{
    // Alpha 36 out of 255 leaves about 14% of the colour showing.
    colore.setAlpha(36);
    return colore;
}

QVariant ModelloImportazione::PrimoPiano(int riga, int colonna) const
{
    const QColor c = Colore(riga);
    // With no valid colour the view's default text colour applies; otherwise only the state column
    // is coloured, unless RigaInColore asks for the whole row.
    if (!c.isValid() || (colonna != m_colonne.stato && !RigaInColore(riga)))
        return {};
    return QBrush(c);
}

QVariant ModelloImportazione::data(const QModelIndex &indice, int ruolo) const
{
    // Any index outside the current row or column count gets an empty value.
    if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= columnCount())
        return {};
    const int riga = indice.row(), colonna = indice.column();
    switch (ruolo) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Testo(riga, colonna);
    case Qt::ForegroundRole:
        return PrimoPiano(riga, colonna);
    case Qt::BackgroundRole: {
        // The tint is drawn only when fondoStato is set, and only on the state column.
        if (!m_colonne.fondoStato || colonna != m_colonne.stato)
            return {};
        const QColor c = Colore(riga);
        return c.isValid() ? QVariant(QBrush(Tinta(c))) : QVariant();
    }
    case kRuoloOrdine:
        return ValoreOrdine(riga, colonna);
    case Qt::TextAlignmentRole:
        // When importo is -1 no column matches, so every cell keeps the default alignment.
        return colonna == m_colonne.importo ? QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::ToolTipRole: {
        const QString origine = Origine(riga);
        // The file column shows the path alone; other columns show the reason, then the path on a
        // new line, e.g. "duplicate" and "/a/b.csv" give "duplicate\n/a/b.csv".
        if (colonna == m_colonne.file)
            return origine;
        const QString perche = Spiegazione(riga);
        return origine.isEmpty() ? perche : perche + QLatin1Char('\n') + origine;
    }
    default:
        return {};
    }
}

QVariant ModelloImportazione::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole)
        return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
    // Vertical headers and roles other than display fall back to Qt's default.
    return sezione >= 0 && sezione < columnCount() ? QVariant(m_colonne.titoli[sezione]) : QVariant();
}
