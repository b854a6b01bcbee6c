/*
 * Parses XML from memory with libxml2 into a Documento that frees the tree when it goes away, with
 * network access off and the library's own error output silenced. The helpers walk child elements
 * by name and gather their text and attributes. Every helper takes a null node and returns null or
 * empty, so Percorso can feed Testo or Attributo directly.
 */
#include "bank/xml.h"

#include <libxml/parser.h>

#include <cstring>

namespace banca::xml {

void PreparaXml() { xmlInitParser(); }

Documento Apri(const QByteArray &dati, QString &errore)
{
    xmlParserCtxtPtr ctx = xmlNewParserCtxt();
    if (!ctx) {
        errore = QStringLiteral("memoria esaurita");
        return nullptr;
    }
    // No XML_PARSE_NOENT (entities stay unexpanded), no XML_PARSE_DTDLOAD.
    const int opzioni = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    // libxml2 takes an int length, so longer input is cut at INT_MAX bytes.
    xmlDoc *d = xmlCtxtReadMemory(ctx, dati.constData(), int(std::min<qsizetype>(dati.size(), INT_MAX)), nullptr,
                                  nullptr, opzioni);
    // A document returned by the parser but not well formed is discarded as well, and the error is
    // read from this context.
    if (!d || !ctx->wellFormed) {
        const xmlError *e = xmlCtxtGetLastError(ctx);
        errore = QStringLiteral("XML non valido");
        if (e && e->message)
            errore += QStringLiteral(" (riga %1: %2)").arg(e->line).arg(QString::fromUtf8(e->message).trimmed());
        if (d)
            xmlFreeDoc(d);
        d = nullptr;
    }
    xmlFreeParserCtxt(ctx);
    return Documento(d);
}

bool Nome(const xmlNode *n, const char *nome)
{
    return n && n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char *>(n->name), nome) == 0;
}

xmlNode *Figlio(const xmlNode *n, const char *nome)
{
    if (!n)
        return nullptr;
    for (xmlNode *c = n->children; c; c = c->next)
        if (Nome(c, nome))
            return c;
    return nullptr;
}

std::vector<xmlNode *> Figli(const xmlNode *n, const char *nome)
{
    std::vector<xmlNode *> r;
    if (!n)
        return r;
    for (xmlNode *c = n->children; c; c = c->next)
        if (Nome(c, nome))
            r.push_back(c);
    return r;
}

// Splits the path on '/' and applies Figlio at each step. A step of 64 characters or more gives
// null, and an empty path returns n itself.
xmlNode *Percorso(const xmlNode *n, const char *percorso)
{
    const xmlNode *c = n;
    const char *p = percorso;
    char passo[64];
    while (c && *p) {
        const char *fine = std::strchr(p, '/');
        const size_t l = fine ? size_t(fine - p) : std::strlen(p);
        if (l >= sizeof passo)
            return nullptr;
        std::memcpy(passo, p, l);
        passo[l] = 0;
        c = Figlio(c, passo);
        p = fine ? fine + 1 : p + l;
    }
    return const_cast<xmlNode *>(c);
}

namespace {

// The text below a node, entity references left out: what they name is
// never expanded, whatever the document declares.
void Accoda(const xmlNode *n, QByteArray &t)
{
    // Text and CDATA are joined in document order, descending into child elements. Comments and
    // entity-reference nodes add nothing.
    for (const xmlNode *c = n->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            t += reinterpret_cast<const char *>(c->content);
        else if (c->type == XML_ELEMENT_NODE)
            Accoda(c, t);
    }
}

} // namespace

QString Testo(const xmlNode *n)
{
    if (!n)
        return {};
    QByteArray t;
    Accoda(n, t);
    // simplified() trims the ends and also collapses each inner run of whitespace to one space.
    return QString::fromUtf8(t).simplified();
}

QString Attributo(const xmlNode *n, const char *nome)
{
    if (!n)
        return {};
    // The first attribute with that name wins, built from its text children only. A missing
    // attribute and an empty one both give an empty string.
    for (xmlAttr *a = n->properties; a; a = a->next) {
        if (std::strcmp(reinterpret_cast<const char *>(a->name), nome) != 0)
            continue;
        QByteArray v;
        for (const xmlNode *c = a->children; c; c = c->next)
            if (c->type == XML_TEXT_NODE)
                v += reinterpret_cast<const char *>(c->content);
        return QString::fromUtf8(v).trimmed();
    }
    return {};
}

} // namespace banca::xml
