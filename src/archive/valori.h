#pragma once
// A card's values, read in one place: every list, report, importer and export
// asks here, straight from the card's raw bytes, so that the same card gives
// one answer everywhere. Each value answers one way for odd bytes:
//
// - Settled (`Saldato`, trimmed): "Sì" settled, "No" open; anything else
//   ("no", "", "si", garbage) is *unreadable*: neither open nor settled. The
//   due list and the reminders never show such a card, a reconciliation never
//   settles it, and every list that leaves it out counts it and says so.
//   " No " is "No" (trimmed).
// - Income or expense: the first character of the signed amount
//   (`ImportoSegnato`, trimmed), "+" or "-", not the flags `Entrata` and
//   `Uscita`. A signed amount without a sign ("1250,00") is no movement: the
//   lists of money (primanota, trend, budget, exports' sums) leave it out and
//   count it, in their totals and in their balance alike.
// - Amounts in cents: a sign, digits, a comma and decimals, an exponent
//   ("1,5E3") as the general format writes one; more than two decimals are
//   rounded half up to the cent; nothing else is an amount.
// - Dates "g/m/aaaa" (day and month of one or two digits, the year of four):
//   "5/1/2026" is the 5th of January 2026; "31/02/2026" is no date.
// - Days of notice: a whole number, optionally signed.
#include "archive/scansione.h"

#include <QDate>
#include <QByteArrayView>

#include <optional>

namespace valori {

// The signed amount in cents; nullopt without a sign or when it is no amount.
std::optional<qint64> CentesimiSegnati(QByteArrayView testo);

enum class Saldo { Aperta, Saldata, Illeggibile };
// The card's settled flag, as above.
Saldo SaldoDi(QByteArrayView saldato);
inline Saldo SaldoDi(const RecordGrezzo &r) { return SaldoDi(r.Valore(Campo::Saldato)); }
inline bool Aperta(const RecordGrezzo &r) { return SaldoDi(r) == Saldo::Aperta; }

// A date "g/m/aaaa" from a field's trimmed bytes; nullopt when it is none.
std::optional<QDate> Data(QByteArrayView valore);
// The same as its Julian day, read without building a QDate for the common
// "gg/mm/aaaa" form: what a scan compares, card after card.
std::optional<qint64> GiornoGiuliano(QByteArrayView valore);
// A whole number (an optional sign, then decimal digits) from trimmed bytes.
std::optional<int> Intero(QByteArrayView valore);

// An income: its signed amount begins with "+" (trimmed).
inline bool Entrata(const RecordGrezzo &r) { return scansione::Rifila(r.Intero(Campo::ImportoSegnato)).startsWith('+'); }
// The counterparty: the payer of an income, the payee of anything else.
inline QByteArrayView Controparte(const RecordGrezzo &r)
{
    return r.Valore(Entrata(r) ? Campo::Pagatore : Campo::Beneficiario);
}

// Cents as text: "-1234,56", with `migliaia` "-1.234,56"; with `euro` the
// sign " €" after. The one writer of an amount in cents for every list,
// report and file of the program.
QString TestoCentesimi(qint64 centesimi, bool migliaia = false, bool euro = false);
// The same with its sign always written ("+12,50", "-3,00"), as statements show
// their lines, and without any sign ("12,50" for -1250), as a card's Importo holds it.
QString TestoConSegno(qint64 centesimi);
QString TestoSenzaSegno(qint64 centesimi);

// Why a card is left out of a list of money (empty: it is not), and the
// counts a list tells: how many cards it left out, and why.
struct Esclusi {
    qint64 senzaSegno = 0;     // a signed amount with no sign
    qint64 importo = 0;        // an amount that is no amount
    qint64 data = 0;           // a date that is no date
    qint64 saldo = 0;          // a settled flag that is neither "Sì" nor "No"
    qint64 Totale() const { return senzaSegno + importo + data + saldo; }
    // "2 schede lasciate fuori: 1 con l'importo senza segno, 1 con la data illeggibile"; empty when none.
    QString Testo() const;
};
// The signed amount of a card for a list of money, or nullopt with the
// reason counted in `esclusi`.
std::optional<qint64> Movimento(const RecordGrezzo &r, Esclusi &esclusi);

} // namespace valori
