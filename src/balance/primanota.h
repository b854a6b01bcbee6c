#pragma once
// The primanota of an interval: one line for each card of the year whose date
// falls in the interval and whose causale holds the filter, in archive order,
// with the total income, the total expenses and the balance.
#include "archive/valori.h"
#include "lists/elenco.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace primanota {

struct Risultato {
    elenco::Righe righe;  // in archive order
    bool completo = true; // false when the archive could not be read to its end
    valori::Esclusi esclusi; // cards of the causale left out: a date or a signed amount unreadable
    bool letto = true;    // false when the archive could not be opened or read
    QString totEntrate, totUscite, bilancio; // the three labels' texts
    QString intervallo;   // lblIntervallo
    QString tipologia;    // titTipologia: the trimmed filter, or "- - -"
};

// Builds the primanota from the archive at `percorso` (opened with the frame;
// a missing one is created when `creaSeManca`, else counts as empty).
// `causaleDigitata` is the filter as typed. A card passes when the filter
// (if not blank) occurs in its causale, both folded A..Z to small letters, and
// its date lies between `dal` and `al`, both included. A passing card whose
// date is not a date, or a card in the interval whose signed amount has no
// sign or is not an amount (archive/valori.h), is left out (no line, in no
// total) and counted in `esclusi`: the incomes and the expenses add up to the
// balance. When the archive cannot be read the totals read "0,00" and the
// interval keeps its initial text.
Risultato Costruisci(const QString &causaleDigitata, const QString &percorso, const QDate &dal, const QDate &al,
                     bool creaSeManca = true);

// The line of a card: "ENTRATA  " or "USCITA   " by the first character of
// the trimmed signed amount, the causale (40), "  Data: ", the date (10),
// "  Da: ", the payer (28), "  A: ", the payee (28), "  Importo: ", the signed
// amount; empty when the amount begins with neither sign.
QByteArray RigaPrimanota(const RecordGrezzo &r);

// A sum of cents as the totals show it: "-1234,56 €", "0,00 €".
QString TestoTotale(__int128 centesimi);

// One step of a sum: the addition done in extended precision, the result
// stored back as a double.
inline double Somma(double totale, long double importo)
{
    return static_cast<double>(static_cast<long double>(totale) + importo);
}

// A total completed to two decimals from its general-format text, then " €".
QString Completa(const QString &testoGenerale);

// The lines that printing puts into the report's body: every line, the
// separator and the four summary lines.
QStringList RigheStampa(const Risultato &r);
// The separator and the four summary lines alone.
QStringList RigheRiepilogo(const Risultato &r);

// The lines in the order of the cards' dates of operation (cards of one day in
// archive order), read again from the archive by number; false when it
// cannot be read, and the lines stay in archive order.
bool OrdinaPerData(Risultato &r, const QString &percorso);
// The report's title.
QString Titolo(const Risultato &r);

inline const QString kTipologiaVuota = QStringLiteral("- - -");
inline const QString kIntervalloIniziale = QStringLiteral("Dal gg/mm/aaaa al gg/mm/aaaa");
inline const QString kTotaleIniziale = QStringLiteral("0,00");
inline const QString kSeparatore = QStringLiteral("- - - - - - - - - - - - - - - -");
inline const QString kDidascaliaIntervallo = QStringLiteral("INTERVALLO SELEZIONATO :      ");
inline const QString kDidascaliaEntrate = QStringLiteral("TOTALE ENTRATE :              ");
inline const QString kDidascaliaUscite = QStringLiteral("TOTALE USCITE :               ");
inline const QString kDidascaliaBilancio = QStringLiteral("BILANCIO ENTRATE E USCITE :   ");
inline const QString kTitoloIniziale = QStringLiteral("PRIMANOTA E BILANCIO - Causale :");
inline const QString kNomeReport = QStringLiteral("Primanota");
inline const QString kStampaVuota = QStringLiteral(
    "Operazione di stampa non applicabile: la primanota non contiene nessun movimento in entrata o in uscita.");
inline const QString kConfermaStampa = QStringLiteral("Si vuole stampare la presente primanota?");
inline const QString kTitoloGuida = QStringLiteral("Applicazione Primanota e Bilancio.");
extern const QString kTestoGuida;

} // namespace primanota
