#pragma once
// The words of a line's text that can be invoice numbers, read in place.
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

// A token of a line's text that can be an invoice number, flagged when a
// word like "fattura" or "n." stands just before it.
struct Gettone {
    QStringView testo; // in the line's text as Gettoni left it
    bool dopoParola = false;
    quint32 posizione = 0; // among the text's tokens: two joined must stand side by side
};
// The tokens of `piano`, a line's text, which is made upper case and keeps
// what they point to. With `inizi` and `fini` (by a character's code: some
// invoice number begins, or ends, with it) only the tokens that may begin or
// end a number are kept: a statement's hundred thousand lines hold millions
// of words.
std::vector<Gettone> Gettoni(QString &piano, const std::vector<bool> *inizi = nullptr,
                             const std::vector<bool> *fini = nullptr);
// A text's hash, of two texts as of the two joined.
quint64 HashTesto(QStringView a, QStringView b = {});
// For the tables of names built and looked up once per line: a faster hash
// than the containers' own, which guards against texts made to collide (a
// statement's names are not chosen against the program).
struct HashQString {
    size_t operator()(const QString &t) const { return size_t(HashTesto(t)); }
};

} // namespace banca
