#include "app/schermi/frmanno.h"

#include "base/cartella.h"
#include "base/testo.h"
#include "ui/accessibilita.h"
#include "ui/convenzioni.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace convenzioni;

TfrmAnno::TfrmAnno(Servizi &servizi, QWidget *padre, const QString &proposto) : QDialog(padre), m_servizi(servizi)
{
    setObjectName(QStringLiteral("frmAnno"));
    setWindowTitle(QStringLiteral(" Finorda - Anno"));
    FinestraFissa(this, 420, 170);
    SfondoSfumato(this, Qt::white, QColor(0xD6, 0xE2, 0xEE));
    const QFont testo = Carattere(QStringLiteral("Verdana"), 13);
    lblAnno = Etichetta(this, QStringLiteral("lblAnno"), QStringLiteral("Anno dell'archivio (quattro cifre):"),
                        QRect(16, 18, 290, 30), testo);
    cmbAnno = Nuovo<QComboBox>(this, QStringLiteral("cmbAnno"), QRect(310, 18, 94, 30));
    cmbAnno->setFont(Carattere(QStringLiteral("Verdana"), 13, true));
    cmbAnno->setEditable(true);
    cmbAnno->setInsertPolicy(QComboBox::NoInsert);
    // The years with an archive, newest first.
    QStringList anni = m_servizi.cartella.Anni();
    std::reverse(anni.begin(), anni.end());
    cmbAnno->addItems(anni);
    cmbAnno->lineEdit()->setMaxLength(4);
    // The proposed year is the item chosen where it has an archive, so that
    // the list and the field agree.
    if (const int i = cmbAnno->findText(proposto); i >= 0)
        cmbAnno->setCurrentIndex(i);
    cmbAnno->setEditText(proposto);
    AmmettiSolo(cmbAnno->lineEdit(), [](const QString &t) {
        return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    });
    lblEsistenti = Etichetta(this, QStringLiteral("lblEsistenti"),
                             anni.isEmpty() ? QStringLiteral("Nessun anno ha ancora un archivio.")
                                            : QStringLiteral("Anni con un archivio: ") + m_servizi.cartella.Anni().join(QStringLiteral(", ")),
                             QRect(16, 56, 388, 44), Carattere(QStringLiteral("Verdana"), 12));
    lblEsistenti->setWordWrap(true);
    btnOK = Pulsante(this, QStringLiteral("btnOK"), QStringLiteral("OK"), QRect(194, 118, 100, 34));
    btnAnnulla = Pulsante(this, QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"), QRect(304, 118, 100, 34));
    for (QPushButton *b : {btnOK, btnAnnulla})
        b->setFont(testo);
    btnOK->setDefault(true);
    cmbAnno->setAccessibleName(QStringLiteral("Anno dell'archivio"));
    cmbAnno->setAccessibleDescription(lblEsistenti->text());
    AlClic(this, {{btnOK, &TfrmAnno::btnOKClick}, {btnAnnulla, &TfrmAnno::btnAnnullaClick}});
    // Return in the field takes the year it shows, as OK does (the drop-down
    // would keep the key for itself, and choose another item). The keys
    // reach the drop-down, which has the focus and hands them to its field.
    SuTastoPremuto(cmbAnno, [this](QKeyEvent *e) {
        if (!TastoInvio(e))
            return false;
        btnOKClick();
        return true;
    });
    accessibilita::Prepara(this);
    cmbAnno->setFocus();
    cmbAnno->lineEdit()->selectAll();
}

void TfrmAnno::btnOKClick()
{
    const QString anno = testo::Trimmed(cmbAnno->currentText());
    if (!anno::Valido(anno)) {
        m_servizi.dialoghi->Avviso(this, strumenti::kAnnoNonValido);
        // What was typed stays, selected, to be corrected.
        cmbAnno->setFocus(Qt::OtherFocusReason);
        cmbAnno->lineEdit()->selectAll();
        return;
    }
    m_anno = anno;
    accept();
}

void TfrmAnno::btnAnnullaClick() { reject(); }

void TfrmAnno::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    convenzioni::CentraSulloSchermo(this);
}
