#pragma once
// The six long-lived screens, created at start-up in this order and only ever
// shown and hidden. A move between two of them shows the next one first and
// then hides the current one.
#include "archive/scheda.h"
#include "ui/servizi.h"

#include <QWidget>

#include <functional>

// Shows `scheda`, card `numero` of the open year, on the movement card: how a
// list dialog brings the card behind a line to the screen.
using MostraSchedaDi = std::function<void(const TSchedaMovimento &scheda, qint64 numero)>;

class SchermoDurevole;
class TfrmPassword;
class TfrmCambiaPassword;
class TfrmMenuMovimenti;
class TfrmMovimenti;
class TfrmMenuBilancio;

struct Schermi {
    TfrmPassword *frmPassword = nullptr;
    // The start menu is only ever shown: every screen returns to it.
    SchermoDurevole *frmAvvio = nullptr;
    TfrmCambiaPassword *frmCambiaPassword = nullptr;
    TfrmMenuMovimenti *frmMenuMovimenti = nullptr;
    TfrmMovimenti *frmMovimenti = nullptr;
    TfrmMenuBilancio *frmMenuBilancio = nullptr;
};

class SchermoDurevole : public QWidget
{
    Q_OBJECT
public:
    SchermoDurevole(Servizi &servizi, Schermi &schermi, bool massimizzato);
    // Shows the screen the way it is meant to be seen (maximised or centred).
    void Mostra();
    // Shows `prossimo`, then hides this screen.
    void PassaA(SchermoDurevole *prossimo);
    // Ends the program.
    void TerminaProgramma();

protected:
    Servizi &m_servizi;
    Schermi &m_schermi;

private:
    bool m_massimizzato;
};
