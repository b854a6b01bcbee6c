/*
 * Shows the list of payments due or overdue in the open year's archive. The constructor sets up
 * the shared list window and its summary panel. Each time the screen is shown, FormShow clears the
 * remembered search text, reads the lines under a waiting dialog, fills the list and selects its
 * first line. It then warns the user about any cards the reading had to leave out.
 */
#include "search/schermi/frmsospesimov.h"

#include "ui/attesa.h"
#include "ui/accessibilita.h"
#include "base/formato.h"
#include "base/testo.h"
#include "lists/schermi/modelloelenco.h"
#include "lists/schermi/pannelloriepilogo.h"
#include "register/schedearchivio.h"
#include "search/scadenze.h"
#include "ui/convenzioni.h"

#include <QCloseEvent>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;

// Shared by every instance of the screen; FormShow clears it on each showing, so a search text
// never carries over from an earlier one.
QString TfrmSospesiMov::ricordata;

TfrmSospesiMov::TfrmSospesiMov(Servizi &servizi, QWidget *padre, const QString &archivio, MostraSchedaDi mostra)
    : DialogoElenco(servizi, padre, ricordata, QStringLiteral("frmSospesiMov"),
                    QStringLiteral(" Riepilogo pagamenti in scadenza o scaduti"), archivio, std::move(mostra))
{
    FinestraDelRiepilogo();
    Pannello(QStringLiteral("panContainer"), QStringLiteral(":/img/titolo_scadenze.svg"));
    accessibilita::Prepara(this);
}

void TfrmSospesiMov::FormShow()
{
    ricordata.clear();
    txtTrova->clear();
    // The year read beside the screen; a failure ends the building silently,
    // the lines so far stay.
    struct Letto {
        elenco::Righe righe;
        valori::Esclusi esclusi;
    };
    const QString archivio = Archivio();
    const QDate oggi = m_servizi.orologio->Oggi();
    // The lambda captures copies of the archive path and today's date, so it touches no widget
    // while the wait runs; an empty optional comes back when the wait gives no result.
    std::optional<Letto> letto = attesa::Esegui<Letto>(this, QStringLiteral("Lettura dei pagamenti in scadenza..."), [archivio, oggi] {
        Letto l;
        scadenze::Elenco(archivio, oggi, l.righe, true, &l.esclusi);
        return l;
    });
    if (!letto) {
        // The reject is queued on a zero-delay timer, so the dialog closes only after FormShow has
        // returned instead of from inside its own showing.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    valori::Esclusi &esclusi = letto->esclusi;
    lstRecords->Modello()->Imposta(std::move(letto->righe));
    lstRecords->SelezionaPrima();
    // Focus goes to the search field so the user can type at once; the list already has its first
    // line selected.
    txtTrova->setFocus(Qt::OtherFocusReason);
    // Cards that could not be judged are named, never silently missing.
    if (esclusi.Totale() > 0)
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: ") + esclusi.Testo()
                                             + QStringLiteral(". Correggerle dalla scheda per vederle nel riepilogo."));
}

QString TfrmSospesiMov::TitoloStampa() const { return scadenze::kTitolo; }
