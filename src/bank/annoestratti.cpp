// A year read for a reconciliation, and the years a statement's file names.
#include "bank/annoestratti.h"
#include "bank/nomi.h"
#include "bank/riconciliazione.h"

#include "archive/valori.h"


#include "base/cp1252.h"
#include "archive/presa.h"
#include "archive/scansione.h"
#include "base/paralleli.h"
#include "import/anno.h"
#include "import/chiavi.h"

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

using paralleli::InDueMeta;

namespace {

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

} // namespace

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
    static constexpr std::array kLetti = {::Campo::Entrata, ::Campo::Causale, ::Campo::DataSca, ::Campo::Importo,
                                          ::Campo::Pagatore, ::Campo::Categoria, ::Campo::Pagamento,
                                          ::Campo::Beneficiario, ::Campo::Note, ::Campo::Saldato};
    const auto carta = [&](const RecordGrezzo &r) {
        scansione::Anticipa(r, kLetti);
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
    };
    const importazione::AnnoScandito letto = importazione::ScandisciAnno(cartella, anno, carta);
    identita = letto.identita;
    if (letto.letto && !ultime.empty()) {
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
    if (!letto.letto && l.letto) {
        l.letto = false;
        l.motivo = archivio::PercheNonLetto(*percorso, letto.motivo, letto.occupato);
        l.occupato = letto.occupato;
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

} // namespace banca
