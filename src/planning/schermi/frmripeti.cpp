/*
 * Shows the "Ripeti" dialog for one card and drives the series operations on it. The constructor
 * builds the widgets and wires every field to AnteprimaChange. AnteprimaChange turns the fields
 * into a serie::Richiesta, asks serie::PreparaSerie for a plan, keeps that plan in m_piano and
 * lists it. btnCreaClick writes exactly that plan. Only when the card's note carries a series mark
 * are the two series buttons shown; they update or annul the later unsettled cards of that series.
 * The results stay readable after the dialog closes through Fatte() and Eliminate().
 */
#include "planning/schermi/frmripeti.h"

#include "ui/accessibilita.h"
#include "base/formato.h"
#include "base/testo.h"
#include "ui/convenzioni.h"
#include "ui/frmguida.h"
#include "ui/testiguida.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringListModel>

using namespace convenzioni;

TfrmRipeti::TfrmRipeti(Servizi &servizi, QWidget *padre, const QString &anno, qint64 numero,
                       const TSchedaMovimento &scheda)
    : QDialog(padre), m_servizi(servizi), m_anno(anno), m_numero(numero), m_scheda(scheda)
{
    // Set before any date is read or printed, so the end date and the preview below use the
    // regional formats.
    formato::ImpostaFormatiRegionali();
    setObjectName(QStringLiteral("frmRipeti"));
    setWindowTitle(serie::kDidascalia);
    // A card of a series has one more row: the change carried to its later cards.
    const QString marca = serie::MarcaNellaNota(scheda.Note);
    // sotto is the top of the bottom row of buttons. With a series mark it moves 92 pixels lower
    // to make room for lblSerie and its two buttons, so the window is 560 pixels high without a
    // mark and 652 with one.
    const int sotto = marca.isEmpty() ? 504 : 596;
    FinestraFissa(this, 640, sotto + 56);
    SfondoSfumato(this, QColor(0xD6, 0xE2, 0xEE), Qt::white);
    const QFont testo = Carattere(QStringLiteral("Verdana"), 13);
    lblTitolo = Etichetta(this, QStringLiteral("lblTitolo"), QStringLiteral("Ripeti la scheda"), QRect(20, 10, 600, 36),
                          Carattere(QStringLiteral("Verdana"), 22, true), Qt::AlignCenter);
    ColoreTesto(lblTitolo, QColor(0x1F, 0x3A, 0x5F));
    // The causale is cut to 60 characters so the two-line header fits its 44-pixel height.
    lblScheda = Etichetta(this, QStringLiteral("lblScheda"),
                          QStringLiteral("Scheda %1/%2: %3\nData operazione %4, scadenza %5")
                              .arg(anno)
                              .arg(numero)
                              .arg(testo::Trimmed(scheda.Causale).left(60), testo::Trimmed(scheda.Data),
                                   testo::Trimmed(scheda.DataSca)),
                          QRect(20, 52, 600, 44), testo);

    lblOgni = Etichetta(this, QStringLiteral("lblOgni"), QStringLiteral("Copia ogni:"), QRect(20, 106, 150, 30), testo);
    cmbOgni = Nuovo<QComboBox>(this, QStringLiteral("cmbOgni"), QRect(180, 106, 180, 30));
    cmbOgni->setFont(testo);
    // Each entry stores its number of months as item data, and Richiesta reads that data back, so
    // the displayed label never has to be parsed.
    for (int mesi : serie::kIntervalli)
        cmbOgni->addItem(mesi == 1 ? QStringLiteral("1 mese") : QStringLiteral("%1 mesi").arg(mesi), mesi);
    cmbOgni->setAccessibleName(QStringLiteral("Copia ogni"));

    optVolte = Nuovo<QRadioButton>(this, QStringLiteral("optVolte"), QRect(20, 146, 160, 30));
    optVolte->setText(QStringLiteral("Numero di copie:"));
    spnVolte = Nuovo<QSpinBox>(this, QStringLiteral("spnVolte"), QRect(180, 146, 90, 30));
    // The upper bound is the same limit that PreparaSerie enforces, so a value typed here cannot
    // pass the field yet be refused by the plan.
    spnVolte->setRange(1, serie::kMassimoCopie);
    // Eleven copies one month apart, plus the card itself, make twelve consecutive months.
    spnVolte->setValue(11);
    spnVolte->setAccessibleName(QStringLiteral("Numero di copie"));
    optFino = Nuovo<QRadioButton>(this, QStringLiteral("optFino"), QRect(20, 184, 160, 30));
    optFino->setText(QStringLiteral("Fino al giorno:"));
    txtFino = Nuovo<QLineEdit>(this, QStringLiteral("txtFino"), QRect(180, 184, 130, 30));
    txtFino->setMaxLength(10);
    txtFino->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    txtFino->setAccessibleName(QStringLiteral("Fino al giorno"));
    // The end date starts on 31/12 of the year after the card's operation date, for example year Y
    // gives 31/12/Y+1. If the operation date does not parse, the field stays empty and shows its
    // placeholder.
    if (const auto d = formato::LeggiData(testo::Trimmed(scheda.Data)))
        txtFino->setText(formato::TestoData(QDate(d->year() + 1, 12, 31)));
    // Checking the count option before the signals are connected means no preview is built before
    // every widget exists.
    optVolte->setChecked(true);
    chkLavorativo = Nuovo<QCheckBox>(this, QStringLiteral("chkLavorativo"), QRect(20, 222, 600, 30));
    chkLavorativo->setText(QStringLiteral("Scadenza di sabato, domenica o festivo: al primo giorno lavorativo"));
    for (QWidget *w : std::initializer_list<QWidget *>{optVolte, spnVolte, optFino, txtFino, chkLavorativo})
        w->setFont(testo);

    // Filled by AnteprimaChange with either the number of copies or the reason no copy can be
    // made.
    lblAnteprima = Etichetta(this, QStringLiteral("lblAnteprima"), QString(), QRect(20, 260, 600, 26), testo);
    m_anteprima = new QStringListModel(this);
    lstAnteprima = Nuovo<QListView>(this, QStringLiteral("lstAnteprima"), QRect(20, 290, 600, 200));
    lstAnteprima->setModel(m_anteprima);
    lstAnteprima->setUniformItemSizes(true);
    lstAnteprima->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstAnteprima->setFont(Carattere(QStringLiteral("Courier New"), 13));
    lstAnteprima->setAccessibleName(QStringLiteral("Copie da creare"));

    // Placed in the extra band between the bottom of the list at 490 and the buttons at 596, which
    // exists only when a mark was found.
    lblSerie = Etichetta(this, QStringLiteral("lblSerie"),
                         QStringLiteral("Scheda della serie %1: le sue modifiche si possono applicare alle schede "
                                        "successive non saldate; da questa in poi, le schede non saldate si possono "
                                        "eliminare.")
                             .arg(marca),
                         QRect(20, 500, 430, 84), Carattere(QStringLiteral("Verdana"), 12));
    lblSerie->setWordWrap(true);
    btnAggiorna = Pulsante(this, QStringLiteral("btnAggiorna"), QStringLiteral("Applica alle successive"),
                           QRect(460, 502, 160, 36));
    btnAggiorna->setFont(Carattere(QStringLiteral("Verdana"), 12));
    btnAggiorna->setToolTip(QStringLiteral("Porta causale, importo, persone e categoria di questa scheda nelle schede "
                                           "successive della serie non ancora saldate."));
    btnElimina = Pulsante(this, QStringLiteral("btnElimina"), QStringLiteral("Elimina da questa"),
                          QRect(460, 546, 160, 36));
    btnElimina->setFont(Carattere(QStringLiteral("Verdana"), 12));
    btnElimina->setToolTip(QStringLiteral("Elimina questa scheda e le successive della serie non ancora saldate: "
                                          "restano nell'archivio col loro numero, annullate (importo 0,00, saldate)."));
    // All three series widgets are always built but shown only for a card that already belongs to
    // a series. Their handlers check the mark again before acting.
    lblSerie->setVisible(!marca.isEmpty());
    btnAggiorna->setVisible(!marca.isEmpty());
    btnElimina->setVisible(!marca.isEmpty());
    imgGuida = PulsanteGuida(this, QRect(20, sotto, 40, 40));
    btnCrea = Pulsante(this, QStringLiteral("btnCrea"), QStringLiteral("Crea le copie"), QRect(340, sotto, 150, 40));
    btnAnnulla = Pulsante(this, QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"), QRect(500, sotto, 120, 40));
    btnCrea->setFont(testo);
    btnAnnulla->setFont(testo);

    // Every field that changes the request rebuilds the preview at once, so the list and the state
    // of "Crea le copie" never fall out of step with the fields.
    connect(cmbOgni, &QComboBox::currentIndexChanged, this, &TfrmRipeti::AnteprimaChange);
    connect(spnVolte, &QSpinBox::valueChanged, this, &TfrmRipeti::AnteprimaChange);
    connect(txtFino, &QLineEdit::textChanged, this, &TfrmRipeti::AnteprimaChange);
    // Only optVolte is connected, but the two options are exclusive, so choosing optFino also
    // unchecks optVolte and fires this signal.
    connect(optVolte, &QRadioButton::toggled, this, &TfrmRipeti::AnteprimaChange);
    connect(chkLavorativo, &QCheckBox::toggled, this, &TfrmRipeti::AnteprimaChange);
    AlClic(this, {{btnCrea, &TfrmRipeti::btnCreaClick}, {btnAnnulla, &TfrmRipeti::btnAnnullaClick},
                  {btnAggiorna, &TfrmRipeti::btnAggiornaClick}, {btnElimina, &TfrmRipeti::btnEliminaClick},
                  {imgGuida, &TfrmRipeti::imgGuidaClick}});
    // The two choices of the end side by side for the keyboard: Tab reaches
    // the chosen one and then its field, the arrows move between them.
    setTabOrder(cmbOgni, optVolte);
    // The explicit tab chain puts both options before their fields, in the order stated by the
    // comment above.
    setTabOrder(optVolte, optFino);
    setTabOrder(optFino, spnVolte);
    setTabOrder(spnVolte, txtFino);
    setTabOrder(txtFino, chkLavorativo);
    // Builds the first preview and sets the enabled state of the fields and of btnCrea before the
    // dialog is shown.
    AnteprimaChange();
    // Return never presses an action over the series: the focus starts on
    // the choice of the months, and only "Crea le copie" takes Return.
    NessunPredefinito({btnAggiorna, btnElimina, btnAnnulla});
    // Set after NessunPredefinito so this button, and none of the three others, acts on Return.
    btnCrea->setDefault(true);
    cmbOgni->setFocus(Qt::OtherFocusReason);
    accessibilita::Nomina(chkLavorativo, QStringLiteral("Primo giorno lavorativo"), chkLavorativo->text());
    accessibilita::Prepara(this);
}

// Reads only the field of the chosen option. volte is set only when counting and fino only when a
// date is chosen, and PreparaSerie looks at fino first.
serie::Richiesta TfrmRipeti::Richiesta() const
{
    serie::Richiesta r;
    r.ogniMesi = cmbOgni->currentData().toInt();
    r.lavorativo = chkLavorativo->isChecked();
    if (optVolte->isChecked()) {
        r.volte = spnVolte->value();
    } else {
        // A date that is not one allows no copy.
        r.fino = formato::LeggiData(testo::Trimmed(txtFino->text())).value_or(QDate(1, 1, 1));
    }
    return r;
}

// Each of the five connected signals calls this, as do the constructor and btnCreaClick.
void TfrmRipeti::AnteprimaChange()
{
    // Only the field of the chosen option is editable. The other keeps its value for when the user
    // switches back.
    spnVolte->setEnabled(optVolte->isChecked());
    txtFino->setEnabled(optFino->isChecked());
    // The plan is kept as well as displayed, because btnCreaClick writes m_piano.copie itself
    // rather than building a new one.
    m_piano = serie::PreparaSerie(m_scheda, m_anno, m_numero, Richiesta());
    QStringList righe;
    for (const TSchedaMovimento &c : m_piano.copie)
        righe << QStringLiteral("Data %1   Scadenza %2").arg(c.Data, c.DataSca);
    m_anteprima->setStringList(righe);
    // A plan with an error has no copies, so the label shows the reason instead of a count of
    // zero.
    lblAnteprima->setText(m_piano.errore.isEmpty()
                              ? QStringLiteral("Copie da creare: %1").arg(m_piano.copie.size())
                              : QStringLiteral("Nessuna copia: %1.").arg(m_piano.errore));
    // With no copies there is nothing to write, and btnCreaClick returns on an empty plan as well.
    btnCrea->setEnabled(!m_piano.copie.empty());
}

void TfrmRipeti::btnCreaClick()
{
    // Rebuilds the plan from the fields as they are now, so what is written is exactly what the
    // list shows.
    AnteprimaChange();
    if (m_piano.copie.empty())
        return;
    // Copies made of this card already (a second press, a second Ripeti):
    // more only when the user says so, No by default.
    const QString marca = serie::Marca(m_anno, m_numero);
    // Looks for the cards already carrying this card's mark in every year. Trova sorts them by
    // date, so gia.back() is the latest copy named in the question. Any answer other than yes
    // stops before anything is written.
    if (const std::vector<serie::Membro> gia = serie::Trova(m_servizi.cartella, marca); !gia.empty()
        && !m_servizi.dialoghi->ConfermaNo(this, QStringLiteral("Questa scheda ha gi\u00E0 %1 %2, fino al %3: le nuove "
                                                                "ripartirebbero dalle stesse date. Crearne altre %4?")
                                                     .arg(gia.size())
                                                     .arg(gia.size() == 1 ? QStringLiteral("copia") : QStringLiteral("copie"))
                                                     .arg(formato::TestoData(gia.back().data))
                                                     .arg(m_piano.copie.size())))
        return;
    // Scrivi writes year by year and stops at the first year that fails, so e.fatte can hold fewer
    // cards than the plan.
    const serie::EsitoSerie e = serie::Scrivi(m_servizi.cartella, m_piano.copie);
    // Stored even after a partial failure, so the caller sees through Fatte() the cards that
    // really exist.
    m_fatte = e.fatte;
    if (!e.errore.isEmpty()) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("Copie create: %1 di %2.\nLe altre non sono state scritte: %3")
                                             .arg(e.fatte.size())
                                             .arg(m_piano.copie.size())
                                             .arg(e.errore));
        // If some cards were written, the dialog closes with accept so the caller picks them up.
        // If none were written, it stays open for another try.
        if (!e.fatte.empty())
            accept();
        return;
    }
    // These come from a run without an error. Scrivi groups the cards by year in ascending order,
    // so front and back are the first and last card numbers written.
    const serie::Fatta &prima = e.fatte.front(), &ultima = e.fatte.back();
    m_servizi.dialoghi->Informazione(this, QStringLiteral("Copie create: %1, dalla scheda %2/%3 alla scheda %4/%5.")
                                               .arg(e.fatte.size())
                                               .arg(prima.anno)
                                               .arg(prima.numero)
                                               .arg(ultima.anno)
                                               .arg(ultima.numero));
    accept();
}

// Uses the mark already in this card's note, never Marca(m_anno, m_numero), so a copy passes its
// changes on to its own series.
void TfrmRipeti::btnAggiornaClick()
{
    const QString marca = serie::MarcaNellaNota(m_scheda.Note);
    const std::optional<QDate> data = formato::LeggiData(testo::Trimmed(m_scheda.Data));
    // Without a mark or a readable operation date there is no set of later cards to select, so
    // nothing is asked.
    if (marca.isEmpty() || !data)
        return;
    // "No" is the default: a Return meant for something else rewrites nothing.
    if (!m_servizi.dialoghi->ConfermaNo(this, QStringLiteral("Applicare tipo, causale, promemoria, preavviso, importo, "
                                                           "persone, categoria, pagamento e tariffa di questa scheda "
                                                           "alle schede della serie %1 successive al %2 e non saldate?")
                                                .arg(marca, formato::TestoData(*data))))
        return;
    // AggiornaSuccessive starts the day after this card's date, so this card and any other of the
    // same day are left as they are.
    const serie::EsitoAggiornamento e = serie::AggiornaSuccessive(m_servizi.cartella, marca, *data, m_scheda);
    if (!e.errore.isEmpty()) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("Schede aggiornate: %1.\nLe altre non sono state cambiate: %2")
                                             .arg(e.cambiate)
                                             .arg(e.errore));
        // The dialog stays open after updating, whether or not it succeeded, so the user can still
        // make copies or annul.
        return;
    }
    m_servizi.dialoghi->Informazione(this, QStringLiteral("Schede aggiornate: %1.").arg(e.cambiate));
}

// Shares its checks with btnAggiornaClick, but the date here is inclusive, so this card is
// annulled too.
void TfrmRipeti::btnEliminaClick()
{
    const QString marca = serie::MarcaNellaNota(m_scheda.Note);
    const std::optional<QDate> data = formato::LeggiData(testo::Trimmed(m_scheda.Data));
    if (marca.isEmpty() || !data)
        return;
    // "No" is the default: nothing comes back once annulled.
    if (!m_servizi.dialoghi->ConfermaNo(
            this, QStringLiteral("Eliminare le schede della serie %1 non saldate dal %2 in poi, questa compresa?\n"
                                 "Le schede restano nell'archivio con il loro numero, annullate: importo 0,00, "
                                 "segnate come saldate, \"ANNULLATA\" all'inizio della causale.")
                      .arg(marca, formato::TestoData(*data))))
        return;
    // The current time from the services' clock is passed, so CambiaDal sends the changes through
    // importazione::Applica rather than overwriting the archive directly.
    const serie::EsitoAggiornamento e =
        serie::AnnullaDal(m_servizi.cartella, marca, *data, m_servizi.orologio->Adesso());
    // Set before the error check, so a partial run still reports how many cards were annulled.
    m_eliminate = e.cambiate;
    if (!e.errore.isEmpty()) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("Schede eliminate: %1.\nLe altre non sono state cambiate: %2")
                                             .arg(e.cambiate)
                                             .arg(e.errore));
        return;
    }
    m_servizi.dialoghi->Informazione(this, QStringLiteral("Schede eliminate: %1.").arg(e.cambiate));
    // Closes only after a complete run. After an error the dialog stays open to show what is left.
    accept();
}

void TfrmRipeti::btnAnnullaClick() { reject(); }

void TfrmRipeti::imgGuidaClick()
{
    // The help text is read from the Qt resource file, not from disk.
    TfrmGuida::Mostra(m_servizi, this, serie::kTitoloGuida, testiguida::DaRisorsa(QStringLiteral(":/help/ripeti.txt")));
}
