#pragma once
// The five kinds of message dialog. Logic that decides what to tell the user
// returns a kind and a text; the screens show it through their dialog service.
#include <QString>

enum class TipoMessaggio { Avviso, Errore, Informazione, Conferma, Semplice };

struct Messaggio {
    TipoMessaggio tipo;
    QString testo;
};
