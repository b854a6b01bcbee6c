// The invoice numbers a causale names, and the words of a line's text that
// can be one.
#include "bank/numerifattura.h"
#include "bank/riconciliazione.h"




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

void NumeriFattura(const QString &causale, QStringList &numeri, QStringList &date)
{
    static const QRegularExpression kNumero(QStringLiteral("\\bn\\.\\s*(\\S(?:.*?\\S)?)\\s+del\\s+(\\d{2}/\\d{2}/\\d{4})"),
                                            QRegularExpression::CaseInsensitiveOption);
    auto it = kNumero.globalMatch(causale);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString n = m.captured(1).toUpper();
        n.remove(u' ');
        if (!n.isEmpty()) {
            numeri << n;
            date << m.captured(2);
        }
    }
}



// A word of invoices, its points taken out ("FATT." -> "FATT").
bool ParolaFattura(QStringView t)
{
    static constexpr std::array<QStringView, 23> kParole = {
        u"FATTURA", u"FATTURE", u"FATT", u"FAT", u"FT", u"FTT", u"FTR", u"N", u"NR", u"NUM", u"NUMERO", u"DOC",
        u"DOCUMENTO", u"RIF", u"NO", u"INVOICE", u"INV", u"FAKTURA", u"FATTURAN", u"FATTN", u"FTN", u"SALDO",
        u"ACCONTO"};
    return std::find(kParole.begin(), kParole.end(), t) != kParole.end();
}

bool SegnoDiNumero(QChar c) { return c == u'.' || c == QChar(0x00B0) || c == QChar(0x00BA) || c == u'#'; }

// Where a number glued to its word begins ("FT.17" -> 3, "NR°5" -> 3), or 0:
// one of the words, then points or degree signs, then a digit. The words are
// tried in this order, as a word that fails may still begin a shorter one.
qsizetype DopoPrefisso(QStringView t)
{
    static constexpr std::array<QStringView, 13> kPrefissi = {u"FATTURA", u"FATTURE", u"FATT", u"FAT", u"FTR",
                                                              u"FTT",     u"FT",      u"NR",   u"NUM", u"N",
                                                              u"RIF",     u"DOC",     u"INV"};
    for (const QStringView p : kPrefissi) {
        if (!t.startsWith(p))
            continue;
        qsizetype k = p.size();
        while (k < t.size() && SegnoDiNumero(t[k]))
            ++k;
        if (k < t.size() && t[k].isDigit())
            return k;
    }
    return 0;
}

// The tokens of `piano`, a line's text, which is made upper case and keeps
// what they point to.
std::vector<Gettone> Gettoni(QString &piano, const std::vector<bool> *inizi, const std::vector<bool> *fini)
{
    quint32 posizione = 0;
    std::vector<Gettone> r;
    int distanza = 99; // words since the last word of invoices
    // "PAG.FATT.N.17/A": a point next to a letter parts words, one between digits does not.
    piano = std::move(piano).toUpper();
    const qsizetype n = piano.size();
    QChar *d = piano.data();
    for (qsizetype i = 0; i < n; ++i)
        if (d[i] == u'.' && ((i > 0 && d[i - 1].isLetter()) || (i + 1 < n && d[i + 1].isLetter())))
            d[i] = u' ';
    // Words parted by blanks and , ; : ( ) [ ] " (read in place: a
    // statement's ten thousand lines each pass here).
    const auto separa = [](QChar c) {
        return c.isSpace() || c == u',' || c == u';' || c == u':' || c == u'(' || c == u')' || c == u'['
               || c == u']' || c == u'"';
    };
    for (qsizetype i = 0; i < n;) {
        while (i < n && separa(d[i]))
            ++i;
        const qsizetype inizio = i;
        while (i < n && !separa(d[i]))
            ++i;
        if (i == inizio)
            break;
        QStringView t(d + inizio, i - inizio);
        while (t.endsWith(u'.') || t.endsWith(u'-'))
            t.chop(1);
        if (t.size() <= 10) {
            QChar senza[10];
            qsizetype k = 0;
            for (const QChar c : t)
                if (c != u'.')
                    senza[k++] = c;
            const QStringView senzaPunti(senza, k);
            if (ParolaFattura(senzaPunti) || senzaPunti == u"N\u00B0" || senzaPunti == u"N#") {
                distanza = 0;
                continue;
            }
        }
        if (t == u"E" || t == u"&" || t == u"+" || t == u"DEL") {
            if (distanza < 99)
                --distanza; // joins numbers in a list: "fatture 17, 18 e 19"
            continue;
        }
        bool dopo = distanza <= 2;
        if (const qsizetype p = DopoPrefisso(t); p > 0) {
            t = t.sliced(p);
            dopo = true;
        }
        while (!t.isEmpty() && (t[0] == u'#' || t[0] == QChar(0x00B0) || t[0] == QChar(0x00BA)))
            t = t.sliced(1);
        if (!t.isEmpty()) {
            ++posizione;
            if (!inizi || (*inizi)[t.front().unicode()] || (*fini)[t.back().unicode()])
                r.push_back({t, dopo, posizione});
        }
        const bool numero = !t.isEmpty() && t[0].isDigit();
        distanza = numero && dopo ? 0 : distanza + 1;
    }
    return r;
}

// A text's hash, of two texts as of the two joined.
quint64 HashTesto(QStringView a, QStringView b)
{
    if (b.isEmpty())
        return XXH3_64bits(a.data(), size_t(a.size()) * sizeof(QChar));
    QChar unito[64];
    if (a.size() + b.size() > qsizetype(std::size(unito)))
        return HashTesto(a.toString().append(b));
    std::copy(a.begin(), a.end(), unito);
    std::copy(b.begin(), b.end(), unito + a.size());
    return XXH3_64bits(unito, size_t(a.size() + b.size()) * sizeof(QChar));
}


} // namespace banca
