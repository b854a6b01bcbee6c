/*
 * Keeps each year's budgets in the settings file as a count followed by numbered entries, and
 * compares them with what the year's archive spent in each category. Leggi reads the entries back.
 * Imposta and Togli each read all the entries, change one, and rewrite them all through
 * ScriviTutte, which also blanks any entries left over from a longer list. Calcola scans the
 * archive once, adding each expense either to its category's line or to the amount without a
 * budget, and then totals both. LeggiImporto turns typed amounts into cents.
 */
#include "planning/budget.h"
#include "archive/valori.h"

#include "base/cp1252.h"
#include "archive/scansione.h"
#include "base/testo.h"
#include "lists/elenco.h"
#include "register/importo.h"
#include "settings/impostazioni.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace budget {

namespace {

// The budgets of a year live in their own section, one numbered entry per
// category, so that any category name (with "=" or ";" in it) is kept as typed.
QString Sezione(const QString &anno) { return QStringLiteral("Budget ") + anno; }

// `primaErano` is how many entries the section held before, so the entries numbered above the new
// count, up to that value, are cleared.
bool ScriviTutte(const CartellaProgramma &cartella, const QString &anno, const std::vector<Previsione> &voci, int primaErano)
{
    QList<QPair<QString, QString>> valori;
    // The count is written first, and Leggi reads no entry past it.
    valori << qMakePair(QStringLiteral("Voci"), QString::number(voci.size()));
    for (size_t i = 0; i < voci.size(); ++i) {
        // Entries are numbered from 1: Categoria1, Importo1, Periodo1, and so on.
        const QString n = QString::number(i + 1);
        valori << qMakePair(QStringLiteral("Categoria") + n, voci[i].categoria)
               << qMakePair(QStringLiteral("Importo") + n, valori::TestoCentesimi(voci[i].centesimi))
               << qMakePair(QStringLiteral("Periodo") + n,
                            voci[i].periodo == Periodo::Mese ? QStringLiteral("mese") : QStringLiteral("anno"));
    }
    // Entries past the new count are emptied, so that nothing stale is read back.
    for (int i = int(voci.size()); i < primaErano; ++i) {
        // Going from 3 entries to 2, for example, empties Categoria3, Importo3 and Periodo3.
        const QString n = QString::number(i + 1);
        valori << qMakePair(QStringLiteral("Categoria") + n, QString()) << qMakePair(QStringLiteral("Importo") + n, QString())
               << qMakePair(QStringLiteral("Periodo") + n, QString());
    }
    return impostazioni::Scrivi(cartella.FileImpostazioni(), Sezione(anno), valori);
}

// The category's line replaced by `v`, or `v` added after the others.
void Metti(std::vector<Previsione> &voci, const Previsione &v)
{
    // Categories match exactly, case included. A match is replaced where it stands, so it keeps
    // its position in the list.
    const auto gia = std::find_if(voci.begin(), voci.end(),
                                  [&](const Previsione &p) { return p.categoria == v.categoria; });
    if (gia == voci.end())
        voci.push_back(v);
    else
        *gia = v;
}

} // namespace

std::vector<Previsione> Leggi(const CartellaProgramma &cartella, const QString &anno)
{
    std::vector<Previsione> voci;
    const QString file = cartella.FileImpostazioni();
    const QString sezione = Sezione(anno);
    bool ok = false;
    // A missing or non-numeric count means the year has no budgets.
    const int quante = impostazioni::Leggi(file, sezione, QStringLiteral("Voci")).toInt(&ok);
    if (!ok)
        return voci;
    // At most 10000 entries are read however large the count is, and a negative count reads none.
    for (int i = 1; i <= std::min(quante, 10000); ++i) {
        const QString n = QString::number(i);
        Previsione v;
        v.categoria = testo::Trimmed(impostazioni::Leggi(file, sezione, QStringLiteral("Categoria") + n));
        const std::optional<qint64> c = LeggiImporto(impostazioni::Leggi(file, sezione, QStringLiteral("Importo") + n));
        // An entry with an empty category or an unreadable amount is skipped, and the entries
        // after it are still read.
        if (v.categoria.isEmpty() || !c)
            continue;
        v.centesimi = *c;
        // Only exactly "mese" means monthly. Anything else, an empty value included, means yearly.
        v.periodo = impostazioni::Leggi(file, sezione, QStringLiteral("Periodo") + n) == QLatin1String("mese")
                        ? Periodo::Mese
                        : Periodo::Anno;
        // Metti keeps one line per category, so a later entry with the same name replaces an
        // earlier one.
        Metti(voci, v);
    }
    return voci;
}

bool Imposta(const CartellaProgramma &cartella, const QString &anno, const Previsione &voce)
{
    std::vector<Previsione> voci = Leggi(cartella, anno);
    const int erano = int(voci.size());
    Previsione nuova = voce;
    nuova.categoria = testo::Trimmed(nuova.categoria);
    // The name is trimmed before matching, so " Casa " replaces "Casa". Empty names and negative
    // amounts are refused without writing anything.
    if (nuova.categoria.isEmpty() || nuova.centesimi < 0)
        return false;
    Metti(voci, nuova);
    return ScriviTutte(cartella, anno, voci, erano);
}

bool Togli(const CartellaProgramma &cartella, const QString &anno, const QString &categoria)
{
    std::vector<Previsione> voci = Leggi(cartella, anno);
    // Removing one of 3 entries rewrites 2 of them and blanks the third entry's keys.
    const int erano = int(voci.size());
    const QString c = testo::Trimmed(categoria);
    // The trimmed name must match exactly. An unknown category leaves the list unchanged, and it
    // is still written back.
    std::erase_if(voci, [&](const Previsione &v) { return v.categoria == c; });
    return ScriviTutte(cartella, anno, voci, erano);
}

std::optional<qint64> LeggiImporto(const QString &testo)
{
    QString t = testo::Trimmed(testo);
    // Thousands separators: dots before a comma, or groups of three digits.
    if (t.contains(QLatin1Char('.'))) {
        const QStringList gruppi = t.section(QLatin1Char(','), 0, 0).split(QLatin1Char('.'));
        for (qsizetype i = 1; i < gruppi.size(); ++i)
            if (gruppi[i].size() != 3)
                return std::nullopt;
        if (gruppi.first().isEmpty())
            return std::nullopt;
        t.remove(QLatin1Char('.'));
    }
    // Texts with an e or E are refused, which keeps exponent notation out of amounts.
    if (t.isEmpty() || t.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return std::nullopt;
    const std::optional<double> v = importo::LeggiNumero(t);
    // Non-finite, negative, and larger-than-999999999999.99 values are refused. At that limit the
    // amount in cents is still far inside 64 bits.
    if (!v || !std::isfinite(*v) || *v < 0 || *v > 999999999999.99)
        return std::nullopt;
    // Rounding instead of truncating keeps an amount such as 1,15 at 115 cents even when the
    // floating product falls just short of 115.
    return std::llround(*v * 100.0);
}

std::optional<qint64> Riga::Percentuale() const
{
    // With no positive budget there is no percentage, which also avoids dividing by zero.
    if (previsto <= 0)
        return std::nullopt;
    // In 128 bits: a year of large expenses times 100 may not fit in 64.
    const __int128 per = (static_cast<__int128>(consuntivo) * 100 + previsto / 2) / previsto;
    // The division rounds half up: 150 spent of 400 planned gives (15000 + 200) / 400 = 38. The
    // result is capped at the largest qint64.
    return static_cast<qint64>(std::min<__int128>(per, std::numeric_limits<qint64>::max()));
}

Tabella Calcola(const QString &percorso, const std::vector<Previsione> &voci)
{
    Tabella t;
    // Categories are matched on their Windows-1252 bytes, the form in which the cards hold them,
    // so no card field is decoded during the scan.
    QHash<QByteArray, size_t> indice;
    for (const Previsione &v : voci) {
        indice.insert(cp1252::Codifica(v.categoria), t.righe.size());
        // Each line starts with the yearly amount from Annuo and nothing spent yet.
        t.righe.push_back({v.categoria, v.Annuo(), 0, 0});
    }
    // A hash used as a set, so each category found without a budget is kept once.
    QHash<QByteArray, bool> senza;
    t.letto = ScandisciArchivio(
        percorso,
        [&](const RecordGrezzo &r) {
            // An expense by the sign of its signed amount, as every list of
            // money takes it (archive/valori.h); one without a readable
            // signed amount is counted and left out.
            valori::Esclusi esclusi;
            const std::optional<qint64> segnato = valori::Movimento(r, esclusi);
            if (!segnato) {
                ++t.escluse;
                // Returning true goes on to the next card.
                return true;
            }
            // Incomes do not count as budget spending and are skipped.
            if (valori::Entrata(r))
                return true;
            // What an expense costs: its signed amount, negative, taken as spent.
            const qint64 speso = *segnato < 0 ? -*segnato : *segnato;
            const QByteArray categoria = r.Valore(::Campo::Categoria).toByteArray();
            const auto it = indice.constFind(categoria);
            if (it != indice.constEnd()) {
                t.righe[*it].consuntivo += speso;
                ++t.righe[*it].schede;
            } else {
                t.senzaBudget += speso;
                ++t.schedeSenzaBudget;
                // A card with an empty category also lands here, under an empty name.
                senza.insert(categoria, true);
            }
            return true;
        },
        false);
    // The names are decoded back to text and then sorted, so the list comes out in the same order
    // whatever the hash order.
    for (auto it = senza.constBegin(); it != senza.constEnd(); ++it)
        t.categorieSenzaBudget << cp1252::Decodifica(it.key());
    t.categorieSenzaBudget.sort();
    // The overall spending is the amount without a budget plus every line's spending, so it covers
    // every expense that was read.
    t.totaleSpeso = t.senzaBudget;
    for (const Riga &r : t.righe) {
        t.totalePrevisto += r.previsto;
        t.totaleSpeso += r.consuntivo;
    }
    return t;
}

QStringList RigheCli(const Tabella &t)
{
    QStringList l;
    for (const Riga &r : t.righe)
        l << QStringList{elenco::Visibile(r.categoria), valori::TestoCentesimi(r.previsto), valori::TestoCentesimi(r.consuntivo),
                         valori::TestoCentesimi(r.Differenza())}
                 .join(QLatin1Char('\t'));
    // A last line gives the spending outside every budget, with "-" where there is no budget and
    // no difference.
    l << QStringList{kSenzaBudget, QStringLiteral("-"), valori::TestoCentesimi(t.senzaBudget), QStringLiteral("-")}
             .join(QLatin1Char('\t'));
    return l;
}

QString CategoriaSimile(const Tabella &t, const QString &categoria)
{
    // simplified trims the name and collapses its inner spaces, and case folding ignores case, so
    // "Spese  casa" and "spese casa" compare equal.
    const QString piegata = categoria.simplified().toCaseFolded();
    QStringList nomi = t.categorieSenzaBudget;
    for (const Riga &r : t.righe)
        nomi << r.categoria;
    for (const QString &n : std::as_const(nomi))
        if (n != categoria && n.simplified().toCaseFolded() == piegata)
            return n;
    return {};
}

} // namespace budget
