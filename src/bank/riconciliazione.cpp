#include "bank/riconciliazione.h"


#include "base/memoria.h"
#include "base/paralleli.h"
#include "base/xml.h"

#include "base/cp1252.h"
#include "base/ini.h"
#include "import/chiavi.h"
#include "import/raccolta.h"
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

#include "bank/annoestratti.h"
#include "bank/chiavibanca.h"
#include "bank/nomi.h"
#include "bank/numerifattura.h"

namespace banca {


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

int Anteprima::Conta(Stato s) const
{
    return int(std::count_if(voci.begin(), voci.end(), [s](const VoceRevisione &v) { return v.stato == s; }));
}

std::pair<QString, qint64> Anteprima::SchedaDellaVoce(const VoceRevisione &v, int candidato) const
{
    if (candidato >= 0 && size_t(candidato) < aperte.size())
        return {aperte[size_t(candidato)].anno, aperte[size_t(candidato)].numero};
    if (v.stato == Stato::Saldata && !v.schede.empty())
        return {aperte[size_t(v.schede.front())].anno, aperte[size_t(v.schede.front())].numero};
    if (!v.giaIn.isEmpty())
        return {v.giaIn.section(u'/', 0, 0), v.giaIn.section(u'/', 1, 1).toLongLong()};
    return {};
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

Anteprima PreparaDa(std::vector<std::pair<QString, QByteArray>> file, const CartellaProgramma &cartella,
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
            // The bytes handed over: given back as soon as the reader is done with them.
            banca::Lettura l = Leggi(std::move(file[i].second), f.origine.section(u'/', -1), profilo);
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
    // The years the dates suggest, looked for in the bytes (a few places of
    // each file) before the helper starts reading and giving them back.
    std::set<int> ipotesi;
    qint64 byte = 0;
    for (const auto &[origine, dati] : file) {
        AnniNelleDate(dati, ipotesi);
        byte += dati.size();
    }
    xml::PreparaXml();
    paralleli::Accanto lettore(leggi);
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
    // What the reading kept is freed beside the matching. The reader's
    // helper thread made and let go of the file's bytes, text and cells in
    // its own part of the heap, which the lines made next do not reuse: the
    // heap freed is then given back to the system, beside the matching too.
    paralleli::Accanto liberatore([r = std::move(resti), grande = byte > memoria::kGrandeLettura]() mutable {
        r.clear();
        if (grande)
            memoria::RestituisciLiberata();
    });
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
            // The statement's lines are the review's now: their husks go at once.
            std::vector<Riga>().swap(e.righe);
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
    // What the keys and the other formats needed is let go before the
    // matching, which builds its own: the review's peak of memory is there.
    inQuesta = QSet<QByteArray>();
    PerDataImporto().swap(perDataImporto);
    std::vector<size_t>().swap(senzaChiave);
    std::set<size_t>().swap(reclamate);
    prese = QSet<QString>();
    std::vector<Letti::Saldata>().swap(l.saldate);
    l.testiSaldate = QByteArray();
    l.chiavi = QHash<QByteArray, QString>();
    decltype(l.daEstratto)().swap(l.daEstratto);
    l.testiDaEstratto = QByteArray();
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
            ini::LeggiSezione(cartella.FileImpostazioni(), SezioneEscluse(), ini::kFileImpostazioni);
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
    std::map<int, QString> nomiAnni; // one string for each year, shared by its lines
    for (const size_t q : quali) {
        VoceRevisione &v = a.voci[q];
        if (v.stato != Stato::Nuova)
            continue;
        const int anno = v.riga.contabile.year();
        auto nomeAnno = nomiAnni.find(anno);
        if (nomeAnno == nomiAnni.end())
            nomeAnno = nomiAnni.emplace(anno, QString::number(anno)).first;
        v.annoNuova = nomeAnno->second;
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
    std::vector<importazione::FileRaccolto> raccolti = importazione::RaccogliFile(percorsi, NomeDiEstratto);
    std::vector<std::pair<QString, QByteArray>> file;
    std::vector<QString> errori;
    for (importazione::FileRaccolto &f : raccolti) {
        file.emplace_back(f.origine, std::move(f.dati)); // held once, given back once read
        errori.push_back(f.errore);
    }
    raccolti.clear();
    Anteprima a = PreparaDa(std::move(file), cartella, profilo);
    for (size_t i = 0; i < errori.size(); ++i)
        if (!errori[i].isEmpty())
            a.file[i].errore = errori[i];
    return a;
}

} // namespace banca
