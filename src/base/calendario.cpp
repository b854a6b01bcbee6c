#include "base/calendario.h"

#include <algorithm>

namespace calendario {

QDate Pasqua(int anno)
{
    // The anonymous Gregorian computus (Meeus, Jones, Butcher).
    const int a = anno % 19;
    const int b = anno / 100;
    const int c = anno % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int mese = (h + l - 7 * m + 114) / 31;
    const int giorno = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(anno, mese, giorno);
}

bool Festivo(const QDate &d)
{
    if (!d.isValid())
        return false;
    struct Giorno {
        int mese, giorno;
    };
    static constexpr Giorno kFisse[] = {{1, 1}, {1, 6}, {4, 25}, {5, 1}, {6, 2}, {8, 15}, {11, 1}, {12, 8}, {12, 25}, {12, 26}};
    for (const Giorno &g : kFisse)
        if (d.month() == g.mese && d.day() == g.giorno)
            return true;
    // San Francesco d'Assisi, a national holiday again from 2026.
    if (d.year() >= 2026 && d.month() == 10 && d.day() == 4)
        return true;
    const QDate pasqua = Pasqua(d.year());
    return d == pasqua || d == pasqua.addDays(1);
}

bool Lavorativo(const QDate &d) { return d.dayOfWeek() < 6 && !Festivo(d); }

QDate ProssimoLavorativo(const QDate &d)
{
    QDate x = d;
    while (x.isValid() && !Lavorativo(x))
        x = x.addDays(1);
    return x;
}

QDate SpostaMesi(const QDate &d, int mesi)
{
    // QDate::addMonths already keeps the day where it can and takes the last
    // day of a shorter month; spelled out here so that the rule is ours.
    if (!d.isValid())
        return {};
    const int totale = d.year() * 12 + (d.month() - 1) + mesi;
    const int anno = totale / 12;
    const int mese = totale % 12 + 1;
    const int ultimo = QDate(anno, mese, 1).daysInMonth();
    return QDate(anno, mese, std::min(d.day(), ultimo));
}

} // namespace calendario
