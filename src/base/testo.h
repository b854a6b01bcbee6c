#pragma once
// Text rules shared by every screen and by the command-line tool.
#include <QString>

namespace testo {

// Leading and trailing characters of code 32 or less removed.
QString Trimmed(const QString &s);
// Only the letters a..z become capitals; accented letters stay as they are.
QString UpperAscii(const QString &s);
// Only the letters A..Z become small letters (search and filter folding).
QString LowerAscii(const QString &s);
// Append blanks, then cut to exactly n characters.
QString Fit(const QString &s, int n);
// The text as QString::simplified() gives it: itself, without a copy, when
// it holds single blanks alone between its words (most texts read from
// files do), else simplified.
QString Semplificato(const QString &s);

} // namespace testo
