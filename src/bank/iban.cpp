// IBANs as statements write them.
#include "bank/iban.h"

#include <QRegularExpression>

namespace banca {

// The check of an IBAN: two letters, two digits, the rest letters and
// digits, the whole number mod 97 equal to 1.
bool IbanValido(const QString &iban)
{
    if (iban.size() < 15 || iban.size() > 34 || !iban[0].isUpper() || !iban[1].isUpper() || !iban[2].isDigit()
        || !iban[3].isDigit())
        return false;
    const QString r = iban.mid(4) + iban.left(4);
    int resto = 0;
    for (const QChar c : r) {
        if (c >= u'0' && c <= u'9')
            resto = (resto * 10 + (c.unicode() - u'0')) % 97;
        else if (c >= u'A' && c <= u'Z')
            resto = (resto * 100 + (c.unicode() - u'A' + 10)) % 97;
        else
            return false;
    }
    return resto == 1;
}

// Two letters, two digits, then letters and digits: shaped as an IBAN.
bool FormaIban(const QString &iban)
{
    static const QRegularExpression kForma(QStringLiteral("^[A-Z]{2}\\d{2}[A-Z0-9]{11,30}$"));
    return kForma.match(iban).hasMatch();
}

// The Italian IBAN of a conto given as ABI, CAB and number: the CIN letter
// of the national rule, then the check digits.
QString IbanItaliano(const QString &abi, const QString &cab, QString conto)
{
    conto = conto.toUpper();
    if (conto.size() > 12)
        return {};
    conto = QString(12 - conto.size(), u'0') + conto;
    const QString bban = abi + cab + conto;
    static const int kDispari[] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int somma = 0;
    for (qsizetype i = 0; i < bban.size(); ++i) {
        const QChar c = bban[i];
        int v;
        if (c >= u'0' && c <= u'9')
            v = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'Z')
            v = c.unicode() - u'A';
        else
            return {};
        somma += i % 2 == 0 ? kDispari[v] : v;
    }
    const QString nazionale = QChar(u'A' + somma % 26) + bban;
    for (int controllo = 2; controllo <= 98; ++controllo) {
        const QString iban = QStringLiteral("IT%1").arg(controllo, 2, 10, QLatin1Char('0')) + nazionale;
        if (IbanValido(iban))
            return iban;
    }
    return {};
}

} // namespace banca
