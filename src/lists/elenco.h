#pragma once
// The list shared by the due payments, the find screen and the primanota: its
// lines kept as Windows-1252 bytes with the card that gave each, their order,
// the search within the list and the card behind a line.
#include "archive/scansione.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace elenco {

struct Riga {
    QByteArray testo; // the line, in Windows-1252
    qint64 scheda;    // the number of the card that gave it, from 1
};
using Righe = std::vector<Riga>;

// The line decoded, for the screen and for output.
QString Testo(const Riga &r);
QStringList Testi(const Righe &righe);

// Appends `v` padded with blanks and cut to exactly n bytes.
void AccodaAdattato(QByteArray &riga, QByteArrayView v, int n);

// The line of the due-payments and find lists: causale (40), "  Scad. ",
// due date (10), "  Da: ", payer (30), "  A: ", payee (30), "  Importo: ",
// signed amount; every value trimmed.
QByteArray RigaScadenza(const RecordGrezzo &r);

// The list order: the whole text compared by character code (the code of the
// character that each Windows-1252 byte stands for) with a..z folded to
// capitals. Equal lines keep their order.
void Ordina(Righe &righe);
// The position of a byte in that order (equal for bytes that compare equal).
int Rango(unsigned char byte);

// Search within a non-empty list. `selezionata` is the selected line or -1;
// `digitata` the text as typed; `ricordata` the key of the previous search,
// which becomes this search's key. A new key is looked for from the first line
// on; the same key again from the line after the selected one, wrapping round
// to the selected line last. A line matches when it holds the key, both folded
// A..Z to small letters; an empty key, or one that Windows-1252 cannot hold,
// matches nothing. Returns the line to select (the selected one, or the first
// when none was, if nothing matches).
qsizetype Cerca(const Righe &righe, qsizetype selezionata, const QString &digitata, QString &ricordata);

// Said when the user searches an empty list.
inline const QString kRicercaNonApplicabile =
    QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");

// True when the key (already folded A..Z to small letters) occurs in `testo`
// folded the same way. An empty key never occurs.
bool Contiene(QByteArrayView testo, QByteArrayView chiave);
// The key of a search or filter typed by the user: folded A..Z to small
// letters and encoded; nullopt when empty or not representable in Windows-1252.
std::optional<QByteArray> Chiave(const QString &digitata);

// The causale filter of the primanota and the charts: `causaleDigitata` as typed;
// a blank one lets every card pass, otherwise a card passes when the typed
// text, folded A..Z to small letters, occurs in its causale folded the same
// way (a text that Windows-1252 cannot hold occurs in none).
class FiltroCausale
{
public:
    explicit FiltroCausale(const QString &causaleDigitata);
    bool Attivo() const { return m_attivo; }
    bool Passa(const RecordGrezzo &r) const
    {
        return !m_attivo || (m_chiave && Contiene(r.Intero(Campo::Causale), *m_chiave));
    }

private:
    bool m_attivo;
    std::optional<QByteArray> m_chiave;
};

// The card behind a line: reads card r.scheda (the archive opened with the
// frame, a missing one created), rebuilds its line with `costruisci` and,
// only when that line still equals r.testo (both trimmed), returns the card as
// the screen shows it, every text trimmed. nullopt when the card changed or
// cannot be read.
std::optional<TSchedaMovimento> SchedaDellaRiga(const QString &percorso, const Riga &r,
                                                const std::function<QByteArray(const RecordGrezzo &)> &costruisci);

// Dates, whole numbers and amounts of a card: archive/valori.h.

// Control characters made visible, so that a value prints as one line and
// nothing reaches a terminal as a command: line feed, carriage return and tab
// as \n \r \t, the others (C0, DEL, C1) as \xHH.
QString Visibile(const QString &s);
// Visibile(Testo(r)) encoded in UTF-8, straight from the bytes.
QByteArray Utf8Visibile(QByteArrayView cp1252);
// The same, appended to `out`.
void AccodaUtf8Visibile(QByteArray &out, QByteArrayView cp1252);

} // namespace elenco
