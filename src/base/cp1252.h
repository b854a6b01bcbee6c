#pragma once
// Windows-1252 both ways. The five bytes that the code page leaves undefined
// (81, 8D, 8F, 90, 9D) map to the control characters of the same code, as the
// Windows conversion does, so every byte reads back as it was written.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace cp1252 {

QString Decodifica(const char *data, qsizetype len);
inline QString Decodifica(const QByteArray &b) { return Decodifica(b.constData(), b.size()); }
// A character that the code page cannot hold becomes "?".
QByteArray Codifica(const QString &s);
// The same into `out`, which has room for s.size() bytes.
void CodificaIn(QStringView s, char *out);
// True when every character of s has a place in the code page.
bool Rappresentabile(const QString &s);

} // namespace cp1252
