/*
 * Shows one year's VAT registers and settlement for a chosen period, and prints them, saves them
 * as PDF or saves the quarter's LIPE file. The constructor computes the whole year once with
 * iva::Liquida into m_anno. It fills the period list from the firm's cadence and picks a period.
 * Each change of period makes Mostra rebuild the three table models from iva::Prospetto on that
 * same m_anno. Print and PDF build the Prospetto again, with the firm's name. The LIPE file is
 * prepared separately by lipe::Prepara from the folder and written through Salvataggio. MostraIva
 * opens the dialog only after DittaPerIva has passed.
 */
#include "vat/schermi/frmiva.h"

#include "archive/valori.h"
#include "base/formato.h"
#include "base/salvataggio.h"
#include "printing/impaginazione.h"
#include "printing/modulofattura.h"
#include "settings/impostazioni.h"
#include "ui/accessibilita.h"
#include "ui/convenzioni.h"
#include "ui/frmguida.h"
#include "ui/testiguida.h"
#include "vat/lipe.h"
#include "vat/prospetto.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

using namespace convenzioni;

namespace {

// Passes an empty rect because the tab widget, not the table, decides where the page sits. The
// last column is stretched so a table always fills the tab's width.
QTableView *Tabella(QWidget *padre, const QString &nome, QStandardItemModel *modello)
{
    QTableView *t = ElencoDiRighe(padre, nome, QRect(), modello, 11);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// A section without column names is the settlement and is shown as two columns, Voce and Importo.
// Every other section is a register with its own headers. Each cell carries its text as a tooltip,
// so a narrow column still shows the full value on hover.
void Riempi(QStandardItemModel *m, const vistafattura::Sezione &s)
{
    // Clearing drops the previous period's rows and headers, so a change of period never mixes
    // rows of two periods.
    m->clear();
    m->setColumnCount(int(s.colonne.isEmpty() ? 2 : s.colonne.size()));
    if (!s.colonne.isEmpty())
        m->setHorizontalHeaderLabels(s.colonne);
    else
        m->setHorizontalHeaderLabels({QStringLiteral("Voce"), QStringLiteral("Importo")});
    for (const QStringList &r : s.righe) {
        QList<QStandardItem *> celle;
        for (int c = 0; c < r.size(); ++c) {
            auto *i = new QStandardItem(r[c]);
            i->setToolTip(r[c]);
            // Amounts to the right: the last two columns of a register, the second of the settlement.
            if ((!s.colonne.isEmpty() && c >= r.size() - 2) || (s.colonne.isEmpty() && c == 1))
                i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            celle << i;
        }
        m->appendRow(celle);
    }
}

} // namespace

bool DittaPerIva(Servizi &servizi, QWidget *padre)
{
    // Sales and purchases are told apart by the firm's identifiers.
    if (impostazioni::LeggiDitta(servizi.cartella).Impostata())
        return true;
    // The caller gets false and opens nothing, so no register is ever built without the firm's
    // identifiers.
    servizi.dialoghi->Avviso(padre, QStringLiteral("Attenzione: per i registri IVA \u00E8 necessario indicare prima "
                                                   "i Dati della ditta (partita IVA o codice fiscale)."));
    return false;
}

void MostraIva(Servizi &servizi, QWidget *padre, int anno)
{
    // Checked before the dialog exists, so the constructor can read the firm's data as already
    // set.
    if (!DittaPerIva(servizi, padre))
        return;
    TfrmIva frm(servizi, padre, anno);
    servizi.dialoghi->MostraModale(&frm);
}

TfrmIva::TfrmIva(Servizi &servizi, QWidget *padre, int anno) : QDialog(padre), m_servizi(servizi)
{
    setObjectName(QStringLiteral("frmIva"));
    setWindowTitle(QStringLiteral(" Finorda - Registri IVA e liquidazione"));
    FinestraFissa(this, 1000, 660);
    SfondoSfumato(this, QColor(0xD6, 0xE2, 0xEE), Qt::white);
    const QFont testo = Carattere(QStringLiteral("Verdana"), 12);
    // The firm's data are read once here for the cadence; print and PDF read them again at click
    // time for the name.
    const impostazioni::Ditta ditta = impostazioni::LeggiDitta(servizi.cartella);
    lblTitolo = Etichetta(this, QStringLiteral("lblTitolo"), QStringLiteral("Registri IVA e liquidazione %1").arg(anno),
                          QRect(20, 10, 960, 36), Carattere(QStringLiteral("Verdana"), 22, true), Qt::AlignCenter);
    ColoreTesto(lblTitolo, QColor(0x1F, 0x3A, 0x5F));
    lblPeriodo = Etichetta(this, QStringLiteral("lblPeriodo"), QStringLiteral("Periodo:"), QRect(20, 56, 90, 28), testo);
    cboPeriodo = Nuovo<QComboBox>(this, QStringLiteral("cboPeriodo"), QRect(112, 56, 260, 28));
    cboPeriodo->setFont(testo);
    lblPeriodo->setBuddy(cboPeriodo);

    // m_anno is assigned only here; every period shown later is a view on this one computation, so
    // changing the period never reads the archive again.
    m_anno = iva::Liquida(servizi.cartella, ditta, anno);
    const bool mensile = m_anno.cadenza == iva::Cadenza::Mensile;
    // Monthly gives 12 entries with data 1 to 12. Quarterly gives 4 entries with data 1 to 4, each
    // built as a month or a quarter to get its name.
    for (int k = 1; k <= (mensile ? 12 : 4); ++k) {
        iva::Periodo p{anno, mensile ? k : 0, mensile ? 0 : k};
        cboPeriodo->addItem(p.Nome(), k);
    }
    // The last entry, data 0, is the whole year. Its index is 12 or 4, and Periodo() turns 0 back
    // into {anno, 0, 0}.
    cboPeriodo->addItem(iva::Periodo{anno, 0, 0}.Nome(), 0);
    auto *cadenza = Etichetta(this, QStringLiteral("lblCadenza"),
                              (mensile ? QStringLiteral("Liquidazione mensile") : QStringLiteral("Liquidazione trimestrale"))
                                  + QStringLiteral(" (si cambia nei Dati della ditta)"),
                              QRect(390, 56, 590, 28), testo);
    // The cadence label is only shown; no pointer to it is kept.
    Q_UNUSED(cadenza);

    // The models have the dialog as parent, so they are freed with it.
    m_vendite = new QStandardItemModel(this);
    m_acquisti = new QStandardItemModel(this);
    m_liquidazione = new QStandardItemModel(this);
    tabRegistri = Nuovo<QTabWidget>(this, QStringLiteral("tabRegistri"), QRect(20, 92, 960, 400));
    tabRegistri->setFont(testo);
    lstVendite = Tabella(tabRegistri, QStringLiteral("lstVendite"), m_vendite);
    lstAcquisti = Tabella(tabRegistri, QStringLiteral("lstAcquisti"), m_acquisti);
    lstLiquidazione = Tabella(tabRegistri, QStringLiteral("lstLiquidazione"), m_liquidazione);
    tabRegistri->addTab(lstVendite, QStringLiteral("Registro delle vendite"));
    tabRegistri->addTab(lstAcquisti, QStringLiteral("Registro degli acquisti"));
    tabRegistri->addTab(lstLiquidazione, QStringLiteral("Liquidazione"));

    lblAvvisi = Etichetta(this, QStringLiteral("lblAvvisi"), QString(), QRect(20, 498, 960, 72),
                          Carattere(QStringLiteral("Verdana"), 11), Qt::AlignLeft | Qt::AlignTop);
    lblAvvisi->setWordWrap(true);
    lblAvvisi->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ColoreTesto(lblAvvisi, QColor(0xC0, 0x39, 0x2B));
    lblLimiti = Etichetta(this, QStringLiteral("lblLimiti"), iva::kLegenda + QLatin1Char(' ') + iva::kLimiti + QLatin1Char(' ') + lipe::kAvvertenza,
                          QRect(20, 572, 960, 36), Carattere(QStringLiteral("Verdana"), 9), Qt::AlignLeft | Qt::AlignTop);
    lblLimiti->setWordWrap(true);

    cmdStampa = Pulsante(this, QStringLiteral("cmdStampa"), QStringLiteral("Stampa..."), QRect(20, 614, 130, 36));
    cmdPdf = Pulsante(this, QStringLiteral("cmdPdf"), QStringLiteral("Salva PDF..."), QRect(160, 614, 150, 36));
    cmdLipe = Pulsante(this, QStringLiteral("cmdLipe"), QStringLiteral("Salva file LIPE..."), QRect(320, 614, 190, 36));
    imgGuida = PulsanteGuida(this, QRect(790, 612, 40, 40));
    cmdChiudi = Pulsante(this, QStringLiteral("cmdChiudi"), QStringLiteral("Chiudi"), QRect(850, 614, 130, 36));
    cmdStampa->setToolTip(QStringLiteral("Stampa i registri e la liquidazione del periodo."));
    cmdPdf->setToolTip(QStringLiteral("Salva i registri e la liquidazione del periodo in un file PDF."));
    cmdLipe->setToolTip(QStringLiteral("Salva la comunicazione delle liquidazioni periodiche del trimestre per "
                                       "l'Agenzia delle Entrate."));
    // No button is default or auto-default, so Return in the period list or a table presses none
    // of them.
    for (QPushButton *p : {cmdStampa, cmdPdf, cmdLipe, cmdChiudi}) {
        p->setFont(testo);
        p->setAutoDefault(false);
        p->setDefault(false);
    }
    // Connected only after the list is filled, because adding the first item already changes the
    // current index. Mostra would then run before the models and tables exist.
    connect(cboPeriodo, &QComboBox::currentIndexChanged, this, &TfrmIva::cboPeriodoChange);
    AlClic(this, {{cmdStampa, &TfrmIva::cmdStampaClick}, {cmdPdf, &TfrmIva::cmdPdfClick},
                  {cmdLipe, &TfrmIva::cmdLipeClick}, {imgGuida, &TfrmIva::imgGuidaClick},
                  {cmdChiudi, &QDialog::accept}});

    // The period of today's date when the year is this one, else the first.
    const QDate oggi = servizi.orologio->Oggi();
    int indice = 0;
    if (oggi.year() == anno)
        indice = mensile ? oggi.month() - 1 : (oggi.month() - 1) / 3;
    cboPeriodo->setCurrentIndex(indice);
    // Called directly because setting an index that is already current (0) emits no change signal,
    // and the tables would stay empty.
    Mostra();
    accessibilita::Nomina(lstVendite, QStringLiteral("Registro delle vendite"),
                          QStringLiteral("Una riga per aliquota di ogni fattura emessa del periodo"));
    accessibilita::Nomina(lstAcquisti, QStringLiteral("Registro degli acquisti"),
                          QStringLiteral("Una riga per aliquota di ogni fattura ricevuta del periodo"));
    accessibilita::Nomina(lstLiquidazione, QStringLiteral("Liquidazione"),
                          QStringLiteral("IVA esigibile, detraibile, crediti, interessi e IVA da versare"));
    accessibilita::Prepara(this);
}

iva::Periodo TfrmIva::Periodo() const
{
    // Example: quarterly with data 3 gives {anno, 0, 3}; monthly with data 3 gives {anno, 3, 0};
    // data 0 gives the whole year under either cadence.
    const int k = cboPeriodo->currentData().toInt();
    if (k == 0)
        return iva::Periodo{m_anno.anno, 0, 0};
    return m_anno.cadenza == iva::Cadenza::Mensile ? iva::Periodo{m_anno.anno, k, 0} : iva::Periodo{m_anno.anno, 0, k};
}

void TfrmIva::cboPeriodoChange() { Mostra(); }

void TfrmIva::Mostra()
{
    const iva::Periodo p = Periodo();
    // The firm's name, which print and PDF pass, is left empty for the screen.
    const vistafattura::Vista v = iva::Prospetto(m_anno, p, QString());
    // Sections 0, 1 and 2 are taken as sales, purchases and settlement, so Prospetto must return
    // at least three.
    Riempi(m_vendite, v.sezioni[0]);
    Riempi(m_acquisti, v.sezioni[1]);
    Riempi(m_liquidazione, v.sezioni[2]);
    // Widths are set again after every fill, since each model is cleared and rebuilt.
    for (QTableView *t : {lstVendite, lstAcquisti}) {
        // The number column holds "scheda 2026/123" for a VAT entered by hand.
        const int larghezze[] = {90, 115, 255, 140, 90, 120};
        for (int c = 0; c < 6; ++c)
            t->setColumnWidth(c, larghezze[c]);
    }
    lstLiquidazione->setColumnWidth(0, 460);
    // Read errors and checks come from m_anno.registri, which covers the whole year, so they show
    // whatever period is chosen.
    QStringList avvisi;
    for (const QString &e : m_anno.registri.errori)
        avvisi << QStringLiteral("Non letta: ") + e;
    for (const QString &e : m_anno.registri.avvisi)
        avvisi << QStringLiteral("Da controllare: ") + e;
    // Carried-over settlements of the period are put in front of the other warnings, so they
    // appear first.
    for (const iva::Liquidazione *l : iva::LiquidazioniDi(m_anno, p))
        if (l->riportata)
            avvisi.prepend(QStringLiteral("%1: %2 non supera la soglia di versamento ed \u00E8 riportata al periodo successivo.")
                               .arg(l->periodo.Nome(), valori::TestoCentesimi(l->risultato, true, true)));
    lblAvvisi->setText(avvisi.join(QLatin1Char('\n')));
    // The LIPE goes by quarter: a month names its quarter, the year has none.
    cmdLipe->setEnabled(p.mese || p.trimestre);
    cmdLipe->setToolTip(p.mese || p.trimestre ? QStringLiteral("Salva la comunicazione delle liquidazioni periodiche del "
                                                               "trimestre per l'Agenzia delle Entrate.")
                                              : QStringLiteral("La comunicazione \u00E8 di un trimestre: scegliere un mese "
                                                               "o un trimestre."));
}

void TfrmIva::cmdStampaClick()
{
    // Without a print service the click does nothing.
    if (m_servizi.stampa)
        m_servizi.stampa->Stampa(this,
                                 stampa::DocumentoFattura(iva::Prospetto(m_anno, Periodo(),
                                                                         impostazioni::LeggiDitta(m_servizi.cartella).denominazione),
                                                          m_servizi.orologio->Adesso()),
                                 m_servizi.orologio->Adesso());
}

// The proposed name is "IVA " plus the period's name. An empty result from the file chooser means
// the user cancelled, and nothing is written.
void TfrmIva::cmdPdfClick()
{
    if (!m_servizi.scegliFile)
        return;
    const iva::Periodo p = Periodo();
    const QString proposto = QStringLiteral("IVA %1.pdf").arg(p.Nome());
    const QString file = m_servizi.scegliFile->Salva(this, QStringLiteral("Salva i registri IVA in PDF"),
                                                     QStringLiteral("Documenti PDF (*.pdf)"), proposto);
    if (file.isEmpty())
        return;
    QString motivo;
    if (!stampa::StampaSuPdf(stampa::DocumentoFattura(iva::Prospetto(m_anno, p,
                                                                     impostazioni::LeggiDitta(m_servizi.cartella).denominazione),
                                                      m_servizi.orologio->Adesso()),
                             file, m_servizi.orologio->Adesso(), &motivo))
        m_servizi.dialoghi->Errore(this, QStringLiteral("Attenzione: impossibile scrivere il file %1: %2.").arg(file, motivo));
}

void TfrmIva::cmdLipeClick()
{
    const iva::Periodo p = Periodo();
    // A month is mapped to its quarter: May gives (5 + 2) / 3 = 2 and December gives 14 / 3 = 4.
    // The whole year gives 0 and returns on the next line.
    const int trimestre = p.mese ? (p.mese + 2) / 3 : p.trimestre;
    if (!trimestre || !m_servizi.scegliFile)
        return;
    // Prepara works from the folder and the quarter, not from m_anno, and it reports its own
    // errors and unreadable invoices.
    const lipe::Comunicazione k =
        lipe::Prepara(m_servizi.cartella, m_anno.anno, trimestre, QStringLiteral("FINORDA " FINORDA_VERSIONE));
    // Errors in the firm's data stop the save before any file is chosen, and the user is sent to
    // the Dati della ditta.
    if (!k.errori.isEmpty()) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: il file LIPE non si pu\u00F2 preparare: ")
                                             + k.errori.join(QStringLiteral("; ")) + QStringLiteral(". Correggere i Dati della ditta."));
        return;
    }
    // Any invoice up to the end of the quarter that cannot be read blocks the file; the invoices
    // are listed one per line.
    if (!k.fatture.isEmpty()) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: il file LIPE non viene scritto finch\u00E9 una fattura "
                                                        "fino alla fine del trimestre non si legge:\r\n\r\n")
                                             + k.fatture.join(QStringLiteral("\r\n")));
        return;
    }
    // The file name proposed is the one Prepara built for the communication.
    const QString file = m_servizi.scegliFile->Salva(this, QStringLiteral("Salva la comunicazione delle liquidazioni IVA"),
                                                     QStringLiteral("File XML (*.xml)"), k.nome);
    if (file.isEmpty())
        return;
    const QByteArray &xml = k.xml;
    Salvataggio s(file);
    // The save fails if the file does not open, if fewer bytes than the whole XML are written, or
    // if Concludi fails; the message uses Salvataggio's reason.
    if (!s.Apri() || s.write(xml) != xml.size() || !s.Concludi()) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("Attenzione: impossibile scrivere il file %1: %2.").arg(file, s.Motivo()));
        return;
    }
    // The confirmation names the quarter and year and appends the same warning the dialog shows at
    // the bottom.
    m_servizi.dialoghi->Informazione(this, QStringLiteral("Comunicazione del %1\u00B0 trimestre %2 salvata in %3.\r\n\r\n")
                                               .arg(trimestre)
                                               .arg(m_anno.anno)
                                               .arg(file)
                                               + lipe::kAvvertenza);
}

void TfrmIva::imgGuidaClick()
{
    // The help text is read from the application's resources.
    TfrmGuida::Mostra(m_servizi, this, QStringLiteral("Registri IVA e liquidazione."), testiguida::DaRisorsa(QStringLiteral(":/help/iva.txt")));
}
