/*
 * Validates an Italian partita IVA and names the VAT office that issued it. Valida checks the
 * length, the digits and the check digit from CifraDiControllo. Verdetto then also requires a
 * holder part that is not all zeros and a known office code. Ufficio looks that code up in a table
 * built on first use, and the verdict reports the town or the agency attribution.
 */
#include "checks/partitaiva.h"

#include "base/testo.h"

#include <QHash>

namespace partitaiva {

// Precondition: at least ten characters, all digits, which Valida checks before calling. Even
// indexes add the digit; odd indexes add the digit sum of the digit doubled. For 1234567890 the
// sum is 47, r is 7 and the check digit is 3.
int CifraDiControllo(const QString &primeDieci)
{
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        const int d = primeDieci.at(i).unicode() - '0';
        if (i % 2 == 0) {
            somma += d;
        } else {
            const int doppio = d * 2;
            // A double is at most 18, so tens plus units gives its digit sum: 16 adds 1 + 6 = 7.
            somma += doppio / 10 + doppio % 10;
        }
    }
    const int r = somma % 10;
    // A remainder of 0 gives 0 rather than 10, so the result is always a single digit.
    return r == 0 ? 0 : 10 - r;
}

bool Valida(const QString &numero)
{
    if (numero.size() != 11)
        return false;
    for (QChar c : numero)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return numero.at(10).unicode() - '0' == CifraDiControllo(numero);
}

QString Ufficio(const QString &codice)
{
    // The lambda builds the table once, on the first call, and later calls reuse the same hash.
    static const QHash<QString, QString> kUffici = [] {
        const char *const nomi[] = {
            "Torino", "Vercelli", "Novara", "Cuneo", "Asti", "Alessandria", "Aosta", "Imperia",
            "Savona", "Genova 1", "La Spezia", "Varese", "Como", "Sondrio", "Milano 1", "Bergamo",
            "Brescia 1", "Pavia", "Cremona", "Mantova", "Bolzano", "Trento", "Verona", "Vicenza",
            "Belluno", "Treviso", "Venezia", "Padova", "Rovigo", "Udine", "Gorizia", "Trieste",
            "Piacenza", "Parma", "Reggio Emilia", "Modena", "Bologna 1", "Ferrara", "Ravenna",
            "Forl\u00EC", "Pesaro", "Ancona", "Macerata", "Ascoli Piceno", "Massa Carrara",
            "Lucca", "Pistoia", "Firenze 1", "Livorno", "Pisa", "Arezzo", "Siena", "Grosseto",
            "Perugia", "Terni", "Viterbo", "Rieti", "Roma 1", "Latina", "Frosinone", "Caserta",
            "Benevento", "Napoli 1", "Avellino", "Salerno", "Aquila", "Teramo", "Pescara",
            "Chieti", "Campobasso", "Foggia", "Bari", "Taranto", "Brindisi", "Lecce", "Potenza",
            "Matera", "Cosenza", "Catanzaro", "Reggio Calabria", "Trapani", "Palermo", "Messina",
            "Agrigento", "Caltanissetta", "Enna", "Catania", "Ragusa", "Siracusa", "Sassari",
            "Nuoro", "Cagliari", "Pordenone", "Isernia", "Oristano", "Monza (Milano 2)",
            "Prato (Firenze 2)", "Brescia 2", "Chiavari (Genova 2)", "Roma 2", "Bologna 2",
            "Napoli 2",
        };
        static_assert(sizeof nomi / sizeof nomi[0] == 102);
        QHash<QString, QString> h;
        // Each key is the position counted from 1, zero-padded to three digits: index 6 gives
        // "007" and index 101 gives "102".
        for (int i = 0; i < 102; ++i)
            h.insert(QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')), QString::fromUtf8(nomi[i]));
        // Codes 120 and 121 share the names of 101 and 102. These lines must follow the loop,
        // which fills those keys.
        h.insert(QStringLiteral("120"), h.value(QStringLiteral("101")));
        h.insert(QStringLiteral("121"), h.value(QStringLiteral("102")));
        return h;
    }();
    // An unknown code yields an empty string, which Verdetto reads as no office.
    return kUffici.value(codice);
}

bool Definitivo(const QString &testoCampo) { return testoCampo.size() == 11; }

Messaggio Verdetto(const QString &testoCampo, bool *valido)
{
    const QString numero = testo::UpperAscii(testoCampo);
    // Cleared first, so every early return below leaves it false.
    if (valido)
        *valido = false;
    if (!Definitivo(numero))
        return {TipoMessaggio::Avviso,
                QStringLiteral("Attenzione: la partita IVA deve essere composta da 11 caratteri numerici.")};
    // Eleven characters that are not all digits also fail here, since Valida checks the digits.
    if (!Valida(numero))
        return {TipoMessaggio::Avviso,
                QStringLiteral("Attenzione: il numero di partita IVA digitato risulta ERRATO!\r\n\r\n"
                               "Non \u00E8 quindi possibile fornire informazioni relative all'Ufficio IVA "
                               "che lo ha rilasciato.")};
    // The check digit alone is not enough: the seven digits of the holder
    // are not all zero, and the office code is one that exists (the table,
    // or 888 and 999 of the revenue agency's own attributions).
    const QString ufficio = numero.mid(7, 3);
    // The office is the eighth to tenth digits. For 12345678903, which passes Valida, it is "890":
    // that is neither in the table nor an agency code, so the number is refused.
    const bool agenzia = ufficio == QLatin1String("888") || ufficio == QLatin1String("999");
    if (numero.left(7) == QLatin1String("0000000") || (Ufficio(ufficio).isEmpty() && !agenzia))
        return {TipoMessaggio::Avviso,
                QStringLiteral("Attenzione: il numero di partita IVA digitato risulta ERRATO!\r\n\r\n")
                    + (numero.left(7) == QLatin1String("0000000")
                           ? QStringLiteral("Le prime sette cifre, che identificano il contribuente, non possono "
                                            "essere tutte zero.")
                           : QStringLiteral("Il codice dell'Ufficio IVA (%1) non corrisponde a nessun ufficio.")
                                 .arg(ufficio))};
    // Set only after every check has passed.
    if (valido)
        *valido = true;
    if (agenzia)
        return {TipoMessaggio::Informazione,
                QStringLiteral("Il numero di partita IVA digitato risulta VALIDO.\r\n\r\n"
                               "E' stato attribuito direttamente dall'Agenzia delle Entrate (codice ufficio %1).")
                    .arg(ufficio)};
    return {TipoMessaggio::Informazione,
            QStringLiteral("Il numero di partita IVA digitato risulta VALIDO.\r\n\r\n"
                           "E' stato rilasciato dall'Ufficio IVA del Comune di ")
                + Ufficio(ufficio) + QLatin1Char('.')};
}

} // namespace partitaiva
