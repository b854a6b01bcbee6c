#pragma once
// Gathering invoice files from what the user names: single files (".xml",
// ".p7m"), zip bundles holding them at any depth, and folders holding either.
// Every other member or file is ignored. Nothing is read into cards here.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace raccolta {

// A bundle holding more invoices than this is refused whole.
inline constexpr int kFattureMassime = 5000;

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
// is searched at any depth for ".xml", ".p7m" and ".zip" files in name order.
// A file over 20 MB, a damaged bundle, or one with more than kFattureMassime
// invoices gives one entry with its error.
std::vector<FileRicevuto> Raccogli(const QStringList &percorsi);

// The invoices of a zip bundle held in memory.
std::vector<FileRicevuto> DaZip(const QByteArray &zip, const QString &origine);

} // namespace raccolta
