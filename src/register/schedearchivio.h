#pragma once
// What the movement card does with the annual archive: browsing, reading a
// card, storing it and the messages that tell how it went.
#include "register/schedalogica.h"

#include "archive/archivio.h"
#include "archive/scrittore.h"

#include <QDateTime>

#include <functional>

namespace schedalogica {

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
    QByteArray letta; // the card's bytes as read, for the check of a later save
    bool svuotaPosizione = false; // the card number label becomes empty
    // What opening the year told (a journal set aside, a year read only):
    // the screen says it once.
    QString avviso;
};
EsitoNavigazione Naviga(const QString &percorso, Comando comando, const QString &posizione);

// Reads card n, already converted for the screen.
std::optional<TSchedaMovimento> LeggiScheda(const QString &percorso, qint64 n);
// The same with the card's bytes as read, which a later save over it checks.
struct SchedaLetta {
    TSchedaMovimento scheda;
    QByteArray letta;
};
std::optional<SchedaLetta> LeggiSchedaLetta(const QString &percorso, qint64 n);
// The bytes a save over card n is to check, for a card shown as `mostrata`
// (from a list read earlier): the card's bytes now when it still is what was
// shown; none when it changed meanwhile, so that the save asks first.
QByteArray LettaSeMostrata(const QString &percorso, qint64 n, const TSchedaMovimento &mostrata);

// Stores a card: over card n when `posizione` holds n (which must be in the
// archive and still hold `letta`, the bytes read when it was shown: a card
// changed by another program meanwhile is not written over), else appended. `numero` is the card's number once it is written;
// `riuscito` is false on any failure, closing included.
struct EsitoSalvataggio {
    std::optional<qint64> numero;
    bool riuscito = false;
    bool nuova = false;   // appended rather than written over a card
    bool occupato = false; // another copy of the program held the archive past the wait
    bool cambiata = false; // the card was changed by another program since it was read: nothing written
    QString motivo;        // why the archive could not be written, in Italian
    // The day's automatic copy of the archive, made before its first change,
    // could not be made: told once, the save went on.
    QString avvisoCopia;
};
// How long a save waits by default for another copy of the program that is saving, in ms.
inline constexpr int kAttesaRiserva = archivio::kAttesa;
// Before the first change of a day, the archive as it stood is copied into the
// copies folder beside it (the program folder), once a day.
EsitoSalvataggio Salva(const QString &percorso, const TSchedaMovimento &record, const QString &posizione,
                       const QByteArray &letta, int attesaMs = kAttesaRiserva, const QDateTime &adesso = QDateTime::currentDateTime());
// What the user is told after a save: inserted, saved, busy or the access message.
Messaggio MessaggioSalvataggio(const EsitoSalvataggio &esito);
// Told when another copy of the program keeps the archive busy.
extern const QString kMessaggioOccupato;
// Asked when the card was changed by another program since it was shown.
extern const QString kDomandaCambiata;

// Opens the archive (creating it when missing) and closes it again; `traIDue`
// runs between the two, only when the archive opened.
bool VerificaAccesso(const QString &percorso, const std::function<void()> &traIDue = {});

} // namespace schedalogica
