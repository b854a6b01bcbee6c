#pragma once
// The address handed to the desktop for a text as the callers build it:
// document paths and "mailto:" links in double quotes, web addresses without.
#include <QString>
#include <QUrl>

namespace indirizzo {

// The URL for the text; invalid for an empty one.
QUrl PerDesktop(const QString &sCommand);

// The quoted "mailto:" text for an e-mail address taken from a card: the
// address alone. The characters that would end it or start a part of their
// own ("?", "&", "#", "%", the double quote, blanks and control characters)
// are percent-encoded as part of it, so no header, body or attachment can
// ride along with an address written into the archive.
QString ComandoPosta(const QString &email);

// Told when the desktop could not open the text: the file or address, and why.
QString MessaggioNonAperto(const QString &sCommand, const QString &motivo);

// Why a document path could not be opened before it is handed over: empty
// when the file is there.
QString MotivoFileMancante(const QString &sCommand);

// What to install so that the system opens a file of this name's kind:
// "un lettore di PDF (per esempio: sudo apt install evince)".
QString ProgrammaDaInstallare(const QString &file);
// Why xdg-open did not open a file, from its exit status (xdg-utils: 1 wrong
// arguments, 2 the file missing, 3 a needed tool missing, 4 the action failed).
QString MotivoXdgOpen(int stato, const QString &file);

} // namespace indirizzo
