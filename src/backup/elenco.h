#pragma once
// The list of a folder's copies with their verdicts. A copy recorded as
// checked, whose file has not changed since, is listed from its record; the
// others are read whole, checked and recorded. Any folder may be listed: the
// program's Copie/ or one the user chose, such as a USB stick.
#include "backup/motore.h"

#include <QList>
#include <QString>

namespace copie {

enum class Controllo {
    Nuove, // only the copies without a record, or changed since
    Tutte  // every copy, read whole anew
};

// The copies of a folder, newest first. Stopping the progress leaves each
// copy not yet read with its recorded verdict, or without one (`controllata`
// not valid) when it has none.
QList<InfoCopia> Elenco(const QString &cartellaCopie, const Avanzamento &avanzamento = {},
                        Controllo controllo = Controllo::Nuove);

// Reads one copy whole, checks it and records its verdict.
InfoCopia Verifica(const QString &percorso, const Avanzamento &avanzamento = {});

// Deletes a copy (a file named as a copy) and its record; false with the reason.
bool Elimina(const QString &percorso, QString &errore);

// "integra", "danneggiata", or "non controllata" for a check that was stopped.
QString TestoStato(const InfoCopia &copia);

// The text of a size: "512 byte", "3,4 KB", "341,4 MB".
QString TestoDimensione(qint64 byte);

} // namespace copie
