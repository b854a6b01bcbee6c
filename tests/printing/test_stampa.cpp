/*
 * Checks the printing layer against its two templates: the card (ModelloScheda) and the list
 * (ModelloElenco). The tests cover template geometry, memo and band measures, layout into pages by
 * Impagina, "[DATE]" substitution in the list footer, and output to PDF files and to a QPrinter.
 * Every layout and printout is given the same fixed timestamp, so printed dates are reproducible.
 * The anonymous-namespace helpers pick elements out of laid-out pages by object name and kind.
 * ControllaElenco gathers every rule a paginated list must keep into one check, used by both the
 * fixed and the random list tests. The file-writing tests run the printout in a child process
 * under file-size limits to show that a failed or killed write leaves the previous file intact.
 */
#include "printing/impaginazione.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "guasti.h"

#include <csignal>
#include <sys/resource.h>

using namespace stampa;

namespace {

// Fixed instant passed to every Impagina and StampaSuPdf call, so footer texts built from the
// current date compare equal on every run.
const QDateTime kAdesso(QDate(2014, 3, 3), QTime(15, 42, 7));
// Tolerance in millimetres for coordinate comparisons; it absorbs rounding from the
// pixel-to-millimetre conversions.
constexpr double kTolleranza = 1e-6;

// Returns, in page order, the elements drawn for one template object of one kind, or an empty
// list. The kind filter matters because one memo can yield both a filled Riquadro and a Testo, as
// txtTitolo does.
QList<Elemento> Elementi(const Pagina &pagina, const QString &oggetto, Elemento::Tipo tipo)
{
    QList<Elemento> trovati;
    for (const Elemento &e : pagina)
        if (e.oggetto == oggetto && e.tipo == tipo)
            trovati << e;
    return trovati;
}

// Joins the texts of one object across all pages in page order. Comparing the result with the
// input therefore catches lines lost, repeated or reordered at page breaks.
QStringList Testi(const Impaginazione &imp, const QString &oggetto)
{
    QStringList testi;
    for (const Pagina &p : imp.pagine)
        for (const Elemento &e : Elementi(p, oggetto, Elemento::Testo))
            testi << e.testo;
    return testi;
}

// Bounding box of an element. For a line this is the rectangle spanned by its two ends, normalized
// so a line drawn right-to-left or upward still has non-negative width and height.
QRectF Ingombro(const Elemento &e)
{
    return e.tipo == Elemento::Linea ? QRectF(e.tratto.p1(), e.tratto.p2()).normalized() : e.rettangolo;
}

// Containment with the tolerance allowed on every edge, so an element lying exactly on the border,
// or off it only by rounding, counts as inside.
bool Dentro(const QRectF &interno, const QRectF &esterno)
{
    return interno.left() >= esterno.left() - kTolleranza && interno.right() <= esterno.right() + kTolleranza
        && interno.top() >= esterno.top() - kTolleranza && interno.bottom() <= esterno.bottom() + kTolleranza;
}

double PassoElenco()
{
    return 12.822 * 25.4 / 96; // mm
}

// How many list lines the first page holds under the title, by the template's measures.
int RighePrimaPagina()
{
    // Worked on the landscape list: the printable area is 190 mm tall, less the 8 mm title band
    // leaves 182 mm, and 182 / 3.392 ≈ 53.6 gives 53 lines.
    Documento d = ModelloElenco();
    const double spazio = d.AreaStampabile().height() - d.TrovaBanda(QStringLiteral("ReportTitle"))->altezza;
    // The tolerance is added before flooring so that a quotient which is a whole number, up to
    // rounding, is not floored to one less.
    return int(std::floor(spazio / PassoElenco() + kTolleranza));
}

// Everything a printed list must show; the first fault found, or an empty text.
QString ControllaElenco(const Impaginazione &imp, const QString &titolo, const QStringList &righe)
{
    // Body memo whose texts are the list lines.
    const QString corpo = QStringLiteral("txtRiepilogo");
    // A layout with no page is a fault even for an empty list; listPages expects at least one
    // page.
    if (imp.pagine.isEmpty())
        return QStringLiteral("no page");
    // The printed body lines, taken across all pages, must equal the input exactly. The message
    // counts printed lines against input lines.
    if (Testi(imp, corpo) != righe)
        return QStringLiteral("list lines lost, repeated or out of order: %1 printed of %2")
            .arg(Testi(imp, corpo).size()).arg(righe.size());

    // The area is rebuilt from the sheet and margins that the layout itself reports, so the bounds
    // checks follow whatever Impagina produced.
    const QRectF area = QRectF(QPointF(0, 0), imp.foglio).marginsRemoved(imp.margini);
    for (qsizetype n = 0; n < imp.pagine.size(); ++n) {
        const Pagina &p = imp.pagine[n];
        if (p.isEmpty())
            return QStringLiteral("page %1 is blank").arg(n + 1);
        for (const Elemento &e : p)
            if (!Dentro(Ingombro(e), area))
                return QStringLiteral("%1 outside the printable area on page %2").arg(e.oggetto).arg(n + 1);

        // The title memo is filled, so it appears both as a text and as a background box; the two
        // are looked up separately.
        const QList<Elemento> testata = Elementi(p, QStringLiteral("txtTitolo"), Elemento::Testo);
        const QList<Elemento> sfondo = Elementi(p, QStringLiteral("txtTitolo"), Elemento::Riquadro);
        // On page 1 the title must appear exactly once in each kind, with the text as given. Its
        // box must sit 1 mm below the area's top, matching txtTitolo's vertical offset inside its
        // band.
        if (n == 0 && (testata.size() != 1 || testata[0].testo != titolo || sfondo.size() != 1
                       || std::abs(sfondo[0].rettangolo.top() - (area.top() + 1)) > kTolleranza))
            return QStringLiteral("title missing or misplaced on page 1");
        // The title band prints only once, so any title element on a later page is a fault.
        if (n > 0 && !(testata.isEmpty() && sfondo.isEmpty()))
            return QStringLiteral("title repeated on page %1").arg(n + 1);

        // Lines follow each other at the memo's pitch, and a page is left only
        // when the next line would not fit on it.
        const QList<Elemento> linee = Elementi(p, corpo, Elemento::Testo);
        for (qsizetype i = 1; i < linee.size(); ++i)
            if (std::abs(linee[i].rettangolo.top() - linee[i - 1].rettangolo.top() - PassoElenco()) > kTolleranza)
                return QStringLiteral("uneven line pitch on page %1").arg(n + 1);
        // A page counts as continued only if the next page carries body lines. A next page holding
        // just the footer does not count.
        const bool altreDopo = n + 1 < imp.pagine.size()
            && !Elementi(imp.pagine[n + 1], corpo, Elemento::Testo).isEmpty();
        // A continued page must have lines, and its last line's bottom plus one pitch must lie
        // beyond the area's bottom. If it lies at or within the bottom, one more line would have
        // fit and the break came too early.
        if (altreDopo && (linee.isEmpty() || linee.last().rettangolo.bottom() + PassoElenco() <= area.bottom()))
            return QStringLiteral("page %1 left before it was full").arg(n + 1);
    }

    const QString calce = QStringLiteral("txtPagina");
    // The footer must print exactly once over the whole layout, with "[DATE]" replaced by the day
    // of the fixed timestamp in dd/MM/yyyy form.
    if (Testi(imp, calce) != QStringList{QStringLiteral("Stampa eseguita in data 03/03/2014")})
        return QStringLiteral("footer missing, repeated or without the date: ") + Testi(imp, calce).join(u'|');
    const Pagina &ultima = imp.pagine.last();
    // The footer must sit on the last page; earlier pages were already checked not to repeat it.
    const QList<Elemento> piede = Elementi(ultima, calce, Elemento::Testo);
    if (piede.isEmpty())
        return QStringLiteral("footer not on the last page");
    const QList<Elemento> linee = Elementi(ultima, corpo, Elemento::Testo);
    // The footer's clip rectangle (taglio) must not start above the bottom of the last line on the
    // same page.
    if (!linee.isEmpty() && piede[0].taglio.top() < linee.last().rettangolo.bottom() - kTolleranza)
        return QStringLiteral("footer above the data");
    // A last page with a footer but no lines is allowed only as overflow from the page before.
    if (linee.isEmpty() && imp.pagine.size() > 1) {
        // Alone on its page: only because it did not fit under the last lines.
        const QList<Elemento> prima = Elementi(imp.pagine[imp.pagine.size() - 2], corpo, Elemento::Testo);
        if (prima.isEmpty())
            return QStringLiteral("footer pushed past a page without data");
        // sottoDati is the 10 pixels the band keeps below the memo (see prepareList), about 2.646
        // mm; altezzaCalce is the footer band's 8 mm.
        const double sottoDati = 10 * 25.4 / 96, altezzaCalce = 8;
        // If the last line's bottom plus 2.646 mm plus 8 mm still ends more than the tolerance
        // above the area's bottom, the footer fitted on the previous page and should not have
        // moved.
        if (prima.last().rettangolo.bottom() + sottoDati + altezzaCalce <= area.bottom() - kTolleranza)
            return QStringLiteral("footer moved to a new page though it fitted");
    }
    // An empty string means no fault; callers test isEmpty and print the text otherwise.
    return {};
}

// Builds the list template, fills it with the title and lines, and lays it out at the fixed
// timestamp.
Impaginazione Elenco(const QString &titolo, const QStringList &righe)
{
    Documento d = ModelloElenco();
    PreparaElenco(d, titolo, righe);
    return Impagina(d, kAdesso);
}

// Whole file contents, or an empty array if the file cannot be opened; a missing file then fails
// the callers' startsWith checks.
QByteArray Leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qsizetype PaginePdf(const QByteArray &pdf)
{
    // Counts page objects. The negative lookahead keeps "/Type /Pages", the page-tree node, from
    // matching. The Latin-1 conversion maps each byte to one character, so binary streams cannot
    // break the scan.
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return QString::fromLatin1(pdf).count(pagina);
}

QSizeF FoglioPdf(const QByteArray &pdf) // points
{
    // Size in points of the first MediaBox whose origin is 0 0, or an empty size when none
    // matches; only the first page's box is read.
    static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"));
    const auto m = box.match(QString::fromLatin1(pdf));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QStringList RigheNumerate(int quante)
{
    QStringList righe;
    for (int i = 1; i <= quante; ++i)
        righe << QStringLiteral("Causale %1").arg(i, 4).leftJustified(40) + QStringLiteral("  Importo: -%1,00").arg(i);
    return righe;
}

} // namespace

// Qt Test case. Each private slot is one test, and a slot ending in _data supplies the rows that
// the slot of the same name reads with QFETCH.
class TestStampa : public QObject
{
    Q_OBJECT
private slots:
    // Rules for splitting memo text into lines: CRLF counts as a break, and a final break adds no
    // line. Blank interior lines and surrounding spaces are kept. Empty text gives no lines, while
    // a lone break gives one empty line.
    void memoText_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QStringList>("righe");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("one") << "Uscita" << QStringList{"Uscita"};
        QTest::newRow("two") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("crlf and final break") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("blank line kept") << "a\n\nb" << QStringList{"a", "", "b"};
        QTest::newRow("only a break") << "\n" << QStringList{""};
        QTest::newRow("blanks kept") << "  x  " << QStringList{"  x  "};
    }
    void memoText()
    {
        QFETCH(QString, testo);
        QFETCH(QStringList, righe);
        Memo m;
        // A leftover line is added first, so the test also shows that ImpostaTesto replaces the
        // lines rather than appending.
        m.AggiungiRiga(QStringLiteral("left over"));
        m.ImpostaTesto(testo);
        QCOMPARE(m.righe, righe);
        QCOMPARE(m.NumeroRighe(), righe.size());
        // Testo rejoins with plain "\n", so CRLF input and a final break do not come back
        // unchanged.
        QCOMPARE(m.Testo(), righe.join(u'\n'));
    }

    // ImpostaAltezza takes pixels while posizione is kept in millimetres at 3.7795 pixels per
    // millimetre. Three pitches, 38.466 px, become about 10.18 mm, and Altezza returns the pixel
    // figure.
    void heights()
    {
        Memo m;
        m.ImpostaAltezza(12.822 * 3);
        QVERIFY(std::abs(m.posizione.height() - 3 * 12.822 / 3.7795) < 1e-3);
        QVERIFY(std::abs(m.Altezza() - 12.822 * 3) < kTolleranza);
        Banda b;
        // For a band, 96 pixels are one inch: 25.4 mm.
        b.ImpostaAltezza(96);
        QVERIFY(std::abs(b.altezza - 25.4) < kTolleranza);
    }

    // The card is upright and the list landscape by default; ruota flips the template's
    // orientation, so the four rows cover both templates in both orientations.
    void pageFormat_data()
    {
        QTest::addColumn<bool>("elenco");
        QTest::addColumn<bool>("ruota");
        QTest::addColumn<QSizeF>("foglio");
        QTest::addColumn<int>("orientamento");
        QTest::newRow("card upright") << false << false << QSizeF(210, 297) << int(QPageLayout::Portrait);
        QTest::newRow("list across") << true << false << QSizeF(297, 210) << int(QPageLayout::Landscape);
        QTest::newRow("card turned") << false << true << QSizeF(297, 210) << int(QPageLayout::Landscape);
        QTest::newRow("list set upright") << true << true << QSizeF(210, 297) << int(QPageLayout::Portrait);
    }
    void pageFormat()
    {
        QFETCH(bool, elenco);
        QFETCH(bool, ruota);
        QFETCH(QSizeF, foglio);
        QFETCH(int, orientamento);
        Documento d = elenco ? ModelloElenco() : ModelloScheda();
        if (ruota)
            d.orientamento = d.orientamento == Orientamento::Verticale ? Orientamento::Orizzontale
                                                                       : Orientamento::Verticale;
        QCOMPARE(d.Foglio(), foglio);
        // Margins are 10 mm on every side, so the area is the sheet less 20 mm in each dimension:
        // a 297 × 210 sheet gives (10, 10, 277, 190).
        QCOMPARE(d.AreaStampabile(), QRectF(10, 10, foglio.width() - 20, foglio.height() - 20));
        const Impaginazione imp = Impagina(d, kAdesso);
        QCOMPARE(imp.foglio, foglio);
        const QPageLayout layout = LayoutPagina(imp);
        QCOMPARE(layout.pageSize().id(), QPageSize::A4);
        QCOMPARE(int(layout.orientation()), orientamento);
        QCOMPARE(layout.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
        // LayoutPagina must turn the layout into an A4 QPageLayout whose full rectangle, in
        // millimetres, equals the layout's sheet.
        QCOMPARE(layout.fullRect(QPageLayout::Millimeter).size(), foglio);
    }

    void cardRows_data()
    {
        QTest::addColumn<int>("riga");
        QTest::addColumn<QString>("cornice");
        QTest::addColumn<QString>("memoDidascalia");
        QTest::addColumn<QString>("didascalia");
        QTest::addColumn<QString>("memoValore");
        // Each row lists the frame, the caption memo, the caption text and the value memo, from
        // top to bottom of the card.
        const char *righe[][4] = {
            {"Shape2", "Memo1", "Tipo movimento:", "txtTipo"},
            {"Shape3", "Memo2", "Data operazione:", "txtData"},
            {"Shape4", "Memo3", "Causale:", "txtCausale"},
            {"Shape6", "Memo4", "Promemoria:", "txtPromemoria"},
            {"Shape7", "Memo5", "Data scadenza:", "txtDataSca"},
            {"Shape8", "Memo6", "Giorni preavviso:", "txtPreavviso"},
            {"Shape9", "Memo7", "Importo in euro:", "txtImporto"},
            {"Shape10", "Memo8", "Pagatore:", "txtPagatore"},
            {"Shape11", "Memo9", "Recapito:", "txtRecapitoPag"},
            {"Shape12", "Memo10", "Codice fiscale:", "txtCodFisc"},
            {"Shape13", "Memo11", "Partita IVA:", "txtPartitaIva"},
            {"Shape14", "Memo12", "Tessera n.", "txtCategoria"},
            {"Shape15", "Memo13", "E-mail:", "txtEmail"},
            {"Shape16", "Memo14", "Modalità pagamento:", "txtPagamento"},
            {"Shape17", "Memo15", "Beneficiario:", "txtBeneficiario"},
            {"Shape18", "Memo16", "Recapito:", "txtRecapitoBen"},
            {"Shape20", "Memo35", "CRO / Ricevuta n.", "txtRicevuta"},
            {"Shape21", "Memo36", "Tariffa applicata:", "txtTariffa"},
            {"Shape22", "Memo37", "Note:", "txtNote"},
            {"Shape24", "Memo38", "Saldato:", "txtSaldato"},
        };
        int n = 0;
        for (auto &r : righe) {
            ++n;
            // The row is named after the value memo. Its 1-based index fixes the vertical
            // position, and fromUtf8 keeps the accented caption intact.
            QTest::newRow(r[3]) << n << QString(r[0]) << QString(r[1]) << QString::fromUtf8(r[2]) << QString(r[3]);
        }
    }
    void cardRows()
    {
        QFETCH(int, riga);
        QFETCH(QString, cornice);
        QFETCH(QString, memoDidascalia);
        QFETCH(QString, didascalia);
        QFETCH(QString, memoValore);
        const Documento d = ModelloScheda();
        // Rows are 5 mm apart from 7 mm down. Row 20 starts at 102 mm and, being 4.6 mm tall, ends
        // at 106.6 mm, where Line2 ends in cardFrame.
        const double cima = 7 + 5 * (riga - 1);

        const Riquadro *r = d.TrovaRiquadro(cornice);
        QVERIFY(r);
        QCOMPARE(r->posizione, QRectF(1, cima, 188, 4.6));
        QVERIFY(!r->riempimento.isValid());

        const Memo *c = d.TrovaMemo(memoDidascalia);
        QVERIFY(c);
        // Caption and value are inset 0.5 mm from the frame's top. The captions start at 2 mm and
        // the values at 44 mm, to the right of the divider at 42 mm.
        QCOMPARE(c->posizione, QRectF(2, cima + 0.5, 37.8, 3.5));
        QCOMPARE(c->Testo(), didascalia);
        const Memo *v = d.TrovaMemo(memoValore);
        QVERIFY(v);
        QCOMPARE(v->posizione, QRectF(44, cima + 0.5, 144, 3.5));
        // Value memos start empty; the caller fills them before printing.
        QCOMPARE(v->NumeroRighe(), 0);
        for (const Memo *m : {c, v}) {
            QCOMPARE(m->carattere, QStringLiteral("Arial"));
            QCOMPARE(m->punti, 7.0);
            QVERIFY(!m->grassetto);
            QCOMPARE(m->colore, QColor(Qt::black));
            QVERIFY(!m->riempimento.isValid());
            QCOMPARE(m->allineamento, Allineamento::Sinistra);
        }
    }

    void cardFrame()
    {
        const Documento d = ModelloScheda();
        QVERIFY(d.bande.empty());
        // 22 frames are the 20 rows plus the header bar Shape1 and the footer bar Shape23. 42
        // memos are 20 captions, 20 values, the title and the footer.
        QCOMPARE(d.pagina.riquadri.size(), size_t(22));
        QCOMPARE(d.pagina.memo.size(), size_t(42));
        QCOMPARE(d.TrovaRiquadro(QStringLiteral("Shape1"))->posizione, QRectF(1, 1, 188, 5.8));
        QCOMPARE(d.TrovaRiquadro(QStringLiteral("Shape1"))->riempimento, QColor(0xB0, 0xC4, 0xDE));
        QCOMPARE(d.TrovaRiquadro(QStringLiteral("Shape23"))->posizione, QRectF(1, 109, 188, 5.8));
        QCOMPARE(d.TrovaRiquadro(QStringLiteral("Shape23"))->riempimento, QColor(0xFF, 0xD7, 0x00));
        QCOMPARE(d.TrovaLinea(QStringLiteral("Line2"))->tratto, QLineF(42, 7, 42, 106.6));

        const Memo *titolo = d.TrovaMemo(QStringLiteral("titArcataSup"));
        QCOMPARE(titolo->posizione, QRectF(2, 2, 185.8, 4.2));
        QCOMPARE(titolo->Testo(), QStringLiteral("SCHEDA INFORMATIVA MOVIMENTO"));
        QCOMPARE(titolo->punti, 9.0);
        QCOMPARE(titolo->allineamento, Allineamento::Centro);
        const Memo *calce = d.TrovaMemo(QStringLiteral("txtCalce"));
        QCOMPARE(calce->posizione, QRectF(2, 110, 185.8, 4.2));
        QCOMPARE(calce->Testo(), QStringLiteral("Data e ora stampa"));
        QCOMPARE(calce->punti, 8.0);
        QCOMPARE(calce->allineamento, Allineamento::Centro);

        // The lookups on a non-const copy use the mutable overloads. An unknown name, or the name
        // of an object of another kind, must give null.
        Documento modificabile = d;
        QVERIFY(!modificabile.TrovaMemo(QStringLiteral("txtNessuno")));
        QVERIFY(!modificabile.TrovaBanda(QStringLiteral("MasterData")));
        QVERIFY(!d.TrovaRiquadro(QStringLiteral("Memo1")));
    }

    void listTemplate()
    {
        Documento d = ModelloElenco();
        // The list has exactly three bands in print order, and only MasterData may be split across
        // pages.
        QCOMPARE(d.bande.size(), size_t(3));
        const char *ordine[] = {"ReportTitle", "MasterData", "Footer"};
        const double altezze[] = {8, 28, 8};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(d.bande[i].nome, QString(ordine[i]));
            QCOMPARE(d.bande[i].altezza, altezze[i]);
            QCOMPARE(d.bande[i].divisibile, i == 1);
        }
        const QColor ardesia(0x70, 0x80, 0x90);
        const Memo *t = d.TrovaMemo(QStringLiteral("txtTitolo"));
        QCOMPARE(t->posizione, QRectF(2, 1, 273, 5));
        QCOMPARE(t->Testo(), QStringLiteral("Riepilogo"));
        QCOMPARE(t->riempimento, ardesia);
        QCOMPARE(t->colore, QColor(Qt::white));
        QVERIFY(t->grassetto);
        const Memo *r = d.TrovaMemo(QStringLiteral("txtRiepilogo"));
        // The body memo is 27 mm tall inside the 28 mm band and has no lines until PreparaElenco
        // sizes and fills it.
        QCOMPARE(r->posizione, QRectF(3, 0, 273, 27));
        QCOMPARE(r->NumeroRighe(), 0);
        QCOMPARE(r->carattere, QStringLiteral("Courier New"));
        QVERIFY(!r->riempimento.isValid());
        const Memo *p = d.TrovaMemo(QStringLiteral("txtPagina"));
        QCOMPARE(p->posizione, QRectF(3, 2, 272, 5));
        QCOMPARE(p->Testo(), QStringLiteral("Stampa eseguita in data [DATE]"));
        QCOMPARE(p->riempimento, ardesia);
        QCOMPARE(p->allineamento, Allineamento::Centro);
    }

    // What the printed items are drawn in: the installed stand-ins for the
    // template's fonts, at the template's size, weight and colours.
    void fonts_data()
    {
        QTest::addColumn<bool>("elenco");
        QTest::addColumn<QString>("oggetto");
        QTest::addColumn<QString>("famiglia");
        QTest::addColumn<double>("punti");
        QTest::addColumn<bool>("grassetto");
        QTest::addColumn<QColor>("colore");
        QTest::addColumn<int>("allineamento");
        const QColor nero(Qt::black), bianco(Qt::white);
        const int s = int(Allineamento::Sinistra), c = int(Allineamento::Centro);
        QTest::newRow("card title") << false << "titArcataSup" << "Liberation Sans" << 9.0 << false << nero << c;
        QTest::newRow("card caption") << false << "Memo14" << "Liberation Sans" << 7.0 << false << nero << s;
        QTest::newRow("card value") << false << "txtTipo" << "Liberation Sans" << 7.0 << false << nero << s;
        QTest::newRow("card footer") << false << "txtCalce" << "Liberation Sans" << 8.0 << false << nero << c;
        QTest::newRow("list title") << true << "txtTitolo" << "DejaVu Sans" << 9.0 << true << bianco << c;
        QTest::newRow("list body") << true << "txtRiepilogo" << "Liberation Mono" << 8.0 << false << nero << s;
        QTest::newRow("list footer") << true << "txtPagina" << "DejaVu Sans" << 8.0 << true << bianco << c;
    }
    void fonts()
    {
        QFETCH(bool, elenco);
        QFETCH(QString, oggetto);
        QFETCH(QString, famiglia);
        QFETCH(double, punti);
        QFETCH(bool, grassetto);
        QFETCH(QColor, colore);
        QFETCH(int, allineamento);
        Documento d = elenco ? ModelloElenco() : ModelloScheda();
        // The list gets a one-line body so that it prints. A card memo with no text is given "x",
        // because empty values print nothing and there would be no element to inspect.
        if (elenco)
            PreparaElenco(d, QStringLiteral("T"), {QStringLiteral("riga")});
        else if (Memo *m = d.TrovaMemo(oggetto); m->NumeroRighe() == 0)
            m->ImpostaTesto(QStringLiteral("x"));
        const QList<Elemento> e = Elementi(Impagina(d, kAdesso).pagine[0], oggetto, Elemento::Testo);
        QCOMPARE(e.size(), 1);
        QCOMPARE(e[0].famiglia, famiglia);
        QCOMPARE(e[0].punti, punti);
        QCOMPARE(e[0].grassetto, grassetto);
        QCOMPARE(e[0].colore, colore);
        QCOMPARE(int(e[0].allineamento), allineamento);
        // CarattereInstallato maps the template's font name to the installed family that is
        // actually drawn.
        QCOMPARE(CarattereInstallato(d.TrovaMemo(oggetto)->carattere), famiglia);
    }

    void cardPrinted()
    {
        Documento d = ModelloScheda();
        d.TrovaMemo(QStringLiteral("txtTipo"))->ImpostaTesto(QStringLiteral("Uscita"));
        d.TrovaMemo(QStringLiteral("txtSaldato"))->ImpostaTesto(QStringLiteral("Sì"));
        d.TrovaMemo(QStringLiteral("txtCalce"))
            ->ImpostaTesto(QStringLiteral("Stampa eseguita in data 03/03/2014 alle ore 15:42:07"));
        const Impaginazione imp = Impagina(d, kAdesso);
        QCOMPARE(imp.pagine.size(), 1);
        const Pagina &p = imp.pagine[0];
        // Printable area of a portrait A4 sheet with 10 mm margins.
        const QRectF area(10, 10, 190, 277);
        for (const Elemento &e : p)
            QVERIFY2(Dentro(Ingombro(e), area), qPrintable(e.oggetto));

        // Positions are measured from the printable area's corner.
        const QList<Elemento> barra = Elementi(p, QStringLiteral("Shape1"), Elemento::Riquadro);
        QCOMPARE(barra.size(), 1);
        // Shape1 sits at (1, 1) in the template, and shifted by the area's (10, 10) corner it
        // prints at (11, 11). Line2 likewise moves from x 42 to 52 and from y 7 to 17.
        QCOMPARE(barra[0].rettangolo, QRectF(11, 11, 188, 5.8));
        QCOMPARE(barra[0].riempimento, QColor(0xB0C4DE));
        QCOMPARE(barra[0].bordo, QColor(Qt::black));
        const QList<Elemento> linea = Elementi(p, QStringLiteral("Line2"), Elemento::Linea);
        QCOMPARE(linea.size(), 1);
        QCOMPARE(linea[0].tratto, QLineF(52, 17, 52, 116.6));
        const QList<Elemento> cornice = Elementi(p, QStringLiteral("Shape24"), Elemento::Riquadro);
        QCOMPARE(cornice.size(), 1);
        QVERIFY(!cornice[0].riempimento.isValid());

        QCOMPARE(Testi(imp, QStringLiteral("txtTipo")), QStringList{"Uscita"});
        QCOMPARE(Testi(imp, QStringLiteral("txtSaldato")), QStringList{"Sì"});
        QCOMPARE(Testi(imp, QStringLiteral("Memo38")), QStringList{"Saldato:"});
        QCOMPARE(Testi(imp, QStringLiteral("titArcataSup")), QStringList{"SCHEDA INFORMATIVA MOVIMENTO"});
        QCOMPARE(Testi(imp, QStringLiteral("txtCalce")),
                 QStringList{"Stampa eseguita in data 03/03/2014 alle ore 15:42:07"});
        // Empty values print nothing; frames and captions print all the same.
        QVERIFY(Testi(imp, QStringLiteral("txtCausale")).isEmpty());
        int testi = 0, riquadri = 0;
        // Adds one to the text count for a Testo and one to the frame count for a Riquadro; a
        // Linea adds zero to the frame count.
        for (const Elemento &e : p)
            (e.tipo == Elemento::Testo ? testi : riquadri) += e.tipo != Elemento::Linea;
        // 20 captions, the 2 values set above, the title and the footer, which prints its template
        // text.
        QCOMPARE(testi, 20 + 2 + 2);
        // Only the 22 frames count here: no card memo is filled, so none of them yields a box.
        QCOMPARE(riquadri, 22);
        // The text lies in its memo and is cut to it.
        const Elemento tipo = Elementi(p, QStringLiteral("txtTipo"), Elemento::Testo)[0];
        // The clip is the value memo's rectangle (44, 7.5, 144, 3.5) shifted by the area's corner.
        QCOMPARE(tipo.taglio, QRectF(54, 17.5, 144, 3.5));
        QVERIFY(Dentro(tipo.rettangolo, tipo.taglio));
    }

    // In the template's own footer only "[DATE]" is replaced; any other bracket
    // prints as it is. A card's texts and a list's lines always print as they
    // were typed, "[DATE]" included.
    void brackets_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("stampato");
        QTest::newRow("date") << "[DATE]" << "03/03/2014";
        QTest::newRow("date in text") << "Data: [DATE]." << "Data: 03/03/2014.";
        QTest::newRow("twice") << "[DATE]-[DATE]" << "03/03/2014-03/03/2014";
        // Only the inner "[DATE]" is a placeholder; the outer brackets print as literal
        // characters.
        QTest::newRow("doubled brackets") << "[[DATE]]" << "[03/03/2014]";
        QTest::newRow("other name") << "[Importo] [TIME]" << "[Importo] [TIME]";
        QTest::newRow("lower case") << "[date]" << "[date]";
        QTest::newRow("expression") << "[1+2] [<Data>]" << "[1+2] [<Data>]";
        QTest::newRow("unbalanced") << "a [b" << "a [b";
        QTest::newRow("markup and percent") << "<b>x</b> & %1" << "<b>x</b> & %1";
    }
    void brackets()
    {
        QFETCH(QString, testo);
        QFETCH(QString, stampato);
        Documento scheda = ModelloScheda();
        scheda.TrovaMemo(QStringLiteral("txtNote"))->ImpostaTesto(testo);
        scheda.TrovaMemo(QStringLiteral("txtPromemoria"))->ImpostaTesto(testo);
        const Impaginazione carta = Impagina(scheda, kAdesso);
        QCOMPARE(Testi(carta, QStringLiteral("txtNote")), QStringList{testo});
        QCOMPARE(Testi(carta, QStringLiteral("txtPromemoria")), QStringList{testo});
        // In the list, the title and a body line equal to the test text also print exactly as
        // typed.
        const Impaginazione elenco = Elenco(testo, {testo});
        QCOMPARE(Testi(elenco, QStringLiteral("txtTitolo")), QStringList{testo});
        QCOMPARE(Testi(elenco, QStringLiteral("txtRiepilogo")), QStringList{testo});
        Documento modello = ModelloElenco();
        // Only text in the template's own footer memo goes through substitution.
        modello.TrovaMemo(QStringLiteral("txtPagina"))->ImpostaTesto(testo);
        QCOMPARE(Testi(Impagina(modello, kAdesso), QStringLiteral("txtPagina")), QStringList{stampato});
    }

    // A memo never grows: lines past its height are not printed.
    void memoDoesNotGrow()
    {
        Documento d = ModelloScheda();
        // txtNote is 3.5 mm tall, which holds one line of the card's font, so the second line is
        // dropped.
        d.TrovaMemo(QStringLiteral("txtNote"))->ImpostaTesto(QStringLiteral("prima\nseconda"));
        QCOMPARE(Testi(Impagina(d, kAdesso), QStringLiteral("txtNote")), QStringList{"prima"});
        Documento e = ModelloElenco();
        // Lines are added without PreparaElenco, so the body keeps its template height of 27 mm.
        for (int i = 0; i < 20; ++i)
            e.TrovaMemo(QStringLiteral("txtRiepilogo"))->AggiungiRiga(QString::number(i));
        const QStringList stampate = Testi(Impagina(e, kAdesso), QStringLiteral("txtRiepilogo"));
        // 27 / 3.392 ≈ 7.96, so the first 7 lines print.
        QCOMPARE(stampate.size(), int(27 / PassoElenco()));
        QCOMPARE(stampate.first(), QStringLiteral("0"));
    }

    void prepareList_data()
    {
        QTest::addColumn<int>("righe");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("many") << 137;
    }
    void prepareList()
    {
        QFETCH(int, righe);
        Documento d = ModelloElenco();
        // 300 lines are loaded first to show that a second PreparaElenco replaces the title and
        // lines.
        PreparaElenco(d, QStringLiteral("prima"), RigheNumerate(300)); // replaced below, not added to
        PreparaElenco(d, QStringLiteral("Titolo"), RigheNumerate(righe));
        const Memo *corpo = d.TrovaMemo(QStringLiteral("txtRiepilogo"));
        QCOMPARE(corpo->righe, RigheNumerate(righe));
        // Memo height is one pitch per line in pixels, and the band is 10 pixels taller. With 137
        // lines the memo is 1756.614 px and the band 1766.614 px.
        QVERIFY(std::abs(corpo->Altezza() - righe * 12.822) < kTolleranza);
        QVERIFY(std::abs(d.TrovaBanda(QStringLiteral("MasterData"))->Altezza() - (righe * 12.822 + 10)) < kTolleranza);
        QCOMPARE(d.TrovaMemo(QStringLiteral("txtTitolo"))->Testo(), QStringLiteral("Titolo"));
        // Only the height changes; the memo's corner and width stay as in the template.
        QCOMPARE(corpo->posizione.topLeft(), QPointF(3, 0));
        QCOMPARE(corpo->posizione.width(), 273.0);
    }

    void listPages_data()
    {
        QTest::addColumn<int>("righe");
        QTest::addColumn<int>("pagineAlMeno");
        // Page counts follow from capacity: 53 lines on the first page and 56 (190 / 3.392 ≈ 56.0)
        // on each later one. prima + 57 = 110 exceeds 53 + 56 = 109, so it needs a third page. 500
        // exceeds 53 + 7 × 56 = 445, so it needs nine pages.
        const int prima = RighePrimaPagina();
        QTest::newRow("empty") << 0 << 1;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("first page full") << prima << 1;
        QTest::newRow("one more than the first page") << prima + 1 << 2;
        QTest::newRow("two pages and one") << prima + 57 << 3;
        QTest::newRow("500") << 500 << 9;
    }
    void listPages()
    {
        QFETCH(int, righe);
        QFETCH(int, pagineAlMeno);
        const QString titolo = QStringLiteral("Riepilogo pagamenti in scadenza o scaduti e non saldati");
        const Impaginazione imp = Elenco(titolo, RigheNumerate(righe));
        const QString errore = ControllaElenco(imp, titolo, RigheNumerate(righe));
        QVERIFY2(errore.isEmpty(), qPrintable(errore));
        // These are minimums, since a footer that does not fit can add one page more.
        QVERIFY(imp.pagine.size() >= pagineAlMeno);
        // Zero or one line must fit, together with the footer, on a single page.
        if (righe <= 1)
            QCOMPARE(imp.pagine.size(), 1);
        QCOMPARE(imp.foglio, QSizeF(297, 210));
    }

    void listPagesRandom()
    {
        // A fixed seed makes the rounds repeatable, and the failure message names the seed, round
        // and line count for reproduction.
        const quint32 seme = 20140303;
        QRandomGenerator rng(seme);
        // The alphabet mixes brackets, markup, percent signs and accented letters, so the check
        // also shows that body lines print unchanged.
        const QString caratteri = QStringLiteral("abcXYZ 0123456789[]<>&%àèìòùé-/,.");
        for (int giro = 0; giro < 30; ++giro) {
            const int quante = int(rng.bounded(0, 400));
            QStringList righe;
            for (int i = 0; i < quante; ++i) {
                QString r;
                // Line lengths run from 0 to 149 characters, so empty lines are included.
                for (int k = int(rng.bounded(0, 150)); k > 0; --k)
                    r += caratteri[rng.bounded(int(caratteri.size()))];
                righe << r;
            }
            const Impaginazione imp = Elenco(QStringLiteral("T"), righe);
            const QString errore = ControllaElenco(imp, QStringLiteral("T"), righe);
            QVERIFY2(errore.isEmpty(), qPrintable(QStringLiteral("seed %1, round %2, %3 lines: %4")
                                                      .arg(seme).arg(giro).arg(quante).arg(errore)));
        }
    }

    void pdfWritten_data()
    {
        QTest::addColumn<int>("righe"); // -1: the card
        QTest::addColumn<bool>("orizzontale");
        QTest::newRow("card") << -1 << false;
        QTest::newRow("empty list") << 0 << true;
        QTest::newRow("long list") << 500 << true;
    }
    void pdfWritten()
    {
        QFETCH(int, righe);
        QFETCH(bool, orizzontale);
        Documento d = righe < 0 ? ModelloScheda() : ModelloElenco();
        if (righe >= 0)
            PreparaElenco(d, QStringLiteral("Titolo"), RigheNumerate(righe));
        QTemporaryDir cartella;
        QVERIFY(cartella.isValid());
        const QString file = cartella.filePath(QStringLiteral("stampa.pdf"));
        QVERIFY(StampaSuPdf(d, file, kAdesso));
        const QByteArray pdf = Leggi(file);
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
        // The PDF must hold as many pages as Impagina lays out for the same document.
        QCOMPARE(PaginePdf(pdf), Impagina(d, kAdesso).pagine.size());
        const QSizeF foglio = FoglioPdf(pdf);
        // A4 in points is 297 / 25.4 × 72 ≈ 841.9 by 210 / 25.4 × 72 ≈ 595.3. The sides are
        // compared whichever way round they lie, within 1 point, and orientation is then checked
        // separately.
        QVERIFY(std::abs(qMax(foglio.width(), foglio.height()) - 297 / 25.4 * 72) < 1);
        QVERIFY(std::abs(qMin(foglio.width(), foglio.height()) - 210 / 25.4 * 72) < 1);
        QCOMPARE(foglio.width() > foglio.height(), orizzontale);
    }

    void pdfCannotBeWritten()
    {
        QTemporaryDir cartella;
        // The "manca" subdirectory is never created, so the write must fail and leave no file
        // behind.
        const QString file = cartella.filePath(QStringLiteral("manca/stampa.pdf"));
        QVERIFY(!StampaSuPdf(ModelloScheda(), file, kAdesso));
        QVERIFY(!QFile::exists(file));
    }

    // A printout onto a disk that fills up is written whole or not at all:
    // the old file stays byte for byte, nothing is left beside it and the
    // reason is told; with room for exactly the whole file it is replaced.
    void pdfOntoAFullDisk_data()
    {
        QTest::addColumn<qint64>("spazio"); // bytes the disk takes; 0 or less: the whole PDF's size plus this
        QTest::addColumn<bool>("riuscita");
        QTest::newRow("16 KiB") << qint64(16 * 1024) << false;
        QTest::newRow("16 KiB and a byte") << qint64(16 * 1024 + 1) << false;
        QTest::newRow("48 KiB") << qint64(48 * 1024) << false;
        QTest::newRow("56 KiB") << qint64(56 * 1024) << false;
        QTest::newRow("a byte short") << qint64(-1) << false;
        QTest::newRow("room for the whole file") << qint64(0) << true;
    }
    void pdfOntoAFullDisk()
    {
        QFETCH(qint64, spazio);
        QFETCH(bool, riuscita);
        Documento d = ModelloElenco();
        // 1500 lines make the PDF larger than 64 KiB, so every fixed limit in the data rows falls
        // short of the whole file.
        PreparaElenco(d, QStringLiteral("Titolo"), RigheNumerate(1500));
        QTemporaryDir cartella;
        const QString file = cartella.filePath(QStringLiteral("stampa.pdf"));
        // The whole file's size, from a printout with room enough.
        QVERIFY(StampaSuPdf(d, file, kAdesso));
        const qint64 intera = QFileInfo(file).size();
        QVERIFY(intera > 64 * 1024);
        // A positive value is the limit itself. Otherwise it is added to the measured size: −1
        // gives one byte short and 0 gives exactly the file's size.
        const qint64 limite = spazio > 0 ? spazio : intera + spazio;
        // 300 KiB of seeded random bytes replace the first PDF. Any partial overwrite by a later
        // printout would therefore show up in the byte comparison.
        QByteArray vecchia(300 * 1024, Qt::Uninitialized);
        QRandomGenerator g(11);
        for (char &c : vecchia)
            c = char(g.bounded(256));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(vecchia), vecchia.size());
        }
        // The printout runs inside guasti::NelFiglio. The lambda encodes the result: 0 for success
        // with no reason, 3 for success that still set a reason, 1 for failure reporting exhausted
        // disk space, 2 for failure with any other reason.
        const int esito = guasti::NelFiglio(
            [&] {
                guasti::DiscoPieno pieno(static_cast<rlim_t>(limite));
                QString motivo;
                if (StampaSuPdf(d, file, kAdesso, &motivo))
                    return motivo.isEmpty() ? 0 : 3;
                return motivo == QStringLiteral("spazio su disco esaurito") ? 1 : 2;
            },
            60000);
        QCOMPARE(esito, riuscita ? 0 : 1);
        const QByteArray dopo = Leggi(file);
        if (riuscita) {
            QCOMPARE(dopo.size(), intera);
            QVERIFY(dopo.startsWith("%PDF-"));
            QVERIFY(dopo.trimmed().endsWith("%%EOF"));
        } else {
            QVERIFY(dopo == vecchia);
        }
        // Afterwards the directory must hold only the target file, whether the write succeeded or
        // not.
        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("stampa.pdf")});
    }

    // A printout whose process is killed while it writes (here by the system,
    // for a file grown past its limit) leaves the old file as it was; a new
    // file left beside it could only bear the target's name followed by a dot
    // and six letters or digits, where a cleanup can recognise it.
    void killedPrintoutLeavesTheOldFile()
    {
        Documento d = ModelloElenco();
        // As in the full-disk test, the PDF outgrows the 16 KiB limit set below.
        PreparaElenco(d, QStringLiteral("Titolo"), RigheNumerate(1500));
        QTemporaryDir cartella;
        const QString file = cartella.filePath(QStringLiteral("stampa.pdf"));
        const QByteArray vecchia(100 * 1024, 'v');
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(vecchia), vecchia.size());
        }
        const int esito = guasti::NelFiglio(
            [&] {
                // Core dumps are disabled, and SIGXFSZ is given its default action, which
                // terminates the process. Writing past the 16 KiB RLIMIT_FSIZE therefore kills the
                // child instead of just making the write fail.
                const rlimit senzaCore{0, 0}, limite{16 * 1024, 16 * 1024};
                ::setrlimit(RLIMIT_CORE, &senzaCore);
                ::signal(SIGXFSZ, SIG_DFL);
                ::setrlimit(RLIMIT_FSIZE, &limite);
                StampaSuPdf(d, file, kAdesso);
                return 0;
            },
            60000);
        // The child must not return normally, so the printout was cut off in the middle.
        QCOMPARE(esito, guasti::kNonFinito);
        QVERIFY(Leggi(file) == vecchia);
        // The only leftover tolerated is a file named like the target plus a dot and six letters
        // or digits.
        static const QRegularExpression temporaneo(QStringLiteral("^stampa\\.pdf\\.[A-Za-z0-9]{6}$"));
        for (const QString &n : QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QVERIFY2(n == QStringLiteral("stampa.pdf") || temporaneo.match(n).hasMatch(), qPrintable(n));
    }

    // The printer takes paper, orientation and margins from the document and
    // prints the pages chosen in its dialog.
    void printer_data()
    {
        QTest::addColumn<int>("da");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("pagine"); // -1: all
        // A range of 0 to 0 means no range was chosen, so every page prints.
        QTest::newRow("all") << 0 << 0 << -1;
        QTest::newRow("second only") << 2 << 2 << 1;
        QTest::newRow("second and third") << 2 << 3 << 2;
    }
    void printer()
    {
        QFETCH(int, da);
        QFETCH(int, a);
        QFETCH(int, pagine);
        Documento d = ModelloElenco();
        PreparaElenco(d, QStringLiteral("Titolo"), RigheNumerate(200));
        // 200 lines exceed 53 + 56 + 56 = 165, so the layout has more than three pages and both
        // ranges lie inside it.
        const qsizetype tutte = Impagina(d, kAdesso).pagine.size();
        QVERIFY(tutte >= 3);
        QTemporaryDir cartella;
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(cartella.filePath(QStringLiteral("stampante.pdf")));
        // The printer starts out Letter, portrait, with 25 mm margins, so the checks below show
        // that StampaSuStampante overwrites all three.
        stampante.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(25, 25, 25, 25)));
        stampante.setFromTo(da, a);
        QVERIFY(StampaSuStampante(d, stampante, kAdesso));
        const QPageLayout layout = stampante.pageLayout();
        QCOMPARE(layout.pageSize().id(), QPageSize::A4);
        QCOMPARE(layout.orientation(), QPageLayout::Landscape);
        QCOMPARE(layout.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
        const QByteArray pdf = Leggi(stampante.outputFileName());
        QVERIFY(pdf.startsWith("%PDF-"));
        // The PDF holds the whole layout or just the chosen range.
        QCOMPARE(PaginePdf(pdf), pagine < 0 ? tutte : qsizetype(pagine));
        QVERIFY(FoglioPdf(pdf).width() > FoglioPdf(pdf).height());
    }
};

// QTEST_MAIN supplies main() for the test case, and the moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestStampa)
#include "test_stampa.moc"
