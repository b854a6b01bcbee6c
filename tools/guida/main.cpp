// Lays out the user guide from its HTML source into Guida.pdf: A4 pages with a
// footer and page numbers; the block "[[INDICE]]" replaced by the index of the
// chapters (the h2 headings) with their pages; headings and pictures kept on
// the page of what follows them, short paragraphs kept whole; pictures read
// from the folder of the source (img src relative to it, all of them required)
// and narrowed to the width of the text when wider.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QAbstractTextDocumentLayout>
#include <QUrl>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kDpi = 300;             // resolution of the PDF writer
constexpr qreal kCssDpi = 96;         // unit of widths in the source (px), with Qt::AA_Use96Dpi
constexpr qreal kMargineLato = 20;    // mm, left and right
constexpr qreal kMargineAlto = 18;    // mm
constexpr qreal kMargineBasso = 22;   // mm, the footer stands in it
const QString kSegnaIndice = QStringLiteral("[[INDICE]]");
const QString kTitolo = QStringLiteral("Guida all'utilizzo di Finorda");

qreal Px(qreal mm) { return mm / 25.4 * kDpi; }

void Errore(const QString &testo) { std::fprintf(stderr, "finorda-guida: %s\n", qPrintable(testo)); }

// Every picture named by the source must be there: a guide without its
// pictures is not built.
QStringList ImmaginiMancanti(const QString &html, const QDir &cartella)
{
    static const QRegularExpression img(QStringLiteral("<img\\b[^>]*\\bsrc\\s*=\\s*\"([^\"]+)\""),
                                        QRegularExpression::CaseInsensitiveOption);
    QStringList mancanti;
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const QString src = it.next().captured(1);
        if (!QFileInfo(cartella.filePath(src)).isFile())
            mancanti << src;
    }
    return mancanti;
}

bool HaImmagine(const QTextBlock &b)
{
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            return true;
    return false;
}

// Narrows every picture wider than the text to the width of the text.
void AdattaImmagini(QTextDocument &doc, qreal larghezzaCss)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat())
                continue;
            QTextImageFormat fmt = f.charFormat().toImageFormat();
            const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(fmt.name())).value<QImage>();
            if (img.isNull())
                continue;
            const qreal w = fmt.hasProperty(QTextFormat::ImageWidth) ? fmt.width() : img.width();
            if (w <= larghezzaCss)
                continue;
            fmt.setWidth(larghezzaCss);
            fmt.setHeight(larghezzaCss * img.height() / img.width());
            QTextCursor c(&doc);
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(fmt);
        }
    }
}

// Where a line of a block lies in the document.
qreal Cima(const QTextDocument &doc, const QTextBlock &b, int riga)
{
    const QTextLayout *l = b.layout();
    const QRectF r = doc.documentLayout()->blockBoundingRect(b);
    if (!l || l->lineCount() == 0)
        return r.top();
    return r.top() - l->boundingRect().top() + l->lineAt(riga).y();
}

qreal Fondo(const QTextDocument &doc, const QTextBlock &b, int riga)
{
    const QTextLayout *l = b.layout();
    if (!l || l->lineCount() == 0)
        return doc.documentLayout()->blockBoundingRect(b).bottom();
    return Cima(doc, b, riga) + l->lineAt(riga).height();
}

int Pagina(const QTextDocument &doc, qreal y) { return int(std::floor(y / doc.pageSize().height())); }

// Lays the whole document out again. After a change the layout redoes only
// part of the document at once and the rest lazily, which leaves the places
// of later blocks stale; setting the page size starts a full layout, and
// asking for the page count finishes it.
void Impagina(QTextDocument &doc)
{
    doc.setPageSize(doc.pageSize());
    doc.pageCount();
}

bool NelTesto(const QTextDocument &doc, const QTextBlock &b)
{
    return b.isValid() && doc.frameAt(b.position()) == doc.rootFrame() && b.layout() && b.layout()->lineCount() > 0;
}

bool Titolo(const QTextBlock &b) { return b.blockFormat().headingLevel() > 0; }

// The first block of what must move with b: the headings above it, and the
// picture whose caption it is.
QTextBlock Testa(const QTextDocument &doc, QTextBlock b)
{
    for (QTextBlock p = b.previous(); NelTesto(doc, p) && (Titolo(p) || HaImmagine(p)); p = p.previous())
        b = p;
    return b;
}

// A heading stays with the first line of what follows it, a picture with the
// whole caption below it, and a paragraph or list item shorter than a third of
// a page stays whole: when they part, the heading, the picture or the
// paragraph moves to the next page, together with the headings above it.
// (Besides looking better, a paragraph that is not split is drawn on one page
// only: the layout also draws, clipped, the line above the top of a page,
// which would repeat it in the text of the PDF.) Pages are settled from the
// first on, one move at a time, since a move shifts everything after it.
void TieniInsieme(QTextDocument &doc)
{
    const qreal h = doc.pageSize().height();
    for (int giro = 0; giro < 500; ++giro) {
        bool mosso = false;
        for (QTextBlock b = doc.begin(); b.isValid() && !mosso; b = b.next()) {
            const QTextBlock dopo = b.next();
            if (!NelTesto(doc, b))
                continue;
            const bool titolo = Titolo(b);
            const bool figura = HaImmagine(b);
            qreal fine = 0;
            if ((titolo || figura) && !(dopo.isValid() && dopo.layout() && dopo.layout()->lineCount() > 0))
                continue;
            if (titolo)
                fine = Fondo(doc, dopo, 0);
            else if (figura)
                fine = Fondo(doc, dopo, dopo.layout()->lineCount() - 1);
            else
                fine = Fondo(doc, b, b.layout()->lineCount() - 1);
            // A paragraph or a list item is split when it is long.
            if (!titolo && !figura && fine - Cima(doc, b, 0) > h / 3)
                continue;
            if (Pagina(doc, Cima(doc, b, 0)) == Pagina(doc, fine - 0.5))
                continue;
            const QTextBlock testa = Testa(doc, b);
            const qreal cima = Cima(doc, testa, 0);
            // What already starts a page, or is taller than a page, stays.
            if (testa.blockFormat().pageBreakPolicy() != QTextFormat::PageBreak_Auto || fine - cima > h - Px(5))
                continue;
            QTextBlockFormat fmt = testa.blockFormat();
            fmt.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(testa).setBlockFormat(fmt);
            Impagina(doc);
            mosso = true;
        }
        if (!mosso)
            return;
    }
}

// The index: one row per chapter, its title and the page it starts on.
struct Indice {
    QTextTable *tabella = nullptr;
    QList<QTextBlock> capitoli;
};

Indice PreparaIndice(QTextDocument &doc)
{
    Indice indice;
    QTextBlock segna;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.text().trimmed() == kSegnaIndice)
            segna = b;
        if (b.blockFormat().headingLevel() == 2)
            indice.capitoli << b;
    }
    if (!segna.isValid() || indice.capitoli.isEmpty())
        return indice;
    QTextCursor c(segna);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    QTextTableFormat fmt;
    fmt.setBorder(0);
    fmt.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    fmt.setCellPadding(1.5);
    fmt.setCellSpacing(0);
    fmt.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    fmt.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                   QTextLength(QTextLength::PercentageLength, 10)});
    indice.tabella = c.insertTable(int(indice.capitoli.size()), 2, fmt);
    QTextBlockFormat destra;
    destra.setAlignment(Qt::AlignRight);
    for (int i = 0; i < indice.capitoli.size(); ++i) {
        QTextCursor t = indice.tabella->cellAt(i, 0).firstCursorPosition();
        t.insertText(indice.capitoli[i].text().simplified());
        QTextCursor n = indice.tabella->cellAt(i, 1).firstCursorPosition();
        n.setBlockFormat(destra);
        n.insertText(QStringLiteral("00"));
    }
    return indice;
}

void NumeraIndice(QTextDocument &doc, const Indice &indice)
{
    if (!indice.tabella)
        return;
    for (int i = 0; i < indice.capitoli.size(); ++i) {
        const int pagina = Pagina(doc, Cima(doc, indice.capitoli[i], 0)) + 1;
        QTextCursor n = indice.tabella->cellAt(i, 1).firstCursorPosition();
        n.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        n.insertText(QString::number(pagina));
    }
}

void Piede(QPainter &p, const QRectF &pagina, int numero, int totale)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(8);
    p.setFont(f);
    p.setPen(QPen(QColor(0x1a, 0x4d, 0x80), Px(0.25)));
    const qreal y = pagina.height() - Px(kMargineBasso) + Px(8);
    p.drawLine(QPointF(Px(kMargineLato), y), QPointF(pagina.width() - Px(kMargineLato), y));
    p.setPen(QColor(0x50, 0x50, 0x50));
    const QRectF riga(Px(kMargineLato), y + Px(1.5), pagina.width() - 2 * Px(kMargineLato), Px(5));
    p.drawText(riga, Qt::AlignLeft | Qt::AlignTop, kTitolo);
    p.drawText(riga, Qt::AlignRight | Qt::AlignTop, QStringLiteral("Pagina %1 di %2").arg(numero).arg(totale));
}

// The writer dates the document now; a package built twice must hold the same
// guide, so with SOURCE_DATE_EPOCH set its creation date becomes that time,
// written over the date in place (the same length: no offset moves).
bool DataRiproducibile(const QString &file)
{
    const QByteArray epoca = qgetenv("SOURCE_DATE_EPOCH");
    if (epoca.isEmpty())
        return true;
    bool numero = false;
    const qint64 secondi = epoca.toLongLong(&numero);
    if (!numero) {
        Errore(QStringLiteral("SOURCE_DATE_EPOCH non valida: %1").arg(QString::fromLatin1(epoca)));
        return false;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        Errore(QStringLiteral("impossibile rileggere %1").arg(file));
        return false;
    }
    QByteArray pdf = f.readAll();
    f.close();
    static const QRegularExpression data(QStringLiteral("/CreationDate \\(D:(\\d{14})Z\\)"));
    const QRegularExpressionMatch m = data.match(QString::fromLatin1(pdf));
    if (!m.hasMatch()) {
        Errore(QStringLiteral("data di creazione non trovata in %1").arg(file));
        return false;
    }
    const QByteArray nuova =
        QDateTime::fromSecsSinceEpoch(secondi, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    pdf.replace(m.capturedStart(1), 14, nuova);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(pdf) != pdf.size() || !f.flush()) {
        Errore(QStringLiteral("impossibile scrivere %1").arg(file));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Widths in the source are CSS pixels, 96 to the inch, whatever the screen.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: finorda-guida guida.html Guida.pdf\n");
        return 2;
    }
    const QString sorgente = QString::fromLocal8Bit(argv[1]);
    QFile f(sorgente);
    if (!f.open(QIODevice::ReadOnly)) {
        Errore(QStringLiteral("impossibile leggere %1").arg(sorgente));
        return 1;
    }
    const QString html = QString::fromUtf8(f.readAll());
    const QDir cartella = QFileInfo(sorgente).absoluteDir();
    if (const QStringList mancanti = ImmaginiMancanti(html, cartella); !mancanti.isEmpty()) {
        Errore(QStringLiteral("immagini mancanti in %1: %2").arg(cartella.path(), mancanti.join(QStringLiteral(", "))));
        return 1;
    }

    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(kTitolo);
    pdf.setCreator(QStringLiteral("Finorda"));
    pdf.setResolution(kDpi);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter));
    const QRectF foglio(0, 0, pdf.width(), pdf.height());
    const QRectF corpo(Px(kMargineLato), Px(kMargineAlto), foglio.width() - 2 * Px(kMargineLato),
                       foglio.height() - Px(kMargineAlto) - Px(kMargineBasso));

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&pdf);
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSizeF(10);
    doc.setDefaultFont(base);
    doc.setDocumentMargin(0);
    doc.setBaseUrl(QUrl::fromLocalFile(cartella.absolutePath() + QLatin1Char('/')));
    doc.setPageSize(corpo.size());
    doc.setHtml(html);

    AdattaImmagini(doc, corpo.width() * kCssDpi / kDpi);
    const Indice indice = PreparaIndice(doc);
    Impagina(doc);
    TieniInsieme(doc);
    NumeraIndice(doc, indice);
    Impagina(doc);

    const int pagine = doc.pageCount();
    QPainter p(&pdf);
    if (!p.isActive()) {
        Errore(QStringLiteral("impossibile scrivere %1").arg(QString::fromLocal8Bit(argv[2])));
        return 1;
    }
    // The screenshots keep their sharp edges (no lossy compression).
    p.setRenderHint(QPainter::LosslessImageRendering);
    for (int n = 0; n < pagine; ++n) {
        if (n > 0)
            pdf.newPage();
        const QRectF vista(0, n * corpo.height(), corpo.width(), corpo.height());
        p.save();
        p.translate(corpo.left(), corpo.top() - vista.top());
        p.setClipRect(vista);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = vista;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
        Piede(p, foglio, n + 1, pagine);
    }
    if (!p.end())
        return 1;
    return DataRiproducibile(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
