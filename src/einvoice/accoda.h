#pragma once
// Appending many cards to an annual archive in one step: under the archive's
// lock, all of them or none (a failed append is cut back to the cards that
// were there before).
#include "archive/scheda.h"

#include <QString>

#include <vector>

namespace fatture {

struct EsitoAccodamento {
    bool riuscito = false;
    bool occupato = false; // another copy of the program held the archive past the wait
    qint64 primo = 0;      // the number of the first card appended
};

EsitoAccodamento AccodaSchede(const QString &percorso, const std::vector<TSchedaMovimento> &schede,
                              int attesaMs = 3000);

} // namespace fatture
