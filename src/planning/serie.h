#pragma once
// Recurring movements: copies of a card every 1, 2, 3, 6 or 12 months, a
// number of times or until a date. Each copy is a card of its own, unsettled,
// in the archive of the year of its operation date; the copies of a year are
// appended by the year's writer in one step.
//
// The mark of a series is kept where the invoice import keeps its key: at the
// end of the card's note, "[Serie AAAA/N]" naming the card the series was
// made from. The record and the archive are as they were; old readers show
// the mark as part of the note.
#include "archive/scheda.h"
#include "base/cartella.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace serie {

// The intervals offered, in months.
inline constexpr std::array<int, 5> kIntervalli = {1, 2, 3, 6, 12};
// Copies made at most by one request.
inline constexpr int kMassimoCopie = 600;

struct Richiesta {
    int ogniMesi = 1;
    int volte = 0;               // copies to make; 0 when `fino` is given
    std::optional<QDate> fino;   // copies whose operation date is on or before it
    bool lavorativo = false;     // a due date on a day off moves to the next working day
};

// The mark of the series made from card `numero` of `anno`: "[Serie 2025/14]".
QString Marca(const QString &anno, qint64 numero);
// The mark a note ends with, or empty.
QByteArrayView MarcaNellaNota(QByteArrayView nota);
QString MarcaNellaNota(const QString &nota);

// The operation and due dates of copy `k` (from 1): the card's own dates moved
// by k times the interval, the due date then to the next working day when asked.
struct Date {
    QDate data, scadenza;
};
Date DateDellaCopia(const QDate &data, const QDate &scadenza, const Richiesta &r, int k);

struct Piano {
    std::vector<TSchedaMovimento> copie; // in order of operation date
    QString errore;                      // why none can be made
};
// The copies of `scheda` (card `numero` of `anno`, as read). Its operation and
// due dates must be dates; the interval one of kIntervalli; the number of
// copies 1 to kMassimoCopie (a date that allows none, or more, is an error).
Piano PreparaSerie(const TSchedaMovimento &scheda, const QString &anno, qint64 numero, const Richiesta &r);

// One card made: its year and number.
struct Fatta {
    QString anno;
    qint64 numero = 0;
    TSchedaMovimento scheda;
};
struct EsitoSerie {
    std::vector<Fatta> fatte;  // the cards written, year after year
    QString errore;            // why the rest was not written (empty: all written)
    bool occupato = false;     // a year was held by another program
};
// Writes the copies, one step per year (the years in order); stops at the
// first year that cannot be written, keeping what the years before it got.
EsitoSerie Scrivi(const CartellaProgramma &cartella, const std::vector<TSchedaMovimento> &copie);

// A card of a series found in the years of the folder.
struct Membro {
    QString anno;
    qint64 numero = 0;
    QDate data;
};
// The cards that carry `marca` and whose operation date is on or after `dal`
// (invalid: all), by date, in every year archive of the folder.
std::vector<Membro> Trova(const CartellaProgramma &cartella, const QString &marca, const QDate &dal = {});

// The cards of the series `marca` that are not settled and whose operation
// date is after `dopo`, changed as `modello` is: type, causale, reminder
// note, notice days, amounts, parties, category, payment and tariff taken
// from it; dates, receipt, note (with the mark), settled flag and attachments
// kept. Each year is written over in one step through the year's writer,
// over the bytes read in the same scan; the years in order, stopping at the
// first that fails. `cambiate` counts the cards written.
struct EsitoAggiornamento {
    int cambiate = 0;
    QString errore;
};
EsitoAggiornamento AggiornaSuccessive(const CartellaProgramma &cartella, const QString &marca, const QDate &dopo,
                                      const TSchedaMovimento &modello);

// The mark of the series card `numero` of `anno` belongs to: the one its note
// ends with, else the mark of the series made from it.
QString MarcaDellaScheda(const QString &anno, qint64 numero, const QString &nota);

// A card of a series as listed: where it is, its dates, amount and state.
struct SchedaSerie {
    QString anno;
    qint64 numero = 0;
    QString data, scadenza, importo; // as the card holds them ("-850,00": signed)
    bool saldata = false;
    bool annullata = false;
};
struct Elenco {
    std::vector<SchedaSerie> voci; // by operation date
    QStringList nonLetti;   // the years that could not be read
};
// Every card of the series `marca`, in every year archive of the folder.
Elenco Elenca(const CartellaProgramma &cartella, const QString &marca);

// Cards are never taken out of a year: a card's number names it for good (in
// marks, reminders, attachments). A card of a series "deleted" is annulled in
// place: amount 0,00, settled (off the due list and the reminders), its
// causale begun with kAnnullata, its note and mark kept. The cards of the
// series `marca` whose operation date is on or after `dal` and that are not
// settled are annulled so, one change per year through the year's writer
// (after the day's automatic copy), the years in order, stopping at the first
// that fails. `cambiate` counts the cards annulled.
inline const QString kAnnullata = QStringLiteral("ANNULLATA - ");
bool Annullata(const QString &causale);
TSchedaMovimento Annulla(const TSchedaMovimento &scheda);
EsitoAggiornamento AnnullaDal(const CartellaProgramma &cartella, const QString &marca, const QDate &dal,
                              const QDateTime &adesso);

// "2025/14<TAB>07/02/2025<TAB>28/02/2025": the card, its operation date and its
// due date, the line the command prints per card made.
QString Riga(const Fatta &f);
// "2025/14<TAB>07/02/2025<TAB>28/02/2025<TAB>-850,00<TAB>da saldare": a card of
// the series as `finorda-cli serie` lists it (the state "da saldare",
// "saldata" or "annullata").
QString Riga(const SchedaSerie &v);

} // namespace serie
