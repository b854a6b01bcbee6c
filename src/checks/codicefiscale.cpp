/*
 * Computes and checks the control letter of a codice fiscale, and turns a field's text into the
 * verdict the screens show. CarattereDiControllo adds up a table value for each of the first
 * fifteen characters. Valido compares the result with the sixteenth character, and Verdetto adds
 * the length warning. VerdettoDelCampo sends an all-digit text to the partita IVA check instead.
 */
#include "checks/codicefiscale.h"
#include "checks/partitaiva.h"

#include "base/testo.h"

#include <array>

namespace codicefiscale {
namespace {

// Indexed by character code from "0" (48) to "Z" (90); ":".."@" count 0.
constexpr std::array<int, 43> kDispari = {
    1, 0, 5, 7, 9, 13, 15, 17, 19, 21,          // 0-9
    0, 0, 0, 0, 0, 0, 0,                        // : ; < = > ? @
    1, 0, 5, 7, 9, 13, 15, 17, 19, 21,          // A-J
    2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10,  // K-V
    22, 25, 24, 23,                             // W-Z
};
constexpr std::array<int, 43> kPari = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    0, 0, 0, 0, 0, 0, 0,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25,
};

} // namespace

std::optional<QChar> CarattereDiControllo(const QString &primiQuindici)
{
    // With fewer than fifteen characters at() would read past the end. Longer texts are accepted,
    // and only their first fifteen characters count.
    if (primiQuindici.size() < 15)
        return std::nullopt;
    int somma = 0;
    for (int i = 0; i < 15; ++i) {
        const int c = primiQuindici.at(i).unicode();
        // The tables cover only "0".."Z", so lowercase letters fail here and callers uppercase
        // first. In range, c - '0' is 0..42, which matches the tables' size.
        if (c < '0' || c > 'Z')
            return std::nullopt;
        // Position i + 1 counted from 1: odd positions use the odd table.
        somma += (i % 2 == 0 ? kDispari : kPari)[static_cast<size_t>(c - '0')];
    }
    // Taking the sum modulo 26 keeps the result in A..Z: a sum of 27 gives 1, which is 'B'.
    return QChar(char16_t('A' + somma % 26));
}

bool Valido(const QString &codice)
{
    if (codice.size() != 16)
        return false;
    const auto controllo = CarattereDiControllo(codice);
    return controllo && codice.at(15) == *controllo;
}

bool Definitivo(const QString &testoCampo) { return testoCampo.size() == 16; }

QString FormaDigitata(const QString &testoCampo) { return testo::Trimmed(testo::UpperAscii(testoCampo)); }

Messaggio Verdetto(const QString &testoCampo)
{
    const QString codice = testo::UpperAscii(testoCampo);
    if (!Definitivo(codice))
        return {TipoMessaggio::Avviso,
                QStringLiteral("Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici.")};
    if (Valido(codice))
        return {TipoMessaggio::Informazione, QStringLiteral("Il codice fiscale digitato \u00E8 VALIDO.")};
    return {TipoMessaggio::Avviso, QStringLiteral("Attenzione: il codice fiscale digitato \u00E8 ERRATO.")};
}

Messaggio VerdettoDelCampo(const QString &testoCampo, bool *valido)
{
    const QString codice = testoCampo.trimmed();
    // The digit test runs on the trimmed text, so a number with blanks around it still goes to the
    // partita IVA check. The empty text is not all digits, so it falls to the length warning
    // below.
    if (SoloCifre(codice)) {
        bool v = false;
        const Messaggio m = partitaiva::Verdetto(codice, &v);
        if (valido)
            *valido = v;
        return m;
    }
    const Messaggio m = Verdetto(testoCampo);
    // Verdetto gives Informazione only when Valido holds, so this is true exactly when the code is
    // right.
    if (valido)
        *valido = m.tipo == TipoMessaggio::Informazione;
    return m;
}

bool SoloCifre(const QString &codice)
{
    if (codice.isEmpty())
        return false;
    for (QChar c : codice)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

} // namespace codicefiscale
