/*
 * A dialog that edits the firm's name, VAT number, codice fiscale, settlement cadence and the
 * declarant's codice fiscale. The constructor builds the fixed layout, fills the fields from the
 * settings and records a snapshot of them. On saving, errors stop the save, warnings ask for
 * confirmation, and the declarant is checked on its own before the firm, the cadence and the
 * declarant are written in that order. Closing with Escape asks before discarding edits that
 * differ from the snapshot.
 */
#include "vat/schermi/frmdatiditta.h"
#include "einvoice/schermi/frmimportafatture.h"

#include "ui/accessibilita.h"
#include "settings/impostazioni.h"
#include "vat/lipe.h"
#include "vat/liquidazione.h"

#include <QComboBox>
#include "ui/convenzioni.h"
#include "ui/frmguida.h"
#include "ui/testiguida.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

using namespace convenzioni;

TfrmDatiDitta::TfrmDatiDitta(Servizi &servizi, QWidget *padre) : QDialog(padre), m_servizi(servizi)
{
    FinestraGrigia(this, QStringLiteral("frmDatiDitta"), QStringLiteral(" Finorda - Dati della ditta"), 560, 410);

    const Testata testata = BandaConTitolo(this, 560, QStringLiteral(":/img/titolo_ditta.svg"), 470);
    QWidget *banda = testata.banda;
    imgLogo = testata.logo;
    cmdGuida = new ImmagineComando(banda, QStringLiteral("cmdGuida"), QStringLiteral(":/img/cmd_guida.svg"), QRect(492, 14, 48, 48));

    const QFont didascalia = Carattere(QStringLiteral("Verdana"), 13, true);
    const QFont campo = Carattere(QStringLiteral("Verdana"), 13);
    // Builds a caption and a text field on one row: caption at x 20, field at x 196, both 26
    // pixels tall, with the given top and field width.
    const auto riga = [&](const QString &nome, const QString &testo, int y, int larghezza) {
        Etichetta(this, QStringLiteral("lbl") + nome, testo, QRect(20, y, 170, 26), didascalia);
        auto *t = Nuovo<QLineEdit>(this, QStringLiteral("txt") + nome, QRect(196, y, larghezza, 26));
        t->setFont(campo);
        Evidenziazione(t);
        return t;
    };
    txtDenominazione = riga(QStringLiteral("Denominazione"), QStringLiteral("Denominazione:"), 100, 340);
    txtPartitaIva = riga(QStringLiteral("PartitaIva"), QStringLiteral("Partita IVA:"), 140, 240);
    txtCodiceFiscale = riga(QStringLiteral("CodiceFiscale"), QStringLiteral("Codice fiscale:"), 180, 240);
    SoloCaratteriArchivio(txtDenominazione);
    txtDenominazione->setMaxLength(50);
    for (QLineEdit *t : {txtPartitaIva, txtCodiceFiscale}) {
        t->setMaxLength(28);
        // Only ASCII letters and digits may be typed; case is left alone here and upper-cased on
        // saving.
        AmmettiSolo(t, [](const QString &s) {
            for (const QChar c : s)
                if (!(c.isDigit() || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
                    return false;
            return true;
        });
    }
    Etichetta(this, QStringLiteral("lblLiquidazione"), QStringLiteral("Liquidazione IVA:"), QRect(20, 220, 170, 26),
              didascalia);
    cboLiquidazione = Nuovo<QComboBox>(this, QStringLiteral("cboLiquidazione"), QRect(196, 220, 240, 26));
    cboLiquidazione->setFont(campo);
    cboLiquidazione->addItems({QStringLiteral("mensile"), QStringLiteral("trimestrale")});
    txtDichiarante = riga(QStringLiteral("Dichiarante"), QStringLiteral("Dichiarante (C.F.):"), 260, 240);
    // A codice fiscale of a person has 16 characters, hence the shorter limit than the firm's
    // fields.
    txtDichiarante->setMaxLength(16);
    InvioVerso(txtDenominazione, txtPartitaIva);
    InvioVerso(txtPartitaIva, txtCodiceFiscale);

    cmdSalva = Pulsante(this, QStringLiteral("cmdSalva"), QStringLiteral("Salva"), QRect(316, 316, 110, 32));
    cmdAnnulla = Pulsante(this, QStringLiteral("cmdAnnulla"), QStringLiteral("Annulla"), QRect(432, 316, 110, 32));
    cmdSalva->setDefault(true);

    panInfo = RigaInformazioni(this, QString(), QRect(0, 374, 560, 36));
    m_suggerimenti = new RigaSuggerimenti(panInfo);
    m_suggerimenti->Suggerimento(txtDenominazione, QStringLiteral("Il nome della ditta, come compare sulle fatture."));
    m_suggerimenti->Suggerimento(txtPartitaIva, QStringLiteral("La partita IVA della ditta (11 cifre; estera: lettere e cifre)."));
    m_suggerimenti->Suggerimento(txtCodiceFiscale, QStringLiteral("Il codice fiscale della ditta, se diverso dalla partita IVA."));
    m_suggerimenti->Suggerimento(cboLiquidazione, QStringLiteral("Ogni quanto si liquida l'IVA: ogni mese o ogni trimestre."));
    m_suggerimenti->Suggerimento(txtDichiarante, QStringLiteral("Chi firma la comunicazione IVA, se non il titolare."));
    m_suggerimenti->Suggerimento(cmdSalva, QStringLiteral("Salva i dati della ditta."));
    m_suggerimenti->Suggerimento(cmdAnnulla, QStringLiteral("Chiude senza salvare."));
    m_suggerimenti->Suggerimento(cmdGuida, QStringLiteral("Visualizza la pagina della guida sensibile al contesto."));
    for (QWidget *w : {static_cast<QWidget *>(this), banda})
        m_suggerimenti->Sfondo(w);

    const impostazioni::Ditta d = impostazioni::LeggiDitta(m_servizi.cartella);
    txtDenominazione->setText(d.denominazione);
    txtPartitaIva->setText(d.partitaIva);
    txtCodiceFiscale->setText(d.codiceFiscale);
    // Index 1 is "trimestrale", in the order of addItems; cmdSalvaClick maps the index back the
    // same way.
    cboLiquidazione->setCurrentIndex(iva::LeggiRegole(m_servizi.cartella).cadenza == iva::Cadenza::Trimestrale ? 1 : 0);
    // The whole declarant record is kept so that its other fields survive a save, which changes
    // only the codice fiscale.
    m_dichiarante = lipe::LeggiDichiarante(m_servizi.cartella);
    txtDichiarante->setText(m_dichiarante.codiceFiscale);
    // The snapshot is taken after every field is filled, so an untouched dialog counts as
    // unmodified.
    m_letti = Campi();
    // Typing starts in the first field.
    txtDenominazione->setFocus();

    AlClic(this, {{cmdSalva, &TfrmDatiDitta::cmdSalvaClick}, {cmdAnnulla, &TfrmDatiDitta::cmdAnnullaClick},
                  {cmdGuida, &TfrmDatiDitta::cmdGuidaClick}});
    cmdGuida->setAccessibleName(QStringLiteral("Guida"));
    accessibilita::Prepara(this);
}

void TfrmDatiDitta::cmdSalvaClick()
{
    // The firm's fields are trimmed, and the two codes upper-cased, before they are checked and
    // written.
    const impostazioni::Ditta d{txtDenominazione->text().trimmed(), txtPartitaIva->text().trimmed().toUpper(),
                                txtCodiceFiscale->text().trimmed().toUpper()};
    if (const QStringList errori = impostazioni::Errori(d); !errori.isEmpty()) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: ") + errori.join(QLatin1Char(' ')));
        // Whatever field the errors concern, the cursor goes back to the VAT number.
        txtPartitaIva->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (const QStringList avvisi = impostazioni::Avvisi(d); !avvisi.isEmpty()) {
        if (!m_servizi.dialoghi->Conferma(this, QStringLiteral("Attenzione: ") + avvisi.join(QLatin1Char(' '))
                                                    + QStringLiteral("\r\n\r\nSi vogliono salvare comunque i dati indicati?")))
            return;
    }
    lipe::Dichiarante dichiarante = m_dichiarante;
    dichiarante.codiceFiscale = txtDichiarante->text().trimmed().toUpper();
    // lipe::Errori is given a firm built here rather than d, and only messages containing
    // "dichiarante" are kept, so this step judges the declarant's code alone; the firm was judged
    // above.
    if (const QStringList e = lipe::Errori(impostazioni::Ditta{{}, QStringLiteral("00000000000"), {}}, dichiarante)
                                  .filter(QStringLiteral("dichiarante"));
        !e.isEmpty()) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: ") + e.join(QLatin1Char(' ')) + QLatin1Char('.'));
        txtDichiarante->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The writes run in order and stop at the first failure: if the firm cannot be written, the
    // cadence and the declarant are not attempted, while a later failure leaves the earlier writes
    // in place.
    if (!impostazioni::ScriviDitta(m_servizi.cartella, d)
        || !iva::ScriviCadenza(m_servizi.cartella, cboLiquidazione->currentIndex() == 1 ? iva::Cadenza::Trimestrale
                                                                                       : iva::Cadenza::Mensile)
        || !lipe::ScriviDichiarante(m_servizi.cartella, dichiarante)) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("Attenzione: impossibile salvare i dati della ditta nel file ")
                                             + m_servizi.cartella.FileImpostazioni() + QLatin1Char('.'));
        return;
    }
    accept();
}

// Calls the base reject directly, so the Annulla button closes without the confirmation that the
// overridden reject asks for.
void TfrmDatiDitta::cmdAnnullaClick() { QDialog::reject(); }

QStringList TfrmDatiDitta::Campi() const
{
    // The combo's text is included, so changing only the cadence still counts as a modification.
    return {txtDenominazione->text(), txtPartitaIva->text(), txtCodiceFiscale->text(), cboLiquidazione->currentText(),
            txtDichiarante->text()};
}

bool TfrmDatiDitta::Modificati() const { return Campi() != m_letti; }

void TfrmDatiDitta::reject()
{
    // Escape, or a close from outside: what was typed is not dropped unasked.
    if (Modificati() && !m_servizi.dialoghi->Conferma(this, kAbbandonare))
        return;
    QDialog::reject();
}

void TfrmDatiDitta::cmdGuidaClick()
{
    MostraGuidaFatture(m_servizi, this);
}
