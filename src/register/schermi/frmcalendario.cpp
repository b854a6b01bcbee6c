/*
 * Lets the user pick a date and copies it, as formatto::TestoData writes it, into a date field of
 * the movement card passed to the constructor. The opener writes a tag into lblMemory before
 * showing the dialog. The import slot reads that tag to choose between txtData and txtDataSca,
 * writes the text and closes. The calendar is in Italian, with weeks starting on Monday and no
 * week numbers.
 */
#include "register/schermi/frmcalendario.h"

#include "ui/accessibilita.h"
#include "register/schermi/frmmovimenti.h"
#include "ui/convenzioni.h"
#include "base/formato.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;

TfrmCalendario::TfrmCalendario(Servizi &servizi, QWidget *padre, TfrmMovimenti *scheda)
    : QDialog(padre), m_scheda(scheda)
{
    formato::ImpostaFormatiRegionali();
    setObjectName(QStringLiteral("frmCalendario"));
    setWindowTitle(QStringLiteral(" Importazione data"));
    FinestraFissa(this, 253, 294);
    lblCampo001 = Etichetta(this, QStringLiteral("lblCampo001"), QStringLiteral("Importare una data:"),
                            QRect(10, 6, 233, 24), Carattere(QStringLiteral("Verdana"), 14, true));
    auto *fondo = Riquadro(this, QStringLiteral("panCalendario"), QRect(6, 34, 241, 206), QColor(0xDD, 0xE4, 0xEE));
    calAppuntamenti = Nuovo<QCalendarWidget>(fondo, QStringLiteral("calAppuntamenti"), QRect(4, 4, 233, 198));
    calAppuntamenti->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    calAppuntamenti->setFirstDayOfWeek(Qt::Monday);
    calAppuntamenti->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calAppuntamenti->setGridVisible(false);
    // The calendar starts on the clock's Oggi() date, so pressing Importa at once imports that
    // date.
    calAppuntamenti->setSelectedDate(servizi.orologio->Oggi());
    btnImportaData = Pulsante(this, QStringLiteral("btnImportaData"), QStringLiteral("Importa"), QRect(10, 250, 110, 34));
    btnAnnulla = Pulsante(this, QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"), QRect(133, 250, 110, 34));
    btnImportaData->setAutoDefault(true);
    btnAnnulla->setAutoDefault(true);
    // Holds the opener's tag. The comparison in btnImportaDataClick is exact, so a tag with extra
    // spaces, or any other text, imports nothing and leaves the dialog open.
    lblMemory = EtichettaNascosta(this, QStringLiteral("lblMemory"));
    setTabOrder(calAppuntamenti, btnImportaData);
    setTabOrder(btnImportaData, btnAnnulla);
    calAppuntamenti->setFocus();
    AlClic(this, {{btnImportaData, &TfrmCalendario::btnImportaDataClick},
                  {btnAnnulla, &TfrmCalendario::btnAnnullaClick}});
    // A double click on a day imports it, as Importa does.
    connect(calAppuntamenti, &QCalendarWidget::activated, this, &TfrmCalendario::btnImportaDataClick);
    accessibilita::Prepara(this);
}

void TfrmCalendario::btnImportaDataClick()
{
    const QString data = formato::TestoData(calAppuntamenti->selectedDate());
    // The card pointer must be valid whenever one of the two tags is set, since it is dereferenced
    // without a check.
    if (lblMemory->text() == QLatin1String("movimenti_data")) {
        m_scheda->txtData->setText(data);
        close();
    } else if (lblMemory->text() == QLatin1String("movimenti_scadenza")) {
        m_scheda->txtDataSca->setText(data);
        close();
    }
}

void TfrmCalendario::btnAnnullaClick() { close(); }
