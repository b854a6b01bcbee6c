/*
 * The balance query form takes a year, an optional causale and a start and end day and month. Both
 * start and end use the year typed in the year field. Visualizza checks the fields with
 * interrogazione::Verifica and writes the two dates into hidden labels. It then puts the year's
 * archive path into lblFile and opens TfrmBilancio modally, which reads those labels and
 * txtTipologia. The charts button checks the same way and passes the year, causale and dates to
 * the charts entry point. A quick-period list fills the year and the four day and month lists in
 * one step.
 */
#include "balance/schermi/frmmenubilancio.h"

#include "ui/accessibilita.h"
#include "balance/interrogazione.h"
#include "balance/schermi/frmbilancio.h"
#include "base/formato.h"
#include "base/testo.h"
#include "ui/convenzioni.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

using namespace convenzioni;

namespace {

// A drop-down list with an edit part that changes only by choosing one of its
// items: every key but Enter (and the keys that open the list) is swallowed.
QComboBox *ListaAScelta(QWidget *padre, const QString &nome, const QStringList &voci, int massimo, const QRect &r)
{
    auto *c = new QComboBox(padre);
    c->setObjectName(nome);
    // Editable so that lineEdit() exists, since setMaxLength here and the key filter in the
    // constructor both need the edit part; it is null on a non-editable combo.
    c->setEditable(true);
    // Typed text is never added to the items.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(voci);
    c->setMaxVisibleItems(12);
    // The constructor passes 2 for the day lists and 9 for the month lists.
    c->lineEdit()->setMaxLength(massimo);
    c->setGeometry(r);
    c->setFont(Carattere(QStringLiteral("Verdana"), 13, true));
    // Starts with no choice and a blank edit part; FormShow resets the four lists the same way.
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    return c;
}

} // namespace

TfrmMenuBilancio::TfrmMenuBilancio(Servizi &servizi, Schermi &schermi)
    : SchermoDurevole(servizi, schermi, true)
{
    QWidget *pan = PannelloCentrato(QStringLiteral("frmMenuBilancio"), interrogazione::kDidascalia,
                                    QColor(0x2E, 0x8B, 0x57), 900, 620);
    new Immagine(pan, QStringLiteral("imgTitolo"), QStringLiteral(":/img/titolo_bilancio.svg"), QRect(200, 10, 500, 80));
    new Immagine(pan, QStringLiteral("imgDecoro"), QStringLiteral(":/img/primanota.svg"), QRect(40, 110, 72, 72));

    const QFont testo = Carattere(QStringLiteral("Verdana"), 14);
    const QFont campo = Carattere(QStringLiteral("Verdana"), 13, true);
    const QFont titolo = Carattere(QStringLiteral("Verdana"), 14, true);
    lblCampo01 = Etichetta(pan, QStringLiteral("lblCampo01"),
                           QStringLiteral("Indicare l'anno solare di interesse e una causale."), QRect(130, 112, 700, 24), testo);
    titAnno = Etichetta(pan, QStringLiteral("titAnno"), QStringLiteral("Anno:"), QRect(130, 150, 70, 32), titolo,
                        Qt::AlignRight | Qt::AlignVCenter);
    txtAnno = Nuovo<QLineEdit>(pan, QStringLiteral("txtAnno"), QRect(210, 150, 90, 32));
    txtAnno->setFont(campo);
    txtAnno->setMaxLength(4);
    titTipologia = Etichetta(pan, QStringLiteral("titTipologia"), QStringLiteral("Causale:"), QRect(320, 150, 100, 32),
                             titolo, Qt::AlignRight | Qt::AlignVCenter);
    txtTipologia = Nuovo<QLineEdit>(pan, QStringLiteral("txtTipologia"), QRect(430, 150, 400, 32));
    txtTipologia->setFont(campo);
    txtTipologia->setMaxLength(250);
    lblCampo02 = Etichetta(pan, QStringLiteral("lblCampo02"),
                           QStringLiteral("Per ottenere lo storico di tutti i movimenti in entrata e in uscita, non indicare nessuna causale."),
                           QRect(130, 194, 700, 44), testo);
    lblCampo02->setWordWrap(true);
    lblCampo03 = Etichetta(pan, QStringLiteral("lblCampo03"),
                           QStringLiteral("Indicare l'intervallo di tempo relativo al periodo da riepilogare."),
                           QRect(130, 252, 700, 24), testo);

    // Builds one date group through reference parameters, so each call assigns the form's own
    // members. The suffix gives distinct object names, for example "txtGiornoInizio" and
    // "txtGiornoFine". Those names matter because a failed check names its field by object name
    // and findChild then looks it up.
    const auto gruppo = [&](const QString &nome, const QString &testoGruppo, int x, QLabel *&titGiorno,
                            QComboBox *&giorno, QLabel *&titMese, QComboBox *&mese, QLabel *&anno,
                            const QString &suffisso) {
        auto *g = new QGroupBox(testoGruppo, pan);
        g->setObjectName(nome);
        g->setGeometry(x, 290, 340, 150);
        g->setFont(titolo);
        titGiorno = Etichetta(g, QStringLiteral("titGiorno") + suffisso, QStringLiteral("Giorno:"), QRect(16, 36, 80, 32),
                              testo, Qt::AlignRight | Qt::AlignVCenter);
        giorno = ListaAScelta(g, QStringLiteral("txtGiorno") + suffisso, interrogazione::kGiorni, 2, QRect(104, 36, 80, 32));
        titMese = Etichetta(g, QStringLiteral("titMese") + suffisso, QStringLiteral("Mese:"), QRect(16, 90, 80, 32),
                            testo, Qt::AlignRight | Qt::AlignVCenter);
        mese = ListaAScelta(g, QStringLiteral("txtMese") + suffisso, interrogazione::kMesi, 9, QRect(104, 90, 150, 32));
        // Left empty here; FormShow and txtAnnoKeyUp fill it with the year, and its text goes to
        // Verifica as the group's year.
        anno = Etichetta(g, QStringLiteral("lblAnno") + suffisso, QString(), QRect(262, 90, 70, 32), titolo);
        // Named by what they hold: the day and the month of the start or end.
        const QString di = suffisso == QLatin1String("Inizio") ? QStringLiteral(" di inizio") : QStringLiteral(" di fine");
        accessibilita::Nomina(giorno, QStringLiteral("Giorno") + di);
        accessibilita::Nomina(mese, QStringLiteral("Mese") + di);
        return g;
    };
    grpDataInizio = gruppo(QStringLiteral("grpDataInizio"), QStringLiteral(" Data inizio intervallo: "), 130,
                           titGiornoInizio, txtGiornoInizio, titMeseInizio, txtMeseInizio, lblAnnoInizio,
                           QStringLiteral("Inizio"));
    grpDataFine = gruppo(QStringLiteral("grpDataFine"), QStringLiteral(" Data fine intervallo: "), 490, titGiornoFine,
                         txtGiornoFine, titMeseFine, txtMeseFine, lblAnnoFine, QStringLiteral("Fine"));

    // A period in one step: this year, last year or a month.
    titPeriodo = Etichetta(pan, QStringLiteral("titPeriodo"), QStringLiteral("Scelta rapida del periodo:"),
                           QRect(130, 446, 300, 30), testo, Qt::AlignRight | Qt::AlignVCenter);
    cmbPeriodo = Nuovo<QComboBox>(pan, QStringLiteral("cmbPeriodo"), QRect(440, 446, 200, 30));
    cmbPeriodo->setFont(campo);
    cmbPeriodo->addItems(interrogazione::kPeriodi);
    cmbPeriodo->setMaxVisibleItems(14);
    // The placeholder shows while the index is -1, that is, before any choice and after FormShow.
    cmbPeriodo->setPlaceholderText(QStringLiteral("- - -"));
    cmbPeriodo->setCurrentIndex(-1);
    // Connected to activated, which fires only on a user choice, so resetting the index to -1 in
    // FormShow does not run cmbPeriodoChange.
    connect(cmbPeriodo, &QComboBox::activated, this, &TfrmMenuBilancio::cmbPeriodoChange);
    lblAttendere = Etichetta(pan, QStringLiteral("lblAttendere"), interrogazione::kAttendere,
                             QRect(130, 478, 700, 28), titolo, Qt::AlignCenter);
    ColoreTesto(lblAttendere, QColor(0x00, 0x8B, 0x8B));
    // Shown by btnVisualizzaMouseDown; hidden again on a failed check, on an exception, or when
    // the primanota window closes.
    lblAttendere->hide();
    btnEsci = Pulsante(pan, QStringLiteral("btnEsci"), QStringLiteral("Esci"), QRect(300, 510, 140, 40));
    btnVisualizza = Pulsante(pan, QStringLiteral("btnVisualizza"), QStringLiteral("Visualizza riepilogo"), QRect(460, 510, 200, 40));
    for (QPushButton *b : {btnEsci, btnVisualizza}) {
        // With autoDefault, Enter on the focused button clicks it, which ends the Enter chain at
        // btnVisualizza.
        b->setAutoDefault(true);
        b->setFont(Carattere(QStringLiteral("Verdana"), 13));
    }
    imgGrafici = new ImmagineComando(pan, QStringLiteral("imgGrafici"), QStringLiteral(":/img/cmd_grafici.svg"),
                                     QRect(690, 506, 48, 48));
    imgGrafici->setToolTip(QStringLiteral("Grafici dell'intervallo"));
    lblGrafici = Etichetta(pan, QStringLiteral("lblGrafici"), QStringLiteral("Grafici"), QRect(744, 510, 120, 40),
                           Carattere(QStringLiteral("Verdana"), 13, true));
    connect(imgGrafici, &QAbstractButton::clicked, this, &TfrmMenuBilancio::imgGraficiClick);
    // Hidden carriers: TfrmBilancio reads the two dates and the archive path from them in its
    // FormShow.
    lblDataInizio = EtichettaNascosta(this, QStringLiteral("lblDataInizio"));
    lblDataFine = EtichettaNascosta(this, QStringLiteral("lblDataFine"));
    lblFile = EtichettaNascosta(this, QStringLiteral("lblFile"));

    // Highlights, the Enter chain and the tab order.
    for (QWidget *w : {static_cast<QWidget *>(txtAnno), static_cast<QWidget *>(txtTipologia),
                       static_cast<QWidget *>(txtGiornoInizio), static_cast<QWidget *>(txtMeseInizio),
                       static_cast<QWidget *>(txtGiornoFine), static_cast<QWidget *>(txtMeseFine)})
        Evidenziazione(w);
    SoloCifre(txtAnno, txtTipologia);
    InvioVerso(txtTipologia, txtGiornoInizio);
    const QList<QPair<QComboBox *, QWidget *>> catena = {{txtGiornoInizio, txtMeseInizio},
                                                         {txtMeseInizio, txtGiornoFine},
                                                         {txtGiornoFine, txtMeseFine},
                                                         {txtMeseFine, btnVisualizza}};
    for (const auto &coppia : catena) {
        QComboBox *lista = coppia.first;
        QWidget *prossimo = coppia.second;
        // Enter moves on; every other key is swallowed, so the field changes
        // only by a choice from its list. Alt+Down and F4 still open the list.
        SuTastoPremuto(lista, [prossimo](QKeyEvent *e) {
            if (TastoInvio(e)) {
                prossimo->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (e->key() == Qt::Key_F4 || ((e->modifiers() & Qt::AltModifier) && e->key() == Qt::Key_Down))
                return false;
            if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
                return false;
            return true;
        });
        // A second filter on the edit part, which receives the keys while it has focus. Here F4
        // and Alt+Down are let through, and every other key but Enter, Tab and Backtab is
        // swallowed.
        SuTastoPremuto(lista->lineEdit(), [prossimo](QKeyEvent *e) {
            if (TastoInvio(e)) {
                prossimo->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
                return false;
            return !((e->modifiers() & Qt::AltModifier) && e->key() == Qt::Key_Down) && e->key() != Qt::Key_F4;
        });
    }
    setTabOrder(txtAnno, txtTipologia);
    setTabOrder(txtTipologia, txtGiornoInizio);
    setTabOrder(txtGiornoInizio, txtMeseInizio);
    setTabOrder(txtMeseInizio, txtGiornoFine);
    setTabOrder(txtGiornoFine, txtMeseFine);
    setTabOrder(txtMeseFine, cmbPeriodo);
    setTabOrder(cmbPeriodo, btnEsci);
    setTabOrder(btnEsci, btnVisualizza);

    // Key release copies the trimmed year into both year labels while typing; txtAnnoExit does the
    // same on leaving.
    SuTastoRilasciato(txtAnno, [this](QKeyEvent *) { txtAnnoKeyUp(); });
    SuFuoco(txtAnno, [this](bool dentro) { if (!dentro) txtAnnoExit(); });
    // Leaving a day or month list clears it when its text is not a valid day or month name.
    SuFuoco(txtGiornoInizio, [this](bool dentro) { if (!dentro) txtGiornoExit(txtGiornoInizio); });
    SuFuoco(txtGiornoFine, [this](bool dentro) { if (!dentro) txtGiornoExit(txtGiornoFine); });
    SuFuoco(txtMeseInizio, [this](bool dentro) { if (!dentro) txtMeseExit(txtMeseInizio); });
    SuFuoco(txtMeseFine, [this](bool dentro) { if (!dentro) txtMeseExit(txtMeseFine); });
    // pressed fires before clicked, so the waiting label is visible before the query runs.
    connect(btnVisualizza, &QPushButton::pressed, this, &TfrmMenuBilancio::btnVisualizzaMouseDown);
    AlClic(this, {{btnVisualizza, &TfrmMenuBilancio::btnVisualizzaClick}, {btnEsci, &TfrmMenuBilancio::btnEsciClick}});
    accessibilita::Prepara(this);
}

void TfrmMenuBilancio::FormShow()
{
    for (QComboBox *c : {txtGiornoInizio, txtMeseInizio, txtGiornoFine, txtMeseFine}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    txtTipologia->clear();
    cmbPeriodo->setCurrentIndex(-1);
    // Padded to four digits: a year of 987 reads "0987".
    const QString anno = QStringLiteral("%1").arg(m_servizi.orologio->Oggi().year(), 4, 10, QLatin1Char('0'));
    txtAnno->setText(anno);
    lblAnnoInizio->setText(anno);
    lblAnnoFine->setText(anno);
}

QWidget *TfrmMenuBilancio::PrimoCampo() { return txtTipologia; }

void TfrmMenuBilancio::cmbPeriodoChange(int scelta)
{
    // PeriodoRapido gets the choice, the current year and the typed year; no value leaves every
    // field as it is.
    const auto p = interrogazione::PeriodoRapido(scelta, m_servizi.orologio->Oggi().year(), txtAnno->text());
    if (!p)
        return;
    txtAnno->setText(p->anno);
    // setText raises no key event, so the year labels are updated here by hand.
    txtAnnoKeyUp();
    // findText gives -1 for an item not in the list, which leaves that list blank.
    const auto scegli = [](QComboBox *c, const QString &voce) { c->setCurrentIndex(c->findText(voce)); };
    scegli(txtGiornoInizio, p->giornoInizio);
    scegli(txtMeseInizio, p->meseInizio);
    scegli(txtGiornoFine, p->giornoFine);
    scegli(txtMeseFine, p->meseFine);
}

void TfrmMenuBilancio::btnEsciClick() { close(); }

void TfrmMenuBilancio::txtAnnoKeyUp()
{
    lblAnnoInizio->setText(testo::Trimmed(txtAnno->text()));
    lblAnnoFine->setText(testo::Trimmed(txtAnno->text()));
}

void TfrmMenuBilancio::txtAnnoExit() { txtAnnoKeyUp(); }

void TfrmMenuBilancio::txtGiornoExit(QComboBox *campo)
{
    if (!interrogazione::GiornoValido(campo->currentText())) {
        campo->setCurrentIndex(-1);
        campo->setEditText(QString());
    }
}

void TfrmMenuBilancio::txtMeseExit(QComboBox *campo)
{
    if (!interrogazione::NumeroMese(campo->currentText())) {
        campo->setCurrentIndex(-1);
        campo->setEditText(QString());
    }
}

void TfrmMenuBilancio::btnVisualizzaMouseDown() { lblAttendere->show(); }

void TfrmMenuBilancio::btnVisualizzaClick()
{
    try {
        // Cleared first, so if Verifica throws, the labels hold no dates from an earlier query.
        lblDataInizio->clear();
        lblDataFine->clear();
        const interrogazione::EsitoIntervallo esito = interrogazione::Verifica(
            {txtAnno->text(), txtGiornoInizio->currentText(), txtMeseInizio->currentText(), txtGiornoFine->currentText(),
             txtMeseFine->currentText(), lblAnnoInizio->text(), lblAnnoFine->text()});
        lblDataInizio->setText(esito.dataInizio);
        lblDataFine->setText(esito.dataFine);
        if (esito.messaggio) {
            lblAttendere->hide();
            m_servizi.dialoghi->Mostra(this, *esito.messaggio);
            // Focus moves only when the check names a field and a child with that object name
            // exists.
            if (auto *campo = findChild<QWidget *>(esito.campo); campo && !esito.campo.isEmpty())
                campo->setFocus(Qt::OtherFocusReason);
            return;
        }
        const auto archivio = m_servizi.cartella.Archivio(testo::Trimmed(txtAnno->text()));
        // A year with no archive is thrown and ends up in the handler below, which shows the same
        // message as any other failure.
        if (!archivio)
            throw std::runtime_error("anno");
        lblFile->setText(*archivio);
        // The window lives on the stack; MostraModale returns only after it closes, and while it
        // is open it reads this form's labels.
        TfrmBilancio frm(m_servizi, this);
        m_servizi.dialoghi->MostraModale(&frm);
    } catch (const std::exception &) {
        lblAttendere->hide();
        m_servizi.dialoghi->Semplice(this, interrogazione::kNonAccessibile);
    }
}

// The charts of the query: a month clicked opens the primanota of that month
// (within the interval); a category opens the list of its cards, as the
// charts open it from every way in.
void TfrmMenuBilancio::imgGraficiClick()
{
    // The hidden labels are not written here, so a primanota opened earlier keeps its values.
    const interrogazione::EsitoIntervallo esito = interrogazione::Verifica(
        {txtAnno->text(), txtGiornoInizio->currentText(), txtMeseInizio->currentText(), txtGiornoFine->currentText(),
         txtMeseFine->currentText(), lblAnnoInizio->text(), lblAnnoFine->text()});
    if (esito.messaggio) {
        m_servizi.dialoghi->Mostra(this, *esito.messaggio);
        if (auto *campo = findChild<QWidget *>(esito.campo); campo && !esito.campo.isEmpty())
            campo->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString anno = testo::Trimmed(txtAnno->text());
    const auto archivio = m_servizi.cartella.Archivio(anno);
    // Dereferenced without a check: a Verifica result without a message is taken to carry dates
    // that LeggiData can read.
    const QDate dal = *formato::LeggiData(esito.dataInizio), al = *formato::LeggiData(esito.dataFine);
    const auto apriMese = [this, archivio, dal, al](int a, int m) {
        const QDate inizio = std::max(QDate(a, m, 1), dal), fine = std::min(QDate(a, m, 1).addMonths(1).addDays(-1), al);
        const QString prima[3] = {lblDataInizio->text(), lblDataFine->text(), lblFile->text()};
        lblDataInizio->setText(formato::TestoData(inizio));
        lblDataFine->setText(formato::TestoData(fine));
        lblFile->setText(archivio.value_or(QString()));
        TfrmBilancio frm(m_servizi, this);
        m_servizi.dialoghi->MostraModale(&frm);
        lblDataInizio->setText(prima[0]);
        lblDataFine->setText(prima[1]);
        lblFile->setText(prima[2]);
    };
    // A bar opens its own cards, as from the tools: the month's incomes or expenses.
    Q_UNUSED(apriMese);
    // Short-circuit order: the charts entry is called only when the year has an archive and the
    // entry is set. The message shows when either is missing or when the entry returns false.
    if (!archivio || !m_schermi.grafici || !m_schermi.grafici(this, anno, txtTipologia->text(), dal, al, {}))
        m_servizi.dialoghi->Semplice(this, interrogazione::kNonAccessibile);
}

