/*
 * Builds the primanota for an interval of dates. Costruisci scans the archive, keeps the cards
 * that pass the causale filter and fall in the interval, turns each into a line of fixed layout
 * and sums incomes and expenses in exact cents. OrdinaPerData can then reorder the lines by date,
 * and RigheStampa, RigheRiepilogo and Titolo turn the result into printable text. TestoTotale and
 * Completa format amounts.
 */
#include "balance/primanota.h"
#include "archive/valori.h"

#include "base/formato.h"
#include "base/testo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace primanota {

const QString kTestoGuida = QStringLiteral(
    "La primanota elenca i movimenti in entrata e in uscita dell'anno solare scelto, nell'ordine in cui le "
    "schede sono state salvate in archivio, e ne calcola tre totali: il totale delle entrate, il totale delle "
    "uscite e il bilancio tra le entrate e le uscite."
    "\r\n\r\n"
    "Per ottenerla, indicare l'anno e scegliere dagli elenchi a cascata il giorno e il mese di inizio e di fine "
    "dell'intervallo, poi premere il pulsante Visualizza riepilogo. Indicando una causale, anche solo una o pi\u00F9 "
    "parole consecutive, si ottengono i soli movimenti la cui causale le contiene; lasciando vuoto il campo "
    "della causale si ottiene lo storico di tutti i movimenti dell'intervallo. La Scelta rapida del periodo "
    "compila in un solo passo l'anno e l'intervallo: quest'anno, l'anno scorso o un mese dell'anno indicato."
    "\r\n\r\n"
    "Ogni riga riporta il tipo di movimento (ENTRATA o USCITA), la causale, la data dell'operazione, il "
    "pagatore, il beneficiario e l'importo con il suo segno. Per cercare una voce, immettere una o pi\u00F9 parole "
    "nel campo di ricerca e premere Trova; premendo di nuovo Trova si passa alla voce successiva."
    "\r\n\r\n"
    "Il pulsante Stampa primanota stampa l'elenco completo, seguito dall'intervallo selezionato, dal totale "
    "delle entrate, dal totale delle uscite e dal bilancio.");

QByteArray RigaPrimanota(const RecordGrezzo &r)
{
    const QByteArrayView importo = r.Valore(Campo::ImportoSegnato);
    // The kind comes from the sign that opens the signed amount; a card with neither + nor -
    // yields an empty line.
    const char *tipo = nullptr;
    if (importo.startsWith('+'))
        tipo = "ENTRATA  ";
    else if (importo.startsWith('-'))
        tipo = "USCITA   ";
    else
        return QByteArray();
    QByteArray riga;
    // The reserve adds up the nine-character kind, the length of each literal, each field's width
    // (40, 10, 28 and 28) and the amount.
    riga.reserve(9 + 40 + 8 + 10 + 6 + 28 + 5 + 28 + 11 + importo.size());
    riga.append(tipo);
    elenco::AccodaAdattato(riga, r.Valore(Campo::Causale), 40);
    riga.append("  Data: ");
    elenco::AccodaAdattato(riga, r.Valore(Campo::Data), 10);
    riga.append("  Da: ");
    elenco::AccodaAdattato(riga, r.Valore(Campo::Pagatore), 28);
    riga.append("  A: ");
    elenco::AccodaAdattato(riga, r.Valore(Campo::Beneficiario), 28);
    riga.append("  Importo: ");
    riga.append(importo.data(), importo.size());
    return riga;
}


QString TestoTotale(__int128 centesimi)
{
    // Works on the magnitude and puts the sign back at the end, so -30 gives "-0,30 €" and 125000
    // gives "1250,00 €". The do-while writes at least one digit, which supplies the 0 before the
    // comma.
    const bool negativo = centesimi < 0;
    unsigned __int128 v = negativo ? static_cast<unsigned __int128>(-centesimi) : static_cast<unsigned __int128>(centesimi);
    const int cent = int(v % 100);
    v /= 100;
    QString intero;
    do {
        intero.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v > 0);
    return (negativo ? QStringLiteral("-") : QString()) + intero + QLatin1Char(',')
           + QString::number(cent).rightJustified(2, QLatin1Char('0')) + QStringLiteral(" \u20AC");
}

QString Completa(const QString &testoGenerale)
{
    // Pads an amount text to two decimals: "12" becomes "12,00 €", "," becomes "0,00 €", ",5"
    // becomes "0,50 €" and "3," becomes "3,00 €".
    QString t = testoGenerale;
    if (!t.contains(QLatin1Char(',')))
        t += QStringLiteral(",00");
    if (testo::Trimmed(t) == QStringLiteral(","))
        t = QStringLiteral("0,00");
    if (t.startsWith(QLatin1Char(',')))
        t = QLatin1Char('0') + testo::Trimmed(t);
    if (t.endsWith(QLatin1Char(',')))
        t = testo::Trimmed(t) + QStringLiteral("00");
    if (t.size() >= 2 && t.at(t.size() - 2) == QLatin1Char(',') && t.back().isDigit())
        t = testo::Trimmed(t) + QLatin1Char('0');
    return testo::Trimmed(t) + QStringLiteral(" \u20AC");
}

Risultato Costruisci(const QString &causaleDigitata, const QString &percorso, const QDate &dal, const QDate &al,
                     bool creaSeManca)
{
    Risultato ris;
    // The title uses the trimmed causale, or kTipologiaVuota when it is blank, while the filter is
    // built from the text as typed.
    const QString filtro = testo::Trimmed(causaleDigitata);
    ris.tipologia = filtro.isEmpty() ? kTipologiaVuota : filtro;
    const elenco::FiltroCausale filtroCausale(causaleDigitata);
    // The interval is compared in Julian days, with both ends included.
    const qint64 primo = dal.toJulianDay();
    const qint64 ultimo = al.toJulianDay();
    // Money is summed in whole cents, exactly.
    __int128 entrate = 0, uscite = 0;

    ris.letto = ScandisciArchivio(
        percorso,
        [&](const RecordGrezzo &r) {
            // Each card is tested in a fixed order: causale, then date, then interval, then
            // amount. Every skip returns true, just as a kept card does.
            if (!filtroCausale.Passa(r))
                return true;
            // A card whose date or signed amount cannot be read is left out
            // and counted: the list goes on, and its incomes and expenses
            // add up to its balance.
            const std::optional<qint64> data = valori::GiornoGiuliano(r.Valore(Campo::Data));
            if (!data) {
                ++ris.esclusi.data;
                return true;
            }
            const qint64 giorno = *data;
            if (giorno < primo || giorno > ultimo)
                return true;
            const std::optional<qint64> importo = valori::Movimento(r, ris.esclusi);
            if (!importo)
                return true;
            ris.righe.push_back({RigaPrimanota(r), r.numero});
            // A card counts as income only when its amount is non-negative and its raw field,
            // trimmed, starts with '+'. Every other card goes to expenses, and bilancio is the
            // plain sum of the two.
            if (*importo >= 0 && scansione::Rifila(r.Intero(Campo::ImportoSegnato)).startsWith('+'))
                entrate += *importo;
            else
                uscite += *importo;
            return true;
        },
        creaSeManca);

    ris.completo = ris.letto;
    // When the archive was not read, the totals and the interval go back to their initial texts,
    // while any lines already gathered stay in ris.righe.
    if (!ris.completo) {
        ris.totEntrate = ris.totUscite = ris.bilancio = kTotaleIniziale;
        ris.intervallo = kIntervalloIniziale;
        return ris;
    }
    // Each total in euro and cents: "1250,00 €", "-0,30 €", "0,00 €".
    ris.totEntrate = TestoTotale(entrate);
    ris.totUscite = TestoTotale(uscite);
    ris.bilancio = TestoTotale(entrate + uscite);
    ris.intervallo = QStringLiteral("Dal   ") + formato::TestoData(dal) + QStringLiteral("   al   ")
        + formato::TestoData(al);
    return ris;
}

bool OrdinaPerData(Risultato &r, const QString &percorso)
{
    std::vector<qint64> numeri;
    numeri.reserve(r.righe.size());
    for (const elenco::Riga &x : r.righe)
        numeri.push_back(x.scheda);
    // giorni is filled by position, so the records must arrive in the order of numeri. A count
    // that differs from the number of lines leaves r untouched and returns false.
    std::vector<qint64> giorni(r.righe.size(), 0);
    size_t i = 0;
    const bool letti = LeggiRecordGrezzi(percorso, numeri, [&](const RecordGrezzo &x) {
        // Every line is a card of the interval: its date reads.
        giorni[i++] = valori::GiornoGiuliano(x.Valore(Campo::Data)).value_or(0);
        return true;
    }, false);
    if (!letti || i != r.righe.size())
        return false;
    std::vector<size_t> ordine(r.righe.size());
    for (size_t k = 0; k < ordine.size(); ++k)
        ordine[k] = k;
    // A stable sort keeps cards of the same day in their save order. An unreadable date reads as
    // day 0 and comes first.
    std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) { return giorni[a] < giorni[b]; });
    elenco::Righe righe;
    righe.reserve(r.righe.size());
    for (size_t k : ordine)
        righe.push_back(std::move(r.righe[k]));
    r.righe = std::move(righe);
    return true;
}

QStringList RigheRiepilogo(const Risultato &r)
{
    return {kSeparatore, kDidascaliaIntervallo + testo::Trimmed(r.intervallo),
            kDidascaliaEntrate + testo::Trimmed(r.totEntrate), kDidascaliaUscite + testo::Trimmed(r.totUscite),
            kDidascaliaBilancio + testo::Trimmed(r.bilancio)};
}

// The print is every line followed by the five summary lines: the separator, the interval, the
// incomes, the expenses and the balance.
QStringList RigheStampa(const Risultato &r)
{
    return elenco::Testi(r.righe) + RigheRiepilogo(r);
}

QString Titolo(const Risultato &r)
{
    return QStringLiteral("PRIMANOTA E BILANCIO - Causale :  ") + testo::Trimmed(r.tipologia);
}

} // namespace primanota
