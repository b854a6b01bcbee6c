#pragma once
// XML that comes from outside (invoices, bank statements) read by libxml2
// into a small tree of elements by local name, whatever their prefix or
// namespace: each element keeps its text (character data and CDATA, joined
// as the parser delivers them) and its attributes by local name.
//
// The document is read from memory only: no network, no DTD loaded, no entity
// substituted; a DOCTYPE stops the reading at once and is refused. The
// encoding is the parser's decision (byte-order mark, declaration, UTF-16).
// Errors are told in Italian with their line.
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

namespace xml {

struct Nodo {
    QString nome;                                    // local name
    QString testo;                                   // as delivered, not trimmed
    std::vector<int> figli;                          // element children, in order
    std::vector<std::pair<QString, QString>> attributi; // local name, value
};

struct Limiti {
    int profondita = 64;
    int nodi = 2'000'000;
};

class Albero
{
public:
    std::vector<Nodo> nodi; // nodi[0] is the root once read

    const Nodo &operator[](int n) const { return nodi[static_cast<size_t>(n)]; }
    // The first child of n named `nome`, or -1 (also when n is -1).
    int Figlio(int n, QStringView nome) const;
    std::vector<int> Figli(int n, QStringView nome) const;
    // The node at a path of local names ("A/B/C") below n, or -1.
    int Percorso(int n, QStringView percorso) const;
    // The text of the node at the path, trimmed; empty when missing.
    QString Testo(int n, QStringView percorso) const;
    // The value of an attribute of n by local name; empty when missing.
    QString Attributo(int n, QStringView nome) const;
};

inline const QString kNoDoctype =
    QStringLiteral("il file contiene una dichiarazione DOCTYPE o entit\u00E0, che non sono ammesse");

// Reads the whole document into `a`. Empty when read, else why not:
// "il file non è un XML valido (motivo, riga N)", kNoDoctype, or
// "il file XML è troppo complesso" past the limits.
QString Leggi(const QByteArray &dati, Albero &a, const Limiti &limiti = {});

} // namespace xml
