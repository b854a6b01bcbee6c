#include "register/importo.h"

#include "base/formato.h"
#include "base/testo.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace importo {

std::optional<double> LeggiNumero(const QString &testo)
{
    static const QRegularExpression re(
        QStringLiteral("^\\+?(\\d+,?\\d*|,\\d+)([eE][+-]?\\d+)?$"));
    const QString t = testo::Trimmed(testo);
    if (!re.match(t).hasMatch())
        return std::nullopt;
    QByteArray c = t.toLatin1();
    c.replace(',', '.');
    char *fine = nullptr;
    const double v = std::strtod(c.constData(), &fine);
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
