// A spreadsheet download (XLSX): the container opened with libarchive, the
// shared strings and the first sheet read with libxml2, the cells laid out
// as a table for DaTabella.
#include "bank/estratto.h"
#include "bank/xml.h"

#include <archive.h>
#include <archive_entry.h>

#include <map>

namespace banca {

namespace {

// Members of the container above this size are not read: no bank's
// download comes near it, and a crafted file cannot fill memory.
constexpr qint64 kMembroMassimo = 64LL * 1024 * 1024;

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
        if (!voluti.contains(nome) && !nome.startsWith(QLatin1String("xl/worksheets/sheet")))
            continue;
        QByteArray dati;
        char buf[65536];
        la_ssize_t n;
        while ((n = archive_read_data(a, buf, sizeof buf)) > 0) {
            dati.append(buf, n);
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
    if (esito != ARCHIVE_EOF)
        errore = QStringLiteral("file XLSX danneggiato");
    archive_read_free(a);
    return r;
}

// "C12" -> column 2 (from 0).
int Colonna(const QString &ref)
{
    int c = 0;
    for (const QChar ch : ref) {
        if (ch < u'A' || ch > u'Z')
            break;
        c = c * 26 + (ch.unicode() - u'A' + 1);
    }
    return c - 1;
}

} // namespace

Lettura LeggiXlsx(const QByteArray &dati, const Profilo *profilo)
{
    using namespace banca::xml;
    Lettura l;
    QString errore;
    const QStringList voluti = {QStringLiteral("xl/sharedStrings.xml"), QStringLiteral("xl/workbook.xml"),
                                QStringLiteral("xl/_rels/workbook.xml.rels")};
    const std::map<QString, QByteArray> m = Membri(dati, voluti, errore);
    if (!errore.isEmpty()) {
        l.errore = errore;
        return l;
    }
    // The first sheet of the workbook, through its relation.
    QString foglio;
    if (m.count(QStringLiteral("xl/workbook.xml")) && m.count(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        QString e1, e2;
        const Documento wb = Apri(m.at(QStringLiteral("xl/workbook.xml")), e1);
        const Documento rels = Apri(m.at(QStringLiteral("xl/_rels/workbook.xml.rels")), e2);
        const xmlNode *sheets = wb ? Figlio(xmlDocGetRootElement(wb.get()), "sheets") : nullptr;
        const xmlNode *primo = Figlio(sheets, "sheet");
        const QString id = Attributo(primo, "id");
        if (rels)
            for (const xmlNode *r : Figli(xmlDocGetRootElement(rels.get()), "Relationship"))
                if (Attributo(r, "Id") == id) {
                    QString t = Attributo(r, "Target");
                    foglio = t.startsWith(u'/') ? t.mid(1) : QStringLiteral("xl/") + t;
                }
    }
    if (!m.count(foglio))
        foglio = QStringLiteral("xl/worksheets/sheet1.xml");
    if (!m.count(foglio)) {
        l.errore = QStringLiteral("il file XLSX non contiene fogli");
        return l;
    }
    std::vector<QString> condivise;
    if (m.count(QStringLiteral("xl/sharedStrings.xml"))) {
        const Documento ss = Apri(m.at(QStringLiteral("xl/sharedStrings.xml")), errore);
        if (!ss) {
            l.errore = errore;
            return l;
        }
        for (const xmlNode *si : Figli(xmlDocGetRootElement(ss.get()), "si"))
            condivise.push_back(Testo(si));
    }
    const Documento ws = Apri(m.at(foglio), errore);
    if (!ws) {
        l.errore = errore;
        return l;
    }
    std::vector<QStringList> righe;
    const xmlNode *dati_ = Figlio(xmlDocGetRootElement(ws.get()), "sheetData");
    for (const xmlNode *row : Figli(dati_, "row")) {
        QStringList riga;
        int prossima = 0;
        for (const xmlNode *c : Figli(row, "c")) {
            const QString ref = Attributo(c, "r");
            int col = ref.isEmpty() ? prossima : Colonna(ref);
            if (col < 0 || col > 1000)
                col = prossima;
            const QString tipo = Attributo(c, "t");
            QString v;
            if (tipo == QLatin1String("s")) {
                const int k = Testo(c, "v").toInt();
                v = k >= 0 && size_t(k) < condivise.size() ? condivise[size_t(k)] : QString();
            } else if (tipo == QLatin1String("inlineStr")) {
                v = Testo(Figlio(c, "is"));
            } else {
                v = Testo(c, "v");
            }
            while (riga.size() < col)
                riga << QString();
            riga << v;
            prossima = col + 1;
        }
        righe.push_back(riga);
    }
    return DaTabella(righe, QStringLiteral("XLSX"), profilo);
}

} // namespace banca
