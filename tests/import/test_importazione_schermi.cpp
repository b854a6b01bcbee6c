// What the import screens share: the preview's list model (states in colour,
// the amount on the right, the reason and the whole path as a tooltip), the
// colour of every state of the invoices' and the statements' previews, the
// paths chosen (once, or again), dropped files, the count line, and a list of
// ten thousand rows that formats only the rows on screen.
#include "banco.h"

#include "bank/schermi/modelloestratto.h"
#include "einvoice/schermi/modelloanteprima.h"
#include "import/schermi/frmimportazione.h"
#include "import/schermi/modelloimportazione.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QTableView>

namespace {

// Rows of a preview as a test writes them: a state, an amount, a file.
struct Riga {
    int stato = 0; // 0 written, 1 refused, 2 left out
    QString importo;
    QString origine;
};

class ModelloDiProva : public ModelloImportazione
{
public:
    enum Colonna { Stato, Importo, File };
    static Colonne ColonneDiProva(bool fondo)
    {
        Colonne c;
        c.titoli = {QStringLiteral("Stato"), QStringLiteral("Importo \u20AC"), QStringLiteral("File")};
        c.stato = Stato;
        c.importo = Importo;
        c.file = File;
        c.fondoStato = fondo;
        return c;
    }
    explicit ModelloDiProva(bool fondo = true) : ModelloImportazione(ColonneDiProva(fondo)) {}

    std::vector<Riga> righe;
    mutable int formattate = 0; // cells whose text was asked for
    void Imposta(std::vector<Riga> r)
    {
        Reimposta([&] { righe = std::move(r); });
    }

protected:
    int Righe() const override { return int(righe.size()); }
    QString Testo(int riga, int colonna) const override
    {
        ++formattate;
        const Riga &r = righe[size_t(riga)];
        return colonna == Stato ? QStringList{"scritta", "rifiutata", "esclusa"}[r.stato]
               : colonna == Importo ? r.importo
                                    : r.origine.section(QLatin1Char('/'), -1);
    }
    QColor Colore(int riga) const override
    {
        const int s = righe[size_t(riga)].stato;
        return s == 1 ? QColor(0xC0, 0, 0) : s == 2 ? QColor(0x90, 0x90, 0x90) : QColor();
    }
    bool RigaInColore(int riga) const override { return righe[size_t(riga)].stato == 2; }
    QString Spiegazione(int riga) const override { return Testo(riga, Stato); }
    QString Origine(int riga) const override { return righe[size_t(riga)].origine; }
};

// A screen of an import as the real ones build it, over the test's model.
class SchermoDiProva : public TfrmImportazione
{
public:
    static Aspetto AspettoDiProva(bool unaVolta)
    {
        Aspetto a;
        a.nome = QStringLiteral("frmProva");
        a.titolo = QStringLiteral("Prova");
        a.dimensione = QSize(980, 620);
        a.testata = QStringLiteral(":/img/titolo_estratto.svg");
        a.immagineFile = QStringLiteral(":/img/cmd_estratto.svg");
        a.immagineCartella = QStringLiteral(":/img/cartella_fatture.svg");
        a.postoFile = QRect(700, 14, 48, 48);
        a.postoCartella = QRect(760, 14, 48, 48);
        a.unaVoltaPerPercorso = unaVolta;
        return a;
    }
    SchermoDiProva(Servizi &servizi, IScegliDaImportare *scegli, bool unaVolta)
        : TfrmImportazione(servizi, nullptr, scegli, AspettoDiProva(unaVolta)), modello(new ModelloDiProva)
    {
        modello->setParent(this);
        grdElenco = Elenco(QStringLiteral("grdElenco"), QRect(10, 86, 960, 370), modello, {110, 90});
        RigaRiepilogo(QRect(14, 506, 700, 26));
        RigaInformazioni(QStringLiteral("Prima riga."), QRect(0, 584, 980, 36), grdElenco, {});
        Completa({});
    }
    ModelloDiProva *modello;
    QTableView *grdElenco;
    QList<QStringList> letti; // the paths of every reading
    void Rileggi() override { letti << m_percorsi; }
    void Lascia(QDropEvent *e) { dropEvent(e); }
};

class ScegliFinto : public IScegliDaImportare
{
public:
    QList<QStringList> file;
    QStringList cartelle;
    QStringList File(QWidget *) override { return file.isEmpty() ? QStringList() : file.takeFirst(); }
    QString Cartella(QWidget *) override { return cartelle.isEmpty() ? QString() : cartelle.takeFirst(); }
};

QColor Primo(const QAbstractItemModel &m, int riga, int colonna)
{
    return m.data(m.index(riga, colonna), Qt::ForegroundRole).value<QBrush>().color();
}

} // namespace

class TestImportazioneSchermi : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    Servizi &servizi() { return b->app->servizi(); }

private slots:
    void init() { b = std::make_unique<Banco>(); }
    void cleanup() { b.reset(); }

    // The model as views meet it: checked by Qt's model tester through a
    // reset, a row changed and an empty list.
    void modelloCoerente()
    {
        ModelloDiProva m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.Imposta({{0, "10,00", "/a/uno.xml"}, {1, "", "/a/due.xml"}, {2, "-3,00", ""}});
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.columnCount(), 3);
        QCOMPARE(m.rowCount(m.index(0, 0)), 0);
        QCOMPARE(m.columnCount(m.index(0, 0)), 0);
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Importo \u20AC"));
        QVERIFY(!m.headerData(3, Qt::Horizontal).isValid());
        QVERIFY(!m.data(m.index(3, 0)).isValid());
        m.righe[1].stato = 2;
        m.RigaCambiata(1);
        m.RigaCambiata(7); // no such row: nothing
        m.Imposta({});
        QCOMPARE(m.rowCount(), 0);
    }

    // The tooltip says why, then the whole path; on the file's column, the path alone.
    void suggerimentoConIlPercorso_data()
    {
        QTest::addColumn<int>("stato");
        QTest::addColumn<QString>("origine");
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("state") << 1 << "/dati/gennaio.xml" << 0 << "rifiutata\n/dati/gennaio.xml";
        QTest::newRow("amount") << 0 << "/dati/a.zip:b.xml" << 1 << "scritta\n/dati/a.zip:b.xml";
        QTest::newRow("file") << 0 << "/dati/gennaio.xml" << 2 << "/dati/gennaio.xml";
        QTest::newRow("no file") << 2 << "" << 0 << "esclusa";
    }
    void suggerimentoConIlPercorso()
    {
        QFETCH(int, stato);
        QFETCH(QString, origine);
        QFETCH(int, colonna);
        QFETCH(QString, atteso);
        ModelloDiProva m;
        m.Imposta({{stato, "1,00", origine}});
        QCOMPARE(m.data(m.index(0, colonna), Qt::ToolTipRole).toString(), atteso);
        QCOMPARE(m.data(m.index(0, ModelloDiProva::File)).toString(), origine.section('/', -1));
    }

    // The state's colour on its cell, tinted behind it when asked; on the
    // whole row for the states that say so; none for a state without one.
    // The amount alone is on the right.
    void coloriEAllineamento()
    {
        for (const bool fondo : {true, false}) {
            ModelloDiProva m(fondo);
            m.Imposta({{0, "1,00", "/x"}, {1, "2,00", "/y"}, {2, "3,00", "/z"}});
            QVERIFY(!m.data(m.index(0, 0), Qt::ForegroundRole).isValid());
            QVERIFY(!m.data(m.index(0, 0), Qt::BackgroundRole).isValid());
            QCOMPARE(Primo(m, 1, ModelloDiProva::Stato), QColor(0xC0, 0, 0));
            QVERIFY(!m.data(m.index(1, ModelloDiProva::Importo), Qt::ForegroundRole).isValid());
            QCOMPARE(Primo(m, 2, ModelloDiProva::Importo), QColor(0x90, 0x90, 0x90));
            QCOMPARE(Primo(m, 2, ModelloDiProva::File), QColor(0x90, 0x90, 0x90));
            const QVariant tinta = m.data(m.index(1, ModelloDiProva::Stato), Qt::BackgroundRole);
            QCOMPARE(tinta.isValid(), fondo);
            if (fondo)
                QCOMPARE(tinta.value<QBrush>().color(), ModelloImportazione::Tinta(QColor(0xC0, 0, 0)));
            QVERIFY(!m.data(m.index(1, ModelloDiProva::Importo), Qt::BackgroundRole).isValid());
            QCOMPARE(m.data(m.index(0, ModelloDiProva::Importo), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                     Qt::AlignRight | Qt::AlignVCenter);
            QVERIFY(!m.data(m.index(0, ModelloDiProva::Stato), Qt::TextAlignmentRole).isValid());
        }
        QCOMPARE(ModelloImportazione::Tinta(QColor(0x1E, 0x7B, 0x34)), QColor(0x1E, 0x7B, 0x34, 36));
    }

    // Each state of a bank line in its colour: on the state's cell with its
    // tint, and on the other cells only for the lines that will not be written.
    void coloriDelleRigheDellaBanca_data()
    {
        QTest::addColumn<int>("stato");
        QTest::addColumn<QColor>("colore");
        QTest::addColumn<bool>("rigaIntera");
        QTest::newRow("saldata") << int(banca::Stato::Saldata) << QColor(0x1E, 0x7B, 0x34) << false;
        QTest::newRow("da confermare") << int(banca::Stato::DaConfermare) << QColor(0xC0, 0x5A, 0x00) << false;
        QTest::newRow("nuova") << int(banca::Stato::Nuova) << QColor(0x1F, 0x4E, 0x8C) << false;
        QTest::newRow("già importata") << int(banca::Stato::GiaImportata) << QColor(0x70, 0x70, 0x70) << true;
        QTest::newRow("in attesa") << int(banca::Stato::InAttesa) << QColor(0x7A, 0x4E, 0x9C) << false;
        QTest::newRow("esclusa") << int(banca::Stato::Esclusa) << QColor(0x90, 0x90, 0x90) << true;
        QTest::newRow("rifiutata") << int(banca::Stato::Rifiutata) << QColor(0xC0, 0x00, 0x00) << false;
    }
    void coloriDelleRigheDellaBanca()
    {
        QFETCH(int, stato);
        QFETCH(QColor, colore);
        QFETCH(bool, rigaIntera);
        banca::Anteprima a;
        a.file.push_back({QStringLiteral("/dati/gennaio.xml"), {}, {}, {}, {}});
        banca::VoceRevisione v;
        v.stato = banca::Stato(stato);
        v.file = 0;
        v.motivo = QStringLiteral("perché");
        v.riga.centesimi = -4599;
        v.riga.contabile = QDate(2026, 1, 12);
        a.voci.push_back(v);
        ModelloEstratto m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.Imposta(a);
        QCOMPARE(Primo(m, 0, ModelloEstratto::Stato), colore);
        QCOMPARE(m.data(m.index(0, ModelloEstratto::Stato), Qt::BackgroundRole).value<QBrush>().color(),
                 ModelloImportazione::Tinta(colore));
        QCOMPARE(m.data(m.index(0, ModelloEstratto::Motivo), Qt::ForegroundRole).isValid(), rigaIntera);
        if (rigaIntera)
            QCOMPARE(Primo(m, 0, ModelloEstratto::Motivo), colore);
        QCOMPARE(m.data(m.index(0, ModelloEstratto::Stato)).toString(), banca::TestoStato(v.stato));
        QCOMPARE(m.data(m.index(0, ModelloEstratto::Importo)).toString(), QStringLiteral("-45,99"));
        QCOMPARE(m.data(m.index(0, ModelloEstratto::Data), Qt::ToolTipRole).toString(),
                 banca::TestoStato(v.stato) + QStringLiteral(": perché\n/dati/gennaio.xml"));
    }

    // Each state of an invoice's row in its colour: refused in red, what will
    // not be written in grey on the whole row, a new card in the text's own
    // colour but for its "Uscita" in red.
    void coloriDelleRigheDelleFatture_data()
    {
        QTest::addColumn<int>("stato");
        QTest::addColumn<bool>("uscita");
        QTest::addColumn<QColor>("colore");     // on every cell; invalid: none
        QTest::addColumn<QColor>("movimento"); // on the column of the movement
        const QColor grigio(0x70, 0x70, 0x70);
        QTest::newRow("errore") << int(fatture::Stato::Errore) << false << QColor(0xC0, 0, 0) << QColor(0xC0, 0, 0);
        QTest::newRow("già importata") << int(fatture::Stato::GiaImportata) << true << grigio << grigio;
        QTest::newRow("nessuna") << int(fatture::Stato::Nessuna) << false << grigio << grigio;
        QTest::newRow("doppione") << int(fatture::Stato::Doppione) << false << grigio << grigio;
        QTest::newRow("altro anno") << int(fatture::Stato::AltroAnno) << false << grigio << grigio;
        QTest::newRow("nuova uscita") << int(fatture::Stato::Nuova) << true << QColor() << QColor(0xFF, 0, 0);
        QTest::newRow("nuova entrata") << int(fatture::Stato::Nuova) << false << QColor() << QColor();
    }
    void coloriDelleRigheDelleFatture()
    {
        QFETCH(int, stato);
        QFETCH(bool, uscita);
        QFETCH(QColor, colore);
        QFETCH(QColor, movimento);
        fatture::Anteprima a;
        fatture::RigaAnteprima v;
        v.stato = fatture::Stato(stato);
        v.origine = QStringLiteral("/dati/fatture.zip:IT01_A.xml");
        v.scheda.Entrata = uscita ? kNo : kSi;
        v.scheda.Uscita = uscita ? kSi : kNo;
        v.scheda.Importo = QStringLiteral("122,00");
        a.voci.push_back(v);
        ModelloAnteprima m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.Imposta(a);
        for (int c : {int(ModelloAnteprima::Stato), int(ModelloAnteprima::Importo), int(ModelloAnteprima::File)}) {
            const QVariant p = m.data(m.index(0, c), Qt::ForegroundRole);
            QCOMPARE(p.isValid(), colore.isValid());
            if (colore.isValid())
                QCOMPARE(p.value<QBrush>().color(), colore);
            QVERIFY(!m.data(m.index(0, c), Qt::BackgroundRole).isValid());
        }
        const QVariant p = m.data(m.index(0, ModelloAnteprima::Movimento), Qt::ForegroundRole);
        QCOMPARE(p.isValid(), movimento.isValid());
        if (movimento.isValid())
            QCOMPARE(p.value<QBrush>().color(), movimento);
        QCOMPARE(m.data(m.index(0, ModelloAnteprima::File), Qt::ToolTipRole).toString(), v.origine);
        QVERIFY(m.data(m.index(0, ModelloAnteprima::Stato), Qt::ToolTipRole).toString().endsWith('\n' + v.origine));
    }

    // The paths chosen: once each, or again when the import reads a path
    // chosen twice twice; a cancelled choice reads nothing.
    void percorsiScelti_data()
    {
        QTest::addColumn<bool>("unaVolta");
        QTest::addColumn<int>("percorsi"); // after the same file twice
        QTest::newRow("once") << true << 2;
        QTest::newRow("again") << false << 3;
    }
    void percorsiScelti()
    {
        QFETCH(bool, unaVolta);
        QFETCH(int, percorsi);
        ScegliFinto scegli;
        SchermoDiProva frm(servizi(), &scegli, unaVolta);
        scegli.file << QStringList{b->File("a.xml"), b->File("b.xml")} << QStringList{b->File("a.xml")};
        scegli.cartelle << b->File("cartella");
        frm.cmdFileClick();
        frm.cmdFileClick();
        QCOMPARE(frm.letti.size(), 2);
        QCOMPARE(frm.letti.last().size(), percorsi);
        frm.cmdFileClick(); // cancelled
        frm.cmdCartellaClick();
        frm.cmdCartellaClick(); // cancelled
        QCOMPARE(frm.letti.size(), 3);
        QCOMPARE(frm.letti.last().last(), b->File("cartella"));
    }

    // Files dropped on the window are chosen; what is not a local file is not.
    void fileLasciatiSullaFinestra()
    {
        ScegliFinto scegli;
        SchermoDiProva frm(servizi(), &scegli, true);
        QMimeData dati;
        dati.setUrls({QUrl::fromLocalFile(b->File("gennaio.xml")), QUrl(QStringLiteral("https://example.org/x.xml"))});
        QDropEvent e(QPointF(100, 100), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        frm.Lascia(&e);
        QCOMPARE(frm.letti, QList<QStringList>{{b->File("gennaio.xml")}});
        QMimeData vuoti;
        QDropEvent niente(QPointF(100, 100), Qt::CopyAction, &vuoti, Qt::LeftButton, Qt::NoModifier);
        frm.Lascia(&niente);
        QCOMPARE(frm.letti.size(), 1);
    }

    void rigaConteggi()
    {
        QCOMPARE(RigaConteggi({{QStringLiteral("Saldate"), 1}, {QStringLiteral("da confermare"), 20}}),
                 QStringLiteral("Saldate: 1   da confermare: 20"));
        QCOMPARE(RigaConteggi({}), QString());
    }

    // A statement of ten thousand lines: the list shows at once, and only the
    // rows on screen are ever formatted (no widget, no text per row).
    void diecimilaRigheSoloQuelleVisibili()
    {
        ScegliFinto scegli;
        SchermoDiProva frm(servizi(), &scegli, true);
        std::vector<Riga> righe(10000, Riga{0, QStringLiteral("1,00"), QStringLiteral("/dati/x.xml")});
        QElapsedTimer tempo;
        tempo.start();
        frm.modello->Imposta(std::move(righe));
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QCoreApplication::processEvents();
        qInfo("10000 rows on screen in %lld ms", tempo.elapsed());
        QCOMPARE(frm.modello->rowCount(), 10000);
        QVERIFY(frm.modello->formattate > 0);
        // The list holds about 17 rows of 21 pixels: a few screens' worth at most.
        QVERIFY2(frm.modello->formattate < 100 * frm.modello->columnCount(),
                 qPrintable(QString::number(frm.modello->formattate)));
        frm.grdElenco->scrollToBottom();
        QCoreApplication::processEvents();
        QVERIFY2(frm.modello->formattate < 200 * frm.modello->columnCount(),
                 qPrintable(QString::number(frm.modello->formattate)));
        frm.hide();
    }

    // The window as every import builds it: its picture commands named for a
    // screen reader, the count line and the hint line in place.
    void finestraComune()
    {
        ScegliFinto scegli;
        SchermoDiProva frm(servizi(), &scegli, true);
        QCOMPARE(frm.objectName(), QStringLiteral("frmProva"));
        QCOMPARE(frm.cmdFile->accessibleName(), QStringLiteral("Scegli file"));
        QCOMPARE(frm.cmdCartella->accessibleName(), QStringLiteral("Scegli cartella"));
        QCOMPARE(frm.findChild<QLabel *>("lblRiepilogo"), frm.lblRiepilogo);
        QCOMPARE(frm.panInfo->text(), QStringLiteral("Prima riga."));
        QVERIFY(frm.acceptDrops());
        QCOMPARE(frm.grdElenco->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(frm.grdElenco->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(frm.grdElenco->columnWidth(0), 110);
    }
};

QTEST_MAIN(TestImportazioneSchermi)
#include "test_importazione_schermi.moc"
