/*
 * Lets the user fill the three attachment slots of the movement card. Sfoglia copies the chosen
 * file into the attachments folder at once through allegati::Allega and puts the folder's name for
 * it in the slot. Apri shows electronic invoices through the invoice viewer and hands any other
 * file to the system. Applica copies the trimmed names and descriptions back to the card's labels,
 * only when lblMemory reads "movimenti", and closes. Annulla closes without touching the card.
 * Enter is handled by keyPressEvent, not by a default button.
 */
#include "register/schermi/frmallegacartella.h"

#include "base/fileregolare.h"

#include "ui/accessibilita.h"
#include "base/testo.h"
#include "register/allegati.h"
#include "register/schermi/frmmovimenti.h"
#include "ui/convenzioni.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;

namespace {

// Slot background, slot border and the grey of the read-only name fields.
const QColor kRiquadro = QColor::fromRgba(0xFFD6E2EE);
const QColor kBordo(0x1F, 0x3A, 0x5F);
const QColor kGrigio(0x80, 0x80, 0x80);

// Gives every name and description field the same font.
QLineEdit *CampoAllegato(QWidget *padre, const QString &nome, const QRect &r)
{
    auto *t = Nuovo<QLineEdit>(padre, nome, r);
    t->setFont(Carattere(QStringLiteral("Verdana"), 16, true));
    return t;
}

// No default button: Enter presses only the button that has the focus.
QPushButton *PulsanteSemplice(QWidget *padre, const QString &nome, const QString &testo, const QRect &r)
{
    QPushButton *b = convenzioni::Pulsante(padre, nome, testo, r);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmAllegaCartella::TfrmAllegaCartella(Servizi &servizi, QWidget *padre, TfrmMovimenti *scheda)
    : QDialog(padre), m_servizi(servizi), m_scheda(scheda)
{
    setObjectName(QStringLiteral("frmAllegaCartella"));
    setWindowTitle(QStringLiteral(" Allega file"));
    FinestraFissa(this, 634, 534);
    SfondoSfumato(this, QColor(0x46, 0x82, 0xB4), Qt::white);
    new Immagine(this, QStringLiteral("imgLogo"), QStringLiteral(":/img/titolo_allegati.svg"), QRect(0, 0, 634, 60));

    // Three framed slots, one under the other, the same in each.
    struct Riquadro {
        // Pointers to the member pointers, so the loop below assigns the dialog's own members.
        QLabel **lblNome, **lblDesc;
        QLineEdit **txtFile, **txtDesc;
        ImmagineComando **imgCancella;
        QPushButton **btnSfoglia, **btnApri;
    };
    // Slot i uses the caption labels 2i+1 and 2i+2 and the widgets numbered i+1.
    const Riquadro riquadri[3] = {
        {&lblCampo01, &lblCampo02, &txtFile01, &txtDesc01, &imgCancella01, &btnSfoglia01, &btnApri01},
        {&lblCampo03, &lblCampo04, &txtFile02, &txtDesc02, &imgCancella02, &btnSfoglia02, &btnApri02},
        {&lblCampo05, &lblCampo06, &txtFile03, &txtDesc03, &imgCancella03, &btnSfoglia03, &btnApri03},
    };
    const QFont didascalia = Carattere(QStringLiteral("Verdana"), 14, true);
    QList<QWidget *> ordine;
    for (int i = 0; i < 3; ++i) {
        const Riquadro &r = riquadri[i];
        // Two-digit suffix for object names ("01", "02", "03") and the ordinal shown in captions
        // ("1°").
        const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        const QString ordinale = QString::number(i + 1) + QStringLiteral("\u00B0");
        // Slots are 128 px high and start 136 px apart: the third starts at 342 and ends at 470,
        // above the buttons at 484.
        auto *cornice = Nuovo<QFrame>(this, QStringLiteral("shpAllegato") + n, QRect(12, 70 + i * 136, 610, 128));
        cornice->setFrameStyle(QFrame::Box | QFrame::Plain);
        QPalette p = cornice->palette();
        p.setColor(QPalette::Window, kRiquadro);
        p.setColor(QPalette::WindowText, kBordo);
        cornice->setPalette(p);
        cornice->setAutoFillBackground(true);

        *r.lblNome = Etichetta(cornice, QStringLiteral("lblCampo%1").arg(2 * i + 1, 2, 10, QLatin1Char('0')),
                               QStringLiteral("Nome %1 file allegato:").arg(ordinale), QRect(12, 6, 400, 22), didascalia);
        *r.txtFile = CampoAllegato(cornice, QStringLiteral("txtFile") + n, QRect(12, 30, 380, 30));
        (*r.txtFile)->setReadOnly(true);
        // The name field is read-only and grey: a name only arrives through Sfoglia, or is removed
        // with the clear command.
        QPalette grigio = (*r.txtFile)->palette();
        grigio.setColor(QPalette::Text, kGrigio);
        (*r.txtFile)->setPalette(grigio);
        *r.imgCancella = new ImmagineComando(cornice, QStringLiteral("imgCancella") + n,
                                             QStringLiteral(":/img/cancella_file.svg"), QRect(398, 33, 24, 24));
        (*r.imgCancella)->setToolTip(QStringLiteral("Togli il %1 file allegato").arg(ordinale));
        *r.btnSfoglia = PulsanteSemplice(cornice, QStringLiteral("btnSfoglia") + n, QStringLiteral("Sfoglia..."),
                                 QRect(432, 28, 92, 34));
        *r.btnApri = PulsanteSemplice(cornice, QStringLiteral("btnApri") + n, QStringLiteral("Apri"), QRect(530, 28, 68, 34));
        (*r.btnApri)->setEnabled(false);
        *r.lblDesc = Etichetta(cornice, QStringLiteral("lblCampo%1").arg(2 * i + 2, 2, 10, QLatin1Char('0')),
                               QStringLiteral("Descrizione %1 file allegato:").arg(ordinale), QRect(12, 66, 400, 22),
                               didascalia);
        *r.txtDesc = CampoAllegato(cornice, QStringLiteral("txtDesc") + n, QRect(12, 90, 586, 30));
        // What a card cannot hold never gets into the slot, as on the card.
        SoloCaratteriArchivio(*r.txtFile);
        SoloCaratteriArchivio(*r.txtDesc);
        ordine << *r.txtFile << *r.imgCancella << *r.btnSfoglia << *r.btnApri << *r.txtDesc;
    }

    btnAnnulla = PulsanteSemplice(this, QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"), QRect(12, 484, 150, 38));
    btnApplica = PulsanteSemplice(this, QStringLiteral("btnApplica"), QStringLiteral("Applica e chiudi"),
                          QRect(472, 484, 150, 38));
    lblMemory = EtichettaNascosta(this, QStringLiteral("lblMemory"));

    // Name field, its clear command, Sfoglia, Apri, description, slot by slot; then the two buttons.
    ordine << btnApplica << btnAnnulla;
    // Chains each widget to the next: the 15 slot widgets, then Applica and Annulla.
    for (int i = 0; i + 1 < ordine.size(); ++i)
        setTabOrder(ordine[i], ordine[i + 1]);

    AlClic(this, {{btnSfoglia01, &TfrmAllegaCartella::btnSfoglia01Click},
                  {btnSfoglia02, &TfrmAllegaCartella::btnSfoglia02Click},
                  {btnSfoglia03, &TfrmAllegaCartella::btnSfoglia03Click},
                  {btnApri01, &TfrmAllegaCartella::btnApri01Click}, {btnApri02, &TfrmAllegaCartella::btnApri02Click},
                  {btnApri03, &TfrmAllegaCartella::btnApri03Click},
                  {imgCancella01, &TfrmAllegaCartella::imgCancella01Click},
                  {imgCancella02, &TfrmAllegaCartella::imgCancella02Click},
                  {imgCancella03, &TfrmAllegaCartella::imgCancella03Click}});
    // Also when the program sets the name.
    connect(txtFile01, &QLineEdit::textChanged, this, &TfrmAllegaCartella::txtFile01Change);
    connect(txtFile02, &QLineEdit::textChanged, this, &TfrmAllegaCartella::txtFile02Change);
    connect(txtFile03, &QLineEdit::textChanged, this, &TfrmAllegaCartella::txtFile03Change);
    AlClic(this, {{btnApplica, &TfrmAllegaCartella::btnApplicaClick},
                  {btnAnnulla, &TfrmAllegaCartella::btnAnnullaClick}});
    // The dialog opens with focus on the first slot's name field.
    txtFile01->setFocus();
    accessibilita::Prepara(this);
}

void TfrmAllegaCartella::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centred every time the dialog is shown, not only the first time.
    CentraSulloSchermo(this);
}

void TfrmAllegaCartella::keyPressEvent(QKeyEvent *e)
{
    // Enter presses the button that has the focus; in a field it does nothing.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // A focused widget that is not a QPushButton, or a disabled one, gets nothing. The key is
        // consumed either way, so QDialog never handles Enter.
        if (auto *b = qobject_cast<QPushButton *>(focusWidget()); b && b->isEnabled())
            b->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmAllegaCartella::Sfoglia(QLineEdit *txtFile)
{
    // An empty choice means the user cancelled.
    const QString scelto = m_servizi.scegliFile->Apri(this, allegati::kTitoloScelta, allegati::kFiltro);
    // A cancelled choice leaves the slot and the folder as they were.
    if (scelto.isEmpty())
        return;
    // The name the file should take in the folder. Allega may still store it under another name
    // and asks through the callback before overwriting.
    const QString nome = allegati::NomeScelto(scelto);
    // The copy is made at once; whatever its outcome, the slot keeps the name
    // of the file in the folder, which may differ from the chosen one.
    const allegati::EsitoAllega e = allegati::Allega(
        m_servizi.cartella, scelto, nome,
        [this] { return m_servizi.dialoghi->Mostra(this, allegati::DomandaSovrascrittura()); });
    // For this outcome only the message is shown and the slot keeps its old name.
    if (e.esito == allegati::Esito::Collegamento) {
        m_servizi.dialoghi->Mostra(this, allegati::MessaggioCollegamento(e.nome));
        return;
    }
    txtFile->setText(e.nome);
    // The user is told when the folder name differs from the trimmed name that was asked for.
    if (e.nome != testo::Trimmed(nome))
        m_servizi.dialoghi->Mostra(this, allegati::MessaggioNomeCambiato(e.nome));
}

void TfrmAllegaCartella::Apri(QLineEdit *txtFile)
{
    // An electronic invoice is shown as a person reads it, whatever the
    // system would open it with; any other file goes to the system.
    const QString nome = testo::Trimmed(txtFile->text());
    // Invoices (.xml or .p7m, in any case) go to the viewer when the folder yields a path and a
    // viewer is set. If the viewer returns false, the file falls through to the system opening
    // below.
    if (nome.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) || nome.endsWith(QLatin1String(".p7m"), Qt::CaseInsensitive)) {
        const auto percorso = m_servizi.cartella.Allegato(nome);
        if (percorso && m_servizi.vediFattura && m_servizi.vediFattura(this, *percorso, nome))
            return;
    }
    // Uses the untrimmed slot text; when ComandoApertura gives no command, nothing happens.
    if (const auto comando = allegati::ComandoApertura(m_servizi.cartella, txtFile->text()))
        ApriOppureDi(m_servizi, this, *comando);
}

void TfrmAllegaCartella::btnSfoglia01Click() { Sfoglia(txtFile01); }
void TfrmAllegaCartella::btnSfoglia02Click() { Sfoglia(txtFile02); }
void TfrmAllegaCartella::btnSfoglia03Click() { Sfoglia(txtFile03); }

void TfrmAllegaCartella::btnApri01Click() { Apri(txtFile01); }
void TfrmAllegaCartella::btnApri02Click() { Apri(txtFile02); }
void TfrmAllegaCartella::btnApri03Click() { Apri(txtFile03); }

// Only the name goes: the description and the copy in the folder stay.
void TfrmAllegaCartella::imgCancella01Click() { txtFile01->clear(); }
void TfrmAllegaCartella::imgCancella02Click() { txtFile02->clear(); }
void TfrmAllegaCartella::imgCancella03Click() { txtFile03->clear(); }

// Apri follows the slot's name: textChanged fires for setText and clear too, so Sfoglia and the
// clear command update it.
void TfrmAllegaCartella::txtFile01Change() { btnApri01->setEnabled(allegati::Apribile(txtFile01->text())); }
void TfrmAllegaCartella::txtFile02Change() { btnApri02->setEnabled(allegati::Apribile(txtFile02->text())); }
void TfrmAllegaCartella::txtFile03Change() { btnApri03->setEnabled(allegati::Apribile(txtFile03->text())); }

void TfrmAllegaCartella::btnApplicaClick()
{
    // Unless the hidden label holds "movimenti", Applica does nothing and the dialog stays open.
    if (testo::Trimmed(lblMemory->text()) != QLatin1String("movimenti"))
        return;
    // Only the card's labels are filled; the card is not saved here.
    m_scheda->lblFile01->setText(testo::Trimmed(txtFile01->text()));
    m_scheda->lblDesc01->setText(testo::Trimmed(txtDesc01->text()));
    m_scheda->lblFile02->setText(testo::Trimmed(txtFile02->text()));
    m_scheda->lblDesc02->setText(testo::Trimmed(txtDesc02->text()));
    m_scheda->lblFile03->setText(testo::Trimmed(txtFile03->text()));
    m_scheda->lblDesc03->setText(testo::Trimmed(txtDesc03->text()));
    close();
}

// The card's labels stay as they were, but files already copied by Sfoglia remain in the folder.
void TfrmAllegaCartella::btnAnnullaClick() { close(); }
