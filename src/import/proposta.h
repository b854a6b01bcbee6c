#pragma once
// What an importer proposes for each line it read, whatever the format: a new
// card with its key, cards of the years to settle as they were read, or
// nothing (with why). The proposals of a whole preview are gathered here into
// one change per year for the one apply (import/scrittura.h); the importer
// then gives each change its cards (made when written) and the way a card is
// settled, and reads the outcome back line by line through the plan.
#include "import/scrittura.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace importazione {

enum class Azione { Nessuna, Nuova, Salda };

struct Proposta {
    Azione azione = Azione::Nessuna;
    QString anno;                                  // Nuova: the year the card goes into
    QByteArray chiave;                             // Nuova: the key the new card carries
    std::vector<std::pair<QString, qint64>> salda; // Salda: the cards (year, number) the line settles
    QString motivo;                                // Nessuna: why nothing is written
};

// The changes of a preview, years in order, each with the keys of its new
// cards (the cards themselves left to the importer: `nuove` is sized) and the
// numbers of the cards it settles; for each change, which line makes each
// new card and which line settles each card. A line that settles a card
// another line settles too leaves it to the later one.
struct Piano {
    std::vector<CambioAnno> cambi;
    std::vector<std::vector<size_t>> nuove;        // per change: the lines of its new cards, in order
    std::vector<std::map<qint64, size_t>> saldate; // per change: card number -> the line settling it
    std::vector<std::pair<QString, size_t>> fuori; // lines whose year is not a year of the program's folder
};

Piano Pianifica(const std::vector<Proposta> &proposte, const CartellaProgramma &cartella);

} // namespace importazione
