#pragma once
// Budgets per category: an amount per category for a year (or per month:
// twelve times it), kept with the program's settings, compared with what the
// year's Uscita cards of that category add up to.
#include "base/cartella.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace budget {

enum class Periodo { Anno, Mese };

struct Previsione {
    QString categoria;            // trimmed, as the cards hold it (compared exactly)
    qint64 centesimi = 0;         // the amount as set, for the year or for each month
    Periodo periodo = Periodo::Anno;
    qint64 Annuo() const { return periodo == Periodo::Mese ? centesimi * 12 : centesimi; }
};

// The budgets of a year, in the order they were set.
std::vector<Previsione> Leggi(const CartellaProgramma &cartella, const QString &anno);
// Sets the budget of a category (replacing the one it had); false when the
// settings cannot be written.
bool Imposta(const CartellaProgramma &cartella, const QString &anno, const Previsione &voce);
// Takes the budget of a category away; false when it cannot be written.
bool Togli(const CartellaProgramma &cartella, const QString &anno, const QString &categoria);

// An amount as typed: "1234,56", "1.234,56", "1234", blanks around; not
// negative, at most 999.999.999.999,99. nullopt otherwise.
std::optional<qint64> LeggiImporto(const QString &testo);

struct Riga {
    QString categoria;
    qint64 previsto = 0;    // the year's planned amount, in cents
    qint64 consuntivo = 0;  // spent, in cents
    int schede = 0;         // cards that gave it
    qint64 Differenza() const { return previsto - consuntivo; }
    bool Superato() const { return consuntivo > previsto; }
    // Spent as a per cent of planned, rounded; nullopt when nothing is planned.
    std::optional<qint64> Percentuale() const;
};

struct Tabella {
    std::vector<Riga> righe;   // one per budget, in the order set
    qint64 senzaBudget = 0;    // spent in categories without a budget
    int schedeSenzaBudget = 0;
    QStringList categorieSenzaBudget;  // those categories, as the cards hold them (empty: none given)
    int escluse = 0;           // cards whose signed amount has no sign or cannot be read
    bool letto = true;         // false when the archive could not be read
    // The totals: every budget's amount for the year, and everything spent
    // (with the categories without a budget).
    qint64 totalePrevisto = 0, totaleSpeso = 0;
};

// The table of the year archive at `percorso` (a missing one is empty).
Tabella Calcola(const QString &percorso, const std::vector<Previsione> &voci);

// The command's lines: "CATEGORIA<TAB>PREVISTO<TAB>CONSUNTIVO<TAB>DIFFERENZA"
// per budget (its control characters made visible), then
// "Senza budget<TAB>-<TAB>SPESO<TAB>-"; amounts "1234,56".
QStringList RigheCli(const Tabella &t);

inline const QString kSenzaBudget = QStringLiteral("Senza budget");

// A category of the table (budgeted or met on the year's expenses) that
// differs from `categoria` only in capitals or blanks: cards count in the
// category written exactly so, so "affitto" and "Affitto" are two. Empty
// when none.
QString CategoriaSimile(const Tabella &t, const QString &categoria);

} // namespace budget
