#pragma once
// The card's rules, said without a screen and without the archive: the blank
// card, the duplicate, the checks before saving and the record built on
// saving. The card screen and every importer check a card with them.
#include "archive/scheda.h"
#include "base/messaggi.h"

#include <QDate>
#include <QString>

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

// Why a card may not reach the archive (empty: it may), as the writer's door
// asks every program's cards (archivio::ImpostaControlloSchede): the checks
// before saving, and a signed amount that is the amount with its sign.
QString ControlloPerLaPorta(const TSchedaMovimento &card);

// Caption of the amount for the type of movement.
QString EtichettaImporto(bool entrata);

} // namespace schedalogica
