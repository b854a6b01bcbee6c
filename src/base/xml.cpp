#include "base/xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QHash>

#include <memory>
#include <mutex>

namespace xml {

int Albero::Figlio(int n, QStringView nome) const
{
    if (n < 0)
        return -1;
    for (int f : nodi[static_cast<size_t>(n)].figli)
        if (nodi[static_cast<size_t>(f)].nome == nome)
            return f;
    return -1;
}

std::vector<int> Albero::Figli(int n, QStringView nome) const
{
    std::vector<int> r;
    if (n < 0)
        return r;
    for (int f : nodi[static_cast<size_t>(n)].figli)
        if (nodi[static_cast<size_t>(f)].nome == nome)
            r.push_back(f);
    return r;
}

int Albero::Percorso(int n, QStringView percorso) const
{
    for (const QStringView parte : percorso.split(u'/')) {
        n = Figlio(n, parte);
        if (n < 0)
            return -1;
    }
    return n;
}

QString Albero::Testo(int n, QStringView percorso) const
{
    const int x = Percorso(n, percorso);
    return x < 0 ? QString() : nodi[static_cast<size_t>(x)].testo.trimmed();
}

QString Albero::Attributo(int n, QStringView nome) const
{
    if (n < 0)
        return {};
    for (const auto &[k, v] : nodi[static_cast<size_t>(n)].attributi)
        if (k == nome)
            return v;
    return {};
}

namespace {

// Set by the parser's DOCTYPE handler of this thread's reading.
thread_local bool t_doctype = false;

void Doctype(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *)
{
    t_doctype = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
}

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
    default:
        return QStringLiteral("struttura non valida");
    }
}

struct LiberaCtxt {
    void operator()(xmlParserCtxtPtr c) const { xmlFreeParserCtxt(c); }
};
struct LiberaDoc {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};

class Copia
{
public:
    Copia(Albero &a, const Limiti &l) : m_a(a), m_limiti(l) {}

    // Copies the element and everything below it; false past the limits.
    bool Elemento(xmlNodePtr e, int padre, int profondita)
    {
        if (profondita > m_limiti.profondita || int(m_a.nodi.size()) >= m_limiti.nodi)
            return false;
        const int n = int(m_a.nodi.size());
        m_a.nodi.push_back(Nodo{Nome(e->name), {}, {}, {}});
        if (padre >= 0)
            m_a.nodi[size_t(padre)].figli.push_back(n);
        for (xmlAttrPtr at = e->properties; at; at = at->next) {
            QString valore;
            for (xmlNodePtr t = at->children; t; t = t->next)
                if (t->type == XML_TEXT_NODE && t->content)
                    valore += QString::fromUtf8(reinterpret_cast<const char *>(t->content));
            m_a.nodi[size_t(n)].attributi.emplace_back(Nome(at->name), valore);
        }
        for (xmlNodePtr f = e->children; f; f = f->next) {
            switch (f->type) {
            case XML_ELEMENT_NODE:
                if (!Elemento(f, n, profondita + 1))
                    return false;
                break;
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                if (f->content)
                    m_a.nodi[size_t(n)].testo += QString::fromUtf8(reinterpret_cast<const char *>(f->content));
                break;
            default:
                break;
            }
        }
        return true;
    }

private:
    // Names come from the parser's dictionary: one QString for each.
    QString Nome(const xmlChar *nome)
    {
        auto it = m_nomi.constFind(nome);
        if (it == m_nomi.constEnd())
            it = m_nomi.insert(nome, QString::fromUtf8(reinterpret_cast<const char *>(nome)));
        return it.value();
    }

    Albero &m_a;
    const Limiti &m_limiti;
    QHash<const xmlChar *, QString> m_nomi;
};

} // namespace

QString Leggi(const QByteArray &dati, Albero &a, const Limiti &limiti)
{
    static std::once_flag inizio;
    std::call_once(inizio, [] { xmlInitParser(); });
    a.nodi.clear();
    if (dati.isEmpty())
        return QStringLiteral("il file non \u00E8 un XML valido (documento vuoto, riga 1)");
    std::unique_ptr<xmlParserCtxt, LiberaCtxt> ctxt(xmlNewParserCtxt());
    if (!ctxt || !ctxt->sax)
        return QStringLiteral("memoria insufficiente per leggere il file XML");
    ctxt->sax->internalSubset = Doctype;
    t_doctype = false;
    // No network, no DTD, no entity substituted, no message of the parser's
    // own on standard error; CDATA comes as text.
    const int opzioni = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA
                        | XML_PARSE_COMPACT;
    std::unique_ptr<xmlDoc, LiberaDoc> doc(
        xmlCtxtReadMemory(ctxt.get(), dati.constData(), int(dati.size()), nullptr, nullptr, opzioni));
    if (t_doctype)
        return kNoDoctype;
    if (!doc || !ctxt->wellFormed) {
        const xmlError *err = xmlCtxtGetLastError(ctxt.get());
        const int codice = err ? err->code : XML_ERR_DOCUMENT_EMPTY;
        const int riga = err && err->line > 0 ? err->line : 1;
        QString motivo = Motivo(codice);
        if ((codice == XML_ERR_UNSUPPORTED_ENCODING || codice == XML_ERR_UNKNOWN_ENCODING) && err->str1)
            motivo = QStringLiteral("codifica %1 non supportata").arg(QString::fromUtf8(err->str1).left(40));
        return QStringLiteral("il file non \u00E8 un XML valido (%1, riga %2)").arg(motivo).arg(riga);
    }
    const xmlNodePtr radice = xmlDocGetRootElement(doc.get());
    if (!radice)
        return QStringLiteral("il file non contiene XML");
    a.nodi.reserve(size_t(dati.size() / 48) + 16);
    if (!Copia(a, limiti).Elemento(radice, -1, 1)) {
        a.nodi.clear();
        return QStringLiteral("il file XML \u00E8 troppo complesso");
    }
    return {};
}

} // namespace xml
