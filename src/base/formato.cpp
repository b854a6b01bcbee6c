#include "base/formato.h"

#include <cstdio>

#include <QLocale>
#include <QRegularExpression>

namespace formato {

QString TestoData(const QDate &d)
{
    int a = 0, m = 0, g = 0;
    d.getDate(&a, &m, &g);
    if (!d.isValid() || a < 1 || a > 9999)
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    // Written by hand: the locale's formatting costs more than the rest of
    // making a card when thousands are made at once.
    const char16_t t[10] = {char16_t(u'0' + g / 10),        char16_t(u'0' + g % 10),        u'/',
                            char16_t(u'0' + m / 10),        char16_t(u'0' + m % 10),        u'/',
                            char16_t(u'0' + a / 1000),      char16_t(u'0' + a / 100 % 10),
                            char16_t(u'0' + a / 10 % 10),   char16_t(u'0' + a % 10)};
    return QString(reinterpret_cast<const QChar *>(t), 10);
}

std::optional<QDate> LeggiData(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid() || d.year() < 1)
        return std::nullopt;
    return d;
}

void ImpostaFormatiRegionali()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

// General number format with 15 significant digits: fixed notation unless
// the value needs more than 15 integer digits or is below 0.00001, comma as
// decimal separator, no trailing zeros.
QString Generale(long double r)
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

} // namespace formato
