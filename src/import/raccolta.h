#pragma once
// Gathering the files of an import from what the user names, whatever the
// format: a file named directly is always taken; a folder is searched at any
// depth for the names the format takes; zip bundles, and zips inside them,
// are opened and their members taken the same way. Nothing is read into
// cards here.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace importazione {

struct FileRaccolto {
    QString origine; // the path, or "bundle.zip:member/path"
    QString nome;    // the bare file name
    QByteArray dati;
    QString errore;  // when it could not be taken (then dati is empty)
};

// A file this large (or a member inflating beyond it) is refused with its reason.
inline constexpr qint64 kFileMassimo = 64LL * 1024 * 1024;
// Zips inside zips are opened this deep.
inline constexpr int kProfonditaMassima = 4;

using NomeAccettato = std::function<bool(const QString &nome)>;

// True for a zip bundle's name.
bool NomeZip(const QString &nome);

std::vector<FileRaccolto> Raccogli(const QStringList &percorsi, const NomeAccettato &accettato);

} // namespace importazione
