#include "lists/elenco.h"

#include "base/cp1252.h"
#include "base/testo.h"
#include "register/schedalogica.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include <sys/mman.h>

namespace elenco {
namespace {

// Byte folded A..Z to small letters; every other byte stays as it is.
constexpr std::array<unsigned char, 256> kMinuscola = [] {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    return t;
}();

// Rank of each byte in the list order: the Unicode code of the character the
// byte stands for, a..z taken as capitals; bytes of equal code share a rank.
const std::array<unsigned char, 256> &TabellaRango()
{
    static const std::array<unsigned char, 256> t = [] {
        std::array<char16_t, 256> codice{};
        for (int i = 0; i < 256; ++i) {
            const char b = static_cast<char>(i);
            char16_t u = cp1252::Decodifica(&b, 1).at(0).unicode();
            if (u >= 'a' && u <= 'z')
                u = static_cast<char16_t>(u - 32);
            codice[i] = u;
        }
        std::array<int, 256> byte{};
        for (int i = 0; i < 256; ++i)
            byte[i] = i;
        std::sort(byte.begin(), byte.end(), [&](int a, int b) { return codice[a] < codice[b]; });
        std::array<unsigned char, 256> r{};
        int rango = 0;
        for (int k = 0; k < 256; ++k) {
            if (k > 0 && codice[byte[k]] != codice[byte[k - 1]])
                ++rango;
            r[byte[k]] = static_cast<unsigned char>(rango);
        }
        return r;
    }();
    return t;
}

// How each byte prints on a terminal, in UTF-8, control characters escaped.
struct Resa {
    char testo[4];
    unsigned char lunghezza;
};

bool Controllo(char16_t u)
{
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0);
}

QString Escape(char16_t u)
{
    switch (u) {
    case '\n':
        return QStringLiteral("\\n");
    case '\r':
        return QStringLiteral("\\r");
    case '\t':
        return QStringLiteral("\\t");
    default:
        return QStringLiteral("\\x") + QStringLiteral("%1").arg(int(u), 2, 16, QLatin1Char('0')).toUpper();
    }
}

const std::array<Resa, 256> &TabellaResa()
{
    static const std::array<Resa, 256> t = [] {
        std::array<Resa, 256> r{};
        for (int i = 0; i < 256; ++i) {
            const char b = static_cast<char>(i);
            const QString c = cp1252::Decodifica(&b, 1);
            const QByteArray u = Controllo(c.at(0).unicode()) ? Escape(c.at(0).unicode()).toLatin1() : c.toUtf8();
            std::memcpy(r[i].testo, u.constData(), static_cast<size_t>(u.size()));
            r[i].lunghezza = static_cast<unsigned char>(u.size());
        }
        return r;
    }();
    return t;
}

} // namespace

QString Testo(const Riga &r)
{
    return cp1252::Decodifica(r.testo);
}

QStringList Testi(const Righe &righe)
{
    QStringList l;
    l.reserve(static_cast<qsizetype>(righe.size()));
    for (const Riga &r : righe)
        l << Testo(r);
    return l;
}

void AccodaAdattato(QByteArray &riga, QByteArrayView v, int n)
{
    const qsizetype k = std::min<qsizetype>(v.size(), n);
    riga.append(v.data(), k);
    if (k < n)
        riga.append(n - k, ' ');
}

namespace {

// Copies `v` padded with blanks and cut to exactly n bytes; returns the end.
char *Adattato(char *d, QByteArrayView v, int n)
{
    const qsizetype k = std::min<qsizetype>(v.size(), n);
    std::memcpy(d, v.data(), static_cast<size_t>(k));
    std::memset(d + k, ' ', static_cast<size_t>(n - k));
    return d + n;
}

template <size_t N>
char *Testo(char *d, const char (&s)[N])
{
    std::memcpy(d, s, N - 1);
    return d + N - 1;
}

} // namespace

QByteArray RigaScadenza(const RecordGrezzo &r)
{
    // Built in one piece: its length is known before a byte is copied.
    const QByteArrayView importo = r.Valore(Campo::ImportoSegnato);
    QByteArray riga(40 + 8 + 10 + 6 + 30 + 5 + 30 + 11 + importo.size(), Qt::Uninitialized);
    char *d = riga.data();
    d = Adattato(d, r.Valore(Campo::Causale), 40);
    d = Testo(d, "  Scad. ");
    d = Adattato(d, r.Valore(Campo::DataSca), 10);
    d = Testo(d, "  Da: ");
    d = Adattato(d, r.Valore(Campo::Pagatore), 30);
    d = Testo(d, "  A: ");
    d = Adattato(d, r.Valore(Campo::Beneficiario), 30);
    d = Testo(d, "  Importo: ");
    std::memcpy(d, importo.data(), static_cast<size_t>(importo.size()));
    return riga;
}

int Rango(unsigned char byte)
{
    return TabellaRango()[byte];
}

namespace {

// Large working blocks of the sort, in huge pages where the system offers
// them: a hundred thousand lines need some ten megabytes, which would
// otherwise be faulted in four kilobytes at a time.
struct Libera {
    void operator()(void *p) const { std::free(p); }
};

template <typename T>
std::unique_ptr<T[], Libera> Blocco(size_t n)
{
    constexpr size_t kGrande = size_t(2) << 20;
    const size_t byte = std::max<size_t>(n * sizeof(T), 1);
    if (byte < kGrande)
        return std::unique_ptr<T[], Libera>(static_cast<T *>(std::malloc(byte)));
    const size_t arrotondati = (byte + kGrande - 1) / kGrande * kGrande;
    void *p = std::aligned_alloc(kGrande, arrotondati);
#ifdef MADV_HUGEPAGE
    if (p)
        ::madvise(p, arrotondati, MADV_HUGEPAGE);
#endif
    return std::unique_ptr<T[], Libera>(static_cast<T *>(p));
}

// The list is sorted a round of characters at a time: each group of lines
// equal so far is sorted on its next round, and lines equal to their end
// keep their order. A round's characters are copied beside the line's number,
// as ranks packed into words, so that sorting touches no line text; the
// first characters of every line are ranked once into one contiguous block,
// from which the early rounds read.
class Ordinamento
{
public:
    static constexpr size_t kParole = 4;          // words of eight characters per round
    static constexpr size_t kPerGiro = 8 * kParole;
    static constexpr size_t kParoleInizio = 12;   // the first 96 characters, ranked once

    struct Voce {
        quint64 chiave[kParole];
        quint32 indice; // the line's place before sorting
    };

    Ordinamento(const Righe &righe, const std::array<unsigned char, 256> &rango) : m_righe(righe), m_rango(rango)
    {
        // Every word is written below: no need to clear the block first.
        m_inizio = Blocco<quint64>(righe.size() * kParoleInizio);
        quint64 *w = m_inizio.get();
        for (const Riga &r : righe) {
            const auto *s = reinterpret_cast<const unsigned char *>(r.testo.constData());
            const size_t n = static_cast<size_t>(r.testo.size());
            for (size_t k = 0; k < kParoleInizio; ++k)
                *w++ = Otto(s, n, 8 * k);
        }
    }

    void Ordina(Voce *inizio, Voce *fine, size_t da)
    {
        const size_t parola = da / 8;
        for (Voce *v = inizio; v != fine; ++v) {
            // The line eight places on is fetched while this one is read.
            if (fine - v > 8) {
                if (parola < kParoleInizio)
                    __builtin_prefetch(&m_inizio[size_t(v[8].indice) * kParoleInizio + parola]);
                else
                    __builtin_prefetch(m_righe[v[8].indice].testo.constData() + da);
            }
            for (size_t k = 0; k < kParole; ++k)
                v->chiave[k] = Parola(v->indice, parola + k);
        }
        // Lines come in their original order and equal keys keep it: a
        // stable sort on the key alone, or for a few lines a plain sort that
        // compares their places too.
        if (fine - inizio < 32)
            std::sort(inizio, fine, Prima);
        else
            std::stable_sort(inizio, fine, PrimaChiave);
        for (Voce *i = inizio; i != fine;) {
            Voce *j = i + 1;
            while (j != fine && Uguali(*i, *j))
                ++j;
            // Equal lines that go on past this round: on to the next.
            if (j - i > 1 && (i->chiave[kParole - 1] & 0xFF) != 0)
                Ordina(i, j, da + kPerGiro);
            i = j;
        }
    }

private:
    // Eight characters from position `da`, each as its rank plus one, so that
    // 0 marks the end of the line and a shorter line sorts first.
    quint64 Otto(const unsigned char *s, size_t n, size_t da) const
    {
        quint64 p = 0;
        if (da + 8 <= n) {
            for (size_t k = da; k < da + 8; ++k)
                p = (p << 8) | (m_rango[s[k]] + 1u);
            return p;
        }
        for (size_t k = da; k < da + 8; ++k)
            p = (p << 8) | (k < n ? m_rango[s[k]] + 1u : 0u);
        return p;
    }
    quint64 Parola(quint32 indice, size_t parola) const
    {
        if (parola < kParoleInizio)
            return m_inizio[size_t(indice) * kParoleInizio + parola];
        const QByteArray &t = m_righe[indice].testo;
        return Otto(reinterpret_cast<const unsigned char *>(t.constData()), static_cast<size_t>(t.size()), 8 * parola);
    }
    static bool Prima(const Voce &a, const Voce &b)
    {
        for (size_t k = 0; k < kParole; ++k)
            if (a.chiave[k] != b.chiave[k])
                return a.chiave[k] < b.chiave[k];
        return a.indice < b.indice;
    }
    static bool PrimaChiave(const Voce &a, const Voce &b)
    {
        for (size_t k = 0; k < kParole; ++k)
            if (a.chiave[k] != b.chiave[k])
                return a.chiave[k] < b.chiave[k];
        return false;
    }
    static bool Uguali(const Voce &a, const Voce &b)
    {
        for (size_t k = 0; k < kParole; ++k)
            if (a.chiave[k] != b.chiave[k])
                return false;
        return true;
    }

    const Righe &m_righe;
    const std::array<unsigned char, 256> &m_rango;
    std::unique_ptr<quint64[], Libera> m_inizio;
};

} // namespace

void Ordina(Righe &righe)
{
    if (righe.size() < 2)
        return;
    const size_t n = righe.size();
    // Keys are written by the first round before they are read.
    const auto voci = Blocco<Ordinamento::Voce>(n);
    for (size_t i = 0; i < n; ++i)
        voci[i].indice = static_cast<quint32>(i);
    Ordinamento(righe, TabellaRango()).Ordina(voci.get(), voci.get() + n, 0);
    Righe ordinate;
    ordinate.reserve(n);
    for (size_t i = 0; i < n; ++i)
        ordinate.push_back(std::move(righe[voci[i].indice]));
    righe.swap(ordinate);
}

bool Contiene(QByteArrayView testo, QByteArrayView chiave)
{
    if (chiave.isEmpty() || chiave.size() > testo.size())
        return false;
    QVarLengthArray<char, 512> piegato(testo.size());
    const auto *s = reinterpret_cast<const unsigned char *>(testo.data());
    for (qsizetype i = 0; i < testo.size(); ++i)
        piegato[i] = static_cast<char>(kMinuscola[s[i]]);
    return QByteArrayView(piegato.constData(), piegato.size()).indexOf(chiave) >= 0;
}

std::optional<QByteArray> Chiave(const QString &digitata)
{
    QString k = digitata;
    for (QChar &c : k)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    if (k.isEmpty() || !cp1252::Rappresentabile(k))
        return std::nullopt;
    return cp1252::Codifica(k);
}

qsizetype Cerca(const Righe &righe, qsizetype selezionata, const QString &digitata, QString &ricordata)
{
    const qsizetype n = static_cast<qsizetype>(righe.size());
    if (n == 0)
        return -1;
    const qsizetype scelta = selezionata < 0 || selezionata >= n ? 0 : selezionata;
    QString chiave = digitata;
    for (QChar &c : chiave)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    const bool nuova = chiave != ricordata;
    ricordata = chiave;
    const std::optional<QByteArray> k = Chiave(digitata);
    if (!k)
        return scelta;
    const auto prova = [&](qsizetype i) { return Contiene(righe[static_cast<size_t>(i)].testo, *k); };
    const qsizetype inizio = nuova ? 0 : scelta;
    if (nuova && prova(inizio))
        return inizio;
    qsizetype i = inizio;
    do {
        i = (i + 1) % n;
        if (prova(i))
            return i;
    } while (i != inizio);
    return scelta;
}

std::optional<TSchedaMovimento> SchedaDellaRiga(const QString &percorso, const Riga &r,
                                                const std::function<QByteArray(const RecordGrezzo &)> &costruisci)
{
    QByteArray dati;
    if (!LeggiRecordGrezzo(percorso, r.scheda, dati, true))
        return std::nullopt;
    RecordGrezzo g;
    g.numero = r.scheda;
    g.dati = dati.constData();
    if (scansione::Rifila(costruisci(g)) != scansione::Rifila(r.testo))
        return std::nullopt;
    return schedalogica::PerLoSchermo(g.Scheda());
}


QString Visibile(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        if (Controllo(c.unicode()))
            r += Escape(c.unicode());
        else
            r += c;
    }
    return r;
}

namespace {

// True when none of the eight bytes of w needs more than itself: each is a
// printable ASCII character (0x20 to 0x7E).
inline bool Semplici(quint64 w)
{
    constexpr quint64 kUno = 0x0101010101010101ULL;
    constexpr quint64 kAlto = 0x8080808080808080ULL;
    const quint64 sotto = (w - 0x20 * kUno) & ~w;  // a byte below 0x20 borrows
    const quint64 del = w ^ (0x7F * kUno);
    const quint64 canc = (del - kUno) & ~del;      // a byte equal to 0x7F
    return ((w | sotto | canc) & kAlto) == 0;
}

} // namespace

void AccodaUtf8Visibile(QByteArray &out, QByteArrayView cp1252)
{
    const auto &resa = TabellaResa();
    const qsizetype prima = out.size();
    out.resize(prima + 4 * cp1252.size()); // no byte takes more than four
    char *d = out.data() + prima;
    const char *s = cp1252.data();
    const char *fine = s + cp1252.size();
    while (s < fine) {
        if (fine - s >= 8) {
            quint64 w;
            std::memcpy(&w, s, 8);
            if (Semplici(w)) {
                std::memcpy(d, s, 8);
                d += 8;
                s += 8;
                continue;
            }
        }
        const Resa &x = resa[static_cast<unsigned char>(*s++)];
        std::memcpy(d, x.testo, 4);
        d += x.lunghezza;
    }
    out.resize(d - out.constData());
}

QByteArray Utf8Visibile(QByteArrayView cp1252)
{
    QByteArray r;
    AccodaUtf8Visibile(r, cp1252);
    return r;
}

FiltroCausale::FiltroCausale(const QString &causaleDigitata)
    : m_attivo(!testo::Trimmed(causaleDigitata).isEmpty()), m_chiave(Chiave(causaleDigitata))
{
}

} // namespace elenco
