#pragma once
// Gathering invoice files from what the user names: single files (".xml",
// ".p7m"), zip bundles holding them at any depth, and folders holding either.
// Every other member or file is ignored. Nothing is read into cards here.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace raccolta {

// Bundles inside bundles are opened down to this many levels.
inline constexpr int kLivelliRaccolte = 4;

// A bundle holding more invoices than this is refused whole.
inline constexpr int kFattureMassime = 5000;

// The files taken out of bundles stay in memory until the import ends, and a
// few megabytes of a bundle can inflate into gigabytes. So the files taken
// out of all the bundles of one gathering hold at most this much: from the
// first member that would go beyond it, every invoice member left is refused,
// each by its name, and can be imported on its own later. 256 MB is some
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

struct FileRicevuto {
    QString origine;    // for the user: the path, or "bundle.zip:member/path"
    QString nome;       // the bare file name as received ("IT0123_A1.xml.p7m")
    QByteArray dati;    // the file as received (the signed file itself for a .p7m)
    QString errore;     // when it could not be taken at all (then dati is empty)
};

// True for a name that an invoice file carries: ".xml" or ".p7m" (any case).
bool NomeDiFattura(const QString &nome);
// True for a zip bundle's name.
bool NomeDiRaccolta(const QString &nome);

// Every invoice file in the paths given, in order: a file named directly is
// always taken (whatever its name, a ".zip" is opened as a bundle), a folder
// is searched at any depth for ".xml", ".p7m" and ".zip" files in name order;
// a file is taken once however often it is named or met. An unreadable
// folder and a link to nothing each give an entry with their reason.
// A bundle is read from its file as it goes, one member at a time, never
// whole into memory. A file over 20 MB, a member inflating beyond
// kRapportoMassimo to 1, the members beyond `estrattiMassimi` bytes taken
// out of bundles in all (see kEstrattiMassimi), each give one entry with its
// error; so does a damaged bundle, or one with more than kFattureMassime
// invoices.
std::vector<FileRicevuto> Raccogli(const QStringList &percorsi, qint64 estrattiMassimi = kEstrattiMassimi);

// The invoices of a zip bundle held in memory, with the same limits.
std::vector<FileRicevuto> DaZip(const QByteArray &zip, const QString &origine,
                                qint64 estrattiMassimi = kEstrattiMassimi);

} // namespace raccolta
