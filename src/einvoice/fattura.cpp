#include "einvoice/fattura.h"

#include <QStringDecoder>

#include <algorithm>
#include <string>
#include <string_view>

#include <unordered_map>

namespace fatturapa {

QString Soggetto::Nominativo() const
{
    if (!denominazione.isEmpty())
        return denominazione;
    return (nome + QLatin1Char(' ') + cognome).trimmed();
}

QString Soggetto::Recapito() const
{
    QString via = (indirizzo + QLatin1Char(' ') + numeroCivico).trimmed();
    QString luogo = (cap + QLatin1Char(' ') + comune).trimmed();
    if (!provincia.isEmpty())
        luogo = (luogo + QStringLiteral(" (") + provincia + QLatin1Char(')')).trimmed();
    if (via.isEmpty() || luogo.isEmpty())
        return via + luogo;
    return via + QStringLiteral(", ") + luogo;
}

QString Soggetto::Identificativo() const
{
    if (!idCodice.isEmpty())
        return idPaese + idCodice;
    return codiceFiscale;
}

namespace {

// The document as a small tree of elements by local name; only element
// children and text are kept.
struct Nodo {
    QString nome;
    QString testo;
    std::vector<int> figli;
};

constexpr int kProfonditaMassima = 64;
constexpr int kNodiMassimi = 2'000'000;

class Albero
{
public:
    std::vector<Nodo> nodi;

    int Figlio(int n, QStringView nome) const
    {
        if (n < 0)
            return -1;
        for (int f : nodi[static_cast<size_t>(n)].figli)
            if (nodi[static_cast<size_t>(f)].nome == nome)
                return f;
        return -1;
    }
    std::vector<int> Figli(int n, QStringView nome) const
    {
        std::vector<int> r;
        if (n < 0)
            return r;
        for (int f : nodi[static_cast<size_t>(n)].figli)
            if (nodi[static_cast<size_t>(f)].nome == nome)
                r.push_back(f);
        return r;
    }
    // The node at a path of local names ("A/B/C") below n, or -1.
    int Percorso(int n, QStringView percorso) const
    {
        for (const QStringView parte : percorso.split(u'/')) {
            n = Figlio(n, parte);
            if (n < 0)
                return -1;
        }
        return n;
    }
    // The text of the node at the path, trimmed; empty when missing.
    QString Testo(int n, QStringView percorso) const
    {
        const int x = Percorso(n, percorso);
        return x < 0 ? QString() : nodi[static_cast<size_t>(x)].testo.trimmed();
    }
};

struct Mancante {
    QString elemento;
};

// Element names, each kept once: a node shares its name with every other
// node of that name instead of holding a copy of its own.
class Nomi
{
public:
    QString Nome(std::string_view v)
    {
        const auto it = m_indice.find(v);
        if (it != m_indice.end())
            return m_nomi[it->second];
        m_indice.emplace(v, m_nomi.size());
        m_nomi.push_back(QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())));
        return m_nomi.back();
    }

private:
    std::vector<QString> m_nomi;
    std::unordered_map<std::string_view, size_t> m_indice; // views into the document being read
};

const QString kNoDoctype = QStringLiteral("il file contiene una dichiarazione DOCTYPE o entit\u00E0, che non sono ammesse");

bool Spazio(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

bool SoloSpazi(std::string_view t)
{
    return std::all_of(t.begin(), t.end(), Spazio);
}

// UTF-8 without overlong forms, surrogates or code points past U+10FFFF, and
// without the control characters that XML does not admit.
bool Utf8Valido(std::string_view t)
{
    const auto *p = reinterpret_cast<const unsigned char *>(t.data());
    const auto *fine = p + t.size();
    while (p < fine) {
        const unsigned c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != '\n' && c != '\r' && c != '\t')
                return false;
            ++p;
            continue;
        }
        int segue;
        unsigned minimo, cp;
        if ((c & 0xE0) == 0xC0) {
            segue = 1, minimo = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            segue = 2, minimo = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            segue = 3, minimo = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (fine - p <= segue)
            return false;
        for (int k = 1; k <= segue; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += segue + 1;
    }
    return true;
}

void AggiungiUtf8(std::string &s, char32_t cp)
{
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
}

// A reader of the XML that invoices are written in, into the tree: elements,
// their text (character data, CDATA sections, the five predefined entities and
// character references) and nothing else. Attributes are checked for their
// form and passed over; comments and processing instructions are passed over;
// a DOCTYPE (and with it every entity of its own) is refused, as is anything
// that is not well formed.
class Lettore
{
public:
    Lettore(std::string_view testo, Albero &a) : m_inizio(testo.data()), m_p(testo.data()), m_fine(testo.data() + testo.size()), m_a(a) {}

    // Empty when the whole document is read.
    QString Leggi()
    {
        m_a.nodi.reserve(static_cast<size_t>((m_fine - m_inizio) / 48) + 16);
        while (m_p < m_fine) {
            if (*m_p != '<') {
                const char *t = m_p;
                m_p = Trova(m_p, "<");
                if (m_pila.empty()) {
                    if (!SoloSpazi({t, size_t(m_p - t)}))
                        return Errore(t, QStringLiteral("testo fuori dall'elemento principale"));
                } else if (!Testo(t, m_p)) {
                    return m_errore;
                }
                continue;
            }
            const std::string_view resto(m_p, size_t(m_fine - m_p));
            if (resto.starts_with("<!--")) {
                const char *f = Trova(m_p + 4, "-->");
                if (f == m_fine)
                    return Errore(m_p, QStringLiteral("commento non chiuso"));
                m_p = f + 3;
            } else if (resto.starts_with("<?")) {
                const char *f = Trova(m_p + 2, "?>");
                if (f == m_fine)
                    return Errore(m_p, QStringLiteral("istruzione non chiusa"));
                m_p = f + 2;
            } else if (resto.starts_with("<![CDATA[")) {
                const char *f = Trova(m_p + 9, "]]>");
                if (f == m_fine || m_pila.empty())
                    return Errore(m_p, QStringLiteral("sezione CDATA non valida"));
                const std::string_view t(m_p + 9, size_t(f - m_p - 9));
                if (!SoloSpazi(t))
                    m_a.nodi[size_t(m_pila.back().nodo)].testo += QString::fromUtf8(t.data(), qsizetype(t.size()));
                m_p = f + 3;
            } else if (resto.starts_with("<!")) {
                if (resto.starts_with("<!DOCTYPE") || resto.starts_with("<!ENTITY"))
                    return kNoDoctype;
                return Errore(m_p, QStringLiteral("dichiarazione non ammessa"));
            } else if (resto.starts_with("</")) {
                if (!Chiusura())
                    return m_errore;
            } else {
                // Once the root is read whole, nothing else may open.
                if (!m_a.nodi.empty() && m_pila.empty())
                    return Errore(m_p, QStringLiteral("contenuto dopo l'elemento principale"));
                if (!Apertura())
                    return m_errore;
            }
        }
        if (!m_pila.empty())
            return Errore(m_fine, QStringLiteral("documento incompleto"));
        if (m_a.nodi.empty())
            return QStringLiteral("il file non contiene XML");
        return {};
    }

private:
    struct Aperto {
        std::string_view nome; // as written, prefix included
        int nodo;
    };

    const char *Trova(const char *da, std::string_view cosa) const
    {
        const std::string_view resto(da, size_t(m_fine - da));
        const size_t i = resto.find(cosa);
        return i == std::string_view::npos ? m_fine : da + i;
    }

    QString Errore(const char *dove, const QString &motivo)
    {
        const auto riga = std::count(m_inizio, std::min(dove, m_fine), '\n') + 1;
        m_errore = QStringLiteral("il file non \u00E8 un XML valido (%1, riga %2)").arg(motivo).arg(riga);
        return m_errore;
    }

    bool Rifiuta(const char *dove, const QString &motivo)
    {
        Errore(dove, motivo);
        return false;
    }

    static bool CarattereNome(char c)
    {
        return !Spazio(c) && c != '/' && c != '>' && c != '<' && c != '=' && c != '"' && c != '\'' && c != '&';
    }

    std::string_view Nome()
    {
        const char *n = m_p;
        while (m_p < m_fine && CarattereNome(*m_p))
            ++m_p;
        const std::string_view nome(n, size_t(m_p - n));
        if (nome.empty() || (nome[0] >= '0' && nome[0] <= '9') || nome[0] == '-' || nome[0] == '.')
            return {};
        return nome;
    }

    void SaltaSpazi()
    {
        while (m_p < m_fine && Spazio(*m_p))
            ++m_p;
    }

    bool Apertura()
    {
        const char *tag = m_p++;
        const std::string_view nome = Nome();
        if (nome.empty())
            return Rifiuta(tag, QStringLiteral("nome di elemento non valido"));
        if (int(m_pila.size()) >= kProfonditaMassima || int(m_a.nodi.size()) >= kNodiMassimi) {
            m_errore = QStringLiteral("il file XML \u00E8 troppo complesso");
            return false;
        }
        // The attributes: checked for their form, then passed over.
        for (;;) {
            const char *prima = m_p;
            SaltaSpazi();
            if (m_p >= m_fine)
                return Rifiuta(tag, QStringLiteral("elemento non chiuso"));
            if (*m_p == '>' || (*m_p == '/' && m_p + 1 < m_fine && m_p[1] == '>'))
                break;
            if (m_p == prima || Nome().empty())
                return Rifiuta(m_p, QStringLiteral("attributo non valido"));
            SaltaSpazi();
            if (m_p >= m_fine || *m_p != '=')
                return Rifiuta(m_p, QStringLiteral("attributo non valido"));
            ++m_p;
            SaltaSpazi();
            if (m_p >= m_fine || (*m_p != '"' && *m_p != '\''))
                return Rifiuta(m_p, QStringLiteral("attributo non valido"));
            const char *f = Trova(m_p + 1, std::string_view(m_p, 1));
            if (f == m_fine || !Valore(m_p + 1, f))
                return Rifiuta(m_p, QStringLiteral("valore di attributo non valido"));
            m_p = f + 1;
        }
        const bool vuoto = *m_p == '/';
        m_p += vuoto ? 2 : 1;
        const int n = int(m_a.nodi.size());
        const size_t dueP = nome.rfind(':');
        m_a.nodi.push_back(Nodo{m_nomi.Nome(dueP == std::string_view::npos ? nome : nome.substr(dueP + 1)), {}, {}});
        if (!m_pila.empty())
            m_a.nodi[size_t(m_pila.back().nodo)].figli.push_back(n);
        if (!vuoto)
            m_pila.push_back({nome, n});
        return true;
    }

    bool Chiusura()
    {
        const char *tag = m_p;
        m_p += 2;
        const std::string_view nome = Nome();
        SaltaSpazi();
        if (m_p >= m_fine || *m_p != '>')
            return Rifiuta(tag, QStringLiteral("chiusura non valida"));
        ++m_p;
        if (m_pila.empty() || m_pila.back().nome != nome)
            return Rifiuta(tag, QStringLiteral("chiusura senza apertura corrispondente"));
        m_pila.pop_back();
        return true;
    }

    // The text of an attribute's value holds no '<' and well-formed references only.
    bool Valore(const char *da, const char *a)
    {
        std::string scarto;
        for (const char *p = da; p < a; ++p) {
            if (*p == '<')
                return false;
            if (*p == '&' && !Riferimento(p, a, scarto))
                return false;
        }
        return true;
    }

    // The reference at p (on its '&'), appended to s; p is left on its ';'.
    bool Riferimento(const char *&p, const char *fine, std::string &s)
    {
        const char *f = p + 1;
        while (f < fine && f - p <= 12 && *f != ';')
            ++f;
        if (f >= fine || *f != ';')
            return false;
        const std::string_view r(p + 1, size_t(f - p - 1));
        if (r == "lt")
            s += '<';
        else if (r == "gt")
            s += '>';
        else if (r == "amp")
            s += '&';
        else if (r == "quot")
            s += '"';
        else if (r == "apos")
            s += '\'';
        else if (r.size() >= 2 && r[0] == '#') {
            const bool esa = r[1] == 'x';
            const std::string_view cifre = r.substr(esa ? 2 : 1);
            if (cifre.empty())
                return false;
            char32_t cp = 0;
            for (char c : cifre) {
                int v;
                if (c >= '0' && c <= '9')
                    v = c - '0';
                else if (esa && c >= 'a' && c <= 'f')
                    v = c - 'a' + 10;
                else if (esa && c >= 'A' && c <= 'F')
                    v = c - 'A' + 10;
                else
                    return false;
                cp = cp * (esa ? 16 : 10) + char32_t(v);
                if (cp > 0x10FFFF)
                    return false;
            }
            const bool ammesso = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF)
                                 || (cp >= 0xE000 && cp <= 0xFFFD) || cp >= 0x10000;
            if (!ammesso)
                return false;
            AggiungiUtf8(s, cp);
        } else {
            return false;
        }
        p = f;
        return true;
    }

    bool Testo(const char *da, const char *a)
    {
        const std::string_view t(da, size_t(a - da));
        if (SoloSpazi(t))
            return true;
        QString &testo = m_a.nodi[size_t(m_pila.back().nodo)].testo;
        if (t.find('&') == std::string_view::npos) {
            testo += QString::fromUtf8(t.data(), qsizetype(t.size()));
            return true;
        }
        std::string s;
        s.reserve(t.size());
        for (const char *p = da; p < a; ++p) {
            if (*p != '&')
                s += *p;
            else if (!Riferimento(p, a, s))
                return Rifiuta(p, QStringLiteral("riferimento non valido"));
        }
        testo += QString::fromUtf8(s.data(), qsizetype(s.size()));
        return true;
    }

    const char *m_inizio;
    const char *m_p;
    const char *m_fine;
    Albero &m_a;
    Nomi m_nomi;
    std::vector<Aperto> m_pila;
    QString m_errore;
};

// The document's bytes in UTF-8: as they are, after a byte-order mark, or
// decoded from the encoding that a byte-order mark or the XML declaration
// names. Empty with the reason in `errore` when they cannot be.
std::string_view InUtf8(const QByteArray &xml, QByteArray &convertito, QString &errore)
{
    const std::string_view d(xml.constData(), size_t(xml.size()));
    auto decodifica = [&](QStringDecoder dec) -> std::string_view {
        const QString s = dec(xml);
        if (!dec.isValid() || dec.hasError()) {
            errore = QStringLiteral("il file non \u00E8 un XML valido (contenuto codificato in modo non corretto, riga 1)");
            return {};
        }
        convertito = s.toUtf8();
        return {convertito.constData(), size_t(convertito.size())};
    };
    if (d.starts_with("\xEF\xBB\xBF"))
        return d.substr(3);
    if (d.starts_with("\xFF\xFE") || d.starts_with("\xFE\xFF"))
        return decodifica(QStringDecoder(QStringConverter::Utf16));
    if (d.size() >= 2 && d[0] == '<' && d[1] == '\0')
        return decodifica(QStringDecoder(QStringConverter::Utf16LE));
    if (d.size() >= 2 && d[0] == '\0' && d[1] == '<')
        return decodifica(QStringDecoder(QStringConverter::Utf16BE));
    if (d.starts_with("<?xml")) {
        const std::string_view dich = d.substr(0, d.find("?>"));
        const size_t e = dich.find("encoding");
        if (e != std::string_view::npos) {
            size_t i = dich.find_first_not_of(" \t\r\n", e + 8);
            if (i != std::string_view::npos && dich[i] == '=')
                i = dich.find_first_not_of(" \t\r\n", i + 1);
            if (i != std::string_view::npos && (dich[i] == '"' || dich[i] == '\'')) {
                const size_t f = dich.find(dich[i], i + 1);
                const std::string_view valore = f == std::string_view::npos ? std::string_view() : dich.substr(i + 1, f - i - 1);
                const QByteArray nome = QByteArray(valore.data(), qsizetype(valore.size())).toLower();
                if (nome != "utf-8" && nome != "utf8") {
                    QStringDecoder dec(nome.constData());
                    if (!dec.isValid()) {
                        errore = QStringLiteral("il file non \u00E8 un XML valido (codifica %1 non supportata, riga 1)")
                                     .arg(QString::fromLatin1(nome));
                        return {};
                    }
                    return decodifica(std::move(dec));
                }
            }
        }
    }
    return d;
}

// Reads the whole document into the tree; an error text when it cannot.
QString Costruisci(const QByteArray &xml, Albero &a)
{
    QByteArray convertito;
    QString errore;
    const std::string_view testo = InUtf8(xml, convertito, errore);
    if (!errore.isEmpty())
        return errore;
    if (!Utf8Valido(testo))
        return QStringLiteral("il file non \u00E8 un XML valido (contenuto codificato in modo non corretto o caratteri non ammessi)");
    return Lettore(testo, a).Leggi();
}

QString Richiesto(const Albero &a, int n, const QString &percorso)
{
    const QString t = a.Testo(n, percorso);
    if (t.isEmpty())
        throw Mancante{percorso.section(QLatin1Char('/'), -1)};
    return t;
}

int NodoRichiesto(const Albero &a, int n, const QString &percorso)
{
    const int x = a.Percorso(n, percorso);
    if (x < 0)
        throw Mancante{percorso.section(QLatin1Char('/'), -1)};
    return x;
}

void Sede(const Albero &a, int sede, Soggetto &s)
{
    s.indirizzo = a.Testo(sede, u"Indirizzo");
    s.numeroCivico = a.Testo(sede, u"NumeroCivico");
    s.cap = a.Testo(sede, u"CAP");
    s.comune = a.Testo(sede, u"Comune");
    s.provincia = a.Testo(sede, u"Provincia");
    s.nazione = a.Testo(sede, u"Nazione");
}

void Anagrafica(const Albero &a, int anag, Soggetto &s)
{
    s.denominazione = a.Testo(anag, u"Denominazione");
    s.nome = a.Testo(anag, u"Nome");
    s.cognome = a.Testo(anag, u"Cognome");
}

void IdFiscale(const Albero &a, int id, Soggetto &s)
{
    s.idPaese = a.Testo(id, u"IdPaese").toUpper();
    s.idCodice = a.Testo(id, u"IdCodice").toUpper();
}

// An ordinary invoice's party: its own identifying data, never those of a
// fiscal representative.
Soggetto SoggettoOrdinario(const Albero &a, int soggetto, const QString &nome)
{
    Soggetto s;
    const int dati = NodoRichiesto(a, soggetto, QStringLiteral("DatiAnagrafici"));
    IdFiscale(a, a.Figlio(dati, u"IdFiscaleIVA"), s);
    s.codiceFiscale = a.Testo(dati, u"CodiceFiscale").toUpper();
    Anagrafica(a, a.Figlio(dati, u"Anagrafica"), s);
    Sede(a, a.Figlio(soggetto, u"Sede"), s);
    s.email = a.Testo(soggetto, u"Contatti/Email");
    if (s.Identificativo().isEmpty())
        throw Mancante{nome + QStringLiteral("/IdFiscaleIVA")};
    return s;
}

Soggetto CedenteSemplificato(const Albero &a, int c)
{
    Soggetto s;
    IdFiscale(a, a.Figlio(c, u"IdFiscaleIVA"), s);
    s.codiceFiscale = a.Testo(c, u"CodiceFiscale").toUpper();
    Anagrafica(a, c, s);
    Sede(a, a.Figlio(c, u"Sede"), s);
    if (s.Identificativo().isEmpty())
        throw Mancante{QStringLiteral("CedentePrestatore/IdFiscaleIVA")};
    return s;
}

Soggetto CessionarioSemplificato(const Albero &a, int c)
{
    Soggetto s;
    const int ids = a.Figlio(c, u"IdentificativiFiscali");
    IdFiscale(a, a.Figlio(ids, u"IdFiscaleIVA"), s);
    s.codiceFiscale = a.Testo(ids, u"CodiceFiscale").toUpper();
    const int altri = a.Figlio(c, u"AltriDatiIdentificativi");
    Anagrafica(a, altri, s);
    Sede(a, a.Figlio(altri, u"Sede"), s);
    if (s.Identificativo().isEmpty())
        throw Mancante{QStringLiteral("CessionarioCommittente/IdentificativiFiscali")};
    return s;
}

Documento LeggiCorpo(const Albero &a, int corpo, bool semplificata)
{
    Documento d;
    const int gen = NodoRichiesto(a, corpo, QStringLiteral("DatiGenerali/DatiGeneraliDocumento"));
    d.tipo = Richiesto(a, gen, QStringLiteral("TipoDocumento")).toUpper();
    d.data = Richiesto(a, gen, QStringLiteral("Data"));
    d.numero = Richiesto(a, gen, QStringLiteral("Numero"));
    d.importoTotale = a.Testo(gen, u"ImportoTotaleDocumento");
    for (int c : a.Figli(gen, u"Causale"))
        if (const QString t = a.nodi[static_cast<size_t>(c)].testo.trimmed(); !t.isEmpty())
            d.causali << t;
    if (semplificata) {
        for (int b : a.Figli(corpo, u"DatiBeniServizi")) {
            if (d.primaDescrizione.isEmpty())
                d.primaDescrizione = a.Testo(b, u"Descrizione");
            d.importiSemplificati << Richiesto(a, b, QStringLiteral("Importo"));
        }
        return d;
    }
    const int beni = a.Figlio(corpo, u"DatiBeniServizi");
    d.primaDescrizione = a.Testo(a.Figlio(beni, u"DettaglioLinee"), u"Descrizione");
    for (int r : a.Figli(beni, u"DatiRiepilogo"))
        d.riepiloghi.emplace_back(Richiesto(a, r, QStringLiteral("ImponibileImporto")),
                                  Richiesto(a, r, QStringLiteral("Imposta")));
    for (int p : a.Figli(corpo, u"DatiPagamento")) {
        for (int det : a.Figli(p, u"DettaglioPagamento")) {
            Rata r;
            r.modalita = Richiesto(a, det, QStringLiteral("ModalitaPagamento")).toUpper();
            r.importo = Richiesto(a, det, QStringLiteral("ImportoPagamento"));
            r.dataRiferimento = a.Testo(det, u"DataRiferimentoTerminiPagamento");
            r.giorni = a.Testo(det, u"GiorniTerminiPagamento");
            r.dataScadenza = a.Testo(det, u"DataScadenzaPagamento");
            r.iban = a.Testo(det, u"IBAN");
            d.rate.push_back(r);
        }
    }
    return d;
}

} // namespace

EsitoLettura LeggiXml(const QByteArray &xml)
{
    EsitoLettura e;
    if (xml.size() > kDimensioneMassima) {
        e.errore = QStringLiteral("il file supera i 20 MB");
        return e;
    }
    if (xml.trimmed().isEmpty()) {
        e.errore = QStringLiteral("il file \u00E8 vuoto");
        return e;
    }
    Albero a;
    e.errore = Costruisci(xml, a);
    if (!e.errore.isEmpty())
        return e;
    const QString radice = a.nodi[0].nome;
    Fattura f;
    if (radice == QLatin1String("FatturaElettronicaSemplificata"))
        f.semplificata = true;
    else if (radice != QLatin1String("FatturaElettronica")) {
        e.errore = QStringLiteral("il file non \u00E8 una fattura elettronica (elemento principale %1)").arg(radice);
        return e;
    }
    try {
        const int testata = NodoRichiesto(a, 0, QStringLiteral("FatturaElettronicaHeader"));
        f.formato = a.Testo(testata, u"DatiTrasmissione/FormatoTrasmissione");
        const int cedente = NodoRichiesto(a, testata, QStringLiteral("CedentePrestatore"));
        const int cessionario = NodoRichiesto(a, testata, QStringLiteral("CessionarioCommittente"));
        if (f.semplificata) {
            f.cedente = CedenteSemplificato(a, cedente);
            f.cessionario = CessionarioSemplificato(a, cessionario);
        } else {
            f.cedente = SoggettoOrdinario(a, cedente, QStringLiteral("CedentePrestatore"));
            f.cessionario = SoggettoOrdinario(a, cessionario, QStringLiteral("CessionarioCommittente"));
        }
        const std::vector<int> corpi = a.Figli(0, u"FatturaElettronicaBody");
        if (corpi.empty())
            throw Mancante{QStringLiteral("FatturaElettronicaBody")};
        for (int c : corpi)
            f.documenti.push_back(LeggiCorpo(a, c, f.semplificata));
    } catch (const Mancante &m) {
        e.errore = QStringLiteral("manca l'elemento obbligatorio %1").arg(m.elemento);
        return e;
    }
    e.fattura = std::move(f);
    return e;
}

} // namespace fatturapa
