#pragma once
// Names of counterparties as the reconciliation compares them: folded to
// upper-case words, legal forms and joining words apart; two names alike, two
// texts of one movement alike.
#include "bank/riconciliazione.h"
#include "archive/scansione.h"
#include "base/cartella.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <map>
#include <set>
#include <vector>

namespace banca {

// A name folded once for all the comparisons it takes part in.
struct NomePiegato {
    QString maiuscolo;
    QStringList parole;
    QSet<QString> forme;     // legal forms it names ("SRL", "SPA")
    QSet<QString> abbreviate; // words written short with a point ("COSTRUZ." -> "COSTRUZ")
};
NomePiegato Piega(const QString &nome);
bool Simili(const NomePiegato &a, const NomePiegato &b);
// Upper-case ASCII letters and digits, accents taken off, everything else a blank.
QString Maiuscolo(const QString &t);
// A name's words joined: the key of a counterparty's last category.
QString ChiaveNome(const QString &nome);
// Two texts of one movement as two formats write it: at least half the words
// of the shorter are in the other (names folded, legal forms left out).
bool TestiSimili(const QString &a, const QString &b);

} // namespace banca
