#pragma once
// TMisc::Open hands a document path, a web address or a "mailto:" link to the
// desktop, which opens it with the program registered for it. Never a shell
// command line: the text becomes a URL and goes to QDesktopServices.
#include "base/indirizzo.h"

#include <QString>

class TMisc
{
public:
    // The URL for a text as the callers build it: paths and "mailto:" links in
    // double quotes, web addresses without.
    static QUrl Indirizzo(const QString &sCommand) { return indirizzo::PerDesktop(sCommand); }
    // Opens it; false when the desktop could not.
    static bool Open(const QString &sCommand);
};
