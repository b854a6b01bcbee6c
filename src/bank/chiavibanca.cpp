// The key each statement line leaves on the card it makes or settles.
#include "bank/chiavibanca.h"
#include "bank/nomi.h"
#include "bank/riconciliazione.h"



#include "base/impronte.h"
#include "base/paralleli.h"
#include "import/chiavi.h"

#include <QRegularExpression>
#include <QSet>

#include <thread>
#include <unordered_map>

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <array>
#include <bitset>
#include <map>
#include <optional>
#include <set>


namespace banca {

using paralleli::InDueMeta;

namespace {

// Appends a text as UTF-8: the ASCII of most bank texts byte by byte.
void AggiungiUtf8(QByteArray &b, QStringView t)
{
    for (const QChar c : t)
        if (c.unicode() >= 0x80) {
            b += t.toUtf8();
            return;
        }
    const qsizetype da = b.size();
    b.resize(da + t.size());
    char *d = b.data() + da;
    for (const QChar c : t)
        *d++ = char(c.unicode());
}

// The key of a line with the bank's reference `riferimento` (empty: none);
// `conto` is the account's IBAN as Iban() gives it, `piegato` the line's text
// and counterparty folded (Maiuscolo), when known already. `base` is a buffer
// kept between calls.
QByteArray Chiave(const QString &conto, const Riga &r, QStringView riferimento, int rango, QByteArray &base,
                  const QString &piegato = QString())
{
    base.resize(0);
    AggiungiUtf8(base, conto);
    if (!riferimento.isEmpty()) {
        base += "|R|";
        AggiungiUtf8(base, riferimento.trimmed());
    } else {
        base += "|T|";
        AggiungiUtf8(base, r.contabile.toString(QStringLiteral("yyyyMMdd")));
        base += '|';
        base += QByteArray::number(r.centesimi);
        base += '|';
        AggiungiUtf8(base, piegato.isNull() ? Maiuscolo(r.testo + QLatin1Char(' ') + r.controparte) : piegato);
        base += '|';
        base += QByteArray::number(rango);
    }
    const QByteArray h = impronte::Sha1(base);
    static constexpr char kCifre[] = "0123456789abcdef";
    QByteArray k(21, Qt::Uninitialized);
    char *d = k.data();
    std::memcpy(d, "[EC ", 4);
    for (int i = 0; i < 8; ++i) {
        d[4 + 2 * i] = kCifre[(uchar(h[i]) >> 4) & 15];
        d[5 + 2 * i] = kCifre[uchar(h[i]) & 15];
    }
    d[20] = ']';
    return k;
}

} // namespace

// The settings section of the lines left out, by their keys.
const QString &SezioneEscluse()
{
    static const QString s = QStringLiteral("Estratto conto: righe escluse");
    return s;
}
// "[EC 0123abcd...]" -> "0123abcd...": a key the settings file holds as it is.
QString ChiaveEsclusa(const QByteArray &chiave)
{
    QByteArray k = chiave;
    if (k.startsWith("[EC "))
        k = k.mid(4);
    if (k.endsWith(']'))
        k.chop(1);
    return QString::fromLatin1(k).toLower();
}
QByteArray ChiaveRiga(const QString &iban, const Riga &r, int rango)
{
    QByteArray base;
    return Chiave(Iban(iban), r, r.riferimentoBanca, rango, base);
}

std::vector<QByteArray> ChiaviRighe(const Estratto &e)
{
    const size_t n = e.righe.size();
    const QString conto = Iban(e.iban);
    // Each line's key as the first of its kind, its folded text hashed and
    // given back at once, on two threads; then the ranks of identical lines
    // counted in the statement's order, and the few that are not the first
    // keyed again with their rank. No folded text of a whole statement is
    // held at once.
    std::vector<QByteArray> k(n);
    std::vector<quint64> impronte(n, 0);
    InDueMeta(n, [&](size_t da, size_t a) {
        QByteArray base;
        for (size_t i = da; i < a; ++i) {
            const Riga &r = e.righe[i];
            if (r.riferimentoBanca.isEmpty()) {
                const QString piegato = Maiuscolo(r.testo + QLatin1Char(' ') + r.controparte);
                const quint64 seme = quint64(r.contabile.toJulianDay()) * 0x9E3779B97F4A7C15ULL ^ quint64(r.centesimi);
                impronte[i] = XXH3_64bits_withSeed(piegato.constData(), size_t(piegato.size()) * sizeof(QChar), seme);
                k[i] = Chiave(conto, r, QStringView(), 1, base, piegato);
            } else {
                k[i] = Chiave(conto, r, r.riferimentoBanca, 1, base);
            }
        }
    });
    // Identical lines told apart by their rank: counted by a 64-bit hash of
    // the date, the amount and the folded text rather than by a copy of them;
    // a reference a bank repeats keeps its lines apart.
    std::unordered_map<quint64, int> uguali;
    QHash<QString, int> riferimenti;
    uguali.reserve(n);
    QByteArray base;
    for (size_t i = 0; i < n; ++i) {
        const Riga &r = e.righe[i];
        if (r.riferimentoBanca.isEmpty()) {
            if (const int rango = ++uguali[impronte[i]]; rango > 1)
                k[i] = Chiave(conto, r, QStringView(), rango, base);
        } else if (const int rango = ++riferimenti[r.riferimentoBanca]; rango > 1) {
            k[i] = Chiave(conto, r, QString(r.riferimentoBanca + QLatin1Char('#') + QString::number(rango)), rango, base);
        }
    }
    return k;
}

QByteArrayView ChiaveBancaDellaScheda(QByteArrayView nota) { return importazione::PrimaChiave(nota, "EC"); }

} // namespace banca
