#pragma once
// The files of the copies, below every part of the copies: paths, temporary
// files that nobody takes for leftovers, renames that never replace a copy,
// the copies folder that only its owner may enter.
#include "base/cartella.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace copie::file {

QByteArray Locale(const QString &percorso);
// `cartella`/`nome`, one slash between them.
QString Unisci(const QString &cartella, const QString &nome);
// The system's reason for the last failed call, as the program tells it.
QString Sistema();

// A new file ".<prefisso>-<16 hex digits>.parziale" of the folder, made with a
// name no other file has and held (the system's lock) while it is written;
// the descriptor, or -1 with errno set.
int NuovoTemporaneo(const QString &cartella, const QString &prefisso, QString &percorso);

// Renames without ever replacing a file of the new name: false with EEXIST
// when one is there. Where the file system cannot promise it in one call
// (some USB sticks), the name is checked first.
bool RinominaSenzaSostituire(const QString &da, const QString &a);

// The folder a copy goes into, made when missing; the program's own copies
// folder holds every archive and the password file, and only its owner may
// enter it.
bool CreaCartella(const CartellaProgramma &cartella, const QString &destinazione);

// A year archive's member name: "AAAA.eur" at the top of the copy.
std::optional<QString> AnnoDelMembro(const QString &nome);

} // namespace copie::file
