#pragma once
// The day's automatic copy of a year, made before the first change of the
// day to that year (a card saved, an import).
#include "archive/scrittore.h"
#include "backup/motore.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace copie {

struct EsitoAutomatica {
    bool fatta = false;    // a copy was made now
    bool avvisare = false; // a copy could not be made: tell the user, once
    QString percorso;
    QString messaggio;
};
// Before a change to the archive of `anno`: the first time on the day of
// `adesso`, copies that archive as it stands, with the password and settings
// files, into the copies folder ("Finorda-...-automatica-ANNO.tar.zst"), and
// lets the rotation go over the automatic copies. Later calls of the same day
// for the same year do nothing. A copy that fails is reported once a day and
// not tried again that day.
// With `forza` the copy is made even when the day's is done (the archive is
// about to lose a torn tail that the earlier copy may not hold).
EsitoAutomatica PrimaDellaModifica(const CartellaProgramma &cartella, const QString &anno, const QDateTime &adesso,
                                   bool forza = false);

// The day's copy as the writer's door takes it (archivio::ImpostaCopiaDelGiorno):
// each program sets it once at its start.
// `adesso` tells the day (by default the clock of the computer).
archivio::CopiaDelGiorno CopiaPerLaPorta(std::function<QDateTime()> adesso = {});

// How the copy of PrimaDellaModifica runs: `lavoro` does it, telling its
// progress, and the runner returns once it is over. Without a runner it runs
// right where it is asked for; the program with screens puts in, at start-up,
// one that runs it beside the screen and shows `testo` ("Copia di sicurezza
// dell'anno 2025...") in a small progress window when it takes longer than a
// moment.
using Esecutore = std::function<void(const QString &testo, const std::function<void(const Avanzamento &)> &lavoro)>;
// Puts in `esecutore` (empty: none); returns the one there before.
Esecutore ImpostaEsecutore(Esecutore esecutore);

} // namespace copie
