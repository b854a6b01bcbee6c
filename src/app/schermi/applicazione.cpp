/*
 * Builds the program's long-lived screens and ties the services and the screen set together with
 * callbacks, so that each part opens another part's dialogs through them. The constructor first
 * creates seven screens, each given the same services and screen set, and then fills the callback
 * slots of both. Each callback builds its dialog on the stack, shows it modally and lets it be
 * destroyed on return. The destructor deletes the screens in the reverse of their creation, and
 * Avvia starts the flow at the password screen.
 */
#include "app/schermi/applicazione.h"

#include "access/schermi/frmcambiapassword.h"
#include "access/schermi/frmpassword.h"
#include "app/schermi/frmavvio.h"
#include "app/schermi/frmstrumenti.h"
#include "bank/schermi/frmestrattoconto.h"
#include "checks/schermi/frmcodfisc.h"
#include "checks/schermi/frmpartitaiva.h"
#include "einvoice/schermi/frmfattura.h"
#include "einvoice/schermi/frmimportafatture.h"
#include "vat/schermi/frmdatiditta.h"
#include "base/fileregolare.h"
#include "einvoice/vista.h"
#include "register/schermi/frmvedischeda.h"
#include "trend/schermi/frmandamento.h"
#include "planning/schermi/frmavvisi.h"
#include "planning/schermi/frmripeti.h"
#include "search/schermi/frmexpmovimenti.h"
#include "search/schermi/frmsospesimov.h"
#include "search/schermi/frmtrovamovimenti.h"
#include "register/schedearchivio.h"
#include "balance/schermi/frmmenubilancio.h"
#include "register/schermi/frmmenumovimenti.h"
#include "register/schermi/frmmovimenti.h"

#include <QGuiApplication>

Applicazione::Applicazione(Servizi servizi) : m_servizi(std::move(servizi))
{
    // Screens are only shown and hidden; the program ends by its own commands.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // All screens exist before Avvia shows the first one, so any screen can pass to any other
    // through the screen set.
    m_schermi.frmPassword = new TfrmPassword(m_servizi, m_schermi);
    m_schermi.frmAvvio = new TfrmAvvio(m_servizi, m_schermi);
    m_schermi.frmCambiaPassword = new TfrmCambiaPassword(m_servizi, m_schermi);
    m_schermi.frmMenuMovimenti = new TfrmMenuMovimenti(m_servizi, m_schermi);
    m_schermi.frmMovimenti = new TfrmMovimenti(m_servizi, m_schermi);
    m_schermi.frmMenuBilancio = new TfrmMenuBilancio(m_servizi, m_schermi);
    m_schermi.frmStrumenti = new TfrmStrumenti(m_servizi, m_schermi);
    // What is due in any year: after the password, and from the tools. The
    // panel opens a card in its year on the movement card.
    const ApriSchedaDi apri = [this](const QString &anno, qint64 numero) {
        // A year without an archive and a card that cannot be read end in the same error, shown
        // over the start menu, and the card screen is left untouched.
        const std::optional<QString> archivio = m_servizi.cartella.Archivio(anno);
        const auto scheda = archivio ? schedalogica::LeggiScheda(*archivio, numero) : std::nullopt;
        if (!scheda) {
            m_servizi.dialoghi->Errore(m_schermi.frmAvvio, schedalogica::kMessaggioAccesso);
            return;
        }
        TfrmMovimenti *card = m_schermi.frmMovimenti;
        card->lblFile->setText(*archivio);
        card->setWindowTitle(QStringLiteral(" Finorda - Registro movimenti anno ") + anno);
        // The screen that hands over is the tools screen when it is visible, otherwise the start
        // menu. The card is switched to before its data are loaded into it.
        SchermoDurevole *da = m_schermi.frmStrumenti->isVisible() ? m_schermi.frmStrumenti : m_schermi.frmAvvio;
        da->PassaA(card);
        card->MostraDaElenco()(*scheda, numero);
    };
    // Both ways of showing what is due share the same opener: after login it opens over the start
    // menu, and from the tools over the given parent.
    m_schermi.dopoAccesso = [this, apri] { MostraAvvisiAllAccesso(m_servizi, m_schermi.frmAvvio, apri); };
    m_schermi.mostraScadenze = [this, apri](QWidget *padre) { MostraAvvisi(m_servizi, padre, apri); };

    // What the movement card opens of the other parts: each a dialog shown
    // modally over the card and destroyed when it closes.
    m_schermi.elenco = [this](QWidget *padre, Schermi::Elenco elenco, const QString &archivio,
                              const MostraSchedaDi &mostra) {
        // Only the search dialog gets its memory label set to "movimenti"; the other two are shown
        // as built.
        switch (elenco) {
        case Schermi::Elenco::Trova: {
            TfrmTrovaMovimenti frm(m_servizi, padre, archivio, mostra);
            frm.lblMemory->setText(QStringLiteral("movimenti"));
            m_servizi.dialoghi->MostraModale(&frm);
            break;
        }
        case Schermi::Elenco::Scadenze: {
            TfrmSospesiMov frm(m_servizi, padre, archivio, mostra);
            m_servizi.dialoghi->MostraModale(&frm);
            break;
        }
        case Schermi::Elenco::Esporta: {
            TfrmExpMovimenti frm(m_servizi, padre, archivio, mostra);
            m_servizi.dialoghi->MostraModale(&frm);
            break;
        }
        }
    };
    // The flag picks the dialog: true checks a VAT number, false a tax code, and each opens with
    // the given code already in its field.
    m_schermi.controllo = [this](QWidget *padre, bool partitaIva, const QString &codice) {
        if (partitaIva) {
            TfrmPartitaIva frm(m_servizi, padre);
            frm.txtPartitaIva->setText(codice);
            m_servizi.dialoghi->MostraModale(&frm);
            return;
        }
        TfrmCodFisc frm(m_servizi, padre);
        frm.txtCodFisc->setText(codice);
        m_servizi.dialoghi->MostraModale(&frm);
    };
    m_schermi.importaFatture = [this](QWidget *padre, const QString &anno) {
        TfrmImportaFatture frm(m_servizi, padre);
        m_servizi.dialoghi->MostraModale(&frm);
        return frm.PrimaScheda(anno);
    };
    m_schermi.estrattoConto = [this](QWidget *padre) {
        TfrmEstrattoConto frm(m_servizi, padre);
        m_servizi.dialoghi->MostraModale(&frm);
        // Returns true only when the statement dialog was closed by accepting it.
        return frm.result() == QDialog::Accepted;
    };
    m_schermi.grafici = [this](QWidget *padre, const QString &anno, const QString &causale, const QDate &dal,
                               const QDate &al, std::function<void(int, int)> apriMese) {
        TfrmAndamento frm(m_servizi, padre, RichiestaAndamento{anno, causale, dal, al, std::move(apriMese)});
        // The figures are worked out when the dialog is built. A cancelled run returns true with
        // nothing shown, unread figures return false, and only read figures are shown modally.
        if (frm.Annullato())
            return true; // the user stopped it: nothing to tell
        if (!frm.Figure().letto)
            return false;
        m_servizi.dialoghi->MostraModale(&frm);
        return true;
    };
    m_servizi.vediScheda = [this](QWidget *padre, const TSchedaMovimento &scheda, qint64 numero) {
        TfrmVediScheda frm(m_servizi, padre, scheda, numero);
        m_servizi.dialoghi->MostraModale(&frm);
    };
    m_servizi.vediFattura = [this](QWidget *padre, const QString &percorso, const QString &nomeFile) {
        QByteArray dati;
        // The file is read whole, up to fatturapa::kDimensioneMassima bytes. Any result other than
        // a full read, or a file that yields no invoice, returns false with no dialog shown.
        if (fileregolare::LeggiTutto(percorso, fatturapa::kDimensioneMassima, dati) != fileregolare::Lettura::Letta)
            return false;
        const fatturapa::EsitoLettura l = vistafattura::LeggiFile(dati);
        if (!l.fattura)
            return false;
        TfrmFattura frm(m_servizi, padre, *l.fattura, nomeFile);
        m_servizi.dialoghi->MostraModale(&frm);
        return true;
    };
    m_servizi.datiDitta = [this](QWidget *padre) {
        TfrmDatiDitta frm(m_servizi, padre);
        m_servizi.dialoghi->MostraModale(&frm);
    };
    m_schermi.ripeti = [this](QWidget *padre, const QString &anno, qint64 numero, const TSchedaMovimento &scheda) {
        TfrmRipeti frm(m_servizi, padre, anno, numero, scheda);
        m_servizi.dialoghi->MostraModale(&frm);
        // Returns true only when the repeat dialog reports at least one card removed.
        return frm.Eliminate() > 0;
    };
}

Applicazione::~Applicazione()
{
    // The screens are deleted in the reverse of their creation order, the tools screen first and
    // the password screen last.
    delete m_schermi.frmStrumenti;
    delete m_schermi.frmMenuBilancio;
    delete m_schermi.frmMovimenti;
    delete m_schermi.frmMenuMovimenti;
    delete m_schermi.frmCambiaPassword;
    delete m_schermi.frmAvvio;
    delete m_schermi.frmPassword;
}

void Applicazione::Avvia()
{
    // Only the password screen is shown here; the other screens stay hidden until they are passed
    // to.
    m_schermi.frmPassword->Mostra();
}
