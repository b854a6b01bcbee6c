/*
 * A dialog that loads the open year's cards into an editable grid each time the program shows it.
 * It then writes them either to the spreadsheet document of esporta.h or to an .xlsx workbook. The
 * two export commands share Esporta. It asks first and refuses a target the program keeps. It
 * writes the model's grid with the cells the user changed, behind a cancellable progress dialog,
 * and offers to open the result.
 */
#include "search/schermi/frmexpmovimenti.h"

#include "ui/accessibilita.h"
#include "base/formato.h"
#include "base/testo.h"
#include "register/schedearchivio.h"
#include "search/esporta.h"
#include "base/cartella.h"
#include "base/salvataggio.h"
#include "search/xlsx.h"
#include "search/schermi/modellogriglia.h"
#include "ui/convenzioni.h"
#include "ui/frmguida.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QShowEvent>
#include <QTableView>

using namespace convenzioni;

TfrmExpMovimenti::TfrmExpMovimenti(Servizi &servizi, QWidget *padre, const QString &archivio, MostraSchedaDi mostra)
    : QDialog(padre), m_servizi(servizi), m_archivio(testo::Trimmed(archivio)), m_mostra(std::move(mostra)), m_modello(new ModelloGriglia(this))
{
    formato::ImpostaFormatiRegionali();
    FinestraGrigia(this, QStringLiteral("frmExpMovimenti"), esporta::kDidascalia, 862, 560);

    const Testata testata = BandaConTitolo(this, 862, QStringLiteral(":/img/titolo_esporta.svg"), 520);
    QWidget *banda = testata.banda;
    imgLogo = testata.logo;
    icoHand = new Immagine(banda, QStringLiteral("icoHand"), QStringLiteral(":/img/mano.svg"), QRect(560, 16, 44, 44));
    cmdEsporta = new ImmagineComando(banda, QStringLiteral("cmdEsporta"), QStringLiteral(":/img/excel.svg"), QRect(610, 8, 60, 60));
    cmdEsportaXlsx = new ImmagineComando(banda, QStringLiteral("cmdEsportaXlsx"), QStringLiteral(":/img/excel_xlsx.svg"),
                                         QRect(673, 16, 44, 44));
    cmdEsportaXlsx->setAccessibleName(QStringLiteral("Esporta in formato .xlsx"));
    cmdGuida = new ImmagineComando(banda, QStringLiteral("cmdGuida"), QStringLiteral(":/img/cmd_guida.svg"), QRect(720, 14, 48, 48));
    cmdEsci = new ImmagineComando(banda, QStringLiteral("cmdEsci"), QStringLiteral(":/img/cmd_esci.svg"), QRect(790, 14, 48, 48));

    // The grid shows m_modello; the column widths come from esporta::kColonne in the same order.
    grdRecords = Griglia(this, QStringLiteral("grdRecords"), QRect(10, 86, 842, 430), m_modello);
    grdRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing in a cell starts editing; the model keeps the changed cells for the export.
    grdRecords->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    grdRecords->setFont(Carattere(QStringLiteral("Verdana"), 12));
    for (int c = 0; c < esporta::kNumeroColonne; ++c)
        grdRecords->setColumnWidth(c, esporta::kColonne[size_t(c)].larghezza);

    panInfo = RigaInformazioni(this, esporta::kSuggerimentoIniziale, QRect(0, 524, 862, 36));

    m_suggerimenti = new RigaSuggerimenti(panInfo);
    m_suggerimenti->Suggerimento(cmdEsporta, esporta::kSuggerimentoEsporta);
    m_suggerimenti->Suggerimento(cmdEsportaXlsx, esporta::kSuggerimentoEsportaXlsx);
    m_suggerimenti->Suggerimento(cmdGuida, esporta::kSuggerimentoGuida);
    m_suggerimenti->Suggerimento(cmdEsci, esporta::kSuggerimentoEsci);
    for (QWidget *w : {static_cast<QWidget *>(this), banda, static_cast<QWidget *>(grdRecords),
                       grdRecords->viewport(), static_cast<QWidget *>(panInfo)})
        m_suggerimenti->Sfondo(w);

    AlClic(this, {{cmdEsporta, &TfrmExpMovimenti::cmdEsportaClick},
                  {cmdEsportaXlsx, &TfrmExpMovimenti::cmdEsportaXlsxClick},
                  {cmdGuida, &TfrmExpMovimenti::cmdGuidaClick}, {cmdEsci, &TfrmExpMovimenti::cmdEsciClick}});
    // The commands show no caption: named by a word, described by their hint.
    cmdEsporta->setAccessibleName(QStringLiteral("Esporta"));
    cmdGuida->setAccessibleName(QStringLiteral("Guida"));
    cmdEsci->setAccessibleName(QStringLiteral("Esci"));
    accessibilita::Prepara(this);
}

void TfrmExpMovimenti::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentraSulloSchermo(this);
    // Only a show asked for by the program reloads the grid; a spontaneous one, such as a restore
    // from minimized, keeps the user's edits.
    if (!e->spontaneous())
        FormShow();
}

void TfrmExpMovimenti::FormShow()
{
    // Starts with kRigheIniziali empty rows, which stay if the archive cannot be opened.
    esporta::Griglia g;
    // A failure ends the filling silently; the rows filled so far stay.
    esporta::Carica(m_archivio, g);
    m_modello->Imposta(std::move(g));
}

void TfrmExpMovimenti::cmdEsportaClick() { Esporta(m_servizi.cartella.Esportazione(), false); }

void TfrmExpMovimenti::cmdEsportaXlsxClick() { Esporta(m_servizi.cartella.EsportazioneXlsx(), true); }

void TfrmExpMovimenti::Esporta(const QString &file, bool xlsx)
{
    if (!m_servizi.dialoghi->Conferma(this, xlsx ? esporta::kDomandaEsportaXlsx : esporta::kDomandaEsporta))
        return;
    // A link put in the export's place never turns the export onto an archive
    // or another file the program keeps.
    if (FileDelProgramma(CartellaProgramma(m_servizi.cartella), file)) {
        m_servizi.dialoghi->Mostra(this, esporta::MessaggioDestinazioneVietata(file));
        return;
    }
    // The row count is the progress range, the same unit `progresso` receives.
    const qsizetype righe = m_modello->Griglia().Righe();
    QProgressDialog avanzamento(esporta::kAvanzamento, esporta::kAnnullaAvanzamento, 0, int(righe), this);
    avanzamento.setWindowTitle(esporta::kDidascalia);
    avanzamento.setWindowModality(Qt::WindowModal);
    // The dialog appears only when writing takes longer than 700 ms.
    avanzamento.setMinimumDuration(700);
    // Returning false once the user cancels stops the writing.
    const auto progresso = [&avanzamento](qsizetype fatte) {
        avanzamento.setValue(int(fatte));
        return !avanzamento.wasCanceled();
    };
    QString motivo;
    const bool scritto =
        xlsx ? esporta::ScriviXlsx(m_modello->Griglia(), m_modello->Modifiche(), file, progresso, &motivo)
             : esporta::ScriviFile(m_modello->Griglia(), m_modello->Modifiche(), file, progresso);
    // Read before reset(), which clears the cancelled flag.
    const bool annullato = avanzamento.wasCanceled();
    avanzamento.reset();
    if (annullato)
        return; // stopped by the user: the old file, if any, stays as it was
    if (!scritto) {
        // Only the .xlsx path reports the system's reason; the other shows the fixed message.
        m_servizi.dialoghi->Semplice(this, xlsx ? esporta::MessaggioErroreXlsx(file, motivo) : esporta::kErrore);
        return;
    }
    if (m_servizi.dialoghi->Conferma(this, esporta::kDomandaApri))
        ApriOppureDi(m_servizi, this, QLatin1Char('"') + file + QLatin1Char('"'));
}

void TfrmExpMovimenti::cmdGuidaClick()
{
    TfrmGuida::Mostra(m_servizi, this, esporta::kTitoloGuida, esporta::kTestoGuida);
}

// Closing the dialog drops the grid and any unexported edits.
void TfrmExpMovimenti::cmdEsciClick() { close(); }
