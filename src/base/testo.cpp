/*
 * Small text helpers whose folding and trimming look only at ASCII letters and at codes up to 32,
 * so accented letters and other Unicode characters pass through unchanged.
 */
#include "base/testo.h"

namespace testo {

QString Trimmed(const QString &s)
{
    qsizetype b = 0, e = s.size();
    // Unlike QString::trimmed, every control code up to 32 is removed while a non-breaking space
    // (U+00A0) stays: "\x01 ab\t" gives "ab".
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

QString UpperAscii(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 32);
    return r;
}

QString LowerAscii(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    return r;
}

QString Fit(const QString &s, int n)
{
    QString r = s;
    // Fit("ab", 4) gives "ab  " and Fit("abcdef", 4) gives "abcd".
    if (r.size() < n)
        r += QString(n - r.size(), QLatin1Char(' '));
    return r.left(n);
}

namespace {

// True when folding the white space would change nothing: no blank at the
// ends, no white space but single blanks.
bool Semplice(const QString &t)
{
    const QChar *p = t.constData();
    const qsizetype n = t.size();
    if (n == 0)
        return true;
    if (p[0] == u' ' || p[n - 1] == u' ')
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        // p[i + 1] is read only when c is a blank, and after the check above a blank is never the
        // last character. "a  b" stops here at its first blank and goes to simplified().
        if (c <= u' ' && (c != u' ' || p[i + 1] == u' '))
            return false;
        // Non-ASCII white space such as U+00A0 is also folded by simplified(), so it sends the
        // text there too.
        if (c > 0x7f && p[i].isSpace())
            return false;
    }
    return true;
}

} // namespace

QString Semplificato(const QString &s) { return Semplice(s) ? s : s.simplified(); }

} // namespace testo
