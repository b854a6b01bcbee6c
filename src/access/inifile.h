#pragma once
// Reading and writing one key of one section of a Windows INI text file.
// Writing changes the value of that one line (or adds the section or key) and
// leaves every other byte of the file as it was. A UTF-8 byte-order mark at
// the start of the file is no part of the first line, and stays where it is.
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace ini {

// Far above any file the program reads: beyond it the file is not what the
// program expects, and nothing past it is read.
inline constexpr qint64 kDimensioneMassima = 1 << 20;

// The value of key in section, trimmed; empty when the file, the section or
// the key is missing, or the file is not a regular file or cannot be read;
// nullopt when the file is longer than kDimensioneMassima (a damaged file).
// Names compare without case.
std::optional<QString> Leggi(const QString &percorso, const QString &sezione, const QString &chiave);

// Sets key in section to value, creating the file, the section or the key when
// missing. The new file takes the old one's place whole, on disk, or not at
// all: false when it cannot be written, and the file is then byte for byte as
// it was. A file that is not a regular file, is read-only or is longer than
// kDimensioneMassima is never rewritten, nor is one written that would be.
bool Scrivi(const QString &percorso, const QString &sezione, const QString &chiave,
            const QString &valore);

// The lines of an INI file as they stand, for a reader or writer of its own
// keys (the settings file is one, in UTF-8): every byte is kept.
struct Riga {
    QByteArray testo; // without the line end
    QByteArray fine;  // "\r\n", "\n", "\r" or empty for the last line
};
std::vector<Riga> Righe(const QByteArray &dati);

// Where a key stands: the line of its section's header (-1: none), the last
// non-blank line of that section, and the key's line (-1: none). `testo`
// decodes a line as the file is encoded. Only the first section of a name
// counts; names compare without case.
struct Posto {
    int sezione = -1;
    int ultima = -1;
    int chiave = -1;
};
Posto Trova(const std::vector<Riga> &righe, const QString &sezione, const QString &chiave,
            QString (*testo)(const QByteArray &));

} // namespace ini
