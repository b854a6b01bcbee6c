/*
 * The review window for bank statements: it reads the chosen statement files through
 * banca::PreparaEstratti into a ModelloEstratto, which the list shows through a sorting proxy, and
 * writes them through banca::Registra. The user can confirm a candidate card, turn a line into a
 * new card or leave it out. Rileggi rebuilds the whole preview from m_percorsi and the profile
 * field, and Riepilogo then resets the counts and the Registra and F3 buttons. Each change to a
 * line goes through CambiaRiga, which sets m_scelte so that rereading, emptying the list or
 * closing asks first. The candidate box and the line buttons follow the current line through
 * grdEstrattoSelectionChanged.
 */
#include "bank/schermi/frmestrattoconto.h"

#include "base/cp1252.h"
#include "bank/schermi/frmprofilocolonne.h"
#include "bank/schermi/modelloestratto.h"
#include "import/raccolta.h"
#include "register/schedearchivio.h"
#include "settings/impostazioni.h"
#include "ui/convenzioni.h"
#include "ui/frmguida.h"
#include "ui/testiguida.h"

#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QStringDecoder>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>

using namespace convenzioni;

namespace {

const QString kTitolo = QStringLiteral(" Finorda - Estratto conto");
const QString kSuggerimentoIniziale =
    QStringLiteral("Ogni riga è un movimento della banca: nulla viene scritto fino a «Registra».");

// How the shared import window looks for statements: its name, size, band images and positions,
// and the three texts it asks with. These are the file prompt, the file dialog's filter and the
// folder prompt.
TfrmImportazione::Aspetto AspettoEstratto()
{
    TfrmImportazione::Aspetto a;
    a.nome = QStringLiteral("frmEstrattoConto");
    a.titolo = kTitolo;
    a.dimensione = QSize(980, 620);
    a.testata = QStringLiteral(":/img/titolo_estratto.svg");
    a.immagineFile = QStringLiteral(":/img/cmd_estratto.svg");
    a.immagineCartella = QStringLiteral(":/img/cartella_fatture.svg");
    a.postoFile = QRect(700, 14, 48, 48);
    a.postoCartella = QRect(760, 14, 48, 48);
    a.domande = {QStringLiteral("Selezionare gli estratti conto da riconciliare:"),
                 QStringLiteral("Estratti conto (*.xml *.txt *.cbi *.csv *.xlsx *.xls *.ofx *.qfx *.sta *.mt940 *.940 "
                                "*.zip *.XML *.TXT *.CBI *.CSV *.XLSX *.XLS *.OFX *.QFX *.STA *.MT940 *.ZIP);;"
                                "Tutti i file (*)"),
                 QStringLiteral("Selezionare la cartella degli estratti conto:")};
    // A path chosen again is read once: its lines would only come back as
    // repeated ones.
    a.unaVoltaPerPercorso = true;
    return a;
}

} // namespace

// Every line button, the candidate box and Registra start disabled; Riepilogo and
// grdEstrattoSelectionChanged turn them on once lines are read and one is current.
TfrmEstrattoConto::TfrmEstrattoConto(Servizi &servizi, QWidget *padre, IScegliEstratti *scegli)
    : TfrmImportazione(servizi, padre, scegli, AspettoEstratto()), m_modello(new ModelloEstratto(this))
{
    cmdGuida = new ImmagineComando(Banda(), QStringLiteral("cmdGuida"), QStringLiteral(":/img/cmd_guida.svg"),
                                   QRect(900, 14, 48, 48));
    cmdSvuota = new ImmagineComando(Banda(), QStringLiteral("cmdSvuota"), QStringLiteral(":/img/cancella.svg"),
                                    QRect(820, 14, 48, 48));
    cmdSvuota->setToolTip(QStringLiteral("Svuota l'elenco"));
    // The band's commands in the order they stand, left to right.
    QWidget::setTabOrder(cmdCartella, cmdSvuota);
    QWidget::setTabOrder(cmdSvuota, cmdGuida);
    cmdFile->setToolTip(QStringLiteral("Scegli gli estratti conto"));
    cmdCartella->setToolTip(QStringLiteral("Scegli una cartella di estratti conto"));
    cmdGuida->setToolTip(QStringLiteral("Guida"));

    // Sorted on a click on a column's heading (dates as dates, amounts as numbers, the lines to confirm
    // first); the list keeps the statement's order until then.
    m_ordine = new QSortFilterProxyModel(this);
    m_ordine->setSourceModel(m_modello);
    m_ordine->setSortRole(ModelloImportazione::kRuoloOrdine);
    grdEstratto = Elenco(QStringLiteral("grdEstratto"), QRect(10, 86, 960, 370), m_ordine,
                         {110, 86, 90, 170, 250, 110});
    grdEstratto->setSortingEnabled(true);
    // Column -1 means no sorted column, so the proxy keeps the model's own order until a heading
    // is clicked.
    grdEstratto->sortByColumn(-1, Qt::AscendingOrder);

    const QFont didascalia = Carattere(QStringLiteral("Verdana"), 13, true);
    lblCandidati = Etichetta(this, QStringLiteral("lblCandidati"), QStringLiteral("Scheda da saldare:"),
                             QRect(14, 468, 170, 28), didascalia);
    cboCandidati = Nuovo<QComboBox>(this, QStringLiteral("cboCandidati"), QRect(186, 468, 420, 28));
    cboCandidati->setFont(Carattere(QStringLiteral("Verdana"), 12));
    cboCandidati->setAccessibleName(lblCandidati->text());
    cmdAccetta = Pulsante(this, QStringLiteral("cmdAccetta"), QStringLiteral("Accetta"), QRect(616, 466, 110, 32));
    cmdNuova = Pulsante(this, QStringLiteral("cmdNuova"), QStringLiteral("Nuova scheda"), QRect(734, 466, 120, 32));
    cmdEscludi = Pulsante(this, QStringLiteral("cmdEscludi"), QStringLiteral("Escludi"), QRect(862, 466, 108, 32));

    RigaRiepilogo(QRect(14, 506, 700, 26));
    lblProfilo = Etichetta(this, QStringLiteral("lblProfilo"), QStringLiteral("Profilo di colonne:"),
                           QRect(14, 542, 170, 28), didascalia);
    txtProfilo = Nuovo<QLineEdit>(this, QStringLiteral("txtProfilo"), QRect(186, 542, 250, 28));
    txtProfilo->setFont(Carattere(QStringLiteral("Verdana"), 12));
    txtProfilo->setMaxLength(50);
    txtProfilo->setAccessibleName(lblProfilo->text());
    cmdColonne = Pulsante(this, QStringLiteral("cmdColonne"), QStringLiteral("Colonne..."), QRect(446, 540, 110, 32));
    cmdProssima = Pulsante(this, QStringLiteral("cmdProssima"), QStringLiteral("Da confermare (F3)"),
                           QRect(566, 540, 166, 32));
    cmdProssima->setFont(Carattere(QStringLiteral("Verdana"), 10));
    cmdProssima->setAutoDefault(false);
    cmdProssima->setEnabled(false);
    // The shortcut checks the button's state itself: F3 does nothing when no line is to confirm,
    // just as the disabled button would.
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, [this] {
        if (cmdProssima->isEnabled())
            cmdProssimaClick();
    });
    cmdRegistra = Pulsante(this, QStringLiteral("cmdRegistra"), QStringLiteral("Registra"), QRect(740, 522, 110, 34));
    cmdAnnulla = Pulsante(this, QStringLiteral("cmdAnnulla"), QStringLiteral("Annulla"), QRect(860, 522, 110, 34));
    cmdRegistra->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(cboCandidati), static_cast<QWidget *>(cmdAccetta),
                       static_cast<QWidget *>(cmdNuova), static_cast<QWidget *>(cmdEscludi)})
        w->setEnabled(false);

    RigaInformazioni(kSuggerimentoIniziale, QRect(0, 584, 980, 36), grdEstratto, {
        {cmdFile, QStringLiteral("Sceglie gli estratti conto: CBI, camt, CSV, XLSX, XLS, OFX o raccolte .zip (anche trascinandoli qui).")},
        {cmdCartella, QStringLiteral("Sceglie una cartella: vi si cercano gli estratti conto a ogni livello.")},
        {cmdGuida, QStringLiteral("Visualizza la pagina della guida sensibile al contesto.")},
        {cmdSvuota, QStringLiteral("Svuota l'elenco: i file scelti finora sono tolti, nulla viene registrato.")},
        {cboCandidati, QStringLiteral("Le schede aperte che il movimento può saldare.")},
        {cmdAccetta, QStringLiteral("Il movimento salda la scheda scelta.")},
        {cmdNuova, QStringLiteral("Il movimento diventa una nuova scheda, già saldata.")},
        {cmdEscludi, QStringLiteral("Il movimento non viene registrato.")},
        {txtProfilo, QStringLiteral("Per i file CSV, XLSX o XLS di una banca sconosciuta: il profilo che dice che cosa c'è in ogni colonna.")},
        {cmdColonne, QStringLiteral("Indica le colonne del file e le conserva nel profilo con il nome scritto a sinistra.")},
        {cmdProssima, QStringLiteral("Va al prossimo movimento da confermare (tasto F3).")},
        {cmdRegistra, QStringLiteral("Salda le schede e inserisce le nuove schede dell'elenco.")},
        {cmdAnnulla, QStringLiteral("Chiude senza scrivere nulla.")},
    });
    lblRiepilogo->setText(QStringLiteral("Scegliere o trascinare qui i file degli estratti conto."));

    AlClic(this, {{cmdGuida, &TfrmEstrattoConto::cmdGuidaClick}, {cmdSvuota, &TfrmEstrattoConto::cmdSvuotaClick}});
    // Both the current row changing and the model being reset refresh the candidate box. After a
    // reset, the old view row may stand for another line.
    connect(grdEstratto->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmEstrattoConto::grdEstrattoSelectionChanged);
    connect(m_modello, &QAbstractItemModel::modelReset, this, &TfrmEstrattoConto::grdEstrattoSelectionChanged);
    AlClic(this, {{cmdAccetta, &TfrmEstrattoConto::cmdAccettaClick}, {cmdNuova, &TfrmEstrattoConto::cmdNuovaClick},
                  {cmdEscludi, &TfrmEstrattoConto::cmdEscludiClick}, {cmdColonne, &TfrmEstrattoConto::cmdColonneClick},
                  {cmdProssima, &TfrmEstrattoConto::cmdProssimaClick}});
    // A profile changed reads the files again; the focus passing through
    // the field does not, and choices made on the lines are not lost
    // without a question.
    connect(txtProfilo, &QLineEdit::editingFinished, this, [this] {
        // Nothing read yet, or the same profile the lines were read with: editingFinished also
        // fires on a mere focus change, so this avoids a useless reread.
        if (m_percorsi.isEmpty() || txtProfilo->text().trimmed() == m_profiloLetto)
            return;
        // On the way to "Colonne...", which makes the profile of the name typed.
        if (cmdColonne->hasFocus())
            return;
        // If the user refuses, the field goes back to the profile the shown lines came from, so
        // the field and the list never disagree.
        if (!RileggereComunque()) {
            txtProfilo->setText(m_profiloLetto);
            return;
        }
        Rileggi();
    });
    // A double click, or Return, on a line shows the card it is about: the
    // one it settles or the candidate chosen, the one that already holds it,
    // or the new card it would make. Read only: nothing is chosen so.
    connect(grdEstratto, &QAbstractItemView::doubleClicked, this, [this] { VediScheda(); });
    // Returning true consumes Return, so the list's own key handling does not also act on it.
    SuTastoPremuto(grdEstratto, [this](QKeyEvent *e) {
        if (!TastoInvio(e))
            return false;
        VediScheda();
        return true;
    });
    // Return goes to the field or the list it is pressed in, never to a
    // button far from it.
    NessunPredefinito(this);
    AlClic(this, {{cmdRegistra, &TfrmEstrattoConto::cmdRegistraClick},
                  {cmdAnnulla, &TfrmEstrattoConto::cmdAnnullaClick}});
    Completa({{cmdSvuota, QStringLiteral("Svuota elenco")}, {cmdGuida, QStringLiteral("Guida")}});
}

void TfrmEstrattoConto::cmdGuidaClick()
{
    TfrmGuida::Mostra(m_servizi, this, QStringLiteral("Estratto conto."),
                      testiguida::DaRisorsa(QStringLiteral(":/help/estratto.txt")));
}

// True at once when no choice has been made on the lines; otherwise the user must answer Yes to a
// question whose default is No.
bool TfrmEstrattoConto::RileggereComunque()
{
    return !m_scelte
           || m_servizi.dialoghi->ConfermaNo(this, QStringLiteral("Rileggendo gli estratti le scelte fatte sulle righe "
                                                                  "(accettate, nuove, escluse) vanno perse.\r\n\r\n"
                                                                  "Rileggere comunque?"));
}

// The profile read is recorded first, so later edits of the field compare against it. m_scelte is
// cleared because the new preview carries none of the user's choices.
void TfrmEstrattoConto::Rileggi()
{
    m_profiloLetto = txtProfilo->text().trimmed();
    m_scelte = false;
    QStringList problemi;
    // An empty field means automatic recognition. A name that no saved profile has also falls back
    // to automatic recognition, with a warning, since nullptr is passed on.
    std::optional<banca::Profilo> profilo;
    if (!txtProfilo->text().trimmed().isEmpty()) {
        profilo = banca::LeggiProfilo(m_servizi.cartella, txtProfilo->text());
        if (!profilo)
            problemi << QStringLiteral("il profilo di colonne \"%1\" non esiste: si usa il riconoscimento automatico")
                            .arg(txtProfilo->text().trimmed());
    }
    banca::Anteprima a = banca::PreparaEstratti(m_percorsi, m_servizi.cartella, profilo ? &*profilo : nullptr);
    // Each file's read error, warnings and statements left out become one line each, prefixed with
    // the file's origin.
    for (const banca::FileLetto &f : a.file) {
        if (!f.errore.isEmpty())
            problemi << f.origine + QStringLiteral(": ") + f.errore;
        for (const QString &avv : f.avvisi)
            problemi << f.origine + QStringLiteral(": ") + avv;
        for (const QString &s : f.scartati)
            problemi << f.origine + QStringLiteral(": ") + s;
    }
    // An unreadable archive goes first, because it means no line could be matched to an open card.
    if (!a.archivioLetto)
        problemi.prepend(a.motivoArchivio + QStringLiteral(": le schede aperte non si possono riconoscere"));
    // The preview is moved into the model before Riepilogo, which reads its counts back from the
    // model.
    m_modello->Imposta(std::move(a));
    Riepilogo();
    if (!problemi.isEmpty()) {
        const int quanti = int(problemi.size());
        // At most eight problems are listed: with eleven, the first eight are shown followed by
        // "... e altri 3.".
        if (quanti > 8) {
            problemi = problemi.mid(0, 8);
            problemi << QStringLiteral("... e altri %1.").arg(quanti - 8);
        }
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione:\r\n\r\n") + problemi.join(QStringLiteral("\r\n")));
    }
    // The top line as the list shows it becomes current, which fills the candidate box through the
    // selection signal.
    if (m_modello->rowCount() > 0)
        grdEstratto->selectRow(0);
}

// Registra is enabled only with a readable archive and at least one settled or new line. A list
// holding only lines to confirm writes nothing, so the button stays off.
void TfrmEstrattoConto::Riepilogo()
{
    const banca::Anteprima &a = m_modello->Anteprima();
    using banca::Stato;
    lblRiepilogo->setText(RigaConteggi({{QStringLiteral("Saldate"), a.Conta(Stato::Saldata)},
                                        {QStringLiteral("da confermare"), a.Conta(Stato::DaConfermare)},
                                        {QStringLiteral("nuove"), a.Conta(Stato::Nuova)},
                                        {QStringLiteral("già importate"), a.Conta(Stato::GiaImportata)},
                                        {QStringLiteral("già saldate"), a.Conta(Stato::GiaSaldata)},
                                        {QStringLiteral("in attesa"), a.Conta(Stato::InAttesa)},
                                        {QStringLiteral("escluse"), a.Conta(Stato::Esclusa)},
                                        {QStringLiteral("rifiutate"), a.Conta(Stato::Rifiutata)}}));
    cmdRegistra->setEnabled(a.archivioLetto && (a.Conta(Stato::Saldata) + a.Conta(Stato::Nuova)) > 0);
    cmdProssima->setEnabled(a.Conta(Stato::DaConfermare) > 0);
}

// With no files chosen there is nothing to empty, and no question is asked.
void TfrmEstrattoConto::cmdSvuotaClick()
{
    if (m_percorsi.isEmpty())
        return;
    // The choices made on the lines go with the files: asked, No by default.
    if (!m_servizi.dialoghi->ConfermaNo(this, QStringLiteral("Togliere dall'elenco i file scelti? Le scelte fatte sulle "
                                                             "righe vanno perse; nulla \u00E8 stato registrato.")))
        return;
    m_percorsi.clear();
    // An empty preview replaces the lines, and the buttons and label are reset by hand to the
    // state before any file was chosen.
    m_modello->Imposta({});
    cmdRegistra->setEnabled(false);
    cmdProssima->setEnabled(false);
    lblRiepilogo->setText(QStringLiteral("Scegliere o trascinare qui i file degli estratti conto."));
}

// Searches in view order from the line after the current one and wraps around. With five rows and
// view row 3 current, it tries 4, 0, 1, 2 and then 3 itself; with no current row (da -1), it tries
// 0 to 4. With no rows the loop never runs, so n is never a divisor of zero.
void TfrmEstrattoConto::cmdProssimaClick()
{
    const banca::Anteprima &a = m_modello->Anteprima();
    const int n = m_ordine->rowCount();
    const int da = grdEstratto->currentIndex().isValid() ? grdEstratto->currentIndex().row() : -1;
    // After the chosen line as the list shows them (sorted or not), then from the top.
    for (int k = 1; k <= n; ++k) {
        const int vista = (da + k) % n;
        // The view row is mapped to the model row, because the lines' states are indexed in the
        // preview's voci as the model holds them.
        const int r = m_ordine->mapToSource(m_ordine->index(vista, 0)).row();
        if (r >= 0 && a.voci[size_t(r)].stato == banca::Stato::DaConfermare) {
            SelezionaRiga(r);
            grdEstratto->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

// Takes a model row and selects the matching view row, which differs from it once the list is
// sorted.
void TfrmEstrattoConto::SelezionaRiga(int voce)
{
    const QModelIndex i = m_ordine->mapFromSource(m_modello->index(voce, 0));
    grdEstratto->selectRow(i.row());
    grdEstratto->scrollTo(i);
}

// The model row of the current line, or -1 when no line is current.
int TfrmEstrattoConto::RigaScelta() const
{
    const QModelIndex i = m_ordine->mapToSource(grdEstratto->currentIndex());
    return i.isValid() ? i.row() : -1;
}

// Each candidate goes into the box with its index in Anteprima::aperte as data, which Conferma and
// SchedaDellaVoce expect.
void TfrmEstrattoConto::grdEstrattoSelectionChanged()
{
    cboCandidati->clear();
    const int r = RigaScelta();
    const banca::Anteprima &a = m_modello->Anteprima();
    const bool valida = r >= 0 && size_t(r) < a.voci.size();
    const banca::VoceRevisione *v = valida ? &a.voci[size_t(r)] : nullptr;
    // Lines already imported, already settled, pending or refused are fixed: every command stays
    // off for them.
    const bool modificabile = v && (v->stato == banca::Stato::Saldata || v->stato == banca::Stato::DaConfermare
                                    || v->stato == banca::Stato::Nuova || v->stato == banca::Stato::Esclusa);
    if (v)
        for (int c : v->candidati)
            cboCandidati->addItem(m_modello->Candidato(c), c);
    // A line settling exactly one card shows that card in the box when it is among the candidates,
    // so the box shows what the line does now.
    if (v && v->stato == banca::Stato::Saldata && v->schede.size() == 1) {
        const int k = cboCandidati->findData(v->schede.front());
        if (k >= 0)
            cboCandidati->setCurrentIndex(k);
    }
    cboCandidati->setEnabled(modificabile && cboCandidati->count() > 0);
    cmdAccetta->setEnabled(modificabile && cboCandidati->count() > 0);
    // modificabile is false whenever v is null, so v is dereferenced only after that check.
    cmdNuova->setEnabled(modificabile && v->stato != banca::Stato::Nuova);
    cmdEscludi->setEnabled(modificabile && v->stato != banca::Stato::Esclusa);
}

// The candidate chosen in the box is passed, or -1 when the box is empty. SchedaDellaVoce prefers
// it over the card the line settles.
void TfrmEstrattoConto::VediScheda()
{
    const int r = RigaScelta();
    const banca::Anteprima &a = m_modello->Anteprima();
    if (r < 0 || size_t(r) >= a.voci.size() || !m_servizi.vediScheda)
        return;
    const banca::VoceRevisione &v = a.voci[size_t(r)];
    const auto [anno, numero] =
        a.SchedaDellaVoce(v, cboCandidati->currentIndex() >= 0 ? cboCandidati->currentData().toInt() : -1);
    // A new line has no written card yet: the card it would make is built in memory and shown with
    // number 0.
    if (anno.isEmpty() && v.stato == banca::Stato::Nuova) {
        m_servizi.vediScheda(this, a.SchedaNuova(v), 0); // the card the line would make
        return;
    }
    // A year with no archive, or no card number, shows nothing; a card that cannot be read is
    // reported.
    const auto archivio = m_servizi.cartella.Archivio(anno);
    if (numero <= 0 || !archivio)
        return;
    const std::optional<TSchedaMovimento> scheda = schedalogica::LeggiScheda(*archivio, numero);
    if (!scheda) {
        m_servizi.dialoghi->Semplice(this, QStringLiteral("La scheda %1/%2 non si pu\u00F2 leggere.").arg(anno).arg(numero));
        return;
    }
    m_servizi.vediScheda(this, *scheda, numero);
}

// Conferma refuses a card that another line of the list already settles. The line then stays as it
// was, and CambiaRiga marks nothing.
void TfrmEstrattoConto::cmdAccettaClick()
{
    if (cboCandidati->currentIndex() < 0)
        return;
    CambiaRiga([this](banca::Anteprima &a, size_t r) {
        if (banca::Conferma(a, r, cboCandidati->currentData().toInt()))
            return true;
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: la scheda scelta è già saldata da un altro movimento "
                                                        "dell'elenco."));
        return false;
    });
}

void TfrmEstrattoConto::cmdNuovaClick()
{
    CambiaRiga([this](banca::Anteprima &a, size_t r) {
        // The firm's name is read from the settings at each click and passed to RendiNuova.
        banca::RendiNuova(a, r, impostazioni::LeggiDitta(m_servizi.cartella).denominazione);
        return true;
    });
}

void TfrmEstrattoConto::cmdEscludiClick()
{
    CambiaRiga([](banca::Anteprima &a, size_t r) {
        banca::Escludi(a, r);
        return true;
    });
}

// Applies a change to the current line's model row. Only a change that reports success sets
// m_scelte, refreshes that row and the counts, and re-enables the buttons for the line's new
// state.
void TfrmEstrattoConto::CambiaRiga(const std::function<bool(banca::Anteprima &, size_t)> &cambio)
{
    const int r = RigaScelta();
    if (r < 0 || !cambio(m_modello->Anteprima(), size_t(r)))
        return;
    m_scelte = true;
    m_modello->RigaCambiata(r);
    Riepilogo();
    grdEstrattoSelectionChanged();
    // The button pressed may now be off: the keys stay on the list.
    grdEstratto->setFocus(Qt::OtherFocusReason);
}

// The files are gathered again from m_percorsi, because the preview keeps only their origins. The
// first file with a read error is chosen, else the first file, else the first gathered when no
// origin matches.
void TfrmEstrattoConto::cmdColonneClick()
{
    // The first lines of the first file refused (else of the first file): the
    // file the preview names, found by its origin; a spreadsheet's first sheet
    // as rows of cells, a text file as it is.
    const std::vector<importazione::FileRaccolto> file = importazione::RaccogliFile(m_percorsi, banca::NomeDiEstratto);
    const banca::Anteprima &a = m_modello->Anteprima();
    QString origine = a.file.empty() ? QString() : a.file.front().origine;
    for (const banca::FileLetto &f : a.file)
        if (!f.errore.isEmpty()) {
            origine = f.origine;
            break;
        }
    const importazione::FileRaccolto *scelto = file.empty() ? nullptr : &file.front();
    for (const importazione::FileRaccolto &f : file)
        if (f.origine == origine)
            scelto = &f;
    QString esempio;
    if (scelto) {
        QString errore;
        // A spreadsheet shows up to 15 rows, each cell with its column number from 1, as in "1:
        // 12,50 | 2: Bonifico". If the sheet reader reports an error, the error is shown instead.
        if (const auto righe = banca::RigheDelFoglio(scelto->dati, errore)) {
            QStringList testo;
            // Each cell with its column's number, as the profile counts them (from 1).
            for (size_t r = 0; r < righe->size() && r < 15; ++r) {
                QStringList celle;
                for (qsizetype k = 0; k < (*righe)[r].size(); ++k)
                    celle << QStringLiteral("%1: %2").arg(k + 1).arg((*righe)[r][k]);
                testo << celle.join(QStringLiteral(" | "));
            }
            esempio = errore.isEmpty() ? testo.join(u'\n') : errore;
        } else {
            // Other files show their first 15 lines out of the first 4096 bytes, decoded as UTF-8,
            // or as Windows-1252 when UTF-8 decoding fails.
            const QByteArray inizio = scelto->dati.left(4096);
            QStringDecoder utf8(QStringDecoder::Utf8);
            esempio = utf8.decode(inizio);
            if (utf8.hasError())
                esempio = cp1252::Decodifica(inizio);
            esempio = esempio.split(u'\n').mid(0, 15).join(u'\n');
        }
        // Only the last part of the origin after "/" heads the sample.
        esempio = QStringLiteral("%1\n\n").arg(scelto->origine.section(u'/', -1)) + esempio;
    }
    TfrmProfiloColonne frm(m_servizi, this, txtProfilo->text().trimmed(), esempio);
    m_servizi.dialoghi->MostraModale(&frm);
    // An empty profile name on return means nothing was saved.
    if (frm.Profilo().nome.isEmpty()) {
        // Nothing saved: the field shows the profile the lines were read with.
        txtProfilo->setText(m_profiloLetto);
        return;
    }
    // The new name goes into the field. With files already chosen they are reread with it, unless
    // the user keeps earlier choices, in which case the field returns to the profile the lines
    // came from.
    txtProfilo->setText(frm.Profilo().nome);
    if (m_percorsi.isEmpty())
        return;
    if (!RileggereComunque()) {
        txtProfilo->setText(m_profiloLetto);
        return;
    }
    Rileggi();
}

void TfrmEstrattoConto::cmdRegistraClick()
{
    banca::Anteprima &a = m_modello->Anteprima();
    // The day's copy and the writing may last a moment on a large year.
    std::unique_ptr<QProgressDialog> lavoro = Lavoro(QStringLiteral("Registrazione in corso..."));
    // The progress window is closed before any message, so it does not stay above them.
    const banca::EsitoRegistrazione e = banca::Registra(a, m_servizi.cartella, m_servizi.orologio->Adesso());
    lavoro.reset();
    for (const QString &avv : e.avvisi)
        m_servizi.dialoghi->Avviso(this, avv);
    // The user's choices are kept by each line's key. Keys are used because model rows and indices
    // into aperte do not survive a new reading. For a line settling one card, that card is kept as
    // year and number.
    if (e.cambiata) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: alcune schede sono state modificate da un altro "
                                                        "programma dopo la lettura. L'estratto conto viene riletto, con "
                                                        "le scelte fatte sulle righe che si possono ancora fare: "
                                                        "controllare l'elenco e registrare di nuovo."));
        // The user's choices, by each line's key: put back on the lines read again where they still hold.
        struct Scelta {
            banca::Stato stato;
            QString anno;
            qint64 numero = 0;
        };
        QHash<QByteArray, Scelta> scelte;
        for (const banca::VoceRevisione &v : a.voci) {
            if (v.chiave.isEmpty())
                continue;
            Scelta s{v.stato, {}, 0};
            if (v.stato == banca::Stato::Saldata && v.schede.size() == 1) {
                s.anno = a.aperte[size_t(v.schede[0])].anno;
                s.numero = a.aperte[size_t(v.schede[0])].numero;
            }
            scelte.insert(v.chiave, s);
        }
        Rileggi();
        banca::Anteprima &b = m_modello->Anteprima();
        // A choice is put back only where the line read again has another state. A settled card is
        // restored only if the same year and number is among the new candidates; otherwise the
        // line keeps the state it was read with.
        for (size_t i = 0; i < b.voci.size(); ++i) {
            const auto s = scelte.constFind(b.voci[i].chiave);
            if (s == scelte.constEnd() || s->stato == b.voci[i].stato)
                continue;
            // Any difference, even one that could not be put back, counts as choices still
            // unwritten, so closing will ask.
            m_scelte = true; // still not registered
            if (s->stato == banca::Stato::Esclusa) {
                banca::Escludi(b, i);
            } else if (s->stato == banca::Stato::Nuova) {
                banca::RendiNuova(b, i, b.ditta);
            } else if (s->stato == banca::Stato::Saldata && s->numero > 0) {
                for (int c : b.voci[i].candidati)
                    if (b.aperte[size_t(c)].anno == s->anno && b.aperte[size_t(c)].numero == s->numero) {
                        banca::Conferma(b, i, c);
                        break;
                    }
            }
        }
        // The updated preview is handed back to the model through Imposta so that the list shows
        // the restored states.
        m_modello->Imposta(banca::Anteprima(std::move(b)));
        Riepilogo();
        return;
    }
    if (!e.riuscito) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("Attenzione: registrazione non riuscita.\r\n\r\n")
                                             + e.errori.join(QStringLiteral("\r\n")));
        // The window stays open and the model gets a copy of the preview, so lines a year did
        // write show their new state before the user tries again.
        m_modello->Imposta(banca::Anteprima(a)); // the lines a year did write now show it
        Riepilogo();
        return;
    }
    QString esito = QStringLiteral("Schede saldate: %1. Nuove schede: %2.").arg(e.saldate).arg(e.nuove);
    if (e.parziali > 0)
        esito += QStringLiteral("\r\n\r\nPagamenti parziali: %1 (la parte pagata \u00E8 saldata, il resto \u00E8 in una "
                                "nuova scheda aperta con la stessa scadenza).")
                     .arg(e.parziali);
    // Lines still to confirm are counted in the message, since Registra wrote nothing for them.
    if (const int lasciate = a.Conta(banca::Stato::DaConfermare); lasciate > 0)
        esito += QStringLiteral("\r\n\r\nRighe da confermare non registrate: %1.").arg(lasciate);
    m_servizi.dialoghi->Informazione(this, esito);
    accept();
}

void TfrmEstrattoConto::cmdAnnullaClick() { reject(); }

// Annulla, Esc and closing the window all pass through here.
void TfrmEstrattoConto::reject()
{
    // Annulla, Esc and the window's closing: the choices made on the lines
    // are not lost without a question (No by default).
    if (m_scelte
        && !m_servizi.dialoghi->ConfermaNo(this, QStringLiteral("Le scelte fatte sulle righe (accettate, nuove, escluse) "
                                                                "non sono state registrate e vanno perse.\r\n\r\n"
                                                                "Chiudere comunque?")))
        return;
    TfrmImportazione::reject();
}

