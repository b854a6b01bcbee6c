#pragma once
// What the movement card does with a card, said without a screen: the blank
// card, the duplicate, the checks before saving, the record built on saving,
// browsing and storing in the annual archive.
#include "archive/scheda.h"
#include "base/messaggi.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace schedalogica {

// Fields as the card shows them: every text decoded and trimmed.
TSchedaMovimento PerLoSchermo(const TSchedaMovimento &record);

// "Sì" -> true, "No" -> false (trimmed); any other text -> nullopt, which
// leaves the control as it was.
std::optional<bool> ValoreFlag(const QString &testo);
QString TestoFlag(bool si);

// The blank card: today's date, "0" days of notice, amount "0,00", income,
// not settled, everything else empty.
TSchedaMovimento Vuota(const QDate &oggi);

// Turns an archived card into a new one that keeps its data: not settled,
// today's date, no due date, no attachments.
void Duplica(TSchedaMovimento &scheda, const QDate &oggi);
// Only a card that is in the archive (a card number on screen) is duplicated.
std::optional<Messaggio> RifiutoDuplicazione(const QString &posizione);
// Told once the duplicate is ready on screen.
Messaggio MessaggioDuplicazione();

// The record saved for the card on screen: texts trimmed, flags from the two
// options and the check box, the signed amount built from the option.
TSchedaMovimento PerLArchivio(TSchedaMovimento card, bool entrata, bool uscita, bool saldato);

struct Rifiuto {
    Messaggio messaggio;
    QString campo; // objectName of the field at fault
};
// True when the normalised amount, and the same amount with its sign, fit
// their record fields whole: the archive never holds a cut amount.
bool ImportoEntraNellArchivio(const QString &importo);
// The checks before saving, in their order; the first that fails.
std::optional<Rifiuto> Controlla(const TSchedaMovimento &card);

// Caption of the amount for the type of movement.
QString EtichettaImporto(bool entrata);

inline const QString kArchivioVuoto = QStringLiteral("L'archivio non contiene nessuna scheda.");
extern const QString kMessaggioAccesso;

// Browsing.
enum class Comando { Primo, Indietro, Avanti, Ultimo };
struct EsitoNavigazione {
    enum Tipo {
        Mostra,          // show `scheda` as card `numero`
        ArchivioVuoto,   // tell that the archive holds no card
        Nulla,           // at an end: nothing happens, nothing is said
        ErroreArchivio,  // the access message
    } tipo = Nulla;
    qint64 numero = 0;
    TSchedaMovimento scheda;
    bool svuotaPosizione = false; // the card number label becomes empty
};
EsitoNavigazione Naviga(const QString &percorso, Comando comando, const QString &posizione);

// Reads card n, already converted for the screen.
std::optional<TSchedaMovimento> LeggiScheda(const QString &percorso, qint64 n);

// Stores a card: over card n when `posizione` holds n (which must be in the
// archive), else appended. `numero` is the card's number once it is written;
// `riuscito` is false on any failure, closing included.
struct EsitoSalvataggio {
    std::optional<qint64> numero;
    bool riuscito = false;
    bool nuova = false;   // appended rather than written over a card
    bool occupato = false; // another copy of the program held the archive past the wait
};
// How long a save waits by default for another copy of the program that is saving, in ms.
inline constexpr int kAttesaRiserva = 3000;
EsitoSalvataggio Salva(const QString &percorso, const TSchedaMovimento &record, const QString &posizione,
                       int attesaMs = kAttesaRiserva);
// What the user is told after a save: inserted, saved, busy or the access message.
Messaggio MessaggioSalvataggio(const EsitoSalvataggio &esito);
// Told when another copy of the program keeps the archive busy.
extern const QString kMessaggioOccupato;

// Opens the archive (creating it when missing) and closes it again; `traIDue`
// runs between the two, only when the archive opened.
bool VerificaAccesso(const QString &percorso, const std::function<void()> &traIDue = {});

} // namespace schedalogica
