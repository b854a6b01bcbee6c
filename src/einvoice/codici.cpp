// The code tables of electronic invoices (payment methods, kinds of
// document) and their amounts in cents.
#include "einvoice/importazione.h"




#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <thread>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fatture {

QString NomeModalita(const QString &codice)
{
    static const QHash<QString, QString> kNomi = {
        {QStringLiteral("MP01"), QStringLiteral("Contanti")},
        {QStringLiteral("MP02"), QStringLiteral("Assegno")},
        {QStringLiteral("MP03"), QStringLiteral("Assegno circolare")},
        {QStringLiteral("MP04"), QStringLiteral("Contanti presso Tesoreria")},
        {QStringLiteral("MP05"), QStringLiteral("Bonifico")},
        {QStringLiteral("MP06"), QStringLiteral("Vaglia cambiario")},
        {QStringLiteral("MP07"), QStringLiteral("Bollettino bancario")},
        {QStringLiteral("MP08"), QStringLiteral("Carta di pagamento")},
        {QStringLiteral("MP09"), QStringLiteral("RID")},
        {QStringLiteral("MP10"), QStringLiteral("RID utenze")},
        {QStringLiteral("MP11"), QStringLiteral("RID veloce")},
        {QStringLiteral("MP12"), QStringLiteral("RIBA")},
        {QStringLiteral("MP13"), QStringLiteral("MAV")},
        {QStringLiteral("MP14"), QStringLiteral("Quietanza erario")},
        {QStringLiteral("MP15"), QStringLiteral("Giroconto su conti di contabilit\u00E0 speciale")},
        {QStringLiteral("MP16"), QStringLiteral("Domiciliazione bancaria")},
        {QStringLiteral("MP17"), QStringLiteral("Domiciliazione postale")},
        {QStringLiteral("MP18"), QStringLiteral("Bollettino di c/c postale")},
        {QStringLiteral("MP19"), QStringLiteral("SEPA Direct Debit")},
        {QStringLiteral("MP20"), QStringLiteral("SEPA Direct Debit CORE")},
        {QStringLiteral("MP21"), QStringLiteral("SEPA Direct Debit B2B")},
        {QStringLiteral("MP22"), QStringLiteral("Trattenuta su somme gi\u00E0 riscosse")},
        {QStringLiteral("MP23"), QStringLiteral("PagoPA")},
    };
    // The lookup runs after trimming and upper-casing, so " mp05" gives "Bonifico". An unknown
    // code gives an empty string.
    return kNomi.value(codice.trimmed().toUpper());
}

QString NomeDocumento(const QString &tipo)
{
    static const QHash<QString, QString> kNomi = {
        {QStringLiteral("TD01"), QStringLiteral("Fattura")},
        {QStringLiteral("TD02"), QStringLiteral("Acconto su fattura")},
        {QStringLiteral("TD03"), QStringLiteral("Acconto su parcella")},
        {QStringLiteral("TD04"), QStringLiteral("Nota di credito")},
        {QStringLiteral("TD05"), QStringLiteral("Nota di debito")},
        {QStringLiteral("TD06"), QStringLiteral("Parcella")},
        {QStringLiteral("TD07"), QStringLiteral("Fattura semplificata")},
        {QStringLiteral("TD08"), QStringLiteral("Nota di credito semplificata")},
        {QStringLiteral("TD09"), QStringLiteral("Nota di debito semplificata")},
        {QStringLiteral("TD24"), QStringLiteral("Fattura differita")},
        {QStringLiteral("TD25"), QStringLiteral("Fattura differita")},
        {QStringLiteral("TD26"), QStringLiteral("Fattura")},
    };
    // Unlike the payment methods, an unknown or missing kind falls back to "Fattura", so a name is
    // always returned; TD24 and TD25 share one name.
    return kNomi.value(tipo.trimmed().toUpper(), QStringLiteral("Fattura"));
}

bool SenzaPagamento(const QString &tipo)
{
    static const QSet<QString> kTipi = {QStringLiteral("TD16"), QStringLiteral("TD17"), QStringLiteral("TD18"),
                                        QStringLiteral("TD19"), QStringLiteral("TD20"), QStringLiteral("TD21"),
                                        QStringLiteral("TD22"), QStringLiteral("TD23"), QStringLiteral("TD27"),
                                        QStringLiteral("TD28")};
    // True for the ten kinds in the set, after the same trimming and upper-casing.
    return kTipi.contains(tipo.trimmed().toUpper());
}

bool DocumentoIva(const QString &tipo)
{
    const QString t = tipo.trimmed().toUpper();
    // TD16 to TD19 only, the first four kinds of SenzaPagamento's set.
    return t == QLatin1String("TD16") || t == QLatin1String("TD17") || t == QLatin1String("TD18")
           || t == QLatin1String("TD19");
}

bool NotaDiCredito(const QString &tipo)
{
    const QString t = tipo.trimmed().toUpper();
    return t == QLatin1String("TD04") || t == QLatin1String("TD08");
}

// Parses an optional sign, integer digits, then '.' or ',' and decimals, into cents. The third
// decimal rounds the magnitude up from 5, and later decimals are ignored. Examples: "12,345" gives
// 1235, "-0.5" gives -50, "7" gives 700, ".25" gives 25.
std::optional<qint64> Centesimi(const QString &testo)
{
    const QString t = testo.trimmed();
    qsizetype i = 0;
    bool meno = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        meno = t[i++] == u'-';
    qint64 interi = 0;
    int cifre = 0;
    // QChar::isDigit also accepts non-ASCII digits, which all lie above '9'; the extra test keeps
    // only '0' to '9'.
    for (; i < t.size() && t[i].isDigit() && t[i] <= u'9'; ++i) {
        if (++cifre > 13) // far beyond any amount a card holds; sums stay far from overflow
            return std::nullopt;
        interi = interi * 10 + (t[i].unicode() - u'0');
    }
    qint64 dec = 0;
    int decimali = 0;
    bool arrotonda = false;
    if (i < t.size() && (t[i] == u'.' || t[i] == u',')) {
        ++i;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++decimali) {
            if (decimali < 2)
                dec = dec * 10 + (t[i].unicode() - u'0');
            else if (decimali == 2)
                arrotonda = t[i] >= u'5';
        }
    }
    // The whole text must be consumed and at least one digit must appear, so "", "-", "," and
    // "1.2.3" all give nullopt.
    if (i != t.size() || (cifre == 0 && decimali == 0))
        return std::nullopt;
    // A single decimal is tenths: "3.5" gives 350.
    if (decimali == 1)
        dec *= 10;
    // Rounding is applied before the sign, so "-1.005" gives -101.
    qint64 c = interi * 100 + dec + (arrotonda ? 1 : 0);
    return meno ? -c : c;
}

} // namespace fatture
