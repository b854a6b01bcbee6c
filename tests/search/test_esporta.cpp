/*
 * Tests the export of a year archive to a one-line HTML table document that is saved as an .xls
 * file. esporta::Carica loads the cards into a Griglia, whose column 0 numbers the rows.
 * esporta::Scrivi writes the grid, with any edited cells from Modifiche, to a device, and
 * esporta::DaArchivio writes from the archive without a grid. esporta::ScriviFile replaces a file
 * on disk and reports progress to a callback. The expected bytes are always built by modello from
 * the same records, so each check is a byte-for-byte compare, and the failure tests check that the
 * old file and its folder are left as they were.
 */
#include "search/esporta.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "archivi.h"
#include "guasti.h"
#include "modello.h"

using namespace archivi;

namespace {

// The expected grid rows without the number column, 20 cells each, taken from modello's own
// reading of the records.
QList<QStringList> Righe(const QByteArray &archivio)
{
    QList<QStringList> r;
    for (const auto &s : modello::DaArchivio(archivio))
        r << modello::RigaGriglia(s);
    return r;
}

QList<QStringList> RigheVuote(int n) { return QList<QStringList>(n, QStringList(20)); }

// "FALLITO" cannot equal any real document, so a failed write fails the compare.
QByteArray Scritto(const esporta::Griglia &g, const esporta::Modifiche &m = {})
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    if (!esporta::Scrivi(g, m, b))
        return "FALLITO";
    return b.data();
}

QByteArray DaArchivio(const QString &p, bool crea = true, bool *ok = nullptr)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    const bool riuscito = esporta::DaArchivio(p, b, crea);
    if (ok)
        *ok = riuscito;
    return b.data();
}

// The texts are single-byte code-page bytes. They hold markup characters to be escaped, a long
// number that must stay text, and a third card whose income flag is neither yes nor no.
const QByteArray kTre = Record({{"Entrata", "S\xEC"}, {"Uscita", "No"}, {"Data", "07/03/2021"},
                                {"Causale", "Rossi & Figli <sede>"}, {"ImportoSegnato", "+120,00"},
                                {"PartitaIva", "01234560587"}, {"Preavviso", "007"}, {"Saldato", "No"}})
    + Record({{"Entrata", "No"}, {"Uscita", "S\xEC"}, {"Causale", " Caff\xE8 \x80 "}, {"Note", "</table>"},
              {"ImportoSegnato", "-5,50"}, {"Saldato", "S\xEC"}})
    + Record({{"Entrata", "forse"}, {"Pagamento", "a > b"}}, 'q');

} // namespace

class TestEsporta : public QObject
{
    Q_OBJECT
private slots:
    void columns()
    {
        // 21 columns: the row number plus the 20 card fields.
        QCOMPARE(int(esporta::kColonne.size()), 21);
        QCOMPARE(QByteArray(esporta::kColonne[0].nome), QByteArray("colNum"));
        QCOMPARE(esporta::kColonne[0].intestazione, QString("N."));
        QCOMPARE(QByteArray(esporta::kColonne[esporta::kColonnaNote].nome), QByteArray("colNote"));
        QCOMPARE(QByteArray(esporta::kColonne[esporta::kColonnaSaldato].nome), QByteArray("colSaldato"));
        QCOMPARE(esporta::kColonne[esporta::kColonnaSaldato].larghezza, 100);
        QCOMPARE(esporta::kColonne[14].intestazione, QString::fromUtf8("Modalità pagamento"));
    }
    void gridOfThreeCards()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2021.eur");
        QVERIFY(ScriviFile(p, kTre));
        esporta::Griglia g;
        QVERIFY(esporta::Carica(p, g));
        QCOMPARE(g.Righe(), qsizetype(3));
        const QList<QStringList> atteso = Righe(kTre);
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(g.Cella(r, 0), QString::number(r + 1));
            for (int c = 1; c < 21; ++c)
                QCOMPARE(g.Cella(r, c), atteso[r][c - 1]);
        }
        QCOMPARE(g.Cella(0, 1), QString("Entrata"));
        QCOMPARE(g.Cella(1, 1), QString("Uscita"));
        // An invalid income flag leaves the type cell empty.
        QCOMPARE(g.Cella(2, 1), QString()); // neither "Sì" nor "No"
        QCOMPARE(g.Cella(0, 7), QString("+120,00"));
        // Shown trimmed and read from the code page.
        QCOMPARE(g.Cella(1, 3), QString::fromUtf8("Caffè €"));
        // A cell outside the grid gives an empty string.
        QCOMPARE(g.Cella(5, 1), QString()); // outside the grid
    }
    void documentOfThreeCards()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2021.eur");
        QVERIFY(ScriviFile(p, kTre));
        esporta::Griglia g;
        QVERIFY(esporta::Carica(p, g));
        const QByteArray doc = Scritto(g);
        QCOMPARE(doc, modello::Documento(Righe(kTre)));
        QVERIFY(doc.contains("<td style=\"text-align: left; font-weight: bold;\" width=150>Tipo movimento</td>"));
        // &, < and > are escaped, and text cells carry an sdnum text format so that numbers such
        // as the VAT code keep their leading zero.
        QVERIFY(doc.contains("<td style=\"text-align: left;\" sdnum=\"1040;0;@\">Rossi &amp; Figli &lt;sede&gt;</td>"));
        QVERIFY(doc.contains(">&lt;/table&gt;</td>"));
        QVERIFY(doc.contains(">01234560587</td>"));
        // The document is written in the single-byte code page, not UTF-8.
        QVERIFY(doc.contains("Modalit\xE0 pagamento"));
        QVERIFY(!doc.contains('\n') && !doc.contains('\r'));
        // One header row plus three card rows.
        QCOMPARE(doc.count("<tr>"), 4);
        // Writing straight from the archive gives the same bytes as writing the loaded grid.
        QCOMPARE(DaArchivio(p), doc);
    }
    void emptyArchiveGivesTenEmptyRows_data()
    {
        QTest::addColumn<bool>("esiste");
        QTest::addColumn<bool>("crea");
        QTest::newRow("empty file") << true << true;
        QTest::newRow("missing, created") << false << true;
        QTest::newRow("missing, left alone") << false << false;
    }
    void emptyArchiveGivesTenEmptyRows()
    {
        QFETCH(bool, esiste);
        QFETCH(bool, crea);
        QTemporaryDir d;
        const QString p = d.filePath("2021.eur");
        if (esiste)
            QVERIFY(ScriviFile(p, QByteArray(kRecord - 1, 'x'))); // no whole card
        esporta::Griglia g;
        QVERIFY(esporta::Carica(p, g, crea));
        // An archive with no cards still gives a grid of 10 empty rows.
        QCOMPARE(g.Righe(), qsizetype(10));
        QCOMPARE(g.Cella(9, 0), QString());
        const QByteArray doc = Scritto(g);
        QCOMPARE(doc, modello::Documento(RigheVuote(10)));
        QCOMPARE(DaArchivio(p, crea), doc);
        // The missing file is created only when crea is set.
        QCOMPARE(QFileInfo::exists(p), esiste || crea);
    }
    void unreadableArchive()
    {
        QTemporaryDir d;
        QVERIFY(QDir(d.path()).mkdir("2021.eur"));
        esporta::Griglia g;
        QVERIFY(!esporta::Carica(d.filePath("2021.eur"), g));
        // After a failed load the grid still has its 10 empty rows, and DaArchivio writes that
        // same document while reporting failure.
        QCOMPARE(g.Righe(), qsizetype(10));
        bool ok = true;
        QCOMPARE(DaArchivio(d.filePath("2021.eur"), true, &ok), Scritto(g));
        QVERIFY(!ok);
    }
    void changedCellsReachTheDocumentOnly()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2021.eur");
        QVERIFY(ScriviFile(p, kTre));
        esporta::Griglia g;
        QVERIFY(esporta::Carica(p, g));
        esporta::Modifiche m;
        // The edited note is trimmed, and a character the code page cannot hold becomes '?'.
        m[{1, esporta::kColonnaNote}] = QString::fromUtf8("  pagato & chiuso €\u0101 ");
        m[{2, esporta::kColonnaSaldato}] = QString::fromUtf8("Sì");
        QList<QStringList> atteso = Righe(kTre);
        atteso[1][esporta::kColonnaNote - 1] = QString::fromUtf8("pagato & chiuso €?");
        atteso[2][esporta::kColonnaSaldato - 1] = QString::fromUtf8("Sì");
        QCOMPARE(Scritto(g, m), modello::Documento(atteso));
        // The edits reach only the document: the archive and the grid keep their old text.
        QCOMPARE(LeggiFile(p), kTre);
        QCOMPARE(g.Cella(1, esporta::kColonnaNote), QString("</table>"));
    }
    void manyCardsAcrossTheOutputBuffer()
    {
        // Long texts full of markup, so that the document runs over several
        // megabytes and every buffer boundary falls inside some cell.
        const quint32 seme = 5150;
        QRandomGenerator gen(seme);
        QByteArray tutto;
        for (int i = 0; i < 1200; ++i) {
            QByteArray lungo;
            for (int k = 0; k < 250; ++k)
                lungo += "a&<>\xE8 "[gen.bounded(6)];
            tutto += Record({{"Entrata", i % 2 ? "S\xEC" : "No"}, {"Causale", lungo}, {"Promemoria", lungo},
                             {"Note", lungo}, {"Tariffa", lungo}, {"Desc01", lungo}});
        }
        QTemporaryDir d;
        const QString p = d.filePath("2021.eur");
        QVERIFY(ScriviFile(p, tutto));
        esporta::Griglia g;
        QVERIFY(esporta::Carica(p, g));
        const QByteArray doc = Scritto(g);
        QVERIFY2(doc == modello::Documento(Righe(tutto)), qPrintable(QString("seme %1").arg(seme)));
        // Over 3 MiB, so the writer's output buffer fills and is flushed several times.
        QVERIFY(doc.size() > 3 * (1 << 20));
        QCOMPARE(DaArchivio(p), doc);
    }
    void fileIsReplacedWhole()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2021.eur");
        QVERIFY(ScriviFile(p, kTre));
        esporta::Griglia g;
        QVERIFY(esporta::Carica(p, g));
        const QString file = d.filePath("Movimenti.xls");
        // The old file is much larger than the new document, so any of its bytes left past the end
        // would fail the compare.
        QVERIFY(ScriviFile(file, QByteArray(10 << 20, 'v')));
        QList<qsizetype> sentiti;
        QVERIFY(esporta::ScriviFile(g, {}, file, [&](qsizetype n) {
            sentiti << n;
            return true;
        }));
        QCOMPARE(LeggiFile(file), modello::Documento(Righe(kTre)));
        // The callback's last count is the number of rows written.
        QCOMPARE(sentiti.last(), qsizetype(3));
    }
    void failuresLeaveTheOldFile_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("a folder of that name") << "cartella";
        QTest::newRow("a file in place of the folder") << "file";
        QTest::newRow("stopped by the user") << "fermato";
    }
    void failuresLeaveTheOldFile()
    {
        QFETCH(QString, caso);
        QTemporaryDir d;
        esporta::Griglia g;
        QString file = d.filePath("Movimenti.xls");
        if (caso == "cartella") {
            QVERIFY(QDir(d.path()).mkdir("Movimenti.xls"));
        } else if (caso == "file") {
            QVERIFY(ScriviFile(d.filePath("pieno"), "x"));
            file = d.filePath("pieno/Movimenti.xls");
        } else {
            QVERIFY(ScriviFile(file, "vecchio"));
            // 2500 rows, and the callback stops the write once it is told about 2000.
            g.Azzera(2500);
        }
        QVERIFY(!esporta::ScriviFile(g, {}, file, [](qsizetype n) { return n < 2000; }));
        if (caso == "cartella")
            QVERIFY(QFileInfo(file).isDir());
        else if (caso == "fermato")
            QCOMPARE(LeggiFile(file), QByteArray("vecchio"));
        // No file named Movimenti is left behind, apart from the old file in the stopped case.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files).filter("Movimenti").size(), caso == "fermato" ? 1 : 0);
    }
    // An export onto a disk that fills up leaves the old file byte for byte,
    // nothing beside it, and tells why; with room for exactly the whole
    // document the file is replaced.
    void fullDiskLeavesTheOldFile_data()
    {
        // A positive value is a fixed limit. 0 gives exactly the document's size, and −1 gives one
        // byte less.
        QTest::addColumn<qint64>("spazio"); // bytes the disk takes; 0 or less: the document's size plus this
        QTest::addColumn<bool>("riuscita");
        QTest::newRow("16 KiB") << qint64(16 * 1024) << false;
        QTest::newRow("one output buffer") << qint64(1 << 20) << false;
        QTest::newRow("a byte short") << qint64(-1) << false;
        QTest::newRow("room for the whole file") << qint64(0) << true;
    }
    void fullDiskLeavesTheOldFile()
    {
        QFETCH(qint64, spazio);
        QFETCH(bool, riuscita);
        QTemporaryDir d;
        QRandomGenerator gen(41);
        QByteArray tutto;
        for (int i = 0; i < 3000; ++i)
            tutto += Record({{"Causale", "Fattura " + QByteArray::number(gen.bounded(100000))}, {"Note", QByteArray(200, 'n')}});
        const QString p = d.filePath("2021.eur");
        QVERIFY(ScriviFile(p, tutto));
        esporta::Griglia g;
        QVERIFY(esporta::Carica(p, g));
        const QByteArray documento = Scritto(g);
        QVERIFY(documento.size() > 2 * (1 << 20));
        const qint64 limite = spazio > 0 ? spazio : documento.size() + spazio;
        const QString file = d.filePath("Movimenti.xls");
        // Random old bytes, so any mix of old and new would fail the compare.
        QByteArray vecchio(300 * 1024, Qt::Uninitialized);
        for (char &c : vecchio)
            c = char(gen.bounded(256));
        QVERIFY(ScriviFile(file, vecchio));
        // The write runs in a child with a 60000 timeout under a file size limit. Exit codes: 0
        // success with no reason, 3 success with a reason, 1 failure for a full disk, 2 any other
        // failure.
        const int esito = guasti::NelFiglio(
            [&] {
                guasti::DiscoPieno pieno(static_cast<rlim_t>(limite));
                QString motivo;
                if (esporta::ScriviFile(g, {}, file, {}, &motivo))
                    return motivo.isEmpty() ? 0 : 3;
                return motivo == QStringLiteral("spazio su disco esaurito") ? 1 : 2;
            },
            60000);
        QCOMPARE(esito, riuscita ? 0 : 1);
        QVERIFY(LeggiFile(file) == (riuscita ? documento : vecchio));
        // Hidden and system files are listed too, so no temporary file is left beside the target.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({"2021.eur", "Movimenti.xls"}));
    }
    void texts()
    {
        QCOMPARE(esporta::kErrore, QString::fromUtf8("Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                                                     "Accertarsi che il file di Excel non sia già aperto."));
        // The guide text has three paragraphs separated by \r\n\r\n.
        QCOMPARE(esporta::kTestoGuida.split("\r\n\r\n").size(), 3);
        QVERIFY(esporta::kDomandaEsporta.endsWith("\r\n\r\nSi vuole esportare i dati adesso?"));
    }
};

// The export needs no GUI, so no widget application is created.
QTEST_GUILESS_MAIN(TestEsporta)
#include "test_esporta.moc"
