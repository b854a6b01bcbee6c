// The matching of a statement's lines against the open and settled cards
// (the rules in bank/riconciliazione.h).
#include "bank/nomi.h"
#include "bank/numerifattura.h"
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

using paralleli::InDueMeta;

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

} // namespace banca
