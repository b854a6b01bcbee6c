#pragma once
// The program-wide date and amount format: short dates "dd/mm/yyyy", comma as
// decimal separator. Every date and amount text is made and read here.
#include <QDate>
#include <QString>
#include <optional>

namespace formato {

inline constexpr char kSeparatoreDecimale = ',';

// "dd/mm/yyyy", day and month always two digits, year four.
QString TestoData(const QDate &d);
// A date text in the short date pattern; day and month may have one or two
// digits, the year four. nullopt when the text is not a date or the day does
// not exist (29/02/2021, 31/04/2021).
std::optional<QDate> LeggiData(const QString &s);

// General number format with at most 15 significant digits: fixed notation
// unless the value needs more than 15 integer digits or is below 0.00001, ","
// as decimal separator, no trailing zeros, no separator for a whole number.
QString Generale(long double valore);

// Sets the process-wide regional settings (Italian, dd/MM/yyyy, comma).
void ImpostaFormatiRegionali();

} // namespace formato
