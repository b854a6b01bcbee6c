/*
 * Reads a card's raw field bytes as cents, dates, Julian days, whole numbers and a settled state,
 * and writes cents back as text. CentesimiSegnati, Data and Intero each parse one field strictly
 * and return nullopt for anything outside their form. GiornoGiuliano reads the common
 * ten-character date through a table of year starts and passes any other shape to Data. Movimento
 * combines the sign check with CentesimiSegnati and counts each refusal in one field of Esclusi,
 * whose Testo turns those counts into the sentence a list shows.
 */
#include "archive/valori.h"

#include <QStringList>

#include <array>
#include <string>

namespace valori {

namespace {

// Powers of ten up to 10^18, the largest that fits in qint64; CentesimiSegnati indexes it by its
// scale, which its digit check keeps at 17 or less.
constexpr qint64 kPotenze[19] = {1LL,
                                 10LL,
                                 100LL,
                                 1000LL,
                                 10000LL,
                                 100000LL,
                                 1000000LL,
                                 10000000LL,
                                 100000000LL,
                                 1000000000LL,
                                 10000000000LL,
                                 100000000000LL,
                                 1000000000000LL,
                                 10000000000000LL,
                                 100000000000000LL,
                                 1000000000000000LL,
                                 10000000000000000LL,
                                 100000000000000000LL,
                                 1000000000000000000LL};

// The Julian day of the first of January of each year 1..9999, and the days
// before each month in a common year: a date becomes a day by two lookups.
struct Calendario {
    // Index 0 stays zero and is never read, because GiornoGiuliano refuses year 0 before the
    // lookup.
    std::array<qint64, 10000> inizioAnno{};
    Calendario()
    {
        for (qint64 a = 1; a < 10000; ++a) {
            const qint64 y = a + 4799; // March-based year of the first of January
            // This is the day-number formula for the first of January. Counting months from March,
            // January is month 10 of the year before, hence 4799 rather than 4800 and (153*10+2)/5
            // = 306 days. For year 2000, y = 6799 gives 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045
            // = 2451545.
            inizioAnno[size_t(a)] = 1 + (153 * 10 + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
        }
    }
};

const Calendario &CalendarioGiuliano()
{
    // Built on the first call and shared by every later one; the language runs that first
    // construction once even when callers race.
    static const Calendario c;
    return c;
}

constexpr std::array<int, 12> kGiorniMese = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days before each month in a common year; GiornoGiuliano adds one for months after February in a
// leap year.
constexpr std::array<int, 12> kPrimaDelMese = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};


} // namespace

std::optional<qint64> CentesimiSegnati(QByteArrayView testo)
{
    // The sign must be the first byte after trimming, so "1250,00" is refused here before any
    // digit is read.
    const QByteArrayView t = scansione::Rifila(testo);
    if (t.isEmpty() || (t[0] != '+' && t[0] != '-'))
        return std::nullopt;
    const bool negativo = t[0] == '-';
    qsizetype i = 1;
    // The digits without leading zeros, and how many of them follow the comma.
    std::string cifre;
    int decimali = 0;
    int lette = 0;
    // lette counts every digit read, zeros included, so "+0,00" is an amount (zero) while "+" or
    // "+," is none. Leading zeros never enter cifre, so "+0012,50" holds the same digits as
    // "+12,50".
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++lette)
        if (!cifre.empty() || t[i] != '0')
            cifre += t[i];
    if (i < t.size() && t[i] == ',') {
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++lette, ++decimali)
            if (!cifre.empty() || t[i] != '0')
                cifre += t[i];
    }
    if (lette == 0)
        return std::nullopt;
    int esponente = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool espNegativo = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            espNegativo = t[i++] == '-';
        int n = 0;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++n)
            esponente = std::min(esponente * 10 + (t[i] - '0'), 100000);
        if (n == 0)
            return std::nullopt;
        if (espNegativo)
            esponente = -esponente;
    }
    // Anything left over, such as a second comma, an inner space or a letter, makes the whole text
    // no amount.
    if (i != t.size())
        return std::nullopt;
    if (cifre.empty())
        return 0;
    // value = cifre * 10^(esponente - decimali); in cents one power of ten more twice over.
    const int scala = esponente - decimali + 2;
    const int n = int(cifre.size());
    qint64 c = 0;
    if (scala >= 0) {
        // n digits times 10^scala stays below 10^18 when n + scala is at most 18, so neither the
        // digit loop nor the multiplication can overflow.
        if (n + scala > 18)
            return std::nullopt;
        for (char x : cifre)
            c = c * 10 + (x - '0');
        c *= kPotenze[scala];
    } else {
        const int tolte = -scala; // digits after the cent
        if (tolte > n)
            return 0; // below half a cent
        const int tenute = n - tolte;
        if (tenute > 18)
            return std::nullopt;
        for (int k = 0; k < tenute; ++k)
            c = c * 10 + (cifre[size_t(k)] - '0');
        // Only the first dropped digit decides. For "+12,345", tolte is 1 and tenute 4, so c =
        // 1234, and the dropped '5' makes it 1235. The sign is applied afterwards, so halves round
        // away from zero.
        if (cifre[size_t(tenute)] >= '5')
            ++c;
    }
    return negativo ? -c : c;
}

// The comparison after trimming is exact and case-sensitive: any spelling other than the two the
// header names ends as Illeggibile.
Saldo SaldoDi(QByteArrayView v)
{
    const QByteArrayView t = scansione::Rifila(v);
    if (t == QByteArrayView("No"))
        return Saldo::Aperta;
    if (t == QByteArrayView("S\xEC"))
        return Saldo::Saldata;
    return Saldo::Illeggibile;
}

std::optional<qint64> GiornoGiuliano(QByteArrayView v)
{
    // Fast path for exactly "gg/mm/aaaa", which needs no QDate.
    if (v.size() == 10 && v[2] == '/' && v[5] == '/') {
        const auto *b = reinterpret_cast<const unsigned char *>(v.data());
        // Subtracting '0' in unsigned arithmetic makes every byte below '0' wrap to a large value,
        // so a single "<= 9" test per byte refuses all non-digits.
        const unsigned c0 = b[0] - '0', c1 = b[1] - '0', c3 = b[3] - '0', c4 = b[4] - '0';
        const unsigned c6 = b[6] - '0', c7 = b[7] - '0', c8 = b[8] - '0', c9 = b[9] - '0';
        if (c0 <= 9 && c1 <= 9 && c3 <= 9 && c4 <= 9 && c6 <= 9 && c7 <= 9 && c8 <= 9 && c9 <= 9) {
            const int g = int(c0 * 10 + c1), m = int(c3 * 10 + c4);
            const int a = int(c6 * 1000 + c7 * 100 + c8 * 10 + c9);
            if (a < 1 || m < 1 || m > 12 || g < 1)
                return std::nullopt;
            const bool bisestile = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
            // February gets 29 days only in a leap year; every other month keeps its table length.
            if (g > kGiorniMese[size_t(m - 1)] + (m == 2 && bisestile ? 1 : 0))
                return std::nullopt;
            // For "05/03/2024", a leap year, the result is inizioAnno[2024] + 59 + 1 + 4.
            return CalendarioGiuliano().inizioAnno[size_t(a)] + kPrimaDelMese[size_t(m - 1)]
                   + (m > 2 && bisestile ? 1 : 0) + g - 1;
        }
    }
    // Other shapes, such as a one-digit day or month, go through Data. A ten-character date
    // refused above returns without reaching this line.
    const std::optional<QDate> d = Data(v);
    if (!d)
        return std::nullopt;
    return d->toJulianDay();
}

std::optional<QDate> Data(QByteArrayView v)
{
    int parti[3] = {0, 0, 0};
    int cifre[3] = {0, 0, 0};
    int k = 0;
    for (char c : v) {
        if (c == '/') {
            if (++k > 2)
                return std::nullopt;
        } else if (c >= '0' && c <= '9') {
            parti[k] = parti[k] * 10 + (c - '0');
            // A part of more than four digits is refused, which also keeps parti from overflowing.
            if (++cifre[k] > 4)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // The date needs exactly two slashes, a day and a month of one or two digits, and a year of
    // four digits that is not 0000. A trailing slash leaves a part with no digits and fails here.
    if (k != 2 || cifre[0] < 1 || cifre[0] > 2 || cifre[1] < 1 || cifre[1] > 2 || cifre[2] != 4 || parti[2] < 1)
        return std::nullopt;
    if (!QDate::isValid(parti[2], parti[1], parti[0]))
        return std::nullopt;
    return QDate(parti[2], parti[1], parti[0]);
}

// At most nine digits keep n within int (999999999 at most). Empty text or a sign alone gives
// nullopt. Nothing is trimmed here; callers pass trimmed bytes.
std::optional<int> Intero(QByteArrayView v)
{
    qsizetype i = 0;
    bool negativo = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        negativo = v[i++] == '-';
    if (i == v.size() || v.size() - i > 9)
        return std::nullopt;
    int n = 0;
    for (; i < v.size(); ++i) {
        if (v[i] < '0' || v[i] > '9')
            return std::nullopt;
        n = n * 10 + (v[i] - '0');
    }
    return negativo ? -n : n;
}

QString TestoCentesimi(qint64 c, bool migliaia, bool euro)
{
    // Cents of the most negative number still have their digits.
    const quint64 a = c < 0 ? quint64(0) - quint64(c) : quint64(c);
    QString interi = QString::number(a / 100);
    // Dots go in every three digits from the right, so "1234567" becomes "1.234.567".
    if (migliaia)
        for (qsizetype i = interi.size() - 3; i > 0; i -= 3)
            interi.insert(i, QLatin1Char('.'));
    // The two decimals come from the low digits of the magnitude: -123456 with migliaia gives
    // "-1.234,56".
    QString s = (c < 0 ? QStringLiteral("-") : QString()) + interi + QLatin1Char(',')
                + QLatin1Char(char('0' + a % 100 / 10)) + QLatin1Char(char('0' + a % 10));
    if (euro)
        s += QStringLiteral(" \u20AC");
    return s;
}

QString TestoConSegno(qint64 c)
{
    // Zero counts as non-negative, so it is written "+0,00".
    return c < 0 ? TestoCentesimi(c) : QLatin1Char('+') + TestoCentesimi(c);
}

QString TestoSenzaSegno(qint64 c)
{
    const QString s = TestoCentesimi(c);
    // mid(1) drops the leading "-" that TestoCentesimi writes for a negative value.
    return c < 0 ? s.mid(1) : s;
}

// Only nonzero reasons appear, in a fixed order, each as "n reason", joined by commas; each
// reason's singular and plural texts are the same.
QString Esclusi::Testo() const
{
    if (Totale() == 0)
        return {};
    QStringList perche;
    const auto di = [&](qint64 n, const char *uno, const char *molti) {
        if (n > 0)
            perche << QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? uno : molti));
    };
    di(senzaSegno, "con l'importo senza segno", "con l'importo senza segno");
    di(importo, "con un importo illeggibile", "con un importo illeggibile");
    di(data, "con una data illeggibile", "con una data illeggibile");
    di(saldo, "con \u00ABSaldato\u00BB n\u00E9 \u00ABS\u00EC\u00BB n\u00E9 \u00ABNo\u00BB",
       "con \u00ABSaldato\u00BB n\u00E9 \u00ABS\u00EC\u00BB n\u00E9 \u00ABNo\u00BB");
    return QStringLiteral("%1 %2 fuori: %3")
        .arg(Totale())
        .arg(Totale() == 1 ? QStringLiteral("scheda lasciata") : QStringLiteral("schede lasciate"))
        .arg(perche.join(QStringLiteral(", ")));
}

std::optional<qint64> Movimento(const RecordGrezzo &r, Esclusi &esclusi)
{
    // The sign is checked here first so that a missing sign counts in senzaSegno, and only a
    // signed text that still fails counts in importo. Each refused card adds one to exactly one
    // counter.
    const QByteArrayView segnato = scansione::Rifila(r.Intero(Campo::ImportoSegnato));
    if (segnato.isEmpty() || (segnato[0] != '+' && segnato[0] != '-')) {
        ++esclusi.senzaSegno;
        return std::nullopt;
    }
    const std::optional<qint64> c = CentesimiSegnati(segnato);
    if (!c)
        ++esclusi.importo;
    return c;
}

} // namespace valori
