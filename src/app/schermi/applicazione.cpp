#include "app/schermi/applicazione.h"

#include "access/schermi/frmcambiapassword.h"
#include "access/schermi/frmpassword.h"
#include "app/schermi/frmavvio.h"
#include "app/schermi/frmstrumenti.h"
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
