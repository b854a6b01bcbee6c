// The statement readers: every format into the same neutral statement, from
// files shaped as banks write them (and one public sample, named below).
#include "bank/estratto.h"
#include "bank/intestazioni.h"
#include "bank/testolibero.h"
#include "archive/valori.h"
#include "search/esporta.h"

#include "estrattidiprova.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>

using namespace banca;

namespace {

// Reads a sample statement from the directory named by FINORDA_DATI_ESTRATTI. A file that cannot
// be opened gives an empty QByteArray instead of an error, so the test's own checks on the read
// are what fail.
QByteArray Fixture(const char *nome)
{
    QFile f(QStringLiteral(FINORDA_DATI_ESTRATTI "/") + QLatin1String(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An XLSX container holding one sheet written as spreadsheets write them.
QByteArray Xlsx(const QList<QStringList> &righe)
{
    // The shared-string table collects every non-numeric cell in the order it appears. Its running
    // index n is what the sheet's cells of type "s" point to, so both buffers must be appended in
    // the same loop.
    QByteArray condivise = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    QByteArray foglio = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    int n = 0;
    for (int r = 0; r < righe.size(); ++r) {
        // Rows are numbered from 1 in the sheet format, so index r is written as r + 1.
        foglio += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < righe[r].size(); ++c) {
            const QString v = righe[r][c];
            // An empty cell gets no cell element at all and leaves a gap in the row. A reader must
            // place later cells by their reference, not by their position.
            if (v.isEmpty())
                continue;
            // The reference is one letter counted from A plus the row number, so a row holds at
            // most 26 columns. For example, the third cell of the fourth row becomes "C4".
            const QByteArray ref = QByteArray(1, char('A' + c)) + QByteArray::number(r + 1);
            bool numero = false;
            v.toDouble(&numero);
            if (numero) {
                foglio += "<c r=\"" + ref + "\"><v>" + v.toUtf8() + "</v></c>";
            } else {
                // Escaping keeps a character such as the ampersand in "ROSSI & C." from breaking
                // the XML. The xlsx test expects the text back unescaped.
                condivise += "<si><t>" + v.toHtmlEscaped().toUtf8() + "</t></si>";
                // n++ gives this cell the index of the string just appended, then advances it for
                // the next text cell.
                foglio += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(n++) + "</v></c>";
            }
        }
        foglio += "</row>";
    }
    condivise += "</sst>";
    foglio += "</sheetData></worksheet>";
    // Only the members needed to reach the one sheet are written. The workbook names the sheet,
    // the relationship file maps its id to worksheets/sheet1.xml, and the sheet's text cells point
    // into sharedStrings.xml. The content-types member lists no entries.
    const std::vector<std::pair<const char *, QByteArray>> membri = {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
        {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                            "<sheet name=\"Movimenti\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                       "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", condivise},
        {"xl/worksheets/sheet1.xml", foglio}};
    // The zip is written into a fixed 1 MiB buffer that libarchive fills in place. usati receives
    // the byte count actually written, and the buffer is cut to that size at the end.
    QByteArray out(1 << 20, '\0');
    size_t usati = 0;
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    // From here on libarchive writes into out's storage, so out must not be resized until the
    // archive is closed and freed.
    archive_write_open_memory(a, out.data(), size_t(out.size()), &usati);
    for (const auto &[nome, dati] : membri) {
        archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, nome);
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        // The entry's size is set before its header is written, because the header is what frames
        // the data that follows.
        archive_entry_set_size(e, dati.size());
        archive_write_header(a, e);
        archive_write_data(a, dati.constData(), size_t(dati.size()));
        archive_entry_free(e);
    }
    // Closing flushes the zip's central directory into the buffer. Only after this does usati hold
    // the archive's full length.
    archive_write_close(a);
    archive_write_free(a);
    out.resize(qsizetype(usati));
    return out;
}

// An XLS file as old spreadsheets write it: a compound file (512-byte
// sectors: the allocation table, the "Workbook" stream, the directory)
// holding a BIFF8 workbook of one sheet, texts as LABEL and numbers as
// NUMBER records.
QByteArray Xls(const QList<QVariantList> &righe)
{
    // Little-endian writers. u16 appends the low byte first; u32 appends the low 16 bits, then the
    // high 16 bits. Both the compound file and the workbook records are laid out this way.
    const auto u16 = [](QByteArray &b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto u32 = [&](QByteArray &b, quint32 v) { u16(b, quint16(v & 0xFFFF)); u16(b, quint16(v >> 16)); };
    // Each workbook record is its type, then the 16-bit length of its data, then the data. Data
    // longer than 65535 bytes would not fit that length field.
    const auto record = [&](quint16 tipo, const QByteArray &dati) {
        QByteArray r;
        u16(r, tipo);
        u16(r, quint16(dati.size()));
        return r + dati;
    };
    // Builds the record that opens a section of the stream. The globals use tipo 0x0005 and the
    // sheet uses 0x0010, as passed further down.
    const auto bof = [&](quint16 tipo) {
        QByteArray d;
        u16(d, 0x0600), u16(d, tipo), u16(d, 0x0DBB), u16(d, 0x07CC), u32(d, 0), u32(d, 6);
        return record(0x0809, d);
    };
    const QByteArray nome("Movimenti");
    // Builds the record that names the sheet "Movimenti". It holds, as a 32-bit value, the offset
    // within the stream where the sheet's own section starts.
    const auto foglio = [&](quint32 posizione) {
        QByteArray d;
        u32(d, posizione), u16(d, 0);
        d.append(char(nome.size())).append('\0').append(nome);
        return record(0x0085, d);
    };
    // The code page value sits in its own buffer because record takes its data as a byte array.
    QByteArray codepage;
    u16(codepage, 0x04B0);
    const QByteArray eof = record(0x000A, {});
    QByteArray globali = bof(0x0005) + record(0x0042, codepage);
    // The sheet's offset is the size of everything before it: the globals so far, the sheet-naming
    // record and the end record. The naming record is built once with 0 only to measure it; its
    // size does not depend on the offset it holds.
    const quint32 inizio = quint32(globali.size() + foglio(0).size() + eof.size());
    globali += foglio(inizio) + eof;
    QByteArray dim;
    // Dimensions record data: a 32-bit first row of 0 and a 32-bit row count, followed by three
    // 16-bit values.
    u32(dim, 0), u32(dim, quint32(righe.size())), u16(dim, 0), u16(dim, 8), u16(dim, 0);
    QByteArray celle = bof(0x0010) + record(0x0200, dim);
    for (int r = 0; r < righe.size(); ++r)
        for (int c = 0; c < righe[r].size(); ++c) {
            // A cell is skipped when it is neither a double nor a non-empty text. QString() and an
            // empty QVariant therefore write nothing, while a double 0.0 is still written.
            if (righe[r][c].typeId() != QMetaType::Double && righe[r][c].toString().isEmpty())
                continue; // an empty cell has no record
            QByteArray d;
            // Every cell record starts with row, column and a format index of 0, each 16-bit, with
            // rows and columns counted from 0.
            u16(d, quint16(r)), u16(d, quint16(c)), u16(d, 0);
            if (righe[r][c].typeId() == QMetaType::Double) {
                const double v = righe[r][c].toDouble();
                // The double's eight bytes are copied as they lie in memory.
                d.append(reinterpret_cast<const char *>(&v), 8);
                celle += record(0x0203, d);
            } else {
                // Text is converted to Latin-1 and written with a 16-bit length and a zero flag
                // byte before the characters. Characters outside Latin-1 cannot be represented
                // this way.
                const QByteArray t = righe[r][c].toString().toLatin1();
                u16(d, quint16(t.size()));
                d.append('\0').append(t);
                celle += record(0x0204, d);
            }
        }
    // The stream is the globals, the sheet's cells, and one last end record that closes the sheet
    // section.
    QByteArray libro = globali + celle + eof;
    // The 4096 here matches the 0x1000 threshold written into the header below. A stream of at
    // least that size lives in ordinary 512-byte sectors.
    libro.append(QByteArray(std::max<qsizetype>(0, 4096 - libro.size()), '\0')); // no mini stream below 4096 bytes
    // Number of 512-byte sectors the stream fills, rounded up. For example, a padded 4096-byte
    // stream takes 8.
    const quint32 settori = quint32((libro.size() + 511) / 512);
    const quint32 libero = 0xFFFFFFFF, fine = 0xFFFFFFFE;
    // The header is exactly 512 bytes: this 8-byte signature, 16 zero bytes, five 16-bit fields, 6
    // reserved bytes, ten 32-bit fields and 108 list slots (8+16+10+6+40+432).
    QByteArray intestazione("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    intestazione.append(QByteArray(16, '\0'));
    u16(intestazione, 0x3E), u16(intestazione, 3), u16(intestazione, 0xFFFE), u16(intestazione, 9), u16(intestazione, 6);
    intestazione.append(QByteArray(6, '\0'));
    // Among these fields, the directory's first sector is settori + 1, right after the stream, and
    // 0x1000 is the 4096-byte threshold matched by the padding. The last value points the header's
    // list of table sectors at sector 0, where fat is placed.
    for (quint32 v : {0u, 1u, settori + 1, 0u, 0x1000u, fine, 0u, fine, 0u, 0u})
        u32(intestazione, v);
    // The remaining slots of that list are marked free, since only one allocation-table sector
    // exists.
    for (int i = 0; i < 108; ++i)
        u32(intestazione, libero);
    // The table fills sector 0 and has 128 entries. Its own entry carries a special marker,
    // sectors 1 to settori each chain to the next, and the stream's last sector and the
    // directory's sector each end a chain. With 8 sectors, entries 1..7 hold 2..8 and entries 8
    // and 9 end their chains. So settori may be at most 126.
    QByteArray fat;
    u32(fat, 0xFFFFFFFD);
    for (quint32 i = 1; i < settori; ++i)
        u32(fat, i + 1);
    u32(fat, fine), u32(fat, fine);
    while (fat.size() < 512)
        u32(fat, libero);
    // The stream is padded to whole sectors so that the directory lands exactly at sector settori
    // + 1.
    libro.append(QByteArray(qsizetype(settori) * 512 - libro.size(), '\0'));
    // Builds one 128-byte directory entry. It holds the UTF-16 name with its terminator, padded to
    // 64 bytes, and the name's byte length counting the terminator. Then come the type and one
    // more byte, two empty sibling links and the child link, 36 zero bytes, the first sector, the
    // size, and a zero high size.
    const auto voce = [&](const QString &n, char tipo, quint32 figlio, quint32 inizioFlusso, quint32 dimensione) {
        QByteArray e;
        for (const QChar ch : n)
            u16(e, ch.unicode());
        // An unnamed entry gets no terminator, so its recorded name length is 0.
        if (!n.isEmpty())
            u16(e, 0);
        const quint16 lunghezza = quint16(e.size());
        e.append(QByteArray(64 - e.size(), '\0'));
        u16(e, lunghezza);
        e.append(tipo).append('\1');
        u32(e, libero), u32(e, libero), u32(e, figlio);
        e.append(QByteArray(36, '\0'));
        u32(e, inizioFlusso), u32(e, dimensione), u32(e, 0);
        return e;
    };
    // Four 128-byte entries fill the directory's single sector. The root's child link 1 points at
    // the Workbook entry, whose stream starts at sector 1; two empty entries follow. Workbook's
    // size is the real stream length but never below 4096, so it is read from ordinary sectors.
    const QByteArray cartella = voce(QStringLiteral("Root Entry"), 5, 1, fine, 0)
                                + voce(QStringLiteral("Workbook"), 2, libero, 1, quint32(globali.size() + celle.size() + eof.size() > 4096 ? globali.size() + celle.size() + eof.size() : 4096))
                                + voce(QString(), 0, libero, 0, 0) + voce(QString(), 0, libero, 0, 0);
    // Header, table, stream and directory are joined in the order the sector numbers above assume:
    // table at 0, stream from 1, directory at settori + 1.
    return intestazione + fat + libro + cartella;
}

// Summarises every line of every statement as "date signed-amount [attesa] [errore]", joined by ";
// ", so one string can check a whole reading. A line with no booking date prints an empty date,
// and trimmed drops the leading space, giving e.g. "-2,00 attesa". A pending line without an error
// loses its trailing space the same way.
QString Riassunto(const Lettura &l)
{
    QStringList r;
    for (const Estratto &e : l.estratti)
        for (const Riga &x : e.righe)
            r << QStringLiteral("%1 %2 %3%4").arg(x.contabile.toString(QStringLiteral("dd/MM/yyyy")), valori::TestoConSegno(x.centesimi),
                                                  x.inAttesa ? QStringLiteral("attesa ") : QString(),
                                                  x.errore.isEmpty() ? QString() : QStringLiteral("errore"))
                     .trimmed();
    return r.join(QStringLiteral("; "));
}

} // namespace

// QTest runs each private slot as a test. A slot ending in _data supplies the rows, and the slot
// of the same name without the suffix runs once for each row.
class TestEstratti : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a text and the comma flag with the cents expected. "1.234" reads as 123400
    // when the comma is the decimal mark. With the flag off, the dot is decimal, and 1.234 euro,
    // 123.4 cents, is kept as 123.
    void importi_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("virgola");
        QTest::addColumn<qint64>("atteso"); // -999999 for "not a number"
        QTest::newRow("virgola") << "1.234,56" << true << qint64(123456);
        QTest::newRow("punto") << "1,234.56" << true << qint64(123456);
        QTest::newRow("meno davanti") << "-12,00" << true << qint64(-1200);
        QTest::newRow("meno dietro") << "12,00-" << true << qint64(-1200);
        QTest::newRow("parentesi") << "(7,5)" << true << qint64(-750);
        QTest::newRow("euro") << "\u20AC 1.000,00" << true << qint64(100000);
        // "1.234.567" has only thousands groups, so every dot is a separator and the whole figure
        // is euro.
        QTest::newRow("migliaia sole") << "1.234.567" << true << qint64(123456700);
        QTest::newRow("tre decimali ambigui, italiano") << "1.234" << true << qint64(123400);
        QTest::newRow("tre decimali ambigui, foglio") << "1.234" << false << qint64(123);
        // With the comma as decimal mark, "1,234" is 1.234 euro, 123.4 cents, kept as 123. No
        // thousands reading is tried.
        QTest::newRow("virgola tre cifre, italiano") << "1,234" << true << qint64(123);
        // A single dot with one digit after it is read as a decimal point even with the comma flag
        // set.
        QTest::newRow("foglio") << "1234.5" << true << qint64(123450);
        QTest::newRow("spazio migliaia") << "1 234,56" << true << qint64(123456);
        // From here down each row must give no value: a foreign currency sign, an empty text, two
        // commas, trailing letters, or irregular thousands groups.
        QTest::newRow("dollari") << "$120" << true << qint64(-999999);
        QTest::newRow("vuoto") << "" << true << qint64(-999999);
        QTest::newRow("due virgole") << "12,3,4" << true << qint64(-999999);
        QTest::newRow("lettere") << "12a" << true << qint64(-999999);
        QTest::newRow("gruppi sbagliati") << "1.23.456" << true << qint64(-999999);
    }
    void importi()
    {
        QFETCH(QString, testo);
        QFETCH(bool, virgola);
        QFETCH(qint64, atteso);
        const auto c = CentesimiDaTesto(testo, virgola);
        // value_or turns an empty result into the sentinel, so one comparison covers both parsed
        // amounts and rejections.
        QCOMPARE(c.value_or(-999999), atteso);
    }

    void date_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("seriale");
        QTest::addColumn<QDate>("attesa");
        // A two-digit year such as 26 is expected to read as 2026.
        QTest::newRow("gg/mm/aa") << "05/01/26" << false << QDate(2026, 1, 5);
        QTest::newRow("gg/mm/aaaa") << "5/1/2026" << false << QDate(2026, 1, 5);
        QTest::newRow("trattini") << "05-01-2026" << false << QDate(2026, 1, 5);
        QTest::newRow("punti") << "05.01.2026" << false << QDate(2026, 1, 5);
        QTest::newRow("iso") << "2026-01-05" << false << QDate(2026, 1, 5);
        QTest::newRow("iso con ora") << "2026-01-05T10:00:00" << false << QDate(2026, 1, 5);
        QTest::newRow("anno prima, barre") << "2026/01/05" << false << QDate(2026, 1, 5);
        QTest::newRow("mese in lettere") << "05 gen 2026" << false << QDate(2026, 1, 5);
        // A month abbreviation is matched whatever its case.
        QTest::newRow("mese in lettere, trattini") << "05-GEN-26" << false << QDate(2026, 1, 5);
        QTest::newRow("mese per esteso") << "5 dicembre 2025" << false << QDate(2025, 12, 5);
        // An unknown month word gives an invalid QDate, never a guess.
        QTest::newRow("mese sconosciuto") << "5 xyz 2025" << false << QDate();
        // A spreadsheet day serial is read only when the flag asks for it. The same digits without
        // the flag give no date.
        QTest::newRow("seriale") << "46027" << true << QDate(2026, 1, 5);
        QTest::newRow("seriale non chiesto") << "46027" << false << QDate();
        // An impossible day such as 31 April gives an invalid QDate rather than rolling into the
        // next month.
        QTest::newRow("inesistente") << "31/04/2026" << false << QDate();
        QTest::newRow("testo") << "ieri" << false << QDate();
    }
    void date()
    {
        QFETCH(QString, testo);
        QFETCH(bool, seriale);
        QFETCH(QDate, attesa);
        QCOMPARE(DataDaTesto(testo, seriale), attesa);
    }

    // Every version and container of camt, prefixes and namespaces as banks vary them.
    void camt_data()
    {
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<int>("versione");
        QTest::addColumn<QString>("prefisso");
        QTest::addColumn<bool>("cbi");
        // 3 messages times 7 versions (2 to 8) times 2 prefixes give 42 generated rows, named like
        // "camt.053.001.04 ns2". The two CBI rows follow.
        for (const char *m : {"052", "053", "054"})
            for (int v = 2; v <= 8; ++v)
                for (const char *p : {"", "ns2"})
                    QTest::addRow("camt.%s.001.0%d %s", m, v, *p ? p : "senza prefisso") << QString::fromLatin1(m) << v
                                                                                          << QString::fromLatin1(p) << false;
        // The CBI envelope is tried only with message 053 version 2, once without a prefix and
        // once with one.
        QTest::newRow("CBI giornaliero") << "053" << 2 << "" << true;
        QTest::newRow("CBI con prefisso") << "053" << 2 << "cbi" << true;
    }
    void camt()
    {
        QFETCH(QString, messaggio);
        QFETCH(int, versione);
        QFETCH(QString, prefisso);
        QFETCH(bool, cbi);
        // The statement is described by fields of prova::Camt, and the generator writes the XML
        // from them.
        prova::Camt c;
        c.messaggio = messaggio;
        c.versione = versione;
        c.prefisso = prefisso;
        // The generator is told to write the status as a code from version 7 on, and parties
        // wrapped in Pty from version 8 on.
        c.stsConCodice = versione >= 7;
        c.partiConPty = versione >= 8;
        // entrata keeps prova::Voce's defaults, which the checks on righe[0] expect: +100,00,
        // REF0001, its counterparty and IBAN, text, end-to-end id and CBI code.
        prova::Voce entrata;
        prova::Voce uscita;
        uscita.importo = QStringLiteral("12.50");
        uscita.segno = QStringLiteral("DBIT");
        uscita.riferimento = QStringLiteral("REF0002");
        uscita.controparte = QStringLiteral("ENEL ENERGIA SPA");
        uscita.testo = QStringLiteral("ADDEBITO SDD BOLLETTA");
        // attesa differs from the defaults in its status PDNG and its reference, so its line must
        // come out flagged as pending.
        prova::Voce attesa;
        attesa.stato = QStringLiteral("PDNG");
        attesa.riferimento = QStringLiteral("REF0003");
        c.voci = {entrata, uscita, attesa};
        // The same statement is built bare or inside the CBI envelope. Both are read through Leggi
        // under the same file name, so the format must be told apart by content.
        const QByteArray x = cbi ? prova::XmlCbi(c) : prova::Xml(c);
        const Lettura l = Leggi(x, QStringLiteral("estratto.xml"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        // Warnings must be empty too: the generated message of every version must read without
        // remarks.
        QVERIFY2(l.avvisi.isEmpty(), qPrintable(l.avvisi.join(u'|')));
        QCOMPARE(l.estratti.size(), size_t(1));
        const Estratto &e = l.estratti[0];
        QCOMPARE(e.iban, QStringLiteral("IT02L1234512345123456789012"));
        // The format label names CBI for the envelope; otherwise it contains "camt." plus the
        // message number.
        QVERIFY(e.formato.contains(cbi ? QStringLiteral("CBI") : QStringLiteral("camt.") + messaggio));
        QCOMPARE(e.righe.size(), size_t(3));
        QCOMPARE(e.righe[0].centesimi, qint64(10000));
        QCOMPARE(e.righe[0].contabile, QDate(2026, 1, 15));
        QCOMPARE(e.righe[0].controparte, QStringLiteral("ROSSI S.R.L."));
        QCOMPARE(e.righe[0].ibanControparte, QStringLiteral("IT60X0542811101000000123456"));
        QCOMPARE(e.righe[0].testo, QStringLiteral("SALDO FATTURA N. 17/A DEL 05/01/2026"));
        QCOMPARE(e.righe[0].riferimentoBanca, QStringLiteral("REF0001"));
        QCOMPARE(e.righe[0].endToEnd, QStringLiteral("E2E-REF0001-1"));
        QCOMPARE(e.righe[0].causaleCbi, QStringLiteral("48"));
        QCOMPARE(e.righe[1].centesimi, qint64(-1250));
        QCOMPARE(e.righe[1].controparte, QStringLiteral("ENEL ENERGIA SPA"));
        QVERIFY(!e.righe[1].inAttesa);
        QVERIFY(e.righe[2].inAttesa);
        // Message 054 carries no balances, so balances are checked only for 052 and 053. The
        // closing balance is the opening plus the credit minus the debit, with the pending entry
        // left out: 100000 + 10000 - 1250 = 108750 cents.
        if (messaggio != QLatin1String("054")) {
            QVERIFY(e.iniziale.presente && e.finale.presente);
            QCOMPARE(e.iniziale.centesimi, qint64(100000));
            QCOMPARE(e.finale.centesimi, qint64(100000 + 10000 - 1250));
        }
    }

    // A batch entry whose details add up to it gives one line per detail;
    // one whose details do not stays one line.
    void lotti_data()
    {
        QTest::addColumn<QStringList>("importi");
        QTest::addColumn<int>("righe");
        // 60+40 and 10+20+70 both reach 100,00, the entry's amount, so each detail becomes its own
        // line. 60+30 is only 90,00, and a detail without an amount cannot be summed, so in those
        // cases the entry stays one line.
        QTest::newRow("si somma") << QStringList{QStringLiteral("60.00"), QStringLiteral("40.00")} << 2;
        QTest::newRow("tre dettagli") << QStringList{QStringLiteral("10.00"), QStringLiteral("20.00"), QStringLiteral("70.00")} << 3;
        QTest::newRow("non somma") << QStringList{QStringLiteral("60.00"), QStringLiteral("30.00")} << 1;
        QTest::newRow("dettaglio senza importo") << QStringList{QStringLiteral("60.00"), QString()} << 1;
    }
    void lotti()
    {
        QFETCH(QStringList, importi);
        QFETCH(int, righe);
        prova::Camt c;
        // Version 4 with a single entry. The entry's amount is prova::Voce's default, which the
        // sum check below expects to be 10000 cents.
        c.versione = 4;
        prova::Voce v;
        int k = 0;
        for (const QString &i : importi) {
            ++k;
            // Details are numbered from 1 in counterparty and text, so the second line must carry
            // "CLIENTE 2" and "FATTURA 2".
            v.dettagli.push_back({i, QStringLiteral("CLIENTE %1").arg(k), QStringLiteral("FATTURA %1").arg(k)});
        }
        c.voci = {v};
        const Lettura l = Leggi(prova::Xml(c), QString());
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti[0].righe.size(), size_t(righe));
        // Split or not, the lines must add up to the entry's 100,00 and carry as many distinct
        // bank references as there are lines.
        qint64 somma = 0;
        QSet<QString> riferimenti;
        for (const Riga &r : l.estratti[0].righe) {
            somma += r.centesimi;
            riferimenti.insert(r.riferimentoBanca);
        }
        QCOMPARE(somma, qint64(10000));
        QCOMPARE(riferimenti.size(), righe); // each line its own reference, so its own key
        if (righe > 1) {
            QCOMPARE(l.estratti[0].righe[1].controparte, QStringLiteral("CLIENTE 2"));
            QCOMPARE(l.estratti[0].righe[1].testo, QStringLiteral("FATTURA 2"));
        }
    }

    // A detail's amount in another currency (what was instructed abroad) is
    // not a part of a euro entry: its amount in euro is, when it gives one.
    void lottoConImportiEsteri_data()
    {
        QTest::addColumn<QString>("euro1");
        QTest::addColumn<QString>("euro2");
        QTest::addColumn<int>("righe");
        // 4.62 + 4.63 = 9.25, the entry's amount, so the euro amounts split the entry. With only
        // each detail's USD 5.00 there is nothing in euro to add up, and the entry stays one line
        // of 925 cents.
        QTest::newRow("con l'importo in euro") << QStringLiteral("4.62") << QStringLiteral("4.63") << 2;
        QTest::newRow("solo in dollari") << QString() << QString() << 1;
    }
    void lottoConImportiEsteri()
    {
        QFETCH(QString, euro1);
        QFETCH(QString, euro2);
        QFETCH(int, righe);
        // Builds one TxDtls in USD. The EUR transaction amount under AmtDtls is added only when
        // one is given, followed by the debtor's name.
        const auto dettaglio = [](const QString &euro, const char *nome) {
            QString t = QStringLiteral("<TxDtls><Amt Ccy=\"USD\">5.00</Amt><CdtDbtInd>CRDT</CdtDbtInd>");
            if (!euro.isEmpty())
                t += QStringLiteral("<AmtDtls><TxAmt><Amt Ccy=\"EUR\">%1</Amt></TxAmt></AmtDtls>").arg(euro);
            return t + QStringLiteral("<RltdPties><Dbtr><Nm>%1</Nm></Dbtr></RltdPties></TxDtls>").arg(QLatin1String(nome));
        };
        // Written by hand rather than through prova, so that each detail can carry a currency
        // other than the entry's.
        const QString x = QStringLiteral(
                              "<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.04\">"
                              "<BkToCstmrStmt><Stmt><Acct><Id><IBAN>IT60X0542811101000000123456</IBAN></Id></Acct>"
                              "<Ntry><Amt Ccy=\"EUR\">9.25</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts>"
                              "<BookgDt><Dt>2026-01-15</Dt></BookgDt><AcctSvcrRef>LOTTO1</AcctSvcrRef><NtryDtls>")
                          + dettaglio(euro1, "ALFA") + dettaglio(euro2, "BETA")
                          + QStringLiteral("</NtryDtls></Ntry></Stmt></BkToCstmrStmt></Document>");
        const Lettura l = Leggi(x.toUtf8(), QString());
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        const std::vector<Riga> &r = l.estratti.at(0).righe;
        QCOMPARE(int(r.size()), righe);
        if (righe == 2) {
            QCOMPARE(r[0].centesimi, qint64(462));
            QCOMPARE(r[0].controparte, QStringLiteral("ALFA"));
            QCOMPARE(r[1].centesimi, qint64(463));
        } else {
            QCOMPARE(r[0].centesimi, qint64(925));
        }
    }

    void rifiuti_data()
    {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("errore");
        // A statement whose account and entry are both in USD must be refused with the currency
        // named in the error.
        prova::Camt usd;
        usd.divisaConto = QStringLiteral("USD");
        usd.voci = {prova::Voce{}};
        usd.voci[0].divisa = QStringLiteral("USD");
        QTest::newRow("dollari") << prova::Xml(usd) << "USD";
        // An unclosed XML document must be refused as invalid XML.
        QTest::newRow("xml rotto") << QByteArray("<Document><Stmt>") << "XML non valido";
        // Well-formed XML that holds no statement must be refused as such.
        QTest::newRow("xml d'altro") << QByteArray("<?xml version=\"1.0\"?><Fattura/>") << "non è un estratto";
        // A CBI fixed-width file whose balance is in CHF must be refused with the currency named.
        QTest::newRow("rh in franchi") << prova::Rh({prova::MovimentoCbi{}}, 100000, QStringLiteral("CHF")) << "CHF";
        // The bare compound-file signature with nothing after it must be refused with a message
        // naming XLS.
        QTest::newRow("xls vuoto") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << "XLS";
        QTest::newRow("vuoto") << QByteArray() << "vuoto";
        // A table whose first row holds no recognisable heading must be refused.
        QTest::newRow("csv senza intestazione") << QByteArray("a;b;c\n1;2;3\n") << "intestazione";
    }
    void rifiuti()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QString, errore);
        // "file" has no extension, so every case is judged by its content alone.
        const Lettura l = Leggi(dati, QStringLiteral("file"));
        QVERIFY(!l.Letta());
        QVERIFY2(l.errore.contains(errore), qPrintable(l.errore));
        // A refusal carries no partial statements.
        QVERIFY(l.estratti.empty());
    }

    // The CBI envelope as banks send it: three namespaces with their own
    // prefixes, entries numbered from 1 in each statement (NtryRef, no
    // reference of theirs), the bank's reference in the details, the amount
    // under AmtDtls, names and texts on more than one line.
    void cbiComeLeBanche()
    {
        // A raw literal keeps the bank's layout, including the line breaks inside Nm and Ustrd
        // that the reader must fold into single spaces.
        const QByteArray x(R"(<?xml version="1.0" encoding="UTF-8"?>
<BDY:CBIBdyBkToCstmrStmtReq xmlns:BDY="urn:CBI:xsd:CBIBdyBkToCstmrStmtReq.00.01.02"
    xmlns:DATA="urn:CBI:xsd:CBIBkToCstmrStmtReqLogMsg.00.01.02" xmlns:DLY="urn:CBI:xsd:CBIDlyStmtReqLogMsg.00.01.02">
  <BDY:PhyMsgInf><BDY:PhyMsgTpCd>INF-STMT-01</BDY:PhyMsgTpCd><BDY:NbOfLogMsg>1</BDY:NbOfLogMsg></BDY:PhyMsgInf>
  <BDY:CBIEnvelBkToCstmrStmtReqLogMsg><BDY:CBIBkToCstmrStmtReqLogMsg><DATA:CBIDlyStmtReqLogMsg>
    <DLY:GrpHdr><DLY:MsgId>1</DLY:MsgId><DLY:CreDtTm>2026-01-16T02:00:00</DLY:CreDtTm></DLY:GrpHdr>
    <DLY:Stmt>
      <DLY:Id>1-1</DLY:Id>
      <DLY:Acct><DLY:Id><DLY:IBAN>IT02L1234512345123456789012</DLY:IBAN></DLY:Id><DLY:Ccy>EUR</DLY:Ccy></DLY:Acct>
      <DLY:Bal><DLY:Tp><DLY:CdOrPrtry><DLY:Cd>OPBD</DLY:Cd></DLY:CdOrPrtry></DLY:Tp><DLY:Amt Ccy="EUR">0.00</DLY:Amt>
        <DLY:CdtDbtInd>DBIT</DLY:CdtDbtInd><DLY:Dt><DLY:Dt>2026-01-15</DLY:Dt></DLY:Dt></DLY:Bal>
      <DLY:Bal><DLY:Tp><DLY:CdOrPrtry><DLY:Cd>CLBD</DLY:Cd></DLY:CdOrPrtry></DLY:Tp><DLY:Amt Ccy="EUR">1195.00</DLY:Amt>
        <DLY:CdtDbtInd>CRDT</DLY:CdtDbtInd><DLY:Dt><DLY:Dt>2026-01-16</DLY:Dt></DLY:Dt></DLY:Bal>
      <DLY:Ntry>
        <DLY:NtryRef>1</DLY:NtryRef><DLY:Amt Ccy="EUR">1220.00</DLY:Amt><DLY:CdtDbtInd>CRDT</DLY:CdtDbtInd>
        <DLY:Sts>BOOK</DLY:Sts><DLY:BookgDt><DLY:Dt>2026-01-16</DLY:Dt></DLY:BookgDt><DLY:ValDt><DLY:Dt>2026-01-15</DLY:Dt></DLY:ValDt>
        <DLY:BkTxCd><DLY:Prtry><DLY:Cd>48//</DLY:Cd><DLY:Issr>CBI</DLY:Issr></DLY:Prtry></DLY:BkTxCd>
        <DLY:NtryDtls><DLY:TxDtls>
          <DLY:Refs><DLY:AcctSvcrRef>002300059736330</DLY:AcctSvcrRef><DLY:EndToEndId>-</DLY:EndToEndId></DLY:Refs>
          <DLY:AmtDtls><DLY:InstdAmt><DLY:Amt Ccy="EUR">1220.00</DLY:Amt></DLY:InstdAmt></DLY:AmtDtls>
          <DLY:RltdPties><DLY:InitgPty><DLY:Nm>BANCA</DLY:Nm></DLY:InitgPty><DLY:Dbtr><DLY:Nm>ROSSI
              S.R.L.</DLY:Nm></DLY:Dbtr></DLY:RltdPties>
          <DLY:RmtInf><DLY:Ustrd>SALDO FATTURA
              N. 17/A DEL 05/01/2026</DLY:Ustrd></DLY:RmtInf>
          <DLY:AddtlTxInf>BONIFICO SEPA</DLY:AddtlTxInf>
        </DLY:TxDtls></DLY:NtryDtls>
      </DLY:Ntry>
      <DLY:Ntry>
        <DLY:NtryRef>2</DLY:NtryRef><DLY:Amt Ccy="EUR">25.00</DLY:Amt><DLY:CdtDbtInd>DBIT</DLY:CdtDbtInd>
        <DLY:Sts>BOOK</DLY:Sts><DLY:BookgDt><DLY:Dt>2026-01-16</DLY:Dt></DLY:BookgDt><DLY:ValDt><DLY:Dt>2026-01-16</DLY:Dt></DLY:ValDt>
        <DLY:BkTxCd><DLY:Prtry><DLY:Cd>66</DLY:Cd><DLY:Issr>CBI</DLY:Issr></DLY:Prtry></DLY:BkTxCd>
        <DLY:AddtlNtryInf>COMPETENZE DI CHIUSURA</DLY:AddtlNtryInf>
      </DLY:Ntry>
    </DLY:Stmt>
  </DATA:CBIDlyStmtReqLogMsg></BDY:CBIBkToCstmrStmtReqLogMsg></BDY:CBIEnvelBkToCstmrStmtReqLogMsg>
</BDY:CBIBdyBkToCstmrStmtReq>
)");
        const Lettura l = Leggi(x, QStringLiteral("CBI.xml"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QVERIFY2(l.avvisi.isEmpty(), qPrintable(l.avvisi.join(u'|')));
        const Estratto &e = l.estratti.at(0);
        QCOMPARE(e.formato, QStringLiteral("CBI XML"));
        QCOMPARE(e.righe.size(), size_t(2));
        // The bank reference comes from TxDtls/Refs, since the entry itself holds only NtryRef.
        QCOMPARE(e.righe[0].riferimentoBanca, QStringLiteral("002300059736330"));
        // An end-to-end id of "-" is read as none.
        QCOMPARE(e.righe[0].endToEnd, QString());
        // The proprietary code "48//" loses its trailing slashes.
        QCOMPARE(e.righe[0].causaleCbi, QStringLiteral("48"));
        QCOMPARE(e.righe[0].controparte, QStringLiteral("ROSSI S.R.L."));
        // The remittance text and AddtlTxInf are joined with one space, and the line break inside
        // the remittance becomes a single space.
        QCOMPARE(e.righe[0].testo, QStringLiteral("SALDO FATTURA N. 17/A DEL 05/01/2026 BONIFICO SEPA"));
        QCOMPARE(e.righe[1].riferimentoBanca, QString()); // "2" numbers the entry, it is no reference
        QCOMPARE(e.righe[1].testo, QStringLiteral("COMPETENZE DI CHIUSURA"));
        // The second entry has no details, so its text comes from AddtlNtryInf, and as a debit its
        // amount is negative.
        QCOMPARE(e.righe[1].centesimi, qint64(-2500));
    }

    // No file is fetched and no entity expanded, whatever the document declares.
    void nienteEntitaNeRete()
    {
        // The entry's text refers to two entities that the DOCTYPE inserted below declares.
        prova::Camt c;
        c.voci = {prova::Voce{}};
        c.voci[0].testo = QStringLiteral("PRIMA &esterna; &interna; DOPO");
        QByteArray x = prova::Xml(c);
        // The replace takes effect only if prova::Xml opens with exactly this declaration and a
        // newline. The inserted DOCTYPE declares one entity that points at a local file and one
        // with inline text.
        x.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Document [<!ENTITY esterna SYSTEM "
                  "\"file:///etc/hostname\"><!ENTITY interna \"SEGRETO\">]>\n");
        const Lettura l = Leggi(x, QString());
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        const QString t = l.estratti[0].righe[0].testo;
        // The inline entity's value must not appear in the text, so it is never expanded.
        QVERIFY2(!t.contains(QLatin1String("SEGRETO")), qPrintable(t));
        // The file's contents, when it can be read and is not empty, must not appear either. Where
        // the file cannot be read, this half of the check is skipped.
        QFile h(QStringLiteral("/etc/hostname"));
        if (h.open(QIODevice::ReadOnly)) {
            const QByteArray nome = h.readAll().trimmed();
            QVERIFY(nome.isEmpty() || !t.toUtf8().contains(nome));
        }
    }

    // The public sample of the genkgo/camt library (MIT): a camt.053.001.08
    // with parties under Pty and a closing balance in SEK, which cannot be
    // added to euro entries and is left out of the check.
    void campionePubblico()
    {
        // A sample file shipped with the tests, loaded through Fixture; the name passed to Leggi
        // only supplies the extension.
        const Lettura l = Leggi(Fixture("genkgo-camt053.v8.xml"), QStringLiteral("camt053.v8.xml"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), size_t(1));
        const Estratto &e = l.estratti[0];
        QCOMPARE(e.iban, QStringLiteral("NL26VAYB8060476890"));
        QCOMPARE(e.formato, QStringLiteral("camt.053.001.08"));
        QCOMPARE(e.righe.size(), size_t(1));
        QCOMPARE(e.righe[0].centesimi, qint64(885));
        QCOMPARE(e.righe[0].contabile, QDate(2014, 12, 31));
        // The value date differs from the booking date, so each is read from its own element.
        QCOMPARE(e.righe[0].valuta, QDate(2015, 1, 2));
        QCOMPARE(e.righe[0].controparte, QStringLiteral("NAME NAME"));
        QCOMPARE(e.righe[0].ibanControparte, QStringLiteral("NL56AGDH9619008421"));
        QCOMPARE(e.righe[0].riferimentoBanca, QStringLiteral("AAAASESS-FP-CN_98765/01"));
        QCOMPARE(e.righe[0].endToEnd, QStringLiteral("MUELL/FINP/RA12345"));
        QCOMPARE(e.righe[0].testo, QStringLiteral("4654654654654654"));
        // The opening balance is read, while the SEK closing balance is not kept and raises no
        // warning.
        QCOMPARE(e.iniziale.centesimi, qint64(1815));
        QVERIFY(!e.finale.presente);
        QCOMPARE(l.avvisi, QStringList());
    }

    void cbiRh_data()
    {
        // Rows combine two line ends, with and without the blank before the header, and the two
        // names of the header record.
        QTest::addColumn<bool>("senzaBlank");
        QTest::addColumn<QByteArray>("fineRiga");
        QTest::addColumn<QString>("flusso"); // the header's record: RH, or EC in the statement's flow
        QTest::newRow("CRLF") << false << QByteArray("\r\n") << "RH";
        QTest::newRow("LF") << false << QByteArray("\n") << "RH";
        QTest::newRow("senza blank iniziale") << true << QByteArray("\r\n") << "RH";
        QTest::newRow("senza blank, LF") << true << QByteArray("\n") << "RH";
        QTest::newRow("flusso EC") << false << QByteArray("\r\n") << "EC";
        QTest::newRow("flusso EC senza blank") << true << QByteArray("\n") << "EC";
    }
    void cbiRh()
    {
        QFETCH(bool, senzaBlank);
        QFETCH(QByteArray, fineRiga);
        QFETCH(QString, flusso);
        // a keeps prova::MovimentoCbi's defaults for amount, date, reference and description,
        // which the checks on righe[0] expect: +100,00, RIF000001 and code 48.
        prova::MovimentoCbi a;
        // The structured records of a credit transfer (flag at 14-16), then free text.
        QString yyy(104, u' '), yy2(104, u' '), id1(104, u' '), ri1(104, u' ');
        // Records are 104 characters, filled with spaces and written at fixed offsets with
        // replace(position, length, text). YYY holds a date at 3, a 16-character code at 11, the
        // name at 27 and a town at 67.
        yyy.replace(0, 3, QStringLiteral("YYY")).replace(3, 8, QStringLiteral("10012026"))
            .replace(11, 16, QStringLiteral("RSSMRA80A01H501U")).replace(27, 26, QStringLiteral("MARIO ROSSI & FIGLI S.N.C."))
            .replace(67, 6, QStringLiteral("MILANO"));
        // YY2 holds an address from offset 3 and the counterparty's IBAN at 53.
        yy2.replace(0, 3, QStringLiteral("YY2")).replace(3, 10, QStringLiteral("VIA ROMA 1"))
            .replace(53, 27, QStringLiteral("IT60X0542811101000000123456"));
        // ID1 holds a message id at offset 3 and the end-to-end id at 38.
        id1.replace(0, 3, QStringLiteral("ID1")).replace(3, 8, QStringLiteral("MSG00001")).replace(38, 10, QStringLiteral("E2E-000017"));
        // RI1 holds the remittance text, with characters outside ASCII to test how the file's
        // encoding is read.
        ri1.replace(0, 3, QStringLiteral("RI1")).replace(3, 29, QStringLiteral("SALDO FATTURA N. 17/A CAFFÈ €"));
        // RI1 and the free-text record after the structured ones are added to the line's text.
        // YYY, YY2 and ID1 only supply the counterparty, the IBAN and the end-to-end id.
        a.altre = {yyy, yy2, id1, ri1, QStringLiteral("NOTE DELLA BANCA")};
        prova::MovimentoCbi b;
        b.segno = u'D';
        b.centesimi = 4599;
        b.causale = QStringLiteral("50");
        b.riferimento = QString();
        b.descrizione = QStringLiteral("PAGAMENTO POS");
        // Dates in these records are ddMMyy, so "200126" and "190126" are the booking and value
        // dates checked below.
        b.contabile = QStringLiteral("200126");
        b.valuta = QStringLiteral("190126");
        // Opening balance of 100000 cents in EUR. The builder is also told whether to put a blank
        // before the header and which line end to use.
        QByteArray dati = prova::Rh({a, b}, 100000, QStringLiteral("EUR"), senzaBlank, fineRiga.constData());
        // The header record sits at offset 0 without the blank and at 1 with it. Checking it first
        // ensures the replace below lands on the record's name.
        QCOMPARE(dati.mid(senzaBlank ? 0 : 1, 2), QByteArray("RH"));
        // The two characters are replaced with the row's name, so the same content is read once as
        // RH and once as EC.
        dati.replace(senzaBlank ? 0 : 1, 2, flusso.toLatin1());
        const Lettura l = Leggi(dati, QStringLiteral("MOV.TXT"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QVERIFY2(l.avvisi.isEmpty(), qPrintable(l.avvisi.join(u'|')));
        QCOMPARE(l.estratti.size(), size_t(1));
        const Estratto &e = l.estratti[0];
        QCOMPARE(e.formato, QStringLiteral("CBI ") + flusso);
        QCOMPARE(e.iban, QStringLiteral("IT02L1234512345123456789012"));
        QCOMPARE(e.iniziale.centesimi, qint64(100000));
        // The closing balance is 100000 + 10000 - 4599 = 105401, the opening with both movements
        // applied.
        QCOMPARE(e.finale.centesimi, qint64(100000 + 10000 - 4599));
        QCOMPARE(e.righe.size(), size_t(2));
        QCOMPARE(e.righe[0].centesimi, qint64(10000));
        QCOMPARE(e.righe[0].contabile, QDate(2026, 1, 15));
        QCOMPARE(e.righe[0].riferimentoBanca, QStringLiteral("RIF000001"));
        QCOMPARE(e.righe[0].causaleCbi, QStringLiteral("48"));
        // The text is the default description, then RI1's remittance, then the free record, joined
        // by single spaces with the padding removed.
        QCOMPARE(e.righe[0].testo, QStringLiteral("BONIFICO A VOSTRO FAVORE SALDO FATTURA N. 17/A CAFFÈ € NOTE DELLA BANCA"));
        QCOMPARE(e.righe[0].controparte, QStringLiteral("MARIO ROSSI & FIGLI S.N.C."));
        QCOMPARE(e.righe[0].ibanControparte, QStringLiteral("IT60X0542811101000000123456"));
        QCOMPARE(e.righe[0].endToEnd, QStringLiteral("E2E-000017"));
        QCOMPARE(e.righe[1].centesimi, qint64(-4599));
        QCOMPARE(e.righe[1].contabile, QDate(2026, 1, 20));
        QCOMPARE(e.righe[1].valuta, QDate(2026, 1, 19));
        QCOMPARE(e.righe[1].testo, QStringLiteral("PAGAMENTO POS"));
    }

    // The counterparty read from a movement's records ends with the record
    // that holds it: the remittance of the next record is not part of it.
    void cbiRhNomeNonIncollato_data()
    {
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QStringList>("altre");
        QTest::addColumn<QString>("controparte");
        QTest::addColumn<QString>("testo");
        // ZZ2 holds the ordering party's name from offset 3 and remittance from 53, so the name
        // must stop before 53.
        QString zz2(104, u' ');
        zz2.replace(0, 3, QStringLiteral("ZZ2")).replace(3, 19, QStringLiteral("GLOBAL TRADING LTD."))
            .replace(53, 17, QStringLiteral("INVOICE 2026/0031"));
        // The name follows "DA" in the first free record, and the next record's words must not be
        // glued onto it.
        QTest::newRow("testo libero su due record") << "BONIFICO A VOSTRO FAVORE"
            << QStringList{QStringLiteral("BONIFICO DA IDRAULICA SUD SRL"), QStringLiteral("FORNITURA MATERIALE ELETTRICO")}
            << "IDRAULICA SUD SRL" << "BONIFICO A VOSTRO FAVORE BONIFICO DA IDRAULICA SUD SRL FORNITURA MATERIALE ELETTRICO";
        // The words that open a name may end one record and the name begin the next.
        QTest::newRow("parole d'inizio su due record") << "BONIFICO A VOSTRO FAVORE"
            << QStringList{QStringLiteral("DA MARIO ROSSI"), QStringLiteral("SALDO FATTURA 12")} << "MARIO ROSSI"
            << "BONIFICO A VOSTRO FAVORE DA MARIO ROSSI SALDO FATTURA 12";
        // Here the name is in the movement's own description, and the following record is only
        // remittance.
        QTest::newRow("nome nella descrizione del movimento") << "BONIFICO DA VERDI LUCA"
            << QStringList{QStringLiteral("RIMB. SPESE CONDOMINIALI")} << "VERDI LUCA"
            << "BONIFICO DA VERDI LUCA RIMB. SPESE CONDOMINIALI";
        // The structured record supplies the name, and only its remittance part joins the text.
        QTest::newRow("ordinante di un bonifico estero") << "BONIFICO DALL'ESTERO" << QStringList{zz2}
            << "GLOBAL TRADING LTD." << "BONIFICO DALL'ESTERO INVOICE 2026/0031";
    }
    void cbiRhNomeNonIncollato()
    {
        QFETCH(QString, descrizione);
        QFETCH(QStringList, altre);
        QFETCH(QString, controparte);
        QFETCH(QString, testo);
        prova::MovimentoCbi m;
        m.descrizione = descrizione;
        m.altre = altre;
        // A single movement carrying the row's description and records, with every other field
        // left at prova::MovimentoCbi's defaults.
        const Lettura l = Leggi(prova::Rh({m}), QStringLiteral("MOV.TXT"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), size_t(1));
        QCOMPARE(l.estratti[0].righe.size(), size_t(1));
        QCOMPARE(l.estratti[0].righe[0].controparte, controparte);
        QCOMPARE(l.estratti[0].righe[0].testo, testo);
    }

    // The declared closing balance is 100001 cents, while the one default movement (+100,00, as in
    // cbiRh) makes the computed one 110000. The warning gives declared minus computed, 100001 -
    // 110000 = -9999, as "-99,99". The file is still read.
    void cbiRhSaldoSbagliato()
    {
        const Lettura l = Leggi(prova::Rh({prova::MovimentoCbi{}}, 100000, QStringLiteral("EUR"), false, "\r\n", 100001),
                                QString());
        QVERIFY(l.Letta());
        QCOMPARE(l.avvisi.size(), 1);
        QVERIFY2(l.avvisi[0].contains(QStringLiteral("differenza -99,99")), qPrintable(l.avvisi[0]));
    }

    // Downloads of Italian banks: preamble, separators, decimals, dates,
    // debit and credit columns, balance rows, pending rows.
    void csv_data()
    {
        // Each row gives the raw bytes, the expected format label, and the expected Riassunto of
        // the lines.
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("righe");
        // An account line, a period line and a blank line come before the heading, which has
        // separate credit and debit columns. A status of "Autorizzato" makes the line pending.
        QTest::newRow("Fineco") << QByteArray(
            "Conto Corrente: 12345\nPeriodo: 01/01/2026 - 31/01/2026\n\n"
            "Data Operazione;Data Valuta;Entrate;Uscite;Descrizione;Descrizione Completa;Stato\n"
            "15/01/2026;15/01/2026;1.220,00;;Bonifico;BONIFICO SEPA DA ROSSI SRL SALDO FT 17/A;Contabilizzato\n"
            "16/01/2026;16/01/2026;;-45,99;Pagamento Visa;AMAZON EU;Contabilizzato\n"
            "17/01/2026;17/01/2026;;-9,90;Pagamento Visa;BAR;Autorizzato\n")
                                << "CSV Fineco" << "15/01/2026 +1220,00; 16/01/2026 -45,99; 17/01/2026 -9,90 attesa";
        // Opens with a UTF-8 byte order mark and uses two-digit years. "500,5" has one decimal and
        // reads as 500,50, and "Non contabilizzato" marks the line pending.
        QTest::newRow("Intesa Sanpaolo") << QByteArray(
            "\xEF\xBB\xBF" "Data;Operazione;Dettagli;Conto o carta;Contabilizzazione;Categoria ;Valuta;Importo\n"
            "05/01/26;Bonifico ricevuto;Bonifico Da Bianchi Spa Fattura n. 3 del 02/01/2026;Conto 1000/123;Contabilizzato;Entrate;EUR;500,5\n"
            "06/01/26;Addebito;Canone mensile;Conto 1000/123;Non contabilizzato;Spese;EUR;-2,00\n")
                                         << "CSV Intesa Sanpaolo" << "05/01/2026 +500,50; 06/01/2026 -2,00 attesa";
        // A card's list: the foreign amount, empty for lines in euro, is not the line's.
        QTest::newRow("lista della carta, importo in valuta vuoto") << QByteArray(
            "Data operazione;Data contabilizzazione;Descrizione;Importo in valuta;Divisa;Importo (\xE2\x82\xAC)\n"
            "03/01/2026;05/01/2026;AMAZON EU SARL;;;-45,99\n"
            "04/01/2026;05/01/2026;HOTEL ZURIGO;-120,00;CHF;-128,40\n"
            "07/01/2026;08/01/2026;STORNO AMAZON;;;45,99\n")
                                    << "CSV" << "03/01/2026 -45,99; 04/01/2026 -128,40; 07/01/2026 +45,99";
        // Debit and credit columns hold unsigned values, and a value under the debit column
        // becomes negative.
        QTest::newRow("lista della carta, addebiti e accrediti") << QByteArray(
            "Data;Descrizione;Importo in valuta;Valuta;Addebiti;Accrediti\n"
            "10/01/2026;RISTORANTE;;;32,50;\n"
            "12/01/2026;RIMBORSO;;;;10,00\n")
                                    << "CSV" << "10/01/2026 -32,50; 12/01/2026 +10,00";
        // A payment service's account: the net moved, never the shipping's amount.
        QTest::newRow("PayPal") << QByteArray(
            "\"Data\",\"Ora\",\"Fuso orario\",\"Nome\",\"Tipo\",\"Stato\",\"Valuta\",\"Lordo\",\"Tariffa\",\"Netto\","
            "\"Indirizzo email mittente\",\"Codice transazione\",\"Importo spedizione e imballaggio\",\"Oggetto\",\"Saldo\"\n"
            "\"02/01/2026\",\"10:15:00\",\"CET\",\"Rossi Mario\",\"Pagamento ricevuto\",\"Completata\",\"EUR\",\"100,00\",\"-3,74\","
            "\"96,26\",\"mario@example.org\",\"1AB23456CD789012E\",\"\",\"Fattura 12\",\"96,26\"\n"
            "\"03/01/2026\",\"09:00:00\",\"CET\",\"Negozio Srl\",\"Pagamento Express Checkout\",\"Completata\",\"EUR\",\"-45,00\","
            "\"0,00\",\"-45,00\",\"\",\"2CD\",\"5,00\",\"\",\"51,26\"\n")
                                    << "CSV" << "02/01/2026 +96,26; 03/01/2026 -45,00";
        // A payment service's account: one column for what came in, one for
        // what went out, both unsigned; a column of the same words for money in.
        QTest::newRow("importo in entrata e in uscita") << QByteArray(
            "Data;Tipo di transazione;Riferimento;Importo in entrata;Importo in uscita;Saldo\n"
            "02/03/2026;Accredito vendite;Pagamenti con carta;152,40;0,00;152,40\n"
            "03/03/2026;Pagamento;ENEL ENERGIA SPA;0,00;61,20;91,20\n")
                                    << "CSV" << "02/03/2026 +152,40; 03/03/2026 -61,20";
        // English headings with ISO dates, where "Paid out" is the debit column.
        QTest::newRow("paid in, paid out") << QByteArray(
            "Date,Description,Paid out,Paid in,Balance\n"
            "2026-03-02,Card sales,,152.40,152.40\n"
            "2026-03-03,Rent,600.00,,-447.60\n")
                                    << "CSV" << "02/03/2026 +152,40; 03/03/2026 -600,00";
        // A sales report: only what was credited, a refund taken back with its minus.
        QTest::newRow("importo accreditato con storni") << QByteArray(
            "Data;ID transazione;Descrizione;Importo totale;Commissione;Importo accreditato\n"
            "02/03/2026;TX1;Vendita;100,00;1,95;98,05\n"
            "04/03/2026;TX2;Rimborso;-20,00;0,00;-20,00\n")
                                    << "CSV" << "02/03/2026 +98,05; 04/03/2026 -20,00";
        // One column of debits alone: the sign most lines have is a debit's,
        // the other a refund's, whichever way the bank writes them.
        QTest::newRow("solo addebiti, positivi") << QByteArray(
            "Data;Descrizione;Importo addebitato\n01/03/2026;A;45,99\n02/03/2026;B;12,00\n03/03/2026;Storno;-20,00\n")
                                    << "CSV" << "01/03/2026 -45,99; 02/03/2026 -12,00; 03/03/2026 +20,00";
        // The majority rule from the previous row, now with debits written negative: the one
        // positive line becomes a credit.
        QTest::newRow("solo uscite, negative") << QByteArray(
            "Data;Descrizione;Uscite\n01/03/2026;A;-45,99\n02/03/2026;B;-9,90\n03/03/2026;Rimborso;5,00\n")
                                    << "CSV" << "01/03/2026 -45,99; 02/03/2026 -9,90; 03/03/2026 +5,00";
        // A sales report whose refunded amount, zero on most lines, stands
        // before what the sale moved: never read as the line's amount.
        QTest::newRow("importo rimborsato prima del netto") << QByteArray(
            "Data;ID transazione;Stato;Importo rimborsato;Importo totale;Commissione;Importo netto\n"
            "02/03/2026;TX1;Riuscita;0,00;100,00;1,95;98,05\n"
            "03/03/2026;TX2;Rimborsata;20,00;20,00;0,00;20,00\n")
                                    << "CSV" << "02/03/2026 +98,05; 03/03/2026 +20,00";
        // Payments refused or failed moved no money.
        QTest::newRow("operazioni non eseguite") << QByteArray(
            "Data;Descrizione;Stato;Importo\n"
            "02/03/2026;Vendita;Riuscita;30,00\n"
            "02/03/2026;Vendita;Fallita;30,00\n"
            "03/03/2026;Vendita;Annullata;12,00\n"
            "04/03/2026;Card payment;DECLINED;-5,00\n")
                                    << "CSV" << "02/03/2026 +30,00";
        // Comma separated, quoted cells, CRLF line ends, with the debit column before the credit
        // column.
        QTest::newRow("BancoPosta") << QByteArray(
            "Data Contabile,Data Valuta,Addebiti,Accrediti,Descrizione operazioni\r\n"
            "\"10/01/2026\",\"10/01/2026\",\"\",\"1.500,00\",\"BONIFICO DA VERDI MARIO\"\r\n"
            "\"11/01/2026\",\"11/01/2026\",\"30,00\",\"\",\"PAGAMENTO BOLLETTINO\"\r\n")
                                    << "CSV BancoPosta" << "10/01/2026 +1500,00; 11/01/2026 -30,00";
        // Tab separated. The balance rows have no date and give no lines.
        QTest::newRow("saldi saltati, tabulazione") << QByteArray(
            "Estratto conto IBAN IT02 L123 4512 3451 2345 6789 012\n"
            "Data contabile\tData valuta\tDescrizione\tImporto\n"
            "\tSALDO INIZIALE\t\t1.000,00\n"
            "03/01/2026\t03/01/2026\tPRELIEVO\t-100,00\n"
            "\tSALDO FINALE\t\t900,00\n")
                                                    << "CSV" << "03/01/2026 -100,00";
        // Rows are dropped for lacking a date, not for containing SALDO. The two dated lines with
        // that word stay, while the undated balance and total rows go.
        QTest::newRow("saldo nel testo di un movimento") << QByteArray(
            "Descrizione;Data;Importo\n"
            "SALDO INIZIALE;;1.000,00\n"
            "SALDO FATTURA 17/A;03/01/2026;100,00\n"
            "BONIFICO SALDO FINALE LAVORI;04/01/2026;-50,00\n"
            "Totale movimenti;;50,00\n")
                                                        << "CSV" << "03/01/2026 +100,00; 04/01/2026 -50,00";
        // Dot decimals: "-1234.5" with one decimal, and a quoted "1,500.00" with comma thousands.
        QTest::newRow("virgola e punto decimale") << QByteArray(
            "Booking date,Value date,Description,Amount\n"
            "2026-01-03,2026-01-03,Card payment,-1234.5\n"
            "2026-01-04,2026-01-04,Salary,\"1,500.00\"\n")
                                                  << "CSV" << "03/01/2026 -1234,50; 04/01/2026 +1500,00";
        // A row holding only a section title switches the pending flag. Lines under the first
        // title come out pending and those under the second do not, all in file order.
        QTest::newRow("sezione in attesa") << QByteArray(
            "Data;Data valuta;Descrizione;Dare;Avere\n"
            "Movimenti non contabilizzati\n"
            "20/01/2026;;POS SUPERMERCATO;12,30;\n"
            "Movimenti contabilizzati\n"
            "19/01/2026;19/01/2026;BONIFICO;;100,00\n")
                                           << "CSV" << "20/01/2026 -12,30 attesa; 19/01/2026 +100,00";
        // Underscores in the headings count as spaces, so the same format label is recognised.
        QTest::newRow("intestazioni con trattini bassi") << QByteArray(
            "Data_Operazione;Data_Valuta;Entrate;Uscite;Descrizione;Descrizione_Completa;Stato\n"
            "15/01/2026;15/01/2026;10;;Bonifico;DA X;Contabilizzato\n")
                                                        << "CSV Fineco" << "15/01/2026 +10,00";
        // The completed date is taken as the booking date. The pending line has none, so its
        // summary starts with the amount.
        QTest::newRow("conto online in inglese") << QByteArray(
            "Type,Product,Started Date,Completed Date,Description,Amount,Fee,Currency,State,Balance\n"
            "CARD_PAYMENT,Current,2026-01-02 10:00:00,2026-01-03 09:00:00,Shop,-5.50,0.00,EUR,COMPLETED,94.50\n"
            "CARD_PAYMENT,Current,2026-01-04 10:00:00,,Bar,-2.00,0.00,EUR,PENDING,92.50\n")
                                                 << "CSV" << "03/01/2026 -5,50; -2,00 attesa";
        // Headings with notes in parentheses and abbreviations still map to their roles, and a
        // date with the month in letters is read.
        QTest::newRow("intestazioni con spiegazioni") << QByteArray(
            "Data contabile (gg/mm/aaaa);Data val.;Descr.;Importo in euro (EUR)\n"
            "15 gen 2026;15/01/2026;PRELIEVO;-50,00\n")
                                                      << "CSV" << "15/01/2026 -50,00";
        // A line whose amount cannot be read is kept with 0 and an error, neither dropped nor
        // failing the whole file.
        QTest::newRow("importo non numerico") << QByteArray(
            "Data;Descrizione;Importo\n01/01/2026;A;10,00\n02/01/2026;B;$120\n03/01/2026;C;-1,00\n")
                                              << "CSV" << "01/01/2026 +10,00; 02/01/2026 +0,00 errore; 03/01/2026 -1,00";
        // The description's bytes are not valid UTF-8. The file still reads, and csvTesti checks
        // the text they decode to.
        QTest::newRow("windows-1252") << QByteArray("Data;Descrizione;Importo\n01/01/2026;CAFF\xC8 \x80;-1,00\n")
                                      << "CSV" << "01/01/2026 -1,00";
    }
    void csv()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QString, formato);
        QFETCH(QString, righe);
        // The .csv name supplies the extension. Each row must give exactly one statement with the
        // expected label and lines.
        const Lettura l = Leggi(dati, QStringLiteral("movimenti.csv"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), size_t(1));
        QCOMPARE(l.estratti[0].formato, formato);
        QCOMPARE(Riassunto(l), righe);
    }

    // The counterparty found in a line's text where the file has no field for it.
    void controparteNelTesto_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("nome");
        // The name after "DA" ends where remittance words such as "SALDO" begin.
        QTest::newRow("bonifico ricevuto") << "BONIFICO SEPA DA ROSSI SRL SALDO FT 17/A" << "ROSSI SRL";
        // "DA VOI" refers to the account holder, so the name comes after "A FAVORE DI" and stops
        // before "PER".
        QTest::newRow("bonifico disposto da voi") << "BONIFICO DA VOI DISPOSTO A FAVORE DI IDRAULICA SUD SRL PER FATTURA 12"
                                                 << "IDRAULICA SUD SRL";
        // The creditor identifier after "da" is skipped; the name follows it and ends before
        // "FATTURA".
        QTest::newRow("addebito diretto con l'identificativo del creditore")
            << "ADDEBITO SDD CORE da IT97ZZZ0000012345678901 TELECOMITALIA SPA FATTURA 7X123" << "TELECOMITALIA SPA";
        QTest::newRow("fattura a Vs carico") << "SDD CORE fattura a Vs carico da ENEL ENERGIA SPA MANDATO 123"
                                            << "ENEL ENERGIA SPA";
        // The same opening words followed by no name give an empty result, never the invoice
        // number.
        QTest::newRow("fattura a Vs carico senza nome") << "SDD CORE Fattura a Vs. carico n. 4567" << "";
        QTest::newRow("nessun nome") << "COMMISSIONI TENUTA CONTO" << "";
        // "A VOSTRO FAVORE DA" opens the name, and "CAUS:" ends it.
        QTest::newRow("a vostro favore da") << "BONIFICO A VOSTRO FAVORE DA ROSSI MARIO CAUS: FATTURA 12" << "ROSSI MARIO";
        QTest::newRow("a vs. favore da") << "BONIFICO A VS. FAVORE DA BIANCHI SRL RIF. 123" << "BIANCHI SRL";
        QTest::newRow("bonifico ricevuto da") << "Bonifico ricevuto da Neri Luca" << "Neri Luca";
        // "BON.DA" has no space after the dot and is still recognised.
        QTest::newRow("bon. da") << "BON.DA GRIGI ANNA" << "GRIGI ANNA";
        // "PRESSO" opens a name that runs to the end of the text.
        QTest::newRow("presso") << "PAGAMENTO CARTA DI DEBITO PRESSO AMAZON EU" << "AMAZON EU";
        // The date, "ORE" and the time, and the masked card number are all skipped before the
        // shop's name.
        QTest::newRow("pos con data, ora e carta")
            << "PAGAMENTO POS 12/01/2026 ORE 10:15 CARTA ****1234 ESSELUNGA SPA" << "ESSELUNGA SPA";
        QTest::newRow("pos") << "PAGAMENTO POS ESSELUNGA CARTA 1234" << "ESSELUNGA";
        // When only a date and a card follow, there is no name.
        QTest::newRow("pos senza esercente") << "PAGAMENTO POS 12/01/2026 CARTA 1234" << "";
        // The words before a shop are words of their own, never the start of its name.
        QTest::newRow("pos, nome che inizia come una parola") << "PAGAMENTO POS NETFLIX.COM" << "NETFLIX.COM";
        // Like the row before it, this and the next rows hold names that begin with the letters of
        // words skipped before a shop, such as IL, DEL, ORE or X. Each name must be kept whole.
        QTest::newRow("pos, iliad") << "PAGAMENTO POS ILIAD" << "ILIAD";
        QTest::newRow("pos, deliveroo") << "PAGAMENTO POS DELIVEROO" << "DELIVEROO";
        QTest::newRow("pos, oreficeria") << "PAGAMENTO POS OREFICERIA X" << "OREFICERIA X";
        QTest::newRow("pos, il giardino") << "PAGAMENTO POS IL GIARDINO" << "IL GIARDINO";
        // "DEL" and a date, "ALLE" and a time, and a masked card number are all skipped before the
        // name.
        QTest::newRow("pos, del giorno e alle ore")
            << "PAGAMENTO POS DEL 12/03/2025 ALLE 10:15 CARTA 5355XXXXXXXX1234 BAR ROSSI" << "BAR ROSSI";
        QTest::newRow("pos, x nel nome") << "PAGAMENTO POS X FACTOR" << "X FACTOR";
        // "PRESSO" after the card opens the name.
        QTest::newRow("presso dopo la carta") << "PAGAMENTO POS CARTA ****1234 PRESSO BAR ROSSI" << "BAR ROSSI";
        // "presso" gives way to the words that open a name elsewhere, and ends a name.
        QTest::newRow("presso e creditore") << "ADDEBITO DIRETTO PRESSO BANCA XYZ CREDITORE: ENEL ENERGIA" << "ENEL ENERGIA";
        // Here "PRESSO" ends the name that "DA" opened.
        QTest::newRow("presso dopo il nome") << "DISPOSTO DA MARIO ROSSI PRESSO UNICREDIT" << "MARIO ROSSI";
    }
    void controparteNelTesto()
    {
        QFETCH(QString, testo);
        QFETCH(QString, nome);
        QCOMPARE(ControparteNelTesto(testo), nome);
    }

    void csvTesti()
    {
        // The two bytes that are not valid UTF-8 must read as È and €, the decoding the
        // windows-1252 row of csv_data relies on.
        const Lettura l = Leggi(QByteArray("Data;Descrizione;Importo\n01/01/2026;CAFF\xC8 \x80;-1,00\n"), QString());
        QCOMPARE(l.estratti[0].righe[0].testo, QStringLiteral("CAFFÈ €"));
        // With no counterparty column, the name is taken from the description, and no IBAN is
        // filled in.
        const Lettura f = Leggi(QByteArray("Data;Importo;Descrizione\n15/01/2026;1220,00;BONIFICO SEPA DA ROSSI SRL SALDO FT 17/A\n"),
                                QString());
        QCOMPARE(f.estratti[0].righe[0].controparte, QStringLiteral("ROSSI SRL"));
        QCOMPARE(f.estratti[0].iban, QString());
        // Three debits: a name after "A FAVORE DI", a name after the direct-debit words with no
        // opening word, and a fee line with no name.
        const Lettura a = Leggi(QByteArray("Data;Importo;Descrizione\n"
                                           "12/01/2026;-800,00;BONIFICO A FAVORE DI IMMOBILIARE SOLE SRL CANONE GENNAIO\n"
                                           "23/01/2026;-15,00;ADDEBITO SDD CORE ENEL ENERGIA SPA BOLLETTA 12345\n"
                                           "23/01/2026;-3,00;COMMISSIONI\n"),
                                QString());
        QCOMPARE(a.estratti[0].righe[0].controparte, QStringLiteral("IMMOBILIARE SOLE SRL"));
        QCOMPARE(a.estratti[0].righe[1].controparte, QStringLiteral("ENEL ENERGIA SPA"));
        QCOMPARE(a.estratti[0].righe[2].controparte, QString());
        // A payment service's line: the payer's name and the transaction's code.
        const Lettura p = Leggi(QByteArray("Data;Nome;Tipo;Valuta;Lordo;Tariffa;Netto;Codice transazione\n"
                                           "02/01/2026;Rossi Mario;Pagamento ricevuto;EUR;100,00;-3,74;96,26;1AB2\n"),
                                QString());
        // The name column gives the counterparty, the transaction code gives the bank reference,
        // and the net column gives the amount.
        QCOMPARE(p.estratti[0].righe[0].controparte, QStringLiteral("Rossi Mario"));
        QCOMPARE(p.estratti[0].righe[0].riferimentoBanca, QStringLiteral("1AB2"));
        QCOMPARE(p.estratti[0].righe[0].centesimi, qint64(9626));
        // Without a net, the gross.
        const Lettura g = Leggi(QByteArray("Data;Descrizione;Importo totale\n02/01/2026;VENDITA;25,00\n"), QString());
        QCOMPARE(g.estratti[0].righe[0].centesimi, qint64(2500));
        // An IBAN on a line before the heading becomes the statement's account.
        const Lettura s = Leggi(QByteArray("IBAN: IT02L1234512345123456789012\nData;Importo\n15/01/2026;1,00\n"), QString());
        QCOMPARE(s.estratti[0].iban, QStringLiteral("IT02L1234512345123456789012"));
    }

    // The first line "x|y" is no heading, so the file cannot be read without a profile. With one,
    // columns are given by number from 1, and only the two dated lines come out.
    void profilo()
    {
        const QByteArray dati("x|y\n15/01/2026;Pagamento;ROSSI;-7,00\n16/01/2026;Incasso;BIANCHI;8,00\n");
        QVERIFY(!Leggi(dati, QString()).Letta());
        Profilo p;
        p.nome = QStringLiteral("Banca locale");
        p.data = 1;
        p.descrizione = 2;
        p.controparte = 3;
        p.importo = 4;
        const Lettura l = Leggi(dati, QString(), &p);
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        // The label is "CSV " followed by the profile's name.
        QCOMPARE(l.estratti[0].formato, QStringLiteral("CSV Banca locale"));
        QCOMPARE(Riassunto(l), QStringLiteral("15/01/2026 -7,00; 16/01/2026 +8,00"));
        QCOMPARE(l.estratti[0].righe[1].controparte, QStringLiteral("BIANCHI"));
    }

    // A profile whose sign is in a column of its own (ING's "Af"/"Bij", "D"/"C"): the amount takes it; a word
    // that is no sign makes the line an error, never a guess.
    void profiloConSegno()
    {
        // The sign column decides the direction and the amount's own sign does not count. Bij and
        // C give credits, Af and D give debits, so "-3,00" with C reads as +300 cents.
        const QByteArray dati("x|y\n15/01/2026;Bonifico;10,00;Bij\n16/01/2026;POS;5,00;Af\n17/01/2026;Storno;2,00;D\n"
                              "18/01/2026;Rimborso;-3,00;C\n19/01/2026;Boh;1,00;forse\n");
        Profilo p;
        p.nome = QStringLiteral("Banca olandese");
        p.data = 1;
        p.descrizione = 2;
        p.importo = 3;
        p.segno = 4;
        const Lettura l = Leggi(dati, QString(), &p);
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        const std::vector<Riga> &r = l.estratti[0].righe;
        QCOMPARE(r.size(), size_t(5));
        QCOMPARE(r[0].centesimi, 1000);
        QCOMPARE(r[1].centesimi, -500);
        QCOMPARE(r[2].centesimi, -200);
        QCOMPARE(r[3].centesimi, 300);
        // An unknown word keeps the line but marks it with an error.
        QVERIFY(r[4].errore.contains(QStringLiteral("segno non riconosciuto")));
    }

    // A year exported by the program (its spreadsheet or its CSV) is not a
    // statement: read as one, every card would be made again.
    void esportazioneDelProgramma()
    {
        // The year's archive is written into a temporary directory that QTemporaryDir removes when
        // it goes out of scope.
        QTemporaryDir d;
        const QString archivio = d.filePath(QStringLiteral("2026.eur"));
        // One income card, encoded by Codifica into the archive file.
        TSchedaMovimento s;
        s.Entrata = kSi;
        s.Uscita = kNo;
        s.Data = QStringLiteral("15/01/2026");
        s.DataSca = QStringLiteral("15/01/2026");
        s.Causale = QStringLiteral("Vendita merce");
        s.Importo = QStringLiteral("100,00");
        s.ImportoSegnato = QStringLiteral("+100,00");
        s.Pagatore = QStringLiteral("Rossi");
        s.Beneficiario = QStringLiteral("Ditta");
        s.Saldato = kSi;
        QFile f(archivio);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(s.Codifica());
        f.close();
        QBuffer documento;
        QVERIFY(documento.open(QIODevice::WriteOnly));
        // The export into the in-memory buffer must report Scritto, so the buffer holds the
        // spreadsheet that is read back below.
        QCOMPARE(esporta::Documento(archivio, documento, false), esporta::EsitoEsportazione::Scritto);
        // The CSV heading is built from the export's own column titles, so the test follows any
        // change to esporta::kColonne.
        QStringList titoli;
        for (const esporta::Colonna &c : esporta::kColonne)
            titoli << c.intestazione;
        const QByteArray csv = titoli.join(u';').toUtf8() + "\n1;Entrata;15/01/2026;Vendita merce;;15/01/2026;0;100,00\n";
        // Both the spreadsheet under an .xls name and the CSV must be refused with the message
        // that they were exported by the program, never read as statements.
        for (const auto &[dati, nome] : {std::pair(documento.data(), QStringLiteral("Movimenti.xls")),
                                         std::pair(csv, QStringLiteral("Movimenti.csv"))}) {
            const Lettura l = Leggi(dati, nome);
            QVERIFY2(!l.Letta(), qPrintable(nome));
            QVERIFY2(l.errore.contains(QStringLiteral("esportato da Finorda")), qPrintable(l.errore));
        }
    }

    // An amount's heading read by its words: one direction named makes it
    // credits or debits; another currency or another amount wins over it;
    // both directions named keep the signed amount.
    void ruoloDellIntestazione_data()
    {
        QTest::addColumn<QString>("intestazione");
        QTest::addColumn<int>("ruolo");
        QTest::newRow("entrata") << "Importo in entrata" << int(banca::Ruolo::Accrediti);
        QTest::newRow("uscita") << "Importo in uscita" << int(banca::Ruolo::Addebiti);
        QTest::newRow("entrambe") << "Importo uscite/entrate" << int(banca::Ruolo::Importo);
        QTest::newRow("addebitato o accreditato") << "Importo addebitato/accreditato" << int(banca::Ruolo::Importo);
        // Naming another currency after the direction turns the heading into the foreign amount.
        QTest::newRow("in valuta dopo la direzione") << "Importo pagato in valuta" << int(banca::Ruolo::ImportoEstero);
        // A further word such as "commissioni" after the direction makes the column no amount at
        // all.
        QTest::newRow("commissioni dopo la direzione") << "Importo in uscita commissioni" << int(banca::Ruolo::Nessuno);
        QTest::newRow("importo") << "Importo (EUR)" << int(banca::Ruolo::Importo);
        // A refunded amount has no role, which the sales-report rows in csv_data depend on.
        QTest::newRow("importo rimborsato") << "Importo rimborsato" << int(banca::Ruolo::Nessuno);
        QTest::newRow("amount refunded") << "Amount refunded" << int(banca::Ruolo::Nessuno);
    }
    void ruoloDellIntestazione()
    {
        QFETCH(QString, intestazione);
        QFETCH(int, ruolo);
        QCOMPARE(int(banca::RuoloDi(intestazione)), ruolo);
    }

    // The rows of a CSV text as its reader splits them, one at a time:
    // quotes that hold separators, line ends and doubled quotes; every kind
    // of line end; blank lines; a last line with no end; an unclosed quote.
    void righeCsv_data()
    {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("testi");
        // The first quoted cell holds a separator, a line end and doubled quotes, and reads as A;B
        // C "D". The second cell has spaces before its opening quote and still reads as E.
        QTest::newRow("virgolette") << QByteArray("Data;Descrizione;Importo\n"
                                                  "01/03/2026;\"A;B\nC \"\"D\"\"\";1,00\n"
                                                  "02/03/2026;  \"E\";2,00\n")
                                    << "A;B C \"D\" | E";
        // A lone CR, a CRLF and a LF each end a row, and the last row needs no line end.
        QTest::newRow("fine riga CR, CR LF, LF") << QByteArray("Data;Descrizione;Importo\r01/03/2026;A;1,00\r\n"
                                                               "02/03/2026;B;2,00\n03/03/2026;C;3,00")
                                                 << "A | B | C";
        // Blank lines, including several in a row and at the end, give no lines.
        QTest::newRow("righe vuote") << QByteArray("Data;Descrizione;Importo\n\n01/03/2026;A;1,00\n\n\n02/03/2026;B;2,00\n\n")
                                     << "A | B";
        // A final lone quote opens a cell that is never closed. That row gives no line, and the
        // file still reads.
        QTest::newRow("virgolette non chiuse") << QByteArray("Data;Descrizione;Importo\n01/03/2026;A;1,00\n\"")
                                               << "A";
        // Quotes inside a cell that does not start with one are kept as characters.
        QTest::newRow("virgolette a metà cella") << QByteArray("Data;Descrizione;Importo\n01/03/2026;A \"x\" B;1,00\n")
                                                 << "A \"x\" B";
    }
    void righeCsv()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QString, testi);
        const Lettura l = Leggi(dati, QStringLiteral("movimenti.csv"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QStringList t;
        for (const Riga &r : l.estratti[0].righe)
            t << r.testo;
        // Joining the texts with " | " lets one string check every line in order.
        QCOMPARE(t.join(QStringLiteral(" | ")), testi);
    }

    // The currency of a table: an account outside the euro is never taken as
    // euro unless the file says so (a header, a column, the preamble); a
    // profile may name the column of each line's currency.
    void divisaDellaTabella_data()
    {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<bool>("profilo");
        QTest::addColumn<bool>("letta");
        QTest::addColumn<QString>("motivo");
        // A Swiss account line placed before the heading; the rows below combine it with headings,
        // preambles or profiles.
        const QByteArray svizzero("Conto: CH93 0076 2011 6238 5295 7\n");
        const QByteArray righe("02/03/2026;BONIFICO DA ROSSI;100,00\n03/03/2026;POS;-20,00\n");
        // A Swiss account with no currency anywhere is refused with a reason saying the currency
        // is not stated.
        QTest::newRow("conto svizzero, nessuna valuta") << svizzero + "Data;Descrizione;Importo\n" + righe << false
                                                        << false << "non dice in quale valuta";
        // A heading that names EUR is enough to read the file.
        QTest::newRow("conto svizzero, importo in euro") << svizzero + "Data;Descrizione;Importo (EUR)\n" + righe
                                                         << false << true << "";
        // A heading naming CHF is refused with that currency in the reason.
        QTest::newRow("conto svizzero, importo in franchi") << svizzero + "Data;Descrizione;Importo (CHF)\n" + righe
                                                            << false << false << "in CHF";
        // A preamble line naming the account's currency as EUR also settles it.
        QTest::newRow("conto svizzero, valuta nel preambolo")
            << svizzero + "Divisa del conto: EUR\nData;Descrizione;Importo\n" + righe << false << true << "";
        // A currency column holding EUR on the line settles it too.
        QTest::newRow("conto svizzero, colonna della valuta")
            << svizzero + "Data;Descrizione;Importo;Divisa\n02/03/2026;BONIFICO;100,00;EUR\n" << false << true << "";
        // An Italian account with no currency stated is read as euro.
        QTest::newRow("conto italiano, nessuna valuta")
            << "Conto: IT02 L123 4512 3451 2345 6789 012\nData;Descrizione;Importo\n" + righe << false << true << "";
        QTest::newRow("nessun conto, nessuna valuta") << "Data;Descrizione;Importo\n" + righe << false << true << "";
        // CH00 cannot pass the IBAN check, so the line counts as no account and the file reads as
        // euro.
        QTest::newRow("un codice che pare un IBAN svizzero ma non lo è")
            << "Conto: CH00 0076 2011 6238 5295 7\nData;Descrizione;Importo\n" + righe << false << true << "";
        // Through the profile, a Swiss account with no currency value on the lines is still
        // refused.
        QTest::newRow("profilo, conto svizzero, nessuna valuta") << svizzero + righe << true << false
                                                                 << "non dice in quale valuta";
        // Through the profile, lines whose currency column says CHF are refused with that currency
        // as the reason.
        QTest::newRow("profilo, valuta in franchi") << QByteArray("02/03/2026;A;10,00;CHF\n03/03/2026;B;5,00;CHF\n")
                                                    << true << false << "in CHF";
        QTest::newRow("profilo, valuta in euro") << QByteArray("02/03/2026;A;10,00;EUR\n") << true << true << "";
    }
    // A payment service's account that converts: its lines in euro are read,
    // each line in another currency refused alone with why.
    void righeInAltraValuta()
    {
        // Four lines: a USD payment, its USD conversion, the EUR side of that conversion, and a
        // euro receipt.
        const QByteArray dati("\"Data\",\"Nome\",\"Tipo\",\"Stato\",\"Valuta\",\"Lordo\",\"Tariffa\",\"Netto\"\n"
                              "\"02/03/2026\",\"Negozio USA\",\"Pagamento\",\"Completata\",\"USD\",\"-10,00\",\"0,00\",\"-10,00\"\n"
                              "\"02/03/2026\",\"\",\"Conversione di valuta\",\"Completata\",\"USD\",\"10,00\",\"0,00\",\"10,00\"\n"
                              "\"02/03/2026\",\"\",\"Conversione di valuta\",\"Completata\",\"EUR\",\"-9,20\",\"0,00\",\"-9,20\"\n"
                              "\"03/03/2026\",\"Rossi Mario\",\"Pagamento ricevuto\",\"Completata\",\"EUR\",\"50,00\",\"-1,95\",\"48,05\"\n");
        const Lettura l = Leggi(dati, QStringLiteral("paypal.csv"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        // Nothing is discarded: the USD lines stay as error lines, and the first line's error
        // names the currency.
        QCOMPARE(l.scartati, QStringList());
        // The conversion's euro side, -9,20, reads as a normal line, and the receipt gives its
        // net, 48,05.
        QCOMPARE(Riassunto(l), QStringLiteral("02/03/2026 -10,00 errore; 02/03/2026 +10,00 errore; 02/03/2026 -9,20; "
                                              "03/03/2026 +48,05"));
        QVERIFY2(l.estratti[0].righe[0].errore.contains(QStringLiteral("movimento in USD")),
                 qPrintable(l.estratti[0].righe[0].errore));
    }
    void divisaDellaTabella()
    {
        QFETCH(QByteArray, dati);
        QFETCH(bool, profilo);
        QFETCH(bool, letta);
        QFETCH(QString, motivo);
        // The profile is passed only for rows that ask for it. It places date, description, amount
        // and currency in columns 1 to 4.
        Profilo p;
        p.nome = QStringLiteral("Banca");
        p.data = 1;
        p.descrizione = 2;
        p.importo = 3;
        p.divisa = 4;
        const Lettura l = Leggi(dati, QStringLiteral("movimenti.csv"), profilo ? &p : nullptr);
        // A read counts only if it succeeds and yields a statement. A refusal's reason may sit in
        // the error or among the discarded lines, so both are searched.
        QCOMPARE(l.Letta() && !l.estratti.empty(), letta);
        if (!letta)
            QVERIFY2((l.errore + l.scartati.join(u'|')).contains(motivo), qPrintable(l.errore));
        else
            QVERIFY(!l.estratti[0].righe.empty() && l.estratti[0].righe[0].centesimi > 0);
    }

    void xlsx()
    {
        // A title row and an empty row come before the heading. Dates are day serials written as
        // numbers, and the last row is a closing balance with no date.
        const QByteArray x = Xlsx({{QStringLiteral("Lista movimenti")},
                                   {},
                                   {QStringLiteral("Data contabile"), QStringLiteral("Data valuta"), QStringLiteral("Descrizione"),
                                    QStringLiteral("Accrediti"), QStringLiteral("Addebiti")},
                                   {QStringLiteral("46027"), QStringLiteral("46027"), QStringLiteral("BONIFICO DA ROSSI & C."),
                                    QStringLiteral("1220.5"), QString()},
                                   {QStringLiteral("46028"), QStringLiteral("46029"), QStringLiteral("COMMISSIONI"), QString(),
                                    QStringLiteral("-1.5")},
                                   {QString(), QStringLiteral("SALDO FINALE"), QString(), QStringLiteral("1219")}});
        const Lettura l = Leggi(x, QStringLiteral("movimenti.xlsx"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti[0].formato, QStringLiteral("XLSX"));
        // The serials give the booking dates; 1220.5 gives +1220,50 and the debit column's -1.5
        // gives -1,50. The balance row gives no line.
        QCOMPARE(Riassunto(l), QStringLiteral("05/01/2026 +1220,50; 06/01/2026 -1,50"));
        QCOMPARE(l.estratti[0].righe[0].testo, QStringLiteral("BONIFICO DA ROSSI & C."));
        // The value date of the second line comes from serial 46029.
        QCOMPARE(l.estratti[0].righe[1].valuta, QDate(2026, 1, 7));
    }

    // A spreadsheet's rows as the column profile's window shows them: XLSX,
    // XLS and an HTML table alike; a text file is none.
    // A heading that names the currency of the amounts: another one than the euro is refused, never read as
    // euro; the euro named, or a word of three letters that is no currency, reads as before.
    // A camt entry with neither booking nor value date takes the statement's date, said in a warning; an
    // entry with its date keeps it.
    void camtSenzaDate()
    {
        // Message 054 with two entries: the first has both dates cleared, the second keeps the
        // defaults.
        prova::Camt x;
        x.messaggio = QStringLiteral("054");
        prova::Voce senza;
        senza.contabile.clear();
        senza.valuta.clear();
        senza.riferimento = QStringLiteral("R1");
        prova::Voce con;
        con.riferimento = QStringLiteral("R2");
        x.voci = {senza, con};
        const Lettura l = Leggi(prova::Xml(x), QStringLiteral("notifica.xml"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti[0].righe.size(), size_t(2));
        QCOMPARE(l.estratti[0].righe[0].errore, QString());
        // The dateless entry takes the statement's date and carries no error; the entry with a
        // date keeps its own.
        QCOMPARE(l.estratti[0].righe[0].contabile, QDate(2026, 1, 31));
        QCOMPARE(l.estratti[0].righe[1].contabile, QDate(2026, 1, 15));
        // The warning counts the dateless entries.
        QVERIFY2(l.avvisi.join('|').contains(QStringLiteral("1 movimenti senza data")), qPrintable(l.avvisi.join('|')));
    }

    void divisaNellIntestazione_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("divisa"); // empty: read
        QTest::newRow("franchi") << QByteArray("Data;Descrizione;Importo (CHF)\n15/01/2026;BONIFICO;10,00\n") << "CHF";
        // A currency code after the word, without parentheses, is recognised too.
        QTest::newRow("dollari") << QByteArray("Data,Description,Amount USD\n2026-01-15,TRANSFER,10.00\n") << "USD";
        QTest::newRow("euro") << QByteArray("Data;Descrizione;Importo (EUR)\n15/01/2026;BONIFICO;10,00\n") << "";
        // "del" has three letters but is no currency, so the heading stays a plain amount.
        QTest::newRow("parole") << QByteArray("Data;Descrizione;Importo del movimento\n15/01/2026;BONIFICO;10,00\n") << "";
    }
    void divisaNellIntestazione()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, divisa);
        const Lettura l = Leggi(csv, QStringLiteral("movimenti.csv"));
        if (divisa.isEmpty()) {
            QVERIFY2(l.Letta(), qPrintable(l.errore));
            QCOMPARE(l.estratti[0].righe.size(), size_t(1));
            QCOMPARE(l.estratti[0].righe[0].centesimi, 1000);
        } else {
            QVERIFY(!l.Letta());
            // The refusal names both the currency found and the euro.
            QVERIFY2(l.errore.contains(divisa) && l.errore.contains(QStringLiteral("euro")), qPrintable(l.errore));
        }
    }

    void righeDelFoglio()
    {
        // The same two rows are given as texts for XLSX and HTML and as variants for XLS. The XLS
        // builder writes every cell here as a text record.
        const QList<QStringList> righe = {{QStringLiteral("Data"), QStringLiteral("Descrizione"), QStringLiteral("Importo")},
                                          {QStringLiteral("15/01/2026"), QStringLiteral("BONIFICO"), QStringLiteral("10")}};
        QString errore;
        const QList<QList<QVariant>> celle = {{QStringLiteral("Data"), QStringLiteral("Descrizione"), QStringLiteral("Importo")},
                                              {QStringLiteral("15/01/2026"), QStringLiteral("BONIFICO"), QStringLiteral("10")}};
        for (const QByteArray &x : {Xlsx(righe), Xls(celle),
                                    QByteArray("<html><table><tr><td>Data</td><td>Descrizione</td><td>Importo</td></tr>"
                                               "<tr><td>15/01/2026</td><td>BONIFICO</td><td>10</td></tr></table></html>")}) {
            // RigheDelFoglio returns an optional-like result: empty for a file that is no
            // spreadsheet, otherwise the rows. errore is expected to stay empty when the rows read
            // cleanly.
            const auto r = RigheDelFoglio(x, errore);
            QVERIFY(r);
            QVERIFY2(errore.isEmpty(), qPrintable(errore));
            QCOMPARE(r->size(), size_t(2));
            // Only the first three cells of the heading row are compared.
            QCOMPARE((*r)[0].mid(0, 3), righe[0]);
            QCOMPARE((*r)[1].value(1), QStringLiteral("BONIFICO"));
        }
        // Plain CSV text is no spreadsheet and gives no result.
        QVERIFY(!RigheDelFoglio("Data;Importo\n15/01/2026;10\n", errore));
        // A compound-file signature followed by junk still counts as a spreadsheet and gives a
        // result, but the damage is reported in errore.
        QVERIFY(RigheDelFoglio(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, 'x'), errore));
        QVERIFY(!errore.isEmpty()); // a damaged XLS: said
    }

    void xls()
    {
        // Texts as QString and amounts as doubles, so the amounts are written as numeric records.
        const QByteArray x = Xls({{QStringLiteral("Movimenti del conto"), QString()},
                                  {},
                                  {QStringLiteral("Data contabile"), QStringLiteral("Data valuta"), QStringLiteral("Descrizione"),
                                   QStringLiteral("Importo")},
                                  {QStringLiteral("15/01/2026"), QStringLiteral("15/01/2026"),
                                   QStringLiteral("BONIFICO DA ROSSI SRL SALDO FATTURA N. 17/A"), 1220.0},
                                  {QStringLiteral("16/01/2026"), QStringLiteral("17/01/2026"), QStringLiteral("COMMISSIONI"), -2.5}});
        const Lettura l = Leggi(x, QStringLiteral("movimenti.xls"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti[0].formato, QStringLiteral("XLS"));
        // The title and empty rows are skipped; 1220.0 and -2.5 give +1220,00 and -2,50.
        QCOMPARE(Riassunto(l), QStringLiteral("15/01/2026 +1220,00; 16/01/2026 -2,50"));
        // With no counterparty column, the name is taken from the description, as in the CSV
        // readers.
        QCOMPARE(l.estratti[0].righe[0].controparte, QStringLiteral("ROSSI SRL"));
        QCOMPARE(l.estratti[0].righe[1].valuta, QDate(2026, 1, 17));
        QByteArray rotto = x;
        // Cut to 700 bytes, the file keeps its 512-byte header but not even its whole allocation
        // table, and must be refused.
        rotto.truncate(700);
        QVERIFY(!Leggi(rotto, QStringLiteral("movimenti.xls")).Letta());
    }

    // Many banks hand out an HTML table under an ".xls" name.
    void htmlComeXls()
    {
        // The HTML uses the entities &Egrave; and &amp;, which must be decoded, and has Dare and
        // Avere columns.
        const QByteArray h("<html><head><meta charset=\"utf-8\"></head><body><p>Conto IT02L1234512345123456789012</p>"
                           "<table><tr><th>Data</th><th>Valuta</th><th>Descrizione</th><th>Dare</th><th>Avere</th></tr>"
                           "<tr><td>15/01/2026</td><td>15/01/2026</td><td>CAFF&Egrave; &amp; C.</td><td>1.234,50</td><td></td></tr>"
                           "<tr><td>16/01/2026</td><td>16/01/2026</td><td>INCASSO</td><td></td><td>10,00</td></tr></table></body></html>");
        const Lettura l = Leggi(h, QStringLiteral("movimenti.xls"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        // Dare gives debits and Avere gives credits.
        QCOMPARE(Riassunto(l), QStringLiteral("15/01/2026 -1234,50; 16/01/2026 +10,00"));
        QCOMPARE(l.estratti[0].righe[0].testo, QStringLiteral("CAFFÈ & C."));
    }

    void ofx_data()
    {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("righe");
        // OFX 1.x SGML: header lines, then value tags without closing tags. One date carries a
        // time and zone, one amount has a dollar sign, and one has a comma decimal.
        const QByteArray sgml(
            "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n\r\n"
            "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20260131</SONRS></SIGNONMSGSRSV1>"
            "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>03069<ACCTID>IT02L1234512345123456789012"
            "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20260101<DTEND>20260131"
            "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20260115120000[+1:CET]<TRNAMT>1220.00<FITID>A1<NAME>ROSSI SRL<MEMO>FATTURA 17/A</STMTTRN>"
            "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260116<TRNAMT>$120<FITID>A2<NAME>SHOP</STMTTRN>"
            "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260117<TRNAMT>-45,99<FITID>A3<NAME>AMAZON &amp; CO</STMTTRN>"
            "</BANKTRANLIST><LEDGERBAL><BALAMT>1174.01<DTASOF>20260131</LEDGERBAL></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n");
        // The dollar amount gives an error line with 0, while "-45,99" is accepted.
        QTest::newRow("1.x SGML") << sgml << "15/01/2026 +1220,00; 16/01/2026 +0,00 errore; 17/01/2026 -45,99";
        // The 2.x XML form puts the name under PAYEE and has an amount that is plain letters.
        const QByteArray xml(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\"?>\n"
            "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>EUR</CURDEF><BANKACCTFROM><ACCTID>IT02L1234512345123456789012</ACCTID></BANKACCTFROM>"
            "<BANKTRANLIST><STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20260115</DTPOSTED><TRNAMT>1220.00</TRNAMT><FITID>A1</FITID>"
            "<PAYEE><NAME>ROSSI SRL</NAME></PAYEE><MEMO>FATTURA 17/A</MEMO></STMTTRN>"
            "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20260116</DTPOSTED><TRNAMT>abc</TRNAMT><FITID>A2</FITID></STMTTRN>"
            "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n");
        QTest::newRow("2.x XML") << xml << "15/01/2026 +1220,00; 16/01/2026 +0,00 errore";
    }
    void ofx()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QString, righe);
        const Lettura l = Leggi(dati, QStringLiteral("estratto.ofx"));
        QVERIFY2(l.Letta(), qPrintable(l.errore));
        QCOMPARE(l.estratti.size(), size_t(1));
        // ACCTID holds the IBAN, which becomes the statement's account.
        QCOMPARE(l.estratti[0].iban, QStringLiteral("IT02L1234512345123456789012"));
        QCOMPARE(Riassunto(l), righe);
        const Riga &r = l.estratti[0].righe[0];
        QCOMPARE(r.controparte, QStringLiteral("ROSSI SRL"));
        QCOMPARE(r.riferimentoBanca, QStringLiteral("A1"));
        QVERIFY(r.testo.contains(QStringLiteral("FATTURA 17/A")));
        // Both forms mark the second line's amount as invalid.
        QVERIFY(l.estratti[0].righe[1].errore.contains(QStringLiteral("importo non valido")));
    }
};

// Runs every test slot of TestEstratti under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestEstratti)
#include "test_estratti.moc"
