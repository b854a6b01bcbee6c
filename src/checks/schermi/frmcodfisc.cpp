/*
 * Builds the codice fiscale check screen on SchermoControllo's layout. While the user edits, the
 * field is rewritten to its typed form, and Controlla shows the verdict.
 */
#include "checks/schermi/frmcodfisc.h"

#include "base/testo.h"
#include "checks/codicefiscale.h"
#include "ui/accessibilita.h"
#include "ui/convenzioni.h"

#include <QLineEdit>

using namespace convenzioni;

TfrmCodFisc::TfrmCodFisc(Servizi &servizi, QWidget *padre) : SchermoControllo(servizi, padre)
{
    setObjectName(QStringLiteral("frmCodFisc"));
    setWindowTitle(QStringLiteral(" Controllo codice fiscale"));
    Componi(478, QStringLiteral(":/img/titolo_codfisc.svg"),
            QStringLiteral("Immettere il codice fiscale e premere il pulsante di controllo."), txtCodFisc,
            QStringLiteral("txtCodFisc"), 16, QColor(0x2E, 0x8B, 0x57));
    InvioVerso(txtCodFisc, btnControlla);
    // textEdited fires only on user edits, not on the program's own setText, so the rewrite does
    // not trigger itself.
    connect(txtCodFisc, &QLineEdit::textEdited, this, &TfrmCodFisc::txtCodFiscTyping);
    txtCodFisc->setAccessibleName(QStringLiteral("Codice fiscale"));
    accessibilita::Prepara(this);
}

void TfrmCodFisc::txtCodFiscTyping()
{
    RiscriviMentreSiDigita(txtCodFisc, codicefiscale::FormaDigitata(txtCodFisc->text()));
}

void TfrmCodFisc::btnControllaClick()
{
    // The text is only uppercased, not trimmed. A length other than 16 gets the warning, and the
    // screen stays open.
    const QString codice = testo::UpperAscii(txtCodFisc->text());
    MostraVerdetto(codicefiscale::Verdetto(codice), codicefiscale::Definitivo(codice));
}
