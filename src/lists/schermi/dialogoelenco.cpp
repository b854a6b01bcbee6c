/*
 * Holds the shared behaviour of the list dialogs. The constructor sets the name, title and
 * regional formats. Pannello then builds the summary panel, copies its widget pointers into this
 * dialog and wires search, double click, print and close, so it must run before any of those
 * handlers can fire. Derived dialogs supply the hooks called here: FormShow on showing,
 * TitoloStampa for printing, PuoMostrareScheda before opening a card, and AllaChiusura on closing.
 */
#include "lists/schermi/dialogoelenco.h"

#include "base/formato.h"
#include "base/testo.h"
#include "lists/schermi/modelloelenco.h"
#include "lists/schermi/pannelloriepilogo.h"
#include "ui/convenzioni.h"
#include "ui/cornice.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

DialogoElenco::DialogoElenco(Servizi &servizi, QWidget *padre, QString &ricordata, const QString &nome,
                             const QString &titolo, const QString &archivio, MostraSchedaDi mostra)
    : QDialog(padre), m_servizi(servizi), m_ricordata(ricordata), m_archivio(testo::Trimmed(archivio)),
      m_mostra(std::move(mostra))
{
    formato::ImpostaFormatiRegionali();
    setObjectName(nome);
    setWindowTitle(titolo);
}

void DialogoElenco::FinestraDelRiepilogo()
{
    convenzioni::FinestraFissa(this, 862, 560);
    convenzioni::SfondoSfumato(this, Qt::black, Qt::white);
}

PannelloRiepilogo *DialogoElenco::Pannello(const QString &nome, const QString &titolo)
{
    // The panel's widgets are copied into members so the handlers below reach them directly.
    auto *p = new PannelloRiepilogo(this, nome, cornice::AreaCliente(this), titolo);
    imgLogo = p->imgLogo;
    lblRigo01 = p->lblRigo01;
    lblRigo02 = p->lblRigo02;
    lblRigo03 = p->lblRigo03;
    imgLente = p->imgLente;
    txtTrova = p->txtTrova;
    btnTrova = p->btnTrova;
    lstRecords = p->lstRecords;
    btnChiudi = p->btnChiudi;
    btnStampa = p->btnStampa;
    CollegaRicerca();
    connect(lstRecords, &ListaRighe::doppioClic, this, &DialogoElenco::lstRecordsDblClick);
    AlClic(this, {{btnStampa, &DialogoElenco::btnStampaClick}, {btnChiudi, &DialogoElenco::btnChiudiClick}});
    return p;
}

void DialogoElenco::CollegaRicerca() { connect(btnTrova, &QPushButton::clicked, this, &DialogoElenco::btnTrovaClick); }

void DialogoElenco::btnTrovaClick() { azionielenco::Cerca(m_servizi, this, lstRecords, txtTrova, m_ricordata); }

void DialogoElenco::lstRecordsDblClick()
{
    if (PuoMostrareScheda()) {
        // RigaScadenza is passed as the builder that rebuilds the selected line; the card is shown
        // only when a choice comes back and a callback was given.
        if (const auto scelta = azionielenco::SchedaSelezionata(lstRecords, m_archivio, elenco::RigaScadenza)) {
            if (m_mostra)
                m_mostra(scelta->first, scelta->second);
        }
    }
    // The dialog closes after any double click, whether or not a card was shown.
    close();
}

void DialogoElenco::btnStampaClick()
{
    // The model's lines are printed decoded from Windows-1252, in their current order.
    azionielenco::Stampa(m_servizi, this, TitoloStampa(), elenco::Testi(lstRecords->Modello()->Righe()));
}

void DialogoElenco::btnChiudiClick() { close(); }

void DialogoElenco::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_centra)
        convenzioni::CentraSulloSchermo(this);
    // A spontaneous show from the window system never rebuilds; FormShow runs on the first other
    // show, or on every one when m_ogniVolta is set.
    if (!e->spontaneous() && (m_ogniVolta || !m_costruita)) {
        m_costruita = true;
        FormShow();
    }
}

void DialogoElenco::closeEvent(QCloseEvent *e)
{
    // The list's rows are dropped before the derived closing hook runs.
    lstRecords->Modello()->Svuota();
    AllaChiusura();
    QDialog::closeEvent(e);
}
