#pragma once
// A year as the reconciliation reads it: the open cards, the settled ones in
// brief, the bank keys its cards carry, the cards made from statements' lines,
// each counterparty's last category; and the years a statement's file names.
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

// How a card made from a statement's line begins its note, and what it
// names where the line names no counterparty.
inline constexpr char kNotaNuova[] = "Estratto conto ";
inline constexpr char kSenzaControparte[] = "Controparte non indicata";

struct Letti {
    std::vector<SchedaAperta> aperte;
    // The settled cards, in brief (a year holds tens of thousands): their
    // names and the causali that name invoices back to back in one buffer;
    // described in full only when a line has their amount.
    struct Saldata {
        qint64 numero = 0, segnati = 0, scadenza = 0; // scadenza: Julian day, 0 none
        qint32 nomeDa = 0, nomeLung = 0, causaleDa = 0, causaleLung = 0;
        int anno = 0;
    };
    std::vector<Saldata> saldate;
    QByteArray testiSaldate;
    QHash<QByteArray, QString> chiavi; // bank key -> "AAAA/N"
    // The cards made from a statement's line, by booking date (Julian day)
    // and signed amount, with their causale and counterparty in one buffer:
    // the same line downloaded in another format has another key, and is
    // found by these.
    struct DaEstratto {
        qint32 testoDa = 0, testoLung = 0;
        int anno = 0;
        qint64 numero = 0;
    };
    std::multimap<std::pair<qint64, qint64>, DaEstratto> daEstratto;
    QByteArray testiDaEstratto;
    std::map<QString, std::pair<archivio::ChiaviLette, QSet<QByteArray>>> perAnno;
    // Counterparty folded -> the category of its last card, and that card.
    struct Categoria {
        QString nome;
        int anno = 0;
        qint64 numero = 0;
    };
    QHash<QString, Categoria> categorie;
    bool letto = true;
    QString motivo;
    bool occupato = false;
};


// What the matching saw of a card when it was read: see annoestratti.cpp.
size_t Impronta(const RecordGrezzo &r);
// Reads year `anno` into `l`: its keys always, its open and settled cards when `aperte`.
void LeggiAnno(const CartellaProgramma &cartella, const QString &anno, bool aperte, Letti &l);
// The years of the dates a file holds, from its bytes (see annoestratti.cpp).
void AnniNelleDate(const QByteArray &dati, std::set<int> &anni);
// The card made from the same movement read from another format: the same
// booking date and signed amount, alike texts, not among `prese`. "AAAA/N", or empty.
QString ImportataInAltroFormato(const Letti &l, const Riga &r, const QSet<QString> &prese);

} // namespace banca
