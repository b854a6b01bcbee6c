#include "register/importo.h"

#include "base/formato.h"
#include "base/testo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace importo {

std::optional<double> LeggiNumero(const QString &testo)
{
    // One pass, no backtracking: [+] digits [, digits] [e|E [+|-] digits],
    // with at least one digit before the exponent. The text handed to the
    // conversion has the point as decimal separator and is converted in the
    // "C" locale, whatever the locale of the process.
    const QString t = testo::Trimmed(testo);
    const qsizetype n = t.size();
    qsizetype i = 0;
    QByteArray c;
    c.reserve(n);
    const auto cifre = [&] {
        qsizetype quante = 0;
        for (; i < n && t[i] >= u'0' && t[i] <= u'9'; ++i, ++quante)
            c += static_cast<char>(t[i].unicode());
        return quante;
    };
    if (i < n && t[i] == u'+')
        ++i;
    qsizetype mantissa = cifre();
    if (i < n && t[i] == u',') {
        ++i;
        c += '.';
        mantissa += cifre();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        c += 'e';
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            c += static_cast<char>(t[i++].unicode());
        if (cifre() == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    static const locale_t kC = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    char *fine = nullptr;
    const double v = ::strtod_l(c.constData(), &fine, kC);
    if (fine == c.constData() || *fine != '\0' || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString Normalizza(const QString &testo)
{
    if (testo::Trimmed(testo).isEmpty())
        return QStringLiteral("0,00");
    const auto v = LeggiNumero(testo);
    if (!v)
        return QStringLiteral("0,00");
    // Products and sums in extended precision (64-bit mantissa): a value held
    // as slightly less than 2.675 stays below 267.5 and rounds down.
    const long double centesimi = std::trunc(static_cast<long double>(*v) * 100.0L + 0.5L);
    const long double r = centesimi / 100.0L;
    QString s = formato::Generale(r);
    const qsizetype virgola = s.indexOf(QLatin1Char(','));
    if (virgola < 0)
        s += QStringLiteral(",00");
    else if (s.size() - virgola == 2)
        s += QLatin1Char('0');
    return s;
}

} // namespace importo
