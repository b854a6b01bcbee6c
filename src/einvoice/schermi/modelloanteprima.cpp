/*
 * Fills the import preview's table of electronic invoices: each row is one line of the preview,
 * and its state decides which cells carry text, its colour and whether its category can be
 * changed. `ConScheda` splits the states into rows that stand for a card and rows that do not
 * (refused files and documents without a card). Texts, colours and explanations are asked for by
 * the base model through the overridden hooks. An edit of the category goes through
 * `fatture::ScegliCategoria` before the row changes.
 */
#include "einvoice/schermi/modelloanteprima.h"

#include <QBrush>

namespace {

// True for every state that stands for a card; only `Errore` and `Nessuna` have none, so their
// rows show only the state, the reason and the file.
bool ConScheda(fatture::Stato s)
{
    return s != fatture::Stato::Errore && s != fatture::Stato::Nessuna;
}

ModelloImportazione::Colonne ColonneAnteprima()
{
    // The titles follow the order of the `Colonna` enum, so that a title's index is its column;
    // the base is also told which columns hold the state, the amount and the file.
    ModelloImportazione::Colonne c;
    c.titoli = {QStringLiteral("Stato"),        QStringLiteral("Anno"),         QStringLiteral("Movimento"),
                QStringLiteral("Data"),         QStringLiteral("Scadenza"),     QStringLiteral("Controparte"),
                QStringLiteral("Importo \u20AC"), QStringLiteral("Categoria"),  QStringLiteral("Causale o motivo"),
                QStringLiteral("File")};
    c.stato = ModelloAnteprima::Stato;
    c.importo = ModelloAnteprima::Importo;
    c.file = ModelloAnteprima::File;
    return c;
}

} // namespace

ModelloAnteprima::ModelloAnteprima(QObject *padre) : ModelloDiAnteprima(ColonneAnteprima(), padre) {}

QColor ModelloAnteprima::Colore(int riga) const
{
    // A new card returns an invalid colour, which leaves the row in the text's own colour.
    switch (m_anteprima.voci[size_t(riga)].stato) {
    case fatture::Stato::Errore:
        return QColor(0xC0, 0x00, 0x00);
    case fatture::Stato::ImportoDiverso:
        return QColor(0xC0, 0x5A, 0x00);
    case fatture::Stato::GiaImportata:
    case fatture::Stato::Nessuna:
    case fatture::Stato::Doppione:
    case fatture::Stato::AltroAnno:
        return QColor(0x70, 0x70, 0x70);
    case fatture::Stato::Nuova:
        break;
    }
    return {};
}

QVariant ModelloAnteprima::PrimoPiano(int riga, int colonna) const
{
    const fatture::RigaAnteprima &v = m_anteprima.voci[size_t(riga)];
    // On a new card only the Movimento cell of an expense is red, and the other cells get no
    // brush; every other state keeps the base model's foreground.
    if (v.stato == fatture::Stato::Nuova)
        return colonna == Movimento && v.scheda.Uscita == kSi ? QBrush(QColor(0xFF, 0x00, 0x00)) : QVariant();
    return ModelloImportazione::PrimoPiano(riga, colonna);
}

QString ModelloAnteprima::Spiegazione(int riga) const
{
    const fatture::RigaAnteprima &v = m_anteprima.voci[size_t(riga)];
    // The reason follows the state in brackets only on a row with a card; a row without one shows
    // its reason in the Causale column instead.
    return fatture::TestoStato(v)
           + (v.motivo.isEmpty() || !ConScheda(v.stato) ? QString() : QStringLiteral(" (") + v.motivo + QLatin1Char(')'));
}

QString ModelloAnteprima::Testo(int riga, int colonna) const
{
    const fatture::RigaAnteprima &v = m_anteprima.voci[size_t(riga)];
    const bool scheda = ConScheda(v.stato);
    switch (colonna) {
    case Stato:
        return scheda ? fatture::TestoStato(v)
                      : v.stato == fatture::Stato::Errore ? QStringLiteral("errore") : QStringLiteral("nessuna scheda");
    case Anno:
        return scheda ? v.anno : QString();
    case Movimento:
        return scheda ? (v.scheda.Entrata == kSi ? QStringLiteral("Entrata") : QStringLiteral("Uscita")) : QString();
    case Data:
        return scheda ? v.scheda.Data : QString();
    case Scadenza:
        return scheda ? v.scheda.DataSca : QString();
    case Controparte:
        return scheda ? fatture::Controparte(v.scheda) : QString();
    case Importo:
        return scheda ? v.scheda.Importo : QString();
    case Categoria:
        // Only a card to be made has a category to propose: one already imported keeps its own in the archive.
        return scheda && v.stato != fatture::Stato::GiaImportata ? v.scheda.Categoria : QString();
    case Causale:
        // Here the reason takes the place of the causale: a refused file or a document without a
        // card tells why it gave nothing.
        return scheda ? v.scheda.Causale : v.motivo; // for a file without cards: why
    case File:
        // The row's file index is used only while it falls inside the preview's list of files;
        // otherwise the row's own origin is shown.
        return v.file >= 0 && v.file < static_cast<int>(m_anteprima.file.size())
                   ? m_anteprima.file[static_cast<size_t>(v.file)].nome
                   : v.origine;
    default:
        return {};
    }
}

Qt::ItemFlags ModelloAnteprima::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = ModelloImportazione::flags(indice);
    // Only the Categoria cell of a new card is editable; the row is checked against `rowCount()`
    // before `voci` is indexed.
    if (indice.isValid() && indice.column() == Categoria && indice.row() < rowCount()
        && m_anteprima.voci[static_cast<size_t>(indice.row())].stato == fatture::Stato::Nuova)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModelloAnteprima::setData(const QModelIndex &indice, const QVariant &valore, int ruolo)
{
    // Any other role, or a cell that is not editable, is refused, so only a new card's category
    // ever reaches `ScegliCategoria`.
    if (ruolo != Qt::EditRole || !(flags(indice) & Qt::ItemIsEditable))
        return false;
    fatture::RigaAnteprima &v = m_anteprima.voci[static_cast<size_t>(indice.row())];
    // The category is refused when `ScegliCategoria` rejects it: then the row keeps its value and
    // no change is signalled.
    if (!fatture::ScegliCategoria(v, valore.toString()))
        return false;
    emit dataChanged(indice, indice);
    return true;
}
