#include "app/schermi/applicazione.h"

#include "access/schermi/frmcambiapassword.h"
#include "access/schermi/frmpassword.h"
#include "app/schermi/frmavvio.h"
#include "app/schermi/frmstrumenti.h"
#include "planning/schermi/frmavvisi.h"
#include "register/schedearchivio.h"
#include "balance/schermi/frmmenubilancio.h"
#include "register/schermi/frmmenumovimenti.h"
#include "register/schermi/frmmovimenti.h"

#include <QGuiApplication>

Applicazione::Applicazione(Servizi servizi) : m_servizi(std::move(servizi))
{
    // Screens are only shown and hidden; the program ends by its own commands.
    QGuiApplication::setQuitOnLastWindowClosed(false);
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
        const std::optional<QString> archivio = m_servizi.cartella.Archivio(anno);
        const auto scheda = archivio ? schedalogica::LeggiScheda(*archivio, numero) : std::nullopt;
        if (!scheda) {
            m_servizi.dialoghi->Errore(m_schermi.frmAvvio, schedalogica::kMessaggioAccesso);
            return;
        }
        TfrmMovimenti *card = m_schermi.frmMovimenti;
        card->lblFile->setText(*archivio);
        card->setWindowTitle(QStringLiteral(" Finorda - Registro movimenti anno ") + anno);
        SchermoDurevole *da = m_schermi.frmStrumenti->isVisible() ? m_schermi.frmStrumenti : m_schermi.frmAvvio;
        da->PassaA(card);
        card->MostraDaElenco()(*scheda, numero);
    };
    m_schermi.dopoAccesso = [this, apri] { MostraAvvisiAllAccesso(m_servizi, m_schermi.frmAvvio, apri); };
    m_schermi.mostraScadenze = [this, apri](QWidget *padre) { MostraAvvisi(m_servizi, padre, apri); };
}

Applicazione::~Applicazione()
{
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
    m_schermi.frmPassword->Mostra();
}
