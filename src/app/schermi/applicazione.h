#pragma once
// Start-up: the six long-lived screens, created in order.
#include "ui/schermi.h"

#include <memory>

class Applicazione
{
public:
    explicit Applicazione(Servizi servizi);
    ~Applicazione();
    // Shows the login screen, the main window.
    void Avvia();
    Schermi &schermi() { return m_schermi; }
    Servizi &servizi() { return m_servizi; }

private:
    Servizi m_servizi;
    Schermi m_schermi;
};
