#pragma once
// Incomes, expenses and balance of an interval, month by month and by
// category, from one scan of the year's archive. Every sum is in whole cents.
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace andamento {

struct Mese {
    int anno = 0;
    int mese = 0;              // 1..12
    qint64 entrate = 0;        // cents
    qint64 uscite = 0;         // cents, as a positive amount
    qint64 progressivo = 0;    // running balance from the first month shown, this month included
    int schede = 0;            // cards counted in the month
    qint64 Saldo() const { return entrate - uscite; }
};

// A category and what its cards add up to.
struct VoceCategoria {
    QString categoria;         // trimmed; kSenzaCategoria for an empty one
    qint64 centesimi = 0;
    int schede = 0;
};

struct Figure {
    QDate dal, al;
    std::vector<Mese> mesi;    // every month from dal's to al's, months without cards included
    std::vector<VoceCategoria> usciteCategoria;  // largest first, then by name
    std::vector<VoceCategoria> entrateCategoria; // the same
    qint64 entrate = 0, uscite = 0;
    int escluse = 0;           // cards left out: date or signed amount unreadable
    bool letto = true;         // false when the archive could not be opened or read
    qint64 Saldo() const { return entrate - uscite; }
};

// The figures of the cards of the archive at `percorso` whose causale passes
// the filter (matched as the primanota matches it) and whose date lies in
// [dal, al]. A card counts as an income when its trimmed signed amount begins
// with "+", as an expense with "-". A passing card whose date is not a date,
// or one in the interval whose signed amount is not a signed number, is left
// out and counted. A missing archive is empty (created only when `creaSeManca`).
Figure Calcola(const QString &percorso, const QDate &dal, const QDate &al, const QString &causaleDigitata,
               bool creaSeManca = false);

// A signed amount in cents: valori::CentesimiSegnati (archive/valori.h).

// Which cards a bar of the charts stands for: those that Calcola counts for
// the same interval and causale, on one side or both, in some categories.
struct Selezione {
    QDate dal, al;
    QString causale;           // as typed; blank: every card
    int lato = 0;              // 1: incomes only, -1: expenses only, 0: both
    bool tutteLeCategorie = true;
    QStringList categorie;     // when not every one: their names as VoceCategoria gives them (kSenzaCategoria too)
};

// A card behind a bar, as its list shows it.
struct SchedaElencata {
    qint64 numero = 0;         // from 1
    QDate data;
    QString causale;
    QString categoria;         // trimmed, empty for none
    QString controparte;       // the payer of an income, the payee of an expense
    qint64 centesimi = 0;      // signed: an expense below zero
};

struct Elencate {
    std::vector<SchedaElencata> schede; // by date, cards of one day in the archive's order
    qint64 totale = 0;                  // signed sum of the cards' amounts
    bool letto = true;                  // false when the archive could not be read
};

// The cards of the archive at `percorso` that `s` selects, never creating it.
Elencate Elenca(const QString &percorso, const Selezione &s);

// The names of the categories that "Altre" gathers after the `quante` largest.
QStringList CategorieAltre(const std::vector<VoceCategoria> &voci, int quante = 12);

// "1234,56", "-0,05", "0,00": no thousands separator.
// "1.234,56 €", "-0,05 €".
QString TestoEuro(qint64 c);
// "1.235 €" for an axis: whole euros, rounded.
QString TestoEuroIntero(qint64 c);
// "Gennaio" .. "Dicembre".
QString NomeMese(int mese);
// "Gen" .. "Dic".
QString NomeMeseBreve(int mese);

// The `quante` largest categories, then "Altre" with the rest (when any).
std::vector<VoceCategoria> Principali(const std::vector<VoceCategoria> &voci, int quante = 12);

// The command-line text: one "MM/AAAA  Entrate: E  Uscite: U  Saldo: S  Progressivo: P"
// line per month, then "Totale  Entrate: E  Uscite: U  Saldo: S".
QStringList Righe(const Figure &f);

// The interval as the screen and the print say it: "Dal 01/01/2025 al 31/12/2025".
QString TestoIntervallo(const Figure &f);

inline const QString kSenzaCategoria = QStringLiteral("Senza categoria");
inline const QString kAltre = QStringLiteral("Altre");

// What a screen tells when the year's archive cannot be read for the figures.
inline const QString kNonLeggibile = QStringLiteral("Attenzione: il file di archivio non risulta accessibile.");

} // namespace andamento
