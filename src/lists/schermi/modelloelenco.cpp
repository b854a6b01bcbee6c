/*
 * Holds a list's lines in a model that hands out text only for the rows a view asks for, and shows
 * them in a read-only, single-selection list view with rows of one fixed size. The view creates
 * and owns its model. A screen fills the list through Modello()->Imposta, picks a row with
 * Seleziona or SelezionaPrima, and reads it back with Selezionata. A left double click on an item
 * emits doppioClic after the view's usual handling.
 */
#include "lists/schermi/modelloelenco.h"

#include "ui/convenzioni.h"

#include <QMouseEvent>
#include <QStyledItemDelegate>

void ModelloElenco::Imposta(elenco::Righe righe)
{
    // The reset around the move tells every attached view that all rows changed, so none keeps an
    // index into the old vector.
    beginResetModel();
    m_righe = std::move(righe);
    endResetModel();
}

int ModelloElenco::rowCount(const QModelIndex &padre) const
{
    // A flat list: only the invisible root has rows, and any valid parent has none.
    return padre.isValid() ? 0 : int(m_righe.size());
}

QVariant ModelloElenco::data(const QModelIndex &indice, int ruolo) const
{
    // Rows outside the vector give an empty value instead of reading past its end, e.g. row 5 of a
    // five-line list.
    if (!indice.isValid() || indice.row() < 0 || size_t(indice.row()) >= m_righe.size())
        return {};
    // Display and tooltip get the same decoded text, and every other role is left empty so the
    // view falls back to its defaults.
    if (ruolo == Qt::DisplayRole || ruolo == Qt::ToolTipRole)
        return elenco::Testo(m_righe[size_t(indice.row())]);
    return {};
}

namespace {

// Every item as wide as the longest line can be, one text line high.
class DelegatoRiga : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &) const override
    {
        // The fixed width of 1600 gives the horizontal scroll bar something to scroll over. The
        // height is one text line plus 4 pixels, and with uniform item sizes that one size serves
        // every row.
        return QSize(1600, o.fontMetrics.height() + 4);
    }
};

} // namespace

ListaRighe::ListaRighe(QWidget *padre, const QString &nome) : QListView(padre), m_modello(new ModelloElenco(this))
{
    setObjectName(nome);
    setModel(m_modello);
    setItemDelegate(new DelegatoRiga(this));
    setUniformItemSizes(true);
    setFont(convenzioni::Carattere(QStringLiteral("Courier New"), 16));
    QPalette p = palette();
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
}

qsizetype ListaRighe::Selezionata() const
{
    const QModelIndex i = currentIndex();
    // A current index that is not selected counts as no line, the same as no current index.
    return i.isValid() && selectionModel()->isSelected(i) ? i.row() : -1;
}

void ListaRighe::Seleziona(qsizetype riga)
{
    // Out-of-range rows, including the -1 that Selezionata gives for none, are ignored and leave
    // the selection as it was.
    if (riga < 0 || riga >= m_modello->rowCount())
        return;
    const QModelIndex i = m_modello->index(int(riga));
    setCurrentIndex(i);
    scrollTo(i, QAbstractItemView::EnsureVisible);
}

void ListaRighe::SelezionaPrima()
{
    if (m_modello->rowCount() > 0)
        Seleziona(0);
}

void ListaRighe::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The base handling runs first. The signal then fires only for a left double click that lands
    // on an item, not on the empty area below the last line.
    QListView::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid())
        emit doppioClic();
}
