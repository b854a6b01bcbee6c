// The matching of a statement's lines against the open and settled cards
// (the rules in bank/riconciliazione.h).
#include "bank/nomi.h"
#include "bank/numerifattura.h"
#include "bank/riconciliazione.h"

#include "base/paralleli.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

namespace banca {

namespace {

using paralleli::InDueMeta;

bool SoloCifre(QStringView t)
{
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString Elenco(const QStringList &l) { return l.join(QStringLiteral(", ")); }

// The matching of one statement: the cards indexed once, then each rule of
// the header's list a function of its own, tried in that order on each line.
class Abbinatore
{
public:
    Abbinatore(const std::vector<const Riga *> &righe, const std::vector<SchedaAperta> &aperte,
               const std::vector<SchedaAperta> &saldate);
    std::vector<Abbinamento> Esegui();

private:
    // A line as the rules see it.
    struct Linea {
        size_t k;
        const Riga &r;
        Abbinamento &a;
        bool entrata;
        qint64 importo; // without its sign
    };
    // 1. The invoice numbers the text names, of cards open in the line's
    // direction whose counterparty does not contradict the line's.
    bool PerNumeroDiFattura(const Linea &l, bool primaPassata);
    // 4. A settled card named by its number, of the same amount: paid already.
    bool GiaSaldataPerNumero(const Linea &l);
    // 2. The same amount, the due date near, the counterparty alike.
    bool PerImportoScadenzaENome(const Linea &l, std::vector<int> &stessoImporto);
    // 4. A settled card of the same amount, its due date near, the same counterparty.
    bool GiaSaldataPerImportoENome(const Linea &l);
    // A card named by its number, of another counterparty: asked only.
    bool DiUnAltraControparte(const Linea &l);
    // 3. The amount alone: asked, the nearest due dates first.
    bool SoloImporto(const Linea &l, std::vector<int> &stessoImporto);
    // 5. Nothing fits: a new card.
    static void Nessuna(const Linea &l);

    bool Aperta(int i, bool entrata) const { return !m_usata[size_t(i)] && m_aperte[size_t(i)].entrata == entrata; }
    void Segna(const Abbinamento &a);
    const NomePiegato &Piegato(const QString &nome);
    const NomePiegato &NomeDi(int i);
    const NomePiegato &NomeSaldata(int i);
    // The line's counterparty against a card's (its name folded, its IBANs):
    // alike, contradicting, or nothing to compare (the line names no one, or
    // no IBAN both know). Only a contradiction counts.
    bool Contraddice(const Riga &r, const NomePiegato &nome, const QStringList &ibanScheda);
    bool Contraddetta(const Riga &r, int c) { return Contraddice(r, NomeDi(c), m_aperte[size_t(c)].iban); }
    bool SaldataContraddetta(const Riga &r, int c) { return Contraddice(r, NomeSaldata(c), m_saldate[size_t(c)].iban); }
    void GiaSaldata(Abbinamento &a, int c, const QString &perche) const;

    const std::vector<const Riga *> &m_righe;
    const std::vector<SchedaAperta> &m_aperte;
    const std::vector<SchedaAperta> &m_saldate;
    std::vector<Abbinamento> m_esiti;
    // The tokens of each line that may be invoice numbers, upper case, side
    // by side in one text per line, and pointing into it.
    std::vector<QString> m_testi;
    std::vector<std::vector<Gettone>> m_gettoni;
    std::vector<char> m_usata;
    // The open cards by the invoice numbers they name, by a hash of the
    // number's text: a line's words, and each two joined, are looked up
    // without making a string of them.
    std::unordered_map<quint64, std::vector<int>> m_perNumero;
    // The open cards by amount, signed by direction (+ Entrata), in their
    // order within an amount: one sorted list rather than a list per amount.
    std::vector<std::pair<qint64, int>> m_perImporto;
    // The settled cards the same way: by invoice number, by amount.
    std::unordered_map<quint64, std::vector<int>> m_saldatePerNumero;
    std::vector<std::pair<qint64, int>> m_saldatePerImporto;
    // The first and last characters of those numbers: most words of a text
    // can be no number, and are not hashed.
    std::vector<bool> m_inizi, m_fini;
    QString m_unito; // two tokens joined, kept between lines
    // Each name folded the first time a line compares with it: a firm's
    // cards name the same counterparties again and again.
    std::unordered_map<QString, NomePiegato, HashQString> m_piegati;
    std::vector<const NomePiegato *> m_nomi, m_nomiSaldate;
    // Cards a line names by number whose counterparty contradicts the line's:
    // never settled by it, only offered when nothing better fits.
    std::vector<std::vector<int>> m_contraddette;
    std::vector<QStringList> m_numeriContraddetti;
};

Abbinatore::Abbinatore(const std::vector<const Riga *> &righe, const std::vector<SchedaAperta> &aperte,
                       const std::vector<SchedaAperta> &saldate)
    : m_righe(righe), m_aperte(aperte), m_saldate(saldate), m_esiti(righe.size()), m_testi(righe.size()),
      m_gettoni(righe.size()), m_usata(aperte.size(), 0), m_inizi(65536, false), m_fini(65536, false),
      m_nomi(aperte.size(), nullptr), m_nomiSaldate(saldate.size(), nullptr), m_contraddette(righe.size()),
      m_numeriContraddetti(righe.size())
{
    const auto indicizza = [&](const std::vector<SchedaAperta> &schede, std::unordered_map<quint64, std::vector<int>> &perNumero,
                               std::vector<std::pair<qint64, int>> &perImporto) {
        perImporto.reserve(schede.size());
        for (int i = 0; i < int(schede.size()); ++i) {
            const SchedaAperta &s = schede[size_t(i)];
            for (const QString &n : s.numeri) {
                perNumero[HashTesto(n)].push_back(i);
                m_inizi[n.front().unicode()] = true;
                m_fini[n.back().unicode()] = true;
            }
            perImporto.emplace_back(s.entrata ? s.centesimi : -s.centesimi, i);
        }
        std::sort(perImporto.begin(), perImporto.end());
    };
    indicizza(aperte, m_perNumero, m_perImporto);
    indicizza(saldate, m_saldatePerNumero, m_saldatePerImporto);
    // The words of each line's text that may be invoice numbers, read first
    // on two threads: the matching itself goes line after line.
    InDueMeta(righe.size(), [&](size_t da, size_t a) {
        for (size_t k = da; k < a; ++k) {
            QString piano = righe[k]->testo + QLatin1Char(' ') + righe[k]->endToEnd;
            std::vector<Gettone> g = Gettoni(piano, &m_inizi, &m_fini);
            // Only the tokens kept are kept: copied side by side into the
            // line's text, which is all the matching reads of it.
            qsizetype lunghezza = 0;
            for (const Gettone &x : g)
                lunghezza += x.testo.size();
            QString &testo = m_testi[k];
            testo.reserve(lunghezza);
            for (Gettone &x : g) {
                const qsizetype da = testo.size();
                testo += x.testo;
                x.testo = QStringView(testo).sliced(da, x.testo.size());
            }
            m_gettoni[k] = std::move(g);
        }
    });
}

void Abbinatore::Segna(const Abbinamento &a)
{
    for (int i : a.schede)
        m_usata[size_t(i)] = 1;
}

const NomePiegato &Abbinatore::Piegato(const QString &nome)
{
    auto it = m_piegati.find(nome);
    if (it == m_piegati.end())
        it = m_piegati.emplace(nome, Piega(nome)).first;
    return it->second;
}

const NomePiegato &Abbinatore::NomeDi(int i)
{
    const NomePiegato *&n = m_nomi[size_t(i)];
    if (!n)
        n = &Piegato(m_aperte[size_t(i)].nome);
    return *n;
}

const NomePiegato &Abbinatore::NomeSaldata(int i)
{
    const NomePiegato *&n = m_nomiSaldate[size_t(i)];
    if (!n)
        n = &Piegato(m_saldate[size_t(i)].nome);
    return *n;
}

bool Abbinatore::Contraddice(const Riga &r, const NomePiegato &nome, const QStringList &ibanScheda)
{
    const QString ibanRiga = Iban(r.ibanControparte);
    std::optional<bool> stessoNome, stessoIban;
    if (!r.controparte.trimmed().isEmpty())
        stessoNome = Simili(Piegato(r.controparte), nome);
    if (!ibanRiga.isEmpty() && !ibanScheda.isEmpty())
        stessoIban = ibanScheda.contains(ibanRiga);
    if (stessoNome.value_or(false) || stessoIban.value_or(false))
        return false;
    return stessoNome.has_value() || stessoIban.has_value();
}

void Abbinatore::GiaSaldata(Abbinamento &a, int c, const QString &perche) const
{
    const SchedaAperta &s = m_saldate[size_t(c)];
    a.stato = Stato::GiaSaldata;
    a.giaSaldata = c;
    a.motivo = QStringLiteral("%1: la scheda %2/%3 \u00E8 gi\u00E0 saldata").arg(perche, s.anno).arg(s.numero);
}

bool Abbinatore::PerNumeroDiFattura(const Linea &l, bool primaPassata)
{
    const Riga &r = l.r;
    Abbinamento &a = l.a;
    std::vector<int> nominate;
    QStringList numeriNominati;
    const std::vector<Gettone> &g = m_gettoni[l.k];
    for (size_t i = 0; i < g.size(); ++i) {
        if (!m_inizi[g[i].testo.front().unicode()])
            continue;
        for (int unisci = 0; unisci < 2 && i + unisci < g.size(); ++unisci) {
            if (!m_fini[g[i + unisci].testo.back().unicode()]
                || (unisci && g[i + 1].posizione != g[i].posizione + 1))
                continue;
            // Two tokens joined ("17 /A"): hashed as one text, made
            // into one (in a buffer kept between lines) only when an
            // invoice number has that hash.
            const auto it = m_perNumero.find(unisci ? HashTesto(g[i].testo, g[i + 1].testo) : HashTesto(g[i].testo));
            if (it == m_perNumero.end())
                continue;
            if (unisci) {
                m_unito.resize(0);
                m_unito += g[i].testo;
                m_unito += g[i + 1].testo;
            }
            const QStringView t = unisci ? QStringView(m_unito) : g[i].testo;
            // A bare number ("17") counts only after a word of invoices.
            if (SoloCifre(t) && !g[i].dopoParola)
                continue;
            bool presa = false;
            // A card of another counterparty with the same number is not this one's.
            std::vector<int> &contraddette = m_contraddette[l.k];
            for (int c : it->second)
                if (primaPassata && Aperta(c, l.entrata) && m_aperte[size_t(c)].numeri.contains(t)
                    && std::find(contraddette.begin(), contraddette.end(), c) == contraddette.end()
                    && Contraddetta(r, c)) {
                    contraddette.push_back(c);
                    if (!m_numeriContraddetti[l.k].contains(t))
                        m_numeriContraddetti[l.k] << t.toString();
                }
            for (int c : it->second)
                if (Aperta(c, l.entrata) && m_aperte[size_t(c)].numeri.contains(t)
                    && std::find(nominate.begin(), nominate.end(), c) == nominate.end() && !Contraddetta(r, c)) {
                    nominate.push_back(c);
                    presa = true;
                }
            if (presa && !numeriNominati.contains(t))
                numeriNominati << t.toString();
        }
    }
    if (nominate.empty())
        return false;
    // A number used by several invoices (other years, other parties): those
    // whose date the text names, if any does.
    const auto nomina = [&](const QString &d) {
        for (const QString *t : {&r.testo, &r.endToEnd})
            if (t->contains(d))
                return true;
        return false;
    };
    std::vector<int> datate;
    for (int c : nominate)
        for (const QString &d : m_aperte[size_t(c)].dateFattura)
            if (nomina(d) || nomina(d.left(6) + d.right(2)))
                datate.push_back(c);
    if (!datate.empty())
        nominate = datate;
    qint64 somma = 0;
    std::vector<int> uguali;
    for (int c : nominate) {
        somma += m_aperte[size_t(c)].centesimi;
        if (m_aperte[size_t(c)].centesimi == l.importo)
            uguali.push_back(c);
    }
    const QString fatture = (numeriNominati.size() > 1 ? QStringLiteral("fatture n. ") : QStringLiteral("fattura n. "))
                            + Elenco(numeriNominati);
    if (somma == l.importo) {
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
            stessa = stessa && m_aperte[size_t(c)].numeri == m_aperte[size_t(uguali[0])].numeri
                     && m_aperte[size_t(c)].anno == m_aperte[size_t(uguali[0])].anno;
        if (stessa) {
            const int prima = *std::min_element(uguali.begin(), uguali.end(), [&](int x, int y) {
                return m_aperte[size_t(x)].scadenza < m_aperte[size_t(y)].scadenza;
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
    Segna(a);
    return true;
}

bool Abbinatore::GiaSaldataPerNumero(const Linea &l)
{
    if (m_saldatePerNumero.empty())
        return false;
    const std::vector<Gettone> &g = m_gettoni[l.k];
    for (size_t i = 0; i < g.size(); ++i) {
        if (!m_inizi[g[i].testo.front().unicode()] || !m_fini[g[i].testo.back().unicode()])
            continue;
        const auto it = m_saldatePerNumero.find(HashTesto(g[i].testo));
        if (it == m_saldatePerNumero.end() || (SoloCifre(g[i].testo) && !g[i].dopoParola))
            continue;
        for (int c : it->second) {
            const SchedaAperta &s = m_saldate[size_t(c)];
            if (s.entrata == l.entrata && s.centesimi == l.importo && s.numeri.contains(g[i].testo)
                && !SaldataContraddetta(l.r, c)) {
                GiaSaldata(l.a, c, QStringLiteral("fattura n. ") + g[i].testo.toString());
                return true;
            }
        }
    }
    return false;
}

bool Abbinatore::PerImportoScadenzaENome(const Linea &l, std::vector<int> &stessoImporto)
{
    const Riga &r = l.r;
    const qint64 cercato = l.entrata ? l.importo : -l.importo;
    const auto [primo, oltre] = std::equal_range(m_perImporto.begin(), m_perImporto.end(), std::pair<qint64, int>(cercato, 0),
                                                 [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<int> adatte;
    QString perche;
    const QString ibanRiga = primo != oltre ? Iban(r.ibanControparte) : QString();
    std::optional<QSet<QString>> paroleTesto; // made when first needed
    const NomePiegato *controparte = nullptr;
    for (auto it = primo; it != oltre; ++it) {
        const int c = it->second;
        if (!Aperta(c, l.entrata))
            continue;
        stessoImporto.push_back(c);
        const SchedaAperta &s = m_aperte[size_t(c)];
        const qint64 giorni = r.contabile.daysTo(s.scadenza);
        if (!s.scadenza.isValid() || giorni < -kGiorniPrima || giorni > kGiorniDopo)
            continue;
        const bool ibanUguale = !ibanRiga.isEmpty() && s.iban.contains(ibanRiga);
        bool nome = false;
        if (!r.controparte.isEmpty()) {
            if (!controparte)
                controparte = &Piegato(r.controparte);
            nome = Simili(*controparte, NomeDi(c));
        }
        if (!nome && (r.controparte.isEmpty() || r.nomeDalTesto)) {
            // No counterparty field (or only a guess from the text): the
            // card's name written whole in the text.
            const QStringList &p = NomeDi(c).parole;
            if (!paroleTesto) {
                const QStringList w = ParoleNome(r.testo);
                paroleTesto = QSet<QString>(w.begin(), w.end());
            }
            nome = !p.isEmpty() && (p.size() >= 2 || p[0].size() >= 5)
                   && std::all_of(p.begin(), p.end(), [&](const QString &w) { return paroleTesto->contains(w); });
        }
        if (nome || ibanUguale) {
            adatte.push_back(c);
            perche = ibanUguale && !nome ? QStringLiteral("stesso IBAN") : QStringLiteral("stesso nome");
        }
    }
    if (adatte.size() == 1) {
        l.a.stato = Stato::Saldata;
        l.a.schede = adatte;
        l.a.motivo = QStringLiteral("stesso importo, scadenza vicina, ") + perche;
        Segna(l.a);
        return true;
    }
    if (adatte.size() > 1) {
        l.a.stato = Stato::DaConfermare;
        l.a.candidati = adatte;
        l.a.motivo = QStringLiteral("%1 schede con stesso importo, scadenza vicina e stesso nome").arg(adatte.size());
        return true;
    }
    return false;
}

bool Abbinatore::GiaSaldataPerImportoENome(const Linea &l)
{
    const Riga &r = l.r;
    const qint64 cercato = l.entrata ? l.importo : -l.importo;
    const auto [primo, oltre] = std::equal_range(m_saldatePerImporto.begin(), m_saldatePerImporto.end(),
                                                 std::pair<qint64, int>(cercato, 0),
                                                 [](const auto &x, const auto &y) { return x.first < y.first; });
    for (auto it = primo; it != oltre; ++it) {
        const SchedaAperta &s = m_saldate[size_t(it->second)];
        // Nearer than for an open card: a month's rent is not the month before's.
        const qint64 giorni = r.contabile.daysTo(s.scadenza);
        if (!s.scadenza.isValid() || giorni < -kGiorniSaldata || giorni > kGiorniSaldata)
            continue;
        const QString ibanRiga = Iban(r.ibanControparte);
        const bool ibanUguale = !ibanRiga.isEmpty() && s.iban.contains(ibanRiga);
        const bool nome = !r.controparte.trimmed().isEmpty() && Simili(Piegato(r.controparte), NomeSaldata(it->second));
        if (nome || ibanUguale) {
            GiaSaldata(l.a, it->second, QStringLiteral("stesso importo, scadenza vicina, stesso nome"));
            return true;
        }
    }
    return false;
}

bool Abbinatore::DiUnAltraControparte(const Linea &l)
{
    std::vector<int> &contraddette = m_contraddette[l.k];
    std::erase_if(contraddette, [&](int c) { return !Aperta(c, l.entrata); });
    if (contraddette.empty())
        return false;
    l.a.stato = Stato::DaConfermare;
    l.a.candidati = contraddette;
    l.a.motivo = (m_numeriContraddetti[l.k].size() > 1 ? QStringLiteral("fatture n. ") : QStringLiteral("fattura n. "))
                 + Elenco(m_numeriContraddetti[l.k]) + QStringLiteral(" di un'altra controparte");
    return true;
}

bool Abbinatore::SoloImporto(const Linea &l, std::vector<int> &stessoImporto)
{
    if (stessoImporto.empty())
        return false;
    std::sort(stessoImporto.begin(), stessoImporto.end(), [&](int x, int y) {
        const auto d = [&](int i) {
            const QDate s = m_aperte[size_t(i)].scadenza;
            return s.isValid() ? std::abs(l.r.contabile.daysTo(s)) : std::numeric_limits<qint64>::max();
        };
        return d(x) < d(y);
    });
    if (stessoImporto.size() > 10)
        stessoImporto.resize(10);
    l.a.stato = Stato::DaConfermare;
    l.a.candidati = stessoImporto;
    l.a.motivo = QStringLiteral("corrisponde solo l'importo");
    return true;
}

void Abbinatore::Nessuna(const Linea &l)
{
    l.a.stato = Stato::Nuova;
    l.a.motivo = QStringLiteral("nessuna scheda aperta corrisponde");
}

std::vector<Abbinamento> Abbinatore::Esegui()
{
    // The lines in the order of their booking dates (a download may list the
    // newest first): each month's rent then meets its own card while the
    // month before's is already settled.
    std::vector<size_t> ordine(m_righe.size());
    for (size_t k = 0; k < ordine.size(); ++k)
        ordine[k] = k;
    std::stable_sort(ordine.begin(), ordine.end(),
                     [&](size_t x, size_t y) { return m_righe[x]->contabile < m_righe[y]->contabile; });
    // Best first, over the whole statement: every line that names a card by
    // its invoice number takes it before any line that only fits its amount
    // and name (the second pass).
    std::vector<char> daAbbinare(m_righe.size(), 1);
    for (const size_t k : ordine) {
        const Riga &r = *m_righe[k];
        const Linea l{k, r, m_esiti[k], r.centesimi > 0, r.centesimi < 0 ? -r.centesimi : r.centesimi};
        if (PerNumeroDiFattura(l, true) || GiaSaldataPerNumero(l))
            daAbbinare[k] = 0;
    }
    for (const size_t k : ordine) {
        if (!daAbbinare[k])
            continue;
        const Riga &r = *m_righe[k];
        const Linea l{k, r, m_esiti[k], r.centesimi > 0, r.centesimi < 0 ? -r.centesimi : r.centesimi};
        std::vector<int> stessoImporto;
        if (PerNumeroDiFattura(l, false) || PerImportoScadenzaENome(l, stessoImporto) || GiaSaldataPerImportoENome(l)
            || DiUnAltraControparte(l) || SoloImporto(l, stessoImporto))
            continue;
        Nessuna(l);
    }
    return std::move(m_esiti);
}

} // namespace

std::vector<Abbinamento> Abbina(const std::vector<const Riga *> &righe, const std::vector<SchedaAperta> &aperte,
                                const std::vector<SchedaAperta> &saldate)
{
    return Abbinatore(righe, aperte, saldate).Esegui();
}

} // namespace banca
