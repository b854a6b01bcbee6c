/*
 * Shows the copies held in one folder and runs commands on them: create a full copy (here or in a
 * chosen folder), check every copy, delete one, or restore from one. m_cartella is the folder on
 * show. Elenca sets it and Aggiorna reads it back whenever the list is rebuilt, so a folder change
 * always goes through Elenca. Each long job runs inside ConAvanzamento, which passes the job an
 * Avanzamento to report progress with. Commands act on the selected row by looking up its
 * InfoCopia in m_modello. Every command that may change the folder's content ends with Aggiorna,
 * so the list and the label above it match the disk again.
 */
#include "backup/schermi/frmcopie.h"

#include "ui/accessibilita.h"
#include "archive/scheda.h"
#include "backup/schermi/frmripristino.h"
#include "backup/schermi/lavoroaccanto.h"
#include "backup/schermi/modellocopie.h"
#include "ui/convenzioni.h"
#include "ui/frmguida.h"
#include "ui/testiguida.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace convenzioni;

// The shown folder starts as the program's copies folder. The window has a fixed 900×562 layout
// with absolute positions, and the constructor ends by filling the list.
TfrmCopie::TfrmCopie(Servizi &servizi, QWidget *padre)
    : QDialog(padre), m_servizi(servizi), m_cartella(servizi.cartella.Copie())
{
    setObjectName(QStringLiteral("frmCopie"));
    setWindowTitle(QStringLiteral(" Finorda - Copie di sicurezza"));
    FinestraFissa(this, 900, 562);
    SfondoSfumato(this, QColor(0xD6, 0xE2, 0xEE), Qt::white);
    imgTitolo = new Immagine(this, QStringLiteral("imgTitolo"), QStringLiteral(":/img/titolo_copie.svg"),
                             QRect(200, 8, 500, 80));
    const QFont testo = Carattere(QStringLiteral("Verdana"), 13);
    lblCartella = Etichetta(this, QStringLiteral("lblCartella"), QString(), QRect(20, 94, 560, 24), testo);
    btnCartella =
        Pulsante(this, QStringLiteral("btnCartella"), QStringLiteral("Altra cartella..."), QRect(590, 91, 150, 28));
    btnCartellaCopie =
        Pulsante(this, QStringLiteral("btnCartellaCopie"), QStringLiteral("Cartella Copie"), QRect(750, 91, 130, 28));
    for (QPushButton *b : {btnCartella, btnCartellaCopie})
        b->setFont(Carattere(QStringLiteral("Verdana"), 12));
    btnCartella->setToolTip(QStringLiteral("Elenca le copie di un'altra cartella, per esempio di una chiavetta USB"));
    btnCartellaCopie->setToolTip(QStringLiteral("Torna alle copie della cartella Copie del programma"));

    m_modello = new ModelloCopie(this);
    lstCopie = ElencoDiRighe(this, QStringLiteral("lstCopie"), QRect(20, 124, 860, 330), m_modello);
    lstCopie->setAccessibleName(QStringLiteral("Copie"));
    lstCopie->setColumnWidth(ModelloCopie::DataOra, 160);
    lstCopie->setColumnWidth(ModelloCopie::Tipo, 170);
    lstCopie->setColumnWidth(ModelloCopie::Anni, 300);
    lstCopie->setColumnWidth(ModelloCopie::Dimensione, 100);
    lstCopie->setColumnWidth(ModelloCopie::Stato, 120);
    lstCopie->setColumnWidth(ModelloCopie::Controllata, 150);
    lstCopie->horizontalHeader()->setStretchLastSection(true);

    // Builds one command as a 48-pixel image with a caption under it. The image sits at x+45,
    // centring it over the 138-pixel caption that starts at x. The caption is named "lbl" plus the
    // command name without its first three letters, so cmdCopia gets lblCopia. The label pointer
    // is written back through the reference, and the commands are placed 133 pixels apart.
    const auto comando = [&](const QString &nome, const QString &svg, int x, const QString &didascalia,
                             QLabel *&etichetta) {
        auto *c = new ImmagineComando(this, nome, svg, QRect(x + 45, 470, 48, 48));
        etichetta = Etichetta(this, QStringLiteral("lbl") + nome.mid(3), didascalia, QRect(x, 522, 138, 22),
                              Carattere(QStringLiteral("Verdana"), 12, true), Qt::AlignCenter);
        c->setToolTip(didascalia);
        return c;
    };
    cmdCopia = comando(QStringLiteral("cmdCopia"), QStringLiteral(":/img/cmd_copia.svg"), 10,
                       QStringLiteral("Crea copia completa"), lblCopia);
    cmdCopiaIn = comando(QStringLiteral("cmdCopiaIn"), QStringLiteral(":/img/cmd_copia_in.svg"), 143,
                         QStringLiteral("Crea copia in..."), lblCopiaIn);
    cmdRipristina = comando(QStringLiteral("cmdRipristina"), QStringLiteral(":/img/cmd_ripristina.svg"), 276,
                            QStringLiteral("Ripristina..."), lblRipristina);
    cmdVerifica = comando(QStringLiteral("cmdVerifica"), QStringLiteral(":/img/cmd_verifica.svg"), 409,
                          QStringLiteral("Verifica tutte"), lblVerifica);
    cmdElimina = comando(QStringLiteral("cmdElimina"), QStringLiteral(":/img/cmd_elimina.svg"), 542,
                         QStringLiteral("Elimina..."), lblElimina);
    imgGuida = PulsanteGuida(this, QRect(695, 480, 40, 40));
    btnChiudi = Pulsante(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), QRect(750, 480, 130, 40));
    // No button takes a Return meant for the list: "Altra cartella..." above
    // all, which opened the folder chooser.
    NessunPredefinito(this);
    btnChiudi->setFont(testo);

    // Each clickable widget is bound to its handler. Chiudi simply accepts the dialog.
    AlClic(this, {{cmdCopia, &TfrmCopie::cmdCopiaClick}, {cmdCopiaIn, &TfrmCopie::cmdCopiaInClick},
                  {cmdRipristina, &TfrmCopie::cmdRipristinaClick}, {cmdVerifica, &TfrmCopie::cmdVerificaClick},
                  {cmdElimina, &TfrmCopie::cmdEliminaClick}, {btnCartella, &TfrmCopie::btnCartellaClick},
                  {btnCartellaCopie, &TfrmCopie::btnCartellaCopieClick}, {imgGuida, &TfrmCopie::imgGuidaClick},
                  {btnChiudi, &QDialog::accept}});
    // Runs last because Elenca and Aggiorna use lblCartella, btnCartellaCopie, lstCopie and
    // m_modello, which must all exist by then.
    Elenca(m_cartella);
}

// Shows a progress window with the given text and the object name "dlgAvanzamento", and runs the
// job through lavoroaccanto::Esegui. Callers capture their result variable by reference and read
// it after this returns.
void TfrmCopie::ConAvanzamento(const QString &testo, const std::function<void(const copie::Avanzamento &)> &lavoro)
{
    lavoroaccanto::Finestra f;
    f.testo = testo;
    f.nome = QStringLiteral("dlgAvanzamento");
    lavoroaccanto::Esegui(this, f, lavoro);
}

// m_cartella is set before Aggiorna because Aggiorna lists whatever folder it holds. cleanPath
// lets "…/Copie/" and "…/Copie" count as the same folder, and "Cartella Copie" is disabled only
// when the program's own folder is already shown.
void TfrmCopie::Elenca(const QString &cartella)
{
    m_cartella = cartella;
    const bool programma = QDir::cleanPath(cartella) == QDir::cleanPath(m_servizi.cartella.Copie());
    lblCartella->setToolTip(QDir::toNativeSeparators(cartella));
    btnCartellaCopie->setEnabled(!programma);
    Aggiorna();
    accessibilita::Prepara(this);
}

// With tutte every copy is checked again (Controllo::Tutte); otherwise Controllo::Nuove is passed.
void TfrmCopie::Aggiorna(bool tutte)
{
    QList<copie::InfoCopia> elenco;
    ConAvanzamento(tutte ? QStringLiteral("Controllo di tutte le copie...") : QStringLiteral("Controllo delle copie..."),
                   [&](const copie::Avanzamento &a) {
                       elenco = copie::Elenco(m_cartella, a, tutte ? copie::Controllo::Tutte : copie::Controllo::Nuove);
                   });
    // Counted before elenco is moved into the model a few lines below, after which it can no
    // longer be read.
    const auto danneggiate = std::count_if(elenco.begin(), elenco.end(), [](const copie::InfoCopia &c) { return !c.integra; });
    const bool vuota = elenco.isEmpty();
    // The copy chosen stays chosen (after a delete, the one at its place): the list does not jump to the top.
    const int prima = lstCopie->currentIndex().isValid() ? lstCopie->currentIndex().row() : -1;
    // The file name of the selected row is taken from the old model, before Imposta replaces it.
    const QString scelta = prima >= 0 ? m_modello->index(prima, ModelloCopie::File).data().toString() : QString();
    m_modello->Imposta(std::move(elenco));
    if (m_modello->rowCount() > 0) {
        int riga = 0;
        if (prima >= 0) {
            // The old row number is clamped first, then replaced by the row whose file has the
            // same name, if any. For example, if row 5 of 6 was just deleted, the new list has 5
            // rows, so min(5, 4) gives row 4. No name matches, so row 4 stays selected.
            riga = std::min(prima, m_modello->rowCount() - 1);
            for (int r = 0; r < m_modello->rowCount(); ++r)
                if (m_modello->index(r, ModelloCopie::File).data().toString() == scelta)
                    riga = r;
        }
        // Nothing is selected when the list is empty.
        lstCopie->selectRow(riga);
    }
    // Above the list: an empty folder said in words, damaged copies counted
    // (one among many is not left to be found by scrolling).
    const bool programma = QDir::cleanPath(m_cartella) == QDir::cleanPath(m_servizi.cartella.Copie());
    // The prefix says whether this is the program's own folder or another one. The suffix is added
    // only for an empty folder or when at least one copy is damaged.
    QString testo = (programma ? QStringLiteral("Cartella delle copie: ") : QStringLiteral("Copie nella cartella: "))
                    + QDir::toNativeSeparators(m_cartella);
    if (vuota)
        testo += QStringLiteral(" \u2014 nessuna copia in questa cartella");
    else if (danneggiate > 0)
        testo += danneggiate == 1 ? QStringLiteral(" \u2014 1 copia danneggiata")
                                  : QStringLiteral(" \u2014 %1 copie danneggiate").arg(danneggiate);
    lblCartella->setText(testo);
}

// Returns the first selected row, or -1 when nothing is selected. Commands test for -1 before
// touching the model.
int TfrmCopie::Selezionata() const
{
    const QModelIndexList righe = lstCopie->selectionModel()->selectedRows();
    return righe.isEmpty() ? -1 : righe.first().row();
}

// On failure only the error is shown and the list stays as it was. On success the list is
// refreshed before the message naming the new copy's path appears.
void TfrmCopie::CreaCopia(const QString &destinazione)
{
    copie::EsitoCopia esito;
    ConAvanzamento(QStringLiteral("Creazione della copia completa..."), [&](const copie::Avanzamento &a) {
        esito = copie::CreaCompleta(m_servizi.cartella, destinazione, m_servizi.orologio->Adesso(), a);
    });
    if (!esito.riuscito) {
        m_servizi.dialoghi->Errore(this, esito.errore);
        return;
    }
    Aggiorna();
    m_servizi.dialoghi->Informazione(
        this, QStringLiteral("Copia creata e controllata:\n%1").arg(QDir::toNativeSeparators(esito.percorso)));
}

void TfrmCopie::cmdCopiaClick() { CreaCopia(m_servizi.cartella.Copie()); }

void TfrmCopie::cmdCopiaInClick()
{
    // With no folder chooser available, or when the user cancels, the folder is empty and nothing
    // is created.
    const QString cartella = m_servizi.scegliFile ? m_servizi.scegliFile->Cartella(this, QStringLiteral("Cartella in cui creare la copia")) : QString();
    if (cartella.isEmpty())
        return;
    CreaCopia(cartella);
}

void TfrmCopie::btnCartellaClick()
{
    // Same guard as above: an empty answer leaves the listed folder unchanged.
    const QString cartella = m_servizi.scegliFile ? m_servizi.scegliFile->Cartella(this, QStringLiteral("Cartella delle copie da elencare")) : QString();
    if (cartella.isEmpty())
        return;
    Elenca(cartella);
}

void TfrmCopie::btnCartellaCopieClick() { Elenca(m_servizi.cartella.Copie()); }

void TfrmCopie::cmdVerificaClick()
{
    // The start time is cut to whole seconds. A copy checked within that same second therefore
    // still counts as checked this round: with a start of 10:00:00.700 stored as 10:00:00, a check
    // time of 10:00:00.900 is not earlier.
    const QDateTime inizio = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    Aggiorna(true);
    int integre = 0, danneggiate = 0, nonControllate = 0;
    for (const copie::InfoCopia &c : m_modello->Copie()) {
        // A copy with no check time, or one older than the start, was not reached this round,
        // meaning the check was stopped.
        if (!c.controllata.isValid() || c.controllata < inizio)
            ++nonControllate;
        else if (c.integra)
            ++integre;
        else
            ++danneggiate;
    }
    // If even one copy was not reached, only the stop is reported and no totals are given.
    if (nonControllate > 0) {
        m_servizi.dialoghi->Avviso(this, nonControllate == 1
                                             ? QStringLiteral("Controllo interrotto: 1 copia non è stata controllata.")
                                             : QStringLiteral("Controllo interrotto: %1 copie non sono state controllate.")
                                                   .arg(nonControllate));
        return;
    }
    m_servizi.dialoghi->Informazione(this, QStringLiteral("Copie controllate: %1 %2, %3 %4.")
                                               .arg(integre)
                                               .arg(integre == 1 ? QStringLiteral("integra") : QStringLiteral("integre"))
                                               .arg(danneggiate)
                                               .arg(danneggiate == 1 ? QStringLiteral("danneggiata")
                                                                     : QStringLiteral("danneggiate")));
}

void TfrmCopie::cmdEliminaClick()
{
    const int riga = Selezionata();
    if (riga < 0) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Selezionare nell'elenco la copia da eliminare."));
        return;
    }
    // Copied by value, because Aggiorna rebuilds the model after the deletion.
    const copie::InfoCopia copia = m_modello->Copie().at(riga);
    const QString domanda =
        QStringLiteral("Eliminare la copia del %1 (%2)?\nIl file %3 verrà cancellato e non si potrà recuperare.")
            .arg(copia.dati.quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                 copie::Descrizione(copia.dati.tipo).toLower(), copia.nome);
    if (!m_servizi.dialoghi->ConfermaNo(this, domanda))
        return;
    QString errore;
    const bool eliminata = copie::Elimina(copia.percorso, errore);
    // The list is refreshed whether or not the deletion succeeded, before any error is shown.
    Aggiorna();
    if (!eliminata)
        m_servizi.dialoghi->Errore(this, errore);
}

void TfrmCopie::cmdRipristinaClick()
{
    const int riga = Selezionata();
    if (riga < 0) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Selezionare nell'elenco la copia da ripristinare."));
        return;
    }
    // Not const: if the copy has not been checked, it is replaced below by a fresh Verifica
    // result.
    copie::InfoCopia copia = m_modello->Copie().at(riga);
    if (!copia.controllata.isValid()) {
        // Its check was stopped: the years it holds are learnt now.
        ConAvanzamento(QStringLiteral("Controllo della copia..."),
                       [&](const copie::Avanzamento &a) { copia = copie::Verifica(copia.percorso, a); });
        // If this check was stopped too, the restore is dropped without a message.
        if (!copia.controllata.isValid())
            return;
    }
    if (!copia.integra) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("La copia è danneggiata e non può essere ripristinata:\n%1.")
                                             .arg(copia.difetto));
        return;
    }
    if (copia.anni.isEmpty()) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("La copia non contiene archivi annuali."));
        return;
    }
    TfrmRipristino scelta(copia, this);
    m_servizi.dialoghi->MostraModale(&scelta);
    if (scelta.result() != QDialog::Accepted)
        return;
    const bool tutto = scelta.Tutto();
    // A full restore passes an empty list, which is what Ripristina requires when tutto is set.
    const QStringList anni = tutto ? QStringList() : scelta.AnniScelti();
    // For a partial restore an empty list has to be refused here, because Ripristina would read an
    // empty list as every year of the copy.
    if (!tutto && anni.isEmpty()) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Nessun anno scelto: nulla è stato ripristinato."));
        return;
    }
    // What will be replaced, as it stands now and as it comes back.
    QStringList righe;
    // Only the years being restored are listed. Each one shows its current size in cards (file
    // size divided by TSchedaMovimento::kDimensione, so 3×kDimensione bytes reads "ora 3 schede")
    // next to the count held in the copy.
    for (const copie::AnnoInCopia &a : copia.anni) {
        if (!tutto && !anni.contains(a.anno))
            continue;
        const QFileInfo ora(*m_servizi.cartella.Archivio(a.anno));
        const QString adesso = ora.exists()
                                   ? QStringLiteral("ora %1 schede").arg(ora.size() / TSchedaMovimento::kDimensione)
                                   : QStringLiteral("ora non presente");
        righe << QStringLiteral("- archivio %1 (%2; nella copia %3 schede)").arg(a.anno, adesso).arg(a.Schede());
    }
    // A full restore also brings back the attachments, the password file and the settings, so the
    // question names them as well.
    if (tutto)
        righe << QStringLiteral("- i documenti allegati della copia (uno con lo stesso nome viene sostituito)")
              << QStringLiteral("- il file delle password: la password diventa quella della copia")
              << QStringLiteral("- le impostazioni: i dati della ditta, le scelte dell'importazione, i budget, l'IVA");
    const QString domanda =
        QStringLiteral("Dalla copia del %1 verranno rimessi questi file, al posto di quelli attuali:\n%2\n\n"
                       "Prima della sostituzione, i file attuali saranno salvati in una copia "
                       "\"prima del ripristino\".\nProcedere con il ripristino?")
            .arg(copia.dati.quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), righe.join(QLatin1Char('\n')));
    if (!m_servizi.dialoghi->ConfermaNo(this, domanda))
        return;
    copie::EsitoRipristino esito;
    ConAvanzamento(QStringLiteral("Ripristino in corso..."), [&](const copie::Avanzamento &a) {
        esito = copie::Ripristina(m_servizi.cartella, copia.percorso, anni, m_servizi.orologio->Adesso(), a, tutto);
    });
    // The list is refreshed before the outcome is shown, whether the restore succeeded or not.
    Aggiorna();
    if (!esito.riuscito) {
        m_servizi.dialoghi->Errore(this, esito.errore);
        return;
    }
    // Names the archives replaced and the path of the copy that now holds the files as they were
    // before the restore.
    m_servizi.dialoghi->Informazione(
        this, QStringLiteral("Ripristino completato: %1.\nGli archivi precedenti sono nella copia %2.")
                  .arg(esito.sostituiti.join(QStringLiteral(", ")),
                       QDir::toNativeSeparators(esito.copiaPrecedente)));
}

void TfrmCopie::imgGuidaClick()
{
    // Opens the help window with the text of the ":/help/copie.txt" resource.
    TfrmGuida::Mostra(m_servizi, this, QStringLiteral("Copie di sicurezza."), testiguida::DaRisorsa(QStringLiteral(":/help/copie.txt")));
}
