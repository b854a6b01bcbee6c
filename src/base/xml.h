#pragma once
// XML that comes from outside (invoices, bank statements, a spreadsheet's
// sheets) read by libxml2 into a small tree of elements by local name,
// whatever their prefix or namespace: each element keeps its text (character
// data and CDATA, joined as the parser delivers them), its attributes by local
// name and its namespace. The tree is built as the parser goes (no document
// of libxml2's is made and copied).
//
// The document is read from memory only: no network, no DTD loaded, no entity
// substituted. A DOCTYPE stops the reading at once and is refused, unless the
// rules let it pass: then what it declares is never expanded nor fetched, and
// a reference to one of its entities adds nothing. The encoding is the
// parser's decision (byte-order mark, declaration, UTF-16). Errors are told
// in Italian with their line.
//
// The HTML tables some banks hand out as spreadsheets are read into the same
// tree by libxml2's HTML parser (names in lower case, never from the network).
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

namespace xml {

struct Nodo {
    QString nome;  // local name
    QString testo; // as delivered, not trimmed
    int padre = -1;
    int primo = -1;    // the first element child
    int prossimo = -1; // the next element of the same parent
    int dove = 0;      // where the element stands in its parent's text
    int spazio = -1;   // its namespace URI in Albero::spazi
    int attributi = 0; // the first of its attributes in Albero::attributi
    int nAttributi = 0;
};

struct Limiti {
    int profondita = 64;
    int nodi = 2'000'000;
    // A DOCTYPE passes (its declarations ignored, never expanded) instead of
    // being refused.
    bool doctype = false;
    // The message of a document that is not well formed: %1 the reason, %2
    // the line.
    QString nonValido = QStringLiteral("il file non \u00E8 un XML valido (%1, riga %2)");
};

class Albero
{
public:
    std::vector<Nodo> nodi; // nodi[0] is the root once read
    std::vector<std::pair<QString, QString>> attributi; // local name, value; each element's in a row
    std::vector<QString> spazi;                          // the namespace URIs met

    const Nodo &operator[](int n) const { return nodi[static_cast<size_t>(n)]; }
    // The first child of n named `nome`, or -1 (also when n is -1).
    int Figlio(int n, QStringView nome) const;
    std::vector<int> Figli(int n, QStringView nome) const;
    // The node at a path of local names ("A/B/C") below n, or -1.
    int Percorso(int n, QStringView percorso) const;
    // The text of the node at the path, trimmed; empty when missing.
    QString Testo(int n, QStringView percorso) const;
    // All the text of the node at the path (n itself for an empty path) and
    // of the elements below it, in the document's order, every run of white
    // space made one blank; empty when missing.
    QString TestoIntero(int n, QStringView percorso = {}) const;
    // The value of an attribute of n by local name; empty when missing.
    QString Attributo(int n, QStringView nome) const;
    // The namespace URI of n; empty for none.
    QString Spazio(int n) const;

private:
    void Accoda(int n, QString &t) const;
};

inline const QString kNoDoctype =
    QStringLiteral("il file contiene una dichiarazione DOCTYPE o entit\u00E0, che non sono ammesse");

// Readies libxml2. Leggi does it on its first use; a program that reads in
// several threads at once may call it before.
void PreparaXml();

// Reads the whole document into `a`. Empty when read, else why not:
// limiti.nonValido ("il file non è un XML valido (motivo, riga N)"),
// kNoDoctype, or "il file XML è troppo complesso" past the limits.
QString Leggi(const QByteArray &dati, Albero &a, const Limiti &limiti = {});

// Reads an HTML page into `a` (the parser mends what is broken). Empty when
// read, else why not.
QString LeggiHtml(const QByteArray &dati, Albero &a, const Limiti &limiti = {});

} // namespace xml
