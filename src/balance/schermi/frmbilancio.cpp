/*
 * The primanota window, opened modally from the balance query form. The constructor lays out the
 * title bar, the filter and interval labels, the search field, the list and the three totals.
 * FormShow takes the causale as typed, the two dates and the archive path from the query form's
 * fields and hidden labels. It builds the primanota under a wait message and fills the labels and
 * the list model. Printing rebuilds a Risultato from what the list and labels show, and closing
 * hides the query form's waiting label.
 */
#include "balance/schermi/frmbilancio.h"

#include "ui/attesa.h"
#include "ui/accessibilita.h"
#include "balance/primanota.h"
#include "balance/schermi/frmmenubilancio.h"
#include "base/formato.h"
#include "base/testo.h"
#include "lists/schermi/modelloelenco.h"
#include "lists/schermi/pannelloriepilogo.h"
#include "ui/convenzioni.h"
#include "ui/frmguida.h"

#include <QTimer>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;

// Defined here and handed by reference to DialogoElenco in the constructor, so each new window
// starts from the same text.
QString TfrmBilancio::ricordata;

namespace {

void Colora(QLabel *l, const QColor &c)
{
    ColoreTesto(l, c);
}

const QColor kMarrone(0x80, 0x00, 0x00);
const QColor kRossoScuro(0x8B, 0x00, 0x00);

} // namespace

// interrogazione must stay valid while this window lives: FormShow reads its fields and
// AllaChiusura hides its waiting label.
TfrmBilancio::TfrmBilancio(Servizi &servizi, TfrmMenuBilancio *interrogazione)
    : DialogoElenco(servizi, interrogazione, ricordata, QStringLiteral("frmBilancio"),
                    QStringLiteral(" Finorda - Primanota e Bilancio")),
      m_interrogazione(interrogazione)
{
    // Maximised, its list built once, at its first showing.
    m_centra = false;
    m_ogniVolta = false;
    setWindowFlags(Qt::Window);
    setWindowState(Qt::WindowMaximized);
    SfondoSfumato(this, QColor(0x2E, 0x8B, 0x57), Qt::white);
    QWidget *pan = PannelloCentrato(this, 1000, 660);

    const QFont grassetto = Carattere(QStringLiteral("Verdana"), 16, true);
    const QFont testo = Carattere(QStringLiteral("Verdana"), 13);
    auto *barra = Riquadro(pan, QStringLiteral("shpTitolo"), QRect(0, 0, 1000, 44), QColor(0x2F, 0x4F, 0x4F));
    lblTipologia = Etichetta(barra, QStringLiteral("lblTipologia"), primanota::kTitoloIniziale,
                             QRect(16, 0, 380, 44), grassetto);
    Colora(lblTipologia, Qt::white);
    // Starts with the same text as primanota::kTipologiaVuota; FormShow replaces it with the built
    // result's tipologia.
    titTipologia = Etichetta(pan, QStringLiteral("titTipologia"), QStringLiteral("- - -"), QRect(16, 52, 900, 28), grassetto);
    Colora(titTipologia, kMarrone);
    imgGuida = PulsanteGuida(barra, QRect(950, 4, 36, 36));
    infIntervallo = Etichetta(pan, QStringLiteral("infIntervallo"), QStringLiteral("Intervallo selezionato :"),
                              QRect(16, 84, 300, 28), grassetto);
    // Keeps primanota::kIntervalloIniziale unless the archive was read to its end, because
    // FormShow sets it only when completo is true.
    lblIntervallo = Etichetta(pan, QStringLiteral("lblIntervallo"), primanota::kIntervalloIniziale,
                              QRect(500, 84, 484, 28), grassetto, Qt::AlignRight | Qt::AlignVCenter);
    Colora(lblIntervallo, kMarrone);
    lblRigo01 = Etichetta(pan, QStringLiteral("lblRigo01"),
                          QStringLiteral("Immettere una o pi\u00F9 parole consecutive presenti nella scheda in elenco da cercare e premere il pulsante Trova."),
                          QRect(16, 120, 968, 20), testo);
    lblRigo02 = Etichetta(pan, QStringLiteral("lblRigo02"),
                          QStringLiteral("Per spostarsi sulla voce successiva contenente la stessa chiave di ricerca, fare di nuovo clic su Trova."),
                          QRect(16, 140, 968, 20), testo);
    txtTrova = Nuovo<QLineEdit>(pan, QStringLiteral("txtTrova"), QRect(16, 168, 600, 32));
    txtTrova->setFont(Carattere(QStringLiteral("Verdana"), 16, true));
    btnTrova = Pulsante(pan, QStringLiteral("btnTrova"), QStringLiteral("Trova"), QRect(626, 167, 110, 34));
    lstRecords = new ListaRighe(pan);
    lstRecords->setGeometry(16, 210, 968, 300);

    // Each total is a right-aligned caption plus a right-aligned value label on one row; the rows
    // sit 32 pixels apart, at 520, 552 and 584.
    const auto totale = [&](const QString &nomeTit, const QString &testoTit, const QString &nome, int y) {
        auto *t = Etichetta(pan, nomeTit, testoTit, QRect(300, y, 360, 28), grassetto, Qt::AlignRight | Qt::AlignVCenter);
        auto *l = Etichetta(pan, nome, QStringLiteral("0,00"), QRect(670, y, 314, 28), grassetto,
                            Qt::AlignRight | Qt::AlignVCenter);
        return std::make_pair(t, l);
    };
    std::tie(titTotEntrate, lblTotEntrate) = totale(QStringLiteral("titTotEntrate"), QStringLiteral("TOTALE ENTRATE :"),
                                                    QStringLiteral("lblTotEntrate"), 520);
    std::tie(titTotUscite, lblTotUscite) = totale(QStringLiteral("titTotUscite"), QStringLiteral("TOTALE USCITE :"),
                                                  QStringLiteral("lblTotUscite"), 552);
    std::tie(infTotKmPercorsi, lblBilancio) = totale(QStringLiteral("infTotKmPercorsi"), QStringLiteral("BILANCIO ENTRATE E USCITE :"),
                                                     QStringLiteral("lblBilancio"), 584);
    Colora(titTotUscite, kRossoScuro);
    Colora(lblTotUscite, kRossoScuro);
    btnStampa = Pulsante(pan, QStringLiteral("btnStampa"), QStringLiteral("Stampa primanota"), QRect(16, 612, 200, 38));
    btnEsci = Pulsante(pan, QStringLiteral("btnEsci"), QStringLiteral("Esci"), QRect(226, 612, 130, 38));
    // Enter in the search field does nothing special: no button is a default.
    for (QPushButton *b : {btnTrova, btnStampa, btnEsci})
        b->setAutoDefault(false);
    // Hidden; FormShow sets it to "1" when the trimmed causale is not blank and to "0" otherwise.
    lblConta = EtichettaNascosta(this, QStringLiteral("lblConta"), QStringLiteral("0"));
    setTabOrder(txtTrova, btnTrova);
    setTabOrder(btnTrova, lstRecords);
    setTabOrder(lstRecords, btnStampa);
    setTabOrder(btnStampa, btnEsci);

    CollegaRicerca();
    AlClic(this, {{btnStampa, &TfrmBilancio::btnStampaClick}, {imgGuida, &TfrmBilancio::imgGuidaClick},
                  {btnEsci, &TfrmBilancio::btnEsciClick}});
    txtTrova->setAccessibleName(QStringLiteral("Trova nell'elenco"));
    accessibilita::Prepara(this);
}

void TfrmBilancio::FormShow()
{
    // Passed on untrimmed: Costruisci takes the filter as typed and trims it itself for the title.
    const QString causale = m_interrogazione->txtTipologia->text(); // as typed
    lblConta->setText(testo::Trimmed(causale).isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    // A date text that LeggiData cannot read gives no value, and the lambda below then passes an
    // invalid QDate().
    const auto dal = formato::LeggiData(testo::Trimmed(m_interrogazione->lblDataInizio->text()));
    const auto al = formato::LeggiData(testo::Trimmed(m_interrogazione->lblDataFine->text()));
    const QString archivio = testo::Trimmed(m_interrogazione->lblFile->text());
    // The lambda captures copies, so it does not touch the query form's widgets while it runs. An
    // empty optional means no result was produced, and the window closes.
    std::optional<primanota::Risultato> costruita = attesa::Esegui<primanota::Risultato>(
        this, QStringLiteral("Lettura della primanota..."), [causale, archivio, dal, al] {
            return primanota::Costruisci(causale, archivio, dal.value_or(QDate()), al.value_or(QDate()));
        });
    if (!costruita) {
        // The close is queued to the event loop, so it runs after FormShow has returned rather
        // than in the middle of showing.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    primanota::Risultato &r = *costruita;
    titTipologia->setText(r.tipologia);
    lblTotEntrate->setText(r.totEntrate);
    lblTotUscite->setText(r.totUscite);
    lblBilancio->setText(r.bilancio);
    // The lines are moved into the model; r.righe is not read after this.
    lstRecords->Modello()->Imposta(std::move(r.righe));
    // On a partial read the interval label keeps its initial text and the search field does not
    // get the focus.
    if (r.completo) {
        lblIntervallo->setText(r.intervallo);
        txtTrova->setFocus(Qt::OtherFocusReason);
    }
    // Cards left out are named: the totals are of the cards listed.
    if (r.esclusi.Totale() > 0)
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: ") + r.esclusi.Testo()
                                             + QStringLiteral(". I totali sono quelli delle schede elencate."));
}

void TfrmBilancio::btnStampaClick()
{
    const elenco::Righe &righe = lstRecords->Modello()->Righe();
    // An empty list warns and stops before any confirmation is asked.
    if (righe.empty()) {
        m_servizi.dialoghi->Avviso(this, primanota::kStampaVuota);
        return;
    }
    if (!m_servizi.dialoghi->Conferma(this, primanota::kConfermaStampa))
        return;
    // The body holds the lines and the summary as the labels show them.
    primanota::Risultato r;
    r.righe = righe;
    r.intervallo = lblIntervallo->text();
    r.totEntrate = lblTotEntrate->text();
    r.totUscite = lblTotUscite->text();
    r.bilancio = lblBilancio->text();
    r.tipologia = titTipologia->text();
    azionielenco::Stampa(m_servizi, this, primanota::Titolo(r), primanota::RigheStampa(r));
}

void TfrmBilancio::imgGuidaClick()
{
    TfrmGuida::Mostra(m_servizi, this, primanota::kTitoloGuida, primanota::kTestoGuida);
}

void TfrmBilancio::btnEsciClick() { close(); }

// Hides the waiting label that the query form showed when Visualizza was pressed.
void TfrmBilancio::AllaChiusura() { m_interrogazione->lblAttendere->hide(); }
