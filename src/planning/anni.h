#pragma once
// The years of a program folder: every "AAAA.eur" archive in it.
#include "archive/scansione.h"
#include "base/cartella.h"

#include <QStringList>

#include <functional>

namespace pianificazione {

// The years whose archive is in the folder, in order.
QStringList Anni(const CartellaProgramma &cartella);

// Every card of every year, the years in order, each handed to `fai` with
// its year (false ends that year's reading). Returns the years whose archive
// could not be read.
QStringList ScandisciAnni(const CartellaProgramma &cartella,
                          const std::function<bool(const QString &anno, const RecordGrezzo &r)> &fai);

} // namespace pianificazione
