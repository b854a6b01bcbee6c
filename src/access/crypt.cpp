/*
 * Scrambles a password into upper-case hexadecimal pairs and turns it back. The low byte of each
 * character is XORed with the high byte of a running 16-bit key. The key then advances from the
 * scrambled byte. Encoder and decoder start from the same key and feed it the same bytes, so they
 * stay in step.
 */
#include "access/crypt.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint16_t kChiaveIniziale = 48213;
constexpr std::uint16_t kMoltiplicatore = 37591;
constexpr std::uint16_t kAddendo = 29437;

std::uint16_t Aggiorna(std::uint16_t chiave, std::uint8_t s)
{
    // In 32 unsigned bits: two 16-bit values would be multiplied as int and
    // their product can overflow it. The key keeps its low 16 bits.
    const auto somma = static_cast<std::uint16_t>(s + chiave);
    const auto prodotto = static_cast<std::uint16_t>(std::uint32_t{somma} * kMoltiplicatore);
    return static_cast<std::uint16_t>(prodotto + kAddendo);
}

int CifraHex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString EncodePassword(const QString &testo)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::uint16_t chiave = kChiaveIniziale;
    QString r;
    r.reserve(testo.size() * 2);
    for (QChar ch : testo) {
        // Only the low byte is kept, so U+0141 scrambles exactly like U+0041.
        const auto c = static_cast<std::uint8_t>(ch.unicode() & 0xFF);
        const auto s = static_cast<std::uint8_t>(c ^ (chiave >> 8));
        r += QLatin1Char(kHex[s >> 4]);
        r += QLatin1Char(kHex[s & 0x0F]);
        // The key is fed the scrambled byte rather than the clear one, because the decoder has
        // only that byte and must advance the key the same way.
        chiave = Aggiorna(chiave, s);
    }
    return r;
}

std::optional<QString> DecodePassword(const QString &testo)
{
    // Integer halving: five digits give two pairs.
    const qsizetype n = testo.size() / 2;
    std::vector<std::uint8_t> byte;
    byte.reserve(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const int a = CifraHex(testo.at(2 * i));
        const int b = CifraHex(testo.at(2 * i + 1));
        if (a < 0 || b < 0)
            return std::nullopt;
        byte.push_back(static_cast<std::uint8_t>(a * 16 + b));
    }
    std::uint16_t chiave = kChiaveIniziale;
    QString r;
    r.reserve(n);
    for (std::uint8_t s : byte) {
        // Each byte yields a character from U+0000 to U+00FF. An empty input gives an empty
        // string, not nullopt.
        r += QChar(char16_t(s ^ (chiave >> 8)));
        chiave = Aggiorna(chiave, s);
    }
    return r;
}
