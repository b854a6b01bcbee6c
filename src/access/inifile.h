#pragma once
// Reading and writing one key of one section of a Windows INI text file.
// Writing changes the value of that one line (or adds the section or key) and
// leaves every other byte of the file as it was.
#include <QString>

namespace ini {

// The value of key in section, trimmed; empty when the file, the section or
// the key is missing or the file cannot be read. Names compare without case.
QString Leggi(const QString &percorso, const QString &sezione, const QString &chiave);

// Sets key in section to value, creating the file, the section or the key when
// missing. False when the file cannot be written; the file is then unchanged.
bool Scrivi(const QString &percorso, const QString &sezione, const QString &chiave,
            const QString &valore);

} // namespace ini
