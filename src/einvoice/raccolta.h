#pragma once
// The invoice files of an import, gathered by the shared gatherer
// (import/raccolta.h): single files (".xml", ".p7m"), zip bundles holding
// them at any depth, and folders holding either. Every other member or file
// is ignored.
#include "import/raccolta.h"

namespace raccolta {

using importazione::kEstrattiMassimi;
using importazione::kLivelliRaccolte;
using FileRicevuto = importazione::FileRaccolto;

// A bundle holding more invoices than this is refused whole.
inline constexpr int kFattureMassime = 5000;

// True for a name that an invoice file carries: ".xml" or ".p7m" (any case).
bool NomeDiFattura(const QString &nome);

// The invoices' format: their names, 20 MB a file, kFattureMassime a bundle,
// `estrattiMassimi` bytes out of all the bundles of one gathering.
importazione::Formato Fatture(qint64 estrattiMassimi = kEstrattiMassimi);

// importazione::RaccogliFile and DaZip for invoices.
std::vector<FileRicevuto> RaccogliFatture(const QStringList &percorsi, qint64 estrattiMassimi = kEstrattiMassimi);
std::vector<FileRicevuto> DaZip(const QByteArray &zip, const QString &origine,
                                qint64 estrattiMassimi = kEstrattiMassimi);

} // namespace raccolta
