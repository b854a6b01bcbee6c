#pragma once
// The program's INI text files, read and written one way: the password file
// (Windows-1252, as the Windows programs that wrote it left it) and the
// settings file finorda.ini (UTF-8). Only the encoding and what a symbolic
// link in place of the file may lead to tell them apart.
//
// Reading. Lines end at CR LF, LF or CR; a UTF-8 byte-order mark at the start
// of the file is no part of the first line (whatever the encoding). "[name]"
// opens a section, ";" and "#" open a comment line, "key=value" sets a key.
// Names compare without case; only the first section of a name counts, and in
// it the first line of the key. A value is the text after the first "=",
// trimmed of blanks at both ends (spaces, tabs and the other characters Qt
// counts as blanks); one pair of quotes around all of it, "..." or '...', is
// then taken off and whatever they enclose is kept as it stands, blanks
// included. Any other character, control characters among them, is part of
// the value.
//
// Writing changes the lines of the keys it sets (or adds the section and the
// keys) and leaves every other byte of the file as it was, byte-order mark
// and line ends included: the new file is written whole beside the old one
// and takes its place on disk, readable by its owner alone, or the old one
// stays as it was. A file that is not a regular file, is read-only or is
// longer than kDimensioneMassima is never rewritten, nor is one written that
// would be. A value is written on one line: control characters become
// blanks, blanks at its ends go; a value enclosed in matching quotes is
// written inside a further pair of double quotes, so that it reads back as it
// was given.
#include <QList>
#include <QPair>
#include <QHash>
#include <QString>

#include <optional>

namespace ini {

// Far above any file the program reads: beyond it the file is not what the
// program expects, and nothing past it is read.
inline constexpr qint64 kDimensioneMassima = 1 << 20;

enum class Codifica {
    Windows1252, // "ANSI"; a character the code page lacks is written as "?"
    Utf8
};

// What a symbolic link found in place of the file leads to.
enum class Collegamento {
    // The file it leads to, wherever it lies, is read and rewritten.
    Segui,
    // Never written through: a write is refused while the name is a link.
    // Read only when the file it leads to (past every link) lies in the
    // folder of the link or below it; one leading elsewhere, or nowhere, is
    // read as a missing file. Replacing the link with a file of its own would
    // part the program from the file the user meant; writing through it
    // would change a file outside the program's folder, the program's mode
    // included.
    SoloNellaCartella
};

struct Formato {
    Codifica codifica;
    Collegamento collegamento;
};
inline constexpr Formato kFilePassword{Codifica::Windows1252, Collegamento::Segui};
inline constexpr Formato kFileImpostazioni{Codifica::Utf8, Collegamento::SoloNellaCartella};

// The value of `chiave` in `sezione`; empty when the file, the section or the
// key is missing, or the file is not a regular file or cannot be read;
// nullopt when the file is longer than kDimensioneMassima (a damaged file).
std::optional<QString> Leggi(const QString &percorso, const QString &sezione, const QString &chiave,
                             Formato formato = kFilePassword);

// Every key of `sezione` with its value (keys folded to small letters, the
// first of a key repeated kept), read in one pass of the file: for a caller
// that asks many keys of one section. Empty as Leggi is.
QHash<QString, QString> LeggiSezione(const QString &percorso, const QString &sezione, Formato formato = kFilePassword);

// Sets every key of `valori` in `sezione` in one rewrite of the file,
// creating the file, the section or the keys when missing. False when it
// cannot be written, and the file is then byte for byte as it was.
bool Scrivi(const QString &percorso, const QString &sezione, const QList<QPair<QString, QString>> &valori,
            Formato formato);
inline bool Scrivi(const QString &percorso, const QString &sezione, const QString &chiave, const QString &valore,
                   Formato formato = kFilePassword)
{
    return Scrivi(percorso, sezione, {{chiave, valore}}, formato);
}

} // namespace ini
