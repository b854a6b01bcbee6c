/*
 * Turns each line of a banca::Anteprima into the cells, colours, sort keys and explanations of the
 * statement review's table. ColonneEstratto gives the base model its titles and tells it which
 * columns hold the state and the amount. Each override reads m_anteprima.voci by row, so the row
 * must be a valid index. Candidate numbers index m_anteprima.aperte.
 */
#include "bank/schermi/modelloestratto.h"
#include "archive/valori.h"

#include <iterator>

namespace {

ModelloImportazione::Colonne ColonneEstratto()
{
    ModelloImportazione::Colonne c;
    // The titles must stay in the order of the Colonna enum, because the indices below are that
    // enum's values.
    c.titoli = {QStringLiteral("Stato"),       QStringLiteral("Data"),   QStringLiteral("Importo \u20AC"),
                QStringLiteral("Controparte"), QStringLiteral("Descrizione"), QStringLiteral("Schede"),
                QStringLiteral("Motivo")};
    c.stato = ModelloEstratto::Stato;
    c.importo = ModelloEstratto::Importo;
    c.fondoStato = true;
    return c;
}

} // namespace

ModelloEstratto::ModelloEstratto(QObject *padre) : ModelloDiAnteprima(ColonneEstratto(), padre) {}

QString ModelloEstratto::Candidato(int i) const
{
    // An out-of-range index gives an empty string instead of reading past the list.
    if (i < 0 || size_t(i) >= m_anteprima.aperte.size())
        return {};
    const banca::SchedaAperta &s = m_anteprima.aperte[size_t(i)];
    return QStringLiteral("%1/%2  %3  %4  scad. %5")
        .arg(s.anno)
        .arg(s.numero)
        .arg(s.nome, valori::TestoConSegno(s.entrata ? s.centesimi : -s.centesimi),
             s.scadenza.toString(QStringLiteral("dd/MM/yyyy")));
}

QColor ModelloEstratto::Colore(int riga) const
{
    switch (m_anteprima.voci[size_t(riga)].stato) {
    case banca::Stato::Saldata: return QColor(0x1E, 0x7B, 0x34);
    case banca::Stato::DaConfermare: return QColor(0xC0, 0x5A, 0x00);
    case banca::Stato::Nuova: return QColor(0x1F, 0x4E, 0x8C);
    case banca::Stato::GiaImportata: return QColor(0x70, 0x70, 0x70);
    case banca::Stato::GiaSaldata: return QColor(0x5A, 0x6A, 0x5A);
    case banca::Stato::InAttesa: return QColor(0x7A, 0x4E, 0x9C);
    case banca::Stato::Esclusa: return QColor(0x90, 0x90, 0x90);
    // Rifiutata, and any state not listed, falls through to red.
    case banca::Stato::Rifiutata: break;
    }
    return QColor(0xC0, 0x00, 0x00);
}

bool ModelloEstratto::RigaInColore(int riga) const
{
    const banca::Stato s = m_anteprima.voci[size_t(riga)].stato;
    // These three states write nothing, so the whole row is greyed, not only the state's cell.
    return s == banca::Stato::GiaImportata || s == banca::Stato::GiaSaldata || s == banca::Stato::Esclusa;
}

QString ModelloEstratto::Spiegazione(int riga) const
{
    const banca::VoceRevisione &v = m_anteprima.voci[size_t(riga)];
    // The state's text and the reason, then one line per candidate card as Candidato shows it.
    QString t = banca::TestoStato(v.stato) + QStringLiteral(": ") + v.motivo;
    for (int c : v.candidati)
        t += QLatin1Char('\n') + Candidato(c);
    return t;
}

QString ModelloEstratto::Origine(int riga) const
{
    const banca::VoceRevisione &v = m_anteprima.voci[size_t(riga)];
    // A negative or out-of-range file index gives an empty origin.
    return v.file >= 0 && size_t(v.file) < m_anteprima.file.size() ? m_anteprima.file[size_t(v.file)].origine
                                                                    : QString();
}

QVariant ModelloEstratto::ValoreOrdine(int riga, int colonna) const
{
    const banca::VoceRevisione &v = m_anteprima.voci[size_t(riga)];
    switch (colonna) {
    case Stato: {
        // What asks for the user first, what writes nothing last.
        static const banca::Stato kOrdine[] = {banca::Stato::DaConfermare, banca::Stato::Rifiutata, banca::Stato::Nuova,
                                               banca::Stato::Saldata,      banca::Stato::GiaSaldata, banca::Stato::InAttesa,
                                               banca::Stato::Esclusa,      banca::Stato::GiaImportata};
        // The rank is the state's position in kOrdine, so Nuova ranks 2; a state not in the list
        // ranks 8, after all the others.
        for (int k = 0; k < int(std::size(kOrdine)); ++k)
            if (kOrdine[k] == v.stato)
                return k;
        return int(std::size(kOrdine));
    }
    case Data:
        // The Julian day sorts dates in time order, where the dd/MM/yyyy text would sort by day
        // first.
        return v.riga.contabile.toJulianDay();
    case Importo:
        return v.riga.centesimi;
    default:
        // Other columns sort by their lowercased text, so case does not change the order.
        return Testo(riga, colonna).toLower();
    }
}

QString ModelloEstratto::Testo(int riga, int colonna) const
{
    const banca::VoceRevisione &v = m_anteprima.voci[size_t(riga)];
    switch (colonna) {
    case Stato:
        return banca::TestoStato(v.stato);
    case Data:
        return v.riga.contabile.toString(QStringLiteral("dd/MM/yyyy"));
    case Importo:
        return valori::TestoConSegno(v.riga.centesimi);
    case Controparte:
        return v.riga.controparte;
    case Descrizione:
        return v.riga.testo;
    case Schede: {
        // Lines waiting for a choice list every candidate as year/number joined by ", "; other
        // states use the preview's own text.
        if (v.stato == banca::Stato::DaConfermare) {
            QStringList c;
            for (int i : v.candidati)
                c << m_anteprima.aperte[size_t(i)].anno + QLatin1Char('/')
                         + QString::number(m_anteprima.aperte[size_t(i)].numero);
            return c.join(QStringLiteral(", "));
        }
        const QString s = m_anteprima.Schede(v);
        // A lone "-" is shown as an empty cell.
        return s == QLatin1String("-") ? QString() : s;
    }
    case Motivo:
        return v.motivo;
    default:
        return {};
    }
}
