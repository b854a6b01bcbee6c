#include "bank/schermi/modelloestratto.h"

#include <QBrush>
#include <QColor>

void ModelloEstratto::Imposta(banca::Anteprima a)
{
    beginResetModel();
    m_anteprima = std::move(a);
    endResetModel();
}

void ModelloEstratto::RigaCambiata(int riga)
{
    if (riga >= 0 && riga < rowCount())
        emit dataChanged(index(riga, 0), index(riga, NumeroColonne - 1));
}

QString ModelloEstratto::Candidato(int i) const
{
    if (i < 0 || size_t(i) >= m_anteprima.aperte.size())
        return {};
    const banca::SchedaAperta &s = m_anteprima.aperte[size_t(i)];
    return QStringLiteral("%1/%2  %3  %4  scad. %5")
        .arg(s.anno)
        .arg(s.numero)
        .arg(s.nome, banca::TestoConSegno(s.entrata ? s.centesimi : -s.centesimi),
             s.scadenza.toString(QStringLiteral("dd/MM/yyyy")));
}

int ModelloEstratto::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_anteprima.voci.size());
}

int ModelloEstratto::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : NumeroColonne; }

namespace {

QColor Colore(banca::Stato s)
{
    switch (s) {
    case banca::Stato::Saldata: return QColor(0x1E, 0x7B, 0x34);
    case banca::Stato::DaConfermare: return QColor(0xC0, 0x5A, 0x00);
    case banca::Stato::Nuova: return QColor(0x1F, 0x4E, 0x8C);
    case banca::Stato::GiaImportata: return QColor(0x70, 0x70, 0x70);
    case banca::Stato::InAttesa: return QColor(0x7A, 0x4E, 0x9C);
    case banca::Stato::Esclusa: return QColor(0x90, 0x90, 0x90);
    case banca::Stato::Rifiutata: break;
    }
    return QColor(0xC0, 0x00, 0x00);
}

} // namespace

QVariant ModelloEstratto::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= NumeroColonne)
        return {};
    const banca::Voce &v = m_anteprima.voci[size_t(indice.row())];
    if (ruolo == Qt::ForegroundRole)
        return indice.column() == Stato || v.stato == banca::Stato::GiaImportata || v.stato == banca::Stato::Esclusa
                   ? QBrush(Colore(v.stato))
                   : QVariant();
    if (ruolo == Qt::BackgroundRole && indice.column() == Stato) {
        QColor c = Colore(v.stato);
        c.setAlpha(36);
        return QBrush(c);
    }
    if (ruolo == Qt::TextAlignmentRole && indice.column() == Importo)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (ruolo == Qt::ToolTipRole) {
        QString t = banca::TestoStato(v.stato) + QStringLiteral(": ") + v.motivo;
        for (int c : v.candidati)
            t += QLatin1Char('\n') + Candidato(c);
        if (v.file >= 0 && size_t(v.file) < m_anteprima.file.size())
            t += QLatin1Char('\n') + m_anteprima.file[size_t(v.file)].origine;
        return t;
    }
    if (ruolo != Qt::DisplayRole)
        return {};
    switch (indice.column()) {
    case Stato:
        return banca::TestoStato(v.stato);
    case Data:
        return v.riga.contabile.toString(QStringLiteral("dd/MM/yyyy"));
    case Importo:
        return banca::TestoConSegno(v.riga.centesimi);
    case Controparte:
        return v.riga.controparte;
    case Descrizione:
        return v.riga.testo;
    case Schede: {
        if (v.stato == banca::Stato::DaConfermare) {
            QStringList c;
            for (int i : v.candidati)
                c << m_anteprima.aperte[size_t(i)].anno + QLatin1Char('/')
                         + QString::number(m_anteprima.aperte[size_t(i)].numero);
            return c.join(QStringLiteral(", "));
        }
        const QString s = m_anteprima.Schede(v);
        return s == QLatin1String("-") ? QString() : s;
    }
    case Motivo:
        return v.motivo;
    default:
        return {};
    }
}

QVariant ModelloEstratto::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole)
        return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
    static const char *const kTitoli[] = {"Stato", "Data", "Importo \u20AC", "Controparte", "Descrizione",
                                          "Schede", "Motivo"};
    return sezione >= 0 && sezione < NumeroColonne ? QString::fromUtf8(kTitoli[sezione]) : QVariant();
}
