/*
 * Turns a batch of received files into a preview of the cards they would add, then writes the
 * chosen ones. PreparaFatture opens each file's envelope, reads its invoice and builds its cards
 * on two threads, while a third thread scans each year those cards fall in. It then names the
 * attached files and gives each card a state against the scanned years. Categories, notice days
 * and cards with a different amount can be changed on the returned Anteprima. Importa then takes
 * that same Anteprima: it writes the attached files, syncs them once, and only then hands each
 * year's new cards to the importers' apply.
 */
#include "import/scrittura.h"
#include "einvoice/schedeanno.h"
#include "einvoice/importazione.h"
#include "archive/valori.h"

#include "archive/presa.h"
#include "archive/scrittore.h"


#include "base/cp1252.h"
#include "archive/scansione.h"
#include "base/fileregolare.h"
#include "base/formato.h"
#include "base/paralleli.h"
#include "archive/archivio.h"
#include "einvoice/firma.h"
#include "register/importo.h"
#include "register/schedalogica.h"
#include "register/schedearchivio.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <thread>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fatture {

// Counts the lines in state s; each comparison adds 0 or 1.
int Anteprima::Conta(Stato s) const
{
    int n = 0;
    for (const RigaAnteprima &v : voci)
        n += v.stato == s;
    return n;
}

namespace {

// A bare name the card and the folder can hold: characters of the code page,
// no separators, cut to the field keeping the extension.
QString NomeAllegabile(const QString &nome)
{
    // Passed through the code page and back, as the card's field holds it, before separators and
    // control characters below become '_'.
    QString n = cp1252::Decodifica(cp1252::Codifica(nome));
    for (QChar &c : n)
        if (c == u'/' || c == u'\\' || c == u'?' || c.unicode() < 32 || c == u':' || c == u'*' || c == u'"'
            || c == u'<' || c == u'>' || c == u'|')
            c = u'_';
    n = n.trimmed();
    // A name left empty, or naming a directory entry, falls back to fattura.xml.
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        n = QStringLiteral("fattura.xml");
    // A long name keeps its first and last 100 characters, so the extension at the end survives: a
    // 250-character name loses the 50 in the middle.
    if (n.size() > 200)
        n = n.left(100) + n.right(100);
    return n;
}

// "IT01_A.xml.p7m" -> {"IT01_A", ".xml.p7m"}
std::pair<QString, QString> Estensione(const QString &nome)
{
    qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    // For a signed file the dot before ".p7m" is used instead, so "IT01_A.xml.p7m" splits at index
    // 6 rather than 10 and the double extension stays together.
    if (nome.endsWith(QLatin1String(".p7m"), Qt::CaseInsensitive)) {
        const qsizetype prima = nome.lastIndexOf(QLatin1Char('.'), punto - 1);
        if (prima > 0)
            punto = prima;
    }
    // A name with no dot, or whose only dot starts it, is all base, so a numbered variant is
    // appended after the whole name.
    if (punto <= 0)
        return {nome, QString()};
    return {nome.left(punto), nome.mid(punto)};
}

bool StessiByte(const QString &percorso, const QByteArray &dati)
{
    QByteArray c;
    // True only when the file reads successfully and matches dati byte for byte; a missing or
    // unreadable file counts as different.
    return fileregolare::LeggiTutto(percorso, dati.size(), c) == fileregolare::Lettura::Letta && c == dati;
}

// Names for the attached files: the name as received, unless the folder (or
// this import) already holds other bytes under it; the same bytes are reused.
void AssegnaNomi(Anteprima &a, const CartellaProgramma &cartella, const std::vector<char> &serve)
{
    QHash<QString, int> presi; // lower-case name -> file that takes it in this import
    // One slot per file; files that yield no card keep an empty name.
    a.allegato.assign(a.file.size(), QString());
    for (size_t i = 0; i < a.file.size(); ++i) {
        if (!serve[i])
            continue;
        const auto [base, ext] = Estensione(NomeAllegabile(a.file[i].nome));
        // Candidates run "a.pdf", "a_2.pdf", "a_3.pdf"… until one is free or already holds these
        // same bytes.
        for (int k = 1;; ++k) {
            const QString nome = k == 1 ? base + ext : QStringLiteral("%1_%2%3").arg(base).arg(k).arg(ext);
            const QString chiave = nome.toLower();
            // A name taken in this import is shared only by identical bytes, so two different
            // "a.pdf" become "a.pdf" and "a_2.pdf".
            if (presi.contains(chiave)) {
                if (a.file[static_cast<size_t>(presi.value(chiave))].dati == a.file[i].dati) {
                    a.allegato[i] = nome;
                    break;
                }
                continue;
            }
            const QString percorso = *cartella.Allegato(nome);
            // A name is free on disk when nothing is there or the same bytes already are, so
            // importing again reuses the stored file rather than copying it.
            if (!QFileInfo::exists(percorso) || StessiByte(percorso, a.file[i].dati)) {
                presi.insert(chiave, static_cast<int>(i));
                a.allegato[i] = nome;
                break;
            }
        }
    }
}

} // namespace

QStringList Anteprima::AnniNonLetti() const
{
    QStringList r;
    // Years whose scan failed, in the map's key order.
    for (const auto &[anno, l] : anni)
        if (!l.letto)
            r << anno;
    return r;
}


Anteprima PreparaFatture(std::vector<raccolta::FileRicevuto> file, const impostazioni::Ditta &ditta, const Scelta &scelta,
                  const CartellaProgramma &cartella, const QString &soloAnno,
                  const std::function<bool(int, int)> &avanzamento)
{
    Anteprima a;
    a.file = std::move(file);
    a.soloAnno = soloAnno;
    const int totale = static_cast<int>(a.file.size());
    std::vector<SchedeFattura> fatte(a.file.size());
    std::vector<QString> firme(a.file.size());
    std::vector<char> serve(a.file.size(), 0); // not vector<bool>: written by two threads

    // Each year the cards fall in is scanned once, beside the reading of the
    // files, from the moment its first card is read.
    AnniDaLeggere daLeggere;
    std::map<QString, AnnoLetto> letti;
    std::optional<paralleli::Accanto> scansione;
    if (totale > 0) {
        // A year asked for is scanned even if no card falls in it; otherwise years are queued only
        // as cards reveal them.
        if (!soloAnno.isEmpty())
            daLeggere.Aggiungi(soloAnno);
        scansione.emplace([&] {
            // Only this thread writes letti; it is moved into a.anni after the Attendi below.
            while (const auto anno = daLeggere.Prossimo())
                letti[*anno] = ScandisciAnno(cartella, *anno);
        });
    }
    // Each file is read on its own, so two threads share them: this one (which
    // tells the progress) and a helper.
    const auto leggi = [&](size_t i) {
        raccolta::FileRicevuto &f = a.file[i];
        SchedeFattura &s = fatte[i];
        // An error from when the file was received becomes the line's error without opening the
        // file.
        if (!f.errore.isEmpty()) {
            s.errore = f.errore;
            return;
        }
        // A broken envelope stops here; a good signature is remembered so every card line of the
        // file shows it.
        const firma::Contenuto c = firma::Apri(f.dati);
        if (c.tipo == firma::Tipo::Errata) {
            s.errore = c.errore;
            return;
        }
        if (c.tipo == firma::Tipo::Integra)
            firme[i] = firma::kFirmaIntegra;
        const fatturapa::EsitoLettura l = fatturapa::LeggiXml(c.xml);
        // A service file of the exchange system yields one note line and no card.
        if (!l.servizio.isEmpty()) {
            s.note << QStringLiteral("%1 del Sistema di Interscambio, non una fattura").arg(l.servizio);
            return;
        }
        if (!l.fattura) {
            s.errore = l.errore;
            return;
        }
        s = DaFattura(*l.fattura, ditta, scelta, f.nome, QString());
        // Only files with cards and no error get an attached name in AssegnaNomi.
        serve[i] = s.errore.isEmpty() && !s.schede.empty();
        // Years are queued while the scan may already be running, so scanning overlaps reading.
        if (soloAnno.isEmpty())
            for (const TSchedaMovimento &m : s.schede)
                daLeggere.Aggiungi(AnnoDellaScheda(m));
    };
    // Marks each index read, used after a stop to find the unbroken prefix.
    std::vector<std::atomic<bool>> fatto(a.file.size());
    std::atomic<int> prossimo{0}, contati{0};
    std::atomic<bool> basta{false};
    const auto lavora = [&] {
        // prossimo hands each index to one thread only, so each slot of fatte, firme and serve has
        // a single writer.
        for (int i; !basta && (i = prossimo++) < totale;) {
            leggi(static_cast<size_t>(i));
            fatto[static_cast<size_t>(i)] = true;
            ++contati;
        }
    };
    std::optional<paralleli::Accanto> aiuto;
    // A single file needs no helper thread.
    if (totale > 1)
        aiuto.emplace(lavora);
    for (int i; (i = prossimo++) < totale;) {
        // Progress is asked only on this thread; a false answer sets basta, and the helper stops
        // after the file it is on.
        if (avanzamento && !avanzamento(contati, totale)) {
            basta = true;
            break;
        }
        leggi(static_cast<size_t>(i));
        fatto[static_cast<size_t>(i)] = true;
        ++contati;
    }
    // The helper is joined before daLeggere.Fine, so no reader can queue a year after the queue is
    // closed.
    if (aiuto)
        aiuto->Attendi();
    daLeggere.Fine();
    if (basta) {
        // Stopped by the user: the files read without a gap before them are kept.
        size_t k = 0;
        // Example: with files 0, 1 and 3 read and 2 not, k stops at 2, so only files 0 and 1 stay,
        // though 3 was read.
        while (k < a.file.size() && fatto[k])
            ++k;
        a.file.resize(k);
        fatte.resize(k);
    }
    // A last call reports the kept count; its answer is ignored.
    if (avanzamento)
        avanzamento(static_cast<int>(a.file.size()), totale);

    if (scansione)
        scansione->Attendi();
    a.anni = std::move(letti);

    AssegnaNomi(a, cartella, serve);
    // Counterparts are keyed by partita IVA, else codice fiscale, the same key categorie.Di is
    // asked with below.
    QSet<QString> controparti;
    for (const SchedeFattura &s : fatte)
        for (const TSchedaMovimento &m : s.schede)
            controparti.insert(m.PartitaIva.isEmpty() ? m.CodFisc : m.PartitaIva);
    CategorieDalleSchede categorie(a.anni, cartella, controparti);
    QSet<QByteArray> inQuesta; // the same invoice twice in one choice is made once
    for (size_t i = 0; i < a.file.size(); ++i) {
        const SchedeFattura &s = fatte[i];
        RigaAnteprima base;
        base.origine = a.file[i].origine;
        base.file = static_cast<int>(i);
        // A file's error gives one Errore line and no card lines.
        if (!s.errore.isEmpty()) {
            base.stato = Stato::Errore;
            base.motivo = s.errore;
            a.voci.push_back(base);
            continue;
        }
        for (const QString &n : s.note) {
            RigaAnteprima v = base;
            v.stato = Stato::Nessuna;
            v.motivo = n;
            a.voci.push_back(v);
        }
        // States are tried in order, so a card both already in its year and repeated in this
        // choice is GiaImportata, not Doppione.
        for (size_t k = 0; k < s.schede.size(); ++k) {
            RigaAnteprima v = base;
            v.scheda = s.schede[k];
            v.scheda.File01 = a.allegato[i];
            v.chiave = s.chiavi[k];
            v.motivo = firme[i];
            v.anno = AnnoDellaScheda(v.scheda);
            const auto anno = a.anni.find(v.anno);
            if (!soloAnno.isEmpty() && v.anno != soloAnno) {
                v.stato = Stato::AltroAnno;
            } else if (anno == a.anni.end() || !anno->second.letto) {
                // A year that could not be read: nobody can tell whether its
                // cards are there already.
                v.stato = Stato::Errore;
                v.motivo = anno == a.anni.end()
                               ? QStringLiteral("l'anno %1 non è stato letto").arg(v.anno)
                               : archivio::PercheNonLetto(v.anno, anno->second.motivo, anno->second.occupato);
            } else if ((anno->second.chiavi.contains(v.chiave)
                           || anno->second.chiavi.contains(ChiaveSenzaImporto(v.chiave)))) {
                v.stato = Stato::GiaImportata;
            } else if (FattureDellAnno(anno->second).contains(ChiaveDellaFattura(v.chiave))) {
                v.stato = Stato::ImportoDiverso;
                v.motivo = QStringLiteral("fattura gi\u00E0 importata con importo diverso");
            } else if (inQuesta.contains(v.chiave)) {
                v.stato = Stato::Doppione;
            } else {
                v.stato = Stato::Nuova;
            }
            // Every key is recorded whatever its state, so only a card's first occurrence in the
            // selection can be Nuova.
            inQuesta.insert(v.chiave);
            // The category of the counterparty's last card, latest year first.
            if (v.stato == Stato::Nuova) {
                if (const auto c = categorie.Di(v.scheda.PartitaIva.isEmpty() ? v.scheda.CodFisc : v.scheda.PartitaIva)) {
                    // Marked as the line's own, so a general category from ApplicaScelta leaves
                    // it.
                    v.scheda.Categoria = Campo(*c, 50);
                    v.categoriaPropria = true;
                }
            }
            a.voci.push_back(v);
        }
    }
    return a;
}

EsitoImportazione Importa(Anteprima &a, const CartellaProgramma &cartella, const Passo &passo)
{
    EsitoImportazione e;
    // The new cards of each year, in the preview's order.
    // Each line's proposal, gathered by the importers' one plan into a change per year.
    std::vector<importazione::Proposta> proposte;
    proposte.reserve(a.voci.size());
    // A file's bytes are written only if at least one of its lines is Nuova.
    std::vector<bool> scrivere(a.file.size(), false);
    for (const RigaAnteprima &v : a.voci) {
        proposte.push_back(Proposta(v));
        if (v.stato == Stato::Nuova)
            scrivere[static_cast<size_t>(v.file)] = true;
    }
    importazione::Piano piano = importazione::Pianifica(proposte, cartella);
    // Nothing new and no invalid year: success without touching the disk.
    if (piano.cambi.empty() && piano.fuori.empty()) {
        e.riuscito = true;
        return e;
    }
    if (!QDir().mkpath(cartella.Allegati())) {
        e.errore = QStringLiteral("impossibile creare la cartella dei documenti allegati: %1").arg(fileregolare::Motivo());
        return e;
    }
    if (passo)
        passo(QStringLiteral("Scrittura dei documenti allegati..."));
    // Every attached file first, then one sync for all of them, then the cards that name them.
    for (size_t i = 0; i < a.file.size(); ++i) {
        if (!scrivere[i])
            continue;
        const QString destinazione = *cartella.Allegato(a.allegato[i]);
        // Looked for once: the same bytes (another import of the same
        // invoices at once put them there) are taken as they are.
        QByteArray presenti;
        const fileregolare::Lettura c = fileregolare::LeggiTutto(destinazione, a.file[i].dati.size(), presenti);
        if (c == fileregolare::Lettura::Letta && presenti == a.file[i].dati)
            continue;
        // Anything but a clean miss, an unreadable file included, stops the import before any card
        // is written.
        if (c != fileregolare::Lettura::Manca) {
            e.errore = QStringLiteral("nella cartella dei documenti allegati \u00E8 comparso un altro file %1").arg(a.allegato[i]);
            return e;
        }
        // Made durable together with the others, below.
        if (!fileregolare::ScriviIntero(destinazione, a.file[i].dati, -1, false)) {
            e.errore = QStringLiteral("impossibile scrivere il documento allegato %1: %2")
                           .arg(a.allegato[i], fileregolare::Motivo());
            return e;
        }
    }
    // If the single sync fails, no card naming these files is written.
    if (!fileregolare::SincronizzaFileSystem(cartella.Allegati())) {
        e.errore = QStringLiteral("impossibile rendere durevoli i documenti allegati: %1").arg(fileregolare::Motivo());
        return e;
    }
    QStringList errori;
    // Each invalid year is reported once, however many lines fall in it.
    for (const auto &[anno, i] : piano.fuori)
        if (!errori.contains(QStringLiteral("anno %1 non valido").arg(anno)))
            errori << QStringLiteral("anno %1 non valido").arg(anno);
    // Every year through the one apply of the importers (import/scrittura.h),
    // each in one change through the writer's door (which takes the day's copy).
    for (size_t k = 0; k < piano.cambi.size(); ++k) {
        importazione::CambioAnno &c = piano.cambi[k];
        // Slots of c.nuove are filled by index, so it must already hold one per entry of
        // piano.nuove[k], which maps them to preview lines.
        for (size_t j = 0; j < piano.nuove[k].size(); ++j)
            c.nuove[j] = a.voci[piano.nuove[k][j]].scheda;
        // The keys already in the year are looked for again by the writer,
        // under the year's lock: another import of the same invoices at the
        // same time adds each card once.
        const auto letto = a.anni.find(c.anno);
        c.lette = letto != a.anni.end() ? letto->second.identita : archivio::ChiaviLette{};
        // The pointer refers into a.anni, which must stay unchanged until Applica returns.
        c.lette.chiavi = letto != a.anni.end() ? &letto->second.chiavi : nullptr;
    }
    // Existing records give their keys through their Note field; progress for each year goes
    // through passo when one is given.
    const std::vector<importazione::EsitoAnno> esiti = importazione::Applica(
        cartella, piano.cambi, [](const RecordGrezzo &g) { return ChiaveNellaNota(g.Valore(::Campo::Note)); }, QDateTime(),
        archivio::kAttesa, [&passo](const QString &anno) {
            if (passo)
                passo(QStringLiteral("Importazione nell'anno %1...").arg(anno));
        });
    // esiti[i] is paired with piano.nuove[i] by position, so results must follow the order of
    // piano.cambi.
    for (size_t i = 0; i < esiti.size(); ++i) {
        const QString &anno = esiti[i].anno;
        const std::vector<size_t> &voci = piano.nuove[i];
        const archivio::Risultato &r = esiti[i].risultato;
        // Only the first warning of each kind is kept.
        if (!r.avviso.isEmpty() && e.avvisoBlocco.isEmpty())
            e.avvisoBlocco = r.avviso;
        if (!r.avvisoCopia.isEmpty() && e.avvisoCopia.isEmpty())
            e.avvisoCopia = r.avvisoCopia;
        switch (r.esito) {
        case archivio::Esito::Riuscito:
            break;
        case archivio::Esito::Occupato:
        case archivio::Esito::Cambiata:
        case archivio::Esito::Errore: {
            // A year that is occupied, changed or failed gives its reason, or a generic message
            // when none came, to the errors and to each of its lines; it counts as neither written
            // nor added.
            e.occupato = e.occupato || r.esito == archivio::Esito::Occupato;
            const QString perche =
                r.esito == archivio::Esito::Occupato
                    ? (r.motivo.isEmpty() ? schedalogica::kMessaggioOccupato : r.motivo)
                    : (r.motivo.isEmpty() ? schedalogica::kMessaggioAccesso
                                          : QStringLiteral("impossibile scrivere l'archivio %1: %2").arg(anno, r.motivo));
            errori << perche;
            // The cards of this year were not written: their lines say why.
            for (size_t k : voci) {
                a.voci[k].stato = Stato::Errore;
                a.voci[k].motivo = perche;
            }
            continue;
        }
        }
        // giaPresenti indexes the year's new cards, and piano.nuove maps them back to preview
        // lines; these are cards the writer found already there under the year's lock.
        for (size_t k : r.giaPresenti)
            a.voci[voci[k]].stato = Stato::GiaImportata;
        // The year's first added card is recorded only when something was added.
        if (r.aggiunte > 0)
            e.prime[anno] = r.primo;
        e.anniScritti << anno;
        e.aggiunte += static_cast<int>(r.aggiunte);
        e.giaPresenti += static_cast<int>(r.giaPresenti.size());
    }
    e.errore = errori.join(QLatin1Char('\n'));
    // Success means no invalid year and no failed year; the errors are joined one per line.
    e.riuscito = errori.isEmpty();
    return e;
}

importazione::Proposta Proposta(const RigaAnteprima &v)
{
    importazione::Proposta p;
    // Only Nuova lines carry an action, a year and a key; the others carry their state text as the
    // reason, with the action left at its default.
    if (v.stato == Stato::Nuova) {
        p.azione = importazione::Azione::Nuova;
        p.anno = v.anno;
        p.chiave = v.chiave;
    } else {
        p.motivo = TestoStato(v);
    }
    return p;
}

bool ApplicaScelta(Anteprima &a, const Scelta &scelta)
{
    // A blank notice means "0"; otherwise it must be an integer from 0 to 999 in at most three
    // characters, so " 12 " gives "12", while "-1", "1000" and "0012" are refused.
    const QString p = scelta.preavviso.trimmed().isEmpty() ? QStringLiteral("0") : scelta.preavviso.trimmed();
    bool numero = false;
    const int giorni = p.toInt(&numero);
    // On refusal nothing has been changed yet.
    if (!numero || giorni < 0 || giorni > 999 || p.size() > 3)
        return false;
    const QString categoria = Campo(scelta.categoria, 50);
    for (RigaAnteprima &v : a.voci) {
        if (v.stato == Stato::Errore || v.stato == Stato::Nessuna)
            continue;
        // Lines with a category of their own, found or chosen, keep it; all others take the
        // general one.
        if (!v.categoriaPropria)
            v.scheda.Categoria = categoria;
        v.scheda.Preavviso = p;
    }
    return true;
}

bool ScegliCategoria(RigaAnteprima &v, const QString &categoria)
{
    // Error and note lines have no card, so nothing is set and false tells the caller.
    if (v.stato == Stato::Errore || v.stato == Stato::Nessuna)
        return false;
    v.scheda.Categoria = Campo(categoria, 50);
    // Marked so a later ApplicaScelta does not overwrite it.
    v.categoriaPropria = true;
    return true;
}

int Anteprima::ImportaAncheImportiDiversi()
{
    int n = 0;
    // Every line with a different amount becomes Nuova, with a reason saying so; the count
    // returned may be zero.
    for (RigaAnteprima &v : voci)
        if (v.stato == Stato::ImportoDiverso) {
            v.stato = Stato::Nuova;
            v.motivo = QStringLiteral("importata per scelta: gi\u00E0 importata con importo diverso");
            ++n;
        }
    return n;
}

QString TestoStato(const RigaAnteprima &v)
{
    // Errore leaves the switch and gets its reason prefixed with "errore: ", as any value not
    // listed would.
    switch (v.stato) {
    case Stato::ImportoDiverso:
        return QStringLiteral("fattura gi\u00E0 importata con importo diverso");
    case Stato::Nuova:
        return QStringLiteral("nuova");
    case Stato::GiaImportata:
        return QStringLiteral("già importata");
    case Stato::Doppione:
        return QStringLiteral("doppione nella selezione");
    case Stato::AltroAnno:
        return QStringLiteral("altro anno");
    case Stato::Nessuna:
        return QStringLiteral("nessuna scheda: ") + v.motivo;
    case Stato::Errore:
        break;
    }
    return QStringLiteral("errore: ") + v.motivo;
}

// For an income card the payer is the counterpart, otherwise the beneficiary.
QString Controparte(const TSchedaMovimento &s) { return s.Entrata == kSi ? s.Pagatore : s.Beneficiario; }

QString Descrizione(const TSchedaMovimento &s)
{
    const bool entrata = s.Entrata == kSi;
    // For an expense this gives "Uscita Data scad. DataSca a Beneficiario Importo - Causale", each
    // name replaced by its field.
    return QStringLiteral("%1 %2 scad. %3 %4 %5 %6 - %7")
        .arg(entrata ? QStringLiteral("Entrata") : QStringLiteral("Uscita"), s.Data, s.DataSca,
             entrata ? QStringLiteral("da") : QStringLiteral("a"), entrata ? s.Pagatore : s.Beneficiario, s.Importo,
             s.Causale);
}

} // namespace fatture
