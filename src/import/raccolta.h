#pragma once
// Gathering the files of an import from what the user names, whatever the
// format: single files, folders searched at any depth, zip bundles and the
// bundles inside them. The format says which names it takes and how much it
// lets in (Formato); nothing is read into cards here.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace importazione {

struct FileRaccolto {
    QString origine; // for the user: the path, or "bundle.zip:member/path"
    QString nome;    // the bare file name as received
    QByteArray dati; // the file as received
    QString errore;  // when it could not be taken at all (then dati is empty)
};

using NomeAccettato = std::function<bool(const QString &nome)>;

// Bundles inside bundles are opened down to this many levels.
inline constexpr int kLivelliRaccolte = 4;

// The files taken out of bundles stay in memory until the import ends, and a
// few megabytes of a bundle can inflate into gigabytes. So the files taken
// out of all the bundles of one gathering hold at most this much: from the
// first member that would go beyond it, every member left is refused, each
// by its name, and can be imported on its own later. 256 MB is some
// thousands of ordinary invoices, or hundreds with their attachments.
inline constexpr qint64 kEstrattiMassimi = 256LL * 1024 * 1024;

// A member that has inflated beyond kSogliaRapporto and to more than
// kRapportoMassimo times the compressed bytes it took is refused as it is
// read, before it grows further. Deflate reaches at most about 1030 to 1 (a
// file of blanks or zeros); an invoice of twenty thousand lines alike but
// for their number packs to 88 to 1 with deflate and to 220 to 1 with bzip2,
// so 500 to 1 stops no invoice and catches every bundle made to fill memory.
// Below a megabyte the ratio says nothing worth a refusal.
inline constexpr qint64 kSogliaRapporto = 1024 * 1024;
inline constexpr qint64 kRapportoMassimo = 500;

// What one format takes, and how much.
struct Formato {
    NomeAccettato accettato;                         // the names of its files (bundles are always opened)
    qint64 dimensioneMassima = 64LL * 1024 * 1024;   // a file or member beyond it is refused
    int membriMassimi = 5000;                        // a bundle holding more of its files is refused whole
    QString membri = QStringLiteral("file");         // how that refusal names them ("fatture")
    qint64 estrattiMassimi = kEstrattiMassimi;       // all that the bundles of one gathering give
};

// True for a zip bundle's name.
bool NomeZip(const QString &nome);

// Every file of the format in the paths given, in order: a file named
// directly is always taken (whatever its name, a ".zip" is opened as a
// bundle), a folder is searched at any depth for the format's files and
// ".zip" files in name order; a file is taken once however often it is
// named or met. An unreadable folder and a link to nothing each give an
// entry with their reason. A bundle is read from its file as it goes, one
// member at a time, never whole into memory. A file over the format's size,
// a member inflating beyond kRapportoMassimo to 1, the members beyond
// `estrattiMassimi` bytes taken out of bundles in all, each give one entry
// with its error; so does a damaged bundle, or one with more than
// `membriMassimi` of the format's files.
std::vector<FileRaccolto> RaccogliFile(const QStringList &percorsi, const Formato &formato);
// The same with the usual limits.
std::vector<FileRaccolto> RaccogliFile(const QStringList &percorsi, const NomeAccettato &accettato);

// The files of a zip bundle held in memory, with the same limits.
std::vector<FileRaccolto> DaZip(const QByteArray &zip, const QString &origine, const Formato &formato);

} // namespace importazione
