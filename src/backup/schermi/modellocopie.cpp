/*
 * Serves a list of copies to a table view as a flat model: one row per copy, with the columns of
 * ModelloCopie::Colonna. Imposta replaces the whole list at once, and data derives each cell's
 * text, tooltip, colour and alignment from the copy's fields.
 */
#include "backup/schermi/modellocopie.h"

#include <QColor>

void ModelloCopie::Imposta(QList<copie::InfoCopia> copie)
{
    // A full reset is used because the new list may differ in length and order from the old one,
    // and views drop their indexes between begin and end.
    beginResetModel();
    m_copie = std::move(copie);
    endResetModel();
}

// A valid parent gets no rows, which keeps the model a flat table.
int ModelloCopie::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(m_copie.size()); }

int ModelloCopie::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(Colonne); }

QVariant ModelloCopie::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= m_copie.size() || indice.column() >= Colonne)
        return {};
    const copie::InfoCopia &c = m_copie[indice.row()];
    if (ruolo == Qt::DisplayRole) {
        switch (indice.column()) {
        case DataOra:
            return c.dati.quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        case Tipo:
            return copie::Descrizione(c.dati.tipo);
        case Anni:
            // When a copy has no years, a checked copy shows "nessun archivio" and one never
            // checked shows "-".
            if (c.anni.isEmpty())
                return c.controllata.isValid() ? QStringLiteral("nessun archivio") : QStringLiteral("-");
            return c.TestoAnni();
        case Dimensione:
            return copie::TestoDimensione(c.dimensione);
        case Stato:
            return copie::TestoStato(c);
        case Controllata:
            return c.controllata.isValid() ? c.controllata.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                           : QStringLiteral("-");
        case File:
            return c.nome;
        }
    }
    if (ruolo == Qt::ToolTipRole) {
        // The whole text of a cut cell, then the copy's file.
        const QString cella = data(indice, Qt::DisplayRole).toString();
        // The copy's defect is appended only when the copy was checked and found not integral.
        const QString nome = c.integra || !c.controllata.isValid() ? c.nome : c.nome + QStringLiteral("\n") + c.difetto;
        return indice.column() == File ? nome : cella + QStringLiteral("\n") + nome;
    }
    // A checked, faulty copy is red and one never checked is grey; a checked, integral copy keeps
    // the view's colour.
    if (ruolo == Qt::ForegroundRole && !c.integra && c.controllata.isValid())
        return QColor(0xC0, 0x39, 0x2B);
    if (ruolo == Qt::ForegroundRole && !c.controllata.isValid())
        return QColor(0x80, 0x80, 0x80);
    if (ruolo == Qt::TextAlignmentRole && indice.column() == Dimensione)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ModelloCopie::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole)
        return {};
    switch (sezione) {
    case DataOra:
        return QStringLiteral("Data e ora");
    case Tipo:
        return QStringLiteral("Tipo");
    case Anni:
        return QStringLiteral("Anni (schede)");
    case Dimensione:
        return QStringLiteral("Dimensione");
    case Stato:
        return QStringLiteral("Stato");
    case Controllata:
        return QStringLiteral("Controllata il");
    case File:
        return QStringLiteral("File");
    }
    return {};
}
