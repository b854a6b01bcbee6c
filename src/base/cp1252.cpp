/*
 * Converts between Windows-1252 bytes and QString, one byte per UTF-16 unit each way; both
 * directions rest on the table of bytes 80 to 9F.
 */
#include "base/cp1252.h"

#include <array>

namespace cp1252 {
namespace {

// Bytes 80..9F; the others are the same as Latin-1.
constexpr std::array<char16_t, 32> kAlti = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int ByteDi(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // A linear search of the 32 entries; -1 tells the caller that no byte holds the character.
    for (int i = 0; i < 32; ++i)
        if (kAlti[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

QString Decodifica(const char *data, qsizetype len)
{
    // Latin-1 for everything, then the few bytes 80..9F that differ.
    QString r = QString::fromLatin1(data, len);
    QChar *out = nullptr;
    for (qsizetype i = 0; i < len; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b >= 0x80 && b < 0xA0) {
            // Taken only at the first byte that needs it; index i matches because fromLatin1 gives
            // one character per byte.
            if (!out)
                out = r.data();
            out[i] = QChar(kAlti[b - 0x80]);
        }
    }
    return r;
}

QByteArray Codifica(const QString &s)
{
    QByteArray r(s.size(), Qt::Uninitialized);
    CodificaIn(s, r.data());
    return r;
}

void CodificaIn(QStringView s, char *out)
{
    for (const QChar c : s) {
        const int b = ByteDi(c.unicode());
        *out++ = static_cast<char>(b < 0 ? '?' : b);
    }
}

bool Rappresentabile(const QString &s)
{
    for (QChar c : s)
        if (ByteDi(c.unicode()) < 0)
            return false;
    return true;
}

} // namespace cp1252
