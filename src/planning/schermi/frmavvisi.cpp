/*
 * Builds the reminders dialog and the two ways of opening it. The dialog keeps its reminders in a
 * ModelloAvvisi; each action on the chosen row (open, mark settled, put off) calls the avvisi
 * functions on the program folder and then either takes that row out of the model or reads
 * everything again. Aggiorna keeps the summary line and the buttons in step with the model. At
 * login the reminders are gathered on a background Futuro: the code waits up to g_attesaAccesso
 * ms, then polls every 50 ms under a busy cursor. On request they are gathered behind a wait
 * window that can be cancelled. Both paths filter the gathered reminders through DaMostrare before
 * showing them.
 */
#include "planning/schermi/frmavvisi.h"
#include "ui/attesa.h"
#include <QTimer>

#include <memory>
#include <QApplication>
#include "base/paralleli.h"

#include "ui/accessibilita.h"
#include "planning/schermi/modelloavvisi.h"
#include "ui/convenzioni.h"
#include "ui/frmguida.h"
#include "ui/testiguida.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

using namespace convenzioni;

namespace {

QString GuidaScadenze()
{
    return testiguida::DaRisorsa(QStringLiteral(":/help/avvisi.txt"));
}

} // namespace

// `elenco` is moved into the model. `apri` may be empty, and then Apri does nothing.
TfrmAvvisi::TfrmAvvisi(Servizi &servizi, QWidget *padre, std::vector<avvisi::Avviso> elenco, ApriSchedaDi apri)
    : QDialog(padre), m_servizi(servizi), m_apri(std::move(apri))
{
    setObjectName(QStringLiteral("frmAvvisi"));
    setWindowTitle(avvisi::kDidascalia);
    FinestraFissa(this, 900, 540);
    SfondoSfumato(this, QColor(0xD6, 0xE2, 0xEE), Qt::white);
    const QFont testo = Carattere(QStringLiteral("Verdana"), 13);
    lblTitolo = Etichetta(this, QStringLiteral("lblTitolo"), QStringLiteral("Scadenze"), QRect(20, 12, 860, 40),
                          Carattere(QStringLiteral("Verdana"), 24, true), Qt::AlignCenter);
    ColoreTesto(lblTitolo, QColor(0x1F, 0x3A, 0x5F));
    lblSpiega = Etichetta(this, QStringLiteral("lblSpiega"), QString(), QRect(20, 58, 860, 24), testo, Qt::AlignCenter);

    m_modello = new ModelloAvvisi(this);
    lstAvvisi = ElencoDiRighe(this, QStringLiteral("lstAvvisi"), QRect(20, 90, 860, 330), m_modello);
    lstAvvisi->setColumnWidth(ModelloAvvisi::Scheda, 90);
    lstAvvisi->setColumnWidth(ModelloAvvisi::Scadenza, 100);
    lstAvvisi->setColumnWidth(ModelloAvvisi::Importo, 110);
    lstAvvisi->setColumnWidth(ModelloAvvisi::Causale, 260);
    lstAvvisi->setColumnWidth(ModelloAvvisi::Controparte, 170);
    lstAvvisi->horizontalHeader()->setStretchLastSection(true);

    btnApri = Pulsante(this, QStringLiteral("btnApri"), QStringLiteral("Apri"), QRect(20, 436, 130, 36));
    btnSaldata = Pulsante(this, QStringLiteral("btnSaldata"), QStringLiteral("Segna saldata"), QRect(160, 436, 160, 36));
    btnRicorda = Pulsante(this, QStringLiteral("btnRicorda"), QStringLiteral("Ricorda tra"), QRect(340, 436, 130, 36));
    // The days given to Rinvia when "Ricorda tra" is pressed: from 1 to 365, starting at 7.
    spnGiorni = Nuovo<QSpinBox>(this, QStringLiteral("spnGiorni"), QRect(476, 438, 70, 32));
    spnGiorni->setRange(1, 365);
    spnGiorni->setValue(7);
    spnGiorni->setAccessibleName(QStringLiteral("Giorni"));
    lblGiorni = Etichetta(this, QStringLiteral("lblGiorni"), QStringLiteral("giorni"), QRect(552, 438, 80, 32), testo);
    for (QWidget *w : std::initializer_list<QWidget *>{btnApri, btnSaldata, btnRicorda, spnGiorni})
        w->setFont(testo);
    btnApri->setToolTip(QStringLiteral("Apre la scheda nel registro del suo anno."));
    btnSaldata->setToolTip(QStringLiteral("Segna la scheda come saldata."));
    btnRicorda->setToolTip(QStringLiteral("Non mostra la scheda all'accesso per il numero di giorni indicato."));

    chkNonMostrare = Nuovo<QCheckBox>(this, QStringLiteral("chkNonMostrare"), QRect(20, 490, 420, 28));
    chkNonMostrare->setText(QStringLiteral("Non mostrare le scadenze all'accesso"));
    chkNonMostrare->setFont(testo);
    // The check box is the inverse of the stored setting: checked means the panel is off at login.
    chkNonMostrare->setChecked(!avvisi::PannelloAttivo(m_servizi.cartella));
    imgGuida = PulsanteGuida(this, QRect(690, 484, 40, 40));
    btnChiudi = Pulsante(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), QRect(750, 484, 130, 40));
    btnChiudi->setFont(testo);

    AlClic(this, {{btnApri, &TfrmAvvisi::btnApriClick}, {btnSaldata, &TfrmAvvisi::btnSaldataClick},
                  {btnRicorda, &TfrmAvvisi::btnRicordaClick}, {chkNonMostrare, &TfrmAvvisi::chkNonMostrareClick},
                  {imgGuida, &TfrmAvvisi::imgGuidaClick}, {btnChiudi, &TfrmAvvisi::btnChiudiClick}});
    // btnApriClick reads the selection rather than the clicked index, so a double click acts on
    // the row that the click has just selected.
    connect(lstAvvisi, &QTableView::doubleClicked, this, &TfrmAvvisi::btnApriClick);
    // Only the three row actions follow the selection; spnGiorni stays as Aggiorna left it.
    connect(lstAvvisi->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const bool scelta = Selezionata() >= 0;
        for (QWidget *w : std::initializer_list<QWidget *>{btnApri, btnSaldata, btnRicorda})
            w->setEnabled(scelta);
    });

    // The selection handler is connected above, so the first row that Aggiorna selects here also
    // turns the row buttons on.
    m_modello->Imposta(std::move(elenco));
    Aggiorna();
    accessibilita::Nomina(lstAvvisi, QStringLiteral("Scadenze"), QStringLiteral("Pagamenti scaduti e in scadenza di tutti gli anni"));
    accessibilita::Prepara(this);
    // Shown at login over a start menu that the window manager may not have
    // laid out yet: centred on the screen rather than on it.
    CentraSulloSchermo(this);
}

// Gives the row of the first selected line, or -1 when nothing is selected.
int TfrmAvvisi::Selezionata() const
{
    const QModelIndexList righe = lstAvvisi->selectionModel()->selectedRows();
    return righe.isEmpty() ? -1 : righe.first().row();
}

// Counts the overdue reminders against the rest. For example, 5 reminders with 2 overdue give
// "scaduti: 2. In scadenza: 3." With an empty list every action is off. `selezionaPrima` selects
// row 0 only when no row is already chosen.
void TfrmAvvisi::Aggiorna(bool selezionaPrima)
{
    const auto &l = m_modello->Avvisi();
    const auto scadute = std::count_if(l.begin(), l.end(), [](const avvisi::Avviso &a) { return a.scaduta; });
    lblSpiega->setText(l.empty() ? QStringLiteral("Nessun pagamento in scadenza.")
                                 : QStringLiteral("Pagamenti scaduti: %1. In scadenza: %2.")
                                       .arg(scadute)
                                       .arg(qsizetype(l.size()) - scadute));
    const bool vuoto = l.empty();
    for (QWidget *w : std::initializer_list<QWidget *>{btnApri, btnSaldata, btnRicorda, spnGiorni})
        w->setEnabled(!vuoto);
    if (selezionaPrima && !vuoto && Selezionata() < 0)
        lstAvvisi->selectRow(0);
}

// Gathers the reminders again on this thread with today's date and filters them as at login.
// Aggiorna may then select the first row.
void TfrmAvvisi::Rileggi()
{
    const QDate oggi = m_servizi.orologio->Oggi();
    m_modello->Imposta(avvisi::DaMostrare(m_servizi.cartella, avvisi::RaccogliAvvisi(m_servizi.cartella, oggi), oggi));
    Aggiorna();
}

void TfrmAvvisi::btnApriClick()
{
    const int i = Selezionata();
    if (i < 0 || !m_apri)
        return;
    // Taken by value, so the reminder no longer depends on the model once the dialog is accepted.
    const avvisi::Avviso a = m_modello->Avvisi()[size_t(i)];
    // A VAT payment has no card to open: it is paid by F24 and marked paid here.
    if (!a.versamento.isEmpty()) {
        m_servizi.dialoghi->Informazione(this, a.causale + QStringLiteral(".\nSi paga con il modello F24; "
                                                                         "poi \u00ABSegna saldata\u00BB lo toglie "
                                                                         "dall'elenco."));
        return;
    }
    // The dialog closes first, and only then is the card opened in its year.
    accept();
    m_apri(a.anno, a.numero);
}

void TfrmAvvisi::btnSaldataClick()
{
    const int i = Selezionata();
    if (i < 0)
        return;
    const avvisi::Avviso a = m_modello->Avvisi()[size_t(i)];
    // Asked, No by default: a second press or a Return meant for something
    // else settles nothing.
    const QString domanda = a.versamento.isEmpty()
                                ? QStringLiteral("Segnare come saldata la scheda %1/%2 (%3, %4 \u20AC)?")
                                      .arg(a.anno)
                                      .arg(a.numero)
                                      .arg(a.causale, a.importo)
                                : QStringLiteral("Segnare come versata l'IVA dovuta (%1)?").arg(a.causale);
    if (!m_servizi.dialoghi->ConfermaNo(this, domanda))
        return;
    // Any warning in `r.avviso` is shown whatever the outcome. The outcome then decides whether
    // the row is dropped, the list is read again, or nothing changes.
    const archivio::Risultato r = avvisi::SegnaSaldata(m_servizi.cartella, a);
    if (!r.avviso.isEmpty())
        m_servizi.dialoghi->Avviso(this, r.avviso);
    switch (r.esito) {
    case archivio::Esito::Riuscito:
        // Done: only this row leaves the model, and no row is chosen in its place.
        m_modello->Togli(i);
        NessunaScelta();
        return;
    case archivio::Esito::Cambiata:
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: la scheda %1/%2 è stata modificata da un altro "
                                                        "programma dopo la lettura e non è stata cambiata. L'elenco "
                                                        "viene letto di nuovo.")
                                             .arg(a.anno)
                                             .arg(a.numero));
        // The files no longer match what was read, so the whole list is rebuilt rather than
        // trusting the row index.
        Rileggi();
        return;
    case archivio::Esito::Occupato:
    case archivio::Esito::Errore:
        // Busy or failed: the list is left as it was, so the user can try again.
        m_servizi.dialoghi->Errore(this, a.versamento.isEmpty()
                                             ? QStringLiteral("Impossibile segnare saldata la scheda %1/%2: %3")
                                                   .arg(a.anno)
                                                   .arg(a.numero)
                                                   .arg(r.motivo)
                                             : QStringLiteral("Impossibile segnare versata l'IVA %1: %2")
                                                   .arg(a.versamento, r.motivo));
        return;
    }
}

void TfrmAvvisi::btnRicordaClick()
{
    const int i = Selezionata();
    if (i < 0)
        return;
    // Puts the reminder off from today for the spin box's days, for example 7. If the settings
    // cannot be written, the row stays.
    if (!avvisi::Rinvia(m_servizi.cartella, m_modello->Avvisi()[size_t(i)], m_servizi.orologio->Oggi(), spnGiorni->value())) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("Impossibile scrivere le impostazioni del programma."));
        return;
    }
    m_modello->Togli(i);
    NessunaScelta();
}

void TfrmAvvisi::NessunaScelta()
{
    // The row that took the place of the one just handled is not chosen for
    // the user: the next press acts on nothing until a row is chosen.
    lstAvvisi->clearSelection();
    lstAvvisi->setCurrentIndex(QModelIndex());
    // Passing false keeps Aggiorna from selecting row 0 again. Aggiorna still turns the buttons on
    // for a non-empty list, so they are turned off again just below.
    Aggiorna(false);
    // Nothing chosen, nothing to act on: the buttons wait for a row.
    for (QWidget *w : std::initializer_list<QWidget *>{btnApri, btnSaldata, btnRicorda})
        w->setEnabled(false);
}

void TfrmAvvisi::chkNonMostrareClick()
{
    // Stores the inverse of the box. On a failed write the box is reset from the stored setting,
    // so it shows what is really saved.
    if (!avvisi::ImpostaPannello(m_servizi.cartella, !chkNonMostrare->isChecked())) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("Impossibile scrivere le impostazioni del programma."));
        chkNonMostrare->setChecked(!avvisi::PannelloAttivo(m_servizi.cartella));
    }
}

void TfrmAvvisi::imgGuidaClick() { TfrmGuida::Mostra(m_servizi, this, avvisi::kTitoloGuida, GuidaScadenze()); }

void TfrmAvvisi::btnChiudiClick() { accept(); }

namespace {

// Milliseconds the login waits for the gathering before it leaves the screen free and polls.
// Changed through ImpostaAttesaAccesso.
int g_attesaAccesso = 100;

// When nothing is left after DaMostrare there is neither a notification nor a panel. The
// notification goes out whenever the service exists, even when the panel is off at login.
void MostraRaccolti(Servizi &servizi, QWidget *padre, ApriSchedaDi apri, const avvisi::Raccolta &r, const QDate &oggi,
                    bool pannello)
{
    std::vector<avvisi::Avviso> elenco = avvisi::DaMostrare(servizi.cartella, r, oggi);
    if (elenco.empty())
        return;
    if (servizi.notifiche)
        servizi.notifiche->Notifica(avvisi::TitoloNotifica(), avvisi::TestoNotifica(elenco));
    if (!pannello)
        return;
    TfrmAvvisi frm(servizi, padre, std::move(elenco), std::move(apri));
    servizi.dialoghi->MostraModale(&frm);
}

} // namespace

void MostraAvvisiAllAccesso(Servizi &servizi, QWidget *padre, ApriSchedaDi apri)
{
    const QDate oggi = servizi.orologio->Oggi();
    const bool pannello = avvisi::PannelloAttivo(servizi.cartella);
    // With the panel off and no notification service there is nothing to deliver, so nothing is
    // read.
    if (!pannello && !servizi.notifiche)
        return;
    // Every year of the folder is read beside the screen: a large folder never
    // freezes the start menu. What is ready at once is shown at once; else the
    // pointer says the program is busy and the panel comes when ready.
    const CartellaProgramma cartella = servizi.cartella;
    // Shared, so the future stays alive in the timer's closure after this function returns.
    auto raccolta = std::make_shared<paralleli::Futuro<avvisi::Raccolta>>(
        [cartella, oggi] { return avvisi::RaccogliAvvisi(cartella, oggi); });
    if (raccolta->Pronto(g_attesaAccesso)) {
        MostraRaccolti(servizi, padre, std::move(apri), raccolta->Prendi(), oggi, pannello);
        return;
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Parented to `padre`; it removes itself with deleteLater once the result is in. Its closure
    // holds `servizi` by reference, so `servizi` has to outlive the wait.
    auto *attesa = new QTimer(padre);
    attesa->setInterval(50);
    // Mutable so that `apri` can be moved out on the one call that goes on. The timer is stopped
    // first, so it does not fire again during the modal panel.
    QObject::connect(attesa, &QTimer::timeout, attesa, [&servizi, padre, apri, raccolta, oggi, pannello, attesa]() mutable {
        if (!raccolta->Pronto())
            return;
        attesa->stop();
        attesa->deleteLater();
        // Undoes the busy cursor set before the timer started.
        QApplication::restoreOverrideCursor();
        MostraRaccolti(servizi, padre, std::move(apri), raccolta->Prendi(), oggi, pannello);
    });
    attesa->start();
}

// Returns the previous wait, so a test can put it back afterwards.
int ImpostaAttesaAccesso(int ms)
{
    const int prima = g_attesaAccesso;
    g_attesaAccesso = ms;
    return prima;
}

// Unlike the login path, the panel opens even when the filtered list is empty. This is where the
// panel can be turned on again.
void MostraAvvisi(Servizi &servizi, QWidget *padre, ApriSchedaDi apri)
{
    const QDate oggi = servizi.orologio->Oggi();
    // Every year read beside the screen; a long reading shows its window with Annulla.
    const CartellaProgramma cartella = servizi.cartella;
    std::optional<avvisi::Raccolta> raccolta = attesa::Esegui<avvisi::Raccolta>(
        padre, QStringLiteral("Lettura delle scadenze di tutti gli anni..."),
        [cartella, oggi] { return avvisi::RaccogliAvvisi(cartella, oggi); });
    // No result (as after Annulla) shows nothing.
    if (!raccolta)
        return;
    TfrmAvvisi frm(servizi, padre, avvisi::DaMostrare(servizi.cartella, *raccolta, oggi), std::move(apri));
    servizi.dialoghi->MostraModale(&frm);
}
