#pragma once
// The check of a program folder's data, all of it, writing nothing: the
// year archives (whole cards, a change left half done, a journal set aside),
// every card against the card's rules and its settled flag, the attachments
// the cards name, the copies. What `finorda-cli verifica` prints.
#include "base/cartella.h"

#include <QString>

#include <vector>

namespace verifica {

struct Problema {
    QString dove;  // "2025.eur", "2025/17", "Copie/Finorda-....tar.zst"
    QString cosa;  // what is wrong, in Italian
};

struct EsitoVerifica {
    std::vector<Problema> problemi;
    int anni = 0, schede = 0, copie = 0; // what was looked at
};

// Every problem found, in the order of the years, their cards, then the copies.
EsitoVerifica Verifica(const CartellaProgramma &cartella);

} // namespace verifica
