/*
 * Computes the trend figures in one pass over the archive through ScandisciArchivio. A callback
 * filters each card by causale, date and signed amount, then adds it both to its month's slot and
 * to a map keyed by the card's raw category bytes. After the scan, the running balance and the
 * totals are accumulated, and the map becomes two sorted lists, one per side. Elenca applies the
 * same filters again to list the cards behind one bar, so the two scans must stay in step. The
 * remaining functions format amounts and month names, and gather the categories after the largest
 * under "Altre".
 */
#include "trend/andamento.h"
#include "archive/valori.h"

#include "base/cp1252.h"
#include "archive/scansione.h"
#include "base/formato.h"
#include "lists/elenco.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

namespace andamento {

namespace {



// A transparent hash. Together with std::equal_to<> in PerCategoria, it lets categorie.find take
// the card's std::string_view directly, without building a std::string for each card.
struct HashVista {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// What the cards of one category add up to.
struct Somme {
    // Both sums are in cents. uscite grows by subtracting each expense's negative signed amount,
    // so it holds a positive total.
    qint64 entrate = 0, uscite = 0;
    // The counts are kept apart from the sums: a category whose cards on one side add up to zero
    // (for example only "-0,00" cards) still has a non-zero count, so Voci still lists it.
    int schedeEntrate = 0, schedeUscite = 0;
};

using PerCategoria = std::unordered_map<std::string, Somme, HashVista, std::equal_to<>>;

// Builds the list for one side, skipping categories with no cards on that side. An empty name
// becomes kSenzaCategoria, and the other names are decoded from CP1252. The sort puts the largest
// amount first and breaks ties by name: {A: 500, B: 500, C: 900} becomes C, A, B.
std::vector<VoceCategoria> Voci(const PerCategoria &mappa, bool entrate)
{
    std::vector<VoceCategoria> v;
    for (const auto &[nome, s] : mappa) {
        const int schede = entrate ? s.schedeEntrate : s.schedeUscite;
        if (schede == 0)
            continue;
        VoceCategoria x;
        x.categoria = nome.empty() ? kSenzaCategoria : cp1252::Decodifica(nome.data(), qsizetype(nome.size()));
        x.centesimi = entrate ? s.entrate : s.uscite;
        x.schede = schede;
        v.push_back(x);
    }
    std::sort(v.begin(), v.end(), [](const VoceCategoria &a, const VoceCategoria &b) {
        if (a.centesimi != b.centesimi)
            return a.centesimi > b.centesimi;
        return a.categoria < b.categoria;
    });
    return v;
}

// Inserts a dot every three digits, counting from the right. The loop stops before index 0, so no
// dot ever leads: 1234567 gets a dot at 4, then at 1, giving "1.234.567". It expects a value
// without a sign; TestoEuroIntero strips the sign first.
QString ConMigliaia(qint64 assoluto)
{
    QString s = QString::number(assoluto);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char('.'));
    return s;
}

} // namespace


// An invalid or reversed interval returns at once, with letto false and no months.
Figure Calcola(const QString &percorso, const QDate &dal, const QDate &al, const QString &causaleDigitata,
               bool creaSeManca)
{
    Figure f;
    f.dal = dal;
    f.al = al;
    if (!dal.isValid() || !al.isValid() || al < dal) {
        f.letto = false;
        return f;
    }
    // Months are numbered as year*12+month-1, and quanti is the count of months inclusive. For dal
    // 15/11/2025 and al 10/02/2026: base is 24310, and quanti is 24314-24310 = 4, giving Nov, Dec,
    // Jan and Feb.
    const int base = dal.year() * 12 + dal.month() - 1;
    const int quanti = al.year() * 12 + al.month() - base;
    f.mesi.resize(size_t(quanti));
    for (int k = 0; k < quanti; ++k) {
        f.mesi[size_t(k)].anno = (base + k) / 12;
        f.mesi[size_t(k)].mese = (base + k) % 12 + 1;
    }
    const elenco::FiltroCausale filtro(causaleDigitata);
    // Julian day numbers turn the per-card bounds check into two integer comparisons.
    const qint64 primo = dal.toJulianDay();
    const qint64 ultimo = al.toJulianDay();
    PerCategoria categorie;
    // This cache of the last category lets a run of cards with the same category skip the hash
    // lookup. The pointer stays valid when later emplaces rehash the map, because unordered_map
    // keeps references to its elements across a rehash.
    Somme *ultima = nullptr;
    std::string ultimoNome;

    f.letto = ScandisciArchivio(
        percorso,
        [&](const RecordGrezzo &r) {
            // A card rejected by the causale filter is not counted in escluse; only passing cards
            // with unreadable data are.
            if (!filtro.Passa(r))
                return true;
            const std::optional<QDate> data = valori::Data(r.Valore(Campo::Data));
            if (!data) {
                ++f.escluse;
                return true;
            }
            const qint64 giorno = data->toJulianDay();
            // The interval test comes before the amount is read, so a card outside the interval
            // with an unreadable amount is neither summed nor counted as excluded.
            if (giorno < primo || giorno > ultimo)
                return true;
            const std::optional<qint64> importo = valori::CentesimiSegnati(r.Intero(Campo::ImportoSegnato));
            if (!importo) {
                ++f.escluse;
                return true;
            }
            // The date lies within [dal, al], so this index is between 0 and quanti-1.
            Mese &m = f.mesi[size_t(data->year() * 12 + data->month() - 1 - base)];
            ++m.schede;
            const QByteArrayView cat = r.Valore(Campo::Categoria);
            const std::string_view nome(cat.data(), size_t(cat.size()));
            // The !ultima test covers the first card: a card with an empty category would
            // otherwise match the empty ultimoNome and dereference a null pointer.
            if (!ultima || nome != ultimoNome) {
                auto it = categorie.find(nome);
                if (it == categorie.end())
                    it = categorie.emplace(std::string(nome), Somme{}).first;
                ultima = &it->second;
                ultimoNome.assign(nome);
            }
            // A "+" before any number is an income, a "-" an expense, "-0,00" as much as "+0,00".
            if (scansione::Rifila(r.Intero(Campo::ImportoSegnato))[0] == '+') {
                m.entrate += *importo;
                ultima->entrate += *importo;
                ++ultima->schedeEntrate;
            } else {
                // The amount is negative here, so subtracting it adds its absolute value to the
                // month's and the category's expenses.
                m.uscite -= *importo;
                ultima->uscite -= *importo;
                ++ultima->schedeUscite;
            }
            return true;
        },
        creaSeManca);

    // The running balance adds the month balances in order: balances of 100, -30 and 50 give 100,
    // 70 and 120.
    qint64 progressivo = 0;
    for (Mese &m : f.mesi) {
        progressivo += m.Saldo();
        m.progressivo = progressivo;
        f.entrate += m.entrate;
        f.uscite += m.uscite;
    }
    f.entrateCategoria = Voci(categorie, true);
    f.usciteCategoria = Voci(categorie, false);
    return f;
}

// Uses the same date, amount and causale rules as Calcola, but silently drops unreadable cards. It
// never creates the archive. On an invalid interval it returns an empty list with letto still
// true.
Elencate Elenca(const QString &percorso, const Selezione &s)
{
    Elencate e;
    if (!s.dal.isValid() || !s.al.isValid() || s.al < s.dal)
        return e;
    const elenco::FiltroCausale filtro(s.causale);
    const qint64 primo = s.dal.toJulianDay();
    const qint64 ultimo = s.al.toJulianDay();
    e.letto = ScandisciArchivio(
        percorso,
        [&](const RecordGrezzo &r) {
            if (!filtro.Passa(r))
                return true;
            const std::optional<QDate> data = valori::Data(r.Valore(Campo::Data));
            if (!data || data->toJulianDay() < primo || data->toJulianDay() > ultimo)
                return true;
            const std::optional<qint64> importo = valori::CentesimiSegnati(r.Intero(Campo::ImportoSegnato));
            if (!importo)
                return true;
            const bool entrata = scansione::Rifila(r.Intero(Campo::ImportoSegnato))[0] == '+';
            // lato 1 keeps only incomes, -1 only expenses, and 0 keeps both.
            if ((s.lato > 0 && !entrata) || (s.lato < 0 && entrata))
                return true;
            const QByteArrayView c = r.Valore(Campo::Categoria);
            const QString categoria = cp1252::Decodifica(c.data(), c.size());
            // A category is compared by its display name, with kSenzaCategoria for an empty one,
            // so names taken from VoceCategoria match. The stored categoria stays empty for a card
            // without one.
            if (!s.tutteLeCategorie && !s.categorie.contains(c.isEmpty() ? kSenzaCategoria : categoria))
                return true;
            const QByteArrayView causale = r.Valore(Campo::Causale);
            const QByteArrayView controparte = r.Valore(entrata ? Campo::Pagatore : Campo::Beneficiario);
            SchedaElencata x;
            x.numero = r.numero;
            x.data = *data;
            x.causale = cp1252::Decodifica(causale.data(), causale.size());
            x.categoria = categoria;
            x.controparte = cp1252::Decodifica(controparte.data(), controparte.size());
            // "-0,00" is an expense of nothing.
            x.centesimi = *importo;
            e.totale += *importo;
            e.schede.push_back(x);
            return true;
        },
        false);
    // A stable sort orders the cards by date only, so cards of the same day keep the order the
    // archive gave them.
    std::stable_sort(e.schede.begin(), e.schede.end(),
                     [](const SchedaElencata &a, const SchedaElencata &b) { return a.data < b.data; });
    return e;
}

// Returns the names from position quante onward, treating a negative quante as 0. With 15 entries
// and quante 12, it gives the last 3 names, the same ones that Principali sums into "Altre".
QStringList CategorieAltre(const std::vector<VoceCategoria> &voci, int quante)
{
    QStringList l;
    for (size_t i = size_t(std::max(quante, 0)); i < voci.size(); ++i)
        l << voci[i].categoria;
    return l;
}

QString TestoEuro(qint64 c) { return valori::TestoCentesimi(c, true, true); }

// Rounds the absolute value half up to whole euros, then puts the sign back: -123450 cents gives
// (123450+50)/100 = 1235, so "-1.235 €".
QString TestoEuroIntero(qint64 c)
{
    const qint64 a = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-") : QString()) + ConMigliaia((a + 50) / 100) + QStringLiteral(" \u20AC");
}

// Any month outside 1..12 gives an empty string.
QString NomeMese(int mese)
{
    static const QStringList nomi = {QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),
                                     QStringLiteral("Aprile"),  QStringLiteral("Maggio"),   QStringLiteral("Giugno"),
                                     QStringLiteral("Luglio"),  QStringLiteral("Agosto"),   QStringLiteral("Settembre"),
                                     QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre")};
    return mese >= 1 && mese <= 12 ? nomi[mese - 1] : QString();
}

// The first three letters of the full name: "Settembre" gives "Set".
QString NomeMeseBreve(int mese) { return NomeMese(mese).left(3); }

// When the list fits, it is returned as it is. Otherwise the first quante entries are kept, and
// one "Altre" entry sums the amounts and the card counts of the rest: 14 entries and quante 12
// give 13 lines.
std::vector<VoceCategoria> Principali(const std::vector<VoceCategoria> &voci, int quante)
{
    if (qsizetype(voci.size()) <= quante)
        return voci;
    std::vector<VoceCategoria> v(voci.begin(), voci.begin() + quante);
    VoceCategoria altre;
    altre.categoria = kAltre;
    for (size_t i = size_t(quante); i < voci.size(); ++i) {
        altre.centesimi += voci[i].centesimi;
        altre.schede += voci[i].schede;
    }
    v.push_back(altre);
    return v;
}

// The month is padded to two digits and the year to four, both with zeros: March 2025 gives
// "03/2025".
QStringList Righe(const Figure &f)
{
    QStringList l;
    for (const Mese &m : f.mesi)
        l << QStringLiteral("%1/%2  Entrate: %3  Uscite: %4  Saldo: %5  Progressivo: %6")
                 .arg(m.mese, 2, 10, QLatin1Char('0'))
                 .arg(m.anno, 4, 10, QLatin1Char('0'))
                 .arg(valori::TestoCentesimi(m.entrate), valori::TestoCentesimi(m.uscite), valori::TestoCentesimi(m.Saldo()),
                      valori::TestoCentesimi(m.progressivo));
    l << QStringLiteral("Totale  Entrate: %1  Uscite: %2  Saldo: %3")
             .arg(valori::TestoCentesimi(f.entrate), valori::TestoCentesimi(f.uscite), valori::TestoCentesimi(f.Saldo()));
    return l;
}

QString TestoIntervallo(const Figure &f)
{
    return QStringLiteral("Dal %1 al %2").arg(formato::TestoData(f.dal), formato::TestoData(f.al));
}

} // namespace andamento
