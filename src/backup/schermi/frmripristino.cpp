/*
 * Builds the dialog that picks which years of one copy to restore: a title, an explanation, a
 * checklist of the copy's years and the Tutto box, in a fixed layout. Each list item keeps its
 * year in Qt::UserRole. AnniScelti, Scegli and Tutto read or set the choice through those items
 * and the box, so a caller shows the dialog and, once it is accepted, reads the choice back.
 */
#include "backup/schermi/frmripristino.h"

#include "ui/accessibilita.h"
#include "ui/convenzioni.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace convenzioni;

TfrmRipristino::TfrmRipristino(const copie::InfoCopia &copia, QWidget *padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("frmRipristino"));
    setWindowTitle(QStringLiteral(" Ripristino da una copia"));
    FinestraFissa(this, 500, 440);
    SfondoSfumato(this, QColor(0xD6, 0xE2, 0xEE), Qt::white);
    const QFont testo = Carattere(QStringLiteral("Verdana"), 13);
    const QFont grassetto = Carattere(QStringLiteral("Verdana"), 13, true);
    new Immagine(this, QStringLiteral("imgRipristina"), QStringLiteral(":/img/cmd_ripristina.svg"), QRect(20, 16, 48, 48));
    lblCopia = Etichetta(this, QStringLiteral("lblCopia"),
                         QStringLiteral("Copia del %1\n%2")
                             .arg(copia.dati.quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                  copie::Descrizione(copia.dati.tipo).toLower()),
                         QRect(80, 14, 400, 52), grassetto);
    lblSpiega = Etichetta(this, QStringLiteral("lblSpiega"),
                          QStringLiteral("Anni da ripristinare (gli archivi attuali di questi anni saranno sostituiti):"),
                          QRect(20, 76, 460, 44), testo);
    lblSpiega->setWordWrap(true);
    lstAnni = Nuovo<QListWidget>(this, QStringLiteral("lstAnni"), QRect(20, 126, 460, 196));
    lstAnni->setFont(testo);
    lstAnni->setUniformItemSizes(true);
    // There is one item per year, in the copy's order, each ticked at first. The label makes the
    // card count plural, so 1 card gives "2024  -  1 scheda" and 3 give "2024  -  3 schede".
    for (const copie::AnnoInCopia &a : copia.anni) {
        auto *voce = new QListWidgetItem(
            QStringLiteral("%1  -  %2 %3").arg(a.anno).arg(a.Schede()).arg(a.Schede() == 1 ? "scheda" : "schede"),
            lstAnni);
        voce->setData(Qt::UserRole, a.anno);
        // Without Qt::ItemIsSelectable the items can be ticked but never selected, so only the
        // check state carries the choice.
        voce->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        voce->setCheckState(Qt::Checked);
    }
    chkTutto = Nuovo<QCheckBox>(this, QStringLiteral("chkTutto"), QRect(20, 330, 460, 28));
    chkTutto->setText(QStringLiteral("Tutto: anche documenti allegati, password e impostazioni"));
    chkTutto->setFont(Carattere(QStringLiteral("Verdana"), 11));
    chkTutto->setToolTip(QStringLiteral("Per spostare i dati in un'altra cartella: rimette tutto quello che la copia "
                                        "completa contiene."));
    // Only a full copy holds the documents, the passwords and the settings.
    chkTutto->setEnabled(copia.dati.tipo == copie::Tipo::Completa);
    // Ticking Tutto ticks every year and locks the list, so a full restore always covers all
    // years. Unticking unlocks the list but leaves the ticks as they are.
    connect(chkTutto, &QCheckBox::toggled, this, [this](bool tutto) {
        if (tutto)
            for (int i = 0; i < lstAnni->count(); ++i)
                lstAnni->item(i)->setCheckState(Qt::Checked);
        lstAnni->setEnabled(!tutto);
    });
    btnAnnulla = Pulsante(this, QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"), QRect(200, 380, 130, 40));
    btnRipristina = Pulsante(this, QStringLiteral("btnRipristina"), QStringLiteral("Ripristina"), QRect(350, 380, 130, 40));
    for (QPushButton *b : {btnAnnulla, btnRipristina}) {
        b->setFont(testo);
        b->setAutoDefault(true);
    }
    AlClic(this, {{btnAnnulla, &QDialog::reject}, {btnRipristina, &QDialog::accept}});
    accessibilita::Prepara(this);
}

QStringList TfrmRipristino::AnniScelti() const
{
    QStringList anni;
    for (int i = 0; i < lstAnni->count(); ++i)
        if (lstAnni->item(i)->checkState() == Qt::Checked)
            anni << lstAnni->item(i)->data(Qt::UserRole).toString();
    return anni;
}

// A box that is ticked but disabled, as it is for a copy that is not full, still counts as false.
bool TfrmRipristino::Tutto() const { return chkTutto->isEnabled() && chkTutto->isChecked(); }

void TfrmRipristino::Scegli(const QStringList &anni)
{
    // Ticks exactly those listed years that appear in `anni` and unticks the rest. Years in `anni`
    // that the copy does not hold are ignored.
    for (int i = 0; i < lstAnni->count(); ++i)
        lstAnni->item(i)->setCheckState(anni.contains(lstAnni->item(i)->data(Qt::UserRole).toString()) ? Qt::Checked
                                                                                                        : Qt::Unchecked);
}
