/*
 * Builds the partita IVA check screen on SchermoControllo's layout, with a digits-only field of
 * eleven characters. On Controlla it shows the verdict, which names the issuing office.
 */
#include "checks/schermi/frmpartitaiva.h"

#include "base/testo.h"
#include "checks/partitaiva.h"
#include "ui/accessibilita.h"
#include "ui/convenzioni.h"

#include <QLineEdit>

using namespace convenzioni;

TfrmPartitaIva::TfrmPartitaIva(Servizi &servizi, QWidget *padre) : SchermoControllo(servizi, padre)
{
    setObjectName(QStringLiteral("frmPartitaIva"));
    setWindowTitle(QStringLiteral(" Controllo partita IVA"));
    Componi(480, QStringLiteral(":/img/titolo_piva.svg"),
            QStringLiteral("Immettere il numero di partita IVA e premere il pulsante di controllo."), txtPartitaIva,
            QStringLiteral("txtPartitaIva"), 11, QColor(0x46, 0x82, 0xB4));
    // Digits only; Enter moves on to Controlla.
    SoloCifre(txtPartitaIva, btnControlla);
    txtPartitaIva->setAccessibleName(QStringLiteral("Partita IVA"));
    accessibilita::Prepara(this);
}

void TfrmPartitaIva::btnControllaClick()
{
    const QString numero = testo::UpperAscii(txtPartitaIva->text());
    // Any 11-character text gets a final verdict, valid or not, and closes the screen. Shorter
    // texts send the user back to the field.
    MostraVerdetto(partitaiva::Verdetto(numero), partitaiva::Definitivo(numero));
}
