#pragma once
// The long-lived screens, created at start-up in this order and only ever
// shown and hidden. A move between two of them shows the next one first and
// then hides the current one.
#include "archive/scheda.h"
#include "ui/servizi.h"

#include <QDate>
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
class TfrmStrumenti;

struct Schermi {
    TfrmPassword *frmPassword = nullptr;
    // The start menu is only ever shown: every screen returns to it.
    SchermoDurevole *frmAvvio = nullptr;
    TfrmCambiaPassword *frmCambiaPassword = nullptr;
    TfrmMenuMovimenti *frmMenuMovimenti = nullptr;
    TfrmMovimenti *frmMovimenti = nullptr;
    TfrmMenuBilancio *frmMenuBilancio = nullptr;
    TfrmStrumenti *frmStrumenti = nullptr;
    // Run once the password is accepted and the start menu is shown.
    std::function<void()> dopoAccesso;
    // Shows the due cards of every year over `padre`, whatever is due.
    std::function<void(QWidget *padre)> mostraScadenze;

    // What the movement card opens of the other parts of the program. The
    // card says what it wants; which screen answers is decided where the
    // program is put together (src/app), so that no screen builds another
    // part's screens itself.
    enum class Elenco { Trova, Scadenze, Esporta };
    // A list of the year `archivio` (find, due payments, export), its lines
    // bringing their card back through `mostra`.
    std::function<void(QWidget *padre, Elenco elenco, const QString &archivio, const MostraSchedaDi &mostra)> elenco;
    // The check of a codice fiscale (or, `partitaIva`, of a partita IVA) with `codice` filled in.
    std::function<void(QWidget *padre, bool partitaIva, const QString &codice)> controllo;
    // The import of electronic invoices; the number of the first card it
    // appended to `anno`, 0 when none.
    std::function<qint64(QWidget *padre, const QString &anno)> importaFatture;
    // The reconciliation of a bank statement; true when it wrote.
    std::function<bool(QWidget *padre)> estrattoConto;
    // Copies of card `numero` of `anno` (as `scheda` holds it) repeated in time.
    // True when cards of the year were changed (a series' cards annulled).
    std::function<bool(QWidget *padre, const QString &anno, qint64 numero, const TSchedaMovimento &scheda)> ripeti;
    // The charts of `anno` within `dal`..`al` (the causale as typed), a month
    // clicked handed to `apriMese`; false when the year cannot be read.
    std::function<bool(QWidget *padre, const QString &anno, const QString &causale, const QDate &dal, const QDate &al,
                       std::function<void(int anno, int mese)> apriMese)>
        grafici;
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
    // The start of a maximised screen: its object name and title, the
    // background shaded from `colore` to white, the program's date and amount
    // format; returns the centred panel of the given size that holds the rest.
    QWidget *PannelloCentrato(const QString &nome, const QString &titolo, const QColor &colore, int larghezza,
                              int altezza);
    // What the screen does each time it is shown anew; a window that comes
    // back from being minimised keeps what it showed.
    virtual void FormShow() {}
    // The field that has the focus when the screen is shown anew (its window
    // is made the active one first); none by default.
    virtual QWidget *PrimoCampo() { return nullptr; }
    // What closing the screen leads to (its own way out or the window
    // manager's close): the start menu, unless the screen says otherwise.
    virtual void FormClose();

    Servizi &m_servizi;
    Schermi &m_schermi;

private:
    void showEvent(QShowEvent *e) final;
    void closeEvent(QCloseEvent *e) final;

    bool m_massimizzato;
};
