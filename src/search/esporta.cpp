/*
 * Turns the year's archive of movement cards into an HTML table that spreadsheet programs open as
 * a worksheet, and into CSV. The table can come from an in-memory grid or be streamed straight
 * from the archive scan. Griglia packs every cell into one byte buffer, with per-row start offsets
 * and per-cell end offsets. Carica fills the grid through ScandisciArchivio, and Scrivi writes it
 * out with edits laid over chosen cells. Esporta skips the grid and writes each scanned record as
 * it arrives. Both writers go through Scrittore, which buffers the output, escapes & < > and keeps
 * the first write failure. Carica and Esporta pad to the same row count.
 */
#include "search/esporta.h"

#include <QSet>
#include "search/csv.h"

#include "base/cp1252.h"
#include "base/salvataggio.h"
#include "base/testo.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <charconv>
#include <cstring>
#include <memory>

namespace esporta {

// Grid columns in order, each with a name, header text and width. Column 0 is the card number;
// IntestazioneDellEsportazione and Csv read the headers from here.
const std::array<Colonna, kNumeroColonne> kColonne = {{
    {"colNum", QStringLiteral("N."), 60},
    {"colTipo", QStringLiteral("Tipo movimento"), 150},
    {"colData", QStringLiteral("Data operazione"), 150},
    {"colCausale", QStringLiteral("Causale"), 300},
    {"colPromemoria", QStringLiteral("Promemoria"), 300},
    {"colDataSca", QStringLiteral("Data scadenza"), 150},
    {"colPreavviso", QStringLiteral("Giorni preavviso"), 120},
    {"colTotale", QStringLiteral("Importo in euro"), 150},
    {"colPagatore", QStringLiteral("Pagatore"), 250},
    {"colRecapitoPag", QStringLiteral("Recapito"), 250},
    {"colCodFisc", QStringLiteral("Codice fiscale"), 200},
    {"colPartitaIva", QStringLiteral("Partita IVA"), 180},
    {"colCategoria", QStringLiteral("Categoria"), 250},
    {"colEmail", QStringLiteral("E-mail"), 200},
    {"colPagamento", QStringLiteral("Modalit\u00E0 pagamento"), 250},
    {"colBeneficiario", QStringLiteral("Beneficiario"), 250},
    {"colRecapitoBen", QStringLiteral("Recapito"), 250},
    {"colRicevuta", QStringLiteral("CRO o Ricevuta n."), 250},
    {"colNote", QStringLiteral("Note"), 300},
    {"colTariffa", QStringLiteral("Tariffa applicata"), 250},
    {"colSaldato", QStringLiteral("Saldato"), 100},
}};

const QString kTestoGuida = QStringLiteral(
    "Il pulsante di esportazione trasferisce tutti i movimenti in entrata e in uscita di un anno solare in "
    "un foglio di lavoro di Microsoft Excel, che pu\u00F2 essere aperto da qualsiasi programma in grado di "
    "gestire i file in formato XLS."
    "\r\n\r\n"
    "Facendo clic sull'icona di Excel nella finestra che contiene la griglia, il file viene creato "
    "immediatamente e pu\u00F2 essere aperto rispondendo S\u00EC alla domanda che segue."
    "\r\n\r\n"
    "Il file cos\u00EC ottenuto pu\u00F2 essere poi salvato su disco con qualsiasi nome.");

namespace {

// The fields of columns 2 to 20.
constexpr std::array<Campo, 19> kCampiColonne = {
    Campo::Data,        Campo::Causale,     Campo::Promemoria,   Campo::DataSca,  Campo::Preavviso,
    Campo::ImportoSegnato, Campo::Pagatore, Campo::RecapitoPag,  Campo::CodFisc,  Campo::PartitaIva,
    Campo::Categoria,   Campo::Email,       Campo::Pagamento,    Campo::Beneficiario, Campo::RecapitoBen,
    Campo::Ricevuta,    Campo::Note,        Campo::Tariffa,      Campo::Saldato};

// The header cells of the document: text and width (not the grid's widths).
struct Intestazione {
    const char *testo;
    int larghezza;
};
// One header per document column: these are the grid's columns without the number, which the
// document leaves out.
constexpr std::array<Intestazione, 20> kIntestazioni = {{
    {"Tipo movimento", 150}, {"Data operazione", 180}, {"Causale", 300},      {"Promemoria", 300},
    {"Data scadenza", 180},  {"Giorni preavviso", 150}, {"Importo in euro", 150}, {"Pagatore", 250},
    {"Recapito", 250},       {"Codice fiscale", 200},  {"Partita IVA", 180},  {"Categoria", 250},
    {"E-mail", 250},         {"Modalit\xE0 pagamento", 250}, {"Beneficiario", 250}, {"Recapito", 250},
    {"CRO o Ricevuta n.", 250}, {"Note", 300},          {"Tariffa applicata", 250}, {"Saldato", 120},
}};

// The document declares windows-1252, so the archive's cell bytes go out as they are, with no
// re-encoding.
constexpr char kInizio[] =
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" xmlns=\"http://www.w3.org/TR/REC-html40\">"
    "<head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml>"
    "<x:ExcelWorkbook>"
    "<x:ExcelWorksheets>"
    "<x:ExcelWorksheet>"
    "<x:Name>Riepilogo annuale movimenti</x:Name>"
    "<x:WorksheetOptions>"
    "<x:Selected/>"
    "<x:Panes>"
    "<x:Pane>"
    "<x:Number>1</x:Number>"
    "<x:ActiveRow>3</x:ActiveRow>"
    "</x:Pane>"
    "</x:Panes>"
    "<x:ProtectContents>False</x:ProtectContents>"
    "<x:ProtectObjects>False</x:ProtectObjects>"
    "<x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions>"
    "</x:ExcelWorksheet>"
    "</x:ExcelWorksheets>"
    "</x:ExcelWorkbook>"
    "</xml><![endif]-->"
    "</head>"
    "<body>"
    "<table x:str>"
    "<tr>";
constexpr char kFine[] = "</table></body></html>";
constexpr char kCellaIntestazione[] = "<td style=\"text-align: left; font-weight: bold;\" width=";
constexpr char kCella[] = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";
constexpr char kFineCella[] = "</td>";

template <size_t N>
constexpr size_t Lung(const char (&)[N])
{
    return N - 1;
}

// The bytes that the markup of a cell cannot hold as they are.
constexpr std::array<bool, 256> kSpeciale = [] {
    std::array<bool, 256> t{};
    t['&'] = t['<'] = t['>'] = true;
    return t;
}();

// True when one of the eight bytes of w is &, < or >.
inline bool Speciali(quint64 w)
{
    // This is the usual zero-byte test. XOR with the target repeated in every byte turns each
    // matching byte into 0, and (x - kUno) & ~x & kAlto is nonzero exactly when some byte of x is
    // 0. For "ab<cdefg", XOR with '<' zeroes the third byte, so the test fires.
    constexpr quint64 kUno = 0x0101010101010101ULL;
    constexpr quint64 kAlto = 0x8080808080808080ULL;
    const auto zero = [](quint64 x) { return (x - kUno) & ~x & kAlto; };
    return (zero(w ^ ('&' * kUno)) | zero(w ^ ('<' * kUno)) | zero(w ^ ('>' * kUno))) != 0;
}

// The document goes out through a buffer of about 1 MiB; every piece is
// copied into it, and a full buffer is handed to the device in one write.
class Scrittore
{
public:
    explicit Scrittore(QIODevice &out) : m_out(out), m_buf(new char[kCapacita]), m_p(m_buf.get()) {}

    void Metti(const char *s, size_t n)
    {
        // A piece that does not fit forces a flush first. After a failed write, Metti stops and
        // drops the piece, and Ok stays false.
        if (n > Libero() && !Svuota())
            return;
        if (n > Libero()) { // longer than the whole buffer: straight through
            m_ok = m_out.write(s, static_cast<qint64>(n)) == static_cast<qint64>(n);
            return;
        }
        std::memcpy(m_p, s, n);
        m_p += n;
    }
    template <size_t N>
    void Metti(const char (&s)[N])
    {
        Metti(s, N - 1);
    }
    // A cell's text with & < > as entities.
    void MettiEscape(const char *s, size_t n)
    {
        // Room is checked for five bytes per input byte, the most any byte can become (& as
        // &amp;), so the copy loop below never overruns the buffer.
        if (n * 5 > Libero() && !Svuota())
            return;
        // When the text is still too long after flushing, it is escaped into a temporary array and
        // passed to Metti, which writes it straight to the device.
        if (n * 5 > Libero()) {
            QByteArray b;
            AccodaEscape(b, QByteArrayView(s, static_cast<qsizetype>(n)));
            Metti(b.constData(), static_cast<size_t>(b.size()));
            return;
        }
        const char *e = s + n;
        const char *tratto = s;
        const char *p = s;
        while (p < e) {
            // Eight bytes at a time while none of them is & < or >.
            if (e - p >= 8) {
                quint64 w;
                std::memcpy(&w, p, 8);
                if (!Speciali(w)) {
                    p += 8;
                    continue;
                }
            }
            if (!kSpeciale[static_cast<unsigned char>(*p)]) {
                ++p;
                continue;
            }
            // The run of plain bytes since the last special byte is copied first, then the entity.
            std::memcpy(m_p, tratto, static_cast<size_t>(p - tratto));
            m_p += p - tratto;
            const char *ent = *p == '&' ? "&amp;" : *p == '<' ? "&lt;" : "&gt;";
            const size_t l = *p == '&' ? 5 : 4;
            std::memcpy(m_p, ent, l);
            m_p += l;
            tratto = ++p;
        }
        std::memcpy(m_p, tratto, static_cast<size_t>(e - tratto));
        m_p += e - tratto;
    }
    void MettiCella(QByteArrayView testo)
    {
        Metti(kCella);
        if (!testo.isEmpty())
            MettiEscape(testo.data(), static_cast<size_t>(testo.size()));
        Metti(kFineCella);
    }
    // Hands the buffer over once it holds about a megabyte.
    void ForseSvuota()
    {
        // This is called once per row by the writers, so flushes fall between rows.
        if (m_p - m_buf.get() >= static_cast<ptrdiff_t>(kSoglia))
            Svuota();
    }
    bool Svuota()
    {
        const qint64 n = m_p - m_buf.get();
        // Once a write has failed nothing more is written, but the buffer is still reset so that
        // later pieces have room.
        if (m_ok && n > 0)
            m_ok = m_out.write(m_buf.get(), n) == n;
        m_p = m_buf.get();
        return m_ok;
    }
    bool Ok() const { return m_ok; }

private:
    // Flushing starts at 1 MiB, while the buffer holds 64 KiB more, which leaves room for what is
    // added before the next ForseSvuota.
    static constexpr size_t kSoglia = size_t(1) << 20;
    static constexpr size_t kCapacita = kSoglia + (size_t(64) << 10);
    size_t Libero() const { return kCapacita - static_cast<size_t>(m_p - m_buf.get()); }

    QIODevice &m_out;
    std::unique_ptr<char[]> m_buf;
    char *m_p;
    bool m_ok = true;
};

void Intestazioni(Scrittore &s)
{
    s.Metti(kInizio);
    for (const Intestazione &h : kIntestazioni) {
        s.Metti(kCellaIntestazione);
        char n[16];
        // Sixteen bytes are enough for any int width written in decimal.
        const auto r = std::to_chars(n, n + sizeof n, h.larghezza);
        s.Metti(n, static_cast<size_t>(r.ptr - n));
        s.Metti(">");
        // Header texts go out unescaped; none of them holds & < or >.
        s.Metti(h.testo, std::strlen(h.testo));
        s.Metti(kFineCella);
    }
    s.Metti("</tr>");
}

void RigaVuota(Scrittore &s)
{
    s.Metti("<tr>");
    // Column 0, the number, is left out, as in every document row.
    for (int c = 1; c < kNumeroColonne; ++c) {
        s.Metti(kCella);
        s.Metti(kFineCella);
    }
    s.Metti("</tr>");
}

} // namespace

// The byte-at-a-time escaping, also used by MettiEscape for text too large for the buffer.
void AccodaEscape(QByteArray &out, QByteArrayView testo)
{
    for (char c : testo) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
}

QByteArrayView Tipo(const RecordGrezzo &r)
{
    const QByteArrayView e = r.Valore(Campo::Entrata);
    // An Entrata value other than the two tested here gives an empty view, so the Tipo cell of
    // such a card is empty.
    if (e == QByteArrayView("S\xEC"))
        return QByteArrayView("Entrata");
    if (e == QByteArrayView("No"))
        return QByteArrayView("Uscita");
    return {};
}

Griglia::Griglia()
{
    Azzera(kRigheIniziali);
}

void Griglia::Azzera(qsizetype righe)
{
    // m_inizio starts with 0, the start of row 0, and gains one entry per appended row, so it
    // holds one more entry than there are rows.
    m_testo.clear();
    m_inizio.assign(1, 0);
    m_fine.clear();
    for (qsizetype i = 0; i < righe; ++i)
        AccodaVuota();
}

void Griglia::Riserva(qsizetype righe)
{
    m_inizio.reserve(static_cast<size_t>(righe) + 1);
    m_fine.reserve(static_cast<size_t>(righe) * kNumeroColonne);
}

void Griglia::AccodaVuota()
{
    // In an empty row every cell's end offset is 0 and the row's end equals its start, so all its
    // cells read as empty.
    m_fine.insert(m_fine.end(), kNumeroColonne, 0);
    m_inizio.push_back(m_testo.size());
}

void Griglia::Accoda(const RecordGrezzo &r)
{
    const qsizetype inizio = m_testo.size();
    // End offsets are relative to the row's start and stored as 16-bit values.
    const auto fine = [&] { m_fine.push_back(static_cast<quint16>(m_testo.size() - inizio)); };
    char n[24];
    const auto res = std::to_chars(n, n + sizeof n, r.numero);
    m_testo.append(n, res.ptr - n);
    fine();
    m_testo.append(Tipo(r));
    fine();
    for (Campo c : kCampiColonne) {
        m_testo.append(r.Valore(c));
        fine();
    }
    m_inizio.push_back(m_testo.size());
}

QByteArrayView Griglia::CellaGrezza(qsizetype riga, int colonna) const
{
    // A row or column out of range gives an empty view rather than an error.
    if (riga < 0 || riga >= Righe() || colonna < 0 || colonna >= kNumeroColonne)
        return {};
    const size_t k = static_cast<size_t>(riga) * kNumeroColonne;
    const qint64 base = m_inizio[static_cast<size_t>(riga)];
    // A cell runs from the previous cell's end to its own end; column 0 starts at the row's start.
    // With "12" and "Entrata" as the first two cells, m_fine holds 2 and 9 for them, so cell 1 is
    // the 7 bytes from offset 2.
    const quint16 da = colonna == 0 ? 0 : m_fine[k + static_cast<size_t>(colonna) - 1];
    const quint16 a = m_fine[k + static_cast<size_t>(colonna)];
    return QByteArrayView(m_testo.constData() + base + da, a - da);
}

QString Griglia::Cella(qsizetype riga, int colonna) const
{
    const QByteArrayView v = CellaGrezza(riga, colonna);
    return cp1252::Decodifica(v.data(), v.size());
}

bool Carica(const QString &percorso, Griglia &g, bool creaSeManca)
{
    // The initial empty rows stay when the archive yields no record at all.
    g.Azzera(kRigheIniziali);
    qint64 totale = -1;
    bool primo = true;
    const bool letto = ScandisciArchivio(
        percorso,
        [&](const RecordGrezzo &r) {
            if (primo) {
                // The first record clears those rows and reserves room for the count the scan
                // reported.
                g.Azzera(0);
                g.Riserva(totale);
                primo = false;
            }
            g.Accoda(r);
            return true;
        },
        creaSeManca, &totale);
    // A read that failed part of the way leaves the rest of the rows empty.
    if (totale > 0) {
        // If no record was read, the initial rows are dropped first; then empty rows are added up
        // to the count. With a count of 50 and 48 records read, two empty rows follow.
        if (primo)
            g.Azzera(0);
        while (g.Righe() < totale)
            g.AccodaVuota();
    }
    return letto;
}

bool Scrivi(const Griglia &g, const Modifiche &modifiche, QIODevice &out,
            const std::function<bool(qsizetype fatte)> &progresso)
{
    Scrittore s(out);
    Intestazioni(s);
    const bool conModifiche = !modifiche.isEmpty();
    const qsizetype righe = g.Righe();
    for (qsizetype r = 0; r < righe; ++r) {
        s.Metti("<tr>");
        for (int c = 1; c < kNumeroColonne; ++c) {
            // An edit keyed by row and column replaces the grid's cell. The edit is trimmed and
            // encoded as windows-1252, like the archive's bytes.
            if (conModifiche) {
                const auto m = modifiche.constFind(qMakePair(r, c));
                if (m != modifiche.constEnd()) {
                    s.MettiCella(cp1252::Codifica(testo::Trimmed(*m)));
                    continue;
                }
            }
            s.MettiCella(g.CellaGrezza(r, c));
        }
        s.Metti("</tr>");
        s.ForseSvuota();
        if (!s.Ok())
            return false;
        // Progress is reported every 1000 rows and once at the end. If it returns false, writing
        // stops and Scrivi returns false.
        if (progresso && (r + 1) % 1000 == 0 && !progresso(r + 1))
            return false;
    }
    s.Metti(kFine);
    if (!s.Svuota())
        return false;
    if (progresso && !progresso(righe))
        return false;
    return true;
}

bool ScriviFile(const Griglia &g, const Modifiche &modifiche, const QString &file,
                const std::function<bool(qsizetype fatte)> &progresso, QString *motivo)
{
    Salvataggio f(file);
    // Each step runs only when the one before it succeeded; any failure cancels the save and
    // passes its reason on.
    const bool scritto = f.Apri() && Scrivi(g, modifiche, f, progresso) && f.Concludi();
    if (!scritto) {
        f.Annulla();
        if (motivo)
            *motivo = f.Motivo();
    }
    return scritto;
}

namespace {

// The document streamed from the scan; with `soloSeLetto` nothing at all is
// written when the archive cannot be read.
EsitoEsportazione Esporta(const QString &percorso, QIODevice &out, bool creaSeManca, bool soloSeLetto)
{
    Scrittore s(out);
    Intestazioni(s);
    qint64 totale = -1;
    qint64 scritte = 0;
    const bool letto = ScandisciArchivio(
        percorso,
        [&](const RecordGrezzo &r) {
            s.Metti("<tr>");
            s.MettiCella(Tipo(r));
            for (Campo c : kCampiColonne)
                s.MettiCella(r.Valore(c));
            s.Metti("</tr>");
            ++scritte;
            s.ForseSvuota();
            // The callback returns s.Ok(), so a failed write is reported back to the scan.
            return s.Ok();
        },
        creaSeManca, &totale);
    if (!s.Ok())
        return EsitoEsportazione::UscitaFallita;
    if (!letto && soloSeLetto)
        return EsitoEsportazione::ArchivioIlleggibile;
    // As the grid would hold them: its initial rows when the archive holds no
    // card or cannot be opened, empty rows for cards that could not be read.
    const qint64 righe = totale > 0 ? totale : kRigheIniziali;
    // With a count of 100 and 97 records written, three empty rows follow. With no count and
    // nothing written, kRigheIniziali empty rows follow.
    for (qint64 i = scritte; i < righe; ++i) {
        RigaVuota(s);
        s.ForseSvuota();
    }
    s.Metti(kFine);
    if (!s.Svuota())
        return EsitoEsportazione::UscitaFallita;
    // Without `soloSeLetto`, an unreadable archive still yields the full padded document, but the
    // result says the archive could not be read.
    return letto ? EsitoEsportazione::Scritto : EsitoEsportazione::ArchivioIlleggibile;
}

} // namespace

bool DaArchivio(const QString &percorso, QIODevice &out, bool creaSeManca)
{
    // Returns true only when the document was written and the archive was read; any other outcome
    // is false.
    return Esporta(percorso, out, creaSeManca, false) == EsitoEsportazione::Scritto;
}

EsitoEsportazione Documento(const QString &percorso, QIODevice &out, bool creaSeManca)
{
    return Esporta(percorso, out, creaSeManca, true);
}

bool IntestazioneDellEsportazione(const QStringList &riga)
{
    // Cells are trimmed, lowercased and collected into a set, so order, extra cells and case do
    // not matter. One "recapito" cell meets both Recapito headers.
    QSet<QString> celle;
    for (const QString &c : riga)
        celle.insert(c.trimmed().toLower());
    // Every column from kColonnaTipo on must appear; columns before it are not required.
    for (size_t i = kColonnaTipo; i < kColonne.size(); ++i)
        if (!celle.contains(kColonne[i].intestazione.toLower()))
            return false;
    return true;
}

QByteArray Csv(const Griglia &g)
{
    QStringList titoli;
    for (const Colonna &c : kColonne)
        titoli << c.intestazione;
    // The header line includes every column, the number column too.
    QByteArray testo = csv::Riga(titoli);
    for (qsizetype r = 0; r < g.Righe(); ++r) {
        QStringList celle;
        bool vuota = true;
        for (int c = 0; c < kNumeroColonne; ++c) {
            celle << g.Cella(r, c);
            vuota = vuota && celle.back().isEmpty();
        }
        // Rows whose cells are all empty, such as padding rows, are left out of the CSV.
        if (!vuota)
            testo += csv::Riga(celle);
    }
    return testo;
}

// Only the extension is checked, in any case, so "LISTA.CSV" counts.
bool NomeCsv(const QString &file) { return file.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive); }

Messaggio MessaggioDestinazioneVietata(const QString &destinazione)
{
    return {TipoMessaggio::Avviso,
            QStringLiteral("Attenzione: il file %1 \u00E8 un archivio o un altro file del programma.\r\n\r\n"
                           "L'esportazione non lo sostituisce: nessun file \u00E8 stato scritto.")
                .arg(destinazione)};
}

} // namespace esporta
