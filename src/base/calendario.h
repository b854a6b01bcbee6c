#pragma once
// The calendar of the recurring series and of the tax due dates: months
// added with the day kept where the month has it, and the working days of
// Italy (Saturdays, Sundays and the national holidays, Easter Monday
// included, are not).
#include <QDate>

namespace calendario {

// Easter Sunday of a Gregorian year (1583 and after).
QDate Pasqua(int anno);
// A national holiday of Italy: 1 and 6 January, Easter Sunday and Monday,
// 25 April, 1 May, 2 June, 15 August, 4 October (from 2026 on), 1 November,
// 8, 25 and 26 December.
bool Festivo(const QDate &d);
// Not a Saturday, a Sunday or a national holiday.
bool Lavorativo(const QDate &d);
// `d` itself when it is a working day, else the first working day after it.
QDate ProssimoLavorativo(const QDate &d);
// `d` moved by `mesi` months; a day the month lacks becomes the month's last
// day (31 January + 1 month: 28 or 29 February).
QDate SpostaMesi(const QDate &d, int mesi);

} // namespace calendario
