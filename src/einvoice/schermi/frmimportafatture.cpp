/*
 * Imports electronic invoice files as archive cards, in a dialog built on TfrmImportazione and
 * given its own look. Rileggi collects the invoice files from the chosen paths in m_percorsi,
 * prepares a preview with the firm's data and the category and notice days in the fields, and
 * hands the preview to the model behind grdAnteprima. cmdImportaClick applies the current fields
 * to that preview, asks about invoices whose amounts differ, saves the fields to settings, writes
 * the cards and reports the outcome per year, keeping the first card of each year for PrimaScheda.
 * FormShow requires the firm's data before the base dialog starts; resizeEvent moves the
 * fixed-position widgets.
 */
#include "einvoice/schermi/frmimportafatture.h"

#include "archive/presa.h"
#include "einvoice/raccolta.h"
#include "einvoice/schermi/frmfattura.h"
#include "einvoice/schermi/modelloanteprima.h"
#include "settings/impostazioni.h"
#include "ui/convenzioni.h"
#include "ui/frmguida.h"
#include "ui/testiguida.h"

#include <QFile>

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace convenzioni;

namespace {

const QString kTitolo = QStringLiteral(" Finorda - Importa fatture elettroniche");
const QString kSuggerimentoIniziale = QStringLiteral("Le righe dell'elenco sono le schede che l'importazione inserir\u00E0 in archivio.");

// The look bundles the base dialog's object name, title, sizes, images, icon positions and file
// chooser texts.
TfrmImportazione::Aspetto AspettoFatture()
{
    TfrmImportazione::Aspetto a;
    a.nome = QStringLiteral("frmImportaFatture");
    a.titolo = kTitolo;
    a.dimensione = QSize(1120, 620);
    // Smaller than its usual size it still holds everything (the list gives
    // up its height), so that it fits 1366x768 at a scale factor of 1.5.
    a.minima = QSize(900, 500);
    a.testata = QStringLiteral(":/img/titolo_fatture.svg");
    a.immagineFile = QStringLiteral(":/img/cmd_fatture.svg");
    a.immagineCartella = QStringLiteral(":/img/cartella_fatture.svg");
    a.postoFile = QRect(600, 14, 48, 48);
    a.postoCartella = QRect(660, 14, 48, 48);
    // The three texts are the file prompt, the file filter and the folder prompt. The filter lists
    // both cases of each extension, so either case matches where file names are case-sensitive.
    a.domande = {QStringLiteral("Selezionare le fatture elettroniche da importare:"),
                 QStringLiteral("Fatture elettroniche (*.xml *.p7m *.zip *.XML *.P7M *.ZIP);;Tutti i file (*)"),
                 QStringLiteral("Selezionare la cartella delle fatture elettroniche:")};
    return a;
}

} // namespace

void MostraGuidaFatture(Servizi &servizi, QWidget *padre)
{
    TfrmGuida::Mostra(servizi, padre, QStringLiteral("Importazione delle fatture elettroniche."), testiguida::DaRisorsa(QStringLiteral(":/help/fatture.txt")));
}

TfrmImportaFatture::TfrmImportaFatture(Servizi &servizi, QWidget *padre, IScegliFatture *scegli)
    : TfrmImportazione(servizi, padre, scegli, AspettoFatture()), m_modello(new ModelloAnteprima(this))
{
    QWidget *banda = Banda();
    cmdSvuota = new ImmagineComando(banda, QStringLiteral("cmdSvuota"), QStringLiteral(":/img/cancella.svg"), QRect(720, 14, 48, 48));
    cmdDitta = new ImmagineComando(banda, QStringLiteral("cmdDitta"), QStringLiteral(":/img/ditta.svg"), QRect(800, 14, 48, 48));
    // The help icon's position here holds only until the first resize, which keeps it 80 pixels
    // from the right edge.
    cmdGuida = new ImmagineComando(banda, QStringLiteral("cmdGuida"), QStringLiteral(":/img/cmd_guida.svg"), QRect(900, 14, 48, 48));

    // There are nine column widths, in the model's column order.
    grdAnteprima = Elenco(QStringLiteral("grdAnteprima"), QRect(10, 86, 960, 390), m_modello,
                          {170, 50, 80, 86, 86, 180, 84, 120, 260});
    // Only the category of a new card is edited, by typing or a double click elsewhere than on it.
    grdAnteprima->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                  | QAbstractItemView::SelectedClicked);
    // A double click on any column except Categoria opens the row's invoice, just like the
    // Visualizza button.
    connect(grdAnteprima, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.column() != ModelloAnteprima::Categoria)
            cmdVisualizzaClick();
    });

    const QFont didascalia = Carattere(QStringLiteral("Verdana"), 13, true);
    const QFont campo = Carattere(QStringLiteral("Verdana"), 13);
    QLabel *lblCategoria = Etichetta(this, QStringLiteral("lblCategoria"), QStringLiteral("Categoria:"), QRect(14, 490, 100, 26), didascalia);
    txtCategoria = Nuovo<QLineEdit>(this, QStringLiteral("txtCategoria"), QRect(116, 490, 260, 26));
    txtCategoria->setMaxLength(50);
    QLabel *lblPreavviso = Etichetta(this, QStringLiteral("lblPreavviso"), QStringLiteral("Giorni di preavviso:"), QRect(398, 490, 190, 26), didascalia);
    txtPreavviso = Nuovo<QLineEdit>(this, QStringLiteral("txtPreavviso"), QRect(590, 490, 60, 26));
    // Three characters suit the 0 to 999 range that cmdImportaClick checks.
    txtPreavviso->setMaxLength(3);
    for (QLineEdit *t : {txtCategoria, txtPreavviso}) {
        t->setFont(campo);
        Evidenziazione(t);
    }
    // Entering the notice days selects them, so that typing replaces them.
    txtPreavviso->installEventFilter(this);
    SoloCaratteriArchivio(txtCategoria);
    SoloCifre(txtPreavviso, txtCategoria);
    InvioVerso(txtCategoria, txtPreavviso);

    RigaRiepilogo(QRect(14, 526, 640, 26));
    cmdImporta = Pulsante(this, QStringLiteral("cmdImporta"), QStringLiteral("Importa"), QRect(740, 492, 110, 34));
    cmdAnnulla = Pulsante(this, QStringLiteral("cmdAnnulla"), QStringLiteral("Annulla"), QRect(860, 492, 110, 34));
    cmdVisualizza = Pulsante(this, QStringLiteral("cmdVisualizza"), QStringLiteral("Visualizza fattura"), QRect(740, 530, 230, 30));
    cmdImporta->setEnabled(false);
    cmdVisualizza->setEnabled(false);

    RigaInformazioni(kSuggerimentoIniziale, QRect(0, 564, 980, 36), grdAnteprima, {
        {cmdFile, QStringLiteral("Sceglie i file delle fatture: .xml, .p7m firmati o raccolte .zip (anche trascinandoli qui).")},
        {cmdCartella, QStringLiteral("Sceglie una cartella: vi si cercano le fatture a ogni livello.")},
        {cmdSvuota, QStringLiteral("Svuota l'elenco: i file scelti finora sono tolti.")},
        {cmdDitta, QStringLiteral("Visualizza e modifica i dati della ditta.")},
        {cmdGuida, QStringLiteral("Visualizza la pagina della guida sensibile al contesto.")},
        {grdAnteprima, QStringLiteral("Ogni scheda va nell'archivio dell'anno della sua fattura. La categoria si cambia sulla riga.")},
        {txtCategoria, QStringLiteral("La categoria delle nuove schede per cui l'archivio non ne propone una.")},
        {txtPreavviso, QStringLiteral("I giorni di preavviso delle scadenze delle nuove schede.")},
        {cmdImporta, QStringLiteral("Inserisce in archivio le nuove schede dell'elenco.")},
        {cmdAnnulla, QStringLiteral("Chiude senza importare nulla.")},
        {cmdVisualizza, QStringLiteral("Mostra la fattura della riga scelta come si legge: righe, IVA, totale, pagamenti.")},
    });
    // The order must match the posti array in resizeEvent. The first five entries stay anchored to
    // the left; Importa, Annulla and Visualizza follow the right edge.
    m_basso = {lblCategoria, txtCategoria, lblPreavviso, txtPreavviso, lblRiepilogo, cmdImporta, cmdAnnulla, cmdVisualizza};
    // Return goes to the field or the list it is pressed in: never an import
    // the user did not press.
    NessunPredefinito(this);

    // The last saved category and notice days fill the fields. Rileggi reads the fields again at
    // each reading.
    const impostazioni::SceltaImportazione scelta = impostazioni::LeggiScelta(m_servizi.cartella);
    txtCategoria->setText(scelta.categoria);
    txtPreavviso->setText(scelta.preavviso);
    lblRiepilogo->setText(QStringLiteral("Scegliere o trascinare qui i file delle fatture."));

    AlClic(this, {{cmdSvuota, &TfrmImportaFatture::cmdSvuotaClick}, {cmdDitta, &TfrmImportaFatture::cmdDittaClick},
                  {cmdGuida, &TfrmImportaFatture::cmdGuidaClick}, {cmdImporta, &TfrmImportaFatture::cmdImportaClick},
                  {cmdAnnulla, &TfrmImportaFatture::cmdAnnullaClick},
                  {cmdVisualizza, &TfrmImportaFatture::cmdVisualizzaClick}});
    connect(grdAnteprima->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        const auto &voci = m_modello->Anteprima().voci;
        // Visualizza is enabled only for a row inside the preview whose file index is not
        // negative; rows without a file have nothing to show.
        cmdVisualizza->setEnabled(i.isValid() && i.row() < int(voci.size()) && voci[size_t(i.row())].file >= 0);
    });
    Completa({{cmdSvuota, QStringLiteral("Svuota elenco")},
              {cmdDitta, QStringLiteral("Dati della ditta")},
              {cmdGuida, QStringLiteral("Guida")}});
}

qint64 TfrmImportaFatture::PrimaScheda(const QString &anno) const
{
    const auto it = m_prime.find(anno);
    // A year with no card in the last import, or before any import, gives 0.
    return it == m_prime.end() ? 0 : it->second;
}

void TfrmImportaFatture::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // The list takes what the window gains; what lies below it keeps its
    // distance from the bottom edge, the commands on the right from the right edge.
    const int w = width(), h = height();
    // The layout is designed for a height of 600. At a height of 700, dy is 100: the list grows
    // from 390 to 490 pixels and the lower widgets move 100 pixels down.
    const int dy = h - 600;
    grdAnteprima->setGeometry(10, 86, w - 20, 390 + dy);
    Banda()->setGeometry(0, 0, w, Banda()->height());
    cmdGuida->move(w - 80, cmdGuida->y()); // the guide keeps to the right edge
    // These are the same rectangles the constructor gave to the widgets in m_basso.
    const QRect posti[] = {{14, 490, 100, 26}, {116, 490, 260, 26}, {398, 490, 190, 26}, {590, 490, 60, 26},
                           {14, 526, 640, 26}, {740, 492, 110, 34}, {860, 492, 110, 34}, {740, 530, 230, 30}};
    for (int i = 0; i < m_basso.size(); ++i) {
        QRect r = posti[i].translated(0, dy);
        if (i >= 5)
            r.translate(w - 980, 0);
        m_basso[i]->setGeometry(r);
    }
    // The information row stays 36 pixels high along the bottom edge.
    panInfo->setGeometry(0, h - 36, w, 36);
}

bool TfrmImportaFatture::eventFilter(QObject *o, QEvent *e)
{
    if (o == txtPreavviso && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtPreavviso, &QLineEdit::selectAll);
    // The event is never consumed, so the field still receives its focus.
    return QDialog::eventFilter(o, e);
}

void TfrmImportaFatture::FormShow()
{
    // The firm must be known first: it tells an income from an expense.
    if (!impostazioni::LeggiDitta(m_servizi.cartella).Impostata()) {
        // The firm's dialog is offered once, and the settings are read again afterwards. If they
        // are still not set, the dialog closes before the base FormShow runs.
        cmdDittaClick();
        if (!impostazioni::LeggiDitta(m_servizi.cartella).Impostata()) {
            m_servizi.dialoghi->Avviso(this, QStringLiteral(
                "Attenzione: per importare le fatture elettroniche \u00E8 necessario indicare i dati della ditta."));
            reject();
            return;
        }
    }
    TfrmImportazione::FormShow();
}

void TfrmImportaFatture::cmdDittaClick()
{
    // Without a firm dialog service nothing opens, but the files are still read again.
    if (m_servizi.datiDitta)
        m_servizi.datiDitta(this);
    // With nothing chosen there is no preview to rebuild.
    if (!m_percorsi.isEmpty())
        Rileggi(); // the other firm sees other cards
}

void TfrmImportaFatture::cmdGuidaClick()
{
    MostraGuidaFatture(m_servizi, this);
}

void TfrmImportaFatture::cmdSvuotaClick()
{
    m_percorsi.clear();
    // An empty preview empties the list; the summary goes back to its first prompt.
    m_modello->Imposta({});
    cmdImporta->setEnabled(false);
    cmdVisualizza->setEnabled(false);
    lblRiepilogo->setText(QStringLiteral("Scegliere o trascinare qui i file delle fatture."));
}

void TfrmImportaFatture::cmdVisualizzaClick()
{
    const QModelIndex i = grdAnteprima->currentIndex();
    const auto &a = m_modello->Anteprima();
    if (!i.isValid() || i.row() >= int(a.voci.size()))
        return;
    const int f = a.voci[size_t(i.row())].file;
    // A row without a file, or with an index outside the file list, opens nothing.
    if (f < 0 || f >= int(a.file.size()))
        return;
    // The document of the row, not the file's first.
    const auto k = fatture::LeggiChiave(a.voci[size_t(i.row())].chiave);
    // When the key cannot be read, the number stays null and the file opens in its own document
    // order.
    MostraFattura(m_servizi, this, a.file[size_t(f)].dati, a.file[size_t(f)].nome, k ? k->numero : QString(),
                  k ? k->data : QString());
}

void TfrmImportaFatture::Rileggi()
{
    // Each reading starts again from the paths, so the files are collected anew, for example after
    // the firm changes.
    std::vector<raccolta::FileRicevuto> file = raccolta::RaccogliFatture(m_percorsi);
    const int scelti = static_cast<int>(file.size());
    int letti = 0;
    QProgressDialog avanzamento(QStringLiteral("Lettura delle fatture in corso..."), QStringLiteral("Annulla"), 0,
                                static_cast<int>(file.size()), this);
    avanzamento.setWindowTitle(kTitolo);
    avanzamento.setWindowModality(Qt::WindowModal);
    // The progress window appears only if reading takes longer than 500 ms.
    avanzamento.setMinimumDuration(500);
    const fatture::Scelta scelta{txtCategoria->text(), txtPreavviso->text()};
    fatture::Anteprima a = fatture::PreparaFatture(std::move(file), impostazioni::LeggiDitta(m_servizi.cartella), scelta,
                                            m_servizi.cartella, QString(), [&avanzamento, &letti](int fatti, int) {
                                                avanzamento.setValue(fatti);
                                                letti = fatti;
                                                return !avanzamento.wasCanceled();
                                            });
    // A reading stopped halfway leaves a list of part of the files: said, and not offered for import.
    const bool interrotta = avanzamento.wasCanceled();
    // The progress window is closed before any message box opens.
    avanzamento.reset();
    const int nuove = a.Conta(fatture::Stato::Nuova);
    // With no invoice file at all, the user gets both the summary line and an information box.
    if (a.file.empty()) {
        lblRiepilogo->setText(QStringLiteral("Nei file scelti non c'\u00E8 nessuna fattura elettronica."));
        m_servizi.dialoghi->Informazione(this, QStringLiteral("Nei file e nelle cartelle scelti non c'\u00E8 nessuna "
                                                              "fattura elettronica (.xml, .p7m o raccolte .zip)."));
    } else {
        std::vector<std::pair<QString, int>> conteggi = {
            {QStringLiteral("Schede nuove"), nuove},
            {QStringLiteral("gi\u00E0 importate"), a.Conta(fatture::Stato::GiaImportata)},
            {QStringLiteral("file rifiutati"), a.Conta(fatture::Stato::Errore)}};
        // Duplicates are listed only when there are some.
        if (const int doppioni = a.Conta(fatture::Stato::Doppione))
            conteggi.emplace_back(QStringLiteral("doppioni"), doppioni);
        lblRiepilogo->setText(RigaConteggi(conteggi));
    }
    const QStringList nonLetti = a.AnniNonLetti();
    // Each year whose archive could not be read gets its own error. The full stop is added only
    // when the year is not marked occupato.
    for (const QString &anno : nonLetti) {
        const fatture::AnnoLetto &l = a.anni.at(anno);
        const QString perche = archivio::PercheNonLetto(anno, l.motivo, l.occupato);
        m_servizi.dialoghi->Errore(this, QStringLiteral("Attenzione: ") + perche
                                             + (l.occupato ? QString() : QStringLiteral("."))
                                             + QStringLiteral(" Le sue schede non si possono importare ora."));
    }
    // Import stays disabled unless there are new cards and the reading was complete.
    cmdImporta->setEnabled(nuove > 0 && !interrotta);
    // The interruption text replaces the counts, for example "3 dei 10 file scelti", where the
    // total counts the collected files.
    if (interrotta)
        lblRiepilogo->setText(QStringLiteral("Lettura interrotta: l'elenco mostra %1 dei %2 file scelti e non si pu\u00F2 "
                                             "importare. Scegliere di nuovo i file per leggerli tutti.")
                                  .arg(letti)
                                  .arg(scelti));
    // The model gets the preview only after the messages. Visualizza stays disabled until a row is
    // chosen again.
    m_modello->Imposta(std::move(a));
    cmdVisualizza->setEnabled(false);
}

void TfrmImportaFatture::cmdImportaClick()
{
    const fatture::Scelta scelta{txtCategoria->text(), txtPreavviso->text()};
    // The only failure reported is notice days outside 0 to 999. Nothing is saved or imported in
    // that case.
    if (!fatture::ApplicaScelta(m_modello->Anteprima(), scelta)) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: indicare i giorni di preavviso (da 0 a 999)."));
        txtPreavviso->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An invoice already imported with another amount is imported only when the user says so.
    if (const int diverse = m_modello->Anteprima().Conta(fatture::Stato::ImportoDiverso); diverse > 0) {
        const QString domanda =
            (diverse == 1 ? QStringLiteral("Una fattura risulta gi\u00E0 importata con un importo diverso")
                          : QStringLiteral("%1 fatture risultano gi\u00E0 importate con un importo diverso").arg(diverse))
            + QStringLiteral(" (lo stesso cedente, numero e data).\r\n\r\nImportarle comunque come nuove schede?");
        // Invoices with a different amount are added only when the user confirms; otherwise they
        // are left out of the import.
        if (m_servizi.dialoghi->ConfermaNo(this, domanda))
            m_modello->Anteprima().ImportaAncheImportiDiversi();
    }
    // The choice is saved before importing, trimmed, with empty notice days stored as "0". It is
    // kept even if the import then fails.
    impostazioni::ScriviScelta(m_servizi.cartella, {scelta.categoria.trimmed(), txtPreavviso->text().trimmed().isEmpty()
                                                                                  ? QStringLiteral("0")
                                                                                  : txtPreavviso->text().trimmed()});
    // The day's copy of each year and the writing may take a while on a large year.
    const std::unique_ptr<QProgressDialog> lavoro = Lavoro(QStringLiteral("Importazione in corso..."));
    const fatture::EsitoImportazione e = fatture::Importa(m_modello->Anteprima(), m_servizi.cartella,
                                                          [&lavoro](const QString &testo) {
                                                              lavoro->setLabelText(testo);
                                                              // Processing events lets the progress label repaint
                                                              // while the import runs.
                                                              QCoreApplication::processEvents();
                                                          });
    // The progress window is closed before the copy warning and the result messages.
    lavoro->reset();
    if (!e.avvisoCopia.isEmpty())
        m_servizi.dialoghi->Avviso(this, e.avvisoCopia);
    QStringList anni;
    for (const auto &[anno, prima] : e.prime)
        anni << anno;
    m_prime = e.prime;
    // Only a failure with no card added keeps the dialog open. The same preview is set again, so
    // the rows show why they were not written.
    if (!e.riuscito && e.aggiunte == 0) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("Attenzione: importazione non riuscita, nessuna scheda \u00E8 stata inserita.\r\n\r\n")
                                             + e.errore);
        m_modello->Imposta(std::move(m_modello->Anteprima())); // the lines not written say why
        return;
    }
    const QString inserite = e.aggiunte == 1 ? QStringLiteral("\u00C8 stata inserita in archivio 1 nuova scheda")
                                             : QStringLiteral("Sono state inserite in archivio %1 nuove schede").arg(e.aggiunte);
    // One year gives " (anno X)", several give " (anni X, Y)", and no years give nothing.
    const QString dove = anni.size() > 1 ? QStringLiteral(" (anni %1)").arg(anni.join(QStringLiteral(", ")))
                         : anni.size() == 1 ? QStringLiteral(" (anno %1)").arg(anni.first())
                                            : QString();
    // A partial import is reported as an error, yet the dialog still closes, because some cards
    // were written.
    if (!e.riuscito)
        m_servizi.dialoghi->Errore(this, QStringLiteral("Attenzione: ") + inserite + dove
                                             + QStringLiteral(", ma non tutte:\r\n\r\n") + e.errore);
    else
        m_servizi.dialoghi->Informazione(this, inserite + dove + QLatin1Char('.'));
    accept();
}

// Cancelling closes the dialog without writing anything.
void TfrmImportaFatture::cmdAnnullaClick() { reject(); }

