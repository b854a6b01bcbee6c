/*
 * Builds the tools screen, a long-lived screen on a centred 900 by 620 panel. It lays out eight
 * tools in a grid of four columns, each a picture with a title underneath. Strumento places each
 * tool in the next free slot, so the order of its calls fixes the grid. Tools that work on a year
 * ask for it through a dialog that proposes the current year; the others open their dialog
 * directly or through callbacks held by the services and the screen set. The guide and the exit
 * sit in the bottom corners, and the exit returns to the start menu.
 */
#include "app/schermi/frmstrumenti.h"

#include "app/schermi/frmanno.h"
#include "ui/accessibilita.h"
#include "base/cartella.h"
#include "bank/schermi/frmestrattoconto.h"
#include "base/testo.h"
#include "einvoice/schermi/frmimportafatture.h"
#include "trend/schermi/frmandamento.h"
#include "trend/schermi/frmschedeandamento.h"
#include "trend/andamento.h"
#include "planning/schermi/frmbudget.h"
#include "search/schermi/frmtrovamovimenti.h"
#include "vat/schermi/frmiva.h"

#include "backup/schermi/frmcopie.h"
#include "ui/convenzioni.h"
#include "ui/frmguida.h"
#include "ui/testiguida.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QFile>
#include <QLabel>

using namespace convenzioni;

namespace {

// The grid has slots 210 wide and 200 tall, four to a row, so a full row spans 840 of the panel's
// 900 pixels.
constexpr int kColonne = 4;
constexpr int kLarghezzaPosto = 210;
constexpr int kAltezzaPosto = 200;

} // namespace

TfrmStrumenti::TfrmStrumenti(Servizi &servizi, Schermi &schermi) : SchermoDurevole(servizi, schermi, true)
{
    m_pannello = PannelloCentrato(QStringLiteral("frmStrumenti"), QStringLiteral(" Finorda - Strumenti"),
                                  QColor(0x46, 0x82, 0xB4), 900, 620);
    imgTitolo = new Immagine(m_pannello, QStringLiteral("imgTitolo"), QStringLiteral(":/img/titolo_strumenti.svg"),
                             QRect(200, 10, 500, 80));
    lblSpiega = Etichetta(m_pannello, QStringLiteral("lblSpiega"),
                          QStringLiteral("Scegliere uno strumento facendo clic sulla sua immagine."),
                          QRect(30, 110, 840, 28), Carattere(QStringLiteral("Verdana"), 15), Qt::AlignCenter);

    // One tool after the other, four to a row.
    imgCopie = Strumento(QStringLiteral("imgCopie"), QStringLiteral(":/img/copie.svg"),
                         QStringLiteral("Copie di sicurezza"),
                         QStringLiteral("Copie dei dati, automatiche e a mano, e il loro ripristino"), lblCopie);
    connect(imgCopie, &QAbstractButton::clicked, this, &TfrmStrumenti::imgCopieClick);
    imgDitta = Strumento(QStringLiteral("imgDitta"), QStringLiteral(":/img/ditta.svg"), QStringLiteral("Dati della ditta"),
                         QStringLiteral("Denominazione, partita IVA e codice fiscale della ditta"), lblDitta);
    connect(imgDitta, &QAbstractButton::clicked, this, &TfrmStrumenti::imgDittaClick);
    imgFatture = Strumento(QStringLiteral("imgFatture"), QStringLiteral(":/img/cmd_fatture.svg"),
                           QStringLiteral("Fatture elettroniche"),
                           QStringLiteral("Importa fatture elettroniche, ognuna nell'anno della sua data"), lblFatture);
    connect(imgFatture, &QAbstractButton::clicked, this, &TfrmStrumenti::imgFattureClick);
    imgAndamento = Strumento(QStringLiteral("imgAndamento"), QStringLiteral(":/img/andamento.svg"),
                             QStringLiteral("Andamento e grafici"),
                             QStringLiteral("Entrate, uscite e saldo di un anno, mese per mese e per categoria"),
                             lblAndamento);
    connect(imgAndamento, &QAbstractButton::clicked, this, &TfrmStrumenti::imgAndamentoClick);
    imgBudget = Strumento(QStringLiteral("imgBudget"), QStringLiteral(":/img/budget.svg"), QStringLiteral("Budget"),
                          QStringLiteral("Previsto e speso per categoria in un anno"), lblBudget);
    connect(imgBudget, &QAbstractButton::clicked, this, &TfrmStrumenti::imgBudgetClick);
    imgScadenze = Strumento(QStringLiteral("imgScadenze"), QStringLiteral(":/img/cmd_scadenze.svg"),
                            QStringLiteral("Scadenze"),
                            QStringLiteral("Pagamenti scaduti e in scadenza di tutti gli anni"), lblScadenze);
    connect(imgScadenze, &QAbstractButton::clicked, this, &TfrmStrumenti::imgScadenzeClick);
    imgEstratto = Strumento(QStringLiteral("imgEstratto"), QStringLiteral(":/img/estratto.svg"),
                            QStringLiteral("Estratto conto"),
                            QStringLiteral("Salda le schede con i movimenti dell'estratto conto della banca"),
                            lblEstratto);
    connect(imgEstratto, &QAbstractButton::clicked, this, &TfrmStrumenti::imgEstrattoClick);
    imgIva = Strumento(QStringLiteral("imgIva"), QStringLiteral(":/img/iva.svg"), QStringLiteral("Registri IVA"),
                       QStringLiteral("Registri IVA, liquidazione periodica e comunicazione LIPE dalle fatture "
                                      "elettroniche"),
                       lblIva);
    connect(imgIva, &QAbstractButton::clicked, this, &TfrmStrumenti::imgIvaClick);

    imgGuida = PulsanteGuida(m_pannello, QRect(0, 572, 48, 48));
    imgEsci = new ImmagineComando(m_pannello, QStringLiteral("imgEsci"), QStringLiteral(":/img/esci.svg"),
                                  QRect(852, 572, 48, 48));
    imgEsci->setToolTip(QStringLiteral("Torna al menu iniziale"));
    AlClic(this, {{imgGuida, &TfrmStrumenti::imgGuidaClick}, {imgEsci, &TfrmStrumenti::imgEsciClick}});
    accessibilita::Prepara(this);
}

ImmagineComando *TfrmStrumenti::Strumento(const QString &nome, const QString &svg, const QString &titolo,
                                          const QString &spiega, QLabel *&etichetta)
{
    // m_posto counts the tools placed so far and only grows here, so each call takes the next
    // slot. The eighth tool (m_posto 7) lands in column 3, row 1: x = (900 - 840) / 2 + 3 * 210 =
    // 660, and y = 170 + 200 = 370.
    const int colonna = m_posto % kColonne;
    const int riga = m_posto / kColonne;
    ++m_posto;
    const int x = (900 - kColonne * kLarghezzaPosto) / 2 + colonna * kLarghezzaPosto;
    const int y = 170 + riga * kAltezzaPosto;
    // The 160 by 130 picture is centred in its slot, 25 pixels in from each side, and the title
    // sits 6 pixels below it across the full slot width.
    auto *img = new ImmagineComando(m_pannello, nome, svg, QRect(x + (kLarghezzaPosto - 160) / 2, y, 160, 130));
    img->setToolTip(spiega);
    // The label's name replaces the first three letters of the picture's name, so imgCopie gives
    // lblCopie. The label is written back through the reference into the caller's member.
    etichetta = Etichetta(m_pannello, QStringLiteral("lbl") + nome.mid(3), titolo, QRect(x, y + 136, kLarghezzaPosto, 26),
                          Carattere(QStringLiteral("Verdana"), 15, true), Qt::AlignCenter);
    QPalette blu = etichetta->palette();
    blu.setColor(QPalette::WindowText, QColor(0x1F, 0x3A, 0x5F));
    etichetta->setPalette(blu);
    return img;
}

void TfrmStrumenti::imgCopieClick()
{
    TfrmCopie frm(m_servizi, this);
    m_servizi.dialoghi->MostraModale(&frm);
}

std::optional<QString> TfrmStrumenti::ChiediAnno()
{
    // The current year from the service clock is proposed. Cancelling, or an empty year, gives no
    // value, so the callers do nothing.
    TfrmAnno frm(m_servizi, this, QString::number(m_servizi.orologio->Oggi().year()));
    m_servizi.dialoghi->MostraModale(&frm);
    if (frm.result() != QDialog::Accepted || frm.Anno().isEmpty())
        return std::nullopt;
    return frm.Anno();
}

void TfrmStrumenti::imgDittaClick()
{
    // The firm data dialog is opened through the services callback set by Applicazione.
    m_servizi.datiDitta(this);
}

void TfrmStrumenti::imgFattureClick()
{
    // Each invoice goes into the year of its date: no year is asked.
    TfrmImportaFatture frm(m_servizi, this);
    m_servizi.dialoghi->MostraModale(&frm);
}

void TfrmStrumenti::imgAndamentoClick()
{
    if (const auto anno = ChiediAnno())
        MostraAndamento(m_servizi, this, *anno);
}

void TfrmStrumenti::imgBudgetClick()
{
    // The lambda keeps the year as a number and its archive path as found at this click. A year
    // with no archive hands an empty path to the card list.
    if (const auto anno = ChiediAnno())
        MostraBudget(m_servizi, this, *anno, [this, a = anno->toInt(), archivio = m_servizi.cartella.Archivio(*anno)](
                                                  QWidget *padre, const QString &categoria) {
            // The cards of the row's figure: the year's expenses of exactly that category, with their total.
            andamento::Selezione s;
            // The selection spans the whole calendar year, with the category filter on and holding
            // only the clicked category.
            s.dal = QDate(a, 1, 1);
            s.al = QDate(a, 12, 31);
            s.lato = -1;
            s.tutteLeCategorie = false;
            s.categorie = {categoria};
            TfrmSchedeAndamento elenco(m_servizi, padre, archivio.value_or(QString()), s,
                                       QStringLiteral("Uscite %1 - %2").arg(a).arg(categoria));
            m_servizi.dialoghi->MostraModale(&elenco);
        });
}

void TfrmStrumenti::imgScadenzeClick()
{
    // The callback is set by Applicazione; if it is absent, the check makes the click do nothing.
    if (m_schermi.mostraScadenze)
        m_schermi.mostraScadenze(this);
}

void TfrmStrumenti::imgEstrattoClick()
{
    TfrmEstrattoConto frm(m_servizi, this);
    m_servizi.dialoghi->MostraModale(&frm);
}

void TfrmStrumenti::imgIvaClick()
{
    // The firm's data first: without them no year is worth asking.
    if (!DittaPerIva(m_servizi, this))
        return;
    // The year reaches MostraIva as a number. TfrmAnno admits only digits in its field and checks
    // the year before accepting, so the conversion has digits to read.
    if (const auto anno = ChiediAnno())
        MostraIva(m_servizi, this, anno->toInt());
}

void TfrmStrumenti::imgGuidaClick()
{
    // The help text for this screen is loaded from the application resources.
    TfrmGuida::Mostra(m_servizi, this, QStringLiteral("Strumenti."), testiguida::DaRisorsa(QStringLiteral(":/help/strumenti.txt")));
}

// Leaving the tools passes back to the start menu rather than ending the program.
void TfrmStrumenti::imgEsciClick() { PassaA(m_schermi.frmAvvio); }


