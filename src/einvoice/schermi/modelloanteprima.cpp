#include "einvoice/schermi/modelloanteprima.h"

#include <QBrush>
#include <QColor>

void ModelloAnteprima::Imposta(fatture::Anteprima a)
{
    beginResetModel();
    m_anteprima = std::move(a);
    endResetModel();
}

int ModelloAnteprima::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : static_cast<int>(m_anteprima.voci.size());
}

int ModelloAnteprima::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : NumeroColonne; }

namespace {

bool ConScheda(fatture::Stato s)
{
    return s != fatture::Stato::Errore && s != fatture::Stato::Nessuna;
}

} // namespace

QVariant ModelloAnteprima::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= NumeroColonne)
        return {};
    const fatture::Voce &v = m_anteprima.voci[static_cast<size_t>(indice.row())];
    const bool scheda = ConScheda(v.stato);
    if (ruolo == Qt::ForegroundRole) {
        switch (v.stato) {
        case fatture::Stato::Errore:
            return QBrush(QColor(0xC0, 0x00, 0x00));
        case fatture::Stato::GiaImportata:
        case fatture::Stato::Nessuna:
        case fatture::Stato::Doppione:
        case fatture::Stato::AltroAnno:
            return QBrush(QColor(0x70, 0x70, 0x70));
        case fatture::Stato::Nuova:
            return indice.column() == Movimento && v.scheda.Uscita == kSi ? QBrush(QColor(0xFF, 0x00, 0x00)) : QVariant();
        }
    }
    if (ruolo == Qt::TextAlignmentRole && indice.column() == Importo)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (ruolo == Qt::ToolTipRole) {
        if (indice.column() == File)
            return v.origine;
        return fatture::TestoStato(v) + (v.motivo.isEmpty() || !scheda ? QString() : QStringLiteral(" (") + v.motivo + QLatin1Char(')'))
               + QLatin1Char('\n') + v.origine;
    }
    if (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole)
        return {};
    switch (indice.column()) {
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
        return scheda ? v.scheda.Categoria : QString();
    case Causale:
        return scheda ? v.scheda.Causale : v.motivo; // for a file without cards: why
    case File:
        return v.file >= 0 && v.file < static_cast<int>(m_anteprima.file.size())
                   ? m_anteprima.file[static_cast<size_t>(v.file)].nome
                   : v.origine;
    default:
        return {};
    }
}

Qt::ItemFlags ModelloAnteprima::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    if (indice.isValid() && indice.column() == Categoria && indice.row() < rowCount()
        && m_anteprima.voci[static_cast<size_t>(indice.row())].stato == fatture::Stato::Nuova)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModelloAnteprima::setData(const QModelIndex &indice, const QVariant &valore, int ruolo)
{
    if (ruolo != Qt::EditRole || !(flags(indice) & Qt::ItemIsEditable))
        return false;
    fatture::Voce &v = m_anteprima.voci[static_cast<size_t>(indice.row())];
    if (!fatture::ScegliCategoria(v, valore.toString()))
        return false;
    emit dataChanged(indice, indice);
    return true;
}

QVariant ModelloAnteprima::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole)
        return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
    static const char *const kTitoli[] = {"Stato", "Anno", "Movimento", "Data", "Scadenza", "Controparte",
                                          "Importo \u20AC", "Categoria", "Causale o motivo", "File"};
    return sezione >= 0 && sezione < NumeroColonne ? QString::fromUtf8(kTitoli[sezione]) : QVariant();
}
