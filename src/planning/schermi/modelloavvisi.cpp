/*
 * Table model for the reminders screen, backed by a vector of avvisi::Avviso that callers replace
 * whole with Imposta or shrink one row at a time with Togli. Each row is drawn by data according
 * to its column and role.
 */
#include "planning/schermi/modelloavvisi.h"

#include "base/formato.h"
#include "lists/elenco.h"

#include <QColor>

void ModelloAvvisi::Imposta(std::vector<avvisi::Avviso> avvisi)
{
    beginResetModel();
    m_avvisi = std::move(avvisi);
    endResetModel();
}

// An index outside 0..rowCount()-1 is ignored, so a stale row number from the view cannot remove
// the wrong reminder.
void ModelloAvvisi::Togli(int riga)
{
    if (riga < 0 || riga >= rowCount())
        return;
    // Removing a single row, rather than resetting the model, lets the view keep its selection and
    // scroll position for the other rows.
    beginRemoveRows({}, riga, riga);
    m_avvisi.erase(m_avvisi.begin() + riga);
    endRemoveRows();
}

int ModelloAvvisi::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(m_avvisi.size()); }

int ModelloAvvisi::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : Colonne; }

QVariant ModelloAvvisi::data(const QModelIndex &indice, int ruolo) const
{
    // Also guards against an index left over from before a reset or a removal.
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const avvisi::Avviso &a = m_avvisi[size_t(indice.row())];
    if (ruolo == Qt::ForegroundRole)
        return a.scaduta ? QColor(0xC0, 0x39, 0x2B) : QVariant();
    if (ruolo == Qt::TextAlignmentRole && indice.column() == Importo)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // The tooltip shows the same text as the cell, so a cut-off causale or counterparty can be
    // read in full.
    if (ruolo != Qt::DisplayRole && ruolo != Qt::ToolTipRole)
        return {};
    switch (indice.column()) {
    case Scheda:
        return a.Riferimento();
    case Scadenza:
        return formato::TestoData(a.scadenza);
    case Importo:
        return elenco::Visibile(a.importo);
    case Causale:
        return elenco::Visibile(a.causale);
    case Controparte:
        return elenco::Visibile(a.controparte);
    case Stato:
        return a.scaduta ? QStringLiteral("Scaduta") : QStringLiteral("In scadenza");
    }
    return {};
}

QVariant ModelloAvvisi::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole)
        return {};
    static const QStringList titoli = {QStringLiteral("Scheda"), QStringLiteral("Scadenza"), QStringLiteral("Importo"),
                                       QStringLiteral("Causale"), QStringLiteral("Controparte"), QStringLiteral("Stato")};
    return titoli.value(sezione);
}
