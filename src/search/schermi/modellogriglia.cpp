/*
 * A table model over an export grid in which the user can overwrite only the Note and Saldato
 * cells. The edits are kept apart from the grid, in a map keyed by row and column. data looks in
 * that map first, so an edited cell shows its new text while the grid keeps the archive's value.
 * Imposta replaces the grid and drops every edit.
 */
#include "search/schermi/modellogriglia.h"

void ModelloGriglia::Imposta(esporta::Griglia griglia)
{
    beginResetModel();
    m_griglia = std::move(griglia);
    // The edits belong to the old grid's rows; clearing them inside the reset means no view ever
    // pairs them with the new rows.
    m_modifiche.clear();
    endResetModel();
}

int ModelloGriglia::rowCount(const QModelIndex &padre) const
{
    // A flat table: a valid parent has no child rows or columns.
    return padre.isValid() ? 0 : int(m_griglia.Righe());
}

int ModelloGriglia::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : esporta::kNumeroColonne;
}

bool ModelloGriglia::Modificabile(int colonna)
{
    return colonna == esporta::kColonnaNote || colonna == esporta::kColonnaSaldato;
}

QVariant ModelloGriglia::data(const QModelIndex &i, int ruolo) const
{
    if (!i.isValid() || (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole))
        return {};
    // The (row, column) pair is the same key the workbook export uses to find overwritten cells.
    const auto cambiata = m_modifiche.constFind(qMakePair(qsizetype(i.row()), i.column()));
    if (cambiata != m_modifiche.constEnd())
        return *cambiata;
    return m_griglia.Cella(i.row(), i.column());
}

bool ModelloGriglia::setData(const QModelIndex &i, const QVariant &valore, int ruolo)
{
    if (!i.isValid() || ruolo != Qt::EditRole || !Modificabile(i.column()))
        return false;
    // Stored as text, even when empty; an empty edit still overrides the grid, so the export
    // leaves that cell blank.
    m_modifiche.insert(qMakePair(qsizetype(i.row()), i.column()), valore.toString());
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant ModelloGriglia::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole || sezione < 0
        || sezione >= esporta::kNumeroColonne)
        return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
    return esporta::kColonne[size_t(sezione)].intestazione;
}

Qt::ItemFlags ModelloGriglia::flags(const QModelIndex &i) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    if (i.isValid() && Modificabile(i.column()))
        f |= Qt::ItemIsEditable;
    return f;
}
