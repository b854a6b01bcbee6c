/*
 * Finds movement cards in the open year's archive with up to ten filters, then lists the cards
 * found. The constructor builds two panels in one window: the filter panel, shown first, and the
 * result panel, hidden at first. btnCercaClick collects the ten field texts in Filtri order and
 * runs trova::Cerca under a waiting dialog. On success it fills the list and swaps the filter
 * panel for the result panel. The hidden label lblMemory is a marker that decides whether a listed
 * card can be brought to the movement card.
 */
#include "search/schermi/frmtrovamovimenti.h"

#include "ui/attesa.h"
#include "ui/accessibilita.h"
#include "base/formato.h"
#include "base/testo.h"
#include "lists/schermi/modelloelenco.h"
#include "lists/schermi/pannelloriepilogo.h"
#include "register/schedearchivio.h"
#include "search/trova.h"
#include "ui/convenzioni.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;

// One value for the whole screen class, handed to the base list window; FormShow clears it each
// time the screen is shown.
QString TfrmTrovaMovimenti::ricordata;

TfrmTrovaMovimenti::TfrmTrovaMovimenti(Servizi &servizi, QWidget *padre, const QString &archivio, MostraSchedaDi mostra)
    : DialogoElenco(servizi, padre, ricordata, QStringLiteral("frmTrovaMovimenti"),
                    QStringLiteral(" Trova movimenti in archivio"), archivio, std::move(mostra))
{
    FinestraDelRiepilogo();

    // The filter panel.
    panAvvio = Nuovo<QWidget>(this, QStringLiteral("panAvvio"), QRect(0, 0, 862, 560));
    imgSpiega = new Immagine(panAvvio, QStringLiteral("imgSpiega"), QStringLiteral(":/img/titolo_trova.svg"), QRect(0, 0, 862, 64));
    const QFont istruzione = Carattere(QStringLiteral("Verdana"), 13);
    lblRigo04 = Etichetta(panAvvio, QStringLiteral("lblRigo04"),
                          QStringLiteral("Immettere nei campi prescelti una o pi\u00F9 parole consecutive presenti nelle schede da trovare e premere il pulsante Cerca."),
                          QRect(20, 72, 822, 20), istruzione);
    lblRigo05 = Etichetta(panAvvio, QStringLiteral("lblRigo05"), QStringLiteral("Lasciare in bianco tutti gli altri campi."),
                          QRect(20, 92, 822, 20), istruzione);
    lblRigo06 = Etichetta(panAvvio, QStringLiteral("lblRigo06"),
                          QStringLiteral("Per ogni ricerca \u00E8 possibile utilizzare uno o pi\u00F9 campi contemporaneamente."),
                          QRect(20, 112, 822, 20), istruzione);
    for (QLabel *l : {lblRigo04, lblRigo05, lblRigo06}) {
        ColoreTesto(l, Qt::white);
    }
    // A light panel behind the filters and the buttons, as behind the card's sections.
    auto *sfondo = Riquadro(panAvvio, QStringLiteral("shpFiltri"), QRect(12, 140, 838, 408), QColor(0xD6, 0xE2, 0xEE));
    // The ten fields are made in kFiltri order and only afterwards tied to the named members, so
    // index i means the same filter in campi, kFiltri and Filtri().
    std::array<QLineEdit *, 10> campi{};
    for (int i = 0; i < 10; ++i) {
        // Two columns 340 pixels apart and five rows 62 pixels apart; for example i = 5 gives x =
        // 100 + 1*340 = 440 and y = 146 + 2*62 = 270.
        const int x = 100 + (i % 2) * 340, y = 146 + (i / 2) * 62;
        // The number is zero-padded to two digits: i = 0 gives "lblCampo01" and i = 9 gives
        // "lblCampo10".
        lblCampo[size_t(i)] = Etichetta(panAvvio, QStringLiteral("lblCampo%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                        QString::fromUtf8(trova::kFiltri[size_t(i)].didascalia), QRect(x, y, 320, 20),
                                        Carattere(QStringLiteral("Verdana"), 13));
        auto *campo = new QLineEdit(panAvvio);
        // Each filter's field is named after the card field it searches.
        campo->setObjectName(QStringLiteral("txt")
                             + QLatin1String(kCampiScheda[size_t(trova::kFiltri[size_t(i)].campo)].nome));
        campo->setGeometry(x, y + 22, 320, 30);
        campo->setFont(Carattere(QStringLiteral("Verdana"), 13, true));
        Evidenziazione(campo);
        campi[size_t(i)] = campo;
    }
    // This binding must follow kFiltri: campi[0] is the Data filter and campi[9] the Note filter,
    // or the texts would be compared with the wrong card fields.
    txtData = campi[0]; txtDataSca = campi[1]; txtCausale = campi[2]; txtPromemoria = campi[3];
    txtPagatore = campi[4]; txtCategoria = campi[5]; txtBeneficiario = campi[6]; txtRicevuta = campi[7];
    txtTariffa = campi[8]; txtNote = campi[9];
    for (int i = 0; i < 10; ++i) {
        // Enter moves to the next field and wraps from the last to the first ((9 + 1) % 10 = 0);
        // Tab goes through the fields in order and then on to Chiudi and Cerca.
        InvioVerso(campi[size_t(i)], campi[size_t((i + 1) % 10)]);
        if (i > 0)
            setTabOrder(campi[size_t(i - 1)], campi[size_t(i)]);
    }
    imgCliente = new Immagine(panAvvio, QStringLiteral("imgCliente"), QStringLiteral(":/img/sez_pagatore.svg"), QRect(24, 146, 56, 56));
    icoDecoro01 = new Immagine(panAvvio, QStringLiteral("icoDecoro01"), QStringLiteral(":/img/cmd_trova.svg"), QRect(24, 270, 48, 48));
    icoDecoro09 = new Immagine(panAvvio, QStringLiteral("icoDecoro09"), QStringLiteral(":/img/sez_movimento.svg"), QRect(782, 146, 56, 56));
    lblAttendere = Etichetta(panAvvio, QStringLiteral("lblAttendere"), QStringLiteral("Ricerca schede in corso. Attendere..."),
                             QRect(100, 470, 420, 24), Carattere(QStringLiteral("Verdana"), 13, true));
    QPalette ciano = lblAttendere->palette();
    ciano.setColor(QPalette::WindowText, QColor(0x00, 0x8B, 0x8B));
    lblAttendere->setPalette(ciano);
    lblAttendere->hide();
    btnAnnulla = Pulsante(panAvvio, QStringLiteral("btnAnnulla"), QStringLiteral("Chiudi"), QRect(602, 500, 110, 34));
    btnCerca = Pulsante(panAvvio, QStringLiteral("btnCerca"), QStringLiteral("Cerca"), QRect(722, 500, 110, 34));
    btnAnnulla->setAutoDefault(true);
    btnCerca->setAutoDefault(true);
    setTabOrder(txtNote, btnAnnulla);
    setTabOrder(btnAnnulla, btnCerca);
    // Hidden labels that hold state: lblConta the number of filled filters from the last search,
    // lblMemory the marker checked by PuoMostrareScheda.
    lblConta = EtichettaNascosta(this, QStringLiteral("lblConta"), QStringLiteral("0"));
    lblMemory = EtichettaNascosta(this, QStringLiteral("lblMemory"), QStringLiteral("lblMemory"));

    // The result panel, hidden until a search ends.
    panContainer = Pannello(QStringLiteral("panContainer"), QStringLiteral(":/img/titolo_riepilogo.svg"));
    lblTrovate = Etichetta(panContainer, QStringLiteral("lblTrovate"), QStringLiteral("Il presente elenco contiene 0 schede."),
                           QRect(20, 514, 560, 24), Carattere(QStringLiteral("Verdana"), 13, true));
    lblTrovate->setPalette(ciano);
    panContainer->hide();

    // pressed fires on mouse down, before the click that starts the search, so the waiting label
    // is already visible while the search runs.
    connect(btnCerca, &QPushButton::pressed, this, &TfrmTrovaMovimenti::btnCercaMouseDown);
    AlClic(this, {{btnCerca, &TfrmTrovaMovimenti::btnCercaClick}, {btnAnnulla, &TfrmTrovaMovimenti::btnAnnullaClick}});
    accessibilita::Prepara(this);
}

std::array<QLineEdit *, 10> TfrmTrovaMovimenti::Filtri() const
{
    return {txtData, txtDataSca, txtCausale, txtPromemoria, txtPagatore,
            txtCategoria, txtBeneficiario, txtRicevuta, txtTariffa, txtNote};
}

void TfrmTrovaMovimenti::FormShow()
{
    ricordata.clear();
    txtTrova->clear();
    // The first filter, Data, takes the focus, ready for typing.
    txtData->setFocus(Qt::OtherFocusReason);
}

void TfrmTrovaMovimenti::btnCercaMouseDown() { lblAttendere->show(); }

void TfrmTrovaMovimenti::btnCercaClick()
{
    trova::Filtri filtri;
    const auto campi = Filtri();
    // The texts are copied untrimmed; trova::Conta trims them only to count the filled filters.
    for (size_t i = 0; i < campi.size(); ++i)
        filtri[i] = campi[i]->text(); // as typed
    lblConta->setText(QString::number(trova::Conta(filtri)));
    // The old list is emptied before searching, so the model holds no lines from an earlier search
    // while the new one runs.
    lstRecords->Modello()->Svuota();
    const QString archivio = Archivio();
    // Two levels of optional: the outer one is empty when the wait is cancelled, the inner one
    // when trova::Cerca returns false because the archive could not be opened or read; any lines
    // found before that failure are dropped.
    std::optional<std::optional<elenco::Righe>> cercate =
        attesa::Esegui<std::optional<elenco::Righe>>(this, QStringLiteral("Ricerca delle schede..."), [archivio, filtri] {
            elenco::Righe r;
            return trova::Cerca(archivio, filtri, r) ? std::optional<elenco::Righe>(std::move(r)) : std::nullopt;
        });
    if (!cercate) { // Annulla: the search form stays as it was
        lblAttendere->hide();
        return;
    }
    if (!*cercate) {
        // The filter panel stays shown with the filters as typed, so the user can try again.
        m_servizi.dialoghi->Semplice(this, schedalogica::kMessaggioAccesso);
        return;
    }
    elenco::Righe righe = std::move(**cercate);
    const qsizetype trovate = qsizetype(righe.size());
    lstRecords->Modello()->Imposta(std::move(righe));
    lstRecords->SelezionaPrima();
    // For example, three lines give "Il presente riepilogo contiene 3 schede.".
    lblTrovate->setText(trova::TestoConteggio(trovate));
    panContainer->show();
    panAvvio->hide();
    txtTrova->clear();
    txtTrova->setFocus(Qt::OtherFocusReason);
}

QString TfrmTrovaMovimenti::TitoloStampa() const { return trova::kTitolo; }

// Only the find screen opened from the movement card brings a card to it.
bool TfrmTrovaMovimenti::PuoMostrareScheda() const
{
    // Trimmed, so spaces around the marker do not matter; any other text, including the
    // "lblMemory" it starts with, forbids it.
    return testo::Trimmed(lblMemory->text()) == QLatin1String("movimenti");
}

void TfrmTrovaMovimenti::btnAnnullaClick() { close(); }

// Hidden on close, so the waiting text is not left showing on the filter panel.
void TfrmTrovaMovimenti::AllaChiusura() { lblAttendere->hide(); }
