#pragma once
// The XML that comes from outside, read with libxml2 one way: from memory,
// never from the network, no DTD loaded, no entity substituted. Elements are
// found by their local names, whatever namespace or prefix a bank gives them.
#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

#include <memory>
#include <vector>

namespace banca::xml {

struct Liberatore {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using Documento = std::unique_ptr<xmlDoc, Liberatore>;

// Readies the library; called once before documents are read in other threads.
void PreparaXml();

// The document, or null with the parser's reason in `errore`.
Documento Apri(const QByteArray &dati, QString &errore);

// The first child element named `nome` (local name), or null.
xmlNode *Figlio(const xmlNode *n, const char *nome);
// Every child element named `nome`.
std::vector<xmlNode *> Figli(const xmlNode *n, const char *nome);
// Follows a path of local names separated by '/' ("Acct/Id/IBAN"), first match at each step.
xmlNode *Percorso(const xmlNode *n, const char *percorso);
// The trimmed text of an element (empty for null).
QString Testo(const xmlNode *n);
inline QString Testo(const xmlNode *n, const char *percorso) { return Testo(Percorso(n, percorso)); }
// An attribute of the element, by its local name.
QString Attributo(const xmlNode *n, const char *nome);
bool Nome(const xmlNode *n, const char *nome);

} // namespace banca::xml
