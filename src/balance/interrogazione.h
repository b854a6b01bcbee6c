#pragma once
// The balance query as logic: the year, the causale and the interval that the
// user chooses, checked in their fixed order and turned into the two dates
// that the primanota reads.
#include "base/messaggi.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace interrogazione {

// The items of the month lists, and of the day lists ("01" to "31").
extern const QStringList kMesi;
extern const QStringList kGiorni;

// The month (1 to 12) named by a text, trimmed and folded A..Z to small
// letters; nullopt when it names none ("Mar", "marzo.").
std::optional<int> NumeroMese(const QString &testo);
// True when the text, trimmed, is one of "01" to "31".
bool GiornoValido(const QString &testo);

// The texts of the query's fields as they stand.
struct Campi {
    QString anno;          // txtAnno, untrimmed
    QString giornoInizio;  // txtGiornoInizio
    QString meseInizio;    // txtMeseInizio
    QString giornoFine;    // txtGiornoFine
    QString meseFine;      // txtMeseFine
    QString annoInizio;    // lblAnnoInizio
    QString annoFine;      // lblAnnoFine
};

struct EsitoIntervallo {
    std::optional<Messaggio> messaggio; // the first check that failed; none when the query holds
    QString campo;       // objectName of the field that takes the focus; empty: the focus stays
    QString dataInizio;  // what lblDataInizio holds after the check
    QString dataFine;    // what lblDataFine holds after the check
};

// Runs the checks in their order and stops at the first that fails. The
// dates are composed as "dd/mm/yyyy" from the trimmed day, the month's number
// and the trimmed year label (empty when the month names none).
EsitoIntervallo Verifica(const Campi &campi);

// The quick choices of a period, each set in one step: "Quest'anno",
// "L'anno scorso", then the twelve months by name.
extern const QStringList kPeriodi;
struct Periodo {
    QString anno;          // four digits
    QString giornoInizio, meseInizio, giornoFine, meseFine; // items of kGiorni and kMesi
};
// What choosing kPeriodi[scelta] puts in the fields: the years count from
// `annoCorrente`; a month lies in `annoDigitato` when it is a year, else in
// the current one. nullopt for an index out of the list.
std::optional<Periodo> PeriodoRapido(int scelta, int annoCorrente, const QString &annoDigitato);

// Said when anything fails outside the checks while the query runs.
inline const QString kNonAccessibile = QStringLiteral("Attenzione: il file di archivio non risulta accessibile.");
inline const QString kDidascalia = QStringLiteral(" Finorda - Primanota e Bilancio");
inline const QString kAttendere = QStringLiteral("Caricamento riepilogo in corso. Attendere...");

} // namespace interrogazione
