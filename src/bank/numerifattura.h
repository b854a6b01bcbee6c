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
};
// The tokens of `piano`, a line's text, which is made upper case and keeps
// what they point to.
std::vector<Gettone> Gettoni(QString &piano);
// A text's hash, of two texts as of the two joined.
quint64 HashTesto(QStringView a, QStringView b = {});
// For the tables of names built and looked up once per line: a faster hash
// than the containers' own, which guards against texts made to collide (a
// statement's names are not chosen against the program).
struct HashQString {
    size_t operator()(const QString &t) const { return size_t(HashTesto(t)); }
};

} // namespace banca
