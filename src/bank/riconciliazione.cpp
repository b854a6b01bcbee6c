#include "bank/riconciliazione.h"
#include "vat/liquidazione.h"

#include "archive/valori.h"

#include "base/xml.h"

#include "base/cp1252.h"
#include "archive/presa.h"
#include "archive/scansione.h"
#include "base/formato.h"
#include "base/impronte.h"
#include "base/ini.h"
#include "base/paralleli.h"
#include "base/testo.h"
#include "import/chiavi.h"
#include "import/raccolta.h"
#include "import/scrittura.h"
#include "register/schedalogica.h"
#include "settings/impostazioni.h"

#include <QRegularExpression>
#include <QSet>

#include <thread>
#include <unordered_map>

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <array>
#include <bitset>
#include <map>
#include <optional>
#include <set>

namespace banca {

namespace {
// The settings section of the lines left out, by their keys.
const QString kSezioneEscluse = QStringLiteral("Estratto conto: righe escluse");
// "[EC 0123abcd...]" -> "0123abcd...": a key the settings file holds as it is.
QString ChiaveEsclusa(const QByteArray &chiave)
{
    QByteArray k = chiave;
    if (k.startsWith("[EC "))
        k = k.mid(4);
    if (k.endsWith(']'))
        k.chop(1);
    return QString::fromLatin1(k).toLower();
}
} // namespace

QString TestoStato(Stato s)
{
    switch (s) {
    case Stato::Saldata: return QStringLiteral("saldata");
    case Stato::DaConfermare: return QStringLiteral("da confermare");
    case Stato::Nuova: return QStringLiteral("nuova");
    case Stato::GiaImportata: return QStringLiteral("gi\u00E0 importata");
    case Stato::InAttesa: return QStringLiteral("in attesa");
    case Stato::Esclusa: return QStringLiteral("esclusa");
    case Stato::GiaSaldata: return QStringLiteral("gi\u00E0 saldata");
    case Stato::Rifiutata: break;
    }
    return QStringLiteral("rifiutata");
}

namespace {

using paralleli::InDueMeta;

// Upper-case ASCII letters and digits, accents taken off, everything else a blank.
QString Maiuscolo(const QString &t)
{
    QString r;
    r.reserve(t.size());
    const bool ascii = std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 128; });
    for (const QChar c : ascii ? t : t.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            r += c;
        else if (u >= u'a' && u <= u'z')
            r += QChar(u - 32);
        else if (u == u'.' || u == u'\'')
            continue;
        else
            r += u' ';
    }
    return r.simplified();
}

} // namespace

namespace {

// The legal forms of a firm's name (folded: "S.r.l." -> "SRL").
const QSet<QString> &FormeGiuridiche()
{
    static const QSet<QString> f = {
        QStringLiteral("SRL"),  QStringLiteral("SRLS"),  QStringLiteral("SPA"),  QStringLiteral("SNC"),
        QStringLiteral("SAS"),  QStringLiteral("SS"),    QStringLiteral("SCARL"), QStringLiteral("SCRL"),
        QStringLiteral("SAPA"), QStringLiteral("ONLUS"), QStringLiteral("LTD"),  QStringLiteral("GMBH"),
        QStringLiteral("SA"),   QStringLiteral("AG"),    QStringLiteral("COOP")};
    return f;
}

// The words of a name already in upper case (Maiuscolo), legal forms and
// joining words left out, sorted, once each.
QStringList ParoleDa(const QString &maiuscolo)
{
    static const QSet<QString> kVuote = {
        QStringLiteral("SOC"), QStringLiteral("DI"), QStringLiteral("E"), QStringLiteral("DEL"),
        QStringLiteral("DELLA"), QStringLiteral("DEI"), QStringLiteral("SIG"), QStringLiteral("SIGRA"),
        QStringLiteral("DOTT"), QStringLiteral("DR")};
    QStringList r;
    for (const QString &p : maiuscolo.split(u' ', Qt::SkipEmptyParts))
        if (!kVuote.contains(p) && !FormeGiuridiche().contains(p))
            r << p;
    r.sort();
    r.removeDuplicates();
    return r;
}

// A name folded once for all the comparisons it takes part in.
struct NomePiegato {
    QString maiuscolo;
    QStringList parole;
    QSet<QString> forme;     // legal forms it names ("SRL", "SPA")
    QSet<QString> abbreviate; // words written short with a point ("COSTRUZ." -> "COSTRUZ")
};
NomePiegato Piega(const QString &nome)
{
    NomePiegato n;
    n.maiuscolo = Maiuscolo(nome);
    n.parole = ParoleDa(n.maiuscolo);
    for (const QString &p : n.maiuscolo.split(u' ', Qt::SkipEmptyParts))
        if (FormeGiuridiche().contains(p))
            n.forme.insert(p);
    // A word followed by a point, with no point inside it.
    static const QRegularExpression abbreviata(QStringLiteral("(?<![\\w.])(\\w{4,})\\.(?![\\w])"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    if (nome.contains(u'.'))
        for (auto it = abbreviata.globalMatch(nome); it.hasNext();)
            n.abbreviate.insert(Maiuscolo(it.next().captured(1)));
    return n;
}

// Two names alike: the same words (a word the bank wrote short with a
// point, four letters at least, standing for the word it begins), no more and
// no fewer ("Ferri Lucia" is not "FERRI LUCIANO", "Rossi Mario" not "ROSSI
// MARIO LUIGI"); the legal forms, where both name one, the same ("Colombo
// Spa" is not "COLOMBO SRL"); or one cut short by the bank in the middle of a
// word, twelve characters at least.
bool Simili(const NomePiegato &a, const NomePiegato &b)
{
    const QStringList &pa = a.parole, &pb = b.parole;
    if (pa.isEmpty() || pb.isEmpty())
        return false;
    if (!a.forme.isEmpty() && !b.forme.isEmpty() && !a.forme.intersects(b.forme))
        return false;
    if (pa == pb)
        return true;
    // Every word of the shorter name in the longer one: the same number of
    // words for persons; a firm (a legal form named) may be named in full by
    // one and in part by the other, two words at least.
    const bool ditta = !a.forme.isEmpty() || !b.forme.isEmpty();
    const bool aCorta = pa.size() <= pb.size();
    const NomePiegato &corta = aCorta ? a : b, &lunga = aCorta ? b : a;
    if (pa.size() == pb.size() || (ditta && corta.parole.size() >= 2)) {
        const auto stessa = [&](const QString &x, const QString &y) {
            return x == y || (corta.abbreviate.contains(x) && y.startsWith(x))
                   || (lunga.abbreviate.contains(y) && x.startsWith(y));
        };
        std::vector<char> presa(size_t(lunga.parole.size()), 0);
        bool tutte = true;
        for (const QString &x : corta.parole) {
            bool trovata = false;
            for (qsizetype j = 0; j < lunga.parole.size() && !trovata; ++j)
                if (!presa[size_t(j)] && stessa(x, lunga.parole[j]))
                    presa[size_t(j)] = trovata = true;
            tutte = tutte && trovata;
        }
        if (tutte)
            return true;
    }
    // A name cut short by the bank: one the beginning of the other, cut
    // inside a word (a cut between words may leave out a given name).
    const QString &sa = a.maiuscolo.size() <= b.maiuscolo.size() ? a.maiuscolo : b.maiuscolo;
    const QString &sb = a.maiuscolo.size() <= b.maiuscolo.size() ? b.maiuscolo : a.maiuscolo;
    return sa.size() >= 12 && sa.size() < sb.size() && sb.startsWith(sa) && sb.at(sa.size()) != u' ';
}

} // namespace

QStringList ParoleNome(const QString &nome) { return ParoleDa(Maiuscolo(nome)); }

bool NomiSimili(const QString &a, const QString &b) { return Simili(Piega(a), Piega(b)); }

void NumeriFattura(const QString &causale, QStringList &numeri, QStringList &date)
{
    static const QRegularExpression kNumero(QStringLiteral("\\bn\\.\\s*(\\S(?:.*?\\S)?)\\s+del\\s+(\\d{2}/\\d{2}/\\d{4})"),
                                            QRegularExpression::CaseInsensitiveOption);
    auto it = kNumero.globalMatch(causale);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString n = m.captured(1).toUpper();
        n.remove(u' ');
        if (!n.isEmpty()) {
            numeri << n;
            date << m.captured(2);
        }
    }
}

namespace {

// Appends a text as UTF-8: the ASCII of most bank texts byte by byte.
void AggiungiUtf8(QByteArray &b, QStringView t)
{
    for (const QChar c : t)
        if (c.unicode() >= 0x80) {
            b += t.toUtf8();
            return;
        }
    const qsizetype da = b.size();
    b.resize(da + t.size());
    char *d = b.data() + da;
    for (const QChar c : t)
        *d++ = char(c.unicode());
}

// The key of a line with the bank's reference `riferimento` (empty: none);
// `conto` is the account's IBAN as Iban() gives it, `piegato` the line's text
// and counterparty folded (Maiuscolo), when known already. `base` is a buffer
// kept between calls.
QByteArray Chiave(const QString &conto, const Riga &r, QStringView riferimento, int rango, QByteArray &base,
                  const QString &piegato = QString())
{
    base.resize(0);
    AggiungiUtf8(base, conto);
    if (!riferimento.isEmpty()) {
        base += "|R|";
        AggiungiUtf8(base, riferimento.trimmed());
    } else {
        base += "|T|";
        AggiungiUtf8(base, r.contabile.toString(QStringLiteral("yyyyMMdd")));
        base += '|';
        base += QByteArray::number(r.centesimi);
        base += '|';
        AggiungiUtf8(base, piegato.isNull() ? Maiuscolo(r.testo + QLatin1Char(' ') + r.controparte) : piegato);
        base += '|';
        base += QByteArray::number(rango);
    }
    const QByteArray h = impronte::Sha1(base);
    static constexpr char kCifre[] = "0123456789abcdef";
    QByteArray k(21, Qt::Uninitialized);
    char *d = k.data();
    std::memcpy(d, "[EC ", 4);
    for (int i = 0; i < 8; ++i) {
        d[4 + 2 * i] = kCifre[(uchar(h[i]) >> 4) & 15];
        d[5 + 2 * i] = kCifre[uchar(h[i]) & 15];
    }
    d[20] = ']';
    return k;
}

} // namespace

QByteArray ChiaveRiga(const QString &iban, const Riga &r, int rango)
{
    QByteArray base;
    return Chiave(Iban(iban), r, r.riferimentoBanca, rango, base);
}

std::vector<QByteArray> ChiaviRighe(const Estratto &e)
{
    const size_t n = e.righe.size();
    const QString conto = Iban(e.iban);
    // The texts folded, and then the keys hashed, on two threads; the ranks
    // of identical lines counted in between, in the statement's order.
    std::vector<QString> piegati(n);
    InDueMeta(n, [&](size_t da, size_t a) {
        for (size_t i = da; i < a; ++i) {
            const Riga &r = e.righe[i];
            if (r.riferimentoBanca.isEmpty())
                piegati[i] = Maiuscolo(r.testo + QLatin1Char(' ') + r.controparte);
        }
    });
    // Identical lines told apart by their rank: counted by a 64-bit hash of
    // the date, the amount and the folded text rather than by a copy of them.
    std::vector<int> ranghi(n, 0);
    std::unordered_map<quint64, int> uguali;
    QHash<QString, int> riferimenti;
    uguali.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Riga &r = e.righe[i];
        if (r.riferimentoBanca.isEmpty()) {
            const quint64 seme = quint64(r.contabile.toJulianDay()) * 0x9E3779B97F4A7C15ULL ^ quint64(r.centesimi);
            ranghi[i] = ++uguali[XXH3_64bits_withSeed(piegati[i].constData(), size_t(piegati[i].size()) * sizeof(QChar), seme)];
        } else {
            ranghi[i] = ++riferimenti[r.riferimentoBanca]; // a reference a bank repeats keeps its lines apart
        }
    }
    std::vector<QByteArray> k(n);
    InDueMeta(n, [&](size_t da, size_t a) {
        QByteArray base;
        for (size_t i = da; i < a; ++i) {
            const Riga &r = e.righe[i];
            const int rango = ranghi[i];
            if (r.riferimentoBanca.isEmpty()) {
                k[i] = Chiave(conto, r, QStringView(), rango, base, piegati[i]);
                piegati[i] = QString(); // given back as soon as used
            }
            else if (rango > 1)
                k[i] = Chiave(conto, r, QString(r.riferimentoBanca + QLatin1Char('#') + QString::number(rango)), rango,
                              base);
            else
                k[i] = Chiave(conto, r, r.riferimentoBanca, rango, base);
        }
    });
    return k;
}

QByteArrayView ChiaveBancaDellaScheda(QByteArrayView nota) { return importazione::PrimaChiave(nota, "EC"); }

namespace {

// The tokens of a line's text that can be invoice numbers, each flagged
// when a word like "fattura" or "n." stands just before it.
struct Gettone {
    QStringView testo; // in the line's text as Gettoni left it
    bool dopoParola = false;
};

// A word of invoices, its points taken out ("FATT." -> "FATT").
bool ParolaFattura(QStringView t)
{
    static constexpr std::array<QStringView, 23> kParole = {
        u"FATTURA", u"FATTURE", u"FATT", u"FAT", u"FT", u"FTT", u"FTR", u"N", u"NR", u"NUM", u"NUMERO", u"DOC",
        u"DOCUMENTO", u"RIF", u"NO", u"INVOICE", u"INV", u"FAKTURA", u"FATTURAN", u"FATTN", u"FTN", u"SALDO",
        u"ACCONTO"};
    return std::find(kParole.begin(), kParole.end(), t) != kParole.end();
}

bool SegnoDiNumero(QChar c) { return c == u'.' || c == QChar(0x00B0) || c == QChar(0x00BA) || c == u'#'; }

// Where a number glued to its word begins ("FT.17" -> 3, "NR°5" -> 3), or 0:
// one of the words, then points or degree signs, then a digit. The words are
// tried in this order, as a word that fails may still begin a shorter one.
qsizetype DopoPrefisso(QStringView t)
{
    static constexpr std::array<QStringView, 13> kPrefissi = {u"FATTURA", u"FATTURE", u"FATT", u"FAT", u"FTR",
                                                              u"FTT",     u"FT",      u"NR",   u"NUM", u"N",
                                                              u"RIF",     u"DOC",     u"INV"};
    for (const QStringView p : kPrefissi) {
        if (!t.startsWith(p))
            continue;
        qsizetype k = p.size();
        while (k < t.size() && SegnoDiNumero(t[k]))
            ++k;
        if (k < t.size() && t[k].isDigit())
            return k;
    }
    return 0;
}

// The tokens of `piano`, a line's text, which is made upper case and keeps
// what they point to.
std::vector<Gettone> Gettoni(QString &piano)
{
    std::vector<Gettone> r;
    int distanza = 99; // words since the last word of invoices
    // "PAG.FATT.N.17/A": a point next to a letter parts words, one between digits does not.
    piano = std::move(piano).toUpper();
    const qsizetype n = piano.size();
    QChar *d = piano.data();
    for (qsizetype i = 0; i < n; ++i)
        if (d[i] == u'.' && ((i > 0 && d[i - 1].isLetter()) || (i + 1 < n && d[i + 1].isLetter())))
            d[i] = u' ';
    // Words parted by blanks and , ; : ( ) [ ] " (read in place: a
    // statement's ten thousand lines each pass here).
    const auto separa = [](QChar c) {
        return c.isSpace() || c == u',' || c == u';' || c == u':' || c == u'(' || c == u')' || c == u'['
               || c == u']' || c == u'"';
    };
    for (qsizetype i = 0; i < n;) {
        while (i < n && separa(d[i]))
            ++i;
        const qsizetype inizio = i;
        while (i < n && !separa(d[i]))
            ++i;
        if (i == inizio)
            break;
        QStringView t(d + inizio, i - inizio);
        while (t.endsWith(u'.') || t.endsWith(u'-'))
            t.chop(1);
        if (t.size() <= 10) {
            QChar senza[10];
            qsizetype k = 0;
            for (const QChar c : t)
                if (c != u'.')
                    senza[k++] = c;
            const QStringView senzaPunti(senza, k);
            if (ParolaFattura(senzaPunti) || senzaPunti == u"N\u00B0" || senzaPunti == u"N#") {
                distanza = 0;
                continue;
            }
        }
        if (t == u"E" || t == u"&" || t == u"+" || t == u"DEL") {
            if (distanza < 99)
                --distanza; // joins numbers in a list: "fatture 17, 18 e 19"
            continue;
        }
        bool dopo = distanza <= 2;
        if (const qsizetype p = DopoPrefisso(t); p > 0) {
            t = t.sliced(p);
            dopo = true;
        }
        while (!t.isEmpty() && (t[0] == u'#' || t[0] == QChar(0x00B0) || t[0] == QChar(0x00BA)))
            t = t.sliced(1);
        if (!t.isEmpty())
            r.push_back({t, dopo});
        const bool numero = !t.isEmpty() && t[0].isDigit();
        distanza = numero && dopo ? 0 : distanza + 1;
    }
    return r;
}

// A text's hash, of two texts as of the two joined.
quint64 HashTesto(QStringView a, QStringView b = {})
{
    if (b.isEmpty())
        return XXH3_64bits(a.data(), size_t(a.size()) * sizeof(QChar));
    QChar unito[64];
    if (a.size() + b.size() > qsizetype(std::size(unito)))
        return HashTesto(a.toString().append(b));
    std::copy(a.begin(), a.end(), unito);
    std::copy(b.begin(), b.end(), unito + a.size());
    return XXH3_64bits(unito, size_t(a.size() + b.size()) * sizeof(QChar));
}

// For the tables of names built and looked up once per line: a faster hash
// than the containers' own, which guards against texts made to collide (a
// statement's names are not chosen against the program).
struct HashQString {
    size_t operator()(const QString &t) const { return size_t(HashTesto(t)); }
};

bool SoloCifre(QStringView t)
{
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString Elenco(const QStringList &l) { return l.join(QStringLiteral(", ")); }

} // namespace

std::vector<Abbinamento> Abbina(const std::vector<const Riga *> &righe, const std::vector<SchedaAperta> &aperte,
                                const std::vector<SchedaAperta> &saldate)
{
    std::vector<Abbinamento> esiti(righe.size());
    // The words of each line's text read first, on two threads: the
    // matching itself goes line after line.
    // The texts upper case (dates, the only thing read in them whole, are
    // the same so), the tokens pointing into them.
    std::vector<QString> testi(righe.size());
    std::vector<std::vector<Gettone>> gettoni(righe.size());
    InDueMeta(righe.size(), [&](size_t da, size_t a) {
        for (size_t k = da; k < a; ++k) {
            testi[k] = righe[k]->testo + QLatin1Char(' ') + righe[k]->endToEnd;
            gettoni[k] = Gettoni(testi[k]);
        }
    });
    std::vector<char> usata(aperte.size(), 0);
    // The open cards by the invoice numbers they name, by a hash of the
    // number's text: a line's words, and each two joined, are looked up
    // without making a string of them.
    std::unordered_map<quint64, std::vector<int>> perNumero;
    // The open cards by amount, signed by direction (+ Entrata), in their
    // order within an amount: one sorted list rather than a list per amount.
    std::vector<std::pair<qint64, int>> perImporto;
    perImporto.reserve(aperte.size());
    // The first and last characters of those numbers: most words of a text
    // can be no number, and are not hashed.
    std::vector<bool> inizi(65536, false), fini(65536, false);
    for (int i = 0; i < int(aperte.size()); ++i) {
        const SchedaAperta &s = aperte[size_t(i)];
        for (const QString &n : s.numeri) {
            perNumero[HashTesto(n)].push_back(i);
            inizi[n.front().unicode()] = true;
            fini[n.back().unicode()] = true;
        }
        perImporto.emplace_back(s.entrata ? s.centesimi : -s.centesimi, i);
    }
    std::sort(perImporto.begin(), perImporto.end());
    // The settled cards the same way: by invoice number, by amount.
    std::unordered_map<quint64, std::vector<int>> saldatePerNumero;
    std::vector<std::pair<qint64, int>> saldatePerImporto;
    saldatePerImporto.reserve(saldate.size());
    for (int i = 0; i < int(saldate.size()); ++i) {
        const SchedaAperta &s = saldate[size_t(i)];
        for (const QString &n : s.numeri) {
            saldatePerNumero[HashTesto(n)].push_back(i);
            inizi[n.front().unicode()] = true;
            fini[n.back().unicode()] = true;
        }
        saldatePerImporto.emplace_back(s.entrata ? s.centesimi : -s.centesimi, i);
    }
    std::sort(saldatePerImporto.begin(), saldatePerImporto.end());
    const auto aperta = [&](int i, bool entrata) { return !usata[size_t(i)] && aperte[size_t(i)].entrata == entrata; };
    QString unito;
    // Each name folded the first time a line compares with it: a firm's
    // cards name the same counterparties again and again.
    std::unordered_map<QString, NomePiegato, HashQString> piegati;
    const auto piegato = [&](const QString &nome) -> const NomePiegato & {
        auto it = piegati.find(nome);
        if (it == piegati.end())
            it = piegati.emplace(nome, Piega(nome)).first;
        return it->second;
    };
    std::vector<const NomePiegato *> nomi(aperte.size(), nullptr);
    const auto nomeDi = [&](int i) -> const NomePiegato & {
        const NomePiegato *&n = nomi[size_t(i)];
        if (!n)
            n = &piegato(aperte[size_t(i)].nome);
        return *n;
    };
    std::vector<const NomePiegato *> nomiSaldate(saldate.size(), nullptr);
    const auto nomeSaldata = [&](int i) -> const NomePiegato & {
        const NomePiegato *&n = nomiSaldate[size_t(i)];
        if (!n)
            n = &piegato(saldate[size_t(i)].nome);
        return *n;
    };
    const auto giaSaldata = [&](Abbinamento &a, int c, const QString &perche) {
        const SchedaAperta &s = saldate[size_t(c)];
        a.stato = Stato::GiaSaldata;
        a.giaSaldata = c;
        a.motivo = QStringLiteral("%1: la scheda %2/%3 \u00E8 gi\u00E0 saldata").arg(perche, s.anno).arg(s.numero);
    };
    const auto segna = [&](Abbinamento &a) {
        for (int i : a.schede)
            usata[size_t(i)] = 1;
    };
    // The lines in the order of their booking dates (a download may list the
    // newest first): each month's rent then meets its own card while the
    // month before's is already settled.
    std::vector<size_t> ordine(righe.size());
    for (size_t k = 0; k < ordine.size(); ++k)
        ordine[k] = k;
    std::stable_sort(ordine.begin(), ordine.end(),
                     [&](size_t x, size_t y) { return righe[x]->contabile < righe[y]->contabile; });
    // The line's counterparty against a card's (its name folded, its
    // IBANs): alike, contradicting, or nothing to compare (the line names no
    // one, or no IBAN both know). Only a contradiction counts.
    const auto contraddice = [&](const Riga &r, const NomePiegato &nome, const QStringList &ibanScheda) {
        const QString ibanRiga = Iban(r.ibanControparte);
        std::optional<bool> stessoNome, stessoIban;
        if (!r.controparte.trimmed().isEmpty())
            stessoNome = Simili(piegato(r.controparte), nome);
        if (!ibanRiga.isEmpty() && !ibanScheda.isEmpty())
            stessoIban = ibanScheda.contains(ibanRiga);
        if (stessoNome.value_or(false) || stessoIban.value_or(false))
            return false;
        return stessoNome.has_value() || stessoIban.has_value();
    };
    const auto contraddetta = [&](const Riga &r, int c) { return contraddice(r, nomeDi(c), aperte[size_t(c)].iban); };
    const auto saldataContraddetta = [&](const Riga &r, int c) {
        return contraddice(r, nomeSaldata(c), saldate[size_t(c)].iban);
    };
    // Best first, over the whole statement: every line that names a card by
    // its invoice number takes it before any line that only fits its amount
    // and name.
    std::vector<char> daAbbinare(righe.size(), 1);
    // Cards a line names by number whose counterparty contradicts the line's:
    // never settled by it, only offered when nothing better fits.
    std::vector<std::vector<int>> contraddette(righe.size());
    std::vector<QStringList> numeriContraddetti(righe.size());
    for (int passata = 0; passata < 2; ++passata)
    for (const size_t k : ordine) {
        if (!daAbbinare[k])
            continue;
        const Riga &r = *righe[k];
        Abbinamento &a = esiti[k];
        const bool entrata = r.centesimi > 0;
        const qint64 importo = r.centesimi < 0 ? -r.centesimi : r.centesimi;
        const QString &testo = testi[k];

        // 1. Invoice numbers named by the text.
        std::vector<int> nominate;
        QStringList numeriNominati;
        const std::vector<Gettone> &g = gettoni[k];
        for (size_t i = 0; i < g.size(); ++i) {
            if (!inizi[g[i].testo.front().unicode()])
                continue;
            for (int unisci = 0; unisci < 2 && i + unisci < g.size(); ++unisci) {
                if (!fini[g[i + unisci].testo.back().unicode()])
                    continue;
                // Two tokens joined ("17 /A"): hashed as one text, made
                // into one (in a buffer kept between lines) only when an
                // invoice number has that hash.
                const auto it = perNumero.find(unisci ? HashTesto(g[i].testo, g[i + 1].testo) : HashTesto(g[i].testo));
                if (it == perNumero.end())
                    continue;
                if (unisci) {
                    unito.resize(0);
                    unito += g[i].testo;
                    unito += g[i + 1].testo;
                }
                const QStringView t = unisci ? QStringView(unito) : g[i].testo;
                // A bare number ("17") counts only after a word of invoices.
                if (SoloCifre(t) && !g[i].dopoParola)
                    continue;
                bool presa = false;
                // A card of another counterparty with the same number is not this one's.
                for (int c : it->second)
                    if (passata == 0 && aperta(c, entrata) && aperte[size_t(c)].numeri.contains(t)
                        && std::find(contraddette[k].begin(), contraddette[k].end(), c) == contraddette[k].end()
                        && contraddetta(r, c)) {
                        contraddette[k].push_back(c);
                        if (!numeriContraddetti[k].contains(t))
                            numeriContraddetti[k] << t.toString();
                    }
                for (int c : it->second)
                    if (aperta(c, entrata) && aperte[size_t(c)].numeri.contains(t)
                        && std::find(nominate.begin(), nominate.end(), c) == nominate.end() && !contraddetta(r, c)) {
                        nominate.push_back(c);
                        presa = true;
                    }
                if (presa && !numeriNominati.contains(t))
                    numeriNominati << t.toString();
            }
        }
        if (!nominate.empty()) {
            // A number used by several invoices (other years, other
            // parties): those whose date the text names, if any does.
            std::vector<int> datate;
            for (int c : nominate)
                for (const QString &d : aperte[size_t(c)].dateFattura)
                    if (testo.contains(d) || testo.contains(d.left(6) + d.right(2)))
                        datate.push_back(c);
            if (!datate.empty())
                nominate = datate;
            qint64 somma = 0;
            std::vector<int> uguali;
            for (int c : nominate) {
                somma += aperte[size_t(c)].centesimi;
                if (aperte[size_t(c)].centesimi == importo)
                    uguali.push_back(c);
            }
            const QString fatture = (numeriNominati.size() > 1 ? QStringLiteral("fatture n. ") : QStringLiteral("fattura n. "))
                                    + Elenco(numeriNominati);
            if (somma == importo) {
                a.stato = Stato::Saldata;
                a.schede = nominate;
                a.motivo = fatture;
            } else if (uguali.size() == 1) {
                a.stato = Stato::Saldata;
                a.schede = uguali;
                a.motivo = fatture;
            } else if (uguali.size() > 1) {
                // Installments of one invoice alike: the first one due.
                bool stessa = true;
                for (int c : uguali)
                    stessa = stessa && aperte[size_t(c)].numeri == aperte[size_t(uguali[0])].numeri
                             && aperte[size_t(c)].anno == aperte[size_t(uguali[0])].anno;
                if (stessa) {
                    const int prima = *std::min_element(uguali.begin(), uguali.end(), [&](int x, int y) {
                        return aperte[size_t(x)].scadenza < aperte[size_t(y)].scadenza;
                    });
                    a.stato = Stato::Saldata;
                    a.schede = {prima};
                    a.motivo = fatture + QStringLiteral(", prima rata");
                } else {
                    a.stato = Stato::DaConfermare;
                    a.candidati = uguali;
                    a.motivo = fatture + QStringLiteral(": più schede con lo stesso importo");
                }
            } else {
                a.stato = Stato::DaConfermare;
                a.candidati = nominate;
                a.motivo = fatture + QStringLiteral(": importo diverso (pagamento parziale?)");
            }
            segna(a);
            daAbbinare[k] = 0;
            continue;
        }
        // A settled card named by its number, of the same amount and not of
        // another counterparty: the line pays it again, or paid it already.
        if (passata == 0 && !saldatePerNumero.empty()) {
            int trovata = -1;
            QString numero;
            for (size_t i = 0; i < g.size() && trovata < 0; ++i) {
                if (!inizi[g[i].testo.front().unicode()] || !fini[g[i].testo.back().unicode()])
                    continue;
                const auto it = saldatePerNumero.find(HashTesto(g[i].testo));
                if (it == saldatePerNumero.end() || (SoloCifre(g[i].testo) && !g[i].dopoParola))
                    continue;
                for (int c : it->second) {
                    const SchedaAperta &s = saldate[size_t(c)];
                    if (s.entrata == entrata && s.centesimi == importo && s.numeri.contains(g[i].testo)
                        && !saldataContraddetta(r, c)) {
                        trovata = c;
                        numero = g[i].testo.toString();
                        break;
                    }
                }
            }
            if (trovata >= 0) {
                giaSaldata(a, trovata, QStringLiteral("fattura n. ") + numero);
                daAbbinare[k] = 0;
                continue;
            }
        }
        if (passata == 0)
            continue; // the amount and the name, once every reference has taken its card
        daAbbinare[k] = 0;

        // 2. The same amount, the due date near, the counterparty alike.
        const qint64 cercato = entrata ? importo : -importo;
        const auto [primo, oltre] = std::equal_range(perImporto.begin(), perImporto.end(), std::pair<qint64, int>(cercato, 0),
                                               [](const auto &x, const auto &y) { return x.first < y.first; });
        std::vector<int> stessoImporto, adatte;
        QString perche;
        if (primo != oltre) {
            const QString ibanRiga = Iban(r.ibanControparte);
            std::optional<QSet<QString>> paroleTesto; // made when first needed
            const NomePiegato *controparte = nullptr;
            for (auto k = primo; k != oltre; ++k) {
                const int c = k->second;
                if (!aperta(c, entrata))
                    continue;
                stessoImporto.push_back(c);
                const SchedaAperta &s = aperte[size_t(c)];
                const qint64 giorni = r.contabile.daysTo(s.scadenza);
                if (!s.scadenza.isValid() || giorni < -kGiorniPrima || giorni > kGiorniDopo)
                    continue;
                const bool ibanUguale = !ibanRiga.isEmpty() && s.iban.contains(ibanRiga);
                bool nome = false;
                if (!r.controparte.isEmpty()) {
                    if (!controparte)
                        controparte = &piegato(r.controparte);
                    nome = Simili(*controparte, nomeDi(c));
                }
                if (!nome && (r.controparte.isEmpty() || r.nomeDalTesto)) {
                    // No counterparty field (or only a guess from the text):
                    // the card's name written whole in the text.
                    const QStringList &p = nomeDi(c).parole;
                    if (!paroleTesto) {
                        const QStringList l = ParoleNome(r.testo);
                        paroleTesto = QSet<QString>(l.begin(), l.end());
                    }
                    nome = !p.isEmpty() && (p.size() >= 2 || p[0].size() >= 5)
                           && std::all_of(p.begin(), p.end(), [&](const QString &w) { return paroleTesto->contains(w); });
                }
                if (nome || ibanUguale) {
                    adatte.push_back(c);
                    perche = ibanUguale && !nome ? QStringLiteral("stesso IBAN") : QStringLiteral("stesso nome");
                }
            }
        }
        if (adatte.size() == 1) {
            a.stato = Stato::Saldata;
            a.schede = adatte;
            a.motivo = QStringLiteral("stesso importo, scadenza vicina, ") + perche;
            segna(a);
            continue;
        }
        if (adatte.size() > 1) {
            a.stato = Stato::DaConfermare;
            a.candidati = adatte;
            a.motivo = QStringLiteral("%1 schede con stesso importo, scadenza vicina e stesso nome").arg(adatte.size());
            continue;
        }
        // A settled card of the same amount, its due date near, the same
        // counterparty: paid already.
        {
            const qint64 cercato = entrata ? importo : -importo;
            const auto [primo, oltre] = std::equal_range(saldatePerImporto.begin(), saldatePerImporto.end(),
                                                         std::pair<qint64, int>(cercato, 0),
                                                         [](const auto &x, const auto &y) { return x.first < y.first; });
            int trovata = -1;
            for (auto it = primo; it != oltre && trovata < 0; ++it) {
                const SchedaAperta &s = saldate[size_t(it->second)];
                // Nearer than for an open card: a month's rent is not the month before's.
                const qint64 giorni = r.contabile.daysTo(s.scadenza);
                if (!s.scadenza.isValid() || giorni < -kGiorniSaldata || giorni > kGiorniSaldata)
                    continue;
                const QString ibanRiga = Iban(r.ibanControparte);
                const bool ibanUguale = !ibanRiga.isEmpty() && s.iban.contains(ibanRiga);
                const bool nome = !r.controparte.trimmed().isEmpty() && Simili(piegato(r.controparte), nomeSaldata(it->second));
                if (nome || ibanUguale)
                    trovata = it->second;
            }
            if (trovata >= 0) {
                giaSaldata(a, trovata, QStringLiteral("stesso importo, scadenza vicina, stesso nome"));
                continue;
            }
        }
        // A card named by its number, of another counterparty: asked.
        std::erase_if(contraddette[k], [&](int c) { return !aperta(c, entrata); });
        if (!contraddette[k].empty()) {
            a.stato = Stato::DaConfermare;
            a.candidati = contraddette[k];
            a.motivo = (numeriContraddetti[k].size() > 1 ? QStringLiteral("fatture n. ") : QStringLiteral("fattura n. "))
                       + Elenco(numeriContraddetti[k]) + QStringLiteral(" di un'altra controparte");
            continue;
        }
        // 3. The amount alone.
        if (!stessoImporto.empty()) {
            std::sort(stessoImporto.begin(), stessoImporto.end(), [&](int x, int y) {
                const auto d = [&](int i) {
                    const QDate s = aperte[size_t(i)].scadenza;
                    return s.isValid() ? std::abs(r.contabile.daysTo(s)) : std::numeric_limits<qint64>::max();
                };
                return d(x) < d(y);
            });
            if (stessoImporto.size() > 10)
                stessoImporto.resize(10);
            a.stato = Stato::DaConfermare;
            a.candidati = stessoImporto;
            a.motivo = QStringLiteral("corrisponde solo l'importo");
            continue;
        }
        // 4. Nothing fits.
        a.stato = Stato::Nuova;
        a.motivo = QStringLiteral("nessuna scheda aperta corrisponde");
    }
    return esiti;
}

int Anteprima::Conta(Stato s) const
{
    return int(std::count_if(voci.begin(), voci.end(), [s](const VoceRevisione &v) { return v.stato == s; }));
}

QString Anteprima::Schede(const VoceRevisione &v) const
{
    QString r;
    const auto aggiungi = [&r](const QString &anno, qint64 numero) {
        if (!r.isEmpty())
            r += QLatin1Char('+');
        r += anno;
        r += QLatin1Char('/');
        r += QString::number(numero);
    };
    if (v.stato == Stato::Saldata)
        for (int i : v.schede)
            aggiungi(aperte[size_t(i)].anno, aperte[size_t(i)].numero);
    if (v.stato == Stato::Nuova && v.numeroNuova > 0)
        aggiungi(v.annoNuova, v.numeroNuova);
    if ((v.stato == Stato::GiaImportata || v.stato == Stato::GiaSaldata) && !v.giaIn.isEmpty())
        r = v.giaIn;
    return r.isEmpty() ? QStringLiteral("-") : r;
}

bool NomeDiEstratto(const QString &nome)
{
    static const QStringList kEstensioni = {
        QStringLiteral(".xml"), QStringLiteral(".csv"), QStringLiteral(".txt"), QStringLiteral(".cbi"),
        QStringLiteral(".rh"),  QStringLiteral(".ofx"), QStringLiteral(".qfx"), QStringLiteral(".xlsx"),
        QStringLiteral(".xls"), QStringLiteral(".053"), QStringLiteral(".052"), QStringLiteral(".054"),
        QStringLiteral(".sta"), QStringLiteral(".mt940"), QStringLiteral(".940")};
    for (const QString &e : kEstensioni)
        if (nome.endsWith(e, Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {

// As the card holds it: Windows-1252, one line, cut to the field.
QString PerCampo(const QString &t, int capacita)
{
    QString s = testo::Semplificato(t);
    if (!cp1252::Rappresentabile(s))
        s = cp1252::Decodifica(cp1252::Codifica(s));
    return s.left(capacita).trimmed();
}

QString ChiaveNome(const QString &nome) { return ParoleNome(nome).join(QLatin1Char(' ')); }

// How a card made from a statement's line begins its note, and what it
// names where the line names no counterparty.
constexpr char kNotaNuova[] = "Estratto conto ";
constexpr char kSenzaControparte[] = "Controparte non indicata";

// Two texts of one movement as two formats write it: at least half the words
// of the shorter are in the other (names folded, legal forms left out).
bool TestiSimili(const QString &a, const QString &b)
{
    const QStringList pa = ParoleNome(a), pb = ParoleNome(b);
    if (pa.isEmpty() || pb.isEmpty())
        return false;
    const QSet<QString> sb(pb.begin(), pb.end());
    qsizetype comuni = 0;
    for (const QString &p : pa)
        comuni += sb.contains(p);
    return comuni > 0 && comuni * 2 >= std::min(pa.size(), pb.size());
}

struct Letti {
    std::vector<SchedaAperta> aperte;
    // The settled cards, in brief (a year holds tens of thousands): their
    // names and the causali that name invoices back to back in one buffer;
    // described in full only when a line has their amount.
    struct Saldata {
        qint64 numero = 0, segnati = 0, scadenza = 0; // scadenza: Julian day, 0 none
        qint32 nomeDa = 0, nomeLung = 0, causaleDa = 0, causaleLung = 0;
        int anno = 0;
    };
    std::vector<Saldata> saldate;
    QByteArray testiSaldate;
    QHash<QByteArray, QString> chiavi; // bank key -> "AAAA/N"
    // The cards made from a statement's line, by booking date (Julian day)
    // and signed amount, with their causale and counterparty in one buffer:
    // the same line downloaded in another format has another key, and is
    // found by these.
    struct DaEstratto {
        qint32 testoDa = 0, testoLung = 0;
        int anno = 0;
        qint64 numero = 0;
    };
    std::multimap<std::pair<qint64, qint64>, DaEstratto> daEstratto;
    QByteArray testiDaEstratto;
    std::map<QString, std::pair<archivio::ChiaviLette, QSet<QByteArray>>> perAnno;
    // Counterparty folded -> the category of its last card, and that card.
    struct Categoria {
        QString nome;
        int anno = 0;
        qint64 numero = 0;
    };
    QHash<QString, Categoria> categorie;
    bool letto = true;
    QString motivo;
    bool occupato = false;
};

// What the matching saw of a card when it was read (XXH3 of the fields it
// looks at, and of the flag and note that settling writes): the card is read
// again before it is written over, and must still be the same there. The
// rest of the card is taken as it is then; the writer checks under its lock
// that nothing changed after that. A tenth of the card's bytes, for every
// open card of a year.
size_t Impronta(const RecordGrezzo &r)
{
    XXH64_hash_t h = 0;
    for (const ::Campo c : {::Campo::Entrata, ::Campo::Uscita, ::Campo::Causale, ::Campo::DataSca, ::Campo::Importo,
                            ::Campo::ImportoSegnato, ::Campo::Pagatore, ::Campo::Pagamento, ::Campo::Beneficiario,
                            ::Campo::Note, ::Campo::Saldato}) {
        const QByteArrayView v = r.Intero(c);
        // The length too: a text moved from one field to the next is a change.
        const unsigned char n = static_cast<unsigned char>(v.size());
        h = XXH3_64bits_withSeed(&n, 1, h);
        h = XXH3_64bits_withSeed(v.data(), size_t(v.size()), h);
    }
    return size_t(h);
}

// Where the text may hold an IBAN as the card's search for one reads it
// (two letters, two digits and eleven letters or digits more, single blanks
// between them): what that search would find, and more, from the bytes.
bool ForseIban(QByteArrayView t)
{
    const auto lettera = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto cifra = [](char c) { return c >= '0' && c <= '9'; };
    const qsizetype n = t.size();
    for (qsizetype i = 0; i + 15 <= n; ++i) {
        if (!lettera(t[i]) || !lettera(t[i + 1]) || !cifra(t[i + 2]) || !cifra(t[i + 3]))
            continue;
        if (i > 0 && (lettera(t[i - 1]) || cifra(t[i - 1])))
            continue;
        int altri = 0;
        for (qsizetype k = i + 4; k < n && altri < 11; ++k) {
            if (t[k] == ' ' && k + 1 < n && t[k + 1] != ' ')
                continue;
            if (!lettera(t[k]) && !cifra(t[k]))
                break;
            ++altri;
        }
        if (altri >= 11)
            return true;
    }
    return false;
}

bool NominaFattura(QByteArrayView causale)
{
    // "n. ... del dd/mm/yyyy": a date's two slashes at least.
    if (causale.count('/') < 2)
        return false;
    for (qsizetype i = causale.indexOf('.'); i > 0; i = causale.indexOf('.', i + 1))
        if (causale[i - 1] == 'n' || causale[i - 1] == 'N')
            return true;
    return false;
}

void LeggiAnno(const CartellaProgramma &cartella, const QString &anno, bool aperte, Letti &l)
{
    const auto percorso = cartella.Archivio(anno);
    if (!percorso)
        return;
    static const QRegularExpression kIban(QStringLiteral("\\b[A-Z]{2}\\d{2}(?: ?[A-Z0-9]){11,30}\\b"));
    const int annoScansione = anno.toInt();
    // Each counterparty's last card with a category, by a hash of the name's
    // bytes: a hash and a number per card while scanning; the few cards
    // found are read again after the scan, their names folded once each.
    std::unordered_map<quint64, qint64> ultime;
    // Not a structured binding: some compilers do not let a lambda capture one.
    auto &perAnno = l.perAnno[anno];
    archivio::ChiaviLette &identita = perAnno.first;
    QSet<QByteArray> &chiaviAnno = perAnno.second;
    // The year's identity before and after the scan: the same both times,
    // the keys read stand for the year as it was then.
    const archivio::ChiaviLette prima = archivio::Identita(*percorso);
    qint64 schede = -1;
    const bool ok = ScandisciArchivio(*percorso, [&](const RecordGrezzo &r) {
        const QByteArrayView nota = r.Valore(::Campo::Note);
        if (nota.contains("[EC ")) {
            importazione::ChiaviNellaNota(nota, "EC", [&](QByteArrayView k) {
                l.chiavi.insert(k.toByteArray(), anno + QLatin1Char('/') + QString::number(r.numero));
            });
            // The key the writer looks for on each card: the first.
            const QByteArrayView chiave = ChiaveBancaDellaScheda(nota);
            if (!chiave.isEmpty())
                chiaviAnno.insert(chiave.toByteArray());
            if (nota.startsWith(kNotaNuova)) {
                const auto giorno = valori::GiornoGiuliano(r.Valore(::Campo::Data));
                const auto segnato = valori::CentesimiSegnati(r.Intero(::Campo::ImportoSegnato));
                if (giorno && segnato) {
                    Letti::DaEstratto d;
                    d.anno = annoScansione;
                    d.numero = r.numero;
                    d.testoDa = qint32(l.testiDaEstratto.size());
                    const QByteArrayView causale = r.Valore(::Campo::Causale), chi = valori::Controparte(r);
                    l.testiDaEstratto.append(causale.data(), causale.size());
                    l.testiDaEstratto.append(' ');
                    if (chi != QByteArrayView(kSenzaControparte))
                        l.testiDaEstratto.append(chi.data(), chi.size());
                    d.testoLung = qint32(l.testiDaEstratto.size()) - d.testoDa;
                    l.daEstratto.emplace(std::pair(*giorno, *segnato), d);
                }
            }
        }
        const QByteArrayView nome = valori::Controparte(r);
        if (!nome.isEmpty() && !r.Valore(::Campo::Categoria).isEmpty())
            ultime[XXH3_64bits(nome.data(), size_t(nome.size()))] = r.numero;
        // Open as the due list takes it (archive/valori.h): Saldato "No";
        // an income or an expense by the sign of its signed amount. A settled
        // card is kept in brief: a line may pay it again.
        if (!aperte)
            return true;
        const valori::Saldo saldo = valori::SaldoDi(r);
        if (saldo == valori::Saldo::Illeggibile)
            return true;
        const auto segnato = valori::CentesimiSegnati(r.Intero(::Campo::ImportoSegnato));
        if (!segnato || *segnato == 0)
            return true;
        if (saldo == valori::Saldo::Saldata) {
            Letti::Saldata s;
            s.anno = annoScansione;
            s.numero = r.numero;
            s.segnati = *segnato;
            s.scadenza = valori::GiornoGiuliano(r.Valore(::Campo::DataSca)).value_or(0);
            s.nomeDa = qint32(l.testiSaldate.size());
            s.nomeLung = qint32(nome.size());
            l.testiSaldate.append(nome.data(), nome.size());
            const QByteArrayView causale = r.Valore(::Campo::Causale);
            if (NominaFattura(causale)) {
                s.causaleDa = qint32(l.testiSaldate.size());
                s.causaleLung = qint32(causale.size());
                l.testiSaldate.append(causale.data(), causale.size());
            }
            l.saldate.push_back(s);
            return true;
        }
        SchedaAperta s;
        s.anno = anno;
        s.numero = r.numero;
        s.entrata = *segnato > 0;
        s.centesimi = *segnato > 0 ? *segnato : -*segnato;
        s.scadenza = valori::Data(r.Valore(::Campo::DataSca)).value_or(QDate());
        s.nome = cp1252::Decodifica(nome.data(), nome.size());
        const QByteArrayView causale = r.Valore(::Campo::Causale);
        if (NominaFattura(causale))
            NumeriFattura(cp1252::Decodifica(causale.data(), causale.size()), s.numeri, s.dateFattura);
        for (const ::Campo f : {::Campo::Pagamento, ::Campo::Note}) {
            const QByteArrayView v = r.Valore(f);
            if (!ForseIban(v))
                continue;
            const QString t = cp1252::Decodifica(v.data(), v.size()).toUpper();
            auto it = kIban.globalMatch(t);
            while (it.hasNext())
                s.iban << it.next().captured(0).remove(u' ');
        }
        s.impronta = Impronta(r);
        l.aperte.push_back(std::move(s));
        return true;
    }, false, &schede);
    const archivio::ChiaviLette dopo = archivio::Identita(*percorso);
    if (ok && prima.lunghezza == schede * TSchedaMovimento::kDimensione && archivio::StessaIdentita(prima, dopo))
        identita = dopo;
    if (ok && !ultime.empty()) {
        std::vector<qint64> numeri;
        numeri.reserve(ultime.size());
        for (const auto &[h, n] : ultime)
            numeri.push_back(n);
        std::sort(numeri.begin(), numeri.end());
        const int annoNum = anno.toInt();
        // A proposal only: a card changed since the scan proposes what it holds now.
        LeggiRecordGrezzi(*percorso, numeri, [&](const RecordGrezzo &r) {
            const QByteArrayView nome = valori::Controparte(r);
            const QByteArrayView categoria = r.Valore(::Campo::Categoria);
            if (nome.isEmpty() || categoria.isEmpty())
                return true;
            Letti::Categoria &c = l.categorie[ChiaveNome(cp1252::Decodifica(nome.data(), nome.size()))];
            if (std::pair(annoNum, r.numero) > std::pair(c.anno, c.numero))
                c = {cp1252::Decodifica(categoria.data(), categoria.size()), annoNum, r.numero};
            return true;
        }, false);
    }
    if (!ok && l.letto) {
        l.letto = false;
        l.motivo = archivio::PercheNonLetto(*percorso, archivio::UltimoMotivo(), archivio::UltimoOccupato());
        l.occupato = archivio::UltimoOccupato();
    }
}

TSchedaMovimento NuovaScheda(const Riga &r, const QString &file, const QByteArray &chiave, const QString &ditta,
                             const QString &categoria)
{
    TSchedaMovimento s;
    const bool entrata = r.centesimi > 0;
    s.Data = formato::TestoData(r.contabile);
    s.DataSca = formato::TestoData(r.valuta.isValid() ? r.valuta : r.contabile);
    s.Preavviso = QStringLiteral("0");
    s.Importo = valori::TestoSenzaSegno(r.centesimi);
    QString causale = testo::Semplificato(r.testo);
    if (causale.isEmpty())
        causale = entrata ? QStringLiteral("Accredito in conto") : QStringLiteral("Addebito in conto");
    s.Causale = PerCampo(causale, 250);
    // A card names both parties, as the card screen asks: where the line
    // names no counterparty, or the firm has no name yet, the card says so.
    const QString controparte = testo::Trimmed(r.controparte).isEmpty() ? QString::fromLatin1(kSenzaControparte)
                                                                         : r.controparte;
    const QString titolare = testo::Trimmed(ditta).isEmpty() ? QStringLiteral("Titolare del conto") : ditta;
    if (entrata) {
        s.Pagatore = PerCampo(controparte, 50);
        s.Beneficiario = PerCampo(titolare, 50);
    } else {
        s.Beneficiario = PerCampo(controparte, 50);
        s.Pagatore = PerCampo(titolare, 50);
    }
    if (!r.ibanControparte.isEmpty())
        s.Pagamento = PerCampo(QStringLiteral("IBAN ") + Iban(r.ibanControparte), 250);
    s.Categoria = PerCampo(categoria, 50);
    const QString k = QString::fromLatin1(chiave);
    s.Note = importazione::NotaConChiave(QString::fromLatin1(kNotaNuova) + file, k);
    return schedalogica::PerLArchivio(std::move(s), entrata, !entrata, true);
}

} // namespace

TSchedaMovimento Anteprima::SchedaNuova(const VoceRevisione &v) const
{
    return NuovaScheda(v.riga, file[size_t(v.file)].origine.section(u'/', -1), v.chiave, ditta, v.categoriaNuova);
}

namespace {

// The years of the dates "2025-01-31" or "31/01/2025" whose separator
// stands in dati[da, a), marked in `visti` (1990 to 2099).
void AnniTra(const QByteArray &dati, qsizetype da, qsizetype a, std::bitset<110> &visti)
{
    const auto cifre = [&](qsizetype i, int n) {
        int v = 0;
        for (int k = 0; k < n; ++k) {
            const char c = dati[i + k];
            if (c < '0' || c > '9')
                return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    for (qsizetype i = da; i < a && i + 10 <= dati.size(); ++i) {
        const char c = dati[i];
        if (c != '-' && c != '/' && c != '.')
            continue;
        // "2025-01-31": c at the year's end.
        if (c == '-' && i >= 4 && i + 6 <= dati.size() && dati[i + 3] == '-') {
            const int y = cifre(i - 4, 4), m = cifre(i + 1, 2), g = cifre(i + 4, 2);
            if (y >= 1990 && y <= 2099 && m >= 1 && m <= 12 && g >= 1 && g <= 31) {
                visti.set(size_t(y - 1990));
                i += 5;
                continue;
            }
        }
        // "31/01/2025": c after the day.
        if (i >= 2 && dati[i + 3] == c) {
            const int g = cifre(i - 2, 2), m = cifre(i + 1, 2), y = cifre(i + 4, 4);
            if (y >= 1990 && y <= 2099 && m >= 1 && m <= 12 && g >= 1 && g <= 31) {
                visti.set(size_t(y - 1990));
                i += 7;
            }
        }
    }
}

// The years of the dates a file holds, from its bytes: the years its lines
// most likely fall in, guessed while the file is read so that the year's
// scan can start at once. A large file is looked at in its first and last
// 256 KB and in 64 places between: statements go in date order, and a year
// missed is scanned once the file is read.
void AnniNelleDate(const QByteArray &dati, std::set<int> &anni)
{
    std::bitset<110> visti;
    constexpr qsizetype kCapo = 256 << 10, kFinestra = 8 << 10, kFinestre = 64;
    const qsizetype n = dati.size();
    if (n <= 2 * kCapo + kFinestre * kFinestra) {
        AnniTra(dati, 0, n, visti);
    } else {
        AnniTra(dati, 0, kCapo, visti);
        AnniTra(dati, n - kCapo, n, visti);
        const qsizetype passo = (n - 2 * kCapo) / kFinestre;
        for (qsizetype k = 0; k < kFinestre; ++k)
            AnniTra(dati, kCapo + k * passo, kCapo + k * passo + kFinestra, visti);
    }
    for (int y = 0; y < 110; ++y)
        if (visti.test(size_t(y)))
            anni.insert(1990 + y);
}

} // namespace

// The card made from the same movement read from another format: the same
// booking date and signed amount, alike texts. "AAAA/N", or empty.
QString ImportataInAltroFormato(const Letti &l, const Riga &r, const QSet<QString> &prese)
{
    if (!r.contabile.isValid())
        return {};
    const auto [primo, oltre] = l.daEstratto.equal_range(std::pair(r.contabile.toJulianDay(), r.centesimi));
    for (auto it = primo; it != oltre; ++it) {
        const Letti::DaEstratto &d = it->second;
        const QString dove = QString::number(d.anno) + QLatin1Char('/') + QString::number(d.numero);
        if (prese.contains(dove))
            continue;
        const QString carta = cp1252::Decodifica(l.testiDaEstratto.constData() + d.testoDa, d.testoLung);
        if (TestiSimili(r.testo + QLatin1Char(' ') + r.controparte, carta))
            return dove;
    }
    return {};
}

// A line of another file of this import, of another format, that is the
// same movement (same account where both name one, date, amount, alike
// texts): its file's name, or nullopt.
using PerDataImporto = std::map<std::pair<qint64, qint64>, std::vector<size_t>>;
std::optional<QString> RipetutaInAltroFormato(const Anteprima &a, const PerDataImporto &gia, const VoceRevisione &v,
                                              std::set<size_t> &reclamate)
{
    if (!v.riga.contabile.isValid())
        return std::nullopt;
    const auto it = gia.find(std::pair(v.riga.contabile.toJulianDay(), v.riga.centesimi));
    if (it == gia.end())
        return std::nullopt;
    for (size_t q : it->second) {
        const VoceRevisione &w = a.voci[q];
        if (w.file == v.file || w.riga.contabile != v.riga.contabile || w.riga.centesimi != v.riga.centesimi)
            continue;
        if (!v.iban.isEmpty() && !w.iban.isEmpty() && Iban(v.iban) != Iban(w.iban))
            continue;
        if (!reclamate.contains(q)
            && TestiSimili(v.riga.testo + QLatin1Char(' ') + v.riga.controparte, w.riga.testo + QLatin1Char(' ') + w.riga.controparte)) {
            reclamate.insert(q);
            return a.file[size_t(w.file)].origine.section(u'/', -1);
        }
    }
    return std::nullopt;
}

Anteprima PreparaDa(const std::vector<std::pair<QString, QByteArray>> &file, const CartellaProgramma &cartella,
                    const Profilo *profilo)
{
    Anteprima a;
    struct Letto {
        std::vector<Estratto> estratti;
    };
    std::vector<Letto> letti(file.size());
    std::vector<std::shared_ptr<const void>> resti; // what the reading kept, to free
    a.file.resize(file.size());
    std::set<int> anni;
    // The files are read by a helper while this thread scans the years their
    // dates suggest; a year the lines need that was not guessed is scanned
    // after.
    const auto leggi = [&] {
        for (size_t i = 0; i < file.size(); ++i) {
            FileLetto &f = a.file[i];
            f.origine = file[i].first;
            banca::Lettura l = Leggi(file[i].second, f.origine.section(u'/', -1), profilo);
            f.errore = l.errore;
            f.avvisi = l.avvisi;
            f.scartati = l.scartati;
            for (const Estratto &e : l.estratti) {
                f.formati << e.formato;
                for (const Riga &r : e.righe)
                    if (r.contabile.isValid())
                        anni.insert(r.contabile.year());
            }
            letti[i].estratti = std::move(l.estratti);
            if (l.resti)
                resti.push_back(std::move(l.resti));
        }
    };
    xml::PreparaXml();
    paralleli::Accanto lettore(leggi);
    std::set<int> ipotesi;
    for (const auto &[origine, dati] : file)
        AnniNelleDate(dati, ipotesi);
    Letti l;
    std::set<int> scanditi;
    const auto scandisci = [&](int y) {
        if (y >= 1000 && y <= 9999 && scanditi.insert(y).second)
            LeggiAnno(cartella, QString::number(y), true, l);
    };
    // Dates of many years: better none guessed than years scanned for nothing.
    if (!ipotesi.empty() && ipotesi.size() <= 3)
        for (int y : ipotesi) {
            scandisci(y);
            scandisci(y - 1);
        }
    lettore.Attendi();
    // What the reading kept is freed beside the matching.
    paralleli::Accanto liberatore([r = std::move(resti)]() mutable { r.clear(); });
    // The years the lines fall in, and the years before them (December's
    // invoices are paid in January), each scanned once.
    for (int y : anni) {
        scandisci(y);
        scandisci(y - 1);
    }
    a.chiaviAnni = std::move(l.perAnno);
    a.archivioLetto = l.letto;
    a.motivoArchivio = l.motivo;
    a.archivioOccupato = l.occupato;
    a.aperte = std::move(l.aperte);
    a.ditta = impostazioni::LeggiDitta(cartella).denominazione;
    // Lines in order, with their keys; the ones to match apart.
    std::vector<const Riga *> daAbbinare;
    std::vector<size_t> quali;
    QSet<QByteArray> inQuesta;
    PerDataImporto perDataImporto;
    std::vector<size_t> senzaChiave;
    size_t righe = 0;
    for (const Letto &x : letti)
        for (const Estratto &e : x.estratti)
            righe += e.righe.size();
    a.voci.reserve(righe);
    inQuesta.reserve(qsizetype(righe));
    for (size_t i = 0; i < letti.size(); ++i) {
        for (Estratto &e : letti[i].estratti) {
            const std::vector<QByteArray> chiavi = ChiaviRighe(e);
            for (size_t k = 0; k < e.righe.size(); ++k) {
                const size_t indice = a.voci.size();
                VoceRevisione &v = a.voci.emplace_back();
                v.file = int(i);
                v.iban = e.iban;
                v.riga = std::move(e.righe[k]); // the statement read is not needed after
                v.chiave = chiavi[k];
                if (!v.riga.errore.isEmpty()) {
                    v.stato = Stato::Rifiutata;
                    v.motivo = v.riga.errore;
                } else if (v.riga.inAttesa) {
                    v.stato = Stato::InAttesa;
                    v.motivo = QStringLiteral("movimento non ancora contabilizzato");
                } else if (l.chiavi.contains(v.chiave)) {
                    v.stato = Stato::GiaImportata;
                    v.giaIn = l.chiavi.value(v.chiave);
                    v.motivo = QStringLiteral("riga già importata (scheda %1)").arg(v.giaIn);
                } else if (inQuesta.contains(v.chiave)) {
                    v.stato = Stato::GiaImportata;
                    v.motivo = QStringLiteral("riga ripetuta in un altro file di questa importazione");
                } else {
                    inQuesta.insert(v.chiave);
                    senzaChiave.push_back(indice);
                }
            }
        }
    }
    letti.clear();
    // The lines whose key nothing knows, looked for as another format wrote
    // them (the same month as camt and as CSV: other keys), once every key
    // has taken its card: each card, and each line of another file, stands
    // for one line only.
    QSet<QString> prese;
    for (const VoceRevisione &v : a.voci)
        if (v.stato == Stato::GiaImportata && !v.giaIn.isEmpty())
            prese.insert(v.giaIn);
    std::set<size_t> reclamate;
    for (const size_t indice : senzaChiave) {
        VoceRevisione &v = a.voci[indice];
        if (const QString dove = ImportataInAltroFormato(l, v.riga, prese); !dove.isEmpty()) {
            prese.insert(dove);
            v.stato = Stato::GiaImportata;
            v.giaIn = dove;
            v.motivo = QStringLiteral("riga già importata da un altro file (scheda %1: stessa data, importo e descrizione)")
                           .arg(dove);
        } else if (const auto altra = RipetutaInAltroFormato(a, perDataImporto, v, reclamate); altra) {
            v.stato = Stato::GiaImportata;
            v.motivo = QStringLiteral("riga ripetuta in un altro file di questa importazione (%1)").arg(*altra);
        } else {
            quali.push_back(indice);
            if (v.riga.contabile.isValid())
                perDataImporto[std::pair(v.riga.contabile.toJulianDay(), v.riga.centesimi)].push_back(indice);
        }
    }
    for (size_t q : quali)
        daAbbinare.push_back(&a.voci[q].riga);
    // The settled cards described in full: those of an amount some line has.
    {
        QSet<qint64> importi;
        importi.reserve(qsizetype(daAbbinare.size()));
        for (const Riga *r : daAbbinare)
            importi.insert(r->centesimi);
        for (const Letti::Saldata &x : l.saldate) {
            if (!importi.contains(x.segnati))
                continue;
            SchedaAperta s;
            s.anno = QString::number(x.anno);
            s.numero = x.numero;
            s.entrata = x.segnati > 0;
            s.centesimi = x.segnati > 0 ? x.segnati : -x.segnati;
            if (x.scadenza > 0)
                s.scadenza = QDate::fromJulianDay(x.scadenza);
            s.nome = cp1252::Decodifica(l.testiSaldate.constData() + x.nomeDa, x.nomeLung);
            if (x.causaleLung > 0)
                NumeriFattura(cp1252::Decodifica(l.testiSaldate.constData() + x.causaleDa, x.causaleLung), s.numeri,
                              s.dateFattura);
            a.saldate.push_back(std::move(s));
        }
    }
    std::vector<Abbinamento> esiti = Abbina(daAbbinare, a.aperte, a.saldate);
    for (size_t j = 0; j < quali.size(); ++j) {
        VoceRevisione &v = a.voci[quali[j]];
        v.stato = esiti[j].stato;
        if (esiti[j].giaSaldata >= 0)
            v.giaIn = QStringLiteral("%1/%2").arg(a.saldate[size_t(esiti[j].giaSaldata)].anno)
                          .arg(a.saldate[size_t(esiti[j].giaSaldata)].numero);
        v.schede = std::move(esiti[j].schede);
        v.candidati = std::move(esiti[j].candidati);
        if (v.stato == Stato::Saldata)
            v.candidati = v.schede; // to go back to on the review screen
        v.motivo = std::move(esiti[j].motivo);
    }
    // Lines the user left out in a registration before stay out (the review
    // can still take them back): read once from the settings.
    {
        const QHash<QString, QString> escluse =
            ini::LeggiSezione(cartella.FileImpostazioni(), kSezioneEscluse, ini::kFileImpostazioni);
        if (!escluse.isEmpty())
            for (const size_t q : quali) {
                VoceRevisione &v = a.voci[q];
                if ((v.stato == Stato::Nuova || v.stato == Stato::DaConfermare || v.stato == Stato::Saldata)
                    && escluse.contains(ChiaveEsclusa(v.chiave))) {
                    v.stato = Stato::Esclusa;
                    v.schede.clear();
                    v.motivo = QStringLiteral("esclusa in una registrazione precedente");
                }
            }
    }
    // The category of each new card: its counterparty's, looked up once
    // however many of its lines are new.
    std::unordered_map<QString, QString, HashQString> categorie;
    for (const size_t q : quali) {
        VoceRevisione &v = a.voci[q];
        if (v.stato != Stato::Nuova)
            continue;
        v.annoNuova = QString::number(v.riga.contabile.year());
        auto categoria = categorie.find(v.riga.controparte);
        if (categoria == categorie.end())
            categoria = categorie.emplace(v.riga.controparte, l.categorie.value(ChiaveNome(v.riga.controparte)).nome)
                            .first;
        v.categoriaNuova = categoria->second;
    }
    liberatore.Attendi();
    return a;
}

Anteprima PreparaEstratti(const QStringList &percorsi, const CartellaProgramma &cartella, const Profilo *profilo)
{
    const std::vector<importazione::FileRaccolto> raccolti = importazione::RaccogliFile(percorsi, NomeDiEstratto);
    std::vector<std::pair<QString, QByteArray>> file;
    std::vector<QString> errori;
    for (const importazione::FileRaccolto &f : raccolti) {
        file.emplace_back(f.origine, f.dati);
        errori.push_back(f.errore);
    }
    Anteprima a = PreparaDa(file, cartella, profilo);
    for (size_t i = 0; i < errori.size(); ++i)
        if (!errori[i].isEmpty())
            a.file[i].errore = errori[i];
    return a;
}

bool Conferma(Anteprima &a, size_t voce, int candidato)
{
    if (voce >= a.voci.size())
        return false;
    VoceRevisione &v = a.voci[voce];
    if ((v.stato != Stato::DaConfermare && v.stato != Stato::Saldata && v.stato != Stato::Esclusa
         && v.stato != Stato::Nuova)
        || std::find(v.candidati.begin(), v.candidati.end(), candidato) == v.candidati.end())
        return false;
    for (const VoceRevisione &altra : a.voci)
        if (&altra != &v && altra.stato == Stato::Saldata
            && std::find(altra.schede.begin(), altra.schede.end(), candidato) != altra.schede.end())
            return false;
    v.stato = Stato::Saldata;
    v.schede = {candidato};
    v.motivo = QStringLiteral("confermata");
    const qint64 pagato = v.riga.centesimi < 0 ? -v.riga.centesimi : v.riga.centesimi;
    const qint64 dovuto = a.aperte[size_t(candidato)].centesimi;
    if (pagato < dovuto)
        v.motivo = QStringLiteral("confermata come pagamento parziale: %1 saldati, il resto di %2 resta aperto in una "
                                  "nuova scheda")
                       .arg(valori::TestoSenzaSegno(pagato), valori::TestoSenzaSegno(dovuto - pagato));
    return true;
}

void RendiNuova(Anteprima &a, size_t voce, const QString &ditta)
{
    if (voce >= a.voci.size())
        return;
    VoceRevisione &v = a.voci[voce];
    if (v.stato != Stato::DaConfermare && v.stato != Stato::Saldata && v.stato != Stato::Esclusa
        && v.stato != Stato::GiaSaldata)
        return;
    if (!v.riga.contabile.isValid() || v.riga.inAttesa || !v.riga.errore.isEmpty())
        return;
    v.stato = Stato::Nuova;
    v.schede.clear();
    v.annoNuova = QString::number(v.riga.contabile.year());
    v.motivo = QStringLiteral("nuova scheda scelta");
    v.categoriaNuova.clear();
    if (!ditta.isEmpty())
        a.ditta = ditta;
}

void Escludi(Anteprima &a, size_t voce)
{
    if (voce >= a.voci.size())
        return;
    VoceRevisione &v = a.voci[voce];
    if (v.stato != Stato::DaConfermare && v.stato != Stato::Saldata && v.stato != Stato::Nuova)
        return;
    v.stato = Stato::Esclusa;
    v.schede.clear();
    v.motivo = QStringLiteral("esclusa dalla registrazione");
}

EsitoRegistrazione Registra(Anteprima &a, const CartellaProgramma &cartella, const QDateTime &adesso)
{
    EsitoRegistrazione e;
    // The lines left out, remembered once the registration is done, so that the next statement that repeats
    // them leaves them out too.
    QList<QPair<QString, QString>> escluse;
    for (const VoceRevisione &v : a.voci)
        if (v.stato == Stato::Esclusa && !v.chiave.isEmpty())
            escluse << qMakePair(ChiaveEsclusa(v.chiave), adesso.date().toString(QStringLiteral("dd/MM/yyyy")));
    // What each year gets: cards to settle (card number -> the line) and new cards.
    std::map<QString, std::map<qint64, std::pair<int, size_t>>> saldare; // anno -> numero -> (aperta, voce)
    std::map<QString, std::vector<size_t>> nuove;
    for (size_t i = 0; i < a.voci.size(); ++i) {
        const VoceRevisione &v = a.voci[i];
        if (v.stato == Stato::Saldata)
            for (int c : v.schede)
                saldare[a.aperte[size_t(c)].anno][a.aperte[size_t(c)].numero] = {c, i};
        else if (v.stato == Stato::Nuova)
            nuove[v.annoNuova].push_back(i);
    }
    // A line that pays part of one card (an advance accepted on the review)
    // splits it: the card becomes the part paid, settled; what is still owed
    // becomes a card of its own, open, with the same due date, reference and
    // other fields, appended in the same change. Never a whole card settled
    // on part of its amount.
    std::map<QString, std::map<qint64, qint64>> parziali; // anno -> numero -> cents paid
    for (const VoceRevisione &v : a.voci) {
        if (v.stato != Stato::Saldata || v.schede.size() != 1)
            continue;
        const SchedaAperta &s = a.aperte[size_t(v.schede[0])];
        const qint64 pagato = v.riga.centesimi < 0 ? -v.riga.centesimi : v.riga.centesimi;
        if (pagato > 0 && pagato < s.centesimi)
            parziali[s.anno][s.numero] = pagato;
    }
    // The cards split, as the writer found them, for the cards of their rest.
    std::map<QString, std::map<qint64, QByteArray>> originali;
    std::set<QString> anni;
    for (const auto &[y, _] : saldare)
        anni.insert(y);
    for (const auto &[y, _] : nuove)
        anni.insert(y);
    std::vector<importazione::CambioAnno> cambi;
    std::vector<std::vector<size_t>> vociNuove;
    for (const QString &anno : anni) {
        importazione::CambioAnno c;
        c.anno = anno;
        if (const auto s = saldare.find(anno); s != saldare.end()) {
            // The cards to settle are read again by the writer under its
            // lock, each of them still as the matching saw it (else nothing
            // is written, and everything is read and matched again), settled
            // and its note extended: two fields written into its bytes, the
            // rest left as it is then.
            const std::map<qint64, std::pair<int, size_t>> &perNumero = s->second;
            c.ritocchi.numeri.reserve(perNumero.size());
            for (const auto &[n, _] : perNumero)
                c.ritocchi.numeri.push_back(n);
            const std::map<qint64, qint64> &parzialiAnno = parziali[anno];
            std::map<qint64, QByteArray> &originaliAnno = originali[anno];
            c.ritocchi.ritocca = [&a, &perNumero, &parzialiAnno, &originaliAnno](qint64 numero, char *dati) {
                const auto it = perNumero.find(numero);
                RecordGrezzo r;
                r.numero = numero;
                r.dati = dati;
                if (it == perNumero.end() || Impronta(r) != a.aperte[size_t(it->second.first)].impronta)
                    return false;
                const VoceRevisione &v = a.voci[it->second.second];
                if (const auto p = parzialiAnno.find(numero); p != parzialiAnno.end()) {
                    originaliAnno[numero] = QByteArray(dati, TSchedaMovimento::kDimensione);
                    const bool entrata = a.aperte[size_t(it->second.first)].entrata;
                    ScriviCampo(dati, ::Campo::Importo, valori::TestoSenzaSegno(p->second));
                    ScriviCampo(dati, ::Campo::ImportoSegnato,
                                (entrata ? QStringLiteral("+") : QStringLiteral("-")) + valori::TestoSenzaSegno(p->second));
                }
                const QByteArrayView nota = r.Intero(::Campo::Note);
                const QString nuovaNota = importazione::NotaConChiave(
                    cp1252::Decodifica(nota.data(), nota.size()),
                    QStringLiteral("Saldata con l'estratto conto del %1 %2")
                        .arg(formato::TestoData(v.riga.contabile), QString::fromLatin1(v.chiave)));
                ScriviCampo(dati, ::Campo::Saldato, kSi);
                ScriviCampo(dati, ::Campo::Note, nuovaNota);
                return true;
            };
        }
        if (const auto k = a.chiaviAnni.find(anno); k != a.chiaviAnni.end() && k->second.first.lunghezza >= 0) {
            c.lette = k->second.first;
            c.lette.chiavi = &k->second.second;
        }
        std::vector<size_t> quali;
        if (const auto n = nuove.find(anno); n != nuove.end()) {
            quali = n->second;
            c.nuove.resize(quali.size());
            c.chiavi.reserve(quali.size());
            for (size_t i : quali)
                c.chiavi.push_back(a.voci[i].chiave);
        }
        // The rests of the cards split, after the new cards: no key of their own.
        c.nuove.resize(quali.size() + parziali[anno].size());
        c.chiavi.resize(c.nuove.size());
        cambi.push_back(std::move(c));
        vociNuove.push_back(std::move(quali));
    }
    // The new cards, made on two threads: beside the writer, once the cards
    // it settles are on their way to the disk, in a year where it settles
    // some; else now.
    std::vector<QString> nomiFile;
    for (const FileLetto &f : a.file)
        nomiFile.push_back(f.origine.section(u'/', -1));
    for (size_t k = 0; k < cambi.size(); ++k) {
        const auto fai = [&a, &nomiFile, &c = cambi[k], &quali = vociNuove[k], &parzialiAnno = parziali[cambi[k].anno],
                          &originaliAnno = originali[cambi[k].anno]] {
            InDueMeta(quali.size(), [&](size_t da, size_t fino) {
                for (size_t j = da; j < fino; ++j) {
                    const VoceRevisione &v = a.voci[quali[j]];
                    c.nuove[j] = NuovaScheda(v.riga, nomiFile[size_t(v.file)], v.chiave, a.ditta, v.categoriaNuova);
                }
            });
            size_t j = quali.size();
            for (const auto &[numero, pagato] : parzialiAnno) {
                const auto o = originaliAnno.find(numero);
                if (o == originaliAnno.end())
                    continue; // not written: the change is refused whole
                RecordGrezzo r;
                r.numero = numero;
                r.dati = o->second.constData();
                const qint64 intero = valori::CentesimiSegnati(r.Intero(::Campo::ImportoSegnato)).value_or(0);
                const qint64 resto = (intero < 0 ? -intero : intero) - pagato;
                TSchedaMovimento s = TSchedaMovimento::Decodifica(o->second.constData());
                s.Importo = valori::TestoSenzaSegno(resto);
                s.ImportoSegnato = (intero < 0 ? QStringLiteral("-") : QStringLiteral("+")) + s.Importo;
                s.Saldato = kNo;
                c.nuove[j++] = std::move(s);
            }
        };
        if (cambi[k].ritocchi.numeri.empty())
            fai();
        else
            cambi[k].ritocchi.primaDelleNuove = fai;
    }
    const std::vector<importazione::EsitoAnno> esiti = importazione::Applica(
        cartella, cambi, [](const RecordGrezzo &g) { return ChiaveBancaDellaScheda(g.Valore(::Campo::Note)); },
        adesso);
    for (size_t k = 0; k < esiti.size(); ++k) {
        const importazione::EsitoAnno &x = esiti[k];
        if (!x.avvisoCopia.isEmpty())
            e.avvisi << x.avvisoCopia;
        if (!x.risultato.avviso.isEmpty())
            e.avvisi << x.risultato.avviso;
        if (!x.risultato.Riuscito()) {
            e.riuscito = false;
            e.cambiata = e.cambiata || x.risultato.esito == archivio::Esito::Cambiata;
            e.errori << QStringLiteral("anno %1: %2").arg(x.anno, x.risultato.motivo.isEmpty()
                                                                     ? QStringLiteral("schede cambiate nel frattempo")
                                                                     : x.risultato.motivo);
            continue;
        }
        e.saldate += int(cambi[k].ritocchi.numeri.size());
        std::set<size_t> gia(x.risultato.giaPresenti.begin(), x.risultato.giaPresenti.end());
        qint64 numero = x.risultato.primo;
        for (size_t j = 0; j < vociNuove[k].size(); ++j) {
            VoceRevisione &v = a.voci[vociNuove[k][j]];
            if (gia.count(j)) {
                v.stato = Stato::GiaImportata;
                v.motivo = QStringLiteral("riga già importata");
                continue;
            }
            v.numeroNuova = numero++;
            ++e.nuove;
        }
        // The rest of each card split, told on the line that paid part of it.
        for (const auto &[n, pagato] : parziali[cambi[k].anno]) {
            const qint64 resto = numero++;
            for (VoceRevisione &v : a.voci)
                if (v.stato == Stato::Saldata && v.schede.size() == 1 && a.aperte[size_t(v.schede[0])].anno == cambi[k].anno
                    && a.aperte[size_t(v.schede[0])].numero == n)
                    v.motivo = QStringLiteral("pagamento parziale: la scheda %1/%2 \u00E8 saldata per %3, il resto \u00E8 "
                                              "aperto nella scheda %1/%4")
                                   .arg(cambi[k].anno).arg(n).arg(valori::TestoSenzaSegno(pagato)).arg(resto);
            ++e.parziali;
        }
    }
    // A debit paying a VAT payment due by F24: the payment is marked paid (its line is a card as any other).
    std::vector<iva::Addebito> addebiti;
    for (const VoceRevisione &v : a.voci)
        if (v.riga.centesimi < 0 && (v.stato == Stato::Nuova || v.stato == Stato::Saldata) && v.numeroNuova > 0)
            addebiti.push_back({v.riga.contabile, -v.riga.centesimi, v.riga.testo + QLatin1Char(' ') + v.riga.controparte});
    for (const iva::Versamento &p : iva::SegnaPagatiDallaBanca(cartella, addebiti))
        e.avvisi << QStringLiteral("%1: segnata versata dall'addebito F24").arg(p.descrizione);
    if (e.riuscito && !e.cambiata && !escluse.isEmpty()
        && !ini::Scrivi(cartella.FileImpostazioni(), kSezioneEscluse, escluse, ini::kFileImpostazioni))
        e.avvisi << QStringLiteral("Le righe escluse non si sono potute ricordare nelle impostazioni: alla prossima "
                                   "lettura compariranno di nuovo.");
    return e;
}

namespace {

QString Sezione(const QString &nome) { return QStringLiteral("Estratto conto: ") + nome.trimmed(); }

// A profile's keys in the settings file, each with the column it names.
struct ColonnaProfilo {
    const char *chiave;
    int Profilo::*colonna;
};
constexpr ColonnaProfilo kColonne[] = {
    {"data", &Profilo::data},           {"valuta", &Profilo::valuta},
    {"importo", &Profilo::importo},     {"addebiti", &Profilo::addebiti},
    {"accrediti", &Profilo::accrediti}, {"descrizione", &Profilo::descrizione},
    {"controparte", &Profilo::controparte}, {"stato", &Profilo::stato}, {"segno", &Profilo::segno}};

} // namespace

std::optional<Profilo> LeggiProfilo(const CartellaProgramma &cartella, const QString &nome)
{
    Profilo p;
    p.nome = nome.trimmed();
    const QString file = cartella.FileImpostazioni();
    for (const ColonnaProfilo &c : kColonne)
        p.*c.colonna = ini::Leggi(file, Sezione(nome), QString::fromLatin1(c.chiave), ini::kFileImpostazioni)
                           .value_or(QString())
                           .toInt();
    if (!p.Valido())
        return std::nullopt;
    return p;
}

bool ScriviProfilo(const CartellaProgramma &cartella, const Profilo &p)
{
    if (p.nome.trimmed().isEmpty() || !p.Valido())
        return false;
    QList<std::pair<QString, QString>> valori;
    for (const ColonnaProfilo &c : kColonne)
        valori.append({QString::fromLatin1(c.chiave), QString::number(p.*c.colonna)});
    return ini::Scrivi(cartella.FileImpostazioni(), Sezione(p.nome), valori, ini::kFileImpostazioni);
}

} // namespace banca
