#pragma once
// The documents attached to a card. Each lies in the attachments folder of the
// program folder under its own bare name; a card keeps only the names and
// their descriptions. Copies are made when a file is chosen and never deleted.
#include "base/cartella.h"
#include "base/messaggi.h"

#include <QString>

#include <functional>
#include <optional>

namespace allegati {

// The open-file dialog: its title and its one filter entry, which reads
// "Tutti i file (*.*)" and shows every file, with or without an extension.
inline const QString kTitoloScelta = QStringLiteral("Selezionare il file da allegare:");
inline const QString kFiltro = QStringLiteral("Tutti i file (*.*) (*)");

// Asked before a file of the same name in the folder is replaced.
Messaggio DomandaSovrascrittura();

// The name a chosen file takes in a slot: its name without the folder. Empty
// when the dialog was cancelled.
QString NomeScelto(const QString &percorso);

// A slot can be opened when its trimmed name is not empty.
bool Apribile(const QString &nome);

// How a copy into the folder ended.
enum class Esito {
    Copiato,   // the chosen file is now in the folder under its name
    Tenuto,    // the user kept the file already there: nothing copied
    Fallito,   // name not bare, folder not creatable, source unreadable, target locked
};

// Copies the file at `sorgente` into the attachments folder under `nome`
// (trimmed), creating the folder with its parents when missing. When the
// folder already holds a file of that name, `sovrascrivere` is asked first
// and false keeps it. A name that is not a bare file name is never written.
// Nothing is reported here: the caller keeps the name whatever the outcome.
Esito Allega(const CartellaProgramma &cartella, const QString &sorgente, const QString &nome,
             const std::function<bool()> &sovrascrivere);

// What the desktop is handed to open the attachment named `nome` (trimmed):
// its full path in double quotes. nullopt for an empty name or one that is not
// a bare file name, which is never opened.
std::optional<QString> ComandoApertura(const CartellaProgramma &cartella, const QString &nome);

} // namespace allegati
