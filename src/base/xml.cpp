/*
 * Reads XML or HTML bytes through libxml2's event interface straight into an Albero: a flat vector
 * of Nodo linked by indices (padre, primo, prossimo), which the query methods then walk. Leggi and
 * LeggiHtml each make a parser context and install the static handlers of a Costruttore, which
 * finds itself again through the context's _private pointer. The Costruttore keeps a stack of open
 * elements, gathers pending text as bytes and flushes it with Scarica when a child opens or an
 * element closes. Limits on depth and node count stop the parser mid-way, and every failure leaves
 * the tree empty.
 */
#include "base/xml.h"

#include "base/testo.h"

#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QHash>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>

namespace xml {

int Albero::Figlio(int n, QStringView nome) const
{
    // Walks the child list from primo through prossimo; a start of -1 skips the loop. Names are
    // compared exactly, so the first match in document order wins.
    for (int f = n < 0 ? -1 : nodi[static_cast<size_t>(n)].primo; f >= 0; f = nodi[static_cast<size_t>(f)].prossimo)
        if (nodi[static_cast<size_t>(f)].nome == nome)
            return f;
    return -1;
}

std::vector<int> Albero::Figli(int n, QStringView nome) const
{
    std::vector<int> r;
    // Starts at the first match rather than the first child, then scans the rest of that sibling
    // chain for the same name.
    for (int f = Figlio(n, nome); f >= 0; f = nodi[static_cast<size_t>(f)].prossimo)
        if (nodi[static_cast<size_t>(f)].nome == nome)
            r.push_back(f);
    return r;
}

int Albero::Percorso(int n, QStringView percorso) const
{
    // Example: "A/B" from n finds child A, keeps "B", then returns child B of A. A missing step
    // makes n -1 and ends the loop.
    while (n >= 0) {
        const qsizetype barra = percorso.indexOf(u'/');
        if (barra < 0)
            return Figlio(n, percorso);
        n = Figlio(n, percorso.left(barra));
        percorso = percorso.mid(barra + 1);
    }
    return -1;
}

QString Albero::Testo(int n, QStringView percorso) const
{
    const int x = Percorso(n, percorso);
    // Only the node's own text, trimmed by QString::trimmed; the text of its children is left out.
    return x < 0 ? QString() : nodi[static_cast<size_t>(x)].testo.trimmed();
}


void Albero::Accoda(int n, QString &t) const
{
    // Interleaves the node's text with its children's at each child's offset dove. Example:
    // <p>ab<b>c</b>d</p> stores p.testo "abd" and b.dove 2, giving "ab" + "c" + "d". The recursion
    // goes as deep as the tree, which Limiti::profondita bounds.
    const Nodo &nodo = nodi[static_cast<size_t>(n)];
    int da = 0;
    for (int f = nodo.primo; f >= 0; f = nodi[static_cast<size_t>(f)].prossimo) {
        const int a = nodi[static_cast<size_t>(f)].dove;
        t += QStringView(nodo.testo).mid(da, a - da);
        Accoda(f, t);
        da = a;
    }
    t += QStringView(nodo.testo).mid(da);
}

QString Albero::TestoIntero(int n, QStringView percorso) const
{
    const int x = percorso.isEmpty() ? n : Percorso(n, percorso);
    if (x < 0)
        return {};
    const Nodo &nodo = nodi[static_cast<size_t>(x)];
    // A node with no element children needs no joining, and Semplificato returns its text without
    // a copy when nothing would fold.
    if (nodo.primo < 0)
        return testo::Semplificato(nodo.testo);
    QString t;
    Accoda(x, t);
    return t.simplified();
}

QString Albero::Attributo(int n, QStringView nome) const
{
    if (n < 0)
        return {};
    const Nodo &nodo = nodi[static_cast<size_t>(n)];
    // Each element's attributes lie in one run of the shared vector; the first one with the name
    // wins.
    for (int i = nodo.attributi; i < nodo.attributi + nodo.nAttributi; ++i)
        if (attributi[static_cast<size_t>(i)].first == nome)
            return attributi[static_cast<size_t>(i)].second;
    return {};
}

QString Albero::Spazio(int n) const
{
    // -1 stands both for a missing node and for one without a namespace (every HTML node); both
    // give an empty text.
    const int s = n < 0 ? -1 : nodi[static_cast<size_t>(n)].spazio;
    return s < 0 ? QString() : spazi[static_cast<size_t>(s)];
}

namespace {

// What went wrong, in Italian, from libxml2's error code.
QString Motivo(int codice)
{
    switch (codice) {
    case XML_ERR_DOCUMENT_EMPTY:
        return QStringLiteral("documento vuoto");
    case XML_ERR_DOCUMENT_END:
        return QStringLiteral("contenuto dopo l'elemento principale");
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_HEX_CHARREF:
    case XML_ERR_INVALID_CHARREF:
        return QStringLiteral("carattere non ammesso");
    case XML_ERR_INVALID_ENCODING:
        return QStringLiteral("contenuto codificato in modo non corretto");
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_UNKNOWN_ENCODING:
        return QStringLiteral("codifica non supportata");
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
        return QStringLiteral("riferimento non valido");
    case XML_ERR_NAME_REQUIRED:
        return QStringLiteral("nome mancante o non ammesso");
    case XML_ERR_TAG_NAME_MISMATCH:
        return QStringLiteral("chiusura senza apertura corrispondente");
    case XML_ERR_TAG_NOT_FINISHED:
    case XML_ERR_LTSLASH_REQUIRED:
    case XML_ERR_GT_REQUIRED:
        return QStringLiteral("elemento non chiuso");
    case XML_ERR_ATTRIBUTE_REDEFINED:
        return QStringLiteral("attributo ripetuto");
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
    case XML_ERR_LT_IN_ATTRIBUTE:
    case XML_ERR_SPACE_REQUIRED:
        return QStringLiteral("attributo non valido");
    case XML_ERR_COMMENT_NOT_FINISHED:
    case XML_ERR_HYPHEN_IN_COMMENT:
        return QStringLiteral("commento non valido");
    case XML_ERR_CDATA_NOT_FINISHED:
    case XML_ERR_MISPLACED_CDATA_END:
        return QStringLiteral("sezione CDATA non valida");
    case XML_ERR_PI_NOT_STARTED:
    case XML_ERR_PI_NOT_FINISHED:
    case XML_ERR_RESERVED_XML_NAME:
    case XML_ERR_XMLDECL_NOT_STARTED:
    case XML_ERR_XMLDECL_NOT_FINISHED:
    case XML_ERR_VERSION_MISSING:
    case XML_ERR_STRING_NOT_STARTED:
    case XML_ERR_STRING_NOT_CLOSED:
        return QStringLiteral("dichiarazione o istruzione non valida");
    case XML_ERR_NS_DECL_ERROR:
    case XML_NS_ERR_UNDEFINED_NAMESPACE:
    case XML_NS_ERR_QNAME:
    case XML_NS_ERR_ATTRIBUTE_REDEFINED:
    case XML_NS_ERR_EMPTY:
    case XML_NS_ERR_XML_NAMESPACE:
        return QStringLiteral("spazio dei nomi non valido");
    case XML_ERR_NAME_TOO_LONG:
    case XML_ERR_INTERNAL_ERROR:
    case XML_ERR_NO_MEMORY:
        return QStringLiteral("documento troppo grande o troppo complesso");
    // Any code not listed gets this generic reason.
    default:
        return QStringLiteral("struttura non valida");
    }
}

struct LiberaCtxt {
    void operator()(xmlParserCtxtPtr c) const
    {
        if (c->myDoc) // what the parser keeps beside the elements (the DOCTYPE's declarations)
            xmlFreeDoc(c->myDoc);
        // xmlFreeParserCtxt does not free the document held in myDoc, so it is freed and cleared
        // first.
        c->myDoc = nullptr;
        xmlFreeParserCtxt(c);
    }
};

// Builds the tree from the parser's events, as they come. The text of an
// element is gathered in its bytes and turned into a QString once, when a
// child begins or the element ends.
class Costruttore
{
public:
    Costruttore(xmlParserCtxtPtr ctxt, Albero &a, const Limiti &l, size_t stima) : m_ctxt(ctxt), m_a(a), m_limiti(l)
    {
        // The static handlers find this object through _private, so it must live until the parse
        // ends. Both vectors are reserved to the estimate from Elementi.
        ctxt->_private = this;
        a.nodi.reserve(stima);
        m_ultimo.reserve(stima);
    }

    // Both flags are read by Leggi and LeggiHtml after the parse to tell why it stopped.
    bool doctype = false; // a DOCTYPE was refused
    bool troppo = false;  // past the limits

    // The events of one reading. libxml2 checks an entity's replacement text
    // in a parser of its own, which hands its events to the same handlers:
    // they are not the document's text, and are left out.
    static Costruttore *Di(void *ctx)
    {
        const auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
        auto *c = static_cast<Costruttore *>(ctxt->_private);
        // A null return makes every handler do nothing.
        return c && c->m_ctxt == ctxt ? c : nullptr;
    }

    // This is the namespace-aware start handler; prefix, namespace declarations and the defaulted
    // count are ignored. Each attribute comes as five pointers (local name, prefix, URI, value
    // start, value end), so at[3]..at[4] is its value, which is not null-terminated.
    static void Inizio(void *ctx, const xmlChar *nome, const xmlChar *, const xmlChar *uri, int, const xmlChar **,
                       int nAttributi, int, const xmlChar **attributi)
    {
        Costruttore *c = Di(ctx);
        if (!c || !c->Apri(nome, uri))
            return;
        Nodo &n = c->m_a.nodi.back();
        // Taken after Apri pushed the node, so the attributes appended next form its run in
        // Albero::attributi.
        n.attributi = int(c->m_a.attributi.size());
        for (int i = 0; i < nAttributi; ++i) {
            const xmlChar **at = attributi + 5 * i;
            c->m_a.attributi.emplace_back(c->Nome(at[0]), Valore(at[3], at[4]));
        }
        n.nAttributi = nAttributi;
    }

    static void InizioHtml(void *ctx, const xmlChar *nome, const xmlChar **attributi)
    {
        Costruttore *c = Di(ctx);
        if (!c || !c->Apri(nome, nullptr))
            return;
        Nodo &n = c->m_a.nodi.back();
        n.attributi = int(c->m_a.attributi.size());
        // HTML attributes come as null-terminated name and value pairs. A value can be null (an
        // attribute written without one), and it is then stored as empty.
        for (const xmlChar **at = attributi; at && at[0]; at += 2)
            c->m_a.attributi.emplace_back(c->Nome(at[0]), at[1] ? Utf8(at[1]) : QString());
        n.nAttributi = int(c->m_a.attributi.size()) - n.attributi;
    }

    // Closing needs no names: the stack alone tells which element ends.
    static void Fine(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *) { FineHtml(ctx, nullptr); }

    static void FineHtml(void *ctx, const xmlChar *)
    {
        Costruttore *c = Di(ctx);
        if (!c || c->m_pila.empty())
            return;
        // Text after the last child counts as lying between elements only when the element has
        // children. A leaf such as <a>\n\t</a> keeps its white space as written.
        c->Scarica(c->m_a.nodi[size_t(c->m_pila.back())].primo >= 0);
        c->m_pila.pop_back();
    }

    static void Caratteri(void *ctx, const xmlChar *t, int n)
    {
        Costruttore *c = Di(ctx);
        // Text with no open element (before the root, or after it closes) is dropped. The rest is
        // kept as bytes so that each run is converted once.
        if (c && !c->m_pila.empty())
            c->m_inAttesa.append(reinterpret_cast<const char *>(t), n);
    }

    static void Doctype(void *ctx, const xmlChar *nome, const xmlChar *pubblico, const xmlChar *sistema)
    {
        Costruttore *c = Di(ctx);
        if (!c)
            return;
        if (c->m_limiti.doctype) {
            // Its declarations are kept aside, so that the references to
            // them are known and passed over; nothing is loaded.
            xmlSAX2InternalSubset(ctx, nome, pubblico, sistema);
            return;
        }
        // The flag, not the parser's state, tells Leggi that this stop was a refusal.
        c->doctype = true;
        xmlStopParser(c->m_ctxt);
    }

private:
    static QString Utf8(const xmlChar *t) { return QString::fromUtf8(reinterpret_cast<const char *>(t)); }

    // An attribute's value as the parser hands it when it substitutes no
    // entity: an ampersand comes as "&#38;" and a reference to a declared
    // entity as "&name;", which adds nothing.
    static QString Valore(const xmlChar *inizio, const xmlChar *fine)
    {
        const auto *p = reinterpret_cast<const char *>(inizio);
        const auto *f = reinterpret_cast<const char *>(fine);
        // Without an ampersand the bytes are converted directly. Example: "a&#38;b&x;c" gives
        // "a&bc": "&#38;" becomes "&", any other reference is dropped, and an ampersand with no
        // later semicolon ends the value there.
        if (!std::memchr(p, '&', size_t(f - p)))
            return QString::fromUtf8(p, f - p);
        QByteArray v;
        while (p < f) {
            const char *e = static_cast<const char *>(std::memchr(p, '&', size_t(f - p)));
            if (!e) {
                v.append(p, f - p);
                break;
            }
            v.append(p, e - p);
            const char *pv = static_cast<const char *>(std::memchr(e, ';', size_t(f - e)));
            if (!pv)
                break;
            // The reference spans e..pv, five bytes here, so memcmp stays inside the value.
            if (pv - e == 4 && std::memcmp(e, "&#38;", 5) == 0)
                v.append('&');
            p = pv + 1;
        }
        return QString::fromUtf8(v);
    }

    // Names come from the parser's dictionary: one QString for each, the
    // last ones met at hand.
    QString Nome(const xmlChar *nome)
    {
        // One of 64 slots is picked by the pointer's value shifted by 3. A hit returns the cached
        // QString.
        auto &svelto = m_svelti[(reinterpret_cast<quintptr>(nome) >> 3) % std::size(m_svelti)];
        if (svelto.first == nome)
            return svelto.second;
        // A name outside the parser's dictionary is converted each time and is never cached by its
        // pointer.
        if (!xmlDictOwns(m_ctxt->dict, nome))
            return Utf8(nome);
        auto it = m_nomi.constFind(nome);
        if (it == m_nomi.constEnd())
            it = m_nomi.insert(nome, Utf8(nome));
        svelto = {nome, it.value()};
        return it.value();
    }

    static bool SoloSpazi(const QByteArray &t)
    {
        return std::all_of(t.cbegin(), t.cend(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    }

    // The index of a namespace URI in the tree's list (the same as the last
    // element's, most of the time).
    int Spazio(const xmlChar *uri)
    {
        // Namespaces are keyed by pointer, not by text; a one-entry memo handles the usual run of
        // elements that share a URI.
        if (uri == m_ultimoUri)
            return m_ultimoSpazio;
        m_ultimoUri = uri;
        m_ultimoSpazio = SpazioNuovo(uri);
        return m_ultimoSpazio;
    }
    int SpazioNuovo(const xmlChar *uri)
    {
        auto it = m_spazi.constFind(uri);
        if (it == m_spazi.constEnd()) {
            it = m_spazi.insert(uri, int(m_a.spazi.size()));
            m_a.spazi.push_back(Utf8(uri));
        }
        return it.value();
    }

    // The pending text to the element it belongs to. White space alone
    // between two elements (a document's indentation) is one blank there:
    // all that can come of it once the text is read whole.
    void Scarica(bool traElementi)
    {
        if (m_inAttesa.isEmpty())
            return;
        QString &testo = m_a.nodi[size_t(m_pila.back())].testo;
        // Example: in "<a>\n  <b/>\n</a>" the indentation before <b> makes a.testo " ". The
        // newline before </a> adds nothing, because that text already ends in a blank.
        if (traElementi && SoloSpazi(m_inAttesa)) {
            if (!testo.endsWith(u' '))
                testo += u' ';
            m_inAttesa.clear();
            return;
        }
        if (testo.isEmpty())
            testo = QString::fromUtf8(m_inAttesa);
        else
            testo += QString::fromUtf8(m_inAttesa);
        m_inAttesa.clear();
    }

    bool Apri(const xmlChar *nome, const xmlChar *uri)
    {
        // troppo is tested first, so once a limit is hit no later event adds a node, even if the
        // parser delivers more events before it halts.
        if (troppo || int(m_pila.size()) >= m_limiti.profondita || int(m_a.nodi.size()) >= m_limiti.nodi) {
            troppo = true;
            xmlStopParser(m_ctxt);
            return false;
        }
        const int n = int(m_a.nodi.size());
        // An element opening after the root has closed can come only from the HTML parser; the XML
        // parser reports it as content after the root.
        if (m_pila.empty() && n > 0)
            m_pila.push_back(0); // what the HTML parser finds after the root stays below it
        Nodo nodo;
        nodo.nome = Nome(nome);
        if (uri)
            nodo.spazio = Spazio(uri);
        if (!m_pila.empty()) {
            // The text before this child is flushed first, so dove below is the parent's text
            // length including it.
            Scarica(true);
            const int p = m_pila.back();
            Nodo &padre = m_a.nodi[size_t(p)];
            // A new child is linked after the parent's last one, found in m_ultimo, which keeps
            // sibling order without walking the chain.
            if (padre.primo < 0)
                padre.primo = n;
            else
                m_a.nodi[size_t(m_ultimo[size_t(p)])].prossimo = n;
            m_ultimo[size_t(p)] = n;
            nodo.padre = p;
            nodo.dove = int(padre.testo.size());
        }
        // m_ultimo grows with nodi, one entry per node, so both share the same index.
        m_ultimo.push_back(-1);
        m_a.nodi.push_back(std::move(nodo));
        m_pila.push_back(n);
        return true;
    }

    xmlParserCtxtPtr m_ctxt;
    Albero &m_a;
    const Limiti &m_limiti;
    // Indices of the open elements, innermost last.
    std::vector<int> m_pila;
    QByteArray m_inAttesa;
    std::vector<int> m_ultimo; // the last child of each element so far
    QHash<const xmlChar *, QString> m_nomi;
    std::pair<const xmlChar *, QString> m_svelti[64];
    QHash<const xmlChar *, int> m_spazi;
    const xmlChar *m_ultimoUri = nullptr;
    int m_ultimoSpazio = -1;
};

// About how many elements the document holds: one for every two '<'.
size_t Elementi(const QByteArray &dati)
{
    // Each element has an opening '<' and usually a closing one; the extra 16 cover tiny
    // documents. Example: 1000 '<' reserve 516. This is only a reservation, so a wrong guess costs
    // memory or a regrowth, not correctness.
    return size_t(std::count(dati.cbegin(), dati.cend(), '<') / 2) + 16;
}

void Inizializza()
{
    static std::once_flag inizio;
    // call_once runs xmlInitParser a single time even when several threads read at once.
    std::call_once(inizio, [] { xmlInitParser(); });
}

// The handlers of the events kept, none of the others.
void Gestori(xmlSAXHandler &sax)
{
    // Character data, ignorable white space and CDATA all feed the same pending text.
    sax.characters = Costruttore::Caratteri;
    sax.ignorableWhitespace = Costruttore::Caratteri;
    sax.cdataBlock = Costruttore::Caratteri;
    sax.comment = nullptr;
    sax.processingInstruction = nullptr;
    // With no reference handler, a reference to a declared entity adds nothing to the text. With
    // externalSubset unset, no external DTD is read.
    sax.reference = nullptr;
    sax.externalSubset = nullptr;
}

} // namespace

void PreparaXml() { Inizializza(); }

QString Leggi(const QByteArray &dati, Albero &a, const Limiti &limiti)
{
    Inizializza();
    a = Albero();
    if (dati.isEmpty())
        return limiti.nonValido.arg(QStringLiteral("documento vuoto")).arg(1);
    // libxml2 takes the length as an int.
    if (dati.size() > INT_MAX)
        return limiti.nonValido.arg(QStringLiteral("documento troppo grande o troppo complesso")).arg(1);
    std::unique_ptr<xmlParserCtxt, LiberaCtxt> ctxt(xmlCreateMemoryParserCtxt(dati.constData(), int(dati.size())));
    if (!ctxt || !ctxt->sax)
        return QStringLiteral("memoria insufficiente per leggere il file XML");
    // No network, no DTD, no entity substituted, no message of the parser's
    // own on standard error.
    xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlSAXHandler &sax = *ctxt->sax;
    Gestori(sax);
    // Only the namespace-aware handlers are set; the older startElement and endElement are
    // cleared, so elements arrive through Inizio and Fine alone.
    sax.startElementNs = Costruttore::Inizio;
    sax.endElementNs = Costruttore::Fine;
    sax.startElement = nullptr;
    sax.endElement = nullptr;
    sax.internalSubset = Costruttore::Doctype;
    // The Costruttore is declared after ctxt, so it is destroyed first and the context is freed
    // right after it.
    Costruttore c(ctxt.get(), a, limiti, Elementi(dati));
    xmlParseDocument(ctxt.get());
    // The refusal and the limits are tested before wellFormed, so a stop made here is reported
    // with its own reason.
    if (c.doctype) {
        // Every failure empties the tree, so a caller never sees part of a document.
        a = Albero();
        return kNoDoctype;
    }
    if (c.troppo) {
        a = Albero();
        return QStringLiteral("il file XML \u00E8 troppo complesso");
    }
    if (!ctxt->wellFormed) {
        a = Albero();
        const xmlError *err = xmlCtxtGetLastError(ctxt.get());
        const int codice = err ? err->code : XML_ERR_DOCUMENT_EMPTY;
        const int riga = err && err->line > 0 ? err->line : 1;
        QString motivo = Motivo(codice);
        // err->str1 is read only when err is set, since without err codice is
        // XML_ERR_DOCUMENT_EMPTY. The encoding's name is cut to 40 characters.
        if ((codice == XML_ERR_UNSUPPORTED_ENCODING || codice == XML_ERR_UNKNOWN_ENCODING) && err->str1)
            motivo = QStringLiteral("codifica %1 non supportata").arg(QString::fromUtf8(err->str1).left(40));
        return limiti.nonValido.arg(motivo).arg(riga);
    }
    if (a.nodi.empty())
        return QStringLiteral("il file non contiene XML");
    return {};
}

QString LeggiHtml(const QByteArray &dati, Albero &a, const Limiti &limiti)
{
    Inizializza();
    a = Albero();
    if (dati.isEmpty() || dati.size() > INT_MAX)
        return QStringLiteral("pagina HTML vuota o troppo grande");
    std::unique_ptr<xmlParserCtxt, LiberaCtxt> ctxt(htmlCreateMemoryParserCtxt(dati.constData(), int(dati.size())));
    if (!ctxt || !ctxt->sax)
        return QStringLiteral("memoria insufficiente per leggere la pagina HTML");
    // RECOVER lets the parser mend broken markup, so no well-formedness is checked here. Only the
    // limits and a result with no elements fail the reading.
    htmlCtxtUseOptions(ctxt.get(), HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER);
    xmlSAXHandler &sax = *ctxt->sax;
    Gestori(sax);
    sax.startElement = Costruttore::InizioHtml;
    sax.endElement = Costruttore::FineHtml;
    // A DOCTYPE in a page is neither refused nor recorded.
    sax.internalSubset = nullptr;
    Costruttore c(ctxt.get(), a, limiti, Elementi(dati));
    htmlParseDocument(ctxt.get());
    if (c.troppo) {
        a = Albero();
        return QStringLiteral("la pagina HTML \u00E8 troppo complessa");
    }
    if (a.nodi.empty())
        return QStringLiteral("la pagina HTML non contiene elementi");
    return {};
}

} // namespace xml
