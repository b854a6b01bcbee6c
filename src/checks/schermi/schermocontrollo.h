#pragma once
// What the codice fiscale and partita IVA check screens share: their layout
// and the way a verdict is shown.
#include "base/messaggi.h"
#include "ui/servizi.h"

#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace schermocontrollo {

// Title picture, instruction, field, buttons.
void Componi(QDialog *d, int larghezza, const QString &immagine, const QString &istruzione, QLabel *&lblTitolo,
             QLineEdit *&campo, const QString &nomeCampo, int massimo, QPushButton *&controlla, QPushButton *&chiudi);
// Shows the verdict; a final one closes the screen, the length warning sends
// the user back to the field.
void MostraVerdetto(QDialog *d, Servizi &servizi, const Messaggio &m, bool definitivo, QLineEdit *campo);

} // namespace schermocontrollo
