/*
 * Writes dates as dd/MM/yyyy, reads back the same day/month/year form, and makes Italian the
 * default locale.
 */
#include "formato.h"

#include <QLocale>
#include <QRegularExpression>

namespace formato {

QString TestoData(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

std::optional<QDate> LeggiData(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    // The numbers go into the date as written, so "31/02/2024" gives an invalid date and is
    // refused, while " 5/3/2024 " gives 5 March.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid() || d.year() < 1)
        return std::nullopt;
    return d;
}

void ImpostaFormatiRegionali()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

} // namespace formato
