/*
 * Table model for the budget screen. It shows each row of budget::Tabella plus one extra, final
 * row for what was spent in categories without a budget. Imposta replaces the whole table, and
 * RigaSenzaBudget tells data which layout the row uses.
 */
#include "planning/schermi/modellobudget.h"

#include "lists/elenco.h"
#include "trend/andamento.h"

#include <QColor>

void ModelloBudget::Imposta(budget::Tabella tabella)
{
    beginResetModel();
    m_tabella = std::move(tabella);
    endResetModel();
}

int ModelloBudget::rowCount(const QModelIndex &padre) const
{
    // The extra row exists even when the table has no rows. An empty table therefore shows the row
    // of spending without a budget alone.
    return padre.isValid() ? 0 : int(m_tabella.righe.size()) + 1;
}

int ModelloBudget::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : Colonne; }

QVariant ModelloBudget::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const int c = indice.column();
    // Handled before the row is chosen, so the extra row is aligned like the others, with the
    // category on the left and the amounts on the right.
    if (ruolo == Qt::TextAlignmentRole)
        return int((c == Categoria ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    // The extra row has only a total spent. Planned, difference and percentage show "-", and no
    // colour is given because nothing can be exceeded.
    if (RigaSenzaBudget(indice.row())) {
        // The tooltip lists the categories added into the total, and gives none when there are no
        // such categories.
        if (ruolo == Qt::ToolTipRole && c == Categoria)
            return m_tabella.categorieSenzaBudget.isEmpty()
                       ? QVariant()
                       : QVariant(QStringLiteral("Categorie: ") + m_tabella.categorieSenzaBudget.join(QStringLiteral(", ")));
        if (ruolo != Qt::DisplayRole)
            return {};
        if (c == Categoria)
            return budget::kSenzaBudget;
        if (c == Consuntivo)
            return andamento::TestoEuro(m_tabella.senzaBudget);
        return QStringLiteral("-");
    }
    const budget::Riga &r = m_tabella.righe[size_t(indice.row())];
    if (ruolo == Qt::ForegroundRole)
        return r.Superato() ? QVariant(QColor(0xC0, 0x39, 0x2B)) : QVariant();
    if (ruolo != Qt::DisplayRole && ruolo != Qt::ToolTipRole)
        return {};
    switch (c) {
    case Categoria:
        return elenco::Visibile(r.categoria);
    case Previsto:
        return andamento::TestoEuro(r.previsto);
    case Consuntivo:
        return andamento::TestoEuro(r.consuntivo);
    case Differenza:
        return andamento::TestoEuro(r.Differenza());
    case Percentuale:
        // Percentuale is optional; with no value, a "-" is shown in place of a number.
        return r.Percentuale() ? QVariant(QStringLiteral("%1%").arg(*r.Percentuale())) : QVariant(QStringLiteral("-"));
    }
    return {};
}

QVariant ModelloBudget::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole)
        return {};
    static const QStringList titoli = {QStringLiteral("Categoria"), QStringLiteral("Previsto"),
                                       QStringLiteral("Speso"), QStringLiteral("Differenza"), QStringLiteral("%")};
    return titoli.value(sezione);
}
