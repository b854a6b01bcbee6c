// The choices made on the review, and the registration of a statement into
// its years through the writer.
#include "bank/annoestratti.h"
#include "bank/chiavibanca.h"
#include "bank/nomi.h"
#include "bank/riconciliazione.h"
#include "planning/avvisi.h"
#include "vat/liquidazione.h"

#include "archive/valori.h"


#include "base/cp1252.h"
#include "archive/presa.h"
#include "archive/scansione.h"
#include "base/formato.h"
#include "base/ini.h"
#include "base/paralleli.h"
#include "base/testo.h"
#include "import/chiavi.h"
#include "import/scrittura.h"
#include "register/schedalogica.h"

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

// As the card holds it: Windows-1252, one line, cut to the field.
QString PerCampo(const QString &t, int capacita)
{
    QString s = testo::Semplificato(t);
    if (!cp1252::Rappresentabile(s))
        s = cp1252::Decodifica(cp1252::Codifica(s));
    return s.left(capacita).trimmed();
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

importazione::Proposta Anteprima::Proposta(const VoceRevisione &v) const
{
    importazione::Proposta p;
    if (v.stato == Stato::Nuova) {
        p.azione = importazione::Azione::Nuova;
        p.anno = v.annoNuova;
        p.chiave = v.chiave;
    } else if (v.stato == Stato::Saldata) {
        p.azione = importazione::Azione::Salda;
        for (int c : v.schede)
            p.salda.emplace_back(aperte[size_t(c)].anno, aperte[size_t(c)].numero);
    } else {
        p.motivo = v.motivo.isEmpty() ? TestoStato(v.stato) : v.motivo;
    }
    return p;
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
    // What each year gets, through the importers' one plan: cards to settle
    // and new cards.
    std::vector<importazione::Proposta> proposte;
    proposte.reserve(a.voci.size());
    for (const VoceRevisione &v : a.voci)
        proposte.push_back(a.Proposta(v));
    importazione::Piano piano = importazione::Pianifica(proposte, cartella);
    // A year the folder cannot hold, told once, as a year not written is.
    for (const auto &[anno, i] : piano.fuori)
        if (const QString t = QStringLiteral("anno %1: %2").arg(anno, importazione::AnnoNonValido(anno));
            !e.errori.contains(t))
            e.errori << t;
    e.riuscito = piano.fuori.empty();
    // The open card (index in a.aperte) a line settles in a year.
    const auto apertaDi = [&a](size_t voce, const QString &anno, qint64 numero) {
        for (int c : a.voci[voce].schede)
            if (a.aperte[size_t(c)].anno == anno && a.aperte[size_t(c)].numero == numero)
                return c;
        return -1;
    };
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
    std::vector<importazione::CambioAnno> &cambi = piano.cambi;
    const std::vector<std::vector<size_t>> &vociNuove = piano.nuove;
    for (size_t k = 0; k < cambi.size(); ++k) {
        importazione::CambioAnno &c = cambi[k];
        const QString &anno = c.anno;
        if (!c.ritocchi.numeri.empty()) {
            // The cards to settle are read again by the writer under its
            // lock, each of them still as the matching saw it (else nothing
            // is written, and everything is read and matched again), settled
            // and its note extended: two fields written into its bytes, the
            // rest left as it is then.
            const std::map<qint64, size_t> &perNumero = piano.saldate[k];
            const std::map<qint64, qint64> &parzialiAnno = parziali[anno];
            std::map<qint64, QByteArray> &originaliAnno = originali[anno];
            c.ritocchi.ritocca = [&a, &perNumero, &parzialiAnno, &originaliAnno, apertaDi, anno](qint64 numero,
                                                                                                char *dati) {
                const auto it = perNumero.find(numero);
                RecordGrezzo r;
                r.numero = numero;
                r.dati = dati;
                const int aperta = it == perNumero.end() ? -1 : apertaDi(it->second, anno, numero);
                if (aperta < 0 || Impronta(r) != a.aperte[size_t(aperta)].impronta)
                    return false;
                const VoceRevisione &v = a.voci[it->second];
                if (const auto p = parzialiAnno.find(numero); p != parzialiAnno.end()) {
                    originaliAnno[numero] = QByteArray(dati, TSchedaMovimento::kDimensione);
                    const bool entrata = a.aperte[size_t(aperta)].entrata;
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
        if (const auto l = a.chiaviAnni.find(anno); l != a.chiaviAnni.end() && l->second.first.lunghezza >= 0) {
            c.lette = l->second.first;
            c.lette.chiavi = &l->second.second;
        }
        // The rests of the cards split, after the new cards: no key of their own.
        c.nuove.resize(vociNuove[k].size() + parziali[anno].size());
        c.chiavi.resize(c.nuove.size());
    }
    // The new cards of the lines: in a year where the writer settles cards,
    // made by a helper while it reads and writes them, waited for before it
    // appends; else now, on two threads. The rests of the cards split are
    // made from the cards as the writer found them, after it settled them.
    std::vector<QString> nomiFile;
    for (const FileLetto &f : a.file)
        nomiFile.push_back(f.origine.section(u'/', -1));
    std::vector<paralleli::Accanto> aiuti;
    aiuti.reserve(cambi.size());
    for (size_t k = 0; k < cambi.size(); ++k) {
        const auto delleRighe = [&a, &nomiFile, &c = cambi[k], &quali = vociNuove[k]](size_t da, size_t fino) {
            for (size_t j = da; j < fino; ++j) {
                const VoceRevisione &v = a.voci[quali[j]];
                c.nuove[j] = NuovaScheda(v.riga, nomiFile[size_t(v.file)], v.chiave, a.ditta, v.categoriaNuova);
            }
        };
        paralleli::Accanto *aiuto = nullptr;
        if (cambi[k].ritocchi.numeri.empty())
            InDueMeta(vociNuove[k].size(), delleRighe);
        else
            aiuto = &aiuti.emplace_back([delleRighe, n = vociNuove[k].size()] { delleRighe(0, n); });
        const auto fai = [aiuto, &c = cambi[k], &quali = vociNuove[k], &parzialiAnno = parziali[cambi[k].anno],
                          &originaliAnno = originali[cambi[k].anno], anno = cambi[k].anno] {
            if (aiuto)
                aiuto->Attendi();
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
                // The user's note kept whole, the words saying where the rest comes from shortened first.
                s.Note = importazione::NotaConChiave(
                    s.Note, QStringLiteral("Resto della scheda %1/%2 dopo un pagamento parziale di %3")
                                .arg(anno)
                                .arg(numero)
                                .arg(valori::TestoSenzaSegno(pagato)));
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
            // The card put off on the reminders' panel: its rest stays put off as long.
            if (!avvisi::PortaRinvio(cartella, cambi[k].anno, n, resto))
                e.avvisi << QStringLiteral("Il rinvio dell'avviso della scheda %1/%2 non si \u00E8 potuto portare sulla "
                                           "scheda %1/%3 del resto.")
                                .arg(cambi[k].anno).arg(n).arg(resto);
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
        && !ini::Scrivi(cartella.FileImpostazioni(), SezioneEscluse(), escluse, ini::kFileImpostazioni))
        e.avvisi << QStringLiteral("Le righe escluse non si sono potute ricordare nelle impostazioni: alla prossima "
                                   "lettura compariranno di nuovo.");
    return e;
}

} // namespace banca
