#include "lists/elenco.h"

#include "archive/cp1252.h"
#include "register/schedalogica.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>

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

QByteArray RigaScadenza(const RecordGrezzo &r)
{
    const QByteArrayView importo = r.Valore(Campo::ImportoSegnato);
    QByteArray riga;
    riga.reserve(40 + 8 + 10 + 6 + 30 + 5 + 30 + 11 + importo.size());
    AccodaAdattato(riga, r.Valore(Campo::Causale), 40);
    riga.append("  Scad. ");
    AccodaAdattato(riga, r.Valore(Campo::DataSca), 10);
    riga.append("  Da: ");
    AccodaAdattato(riga, r.Valore(Campo::Pagatore), 30);
    riga.append("  A: ");
    AccodaAdattato(riga, r.Valore(Campo::Beneficiario), 30);
    riga.append("  Importo: ");
    riga.append(importo.data(), importo.size());
    return riga;
}

int Rango(unsigned char byte)
{
    return TabellaRango()[byte];
}

void Ordina(Righe &righe)
{
    if (righe.size() < 2)
        return;
    const auto &rango = TabellaRango();
    // Every line translated once into its ranks, so that two lines compare
    // as plain bytes; the first eight ranks also make a number that settles
    // most comparisons at once.
    size_t totale = 0;
    for (const Riga &r : righe)
        totale += static_cast<size_t>(r.testo.size());
    std::vector<unsigned char> ranghi(totale);
    struct Chiave {
        quint64 prefisso;
        size_t inizio;
        quint32 lunghezza;
        quint32 indice;
    };
    std::vector<Chiave> chiavi(righe.size());
    size_t pos = 0;
    for (size_t i = 0; i < righe.size(); ++i) {
        const QByteArray &t = righe[i].testo;
        const auto *s = reinterpret_cast<const unsigned char *>(t.constData());
        const size_t n = static_cast<size_t>(t.size());
        unsigned char *d = ranghi.data() + pos;
        for (size_t k = 0; k < n; ++k)
            d[k] = rango[s[k]];
        quint64 p = 0;
        for (size_t k = 0; k < 8; ++k)
            p = (p << 8) | (k < n ? d[k] : 0u);
        chiavi[i] = Chiave{p, pos, static_cast<quint32>(n), static_cast<quint32>(i)};
        pos += n;
    }
    const unsigned char *base = ranghi.data();
    std::sort(chiavi.begin(), chiavi.end(), [base](const Chiave &a, const Chiave &b) {
        if (a.prefisso != b.prefisso)
            return a.prefisso < b.prefisso;
        const quint32 n = std::min(a.lunghezza, b.lunghezza);
        if (n > 8) {
            const int c = std::memcmp(base + a.inizio + 8, base + b.inizio + 8, n - 8);
            if (c != 0)
                return c < 0;
        }
        if (a.lunghezza != b.lunghezza)
            return a.lunghezza < b.lunghezza;
        return a.indice < b.indice;
    });
    Righe ordinate;
    ordinate.reserve(righe.size());
    for (const Chiave &c : chiavi)
        ordinate.push_back(std::move(righe[c.indice]));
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

std::optional<QDate> Data(QByteArrayView v)
{
    int parti[3] = {0, 0, 0};
    int cifre[3] = {0, 0, 0};
    int k = 0;
    for (char c : v) {
        if (c == '/') {
            if (++k > 2)
                return std::nullopt;
        } else if (c >= '0' && c <= '9') {
            parti[k] = parti[k] * 10 + (c - '0');
            if (++cifre[k] > 4)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (k != 2 || cifre[0] < 1 || cifre[0] > 2 || cifre[1] < 1 || cifre[1] > 2 || cifre[2] != 4 || parti[2] < 1)
        return std::nullopt;
    if (!QDate::isValid(parti[2], parti[1], parti[0]))
        return std::nullopt;
    return QDate(parti[2], parti[1], parti[0]);
}

std::optional<int> Intero(QByteArrayView v)
{
    qsizetype i = 0;
    bool negativo = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        negativo = v[i++] == '-';
    if (i == v.size() || v.size() - i > 9)
        return std::nullopt;
    int n = 0;
    for (; i < v.size(); ++i) {
        if (v[i] < '0' || v[i] > '9')
            return std::nullopt;
        n = n * 10 + (v[i] - '0');
    }
    return negativo ? -n : n;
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

QByteArray Utf8Visibile(QByteArrayView cp1252)
{
    const auto &resa = TabellaResa();
    QByteArray r;
    r.reserve(cp1252.size() + cp1252.size() / 4);
    const auto *s = reinterpret_cast<const unsigned char *>(cp1252.data());
    for (qsizetype i = 0; i < cp1252.size(); ++i) {
        const Resa &x = resa[s[i]];
        r.append(x.testo, x.lunghezza);
    }
    return r;
}

} // namespace elenco
