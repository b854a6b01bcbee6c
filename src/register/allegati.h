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

// The longest name a card holds for an attachment.
inline constexpr int kLunghezzaNome = 250;

// A name the card can hold and that names the same file once stored: each
// character that Windows-1252 lacks becomes "_", blanks and control
// characters at both ends go, and a name longer than the card holds is
// shortened before its extension, which is kept.
QString NomeArchiviabile(const QString &nome);

// How a copy into the folder ended.
enum class Esito {
    Copiato,      // the chosen file is now in the folder under the name given back
    Tenuto,       // the user kept the file already there: nothing copied
    Fallito,      // name not bare, folder not creatable, source unreadable, target locked
    Collegamento, // the folder holds a link under that name: nothing written
};

struct EsitoAllega {
    Esito esito = Esito::Fallito;
    QString nome; // the name the slot shows: the file's name in the folder
};

// Copies the file at `sorgente` into the attachments folder, creating the
// folder with its parents when missing, under `nome` made holdable by the
// card (NomeArchiviabile). When the name had to change and the folder holds
// another file of the new name, a free name is taken ("nome (2).pdf"); when it
// is the name as chosen, `sovrascrivere` is asked first and false keeps the
// file there. A link in the folder is never followed or replaced. The copy
// keeps the permission bits of its source.
EsitoAllega Allega(const CartellaProgramma &cartella, const QString &sorgente, const QString &nome,
                   const std::function<bool()> &sovrascrivere);

// Told once when the file was copied under another name than its own.
Messaggio MessaggioNomeCambiato(const QString &usato);
// Told when the folder holds a link under the name of the chosen file.
Messaggio MessaggioCollegamento(const QString &nome);

// What the desktop is handed to open the attachment named `nome` (trimmed):
// its full path in double quotes. nullopt for an empty name or one that is not
// a bare file name, which is never opened.
std::optional<QString> ComandoApertura(const CartellaProgramma &cartella, const QString &nome);

} // namespace allegati
