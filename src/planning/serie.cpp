/*
 * Builds and manages series of copies of a card, all tied together by a mark "[Serie anno/numero]"
 * at the end of their notes. PreparaSerie builds the copies in memory and Scrivi appends them to
 * each year's archive. Trova and Elenca scan every year for the cards bearing a mark.
 * AggiornaSuccessive and AnnullaDal rewrite the unsettled members through CambiaDal.
 * MarcaNellaNota is the single test of membership, and every lookup compares marks byte for byte
 * in cp1252.
 */
#include "planning/serie.h"
#include "archive/valori.h"

#include "base/cp1252.h"
#include "archive/scansione.h"
#include "archive/scrittore.h"
#include "base/formato.h"
#include "base/testo.h"
#include "einvoice/importazione.h"
#include "import/scrittura.h"
#include "lists/elenco.h"
#include "planning/anni.h"
#include "base/calendario.h"
#include "register/schedalogica.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>

namespace serie {

namespace {

// The fixed start of every mark, which MarcaNellaNota searches for from the end of the note.
const QByteArrayView kInizioMarca = "[Serie ";

// The note of a copy: the card's own, without the keys that name another card
// (the invoice's key, the mark of an earlier series), then this series' mark,
// kept whole at the end as the import keeps its key.
QString NotaDellaCopia(const QString &nota, const QString &marca)
{
    // A copy starts clean: no key of the invoice or the bank line that paid
    // the card, no mark of another series, no words of a settlement; the
    // user's words stay, then the series' mark.
    static const QRegularExpression chiavi(QStringLiteral("\\[(?:[A-Z]{2,4}|Serie) [^\\[\\]]*\\]"));
    // The sentence a settlement adds to a note, removed so that a copy does not look settled.
    static const QRegularExpression saldata(QStringLiteral("Saldata con l'estratto conto del \\d{2}/\\d{2}/\\d{4}"));
    QString base = nota;
    base.remove(chiavi);
    base.remove(saldata);
    base = base.simplified();
    const int capacita = 250;
    if (base.isEmpty())
        return marca;
    // Cuts the user's words so that they, a space and the mark fit in 250 characters. A
    // 15-character mark leaves 234 characters of text, and the mark is never cut.
    return testo::Trimmed(base.left(capacita - 1 - int(marca.size()))) + QLatin1Char(' ') + marca;
}

} // namespace

QString Marca(const QString &anno, qint64 numero)
{
    return QStringLiteral("[Serie %1/%2]").arg(anno).arg(numero);
}

// Works on raw bytes, so it can read the note field of an archive record directly without decoding
// it.
QByteArrayView MarcaNellaNota(QByteArrayView nota)
{
    // Wherever the note holds it (a settlement may have written after it):
    // the last mark "[Serie AAAA/N]" that is whole.
    for (qsizetype inizio = nota.lastIndexOf(kInizioMarca); inizio >= 0;
         inizio = inizio > 0 ? nota.lastIndexOf(kInizioMarca, inizio - 1) : -1) {
        const qsizetype fine = nota.indexOf(']', inizio);
        // A start with no closing bracket after it is skipped, and the search goes on with the
        // earlier occurrences.
        if (fine < 0)
            continue;
        // "AAAA/N" inside: four digits, a slash, one digit or more.
        const QByteArrayView dentro = nota.sliced(inizio + kInizioMarca.size(), fine - inizio - kInizioMarca.size());
        // "1234/5" passes. "12/345" fails because of the position of the slash, and "1234/" fails
        // because it is too short.
        bool valida = dentro.size() >= 6 && dentro[4] == '/';
        for (qsizetype i = 0; valida && i < dentro.size(); ++i)
            valida = i == 4 || (dentro[i] >= '0' && dentro[i] <= '9');
        if (valida)
            return nota.sliced(inizio, fine - inizio + 1);
    }
    return {};
}

QString MarcaNellaNota(const QString &nota)
{
    // Encoded to cp1252 so that notes from the screen and raw records go through the same byte
    // scan; the mark found is decoded back.
    const QByteArray b = cp1252::Codifica(testo::Trimmed(nota));
    return cp1252::Decodifica(MarcaNellaNota(QByteArrayView(b)).toByteArray());
}

Date DateDellaCopia(const QDate &data, const QDate &scadenza, const Richiesta &r, int k)
{
    // Copy k is always shifted from the original card by k times the interval, never from the copy
    // before it. With a 3-month interval, copy 4 lies 12 months after the card.
    Date d{calendario::SpostaMesi(data, k * r.ogniMesi), calendario::SpostaMesi(scadenza, k * r.ogniMesi)};
    // Only the due date moves to a working day. The operation date keeps its place in the series.
    if (r.lavorativo)
        d.scadenza = calendario::ProssimoLavorativo(d.scadenza);
    return d;
}

Piano PreparaSerie(const TSchedaMovimento &scheda, const QString &anno, qint64 numero, const Richiesta &r)
{
    Piano p;
    // Only the intervals listed in kIntervalli are accepted.
    if (std::find(kIntervalli.begin(), kIntervalli.end(), r.ogniMesi) == kIntervalli.end()) {
        p.errore = QStringLiteral("l'intervallo deve essere di 1, 2, 3, 6 o 12 mesi");
        return p;
    }
    const std::optional<QDate> data = formato::LeggiData(testo::Trimmed(scheda.Data));
    const std::optional<QDate> scadenza = formato::LeggiData(testo::Trimmed(scheda.DataSca));
    if (!data || !scadenza) {
        p.errore = QStringLiteral("la scheda non ha una data operazione e una data di scadenza valide");
        return p;
    }
    int volte = r.volte;
    // Counts the copies whose operation date is on or before fino. It stops one past
    // kMassimoCopie, so a date that is too far ahead is refused below instead of being quietly
    // capped.
    if (r.fino) {
        volte = 0;
        while (volte <= kMassimoCopie && DateDellaCopia(*data, *scadenza, r, volte + 1).data <= *r.fino)
            ++volte;
    }
    if (volte < 1) {
        p.errore = r.fino ? QStringLiteral("nessuna copia cade entro il %1").arg(formato::TestoData(*r.fino))
                          : QStringLiteral("il numero di copie deve essere almeno 1");
        return p;
    }
    if (volte > kMassimoCopie) {
        p.errore = QStringLiteral("al massimo %1 copie per volta").arg(kMassimoCopie);
        return p;
    }
    const QString marca = Marca(anno, numero);
    for (int k = 1; k <= volte; ++k) {
        const Date d = DateDellaCopia(*data, *scadenza, r, k);
        // One copy beyond year 9999 rejects the whole plan, so no series is ever written only in
        // part for this reason.
        if (d.data.year() > 9999 || d.scadenza.year() > 9999) {
            p.copie.clear();
            p.errore = QStringLiteral("le date delle copie andrebbero oltre l'anno 9999");
            return p;
        }
        // Unpaid and clean, made by the card screen's own Duplica (not
        // settled, no attachments), and no receipt or settlement of the
        // card copied either.
        TSchedaMovimento c = scheda;
        schedalogica::Duplica(c, d.data);
        // Duplica gives the copy its new operation date, and the due date is then set from the
        // date computed by DateDellaCopia, including any move to a working day.
        c.DataSca = formato::TestoData(d.scadenza);
        c.Ricevuta.clear();
        c.Note = NotaDellaCopia(scheda.Note, marca);
        p.copie.push_back(c);
    }
    return p;
}

EsitoSerie Scrivi(const CartellaProgramma &cartella, const std::vector<TSchedaMovimento> &copie)
{
    EsitoSerie e;
    // A std::map keeps the years in ascending order, so the archives are written earliest year
    // first.
    std::map<int, std::vector<TSchedaMovimento>> perAnno;
    for (const TSchedaMovimento &c : copie)
        if (const auto d = formato::LeggiData(testo::Trimmed(c.Data)))
            perAnno[d->year()].push_back(c);
    for (const auto &[a, schede] : perAnno) {
        // Years are padded to four digits, so year 5 is written as "0005".
        const QString anno = QString::number(a).rightJustified(4, QLatin1Char('0'));
        const std::optional<QString> percorso = cartella.Archivio(anno);
        if (!percorso) {
            e.errore = QStringLiteral("anno %1 non valido").arg(anno);
            return e;
        }
        // Aggiungi appends the year's copies in one call and returns the number of the first. The
        // code numbers the rest one after another from it.
        const archivio::Risultato r = archivio::Aggiungi(*percorso, schede);
        if (!r.Riuscito()) {
            // Tells the caller whether the archive was busy rather than failing, so that a later
            // try can succeed.
            e.occupato = r.esito == archivio::Esito::Occupato;
            e.errore = r.motivo.isEmpty() ? QStringLiteral("impossibile scrivere l'archivio %1").arg(anno) : r.motivo;
            // Returns at the first failing year. The cards of the earlier years stay written and
            // listed in e.fatte.
            return e;
        }
        for (qint64 i = 0; i < qint64(schede.size()); ++i)
            e.fatte.push_back({anno, r.primo + i, schede[size_t(i)]});
    }
    return e;
}

// The mark must match exactly, so "[Serie 2024/1]" does not match "[Serie 2024/12]". Cards whose
// date cannot be read are left out.
std::vector<Membro> Trova(const CartellaProgramma &cartella, const QString &marca, const QDate &dal)
{
    std::vector<Membro> trovati;
    const QByteArray cercata = cp1252::Codifica(marca);
    pianificazione::ScandisciAnni(cartella, [&](const QString &anno, const RecordGrezzo &r) {
        if (MarcaNellaNota(r.Valore(::Campo::Note)) != QByteArrayView(cercata))
            return true;
        const std::optional<QDate> data = valori::Data(r.Valore(::Campo::Data));
        if (data && (!dal.isValid() || *data >= dal))
            trovati.push_back({anno, r.numero, *data});
        return true;
    });
    // A stable sort keeps members with the same date in the order the scan found them.
    std::stable_sort(trovati.begin(), trovati.end(), [](const Membro &a, const Membro &b) { return a.data < b.data; });
    return trovati;
}

namespace {

// The unsettled cards of the series `marca` whose operation date is on or
// after `dal` (invalid: all), each made anew by `cambia` from the card as
// read, written over year by year through the year's writer, the years in
// order, stopping at the first that fails; with `adesso`, each year changed
// after its day's automatic copy.
EsitoAggiornamento CambiaDal(const CartellaProgramma &cartella, const QString &marca, const QDate &dal,
                             const std::function<TSchedaMovimento(TSchedaMovimento)> &cambia,
                             const std::optional<QDateTime> &adesso)
{
    EsitoAggiornamento e;
    const QByteArray cercata = cp1252::Codifica(marca);
    for (const QString &anno : pianificazione::Anni(cartella)) {
        const std::optional<QString> percorso = cartella.Archivio(anno);
        if (!percorso)
            continue;
        importazione::CambioAnno c;
        c.anno = anno;
        const bool letto = ScandisciArchivio(
            *percorso,
            [&](const RecordGrezzo &r) {
                // Only cards with exactly this mark and a settled field equal to "No" can be
                // changed.
                if (MarcaNellaNota(r.Valore(::Campo::Note)) != QByteArrayView(cercata)
                    || r.Valore(::Campo::Saldato) != QByteArrayView("No"))
                    return true;
                const std::optional<QDate> data = valori::Data(r.Valore(::Campo::Data));
                if (!data || *data < dal)
                    return true;
                c.sostituzioni.push_back({r.numero, QByteArray(r.dati, TSchedaMovimento::kDimensione), cambia(r.Scheda())});
                return true;
            },
            false);
        if (!letto) {
            e.errore = QStringLiteral("impossibile leggere l'archivio %1").arg(anno);
            return e;
        }
        if (c.sostituzioni.empty())
            continue;
        // With a time set, the year goes through importazione::Applica as a single year and takes
        // that year's result; otherwise it is overwritten directly.
        const archivio::Risultato r = adesso ? importazione::Applica(cartella, {c}, nullptr, *adesso).front().risultato
                                             : archivio::Sovrascrivi(*percorso, c.sostituzioni);
        if (!r.Riuscito()) {
            e.errore = r.esito == archivio::Esito::Cambiata
                           ? QStringLiteral("una scheda dell'anno %1 è stata modificata da un altro programma").arg(anno)
                           : (r.motivo.isEmpty() ? QStringLiteral("impossibile scrivere l'archivio %1").arg(anno) : r.motivo);
            return e;
        }
        // Counted only after a year is written successfully. After a failure, cambiate covers only
        // the years written before it.
        e.cambiate += int(c.sostituzioni.size());
    }
    return e;
}

} // namespace

// The list leaves out the dates, the settled state and the note, so each later card keeps its own
// dates and its mark.
EsitoAggiornamento AggiornaSuccessive(const CartellaProgramma &cartella, const QString &marca, const QDate &dopo,
                                      const TSchedaMovimento &modello)
{
    // The fields a change of the series carries to its later cards.
    static constexpr QString TSchedaMovimento::*kCampi[] = {
        &TSchedaMovimento::Entrata,     &TSchedaMovimento::Uscita,      &TSchedaMovimento::Causale,
        &TSchedaMovimento::Promemoria,  &TSchedaMovimento::Preavviso,   &TSchedaMovimento::Importo,
        &TSchedaMovimento::ImportoSegnato, &TSchedaMovimento::Pagatore, &TSchedaMovimento::RecapitoPag,
        &TSchedaMovimento::CodFisc,     &TSchedaMovimento::PartitaIva,  &TSchedaMovimento::Categoria,
        &TSchedaMovimento::Email,       &TSchedaMovimento::Pagamento,   &TSchedaMovimento::Beneficiario,
        &TSchedaMovimento::RecapitoBen, &TSchedaMovimento::Tariffa};
    // Starts the day after dopo, so the model card and any other member of the same day are not
    // touched.
    return CambiaDal(
        cartella, marca, dopo.addDays(1),
        [&](TSchedaMovimento s) {
            for (QString TSchedaMovimento::*campo : kCampi)
                s.*campo = modello.*campo;
            return s;
        },
        std::nullopt);
}

QString Riga(const Fatta &f)
{
    return QStringLiteral("%1/%2\t%3\t%4").arg(f.anno).arg(f.numero).arg(testo::Trimmed(f.scheda.Data),
                                                                       testo::Trimmed(f.scheda.DataSca));
}

// A card that is already in a series keeps that series' mark. Any other card would start a new
// series named after itself.
QString MarcaDellaScheda(const QString &anno, qint64 numero, const QString &nota)
{
    const QString propria = MarcaNellaNota(nota);
    return propria.isEmpty() ? Marca(anno, numero) : propria;
}

// Compares trimmed text, so the prefix is recognised whatever spacing surrounds the causale.
bool Annullata(const QString &causale) { return testo::Trimmed(causale).startsWith(kAnnullata.trimmed()); }

TSchedaMovimento Annulla(const TSchedaMovimento &scheda)
{
    TSchedaMovimento a = scheda;
    const bool entrata = testo::Trimmed(scheda.Entrata) == kSi;
    a.Importo = QStringLiteral("0,00");
    // The amount becomes zero, but its sign still follows the card's Entrata flag.
    a.ImportoSegnato = (entrata ? QStringLiteral("+") : QStringLiteral("-")) + a.Importo;
    a.Saldato = kSi;
    // The prefix is added only once, so annulling a card a second time leaves its causale as it
    // is.
    if (!Annullata(scheda.Causale))
        a.Causale = (kAnnullata + testo::Trimmed(scheda.Causale)).left(250);
    return a;
}

Elenco Elenca(const CartellaProgramma &cartella, const QString &marca)
{
    Elenco e;
    const QByteArray cercata = cp1252::Codifica(marca);
    std::vector<std::pair<QDate, SchedaSerie>> trovate;
    // nonLetti records what ScandisciAnni returned about the archives it could not read, while the
    // cards it did read are still listed.
    e.nonLetti = pianificazione::ScandisciAnni(cartella, [&](const QString &anno, const RecordGrezzo &r) {
        if (MarcaNellaNota(r.Valore(::Campo::Note)) != QByteArrayView(cercata))
            return true;
        const auto testo = [&](::Campo c) {
            const QByteArrayView v = r.Valore(c);
            return cp1252::Decodifica(v.data(), v.size());
        };
        SchedaSerie v;
        v.anno = anno;
        v.numero = r.numero;
        v.data = testo(::Campo::Data);
        v.scadenza = testo(::Campo::DataSca);
        v.importo = testo(::Campo::ImportoSegnato);
        // The settled flag is compared as raw archive bytes, not as decoded text.
        v.saldata = r.Valore(::Campo::Saldato) == QByteArrayView("S\xEC");
        v.annullata = Annullata(testo(::Campo::Causale));
        trovate.emplace_back(valori::Data(r.Valore(::Campo::Data)).value_or(QDate()), std::move(v));
        return true;
    });
    // Sorted by operation date, with a stable sort keeping the scan order on ties. The dates are
    // then dropped and only the entries are kept.
    std::stable_sort(trovate.begin(), trovate.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[d, v] : trovate)
        e.voci.push_back(std::move(v));
    return e;
}

EsitoAggiornamento AnnullaDal(const CartellaProgramma &cartella, const QString &marca, const QDate &dal,
                              const QDateTime &adesso)
{
    // Unlike AggiornaSuccessive, dal is inclusive here, and the time is passed so each year goes
    // through importazione::Applica.
    return CambiaDal(cartella, marca, dal, [](const TSchedaMovimento &s) { return Annulla(s); }, adesso);
}

// An annulled card is reported as "annullata" even though Annulla also marks it settled, because
// that test comes first.
QString Riga(const SchedaSerie &v)
{
    return QStringLiteral("%1/%2\t%3\t%4\t%5\t%6")
        .arg(v.anno)
        .arg(v.numero)
        .arg(v.data, v.scadenza, v.importo,
             v.annullata ? QStringLiteral("annullata") : v.saldata ? QStringLiteral("saldata") : QStringLiteral("da saldare"));
}

} // namespace serie
