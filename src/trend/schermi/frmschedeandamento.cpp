/*
 * Lists the cards behind a chart bar. The dialog asks andamento::Elenca for the cards of the
 * selection, hands a copy of the list to ModelloSchedeAndamento and shows it in a read-only,
 * one-row-at-a-time table with the total below. btnSchedaClick maps the current row back to a card
 * number through the model's list. It reads that card again from the archive and passes it to the
 * Servizi vediScheda callback when one is set. A double click and Enter on the grid both end in
 * btnSchedaClick.
 */
#include "trend/schermi/frmschedeandamento.h"

#include "base/formato.h"
#include "register/schedearchivio.h"
#include "trend/schermi/frmandamento.h"
#include "ui/accessibilita.h"
#include "ui/convenzioni.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace convenzioni;

namespace andamento {
// Only exactly one takes the singular; zero and every other count take the plural, so 0 gives "0
// schede".
QString TestoSchede(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 scheda") : QStringLiteral("%1 schede").arg(n);
}
} // namespace andamento

void ModelloSchedeAndamento::Imposta(std::vector<andamento::SchedaElencata> schede)
{
    // The reset brackets make attached views drop their old rows and ask rowCount again; swapping
    // m_schede without them would leave views reading rows that may no longer exist.
    beginResetModel();
    m_schede = std::move(schede);
    endResetModel();
}

int ModelloSchedeAndamento::rowCount(const QModelIndex &padre) const
{
    // The model is a flat table: a valid parent, meaning a child level, has no rows.
    return padre.isValid() ? 0 : int(m_schede.size());
}

int ModelloSchedeAndamento::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : kColonne; }

QVariant ModelloSchedeAndamento::data(const QModelIndex &indice, int ruolo) const
{
    // Guards against an index whose row is past the current list, for example one from before a
    // reset.
    if (!indice.isValid() || indice.row() >= int(m_schede.size()))
        return {};
    const andamento::SchedaElencata &s = m_schede[size_t(indice.row())];
    // Alignment is answered for every column before the role filter below; number and amount are
    // right-aligned so that their digits line up.
    if (ruolo == Qt::TextAlignmentRole)
        return int((indice.column() == Importo || indice.column() == Numero ? Qt::AlignRight : Qt::AlignLeft)
                   | Qt::AlignVCenter);
    // Tooltips repeat the display text, so a value cut short by a narrow column can still be read
    // in full.
    if (ruolo != Qt::DisplayRole && ruolo != Qt::ToolTipRole)
        return {};
    switch (indice.column()) {
    case Numero:
        return QString::number(s.numero);
    case Data:
        return formato::TestoData(s.data);
    case Causale:
        return s.causale;
    case Categoria:
        return s.categoria;
    case Controparte:
        return s.controparte;
    case Importo:
        return andamento::TestoEuro(s.centesimi);
    default:
        return {};
    }
}

QVariant ModelloSchedeAndamento::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    // Vertical headers and other roles keep the base class behaviour.
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole)
        return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
    // The titles follow the order of the Colonna enum; a section outside it yields an empty
    // QVariant.
    static const QStringList titoli = {QStringLiteral("N."), QStringLiteral("Data"), QStringLiteral("Causale"),
                                       QStringLiteral("Categoria"), QStringLiteral("Pagatore / Beneficiario"),
                                       QStringLiteral("Importo")};
    return sezione >= 0 && sezione < titoli.size() ? titoli[sezione] : QVariant();
}

TfrmSchedeAndamento::TfrmSchedeAndamento(Servizi &servizi, QWidget *padre, const QString &archivio,
                                         const andamento::Selezione &selezione, const QString &titolo)
    : QDialog(padre), m_servizi(servizi), m_archivio(archivio), m_modello(new ModelloSchedeAndamento(this))
{
    setObjectName(QStringLiteral("frmSchedeAndamento"));
    setWindowTitle(QStringLiteral(" Finorda - ") + titolo);
    FinestraFissa(this, 860, 520);
    SfondoSfumato(this, QColor(0xD6, 0xE2, 0xEE), Qt::white);
    const QFont grassetto = Carattere(QStringLiteral("Verdana"), 15, true);
    const QFont testo = Carattere(QStringLiteral("Verdana"), 13);
    lblTitolo = Etichetta(this, QStringLiteral("lblTitolo"), titolo, QRect(16, 8, 828, 28), grassetto);
    // The causale is trimmed, so a blank one adds no suffix to the interval line.
    const QString causale = selezione.causale.trimmed();
    lblIntervallo = Etichetta(this, QStringLiteral("lblIntervallo"),
                              QStringLiteral("Dal %1 al %2").arg(formato::TestoData(selezione.dal), formato::TestoData(selezione.al))
                                  + (causale.isEmpty() ? QString() : QStringLiteral(" - Causale: ") + causale),
                              QRect(16, 38, 828, 24), testo);

    // m_elencate keeps the list, its total and whether the archive was read, and stays available
    // through Elencate(); Imposta takes its argument by value, so the model gets its own copy of
    // the list.
    m_elencate = andamento::Elenca(m_archivio, selezione);
    m_modello->Imposta(m_elencate.schede);
    grdSchede = Griglia(this, QStringLiteral("grdSchede"), QRect(16, 68, 828, 380), m_modello);
    grdSchede->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSchede->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSchede->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSchede->setFont(Carattere(QStringLiteral("Verdana"), 12));
    // Widths cover only the first five columns; the sixth, the amount, fills the rest through
    // setStretchLastSection.
    const int larghezze[] = {62, 100, 250, 150, 150};
    for (int c = 0; c < 5; ++c)
        grdSchede->setColumnWidth(c, larghezze[c]);
    grdSchede->horizontalHeader()->setStretchLastSection(true);
    grdSchede->setAccessibleName(titolo);
    // Selecting the first row gives Enter and "Mostra scheda" a current row as soon as the dialog
    // opens.
    if (m_modello->rowCount() > 0)
        grdSchede->selectRow(0);

    // When the archive could not be read, a warning takes the place of the total, rather than a
    // total of zero.
    lblTotale = Etichetta(this, QStringLiteral("lblTotale"),
                          m_elencate.letto ? QStringLiteral("Totale: %1 - %2").arg(andamento::TestoEuro(m_elencate.totale),
                                                                                  andamento::TestoSchede(qsizetype(m_elencate.schede.size())))
                                           : QStringLiteral("Attenzione: il file di archivio non risulta accessibile."),
                          QRect(16, 456, 480, 28), grassetto);
    btnScheda = Pulsante(this, QStringLiteral("btnScheda"), QStringLiteral("Mostra scheda"), QRect(540, 470, 170, 36));
    btnChiudi = Pulsante(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), QRect(720, 470, 124, 36));
    // autoDefault is off, so neither button becomes the dialog's default when focused and takes
    // Enter away from the grid's handler.
    for (QPushButton *b : {btnScheda, btnChiudi}) {
        b->setFont(testo);
        b->setAutoDefault(false);
    }
    btnScheda->setAccessibleDescription(QStringLiteral("Mostra la scheda selezionata (doppio clic o Invio sulla riga)."));
    // With no rows the button is disabled; btnSchedaClick still checks the row itself.
    btnScheda->setEnabled(m_modello->rowCount() > 0);

    connect(grdSchede, &QAbstractItemView::doubleClicked, this, &TfrmSchedeAndamento::grdSchedeDblClick);
    AlClic(this, {{btnScheda, &TfrmSchedeAndamento::btnSchedaClick},
                  {btnChiudi, &TfrmSchedeAndamento::btnChiudiClick}});
    // Enter on a line shows its card, as a double click does.
    SuTastoPremuto(grdSchede, [this](QKeyEvent *e) {
        if (!TastoInvio(e))
            return false;
        grdSchedeDblClick();
        return true;
    });
    accessibilita::Prepara(this);
}

void TfrmSchedeAndamento::grdSchedeDblClick() { btnSchedaClick(); }

void TfrmSchedeAndamento::btnSchedaClick()
{
    // The current index, not the selection, decides which card opens; an invalid index, or a row
    // past the list, gives the warning instead.
    const QModelIndex i = grdSchede->currentIndex();
    if (!i.isValid() || i.row() >= int(m_modello->Schede().size())) {
        m_servizi.dialoghi->Avviso(this, andamento::kNessunaSchedaScelta);
        return;
    }
    const qint64 numero = m_modello->Schede()[size_t(i.row())].numero;
    // The card is read afresh from the archive by its number; when the read fails (an empty
    // optional), kNonLeggibile is shown and nothing opens.
    const std::optional<TSchedaMovimento> scheda = schedalogica::LeggiScheda(m_archivio, numero);
    if (!scheda) {
        m_servizi.dialoghi->Semplice(this, andamento::kNonLeggibile);
        return;
    }
    // Without a vediScheda service, the click ends here silently.
    if (m_servizi.vediScheda)
        m_servizi.vediScheda(this, *scheda, numero);
}

void TfrmSchedeAndamento::btnChiudiClick() { close(); }

void TfrmSchedeAndamento::showEvent(QShowEvent *e)
{
    // The dialog is centred on every show, after the base class has handled the event.
    QDialog::showEvent(e);
    convenzioni::CentraSulloSchermo(this);
}
