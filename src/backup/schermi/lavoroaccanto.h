#pragma once
// Long work of the copies beside the screen: the work runs on a thread of its
// own while the screens keep drawing; a progress window appears once the
// work has taken longer than a moment, and its Annulla (where the work may be
// stopped) asks the work to stop at its next step. Meanwhile the keyboard and
// the mouse reach the progress window only, so that no command starts twice.
#include "backup/motore.h"

#include <QString>

#include <functional>

class QWidget;

namespace lavoroaccanto {

struct Finestra {
    QString testo;             // what is being done, "Creazione della copia completa..."
    QString nome;              // the progress window's objectName
    bool fermabile = true;     // offers Annulla
    int attesaMs = 400;        // shown only when the work lasts longer
};

// Runs `lavoro` beside the screen of `padre` and returns once it is over.
// Without a QApplication, or away from its thread, the work runs right here.
void Esegui(QWidget *padre, const Finestra &finestra, const std::function<void(const copie::Avanzamento &)> &lavoro);

// Puts in the runner of the day's automatic copy for the program's screens
// (a small window "Copia di sicurezza dell'anno 2025...", without Annulla:
// the save or import goes on once the copy is over); the destructor puts the
// earlier one back.
class CopiaAutomaticaConFinestra
{
public:
    CopiaAutomaticaConFinestra();
    ~CopiaAutomaticaConFinestra();
    CopiaAutomaticaConFinestra(const CopiaAutomaticaConFinestra &) = delete;
    CopiaAutomaticaConFinestra &operator=(const CopiaAutomaticaConFinestra &) = delete;

private:
    std::function<void(const QString &, const std::function<void(const copie::Avanzamento &)> &)> m_prima;
};

inline const QString kFinestraAutomatica = QStringLiteral("dlgCopiaAutomatica");

} // namespace lavoroaccanto
