#pragma once
// The years of a program folder: every "AAAA.eur" archive in it.
#include "base/cartella.h"

#include <QStringList>

namespace pianificazione {

// The years whose archive is in the folder, in order.
QStringList Anni(const CartellaProgramma &cartella);

} // namespace pianificazione
