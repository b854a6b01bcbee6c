/*
 * Link-and-close behaviour of the dialogs built on this class. The link and its icon drive the
 * same handlers: the link turns orange while held, turns blue on release, and on click calls the
 * subclass's ApriCollegamento. Chiudi closes the dialog and a bare Esc is swallowed. Each show
 * recentres the dialog on the screen unless the subclass has cleared m_centraSulloSchermo.
 */
#include "ui/schermoconcollegamento.h"

#include "ui/convenzioni.h"

#include <QKeyEvent>
#include <QPushButton>

using namespace convenzioni;

SchermoConCollegamento::SchermoConCollegamento(Servizi &servizi, QWidget *padre)
    : QDialog(padre), m_servizi(servizi)
{
}

void SchermoConCollegamento::lnkWebMouseDown() { lnkWeb->ImpostaColore(Collegamento::kArancio); }

void SchermoConCollegamento::lnkWebMouseUp() { lnkWeb->ImpostaColore(Collegamento::kBlu); }

void SchermoConCollegamento::lnkWebClick()
{
    lnkWeb->ImpostaColore(Collegamento::kBlu);
    ApriCollegamento();
}

void SchermoConCollegamento::btnChiudiClick() { close(); }

void SchermoConCollegamento::keyPressEvent(QKeyEvent *e)
{
    // Only Chiudi closes these screens: Esc does nothing.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier)
        return;
    QDialog::keyPressEvent(e);
}

// Call this after lnkWeb and btnChiudi are built, because it connects both and copies the link's
// text into the icon's accessible name.
void SchermoConCollegamento::CollegaIcona(ImmagineComando *icona)
{
    connect(lnkWeb, &Collegamento::premuto, this, &SchermoConCollegamento::lnkWebMouseDown);
    connect(lnkWeb, &Collegamento::rilasciato, this, &SchermoConCollegamento::lnkWebMouseUp);
    connect(lnkWeb, &Collegamento::cliccato, this, &SchermoConCollegamento::lnkWebClick);
    connect(icona, &QAbstractButton::pressed, this, &SchermoConCollegamento::lnkWebMouseDown);
    connect(icona, &QAbstractButton::released, this, &SchermoConCollegamento::lnkWebMouseUp);
    AlClic(this, {{icona, &SchermoConCollegamento::lnkWebClick}, {btnChiudi, &SchermoConCollegamento::btnChiudiClick}});
    // For screen readers the icon is its link.
    icona->setAccessibleName(lnkWeb->text());
    icona->setAccessibleDescription(QStringLiteral("Apre il collegamento ") + lnkWeb->text());
}

void SchermoConCollegamento::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_centraSulloSchermo)
        CentraSulloSchermo(this);
}

QPushButton *SchermoConCollegamento::Chiudi(QWidget *padre, const QRect &r)
{
    auto *b = Pulsante(padre, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), r);
    // An auto-default button in a dialog becomes the default while it has focus, so Enter presses
    // it.
    b->setAutoDefault(true);
    return b;
}

QWidget *SchermoConCollegamento::PannelloBianco(QWidget *padre, const QRect &r)
{
    return Riquadro(padre, QStringLiteral("panLogo"), r, Qt::white);
}
