#include "importo.h"

#include "ui/testo.h"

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

namespace {

// General number format with 15 significant digits: fixed notation unless
// the value needs more than 15 integer digits or is below 0.00001, comma as
// decimal separator, no trailing zeros.
QString FormatoGenerale(long double r)
{
    if (r == 0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", r);
    QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    const int esp = s.mid(e + 1).toInt();
    QString cifre = s.left(e);
    const bool negativo = cifre.startsWith(QLatin1Char('-'));
    if (negativo)
        cifre.remove(0, 1);
    cifre.remove(QLatin1Char('.'));
    while (cifre.size() > 1 && cifre.endsWith(QLatin1Char('0')))
        cifre.chop(1);
    QString out;
    if (esp >= 15 || (r < 0.00001L && r > -0.00001L)) {
        out = cifre.left(1);
        if (cifre.size() > 1)
            out += QLatin1Char(',') + cifre.mid(1);
        out += QLatin1Char('E') + QString::number(esp);
    } else if (esp < 0) {
        out = QStringLiteral("0,") + QString(-esp - 1, QLatin1Char('0')) + cifre;
    } else if (cifre.size() > esp + 1) {
        out = cifre.left(esp + 1) + QLatin1Char(',') + cifre.mid(esp + 1);
    } else {
        out = cifre + QString(esp + 1 - cifre.size(), QLatin1Char('0'));
    }
    return negativo ? QLatin1Char('-') + out : out;
}

} // namespace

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
    QString s = FormatoGenerale(r);
    const qsizetype virgola = s.indexOf(QLatin1Char(','));
    if (virgola < 0)
        s += QStringLiteral(",00");
    else if (s.size() - virgola == 2)
        s += QLatin1Char('0');
    return s;
}

} // namespace importo
