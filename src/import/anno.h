#pragma once
// One scan of a year for an import, whatever its format: the year's archive
// found or not, every card handed to the importer's reading, and the year's
// identity kept when it did not change while it was read, so that the
// writer trusts the keys read then and does not read them again.
#include "archive/scansione.h"
#include "archive/scrittore.h"
#include "base/cartella.h"

#include <QString>

#include <functional>

namespace importazione {

struct AnnoScandito {
    bool letto = true;
    QString motivo;        // why it could not be read
    bool occupato = false; // another program held it
    // The year as it was when read (lunghezza -1: it changed meanwhile, or
    // was not read: the writer reads its keys again under its lock).
    archivio::ChiaviLette identita;
};

// Scans year `anno` of `cartella`, each card to `scheda` (false stops the
// scan, as a failure). A year that is not a year is not read ("anno non
// valido"); a year without an archive is read empty, one whose archive
// cannot be opened is not read (as ScandisciArchivio decides).
AnnoScandito ScandisciAnno(const CartellaProgramma &cartella, const QString &anno,
                           const std::function<bool(const RecordGrezzo &)> &scheda);

} // namespace importazione
