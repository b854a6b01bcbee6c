// Old spreadsheet downloads: XLS (BIFF) through libfreexl, and the HTML
// tables many banks hand out under an ".xls" name, through libxml2's HTML
// parser (base/xml.h, no network). Both are laid out as a table for DaTabella.
#include "bank/estratto.h"
#include "base/xml.h"

#include <freexl.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace banca {

namespace {

// FreeXL opens files by their path only: the bytes are handed to it as an
// anonymous file in memory (no file of the program's folder is written).
class FileInMemoria
{
public:
    // If memfd_create fails, m_fd starts at -1, the loop never runs and Valido() reports false; an
    // empty array leaves a valid, empty file.
    explicit FileInMemoria(const QByteArray &dati) : m_fd(::memfd_create("estratto", MFD_CLOEXEC))
    {
        // write() may take fewer bytes than asked, so the loop resumes from `fatti` until every
        // byte is in the file.
        for (qsizetype fatti = 0; m_fd >= 0 && fatti < dati.size();) {
            const ssize_t n = ::write(m_fd, dati.constData() + fatti, size_t(dati.size() - fatti));
            // On an error or a zero-length write, the descriptor is closed and set to -1. Valido()
            // then fails, and the destructor does not close it a second time.
            if (n <= 0) {
                ::close(m_fd);
                m_fd = -1;
                break;
            }
            fatti += n;
        }
    }
    ~FileInMemoria()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copies are forbidden because two objects would close the same descriptor.
    FileInMemoria(const FileInMemoria &) = delete;
    FileInMemoria &operator=(const FileInMemoria &) = delete;
    bool Valido() const { return m_fd >= 0; }
    // Reopens the same memory file by name through /proc. The path holds only while this object
    // keeps the descriptor open.
    QByteArray Percorso() const { return "/proc/self/fd/" + QByteArray::number(m_fd); }

private:
    int m_fd;
};

// Rows of at most this many cells are taken, and this many rows: far above any download.
constexpr unsigned kColonneMassime = 200;
constexpr unsigned kRigheMassime = 1000000;

} // namespace

// Returns the first worksheet as rows of text, each row with the same count of cells. On failure
// it sets `errore` and returns no rows.
std::vector<QStringList> RigheXls(const QByteArray &dati, QString &errore)
{
    const FileInMemoria f(dati);
    const void *h = nullptr;
    // A handle left by a failed open is closed too, so no error path leaks it.
    if (!f.Valido() || freexl_open(f.Percorso().constData(), &h) != FREEXL_OK || !h) {
        if (h)
            freexl_close(h);
        errore = QStringLiteral("file XLS danneggiato o non leggibile");
        return {};
    }
    std::vector<QStringList> righe;
    unsigned int quante = 0;
    unsigned short colonne = 0;
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &quante, &colonne) != FREEXL_OK) {
        freexl_close(h);
        errore = QStringLiteral("il file XLS non contiene fogli");
        return {};
    }
    // The sheet's own dimensions are capped; the column count stays at or below 200, so casting
    // back to unsigned short is exact.
    quante = std::min(quante, kRigheMassime);
    colonne = static_cast<unsigned short>(std::min<unsigned>(colonne, kColonneMassime));
    for (unsigned int r = 0; r < quante; ++r) {
        QStringList riga;
        for (unsigned short c = 0; c < colonne; ++c) {
            FreeXL_CellValue v;
            QString t;
            if (freexl_get_cell_value(h, r, c, &v) == FREEXL_OK) {
                switch (v.type) {
                case FREEXL_CELL_INT:
                    t = QString::number(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    // Six decimals, then trailing zeros and the point are dropped. 12.500000 gives
                    // "12.5", and 30.000000 gives "30." and then "30". The check for '.' stops the
                    // zeros of "30" from being chopped.
                    t = QString::number(v.value.double_value, 'f', 6);
                    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
                        t.chop(1);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    // Text, dates and times all come from FreeXL as UTF-8 text.
                    t = QString::fromUtf8(v.value.text_value);
                    break;
                // Empty or unknown cells, and cells FreeXL cannot read, stay as empty strings so
                // later cells keep their column.
                default:
                    break;
                }
            }
            riga << t;
        }
        righe.push_back(riga);
    }
    freexl_close(h);
    return righe;
}

Lettura LeggiXls(const QByteArray &dati, const Profilo *profilo)
{
    return DaFoglio(RigheXls, dati, QStringLiteral("XLS"), profilo);
}

namespace {

// Walks the tree from node n in document order. Each tr becomes one row from the full text of its
// direct td and th children, and the walk does not descend below a tr. Rows of every table end up
// in one list.
void Righe(const xml::Albero &a, int n, std::vector<QStringList> &righe)
{
    if (a[n].nome == u"tr") {
        QStringList riga;
        for (int cella = a[n].primo; cella >= 0; cella = a[cella].prossimo)
            if (a[cella].nome == u"td" || a[cella].nome == u"th")
                riga << a.TestoIntero(cella);
        righe.push_back(riga);
        return;
    }
    for (int f = a[n].primo; f >= 0; f = a[f].prossimo)
        Righe(a, f, righe);
}

} // namespace

// Looks only at the first 4096 bytes, lowercased, for an opening table, html or doctype tag.
bool PareHtml(const QByteArray &dati)
{
    const QByteArray inizio = dati.left(4096).toLower();
    return inizio.contains("<table") || inizio.contains("<html") || inizio.contains("<!doctype html");
}

std::vector<QStringList> RigheHtml(const QByteArray &dati, QString &errore)
{
    xml::Albero a;
    // LeggiHtml returns an empty string on success; node 0 is the root the walk starts from.
    if (!xml::LeggiHtml(dati, a).isEmpty()) {
        errore = QStringLiteral("tabella HTML non leggibile");
        return {};
    }
    std::vector<QStringList> righe;
    Righe(a, 0, righe);
    if (righe.empty()) {
        errore = QStringLiteral("il file non contiene una tabella di movimenti");
        return {};
    }
    return righe;
}

// Reported as "XLS" because these tables arrive under that name.
Lettura LeggiHtml(const QByteArray &dati, const Profilo *profilo)
{
    return DaFoglio(RigheHtml, dati, QStringLiteral("XLS"), profilo);
}

// Picks the reader by the leading bytes: the ZIP signature means XLSX, the OLE compound file
// signature means XLS, and HTML markers mean an HTML table. It returns nullopt, with `errore`
// untouched, when none of them fits.
std::optional<std::vector<QStringList>> RigheDelFoglio(const QByteArray &dati, QString &errore)
{
    if (dati.startsWith("PK\x03\x04"))
        return RigheXlsx(dati, errore);
    if (dati.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return RigheXls(dati, errore);
    if (PareHtml(dati))
        return RigheHtml(dati, errore);
    return std::nullopt;
}

} // namespace banca
