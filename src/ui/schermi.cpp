#include "ui/schermi.h"

#include "ui/convenzioni.h"

#include <QCoreApplication>

SchermoDurevole::SchermoDurevole(Servizi &servizi, Schermi &schermi, bool massimizzato)
    : m_servizi(servizi), m_schermi(schermi), m_massimizzato(massimizzato)
{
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
    prossimo->Mostra();
    hide();
}

void SchermoDurevole::TerminaProgramma()
{
    if (m_servizi.termina)
        m_servizi.termina();
    else
        QCoreApplication::exit(0);
}
