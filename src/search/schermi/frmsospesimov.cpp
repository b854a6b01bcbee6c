#include "search/schermi/frmsospesimov.h"

#include "base/formato.h"
#include "base/testo.h"
#include "lists/schermi/modelloelenco.h"
#include "lists/schermi/pannelloriepilogo.h"
#include "register/schedearchivio.h"
#include "search/scadenze.h"
#include "ui/convenzioni.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;

QString TfrmSospesiMov::ricordata;

TfrmSospesiMov::TfrmSospesiMov(Servizi &servizi, QWidget *padre, const QString &archivio, MostraSchedaDi mostra)
    : QDialog(padre), m_servizi(servizi), m_archivio(testo::Trimmed(archivio)), m_mostra(std::move(mostra))
{
    formato::ImpostaFormatiRegionali();
    setObjectName(QStringLiteral("frmSospesiMov"));
    setWindowTitle(QStringLiteral(" Riepilogo pagamenti in scadenza o scaduti"));
    FinestraFissa(this, 862, 560);
    SfondoSfumato(this, Qt::black, Qt::white);
    m_pannello = new PannelloRiepilogo(this, QStringLiteral("panContainer"), QSize(862, 560),
                                       QStringLiteral(":/img/titolo_scadenze.svg"));
    imgLogo = m_pannello->imgLogo;
    lblRigo01 = m_pannello->lblRigo01;
    lblRigo02 = m_pannello->lblRigo02;
    lblRigo03 = m_pannello->lblRigo03;
    imgLente = m_pannello->imgLente;
    txtTrova = m_pannello->txtTrova;
    btnTrova = m_pannello->btnTrova;
    lstRecords = m_pannello->lstRecords;
    btnChiudi = m_pannello->btnChiudi;
    btnStampa = m_pannello->btnStampa;
    connect(btnTrova, &QPushButton::clicked, this, &TfrmSospesiMov::btnTrovaClick);
    connect(lstRecords, &ListaRighe::doppioClic, this, &TfrmSospesiMov::lstRecordsDblClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmSospesiMov::btnStampaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmSospesiMov::btnChiudiClick);
}

QString TfrmSospesiMov::Archivio() const { return m_archivio; }

void TfrmSospesiMov::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentraSulloSchermo(this);
    if (!e->spontaneous())
        FormShow();
}

void TfrmSospesiMov::FormShow()
{
    ricordata.clear();
    txtTrova->clear();
    elenco::Righe righe;
    // A failure ends the building silently; the lines so far stay.
    scadenze::Elenco(Archivio(), m_servizi.orologio->Oggi(), righe);
    lstRecords->Modello()->Imposta(std::move(righe));
    lstRecords->SelezionaPrima();
    txtTrova->setFocus(Qt::OtherFocusReason);
}

void TfrmSospesiMov::btnTrovaClick() { azionielenco::Cerca(m_servizi, this, lstRecords, txtTrova, ricordata); }

void TfrmSospesiMov::lstRecordsDblClick()
{
    if (const auto scelta = azionielenco::SchedaSelezionata(lstRecords, Archivio(), elenco::RigaScadenza)) {
        if (m_mostra)
            m_mostra(scelta->first, scelta->second);
    }
    close();
}

void TfrmSospesiMov::btnStampaClick()
{
    azionielenco::Stampa(m_servizi, this, scadenze::kTitolo, elenco::Testi(lstRecords->Modello()->Righe()));
}

void TfrmSospesiMov::btnChiudiClick() { close(); }

void TfrmSospesiMov::closeEvent(QCloseEvent *e)
{
    lstRecords->Modello()->Svuota();
    QDialog::closeEvent(e);
}
