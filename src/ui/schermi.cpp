/*
 * Shared behaviour of the long-lived screens: each is shown maximised or centred and brought to
 * the front, hands over to the next screen, runs its own show and close hooks, and by default
 * returns to the start menu when closed.
 */
#include "ui/schermi.h"

#include "base/formato.h"
#include "ui/convenzioni.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QShowEvent>

SchermoDurevole::SchermoDurevole(Servizi &servizi, Schermi &schermi, bool massimizzato)
    : m_servizi(servizi), m_schermi(schermi), m_massimizzato(massimizzato)
{
}

QWidget *SchermoDurevole::PannelloCentrato(const QString &nome, const QString &titolo, const QColor &colore,
                                          int larghezza, int altezza)
{
    formato::ImpostaFormatiRegionali();
    setObjectName(nome);
    setWindowTitle(titolo);
    convenzioni::SfondoSfumato(this, colore, Qt::white);
    return convenzioni::PannelloCentrato(this, larghezza, altezza);
}

void SchermoDurevole::Mostra()
{
    if (m_massimizzato) {
        showMaximized();
    } else {
        show();
        convenzioni::CentraSulloSchermo(this);
    }
    raise();
    activateWindow();
}

void SchermoDurevole::PassaA(SchermoDurevole *prossimo)
{
    // Showing the next screen first means no moment passes with neither screen visible.
    prossimo->Mostra();
    hide();
}

void SchermoDurevole::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A show that the window system makes on its own, such as restoring a minimised window, skips
    // FormShow and the focus.
    if (e->spontaneous())
        return;
    FormShow();
    if (QWidget *campo = PrimoCampo()) {
        activateWindow();
        campo->setFocus(Qt::OtherFocusReason);
    }
}

void SchermoDurevole::closeEvent(QCloseEvent *e)
{
    e->accept();
    FormClose();
}

void SchermoDurevole::FormClose() { m_schermi.frmAvvio->Mostra(); }

void SchermoDurevole::TerminaProgramma()
{
    // The services' termina wins when it is set; otherwise the event loop exits with 0.
    if (m_servizi.termina)
        m_servizi.termina();
    else
        QCoreApplication::exit(0);
}
