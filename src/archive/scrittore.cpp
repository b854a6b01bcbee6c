#include "archive/scrittore.h"
#include "base/gancio.h"
#include "base/paralleli.h"

#include "archive/diario.h"
#include "base/cartella.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <mutex>
#include <memory>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archivio {

namespace {

constexpr qint64 kDim = TSchedaMovimento::kDimensione;

std::atomic<int> g_passoFatale{0};

// The death of the program at a step of a change, for the tests.
void Passo(int n)
{
    if (n > 0 && g_passoFatale.load() == n)
        ::raise(SIGKILL);
}

QByteArray Locale(const QString &p) { return QFile::encodeName(p); }

qint64 Lunghezza(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

QString Anno(const QString &percorso) { return QFileInfo(percorso).completeBaseName(); }

Risultato Fallito(const QString &motivo, Risultato r = {})
{
    r.esito = Esito::Errore;
    r.motivo = motivo;
    return r;
}

// The last step of a change written and synced: the journal closed, the hold
// given back; `r` told a success with the cards added, or a failure with its
// reason when either step fails.
Risultato Concludi(Presa &p, const QString &percorso, Risultato r, qint64 aggiunte = 0)
{
    Passo(3);
    if (!diario::Concludi(percorso) || !p.Chiudi())
        return Fallito(fileregolare::Motivo(), std::move(r));
    r.aggiunte = aggiunte;
    r.esito = Esito::Riuscito;
    return r;
}

void Avvisa(Risultato &r, const QString &avviso)
{
    if (avviso.isEmpty() || r.avviso.contains(avviso))
        return;
    r.avviso += (r.avviso.isEmpty() ? QString() : QStringLiteral("\n")) + avviso;
}

// The door's hooks, made on first use: a program may set them from any
// static initialiser.
Gancio<CopiaDelGiorno> &GancioCopia()
{
    static Gancio<CopiaDelGiorno> g;
    return g;
}
Gancio<ControlloScheda> &GancioControllo()
{
    static Gancio<ControlloScheda> g;
    return g;
}

CopiaDelGiorno Copia() { return GancioCopia().Attuale(); }
ControlloScheda Controllo() { return GancioControllo().Attuale(); }

// The reason the first of `schede` that the card's rules refuse cannot be
// written into the year (empty: none is refused). Thousands of cards are
// checked in two halves at once; the first refused is told all the same.
QString Rifiuto(const ControlloScheda &controllo, const QString &percorso, std::span<const TSchedaMovimento> schede)
{
    if (!controllo)
        return {};
    std::array<std::pair<size_t, QString>, 2> primo{std::pair(schede.size(), QString()), std::pair(schede.size(), QString())};
    paralleli::InDueMeta(schede.size(), [&](size_t da, size_t a) {
        for (size_t i = da; i < a; ++i)
            if (QString perche = controllo(schede[i]); !perche.isEmpty()) {
                primo[da == 0 ? 0 : 1] = {i, std::move(perche)};
                return;
            }
    });
    const auto &[i, perche] = primo[0].first < schede.size() ? primo[0] : primo[1];
    if (i >= schede.size())
        return {};
    return QStringLiteral("la scheda \u00AB%1\u00BB non pu\u00F2 essere salvata nell'archivio %2: %3")
        .arg(schede[i].Causale.trimmed(), QFileInfo(percorso).completeBaseName(), perche);
}

// The year held alone, for the writer, and its length in bytes: the result
// prepared with what the holding tells. An archive that ends with a torn
// card (a failure of another program or of the disk) keeps that tail in a
// copy before anything is written after it: the hold is let go for the
// copy, which reads the year, and taken again.
bool PrendiPerScrivere(Presa &p, const QString &percorso, bool crea, int attesaMs, Risultato &r, qint64 &lunghezza,
                       bool copiaCoda = true)
{
    for (int giro = 0;; ++giro) {
        const bool presa = p.Prendi(percorso, Presa::Modo::Scrittura, crea, attesaMs) == fileregolare::Apertura::Aperto;
        Avvisa(r, p.Avviso());
        if (!presa) {
            r.esito = p.Occupato() ? Esito::Occupato : Esito::Errore;
            r.motivo = p.Motivo();
            return false;
        }
        lunghezza = p.Lunghezza();
        const CopiaDelGiorno copia = Copia();
        if (lunghezza % kDim == 0 || giro > 0 || !copia || !copiaCoda)
            return true;
        p.Chiudi();
        if (const QString a = copia(percorso, true); !a.isEmpty())
            r.avvisoCopia = a;
    }
}

qint64 NumeroDi(const Sostituzione &s) { return s.numero; }
qint64 NumeroDi(qint64 n) { return n; }

// The year held alone to write cards over. Without an archive no card holds
// what the caller read: every card is reported changed.
template <class Schede>
bool PrendiPerSovrascrivere(Presa &p, const QString &percorso, const Schede &schede, int attesaMs, Risultato &r,
                            qint64 &lunghezza)
{
    if (PrendiPerScrivere(p, percorso, false, attesaMs, r, lunghezza))
        return true;
    if (r.esito == Esito::Errore && r.motivo.isEmpty()) {
        r.esito = Esito::Cambiata;
        for (const auto &s : schede)
            r.cambiate.push_back(NumeroDi(s));
    }
    return false;
}

// Reads each card to be written over and checks that it still holds what
// the caller read: the old bytes of each card (once, for a card named twice)
// go into `vecchie`, the last of its replacements into `ultima`, a card changed
// since into r.cambiate. False, with `r` failed, when a card is not in the
// archive (writing past the end would leave a gap of garbage cards) or cannot
// be read.
bool LeggiSostituite(int fd, qint64 conta, std::span<const Sostituzione> sostituzioni,
                     std::vector<std::pair<qint64, QByteArray>> &vecchie, std::map<qint64, size_t> &ultima,
                     Risultato &r)
{
    vecchie.reserve(sostituzioni.size());
    for (size_t i = 0; i < sostituzioni.size(); ++i) {
        const Sostituzione &s = sostituzioni[i];
        if (s.numero < 1 || s.numero > conta) {
            r = Fallito(QStringLiteral("la scheda %1 non \u00E8 in archivio").arg(s.numero), r);
            return false;
        }
        QByteArray ora(kDim, Qt::Uninitialized);
        if (!fileregolare::LeggiEsattamenteDa(fd, ora.data(), kDim, (s.numero - 1) * kDim)) {
            r = Fallito(fileregolare::Motivo(), r);
            return false;
        }
        if (ora != s.letta) {
            r.cambiate.push_back(s.numero);
            continue;
        }
        if (!ultima.count(s.numero))
            vecchie.emplace_back(s.numero, ora);
        ultima[s.numero] = i;
    }
    return true;
}

// What writing over changes in each card read: the bytes from its first
// changed one to its last, old (for the journal) and new. A card left the
// same is not written at all.
struct Cambio {
    diario::Tratto vecchio;
    QByteArray nuovi;
};
// The change from `vecchia` to `nuova` (card `n`, kDim bytes each), when
// there is one: compared a block at a time, as a change is a field or two.
void AggiungiCambio(std::vector<Cambio> &cambi, qint64 n, const char *vecchia, const char *nuova)
{
    constexpr qsizetype kBlocco = 32;
    qsizetype da = 0, a = kDim;
    while (da + kBlocco <= kDim && std::memcmp(vecchia + da, nuova + da, kBlocco) == 0)
        da += kBlocco;
    while (da < kDim && vecchia[da] == nuova[da])
        ++da;
    if (da == kDim)
        return;
    while (a - kBlocco >= da && std::memcmp(vecchia + a - kBlocco, nuova + a - kBlocco, kBlocco) == 0)
        a -= kBlocco;
    while (a > da && vecchia[a - 1] == nuova[a - 1])
        --a;
    cambi.push_back({{n, da, QByteArray(vecchia + da, a - da)}, QByteArray(nuova + da, a - da)});
}

std::vector<Cambio> Cambi(const std::vector<std::pair<qint64, QByteArray>> &vecchie, const std::map<qint64, size_t> &ultima,
                          std::span<const Sostituzione> sostituzioni)
{
    std::vector<Cambio> cambi;
    cambi.reserve(vecchie.size());
    for (const auto &[n, vecchia] : vecchie)
        AggiungiCambio(cambi, n, vecchia.constData(), sostituzioni[ultima.at(n)].nuova.Codifica().constData());
    return cambi;
}

std::vector<diario::Tratto> Tratti(const std::vector<Cambio> &cambi)
{
    std::vector<diario::Tratto> t;
    t.reserve(cambi.size());
    for (const Cambio &c : cambi)
        t.push_back(c.vecchio);
    return t;
}

std::vector<qint64> Toccate(const std::vector<Cambio> &cambi)
{
    std::vector<qint64> n;
    n.reserve(cambi.size());
    for (const Cambio &c : cambi)
        n.push_back(c.vecchio.numero);
    return n;
}

bool ScriviCambio(int fd, const Cambio &c)
{
    return fileregolare::ScriviTuttoDa(fd, c.nuovi.constData(), c.nuovi.size(),
                                       (c.vecchio.numero - 1) * kDim + c.vecchio.inizio);
}

// Every key the year holds, read from the held archive.
bool ChiaviDellAnno(int fd, bool mappabile, qint64 schede, ChiaveDellaScheda chiaveDi, QSet<QByteArray> &chiavi)
{
    RecordGrezzo r;
    const auto guarda = [&](const char *blocco, qint64 quante, qint64 primo) {
        for (qint64 i = 0; i < quante; ++i) {
            r.numero = primo + i;
            r.dati = blocco + i * kDim;
            const QByteArrayView k = chiaveDi(r);
            if (!k.isEmpty())
                chiavi.insert(k.toByteArray());
        }
    };
    if (schede <= 0)
        return true;
    if (mappabile) {
        const fileregolare::Mappatura m(fd, schede * kDim);
        if (m.dati()) {
            guarda(m.dati(), schede, 1);
            return true;
        }
    }
    const qint64 perLettura = std::min<qint64>(scansione::kSchedePerLettura, schede);
    std::unique_ptr<char[]> buf(new char[size_t(perLettura * kDim)]);
    for (qint64 lette = 0; lette < schede;) {
        const qint64 quante = std::min(perLettura, schede - lette);
        if (!fileregolare::LeggiEsattamenteDa(fd, buf.get(), quante * kDim, lette * kDim))
            return false;
        guarda(buf.get(), quante, lette + 1);
        lette += quante;
    }
    return true;
}

} // namespace

void MuoriAlPasso(int passo) { g_passoFatale = passo; }

CopiaDelGiorno ImpostaCopiaDelGiorno(CopiaDelGiorno copia) { return GancioCopia().Imposta(std::move(copia)); }

ControlloScheda ImpostaControlloSchede(ControlloScheda controllo)
{
    return GancioControllo().Imposta(std::move(controllo));
}

namespace {

ChiaviLette IdentitaDi(const struct stat &st)
{
    ChiaviLette l;
    l.dispositivo = quint64(st.st_dev);
    l.inode = quint64(st.st_ino);
    l.lunghezza = qint64(st.st_size);
    l.modificaNs = qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
    return l;
}

} // namespace

bool StessaIdentita(const ChiaviLette &a, const ChiaviLette &b)
{
    return a.lunghezza >= 0 && a.dispositivo == b.dispositivo && a.inode == b.inode && a.lunghezza == b.lunghezza
           && a.modificaNs == b.modificaNs;
}

ChiaviLette Identita(const QString &percorso)
{
    struct stat st;
    if (::stat(Locale(percorso).constData(), &st) != 0)
        return {};
    return IdentitaDi(st);
}

namespace {

// Which of `quante` new cards go into the year held by `p` (`conta` whole
// cards): those whose key (`chiavi`, one per card, empty for none) is
// neither in the year nor earlier in the list; the others are reported in
// r.giaPresenti. The year's keys are the caller's (`lette`) while the year is
// as it was when they were read, else read again. False when they cannot be.
bool DaScrivere(Presa &p, qint64 conta, size_t quante, std::span<const QByteArray> chiavi, ChiaveDellaScheda chiaveDi,
                const ChiaviLette &lette, std::vector<size_t> &daScrivere, Risultato &r)
{
    daScrivere.reserve(quante);
    const bool conChiavi = chiaveDi && std::any_of(chiavi.begin(), chiavi.end(), [](const QByteArray &k) {
        return !k.isEmpty();
    });
    if (!conChiavi) {
        for (size_t i = 0; i < quante; ++i)
            daScrivere.push_back(i);
        return true;
    }
    const int fd = p.fd();
    QSet<QByteArray> lettiOra;
    const QSet<QByteArray> *nellAnno = &lettiOra;
    struct stat st;
    if (lette.chiavi && p.Mappabile() && ::fstat(fd, &st) == 0 && StessaIdentita(lette, IdentitaDi(st)))
        nellAnno = lette.chiavi;
    else if (!ChiaviDellAnno(fd, p.Mappabile(), conta, chiaveDi, lettiOra))
        return false;
    // The keys of this list apart from the year's: the year's may be many,
    // and are not copied.
    QSet<QByteArray> nuove;
    nuove.reserve(qsizetype(quante));
    for (size_t i = 0; i < quante; ++i) {
        const QByteArray &k = i < chiavi.size() ? chiavi[i] : QByteArray();
        if (!k.isEmpty() && (nellAnno->contains(k) || nuove.contains(k))) {
            r.giaPresenti.push_back(i);
            continue;
        }
        if (!k.isEmpty())
            nuove.insert(k);
        daScrivere.push_back(i);
    }
    return true;
}

} // namespace

namespace {

// The door's first steps, before the year is held: every card to be written
// checked by the card's rules, then the day's copy of the year.
bool AllaPorta(const QString &percorso, std::span<const TSchedaMovimento> schede,
               std::span<const Sostituzione> sostituzioni, Risultato &r)
{
    const ControlloScheda controllo = Controllo();
    if (const QString perche = Rifiuto(controllo, percorso, schede); !perche.isEmpty()) {
        r = Fallito(perche, r);
        return false;
    }
    if (controllo) {
        const auto rifiuta = [&](const TSchedaMovimento &s, const QString &perche) {
            r = Fallito(QStringLiteral("la scheda \u00AB%1\u00BB non pu\u00F2 essere salvata nell'archivio %2: %3")
                            .arg(s.Causale.trimmed(), Anno(percorso), perche),
                        r);
            return false;
        };
        // A card written over is refused only for a fault its change brings:
        // one the card already had (an old card of another program) does not
        // stop a change of other fields.
        for (const Sostituzione &s : sostituzioni)
            if (const QString perche = controllo(s.nuova); !perche.isEmpty()) {
                if (s.letta.size() == kDim && !controllo(TSchedaMovimento::Decodifica(s.letta.constData())).isEmpty())
                    continue;
                return rifiuta(s.nuova, perche);
            }
    }
    if (const CopiaDelGiorno copia = Copia())
        r.avvisoCopia = copia(percorso, false);
    return true;
}

Risultato AggiungiDentro(const QString &percorso, std::span<const TSchedaMovimento> schede,
                         std::span<const QByteArray> chiavi, ChiaveDellaScheda chiaveDi, int attesaMs,
                         const ChiaviLette &lette, Risultato r)
{
    Presa p;
    qint64 lunghezza = 0;
    struct stat prima0;
    const bool mancava = ::lstat(Locale(percorso).constData(), &prima0) != 0 && errno == ENOENT;
    if (!PrendiPerScrivere(p, percorso, true, attesaMs, r, lunghezza))
        return r;
    // A year made now for a change that writes nothing, or fails, is taken
    // away again: no empty archive is left behind.
    const auto togliSeNuovo = [&] {
        if (mancava && lunghezza == 0 && Lunghezza(p.fd()) == 0)
            ::unlink(Locale(percorso).constData());
    };
    const int fd = p.fd();
    // A torn tail of an earlier failure is written over: the new cards start
    // right after the last whole card.
    const qint64 prima = lunghezza / kDim;
    r.primo = prima + 1;

    std::vector<size_t> daScrivere;
    if (!DaScrivere(p, prima, schede.size(), chiavi, chiaveDi, lette, daScrivere, r))
        return Fallito(fileregolare::Motivo(), r);
    if (daScrivere.empty()) {
        togliSeNuovo();
        r.esito = p.Chiudi() ? Esito::Riuscito : Esito::Errore;
        return r;
    }
    QByteArray dati;
    dati.reserve(qsizetype(daScrivere.size()) * kDim);
    for (size_t i : daScrivere)
        dati += schede[i].Codifica();

    if (!p.BloccoAncoraNostro())
        return Fallito(Presa::MotivoBloccoPerso(percorso), r);
    const diario::Identita id = diario::Identifica(fd, prima * kDim, std::max(lunghezza, prima * kDim + dati.size()), {});
    if (!diario::ScriviSchede(percorso, id, {})) {
        const QString motivo = fileregolare::Motivo();
        togliSeNuovo();
        return Fallito(motivo, r);
    }
    Passo(1);
    bool scritto;
    if (g_passoFatale.load() == 2 && dati.size() > 1) {
        // Half the bytes reach the file, then the program dies.
        fileregolare::ScriviTuttoDa(fd, dati.constData(), dati.size() / 2, prima * kDim);
        fileregolare::Sincronizza(fd);
        Passo(2);
    }
    scritto = fileregolare::ScriviTuttoDa(fd, dati.constData(), dati.size(), prima * kDim) && fileregolare::Sincronizza(fd);
    if (!scritto) {
        const QString motivo = fileregolare::Motivo();
        // Nothing of a list that could not be written whole stays behind;
        // where even that fails, the journal stays for the next opener.
        if (fileregolare::Tronca(fd, prima * kDim) && fileregolare::Sincronizza(fd) && diario::Concludi(percorso))
            togliSeNuovo();
        return Fallito(motivo, r);
    }
    return Concludi(p, percorso, std::move(r), qint64(daScrivere.size()));
}

Risultato SovrascriviDentro(const QString &percorso, std::span<const Sostituzione> sostituzioni, int attesaMs,
                            Risultato r)
{
    Presa p;
    qint64 lunghezza = 0;
    if (!PrendiPerSovrascrivere(p, percorso, sostituzioni, attesaMs, r, lunghezza))
        return r;
    const int fd = p.fd();
    const qint64 conta = lunghezza / kDim;
    std::vector<std::pair<qint64, QByteArray>> vecchie;
    std::map<qint64, size_t> ultima; // a card named twice: the last one counts
    if (!LeggiSostituite(fd, conta, sostituzioni, vecchie, ultima, r))
        return r;
    if (!r.cambiate.empty()) {
        p.Chiudi();
        r.esito = Esito::Cambiata;
        return r;
    }
    const std::vector<Cambio> cambi = Cambi(vecchie, ultima, sostituzioni);
    if (cambi.empty()) {
        r.esito = p.Chiudi() ? Esito::Riuscito : Esito::Errore;
        return r;
    }
    if (!p.BloccoAncoraNostro())
        return Fallito(Presa::MotivoBloccoPerso(percorso), r);
    if (!diario::ScriviTratti(percorso, diario::Identifica(fd, conta * kDim, lunghezza, Toccate(cambi)), Tratti(cambi)))
        return Fallito(fileregolare::Motivo(), r);
    Passo(1);
    bool scritto = true;
    size_t fatte = 0;
    for (const Cambio &c : cambi) {
        if (!ScriviCambio(fd, c)) {
            scritto = false;
            break;
        }
        if (++fatte == (cambi.size() + 1) / 2 && g_passoFatale.load() == 2) {
            fileregolare::Sincronizza(fd);
            Passo(2);
        }
    }
    scritto = scritto && fileregolare::Sincronizza(fd);
    if (!scritto) {
        const QString motivo = fileregolare::Motivo();
        bool rimesse = true;
        for (const auto &[n, dati] : vecchie)
            rimesse = rimesse && fileregolare::ScriviTuttoDa(fd, dati.constData(), kDim, (n - 1) * kDim);
        if (rimesse && fileregolare::Sincronizza(fd))
            diario::Concludi(percorso);
        return Fallito(motivo, r);
    }
    return Concludi(p, percorso, std::move(r));
}

} // namespace

Risultato Aggiungi(const QString &percorso, std::span<const TSchedaMovimento> schede,
                   std::span<const QByteArray> chiavi, ChiaveDellaScheda chiaveDi, int attesaMs,
                   const ChiaviLette &lette)
{
    Risultato r;
    if (!AllaPorta(percorso, schede, {}, r))
        return r;
    return AggiungiDentro(percorso, schede, chiavi, chiaveDi, attesaMs, lette, std::move(r));
}

Risultato Sovrascrivi(const QString &percorso, std::span<const Sostituzione> sostituzioni, int attesaMs)
{
    Risultato r;
    if (!AllaPorta(percorso, {}, sostituzioni, r))
        return r;
    return SovrascriviDentro(percorso, sostituzioni, attesaMs, std::move(r));
}

namespace {

// The rest of a change that writes cards over in part (`cambi`) and appends
// `schede`, with the year held alone (`conta` whole cards in it): the keys of
// the new cards looked for, the journal, the writing and its durability; on
// a failure the cards are put back and the appended ones cut.
Risultato ScriviEAggiungi(Presa &p, const QString &percorso, qint64 conta, const std::vector<Cambio> &cambi,
                          std::span<const TSchedaMovimento> schede, std::span<const QByteArray> chiavi,
                          ChiaveDellaScheda chiaveDi, const ChiaviLette &lette, Risultato r,
                          const std::function<void()> &primaDelleNuove = {})
{
    const int fd = p.fd();
    // The new cards start right after the last whole card.
    r.primo = conta + 1;
    std::vector<size_t> daScrivere;
    if (!DaScrivere(p, conta, schede.size(), chiavi, chiaveDi, lette, daScrivere, r))
        return Fallito(fileregolare::Motivo(), r);
    // The journal holds the bytes written over and the length before: undoing
    // puts them back and cuts what was appended.
    if (!p.BloccoAncoraNostro())
        return Fallito(Presa::MotivoBloccoPerso(percorso), r);
    const diario::Identita id = diario::Identifica(
        fd, conta * kDim, std::max(p.Lunghezza(), (conta + qint64(daScrivere.size())) * kDim), Toccate(cambi));
    if (!diario::ScriviTratti(percorso, id, Tratti(cambi)))
        return Fallito(fileregolare::Motivo(), r);
    Passo(1);
    // The disk starts on the cards written over a part at a time, as soon as
    // each part is written, while the rest are written and the new ones made:
    // the durability at the end then waits for less. Scattered as they are,
    // starting them takes long: helpers wait for it.
    bool scritto = true;
    std::vector<paralleli::Accanto> avvii;
    constexpr size_t kParti = 4;
    const size_t perParte = std::max<size_t>(1, (cambi.size() + kParti - 1) / kParti);
    qint64 da = std::numeric_limits<qint64>::max(), a = 0;
    for (size_t i = 0; i < cambi.size(); ++i) {
        if (!ScriviCambio(fd, cambi[i])) {
            scritto = false;
            break;
        }
        da = std::min(da, (cambi[i].vecchio.numero - 1) * kDim);
        a = std::max(a, cambi[i].vecchio.numero * kDim);
        if ((i + 1) % perParte == 0 || i + 1 == cambi.size()) {
            avvii.emplace_back([fd, da, a] { ::sync_file_range(fd, da, a - da, SYNC_FILE_RANGE_WRITE); });
            da = std::numeric_limits<qint64>::max();
            a = 0;
        }
    }
    if (scritto && g_passoFatale.load() == 2) {
        fileregolare::Sincronizza(fd);
        Passo(2);
    }
    QString rifiutata;
    if (scritto && primaDelleNuove) {
        primaDelleNuove();
        // Made only now: checked by the card's rules now, the cards written
        // over put back when one is refused.
        rifiutata = Rifiuto(Controllo(), percorso, schede);
        scritto = rifiutata.isEmpty();
    }
    // The new cards go out a block at a time: some thousands of cards are
    // tens of megabytes, which need not all be in memory at once.
    if (scritto && !daScrivere.empty()) {
        constexpr size_t kPerBlocco = scansione::kSchedePerLettura;
        std::unique_ptr<char[]> blocco(new char[kPerBlocco * kDim]);
        qint64 dove = conta * kDim;
        for (size_t k = 0; scritto && k < daScrivere.size();) {
            const size_t quante = std::min(kPerBlocco, daScrivere.size() - k);
            for (size_t j = 0; j < quante; ++j)
                schede[daScrivere[k + j]].CodificaIn(blocco.get() + j * kDim);
            scritto = fileregolare::ScriviTuttoDa(fd, blocco.get(), qint64(quante) * kDim, dove);
            dove += qint64(quante) * kDim;
            k += quante;
        }
    }
    for (paralleli::Accanto &t : avvii)
        t.Attendi();
    scritto = scritto && fileregolare::Sincronizza(fd);
    if (!scritto) {
        const QString motivo = rifiutata.isEmpty() ? fileregolare::Motivo() : rifiutata;
        bool rimesse = fileregolare::Tronca(fd, conta * kDim);
        for (const Cambio &c : cambi)
            rimesse = rimesse
                      && fileregolare::ScriviTuttoDa(fd, c.vecchio.vecchi.constData(), c.vecchio.vecchi.size(),
                                                     (c.vecchio.numero - 1) * kDim + c.vecchio.inizio);
        if (rimesse && fileregolare::Sincronizza(fd))
            diario::Concludi(percorso);
        return Fallito(motivo, r);
    }
    return Concludi(p, percorso, std::move(r), qint64(daScrivere.size()));
}

} // namespace

Risultato SovrascriviEAggiungi(const QString &percorso, std::span<const Sostituzione> sostituzioni,
                               std::span<const TSchedaMovimento> schede, std::span<const QByteArray> chiavi,
                               ChiaveDellaScheda chiaveDi, int attesaMs, const ChiaviLette &lette)
{
    Risultato r;
    if (!AllaPorta(percorso, schede, sostituzioni, r))
        return r;
    if (sostituzioni.empty())
        return AggiungiDentro(percorso, schede, chiavi, chiaveDi, attesaMs, lette, std::move(r));
    if (schede.empty())
        return SovrascriviDentro(percorso, sostituzioni, attesaMs, std::move(r));
    Presa p;
    qint64 lunghezza = 0;
    if (!PrendiPerSovrascrivere(p, percorso, sostituzioni, attesaMs, r, lunghezza))
        return r;
    const qint64 conta = lunghezza / kDim;
    std::vector<std::pair<qint64, QByteArray>> vecchie;
    std::map<qint64, size_t> ultima;
    if (!LeggiSostituite(p.fd(), conta, sostituzioni, vecchie, ultima, r))
        return r;
    if (!r.cambiate.empty()) {
        p.Chiudi();
        r.esito = Esito::Cambiata;
        return r;
    }
    return ScriviEAggiungi(p, percorso, conta, Cambi(vecchie, ultima, sostituzioni), schede, chiavi, chiaveDi, lette,
                           std::move(r));
}

Risultato RitoccaEAggiungi(const QString &percorso, const Ritocchi &ritocchi, std::span<const TSchedaMovimento> schede,
                           std::span<const QByteArray> chiavi, ChiaveDellaScheda chiaveDi, int attesaMs,
                           const ChiaviLette &lette)
{
    Risultato r;
    // Cards made beside the writer (primaDelleNuove) are checked once made.
    if (!AllaPorta(percorso, ritocchi.primaDelleNuove ? std::span<const TSchedaMovimento>() : schede, {}, r))
        return r;
    if (ritocchi.numeri.empty()) {
        if (ritocchi.primaDelleNuove) {
            ritocchi.primaDelleNuove();
            if (const QString perche = Rifiuto(Controllo(), percorso, schede); !perche.isEmpty())
                return Fallito(perche, r);
        }
        return AggiungiDentro(percorso, schede, chiavi, chiaveDi, attesaMs, lette, std::move(r));
    }
    Presa p;
    qint64 lunghezza = 0;
    if (!PrendiPerSovrascrivere(p, percorso, ritocchi.numeri, attesaMs, r, lunghezza))
        return r;
    const int fd = p.fd();
    const qint64 conta = lunghezza / kDim;
    // Each card read as it is now, under the lock, and changed by the caller.
    std::vector<Cambio> cambi;
    cambi.reserve(ritocchi.numeri.size());
    std::unique_ptr<char[]> ora(new char[2 * kDim]);
    char *const nuova = ora.get() + kDim;
    qint64 prima = 0;
    for (const qint64 n : ritocchi.numeri) {
        if (n < 1 || n > conta)
            return Fallito(QStringLiteral("la scheda %1 non \u00E8 in archivio").arg(n), r);
        if (n <= prima)
            return Fallito(QStringLiteral("la scheda %1 \u00E8 nominata due volte o fuori ordine").arg(n), r);
        prima = n;
        if (!fileregolare::LeggiEsattamenteDa(fd, ora.get(), kDim, (n - 1) * kDim))
            return Fallito(fileregolare::Motivo(), r);
        std::memcpy(nuova, ora.get(), kDim);
        if (!ritocchi.ritocca(n, nuova)) {
            r.cambiate.push_back(n);
            continue;
        }
        AggiungiCambio(cambi, n, ora.get(), nuova);
    }
    if (!r.cambiate.empty()) {
        p.Chiudi();
        r.esito = Esito::Cambiata;
        return r;
    }
    return ScriviEAggiungi(p, percorso, conta, cambi, schede, chiavi, chiaveDi, lette, std::move(r),
                           ritocchi.primaDelleNuove);
}

namespace {

// Keeps the old archive under the name a restore's journal points to: a
// second name for the same file where the file system allows it, a copy
// otherwise (FAT sticks know no links).
bool ConservaPrecedente(const QString &archivio, int fd)
{
    const QString precedente = diario::Precedente(archivio);
    ::unlink(Locale(precedente).constData());
    if (::link(Locale(archivio).constData(), Locale(precedente).constData()) == 0)
        return true;
    fileregolare::Descrittore copia(fileregolare::CreaNuovo(precedente, 0600));
    if (!copia.Valido())
        return false;
    const qint64 lunghezza = Lunghezza(fd);
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (qint64 fatti = 0; fatti < lunghezza;) {
        const qint64 n = std::min<qint64>(buf.size(), lunghezza - fatti);
        if (!fileregolare::LeggiEsattamenteDa(fd, buf.data(), n, fatti)
            || !fileregolare::ScriviTuttoDa(copia.fd(), buf.constData(), n, fatti)) {
            const int e = errno;
            ::unlink(Locale(precedente).constData());
            errno = e;
            return false;
        }
        fatti += n;
    }
    if (::fsync(copia.fd()) != 0 || !copia.Chiudi()) {
        const int e = errno;
        ::unlink(Locale(precedente).constData());
        errno = e;
        return false;
    }
    return true;
}

} // namespace

Risultato SostituisciAnni(const CartellaProgramma &cartella, std::span<const AnnoNuovo> anni,
                          const PrimaDiSostituire &prima, int attesaMs)
{
    Risultato r;
    if (anni.empty())
        return Fallito(QStringLiteral("nessun anno da sostituire"));
    // Held in the order of the years, so that two restores never wait for each other.
    std::vector<AnnoNuovo> ordine(anni.begin(), anni.end());
    std::sort(ordine.begin(), ordine.end(), [](const AnnoNuovo &a, const AnnoNuovo &b) { return a.anno < b.anno; });
    for (size_t i = 0; i < ordine.size(); ++i) {
        if (!cartella.Archivio(ordine[i].anno))
            return Fallito(QStringLiteral("anno non valido: %1").arg(ordine[i].anno));
        if (i > 0 && ordine[i].anno == ordine[i - 1].anno)
            return Fallito(QStringLiteral("anno ripetuto: %1").arg(ordine[i].anno));
    }
    struct Anno {
        QString archivio, nuovo;
        bool esisteva = false;
        Presa presa;
        fileregolare::Descrittore fdNuovo;
        bool conservato = false, diario = false, sostituito = false;
    };
    std::vector<std::unique_ptr<Anno>> tenuti;
    for (const AnnoNuovo &a : ordine) {
        auto t = std::make_unique<Anno>();
        t->archivio = *cartella.Archivio(a.anno);
        t->nuovo = a.file;
        struct stat st;
        t->esisteva = ::stat(Locale(t->archivio).constData(), &st) == 0;
        qint64 lunghezza = 0; // the year is replaced whole: its length does not count
        // (nor a torn tail: the copy before the restore keeps the year as it is)
        if (!PrendiPerScrivere(t->presa, t->archivio, true, attesaMs, r, lunghezza, false))
            return r;
        // The new file is held alone too before it takes the year's name, so
        // that nobody reads it before the restore takes effect.
        t->fdNuovo.Imposta(a.fd >= 0 ? ::fcntl(a.fd, F_DUPFD_CLOEXEC, 0) : fileregolare::Apri(t->nuovo, O_RDWR));
        if (!t->fdNuovo.Valido())
            return Fallito(QStringLiteral("%1: %2").arg(t->nuovo, fileregolare::Motivo()), r);
        if (a.fd < 0 && ::flock(t->fdNuovo.fd(), LOCK_EX | LOCK_NB) != 0 && !BlocchiNonOfferti(errno))
            return Fallito(QStringLiteral("%1: %2").arg(t->nuovo, fileregolare::Motivo()), r);
        tenuti.push_back(std::move(t));
    }
    if (prima) {
        QString errore;
        if (!prima(errore))
            return Fallito(errore, r);
    }
    const QString radice = cartella.Radice();
    QString gruppo;
    // Held for the whole restore, so that nobody takes it for a leftover.
    fileregolare::Descrittore g;
    for (int tentativo = 0; tentativo < 100 && gruppo.isEmpty(); ++tentativo) {
        const QString nome = radice + QStringLiteral("/.ripristino-%1.diario")
                                          .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        g.Imposta(fileregolare::CreaNuovo(nome, 0600));
        if (!g.Valido()) {
            if (errno == EEXIST)
                continue;
            return Fallito(fileregolare::Motivo(), r);
        }
        ::flock(g.fd(), LOCK_EX | LOCK_NB);
        QByteArray elenco;
        for (const auto &t : tenuti)
            elenco += QFileInfo(t->archivio).fileName().toUtf8() + '\n';
        if (!fileregolare::ScriviTuttoDa(g.fd(), elenco.constData(), elenco.size(), 0) || ::fsync(g.fd()) != 0) {
            const QString motivo = fileregolare::Motivo();
            ::unlink(Locale(nome).constData());
            return Fallito(motivo, r);
        }
        gruppo = nome;
    }
    if (gruppo.isEmpty())
        return Fallito(QStringLiteral("impossibile creare il diario del ripristino"), r);

    // Undoes what was done so far, before the restore took effect.
    const auto annulla = [&](const QString &motivo) {
        for (auto &t : tenuti) {
            if (t->sostituito) {
                if (t->conservato)
                    ::rename(Locale(diario::Precedente(t->archivio)).constData(), Locale(t->archivio).constData());
                else if (fileregolare::Tronca(t->fdNuovo.fd(), 0))
                    fileregolare::Sincronizza(t->fdNuovo.fd());
            } else if (t->conservato) {
                ::unlink(Locale(diario::Precedente(t->archivio)).constData());
            }
        }
        fileregolare::SincronizzaCartella(radice);
        for (auto &t : tenuti)
            if (t->diario)
                diario::Concludi(t->archivio);
        ::unlink(Locale(gruppo).constData());
        fileregolare::SincronizzaCartella(radice);
        return Fallito(motivo, r);
    };
    for (auto &t : tenuti) {
        if (t->esisteva) {
            if (!ConservaPrecedente(t->archivio, t->presa.fd()))
                return annulla(fileregolare::Motivo());
            t->conservato = true;
        }
        if (!diario::ScriviSostituzione(t->archivio, t->esisteva, gruppo))
            return annulla(fileregolare::Motivo());
        t->diario = true;
    }
    if (!fileregolare::SincronizzaCartella(radice))
        return annulla(fileregolare::Motivo());
    Passo(1);
    int passo = 1;
    for (auto &t : tenuti) {
        if (::fsync(t->fdNuovo.fd()) != 0 || ::rename(Locale(t->nuovo).constData(), Locale(t->archivio).constData()) != 0)
            return annulla(QStringLiteral("impossibile sostituire %1: %2").arg(t->archivio, fileregolare::Motivo()));
        t->sostituito = true;
        Passo(++passo);
    }
    if (!fileregolare::SincronizzaCartella(radice))
        return annulla(fileregolare::Motivo());
    // The moment the restore takes effect, for every year at once.
    if (::unlink(Locale(gruppo).constData()) != 0)
        return annulla(fileregolare::Motivo());
    fileregolare::SincronizzaCartella(radice);
    for (auto &t : tenuti) {
        ::unlink(Locale(diario::Precedente(t->archivio)).constData());
        diario::Concludi(t->archivio);
    }
    r.esito = Esito::Riuscito;
    return r;
}

Esito AggiungiSchede(const QString &percorso, std::span<const TSchedaMovimento> schede, int attesaMs, qint64 *primo)
{
    const Risultato r = Aggiungi(percorso, schede, {}, nullptr, attesaMs);
    if (primo)
        *primo = r.primo;
    return r.esito;
}

Esito SovrascriviScheda(const QString &percorso, qint64 n, const QByteArray &letta, const TSchedaMovimento &scheda,
                        int attesaMs)
{
    const Sostituzione s{n, letta, scheda};
    return Sovrascrivi(percorso, std::span(&s, 1), attesaMs).esito;
}

} // namespace archivio
