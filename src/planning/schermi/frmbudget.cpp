/*
 * Shows and edits the budgets of one year. Aggiorna reads the budgets from the settings, computes
 * the table against the year's archive and hands it to ModelloBudget. It is called in the
 * constructor and after every successful Imposta or Togli, so the table is always rebuilt whole.
 * Choosing a row copies its category, and its stored amount and period, into the fields. A double
 * click or Return on a row hands the category to the caller's callback. MostraBudget builds the
 * dialog, checks Letto before showing it, and passes the dialog itself as the parent for the
 * category's cards.
 */
#include "planning/schermi/frmbudget.h"
#include "archive/valori.h"

#include "ui/accessibilita.h"
#include "base/testo.h"
#include "planning/budget.h"
#include "planning/schermi/modellobudget.h"
#include "trend/andamento.h"
#include "ui/convenzioni.h"
#include "ui/frmguida.h"
#include "ui/testiguida.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace convenzioni;

// `apriCategoria` may be empty, and then opening a row does nothing.
TfrmBudget::TfrmBudget(Servizi &servizi, QWidget *padre, const QString &anno,
                       std::function<void(const QString &)> apriCategoria)
    : QDialog(padre), m_servizi(servizi), m_anno(anno), m_apriCategoria(std::move(apriCategoria))
{
    setObjectName(QStringLiteral("frmBudget"));
    setWindowTitle(budget::kDidascalia);
    FinestraFissa(this, 900, 600);
    SfondoSfumato(this, QColor(0xD6, 0xE2, 0xEE), Qt::white);
    const QFont testo = Carattere(QStringLiteral("Verdana"), 13);
    lblTitolo = Etichetta(this, QStringLiteral("lblTitolo"), QStringLiteral("Budget ") + anno, QRect(20, 10, 860, 40),
                          Carattere(QStringLiteral("Verdana"), 24, true), Qt::AlignCenter);
    ColoreTesto(lblTitolo, QColor(0x1F, 0x3A, 0x5F));
    lblSpiega = Etichetta(this, QStringLiteral("lblSpiega"),
                          QStringLiteral("Previsto e speso per categoria (le uscite dell'anno, saldate e da saldare). "
                                         "Doppio clic su una categoria per vederne le schede."),
                          QRect(20, 54, 860, 24), Carattere(QStringLiteral("Verdana"), 12), Qt::AlignCenter);

    m_modello = new ModelloBudget(this);
    lstBudget = ElencoDiRighe(this, QStringLiteral("lstBudget"), QRect(20, 86, 860, 330), m_modello);
    lstBudget->setColumnWidth(ModelloBudget::Categoria, 280);
    for (int c : {ModelloBudget::Previsto, ModelloBudget::Consuntivo, ModelloBudget::Differenza})
        lstBudget->setColumnWidth(c, 150);
    lstBudget->horizontalHeader()->setStretchLastSection(true);
    lblTotali = Etichetta(this, QStringLiteral("lblTotali"), QString(), QRect(20, 420, 860, 24), testo);

    lblCategoria = Etichetta(this, QStringLiteral("lblCategoria"), QStringLiteral("Categoria:"), QRect(20, 456, 100, 30), testo);
    txtCategoria = Nuovo<QLineEdit>(this, QStringLiteral("txtCategoria"), QRect(124, 456, 280, 30));
    txtCategoria->setMaxLength(50);
    lblImporto = Etichetta(this, QStringLiteral("lblImporto"), QStringLiteral("Importo:"), QRect(420, 456, 90, 30), testo);
    txtImporto = Nuovo<QLineEdit>(this, QStringLiteral("txtImporto"), QRect(512, 456, 140, 30));
    txtImporto->setMaxLength(20);
    lblCategoria->setBuddy(txtCategoria);
    lblImporto->setBuddy(txtImporto);
    optAnno = Nuovo<QRadioButton>(this, QStringLiteral("optAnno"), QRect(666, 452, 110, 20));
    optAnno->setText(QStringLiteral("all'anno"));
    optMese = Nuovo<QRadioButton>(this, QStringLiteral("optMese"), QRect(666, 472, 110, 20));
    optMese->setText(QStringLiteral("al mese"));
    // A new budget is for the year unless "al mese" is chosen.
    optAnno->setChecked(true);
    btnImposta = Pulsante(this, QStringLiteral("btnImposta"), QStringLiteral("Imposta"), QRect(124, 498, 130, 34));
    btnTogli = Pulsante(this, QStringLiteral("btnTogli"), QStringLiteral("Togli"), QRect(264, 498, 130, 34));
    btnImposta->setToolTip(QStringLiteral("Imposta il budget della categoria."));
    btnTogli->setToolTip(QStringLiteral("Toglie il budget della categoria."));
    for (QWidget *w : std::initializer_list<QWidget *>{txtCategoria, txtImporto, optAnno, optMese, btnImposta, btnTogli})
        w->setFont(testo);

    imgGuida = PulsanteGuida(this, QRect(690, 546, 40, 40));
    btnChiudi = Pulsante(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), QRect(750, 546, 130, 40));
    btnChiudi->setFont(testo);

    AlClic(this, {{btnImposta, &TfrmBudget::btnImpostaClick}, {btnTogli, &TfrmBudget::btnTogliClick}});
    connect(lstBudget, &QTableView::clicked, this, &TfrmBudget::lstBudgetClick);
    connect(lstBudget, &QTableView::doubleClicked, this, &TfrmBudget::lstBudgetDblClick);
    // Return on a row opens it as a double click does; the fields follow the
    // row chosen with the arrows too. Return in a field sets its budget; no
    // button takes a Return meant for the list.
    connect(lstBudget, &QTableView::activated, this, &TfrmBudget::lstBudgetDblClick);
    connect(lstBudget->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmBudget::lstBudgetClick);
    connect(txtCategoria, &QLineEdit::returnPressed, this, &TfrmBudget::btnImpostaClick);
    connect(txtImporto, &QLineEdit::returnPressed, this, &TfrmBudget::btnImpostaClick);
    NessunPredefinito({btnImposta, btnTogli, btnChiudi});
    AlClic(this, {{imgGuida, &TfrmBudget::imgGuidaClick}, {btnChiudi, &QDialog::accept}});
    // Runs in the constructor, so Letto already holds for the archive when construction ends;
    // MostraBudget checks it before showing anything.
    Aggiorna();
    accessibilita::Nomina(lstBudget, QStringLiteral("Budget per categoria"),
                          QStringLiteral("Previsto, speso, differenza e per cento di ogni categoria"));
    accessibilita::Prepara(this);
}

bool TfrmBudget::Letto() const { return m_modello->Tabella().letto; }

void TfrmBudget::Aggiorna()
{
    // A year without an archive is computed from an empty path, which Calcola treats as an empty
    // table. `letto` is forced to false so the dialog reports it as unreadable instead.
    const std::optional<QString> archivio = m_servizi.cartella.Archivio(m_anno);
    budget::Tabella t = budget::Calcola(archivio.value_or(QString()), budget::Leggi(m_servizi.cartella, m_anno));
    if (!archivio)
        t.letto = false;
    // The label reads `t` before it is moved into the model.
    lblTotali->setText(QStringLiteral("Totale previsto: %1    Totale speso: %2")
                           .arg(andamento::TestoEuro(t.totalePrevisto), andamento::TestoEuro(t.totaleSpeso)));
    m_modello->Imposta(std::move(t));
}

void TfrmBudget::btnImpostaClick()
{
    const QString categoria = testo::Trimmed(txtCategoria->text());
    if (categoria.isEmpty()) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: indicare la categoria."));
        txtCategoria->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Cents. For example "1.200,50" gives 120050; with "al mese" that budget counts 1440600 for
    // the year.
    const std::optional<qint64> importo = budget::LeggiImporto(txtImporto->text());
    if (!importo) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: l'importo indicato non è valido (per esempio 1200 o 1.200,50)."));
        txtImporto->setFocus(Qt::OtherFocusReason);
        return;
    }
    // "affitto" beside "Affitto" would be a second budget that counts none of the other's cards: asked.
    if (const QString simile = budget::CategoriaSimile(m_modello->Tabella(), categoria); !simile.isEmpty()) {
        if (!m_servizi.dialoghi->ConfermaNo(
                this, QStringLiteral("Attenzione: la categoria \"%1\" differisce da \"%2\" soltanto per le maiuscole o gli "
                                     "spazi. Le schede contano soltanto nella categoria scritta esattamente come nella "
                                     "scheda.\r\n\r\nImpostare comunque il budget di \"%1\"?")
                          .arg(categoria, simile))) {
            txtCategoria->setText(simile);
            txtCategoria->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    const budget::Previsione voce{categoria, *importo, optMese->isChecked() ? budget::Periodo::Mese : budget::Periodo::Anno};
    // Replaces any budget the category already had. On failure the table is not recomputed.
    if (!budget::Imposta(m_servizi.cartella, m_anno, voce)) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("Impossibile scrivere le impostazioni del programma."));
        return;
    }
    Aggiorna();
}

void TfrmBudget::btnTogliClick()
{
    // An empty category does nothing and shows no message. The question defaults to No.
    const QString categoria = testo::Trimmed(txtCategoria->text());
    if (categoria.isEmpty())
        return;
    if (!m_servizi.dialoghi->ConfermaNo(this, QStringLiteral("Togliere il budget della categoria \"%1\"?").arg(categoria)))
        return;
    if (!budget::Togli(m_servizi.cartella, m_anno, categoria)) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("Impossibile scrivere le impostazioni del programma."));
        return;
    }
    Aggiorna();
}

// Runs on clicks and on every selection change, including one made with the arrows.
void TfrmBudget::lstBudgetClick()
{
    const QModelIndexList righe = lstBudget->selectionModel()->selectedRows();
    if (righe.isEmpty())
        return;
    // The row without a budget has none to show: the fields are emptied, so
    // that Togli never acts on the category of the row chosen before.
    if (m_modello->RigaSenzaBudget(righe.first().row())) {
        txtCategoria->clear();
        txtImporto->clear();
        return;
    }
    const budget::Riga &r = m_modello->Tabella().righe[size_t(righe.first().row())];
    txtCategoria->setText(r.categoria);
    const budget::Previsione *voce = nullptr;
    // The row holds only the yearly figure, so the stored budget is read again to recover the
    // amount as typed and its period. When several match, the loop keeps the last one.
    const std::vector<budget::Previsione> voci = budget::Leggi(m_servizi.cartella, m_anno);
    for (const budget::Previsione &v : voci)
        if (v.categoria == r.categoria)
            voce = &v;
    if (voce) {
        // Written back in the same cents text form that LeggiImporto accepts.
        txtImporto->setText(valori::TestoCentesimi(voce->centesimi));
        (voce->periodo == budget::Periodo::Mese ? optMese : optAnno)->setChecked(true);
    }
}

void TfrmBudget::lstBudgetDblClick()
{
    const QModelIndexList righe = lstBudget->selectionModel()->selectedRows();
    // Neither the no-budget row nor a dialog without a callback opens anything.
    if (righe.isEmpty() || m_modello->RigaSenzaBudget(righe.first().row()) || !m_apriCategoria)
        return;
    m_apriCategoria(m_modello->Tabella().righe[size_t(righe.first().row())].categoria);
}

void TfrmBudget::imgGuidaClick()
{
    TfrmGuida::Mostra(m_servizi, this, budget::kTitoloGuida, testiguida::DaRisorsa(QStringLiteral(":/help/budget.txt")));
}

// `frm` is filled in after construction, and the closure holds it by reference, so the callback
// gets the dialog as parent. The constructor never runs the callback, so the null value is never
// passed. An unreadable year shows only a message.
void MostraBudget(Servizi &servizi, QWidget *padre, const QString &anno,
                  std::function<void(QWidget *padre, const QString &categoria)> apriCategoria)
{
    TfrmBudget *frm = nullptr;
    TfrmBudget dialogo(servizi, padre, anno, [&frm, apriCategoria](const QString &categoria) {
        if (apriCategoria)
            apriCategoria(frm, categoria);
    });
    frm = &dialogo;
    if (!dialogo.Letto()) {
        servizi.dialoghi->Semplice(padre, andamento::kNonLeggibile);
        return;
    }
    servizi.dialoghi->MostraModale(&dialogo);
}
