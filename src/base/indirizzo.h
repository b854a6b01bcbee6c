#pragma once
// The address handed to the desktop for a text as the callers build it:
// document paths and "mailto:" links in double quotes, web addresses without.
#include <QString>
#include <QUrl>

namespace indirizzo {

// The URL for the text; invalid for an empty one.
QUrl PerDesktop(const QString &sCommand);

} // namespace indirizzo
