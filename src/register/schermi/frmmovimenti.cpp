/*
 * Drives the movements card, which shows one record of a year's archive. Each record field maps to
 * a control by name through ControlloDi and kCampiScheda, so MostraScheda and SchedaDalloSchermo
 * copy a whole record in either direction with findChild. Three pieces of state tie the commands
 * together: lblFile holds the archive path, lblPosizione the number of the record on screen (empty
 * for a card not yet saved), and m_letta the record as last read or written, which Salva gets
 * back. Navigation, checks and saving go through schedalogica; lists, code checks, invoice import,
 * repetition and bank statements go through optional callbacks in m_schermi.
 */
#include "register/schermi/frmmovimenti.h"

#include "ui/accessibilita.h"
#include "archive/scansione.h"
#include "checks/codicefiscale.h"
#include "register/schermi/frmallegacartella.h"
#include "register/schermi/frmcalendario.h"
#include "register/importo.h"
#include "ui/convenzioni.h"
#include "base/formato.h"
#include "base/indirizzo.h"
#include "register/schermi/frmstampamovimento.h"
#include "ui/frmguida.h"
#include "ui/testiguida.h"
#include "base/testo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPushButton>

#include "einvoice/importazione.h"
#include "vat/schermi/frmivascheda.h"
#include <QRadioButton>

#include <algorithm>

using namespace convenzioni;

namespace {

// Opaque fill of every section and of the left end of the amount band's gradient.
const QColor kSezione = QColor::fromRgba(0xFFD6E2EE);
const QColor kBarraSuggerimenti = QColor::fromRgba(convenzioni::kColoreRigaSuggerimenti);
// The hint line's starting text.
const QString kPronto = QStringLiteral("Pronto per archiviare una nuova scheda...");
// Shared by both read-only date fields, which open the calendar on a key press.
const QString kSuggerimentoData = QStringLiteral(
    "Fai clic su questo campo e premi un tasto qualsiasi per importare una data dal calendario.");

// Captions use the regular face. FontCampo serves the edit fields, the two options, Saldato and
// the IVA button; the amount field overrides it.
QFont FontEtichetta() { return Carattere(QStringLiteral("Verdana"), 13); }
QFont FontCampo() { return Carattere(QStringLiteral("Verdana"), 13, true); }

// The control that shows a record field on the card, named after the field:
// the edit fields "txt" and the hidden labels "lbl"; none for the flags and
// the signed amount, which other controls stand for.
QString ControlloDi(::Campo campo)
{
    // Indexing kCampiScheda with the enum value assumes the table lists the fields in Campo order.
    // The split between edit fields and hidden labels also rests on that order: every field from
    // File01 on is shown in a label. For example, File01 gives "lbl" plus its table name, and
    // Causale gives "txt" plus its table name.
    const int i = int(campo);
    if (campo == ::Campo::ImportoSegnato || campo == ::Campo::Entrata || campo == ::Campo::Uscita
        || campo == ::Campo::Saldato)
        return {};
    return QLatin1String(i >= int(::Campo::File01) ? "lbl" : "txt") + QLatin1String(kCampiScheda[size_t(i)].nome);
}

// An edit field of the card: named after its record field, holding at most
// what the field holds, or `massimo` characters when the card takes fewer.
QLineEdit *CampoTesto(QWidget *padre, ::Campo campo, const QRect &r, int massimo = 0)
{
    // The object name is the only link between the control and its record field; MostraScheda and
    // SchedaDalloSchermo find it by this name.
    auto *t = Nuovo<QLineEdit>(padre, ControlloDi(campo), r);
    t->setFont(FontCampo());
    // A massimo of 0, the default, takes the field's capacita from the table; txtPagamento passes
    // 150.
    t->setMaxLength(massimo > 0 ? massimo : kCampiScheda[size_t(campo)].capacita);
    return t;
}

QLabel *Didascalia(QWidget *padre, const QString &nome, const QString &testo, const QRect &r)
{
    return Etichetta(padre, nome, testo, r, FontEtichetta(), Qt::AlignRight | Qt::AlignVCenter);
}

QWidget *Sezione(QWidget *padre, const QString &nome, const QRect &r, const QString &immagine)
{
    auto *s = Riquadro(padre, nome, r, kSezione);
    // The white square is centred vertically in the section: a height of 152 gives y = (152 - 72)
    // / 2 = 40, and 116 gives 22. Its name and the icon's drop the first three letters of the
    // section's, so "shpMovimento" yields "bkgMovimento" and "icoMovimento". The "bkg" prefix is
    // what later registers these squares as hint backgrounds.
    auto *fondo = Riquadro(s, QStringLiteral("bkg") + nome.mid(3), QRect(6, (r.height() - 72) / 2, 72, 72), Qt::white);
    new Immagine(fondo, QStringLiteral("ico") + nome.mid(3), immagine, QRect(4, 4, 64, 64));
    return s;
}

} // namespace

TfrmMovimenti::TfrmMovimenti(Servizi &servizi, Schermi &schermi) : SchermoDurevole(servizi, schermi, true)
{
    QWidget *pan = PannelloCentrato(QStringLiteral("frmMovimenti"), QStringLiteral(" Finorda - Registro movimenti"),
                                    QColor(0x46, 0x82, 0xB4), 995, 692);

    // 1. The row of commands, in white boxes.
    struct Gruppo {
        // Addresses of the member pointers, so the layout loop can store each new command straight
        // into its member.
        QList<ImmagineComando **> comandi;
        // True for the navigation group, which gets lblPosizione in its middle.
        bool posizione = false;
    };
    const QList<Gruppo> gruppi = {
        {{&cmdNuovo, &cmdDuplica, &cmdRipeti, &cmdSalva, &cmdTrova}},
        {{&cmdFile}},
        {{&cmdStampa}},
        {{&cmdPrimo, &cmdIndietro, &cmdAvanti, &cmdUltimo}, true},
        {{&cmdEsporta, &cmdScadenze, &cmdFatture, &cmdEstratto}},
        {{&cmdGuida, &cmdEsci}},
    };
    // nomi and immagini run parallel to the commands of gruppi read in order, 17 each. indice
    // walks all three together, so a new command must be added at the same place in each list.
    const QStringList nomi = {"cmdNuovo", "cmdDuplica", "cmdRipeti", "cmdSalva", "cmdTrova", "cmdFile", "cmdStampa",
                              "cmdPrimo", "cmdIndietro", "cmdAvanti", "cmdUltimo", "cmdEsporta",
                              "cmdScadenze", "cmdFatture", "cmdEstratto", "cmdGuida", "cmdEsci"};
    const QStringList immagini = {"cmd_nuovo", "cmd_duplica", "cmd_ripeti", "cmd_salva", "cmd_trova", "cmd_file",
                                  "cmd_stampa", "cmd_primo", "cmd_indietro", "cmd_avanti", "cmd_ultimo",
                                  "cmd_esporta", "cmd_scadenze", "cmd_fatture", "cmd_estratto", "cmd_guida", "cmd_esci"};
    // Each 48-pixel command takes 52 pixels, leaving a 4-pixel gap.
    constexpr int kPasso = 52;
    // The card number takes six digits: a year holds up to a hundred thousand cards.
    const QFont fontPosizione = Carattere(QStringLiteral("Verdana"), 18, true);
    int cifra = 0;
    for (char c = '0'; c <= '9'; ++c)
        cifra = std::max(cifra, QFontMetrics(fontPosizione).horizontalAdvance(QLatin1Char(c)));
    // Width for six of the widest digit plus 8 pixels of margin, never under 64: a widest digit of
    // 12 pixels gives 6 * 12 + 8 = 80.
    const int kLarghezzaPosizione = std::max(64, 6 * cifra + 8);
    // Each box is its commands times 52, plus 6, plus the position label for the navigation group;
    // the first group takes 5 * 52 + 6 = 266.
    int larghezzaTotale = 0;
    for (const Gruppo &g : gruppi)
        larghezzaTotale += int(g.comandi.size()) * kPasso + 6 + (g.posizione ? kLarghezzaPosizione : 0);
    // The room left on the 995-pixel row is shared among the five gaps between the six boxes. With
    // a 64-pixel position label the boxes take 984 pixels, and each gap is (995 - 984) / 5 = 2.
    const int spazio = (995 - larghezzaTotale) / int(gruppi.size() - 1);
    int x = 0, indice = 0;
    for (int gi = 0; gi < gruppi.size(); ++gi) {
        const Gruppo &g = gruppi[gi];
        const int larghezza = int(g.comandi.size()) * kPasso + 6 + (g.posizione ? kLarghezzaPosizione : 0);
        auto *box = Riquadro(pan, QStringLiteral("shpComandi%1").arg(gi + 1), QRect(x, 0, larghezza, 60), Qt::white);
        // Commands start 5 pixels in and sit 6 pixels from the top of the 60-pixel box, which
        // centres the 48-pixel icons vertically.
        int cx = 5;
        for (int ci = 0; ci < g.comandi.size(); ++ci) {
            // The label goes before the third command of the group, so the number sits between
            // cmdIndietro and cmdAvanti.
            if (g.posizione && ci == 2) {
                lblPosizione = Etichetta(box, QStringLiteral("lblPosizione"), QString(),
                                         QRect(cx, 6, kLarghezzaPosizione, 48), fontPosizione, Qt::AlignCenter);
                cx += kLarghezzaPosizione;
            }
            *g.comandi[ci] = new ImmagineComando(box, nomi[indice], QStringLiteral(":/img/%1.svg").arg(immagini[indice]),
                                                 QRect(cx, 6, 48, 48));
            // After the loop every cmd member named in gruppi is set, and the code below uses them
            // all.
            cx += kPasso;
            ++indice;
        }
        x += larghezza + spazio;
    }

    // 2. Movement.
    QWidget *mov = Sezione(pan, QStringLiteral("shpMovimento"), QRect(0, 68, 995, 152), QStringLiteral(":/img/sez_movimento.svg"));
    Didascalia(mov, QStringLiteral("lblTipoMovimento"), QStringLiteral("Tipo movimento:"), QRect(78, 8, 156, 28));
    auto *panTipo = Nuovo<QWidget>(mov, QStringLiteral("panTipoMovimento"), QRect(240, 6, 230, 32));
    optEntrata = Nuovo<QRadioButton>(panTipo, QStringLiteral("optEntrata"), QRect(4, 4, 100, 24));
    optEntrata->setText(QStringLiteral("Entrata"));
    optUscita = Nuovo<QRadioButton>(panTipo, QStringLiteral("optUscita"), QRect(114, 4, 100, 24));
    optUscita->setText(QStringLiteral("Uscita"));
    for (QRadioButton *o : {optEntrata, optUscita})
        o->setFont(FontCampo());
    // Entrata is the starting choice; SchedaVuota sets it again for every empty card.
    optEntrata->setChecked(true);
    Didascalia(mov, QStringLiteral("lblData"), QStringLiteral("Data operazione:"), QRect(560, 8, 170, 28));
    txtData = CampoTesto(mov, ::Campo::Data, QRect(740, 8, 130, 28));
    impData = new ImmagineComando(mov, QStringLiteral("impData"), QStringLiteral(":/img/cancella.svg"), QRect(878, 10, 24, 24));
    Didascalia(mov, QStringLiteral("lblCausale"), QStringLiteral("Causale:"), QRect(78, 44, 156, 28));
    txtCausale = CampoTesto(mov, ::Campo::Causale, QRect(240, 44, 745, 28));
    Didascalia(mov, QStringLiteral("lblPromemoria"), QStringLiteral("Promemoria:"), QRect(78, 80, 156, 28));
    txtPromemoria = CampoTesto(mov, ::Campo::Promemoria, QRect(240, 80, 745, 28));
    Didascalia(mov, QStringLiteral("lblDataSca"), QStringLiteral("Data scadenza:"), QRect(78, 116, 156, 28));
    txtDataSca = CampoTesto(mov, ::Campo::DataSca, QRect(240, 116, 130, 28));
    impDataSca = new ImmagineComando(mov, QStringLiteral("impDataSca"), QStringLiteral(":/img/cancella.svg"), QRect(378, 118, 24, 24));
    Didascalia(mov, QStringLiteral("lblAvvisa"), QStringLiteral("Avvisa n."), QRect(420, 116, 96, 28));
    txtPreavviso = CampoTesto(mov, ::Campo::Preavviso, QRect(524, 116, 54, 28));
    Etichetta(mov, QStringLiteral("lblGiorni"), QStringLiteral("giorni prima della scadenza."), QRect(588, 116, 300, 28), FontEtichetta());
    for (QLineEdit *t : {txtData, txtDataSca, txtPreavviso})
        t->setAlignment(Qt::AlignCenter);
    // Dates cannot be typed. They arrive from the calendar, and only the key handler below and
    // impData/impDataSca clear them.
    txtData->setReadOnly(true);
    txtDataSca->setReadOnly(true);

    // 3. The amount band.
    auto *banda = Nuovo<QWidget>(pan, QStringLiteral("shpImporto"), QRect(0, 226, 995, 58));
    {
        // In object mode the gradient runs from the section colour at the left edge to white at
        // the right edge, whatever the band's width.
        QLinearGradient g(0, 0, 1, 0);
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0, kSezione);
        g.setColorAt(1, Qt::white);
        QPalette p = banda->palette();
        p.setBrush(QPalette::Window, g);
        banda->setPalette(p);
        // Without auto-fill the palette's Window brush is not painted, and the gradient would not
        // show.
        banda->setAutoFillBackground(true);
    }
    lblImporto = Etichetta(banda, QStringLiteral("lblImporto"), QString(), QRect(40, 8, 414, 42),
                           Carattere(QStringLiteral("Verdana"), 19, true), Qt::AlignRight | Qt::AlignVCenter);
    txtImporto = CampoTesto(banda, ::Campo::Importo, QRect(464, 7, 260, 44));
    // Set after CampoTesto, so it replaces FontCampo for this field only.
    txtImporto->setFont(Carattere(QStringLiteral("Verdana"), 24, true));
    txtImporto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // 4. Payer.
    QWidget *pag = Sezione(pan, QStringLiteral("shpPagatore"), QRect(0, 290, 995, 116), QStringLiteral(":/img/sez_pagatore.svg"));
    Didascalia(pag, QStringLiteral("lblPagatore"), QStringLiteral("Pagatore:"), QRect(78, 8, 156, 28));
    txtPagatore = CampoTesto(pag, ::Campo::Pagatore, QRect(240, 8, 300, 28));
    Didascalia(pag, QStringLiteral("lblRecapitoPag"), QStringLiteral("Recapito:"), QRect(548, 8, 122, 28));
    txtRecapitoPag = CampoTesto(pag, ::Campo::RecapitoPag, QRect(676, 8, 309, 28));
    Didascalia(pag, QStringLiteral("lblCodFisc"), QStringLiteral("Codice fiscale:"), QRect(78, 44, 156, 28));
    txtCodFisc = CampoTesto(pag, ::Campo::CodFisc, QRect(240, 44, 262, 28));
    chkCodFisc = new ImmagineComando(pag, QStringLiteral("chkCodFisc"), QStringLiteral(":/img/controlla.svg"), QRect(510, 46, 24, 24));
    Didascalia(pag, QStringLiteral("lblPartitaIva"), QStringLiteral("Partita IVA:"), QRect(548, 44, 122, 28));
    txtPartitaIva = CampoTesto(pag, ::Campo::PartitaIva, QRect(676, 44, 170, 28));
    chkIva = new ImmagineComando(pag, QStringLiteral("chkIva"), QStringLiteral(":/img/controlla.svg"), QRect(854, 46, 24, 24));
    Didascalia(pag, QStringLiteral("lblCategoria"), QStringLiteral("Categoria:"), QRect(78, 80, 156, 28));
    txtCategoria = CampoTesto(pag, ::Campo::Categoria, QRect(240, 80, 300, 28));
    Didascalia(pag, QStringLiteral("lblEmail"), QStringLiteral("E-mail:"), QRect(548, 80, 122, 28));
    txtEmail = CampoTesto(pag, ::Campo::Email, QRect(676, 80, 277, 28));
    sndEmail = new ImmagineComando(pag, QStringLiteral("sndEmail"), QStringLiteral(":/img/email.svg"), QRect(961, 82, 24, 24));

    // 5. Payment.
    QWidget *pgm = Sezione(pan, QStringLiteral("shpPagamento"), QRect(0, 412, 995, 116), QStringLiteral(":/img/sez_pagamento.svg"));
    Didascalia(pgm, QStringLiteral("lblPagamento"), QStringLiteral("Modalit\u00E0 pagamento:"), QRect(72, 8, 162, 28));
    // The payment method takes fewer characters than its field holds.
    txtPagamento = CampoTesto(pgm, ::Campo::Pagamento, QRect(240, 8, 745, 28), 150);
    Didascalia(pgm, QStringLiteral("lblBeneficiario"), QStringLiteral("Beneficiario:"), QRect(78, 44, 156, 28));
    txtBeneficiario = CampoTesto(pgm, ::Campo::Beneficiario, QRect(240, 44, 300, 28));
    Didascalia(pgm, QStringLiteral("lblRecapitoBen"), QStringLiteral("Recapito:"), QRect(548, 44, 122, 28));
    txtRecapitoBen = CampoTesto(pgm, ::Campo::RecapitoBen, QRect(676, 44, 309, 28));
    Didascalia(pgm, QStringLiteral("lblRicevuta"), QStringLiteral("CRO / Ricevuta n."), QRect(78, 80, 156, 28));
    txtRicevuta = CampoTesto(pgm, ::Campo::Ricevuta, QRect(240, 80, 745, 28));

    // 6. Closing.
    QWidget *chi = Sezione(pan, QStringLiteral("shpChiusura"), QRect(0, 534, 995, 116), QStringLiteral(":/img/sez_chiusura.svg"));
    Didascalia(chi, QStringLiteral("lblNote"), QStringLiteral("Note:"), QRect(78, 8, 156, 28));
    txtNote = CampoTesto(chi, ::Campo::Note, QRect(240, 8, 745, 28));
    Didascalia(chi, QStringLiteral("lblTariffa"), QStringLiteral("Tariffa applicata:"), QRect(78, 44, 156, 28));
    txtTariffa = CampoTesto(chi, ::Campo::Tariffa, QRect(240, 44, 745, 28));
    new Immagine(chi, QStringLiteral("icoSaldato"), QStringLiteral(":/img/saldato.svg"), QRect(240, 82, 24, 24));
    chkSaldato = Nuovo<QCheckBox>(chi, QStringLiteral("chkSaldato"), QRect(272, 80, 200, 28));
    chkSaldato->setText(QStringLiteral("Saldato"));
    chkSaldato->setFont(FontCampo());
    // The VAT of a paper or foreign invoice, given by hand into the note.
    cmdIva = Pulsante(chi, QStringLiteral("cmdIva"), QStringLiteral("IVA..."), QRect(885, 80, 100, 28));
    cmdIva->setFont(FontCampo());
    cmdIva->setAutoDefault(false);

    // 7. The hint line.
    panInfo = Etichetta(pan, QStringLiteral("panInfo"), kPronto, QRect(0, 656, 995, 36),
                        Carattere(QStringLiteral("Tahoma"), 15), Qt::AlignLeft | Qt::AlignVCenter);
    SfondoPieno(panInfo, kBarraSuggerimenti);
    {
        ColoreTesto(panInfo, Qt::white);
        panInfo->setIndent(12);
    }

    // Hidden state.
    lblFile = EtichettaNascosta(this, QStringLiteral("lblFile"));
    // lblFile holds the archive path the year menu writes, and Archivio() trims it for every read
    // and write. These six labels carry the record's attachment names and descriptions.
    // MostraScheda fills them by name like any other field, and cmdFileClick copies them into the
    // attachments dialog.
    lblFile01 = EtichettaNascosta(this, QStringLiteral("lblFile01"), QStringLiteral("File01"));
    lblFile02 = EtichettaNascosta(this, QStringLiteral("lblFile02"), QStringLiteral("File02"));
    lblFile03 = EtichettaNascosta(this, QStringLiteral("lblFile03"), QStringLiteral("File03"));
    lblDesc01 = EtichettaNascosta(this, QStringLiteral("lblDesc01"), QStringLiteral("Desc01"));
    lblDesc02 = EtichettaNascosta(this, QStringLiteral("lblDesc02"), QStringLiteral("Desc02"));
    lblDesc03 = EtichettaNascosta(this, QStringLiteral("lblDesc03"), QStringLiteral("Desc03"));
    // A hidden button whose click normalises the amount. Saving and the comparisons with the
    // archive call click() on it, so the amount is in its normal form before the record is read
    // from the screen.
    btnCents = new QPushButton(this);
    btnCents->setObjectName(QStringLiteral("btnCents"));
    btnCents->hide();

    // Tab order: from the type of movement down to "Saldato", each picture
    // command beside its field; then the row of commands.
    const QList<QWidget *> ordine = {optEntrata, optUscita, txtData, impData, txtCausale, txtPromemoria, txtDataSca,
                                     impDataSca, txtPreavviso, txtImporto, txtPagatore, txtRecapitoPag, txtCodFisc,
                                     chkCodFisc, txtPartitaIva, chkIva, txtCategoria, txtEmail, sndEmail,
                                     txtPagamento, txtBeneficiario, txtRecapitoBen, txtRicevuta, txtNote, txtTariffa,
                                     chkSaldato, cmdNuovo, cmdDuplica, cmdSalva, cmdTrova, cmdFile, cmdStampa,
                                     cmdPrimo, cmdIndietro, cmdAvanti, cmdUltimo, cmdEsporta, cmdScadenze, cmdGuida,
                                     cmdEsci};
    // Chains each widget of the list to the next one.
    for (int i = 0; i + 1 < ordine.size(); ++i)
        setTabOrder(ordine[i], ordine[i + 1]);

    // Field behaviours.
    SuFuoco(txtImporto, [this](bool dentro) {
        // Leaving the amount field normalises it, as saving does.
        if (!dentro)
            txtImportoExit();
    });
    // Applied to every line edit found among the children, so this loop has to come after the last
    // field is created.
    for (QLineEdit *t : findChildren<QLineEdit *>()) {
        Evidenziazione(t);
        SoloCaratteriArchivio(t);
    }
    SoloCifre(txtImporto, txtPagatore, QStringLiteral(","));
    SoloCifre(txtPreavviso, txtImporto);
    SoloCifre(txtPartitaIva, txtCategoria);
    const QList<QPair<QLineEdit *, QLineEdit *>> catena = {
        {txtCausale, txtPromemoria}, {txtPromemoria, txtDataSca}, {txtPagatore, txtRecapitoPag},
        {txtRecapitoPag, txtCodFisc}, {txtCodFisc, txtPartitaIva}, {txtCategoria, txtEmail},
        {txtEmail, txtPagamento}, {txtPagamento, txtBeneficiario}, {txtBeneficiario, txtRecapitoBen},
        {txtRecapitoBen, txtRicevuta}, {txtRicevuta, txtNote}, {txtNote, txtTariffa}, {txtTariffa, txtData},
    };
    for (const auto &[da, a] : catena)
        InvioVerso(da, a);
    // Key handler for the read-only date fields. Backspace and Delete clear the field; Tab,
    // Backtab and a modifier alone return false; any other key opens the calendar with the field's
    // tag and returns true. For example, pressing a digit in txtDataSca opens the calendar tagged
    // "movimenti_scadenza".
    auto tastiData = [this](QLineEdit *campo, const QString &memoria) {
        SuTastoPremuto(campo, [this, campo, memoria](QKeyEvent *e) {
            switch (e->key()) {
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
                campo->clear();
                return true;
            // Moving on with Tab and pressing a modifier alone do not open the calendar.
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Alt:
            case Qt::Key_AltGr:
            case Qt::Key_Meta:
                return false;
            default:
                ApriCalendario(memoria);
                return true;
            }
        });
    };
    // These tags must match, character for character, the ones TfrmCalendario compares to choose
    // the field it fills.
    tastiData(txtData, QStringLiteral("movimenti_data"));
    tastiData(txtDataSca, QStringLiteral("movimenti_scadenza"));
    // textEdited fires only on the user's typing, not on setText, so showing a record does not
    // rewrite these fields.
    connect(txtCodFisc, &QLineEdit::textEdited, this, &TfrmMovimenti::txtCodFiscTyping);
    connect(txtEmail, &QLineEdit::textEdited, this, &TfrmMovimenti::txtEmailTyping);
    // Clicking an option updates the amount's caption and colour; MostraScheda does the same from
    // the record's Entrata flag.
    AlClic(this, {{optEntrata, &TfrmMovimenti::optEntrataClick}, {optUscita, &TfrmMovimenti::optUscitaClick},
                  {btnCents, &TfrmMovimenti::btnCentsClick}});

    // Commands.
    AlClic(this, {{cmdNuovo, &TfrmMovimenti::cmdNuovoClick}, {cmdDuplica, &TfrmMovimenti::cmdDuplicaClick},
                  {cmdSalva, &TfrmMovimenti::cmdSalvaClick}, {cmdPrimo, &TfrmMovimenti::cmdPrimoClick},
                  {cmdIndietro, &TfrmMovimenti::cmdIndietroClick}, {cmdAvanti, &TfrmMovimenti::cmdAvantiClick},
                  {cmdUltimo, &TfrmMovimenti::cmdUltimoClick}, {cmdGuida, &TfrmMovimenti::cmdGuidaClick},
                  {cmdEsci, &TfrmMovimenti::cmdEsciClick}, {impData, &TfrmMovimenti::impDataClick},
                  {impDataSca, &TfrmMovimenti::impDataScaClick}, {sndEmail, &TfrmMovimenti::sndEmailClick},
                  {chkCodFisc, &TfrmMovimenti::chkCodFiscClick}, {chkIva, &TfrmMovimenti::chkIvaClick},
                  {cmdIva, &TfrmMovimenti::cmdIvaClick}, {cmdFile, &TfrmMovimenti::cmdFileClick},
                  {cmdStampa, &TfrmMovimenti::cmdStampaClick}, {cmdTrova, &TfrmMovimenti::cmdTrovaClick},
                  {cmdScadenze, &TfrmMovimenti::cmdScadenzeClick}, {cmdEsporta, &TfrmMovimenti::cmdEsportaClick},
                  {cmdFatture, &TfrmMovimenti::cmdFattureClick}, {cmdRipeti, &TfrmMovimenti::cmdRipetiClick},
                  {cmdEstratto, &TfrmMovimenti::cmdEstrattoClick}});

    // The hint line.
    m_suggerimenti = new RigaSuggerimenti(panInfo);
    // Each widget below gets its hint text through m_suggerimenti, which writes into panInfo.
    const QList<QPair<QWidget *, QString>> suggerimenti = {
        {cmdNuovo, QStringLiteral("Predispone la schermata per l'inserimento di una nuova scheda.")},
        {cmdDuplica, QStringLiteral("Prepara la schermata per la registrazione di una nuova scheda duplicando i dati correnti.")},
        {cmdSalva, QStringLiteral("Salva la scheda corrente in archivio.")},
        {cmdTrova, QStringLiteral("Trova una scheda in archivio.")},
        {cmdFile, QStringLiteral("Allega file alla scheda corrente.")},
        {cmdStampa, QStringLiteral("Stampa la scheda corrente.")},
        {cmdPrimo, QStringLiteral("Visualizza la prima scheda in archivio.")},
        {cmdIndietro, QStringLiteral("Visualizza la scheda precedente in archivio.")},
        {cmdAvanti, QStringLiteral("Visualizza la scheda successiva in archivio.")},
        {cmdUltimo, QStringLiteral("Visualizza l'ultima scheda in archivio.")},
        {cmdEsporta, QStringLiteral("Esporta le schede in archivio in un file di Microsoft Excel.")},
        {cmdScadenze, QStringLiteral("Visualizza il riepilogo dei pagamenti in scadenza o scaduti e non saldati.")},
        {cmdRipeti, QStringLiteral("Ripeti la scheda salvata: copie ogni 1, 2, 3, 6 o 12 mesi.")},
        {cmdFatture, QStringLiteral("Importa fatture elettroniche: crea le schede dei pagamenti delle fatture ricevute o emesse.")},
        {cmdEstratto, QStringLiteral("Estratto conto: salda le schede con i movimenti della banca.")},
        {cmdGuida, QStringLiteral("Visualizza la pagina della guida sensibile al contesto.")},
        {cmdEsci, QStringLiteral("Esci da questa schermata di lavoro.")},
        {optEntrata, QStringLiteral("Spunta questa casella per registrare un importo in entrata.")},
        {optUscita, QStringLiteral("Spunta questa casella per registrare un importo in uscita.")},
        {txtData, kSuggerimentoData},
        {impData, QStringLiteral("Cancella la data.")},
        {txtDataSca, kSuggerimentoData},
        {impDataSca, QStringLiteral("Cancella la data.")},
        {chkCodFisc, QStringLiteral("Controlla il codice fiscale.")},
        {chkIva, QStringLiteral("Controlla il numero di partita IVA.")},
        {sndEmail, QStringLiteral("Invia una e-mail all'indirizzo indicato.")},
        {chkSaldato, QStringLiteral("Spunta questa casella per indicare che il pagamento \u00E8 stato saldato.")},
    };
    for (const auto &[w, s] : suggerimenti)
        m_suggerimenti->Suggerimento(w, s);
    // The backgrounds are the screen, its panel, the sections, the amount band and the option
    // panel. The command boxes and white icon squares are added too, found by the "shpComandi" and
    // "bkg" name prefixes given while building them.
    QList<QWidget *> sfondi = {this, pan, mov, banda, pag, pgm, chi, panTipo};
    for (QWidget *w : pan->findChildren<QWidget *>())
        if (w->objectName().startsWith(QLatin1String("shpComandi")) || w->objectName().startsWith(QLatin1String("bkg")))
            sfondi << w;
    for (QWidget *w : sfondi)
        m_suggerimenti->Sfondo(w);

    // The commands show no caption: they are named by the word a user says
    // for them, and their hint describes them. The amount's label changes
    // with the kind of movement, the notice field's label goes on after it.
    const QList<QPair<QWidget *, QString>> nomiComandi = {
        {cmdNuovo, QStringLiteral("Nuovo")}, {cmdDuplica, QStringLiteral("Duplica")}, {cmdRipeti, QStringLiteral("Ripeti")},
        {cmdSalva, QStringLiteral("Salva")}, {cmdTrova, QStringLiteral("Trova")},
        {cmdFile, QStringLiteral("Allegati")}, {cmdStampa, QStringLiteral("Stampa")},
        {cmdPrimo, QStringLiteral("Prima scheda")}, {cmdIndietro, QStringLiteral("Scheda precedente")},
        {cmdAvanti, QStringLiteral("Scheda successiva")}, {cmdUltimo, QStringLiteral("Ultima scheda")},
        {cmdEsporta, QStringLiteral("Esporta")}, {cmdScadenze, QStringLiteral("Scadenze")},
        {cmdFatture, QStringLiteral("Fatture elettroniche")}, {cmdEstratto, QStringLiteral("Estratto conto")},
        {cmdGuida, QStringLiteral("Guida")},
        {cmdEsci, QStringLiteral("Esci")}, {impData, QStringLiteral("Cancella data operazione")},
        {impDataSca, QStringLiteral("Cancella data scadenza")}, {chkCodFisc, QStringLiteral("Controlla codice fiscale")},
        {chkIva, QStringLiteral("Controlla partita IVA")}, {sndEmail, QStringLiteral("Invia e-mail")},
        {txtImporto, QStringLiteral("Importo")},
        {txtPreavviso, QStringLiteral("Avvisa n. giorni prima della scadenza")},
    };
    for (const auto &[w, n] : nomiComandi)
        accessibilita::Nomina(w, n);

    // Comes last because it fills every named control and the options, sets the amount caption,
    // clears lblPosizione and puts the focus in txtCausale.
    SchedaVuota();
    accessibilita::Prepara(this);
}

QString TfrmMovimenti::Archivio() const { return testo::Trimmed(lblFile->text()); }

// Returns the callback the list screens run on the chosen record. It shows the record, takes its
// number as the position and records it as read through LettaSeMostrata. It captures this, so it
// must not run after the card is destroyed.
MostraSchedaDi TfrmMovimenti::MostraDaElenco()
{
    return [this](const TSchedaMovimento &scheda, qint64 numero) {
        MostraScheda(scheda);
        lblPosizione->setText(QString::number(numero));
        m_letta = schedalogica::LettaSeMostrata(Archivio(), numero, scheda);
    };
}

// The caption is black for Entrata and red for Uscita; its text comes from schedalogica.
void TfrmMovimenti::ImpostaEtichettaImporto(bool entrata)
{
    lblImporto->setText(schedalogica::EtichettaImporto(entrata));
    ColoreTesto(lblImporto, entrata ? QColor(Qt::black) : QColor(255, 0, 0));
}

// Fields without a control (the flags and the signed amount) are skipped. Every other field goes
// to the QLineEdit of that name or, failing that, the QLabel, and a name matching neither is
// ignored. Auto-exclusion is switched off while both options are set, because the checked option
// cannot be unchecked directly with it on, so a record with both flags false could not be shown.
// It is restored afterwards.
void TfrmMovimenti::MostraScheda(const TSchedaMovimento &s)
{
    for (size_t i = 0; i < kCampiScheda.size(); ++i) {
        const CampoScheda &c = kCampiScheda[i];
        const QString nome = ControlloDi(::Campo(i));
        if (nome.isEmpty())
            continue;
        if (auto *t = findChild<QLineEdit *>(nome))
            t->setText(s.*c.membro);
        else if (auto *l = findChild<QLabel *>(nome))
            l->setText(s.*c.membro);
    }
    // The two options are set one by one, as the record says.
    optEntrata->setAutoExclusive(false);
    optUscita->setAutoExclusive(false);
    // A flag that ValoreFlag cannot read leaves its widget, and for Entrata also the caption, as
    // they were.
    if (const auto entrata = schedalogica::ValoreFlag(s.Entrata)) {
        optEntrata->setChecked(*entrata);
        ImpostaEtichettaImporto(*entrata);
    }
    if (const auto uscita = schedalogica::ValoreFlag(s.Uscita))
        optUscita->setChecked(*uscita);
    optEntrata->setAutoExclusive(true);
    optUscita->setAutoExclusive(true);
    if (const auto saldato = schedalogica::ValoreFlag(s.Saldato))
        chkSaldato->setChecked(*saldato);
}

// The reverse of MostraScheda. Every field with a control gets its trimmed text, the flags come
// from the widgets, and fields without a control, such as the signed amount, keep the defaults of
// a new TSchedaMovimento.
TSchedaMovimento TfrmMovimenti::SchedaDalloSchermo() const
{
    TSchedaMovimento s;
    for (size_t i = 0; i < kCampiScheda.size(); ++i) {
        const CampoScheda &c = kCampiScheda[i];
        const QString nome = ControlloDi(::Campo(i));
        if (nome.isEmpty())
            continue;
        if (auto *t = findChild<QLineEdit *>(nome))
            s.*c.membro = testo::Trimmed(t->text());
        else if (auto *l = findChild<QLabel *>(nome))
            s.*c.membro = testo::Trimmed(l->text());
    }
    s.Entrata = schedalogica::TestoFlag(optEntrata->isChecked());
    s.Uscita = schedalogica::TestoFlag(optUscita->isChecked());
    s.Saldato = schedalogica::TestoFlag(chkSaldato->isChecked());
    return s;
}

// Returns the archive form, built by PerLArchivio from the screen record and the three flags. The
// comparisons below turn it back with PerLoSchermo before comparing it with a record read from the
// archive.
TSchedaMovimento TfrmMovimenti::RecordDalloSchermo() const
{
    return schedalogica::PerLArchivio(SchedaDalloSchermo(), optEntrata->isChecked(), optUscita->isChecked(),
                                      chkSaldato->isChecked());
}

// An empty position and m_letta mark the card as not yet in the archive, so the next save does not
// overwrite the record shown before. Entrata is checked again after MostraScheda, which checks it
// only if the empty record's flag says so.
void TfrmMovimenti::SchedaVuota()
{
    MostraScheda(schedalogica::Vuota(m_servizi.orologio->Oggi()));
    optEntrata->setChecked(true);
    ImpostaEtichettaImporto(true);
    lblPosizione->clear();
    m_letta.clear();
    txtCausale->setFocus(Qt::OtherFocusReason);
}

// Every time the card is shown it starts empty, whatever was on it when it closed.
void TfrmMovimenti::FormShow() { SchedaVuota(); }

QWidget *TfrmMovimenti::PrimoCampo() { return txtCausale; }

// Moves from the current position by the given command. A warning is shown only when it differs
// from the last one shown, so the same outcome reached twice in a row shows its message once.
void TfrmMovimenti::Naviga(schedalogica::Comando comando)
{
    using E = schedalogica::EsitoNavigazione;
    const E esito = schedalogica::Naviga(Archivio(), comando, lblPosizione->text());
    if (!esito.avviso.isEmpty() && esito.avviso != m_avvisoMostrato) {
        m_avvisoMostrato = esito.avviso;
        m_servizi.dialoghi->Avviso(this, esito.avviso);
    }
    switch (esito.tipo) {
    case E::Mostra:
        MostraScheda(esito.scheda);
        lblPosizione->setText(QString::number(esito.numero));
        m_letta = esito.letta;
        break;
    // The position is cleared only when schedalogica asks for it; then the empty-archive notice is
    // shown.
    case E::ArchivioVuoto:
        if (esito.svuotaPosizione)
            lblPosizione->clear();
        m_servizi.dialoghi->Informazione(this, schedalogica::kArchivioVuoto);
        break;
    // Nulla leaves the screen as it is.
    case E::Nulla:
        break;
    case E::ErroreArchivio:
        m_servizi.dialoghi->Errore(this, schedalogica::kMessaggioAccesso);
        break;
    }
}

void TfrmMovimenti::cmdPrimoClick() { Naviga(schedalogica::Comando::Primo); }
void TfrmMovimenti::cmdIndietroClick() { Naviga(schedalogica::Comando::Indietro); }
void TfrmMovimenti::cmdAvantiClick() { Naviga(schedalogica::Comando::Avanti); }
void TfrmMovimenti::cmdUltimoClick() { Naviga(schedalogica::Comando::Ultimo); }

void TfrmMovimenti::cmdNuovoClick() { SchedaVuota(); }

// Refused when RifiutoDuplicazione says so for the position. Otherwise the screen record is
// copied, adjusted by Duplica with the clock's date, and shown as a new card with no position and
// no read record. VerificaAccesso then checks the archive, given a callback that focuses
// txtCausale, and either the duplication message or an access warning follows.
void TfrmMovimenti::cmdDuplicaClick()
{
    if (const auto rifiuto = schedalogica::RifiutoDuplicazione(lblPosizione->text())) {
        m_servizi.dialoghi->Mostra(this, *rifiuto);
        return;
    }
    TSchedaMovimento s = SchedaDalloSchermo();
    schedalogica::Duplica(s, m_servizi.orologio->Oggi());
    MostraScheda(s);
    lblPosizione->clear();
    m_letta.clear();
    if (schedalogica::VerificaAccesso(Archivio(), [this] { txtCausale->setFocus(Qt::OtherFocusReason); }))
        m_servizi.dialoghi->Mostra(this, schedalogica::MessaggioDuplicazione());
    else
        m_servizi.dialoghi->Avviso(this, schedalogica::kMessaggioAccesso);
}

void TfrmMovimenti::cmdSalvaClick()
{
    // Normalises the amount first, so both the check and the record see it in its final form.
    btnCents->click();
    if (const auto rifiuto = schedalogica::Controlla(SchedaDalloSchermo())) {
        m_servizi.dialoghi->Mostra(this, rifiuto->messaggio);
        // The rejection names the widget to focus by object name; a name matching no child leaves
        // the focus where it is.
        if (auto *campo = findChild<QWidget *>(rifiuto->campo))
            campo->setFocus(Qt::OtherFocusReason);
        return;
    }
    const TSchedaMovimento record = RecordDalloSchermo();
    // Passes the position and the record as last read, so schedalogica can choose between
    // overwriting and appending and can notice a change made elsewhere since the read.
    const auto esito = schedalogica::Salva(Archivio(), record, lblPosizione->text(), m_letta);
    // Once written, the card is in the archive even if closing fails, so that a
    // later save overwrites it instead of appending it again.
    if (esito.numero) {
        lblPosizione->setText(QString::number(*esito.numero));
        // The encoding of what was written becomes the record as read, so the next save compares
        // against it.
        m_letta = record.Codifica();
    }
    if (!esito.avvisoCopia.isEmpty())
        m_servizi.dialoghi->Avviso(this, esito.avvisoCopia);
    const Messaggio messaggio = schedalogica::MessaggioSalvataggio(esito);
    if (!esito.cambiata) {
        m_servizi.dialoghi->Mostra(this, messaggio);
        return;
    }
    // Changed by another program since it was shown: reloaded on request.
    if (!m_servizi.dialoghi->Conferma(this, messaggio.testo))
        return;
    // The position may have just been set above; an empty or non-numeric text gives 0.
    const qint64 n = testo::Trimmed(lblPosizione->text()).toLongLong();
    if (const auto letta = schedalogica::LeggiSchedaLetta(Archivio(), n)) {
        MostraScheda(letta->scheda);
        m_letta = letta->letta;
    } else {
        m_servizi.dialoghi->Errore(this, schedalogica::kMessaggioAccesso);
    }
}

// Replaces the amount text with importo::Normalizza's form of it. It runs from the hidden button,
// on leaving the field, and before saves and comparisons.
void TfrmMovimenti::btnCentsClick() { txtImporto->setText(importo::Normalizza(txtImporto->text())); }

void TfrmMovimenti::txtImportoExit() { btnCentsClick(); }

void TfrmMovimenti::optEntrataClick() { ImpostaEtichettaImporto(true); }

void TfrmMovimenti::optUscitaClick() { ImpostaEtichettaImporto(false); }

// Rewrites the field while the user types, with codicefiscale::FormaDigitata's form of the text.
void TfrmMovimenti::txtCodFiscTyping()
{
    RiscriviMentreSiDigita(txtCodFisc, codicefiscale::FormaDigitata(txtCodFisc->text()));
}

// Trims the address as it is typed.
void TfrmMovimenti::txtEmailTyping() { RiscriviMentreSiDigita(txtEmail, testo::Trimmed(txtEmail->text())); }

// When the address is empty after trimming, warns and puts the focus back instead of opening the
// mail command.
void TfrmMovimenti::sndEmailClick()
{
    const QString email = testo::Trimmed(txtEmail->text());
    if (email.isEmpty()) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: indicare l'indirizzo e-mail del tesserato."));
        txtEmail->setFocus(Qt::OtherFocusReason);
        return;
    }
    ApriOppureDi(m_servizi, this, indirizzo::ComandoPosta(email));
}

void TfrmMovimenti::impDataClick() { txtData->clear(); }

void TfrmMovimenti::impDataScaClick() { txtDataSca->clear(); }

// The attachments of the card on screen, from and back to its hidden labels.
void TfrmMovimenti::cmdFileClick()
{
    // Lives on the stack for the modal call only. It gets this card both as parent and as its
    // third argument, the "movimenti" tag, and the trimmed attachment texts.
    TfrmAllegaCartella frm(m_servizi, this, this);
    frm.lblMemory->setText(QStringLiteral("movimenti"));
    frm.txtFile01->setText(testo::Trimmed(lblFile01->text()));
    frm.txtDesc01->setText(testo::Trimmed(lblDesc01->text()));
    frm.txtFile02->setText(testo::Trimmed(lblFile02->text()));
    frm.txtDesc02->setText(testo::Trimmed(lblDesc02->text()));
    frm.txtFile03->setText(testo::Trimmed(lblFile03->text()));
    frm.txtDesc03->setText(testo::Trimmed(lblDesc03->text()));
    m_servizi.dialoghi->MostraModale(&frm);
}

void TfrmMovimenti::ApriCalendario(const QString &memoria)
{
    // A new dialog for each key press, destroyed when MostraModale returns; the tag tells it which
    // date field of this card to fill.
    TfrmCalendario frm(m_servizi, this, this);
    frm.lblMemory->setText(memoria);
    m_servizi.dialoghi->MostraModale(&frm);
}

void TfrmMovimenti::cmdGuidaClick()
{
    TfrmGuida::Mostra(m_servizi, this, testiguida::kTitoloRegistro, testiguida::Registro());
}

void TfrmMovimenti::cmdEsciClick() { close(); }

void TfrmMovimenti::chkCodFiscClick()
{
    // Eleven digits in the codice fiscale's field: a firm's, checked as a partita IVA.
    const QString codice = testo::Trimmed(txtCodFisc->text());
    // Does nothing when no checking callback is installed. The first argument is
    // codicefiscale::SoloCifre of the trimmed code.
    if (m_schermi.controllo)
        m_schermi.controllo(this, codicefiscale::SoloCifre(codice), codice);
}

// A non-empty key found in the Latin-1 bytes of the note means the card came from an electronic
// invoice, and no dialog opens. Otherwise the VAT dialog gets the note and the amount.
void TfrmMovimenti::cmdIvaClick()
{
    // An imported invoice's VAT is read from its file; only a paper or foreign invoice is given one by hand.
    if (!fatture::ChiaveNellaNota(txtNote->text().toLatin1()).isEmpty()) {
        m_servizi.dialoghi->Informazione(this, QStringLiteral("La scheda viene da una fattura elettronica: i registri IVA "
                                                              "leggono l'IVA dal file della fattura."));
        return;
    }
    TfrmIvaScheda frm(m_servizi, this, txtNote->text(), txtImporto->text());
    m_servizi.dialoghi->MostraModale(&frm);
    // The dialog's note replaces txtNote only when accepted and different. The cursor moves to the
    // start so that the beginning of the note is visible.
    if (frm.result() == QDialog::Accepted && frm.Nota() != txtNote->text()) {
        txtNote->setText(frm.Nota());
        txtNote->setCursorPosition(0);
    }
}

void TfrmMovimenti::chkIvaClick()
{
    // The true argument asks for a partita IVA check, as chkCodFiscClick does for an all-digit
    // code; nothing happens without a callback.
    if (m_schermi.controllo)
        m_schermi.controllo(this, true, testo::Trimmed(txtPartitaIva->text()));
}

// The dialog screens opened from the command row: a new one each time, shown
// modally and destroyed when it closes.
void TfrmMovimenti::cmdStampaClick()
{
    TfrmStampaMovimento frm(m_servizi, this);
    m_servizi.dialoghi->MostraModale(&frm);
}

void TfrmMovimenti::cmdTrovaClick()
{
    // Each list screen gets this card as parent, the list kind, the archive path and the callback
    // that shows the chosen record; without a callback installed the command does nothing.
    if (m_schermi.elenco)
        m_schermi.elenco(this, Schermi::Elenco::Trova, Archivio(), MostraDaElenco());
}

void TfrmMovimenti::cmdScadenzeClick()
{
    if (m_schermi.elenco)
        m_schermi.elenco(this, Schermi::Elenco::Scadenze, Archivio(), MostraDaElenco());
}

void TfrmMovimenti::cmdEsportaClick()
{
    if (m_schermi.elenco)
        m_schermi.elenco(this, Schermi::Elenco::Esporta, Archivio(), MostraDaElenco());
}

// The bank's statement reconciled with the cards; the card on screen is shown
// again, since it may have been settled.
bool TfrmMovimenti::ModificheSalvate(const QString &azione)
{
    // Returns true when there is nothing to lose: no saved card on screen (a position below 1 or
    // not a number), an archive that cannot be read, or a screen that matches the archive after
    // normalising the amount. Otherwise it asks: No returns false, and Yes saves and returns true
    // only if the archive now matches the screen. For example, a new card with an empty position
    // returns true at once.
    const qint64 n = testo::Trimmed(lblPosizione->text()).toLongLong();
    if (n < 1)
        return true;
    btnCents->click();
    const auto scheda = schedalogica::LeggiScheda(Archivio(), n);
    if (!scheda || schedalogica::PerLoSchermo(RecordDalloSchermo()) == *scheda)
        return true;
    if (!m_servizi.dialoghi->ConfermaNo(this, QStringLiteral("La scheda ha modifiche non ancora salvate.\r\n\r\n"
                                                            "Salvarle prima di %1? Rispondendo No non si fa nulla e le "
                                                            "modifiche restano sullo schermo.")
                                                  .arg(azione)))
        return false;
    cmdSalvaClick();
    const auto salvata = schedalogica::LeggiScheda(Archivio(), n);
    return salvata && schedalogica::PerLoSchermo(RecordDalloSchermo()) == *salvata; // not saved: told by the save
}

void TfrmMovimenti::cmdEstrattoClick()
{
    // The card is read again afterwards (a line may settle it): what is typed on it is saved first.
    if (!ModificheSalvate(QStringLiteral("leggere l'estratto conto")))
        return;
    // Without a callback, or when the callback returns false, the card is not read again.
    if (!m_schermi.estrattoConto || !m_schermi.estrattoConto(this))
        return;
    // The card on screen may have been settled: shown as it is now.
    const qint64 n = testo::Trimmed(lblPosizione->text()).toLongLong();
    // A card never saved has nothing to reload.
    if (n < 1)
        return;
    if (const auto s = schedalogica::LeggiSchedaLetta(Archivio(), n)) {
        MostraScheda(s->scheda);
        m_letta = s->letta;
    }
}

// The import of electronic invoices, each into the year of its date; the
// first card it appends to the open year is shown.
void TfrmMovimenti::cmdFattureClick()
{
    // The first card imported takes the screen: what is typed on the card shown is saved first.
    if (!ModificheSalvate(QStringLiteral("importare le fatture")))
        return;
    // The callback gets the archive's file name without its directory and last suffix, and returns
    // the number of the first card appended to the open archive. A missing callback counts as 0,
    // and any result below 1 leaves the screen as it is.
    const qint64 prima =
        m_schermi.importaFatture ? m_schermi.importaFatture(this, QFileInfo(Archivio()).completeBaseName()) : 0;
    if (prima < 1)
        return;
    if (const auto s = schedalogica::LeggiSchedaLetta(Archivio(), prima)) {
        MostraScheda(s->scheda);
        // Unlike the other reloads, the position changes here, since the imported card replaces
        // the one shown.
        lblPosizione->setText(QString::number(prima));
        m_letta = s->letta;
    }
}

void TfrmMovimenti::cmdRipetiClick()
{
    // The card as it is in the archive: a card not saved yet has nothing to repeat.
    bool numero = false;
    // The flag of toLongLong tells an empty or non-numeric position from a real number; that case,
    // like a number below 1, means the card was never saved.
    const qint64 n = testo::Trimmed(lblPosizione->text()).toLongLong(&numero);
    if (!numero || n < 1) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: salvare la scheda prima di ripeterla."));
        return;
    }
    auto scheda = schedalogica::LeggiScheda(Archivio(), n);
    if (!scheda) {
        m_servizi.dialoghi->Errore(this, schedalogica::kMessaggioAccesso);
        return;
    }
    // The series is made of, and changed after, the card as saved: changes
    // still only on the screen are saved first, or nothing is done.
    btnCents->click();
    // Compared in screen form after normalising the amount; any difference asks to save first.
    if (schedalogica::PerLoSchermo(RecordDalloSchermo()) != *scheda) {
        if (!m_servizi.dialoghi->ConfermaNo(this, QStringLiteral("La scheda ha modifiche non ancora salvate.\r\n\r\n"
                                                                "Salvarle prima di ripeterla? Rispondendo No non si "
                                                                "ripete nulla e le modifiche restano sullo schermo.")))
            return;
        cmdSalvaClick();
        // Read again after the save, so the series is built from what the archive now holds.
        scheda = schedalogica::LeggiScheda(Archivio(), n);
        if (!scheda || schedalogica::PerLoSchermo(RecordDalloSchermo()) != *scheda)
            return; // not saved: told by the save
    }
    // The callback gets the archive's base name, the position and the saved record. Without a
    // callback, or when it returns false, the card is not reloaded.
    if (!m_schermi.ripeti || !m_schermi.ripeti(this, QFileInfo(Archivio()).completeBaseName(), n, *scheda))
        return;
    // Cards of its series were annulled, maybe this one: shown as it is now.
    if (const auto s = schedalogica::LeggiSchedaLetta(Archivio(), n)) {
        MostraScheda(s->scheda);
        m_letta = s->letta;
    }
}
