#pragma once
// "Scadenze": the reminders panel shown after the password when anything is
// due in any year. Each card opens in its year ("Apri"), is marked settled
// through the year's writer ("Segna saldata") or is put off for some days
// ("Ricorda tra N giorni", kept in the settings); a check box turns the panel
// off at login.
#include "planning/avvisi.h"
#include "ui/servizi.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class ImmagineComando;
class ModelloAvvisi;

// Opens card `numero` of year `anno` on the movement card.
using ApriSchedaDi = std::function<void(const QString &anno, qint64 numero)>;

class TfrmAvvisi : public QDialog
{
    Q_OBJECT
public:
    TfrmAvvisi(Servizi &servizi, QWidget *padre, std::vector<avvisi::Avviso> elenco, ApriSchedaDi apri = {});

    QLabel *lblTitolo, *lblSpiega;
    QTableView *lstAvvisi;
    QPushButton *btnApri, *btnSaldata, *btnRicorda;
    QSpinBox *spnGiorni;
    QLabel *lblGiorni;
    QCheckBox *chkNonMostrare;
    ImmagineComando *imgGuida;
    QPushButton *btnChiudi;

    ModelloAvvisi *Modello() const { return m_modello; }

public slots:
    void btnApriClick();
    void btnSaldataClick();
    void btnRicordaClick();
    void chkNonMostrareClick();
    void imgGuidaClick();
    void btnChiudiClick();

private:
    int Selezionata() const;
    void Aggiorna(bool selezionaPrima = true);
    void NessunaScelta();
    void Rileggi();
    Servizi &m_servizi;
    ApriSchedaDi m_apri;
    ModelloAvvisi *m_modello;
};

// After the password: sends the desktop notification of what is due (when
// anything is and the desktop offers notifications), then shows the panel
// unless it is turned off or nothing is due that is not put off.
// How long the login waits for the reminders before it lets the screen go on
// and shows them when ready (100 ms); returns the one set before. For the tests.
int ImpostaAttesaAccesso(int ms);
void MostraAvvisiAllAccesso(Servizi &servizi, QWidget *padre, ApriSchedaDi apri);
// The panel on request (from the tools), also when nothing is due or it is
// turned off at login: the place to turn it on again.
void MostraAvvisi(Servizi &servizi, QWidget *padre, ApriSchedaDi apri);

namespace avvisi {
inline const QString kDidascalia = QStringLiteral(" Finorda - Scadenze");
inline const QString kTitoloGuida = QStringLiteral("Scadenze.");
} // namespace avvisi
