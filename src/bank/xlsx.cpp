// A spreadsheet download (XLSX): the container opened with libarchive, the
// shared strings and the first sheet read as XML (base/xml.h), the cells laid out
// as a table for DaTabella.
#include "bank/estratto.h"
#include "base/xml.h"

#include <archive.h>
#include <archive_entry.h>

#include <map>

namespace banca {

namespace {

// Members of the container above this size are not read: no bank's
// download comes near it, and a crafted file cannot fill memory.
constexpr qint64 kMembroMassimo = 64LL * 1024 * 1024;

// Reads the ZIP from memory, keeping the members named in `voluti` and every member under
// xl/worksheets/sheet, by name. A member that fails while being read empties the map. A failing
// header keeps what was read but sets `errore`, so callers test `errore`, not the map.
std::map<QString, QByteArray> Membri(const QByteArray &zip, const QStringList &voluti, QString &errore)
{
    std::map<QString, QByteArray> r;
    archive *a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_memory(a, zip.constData(), size_t(zip.size())) != ARCHIVE_OK) {
        errore = QStringLiteral("file XLSX danneggiato");
        archive_read_free(a);
        return r;
    }
    archive_entry *e = nullptr;
    int esito;
    while ((esito = archive_read_next_header(a, &e)) == ARCHIVE_OK) {
        const QString nome = QString::fromUtf8(archive_entry_pathname(e));
        // Skipped members are never decompressed; the next header moves past them.
        if (!voluti.contains(nome) && !nome.startsWith(QLatin1String("xl/worksheets/sheet")))
            continue;
        QByteArray dati;
        char buf[65536];
        la_ssize_t n;
        while ((n = archive_read_data(a, buf, sizeof buf)) > 0) {
            dati.append(buf, n);
            // The size is checked after each 64 KiB chunk, so memory peaks at the limit plus one
            // chunk.
            if (dati.size() > kMembroMassimo) {
                errore = QStringLiteral("il foglio XLSX è troppo grande");
                archive_read_free(a);
                return {};
            }
        }
        if (n < 0) {
            errore = QStringLiteral("file XLSX danneggiato");
            archive_read_free(a);
            return {};
        }
        r[nome] = dati;
    }
    // Any end other than ARCHIVE_EOF, including a warning, marks the file as damaged.
    if (esito != ARCHIVE_EOF)
        errore = QStringLiteral("file XLSX danneggiato");
    archive_read_free(a);
    return r;
}

// "C12" -> column 2 (from 0).
int Colonna(const QString &ref)
{
    // Letters are read as base 26 with no zero digit: "C12" gives 3, hence 2, and "AA1" gives 27,
    // hence 26. Reading stops at the first character outside A–Z, so a reference without letters
    // gives -1.
    int c = 0;
    for (const QChar ch : ref) {
        if (ch < u'A' || ch > u'Z')
            break;
        c = c * 26 + (ch.unicode() - u'A' + 1);
    }
    return c - 1;
}

} // namespace

std::vector<QStringList> RigheXlsx(const QByteArray &dati, QString &errore)
{
    const QStringList voluti = {QStringLiteral("xl/sharedStrings.xml"), QStringLiteral("xl/workbook.xml"),
                                QStringLiteral("xl/_rels/workbook.xml.rels")};
    const std::map<QString, QByteArray> m = Membri(dati, voluti, errore);
    if (!errore.isEmpty()) {
                return {};
    }
    // The first sheet of the workbook, through its relation.
    QString foglio;
    // The workbook's first sheets/sheet carries an id, matched against a Relationship's Id. Its
    // Target is relative to xl/ unless it starts with '/'. For example, "worksheets/sheet1.xml"
    // becomes "xl/worksheets/sheet1.xml". With several matches, the last one wins.
    if (m.count(QStringLiteral("xl/workbook.xml")) && m.count(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        xml::Albero wb, rels;
        const bool libro = xml::Leggi(m.at(QStringLiteral("xl/workbook.xml")), wb, LimitiXml()).isEmpty();
        const bool relazioni = xml::Leggi(m.at(QStringLiteral("xl/_rels/workbook.xml.rels")), rels, LimitiXml()).isEmpty();
        const int primo = libro ? wb.Percorso(0, u"sheets/sheet") : -1;
        const QString id = wb.Attributo(primo, u"id");
        if (relazioni)
            for (int r : rels.Figli(0, u"Relationship"))
                if (rels.Attributo(r, u"Id") == id) {
                    QString t = rels.Attributo(r, u"Target");
                    foglio = t.startsWith(u'/') ? t.mid(1) : QStringLiteral("xl/") + t;
                }
    }
    // When the relations lead to no member that was read, sheet1.xml is tried.
    if (!m.count(foglio))
        foglio = QStringLiteral("xl/worksheets/sheet1.xml");
    if (!m.count(foglio)) {
        errore = QStringLiteral("il file XLSX non contiene fogli");
        return {};
    }
    std::vector<QString> condivise;
    if (m.count(QStringLiteral("xl/sharedStrings.xml"))) {
        xml::Albero ss;
        errore = xml::Leggi(m.at(QStringLiteral("xl/sharedStrings.xml")), ss, LimitiXml());
        if (!errore.isEmpty())
            return {};
        // Each si element gives one string, its runs joined; its position is the index that "s"
        // cells give.
        for (int si : ss.Figli(0, u"si"))
            condivise.push_back(ss.TestoIntero(si));
    }
    xml::Albero ws;
    errore = xml::Leggi(m.at(foglio), ws, LimitiXml());
    if (!errore.isEmpty())
        return {};
    std::vector<QStringList> righe;
    // Rows are taken in document order; their own r attribute is not read, so numbering gaps leave
    // no empty rows.
    for (int row : ws.Figli(ws.Figlio(0, u"sheetData"), u"row")) {
        QStringList riga;
        int prossima = 0;
        for (int c : ws.Figli(row, u"c")) {
            const QString ref = ws.Attributo(c, u"r");
            // The column comes from the cell reference. Without one, or outside 0..1000, it is the
            // position after the previous cell.
            int col = ref.isEmpty() ? prossima : Colonna(ref);
            if (col < 0 || col > 1000)
                col = prossima;
            const QString tipo = ws.Attributo(c, u"t");
            QString v;
            if (tipo == QLatin1String("s")) {
                const int k = ws.TestoIntero(c, u"v").toInt();
                // A shared-string index outside the table gives an empty cell.
                v = k >= 0 && size_t(k) < condivise.size() ? condivise[size_t(k)] : QString();
            } else if (tipo == QLatin1String("inlineStr")) {
                v = ws.TestoIntero(c, u"is");
            } else {
                // Numbers, booleans and formula results are kept as the text written in the v
                // element.
                v = ws.TestoIntero(c, u"v");
            }
            // Gaps are padded: cells A1 and D1 give "a", "", "", "d". A column at or before the
            // row's end is appended at the end.
            while (riga.size() < col)
                riga << QString();
            riga << v;
            prossima = col + 1;
        }
        righe.push_back(riga);
    }
    return righe;
}

Lettura LeggiXlsx(const QByteArray &dati, const Profilo *profilo)
{
    return DaFoglio(RigheXlsx, dati, QStringLiteral("XLSX"), profilo);
}

} // namespace banca
