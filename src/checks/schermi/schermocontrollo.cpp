/*
 * Implements the base of the check screens. Componi lays out and wires the widgets and remembers
 * the field. showEvent centres the screen and focuses the field, and MostraVerdetto shows a
 * verdict, then closes or refocuses. Subclasses must call Componi in their constructor before the
 * other two rely on the field.
 */
#include "checks/schermi/schermocontrollo.h"

#include "base/formato.h"
#include "ui/convenzioni.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;

SchermoControllo::SchermoControllo(Servizi &servizi, QWidget *padre) : QDialog(padre), m_servizi(servizi) {}

void SchermoControllo::Componi(int larghezza, const QString &immagine, const QString &istruzione, QLineEdit *&campo,
                               const QString &nomeCampo, int massimo, const QColor &sfondo)
{
    formato::ImpostaFormatiRegionali();
    FinestraFissa(this, larghezza, 254);
    new Immagine(this, QStringLiteral("imgLogo"), immagine, QRect(0, 0, larghezza, 60));
    lblTitolo = Etichetta(this, QStringLiteral("lblTitolo"), istruzione, QRect(16, 70, larghezza - 32, 40),
                          Carattere(QStringLiteral("Arial"), 15));
    lblTitolo->setWordWrap(true);
    // The caller's pointer is filled through the reference, so the subclass's own field member is
    // set here.
    campo = Nuovo<QLineEdit>(this, nomeCampo, QRect(16, 120, larghezza - 32, 46));
    campo->setFont(Carattere(QStringLiteral("Courier New"), 27, true));
    campo->setMaxLength(massimo);
    campo->setAlignment(Qt::AlignCenter);
    // Kept for showEvent and MostraVerdetto. MostraVerdetto does not test it for null, so it must
    // be set before any verdict is shown.
    m_campo = campo;
    btnControlla = Pulsante(this, QStringLiteral("btnControlla"), QStringLiteral("Controlla"), QRect(16, 196, 130, 38));
    btnChiudi =
        Pulsante(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), QRect(larghezza - 146, 196, 130, 38));
    btnControlla->setAutoDefault(true);
    btnChiudi->setAutoDefault(true);
    QWidget::setTabOrder(campo, btnControlla);
    QWidget::setTabOrder(btnControlla, btnChiudi);
    SfondoSfumato(this, sfondo, Qt::white);
    // Controlla is bound to the pure virtual slot, so each click runs the subclass's own check.
    AlClic(this, {{btnControlla, &SchermoControllo::btnControllaClick}, {btnChiudi, &SchermoControllo::btnChiudiClick}});
}

void SchermoControllo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentraSulloSchermo(this);
    if (m_campo)
        m_campo->setFocus(Qt::OtherFocusReason);
}

void SchermoControllo::MostraVerdetto(const Messaggio &m, bool definitivo)
{
    m_servizi.dialoghi->Mostra(this, m);
    if (definitivo)
        close();
    else
        m_campo->setFocus(Qt::OtherFocusReason);
}

void SchermoControllo::btnChiudiClick() { close(); }
