/*
 * Turns a report document into pages of plain Elemento data in millimetres from the paper's
 * corner, then draws those pages on a paged device, a picture or a PDF file. Impaginatore keeps a
 * running height y on the current page. Each new page first gets the document's page objects, then
 * the bands are stacked one under another. A band that does not fit goes on to new pages, and a
 * band that may be split is cut between memo lines. Dipingi and ImmaginePagina share
 * DipingiPagina, which maps millimetres to device pixels. StampaSuPdf lays the document out and
 * draws it into a Salvataggio, so the target file changes only when the write is whole.
 */
#include "printing/impaginazione.h"

#include "base/salvataggio.h"

#include <QFont>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>

namespace stampa {

namespace {

// Tolerance for comparing millimetre positions, so that rounding in sums neither moves a cut nor
// drops an object lying on a strip's edge.
constexpr double kEps = 1e-6;
// A strip bound far beyond any page, used to draw the page objects whole.
constexpr double kOvunque = 1e9;
// Both widths are in millimetres, taken from 2 and 1 units at kUnitaPerMm units per millimetre.
constexpr double kMargineTesto = 2 / kUnitaPerMm; // between a memo's sides and its text
constexpr double kSpessoreTratto = 1 / kUnitaPerMm;

// State is the current page (always the last in esito) and y, the height on it where the next band
// starts. Esegui reads every band once, and a second call would add pages to the same esito.
class Impaginatore
{
public:
    // The date that replaces [DATE] is formatted once as dd/MM/yyyy. Paper, orientation and
    // margins are copied so that drawing needs only the layout.
    Impaginatore(const Documento &documento, const QDateTime &adesso)
        : doc(documento), area(documento.AreaStampabile()),
          data(adesso.date().toString(QStringLiteral("dd/MM/yyyy")))
    {
        esito.foglio = doc.Foglio();
        esito.orientamento = doc.orientamento;
        esito.margini = doc.margini;
    }

    Impaginazione Esegui()
    {
        // The first page is opened before any band, so the result has at least one page even when
        // there are no bands.
        NuovaPagina();
        for (const Banda &b : doc.bande)
            Stacca(b);
        return esito;
    }

private:
    void NuovaPagina()
    {
        esito.pagine.append(Pagina());
        // Each new page restarts y at the top of the printable area and gets the page objects
        // drawn whole from that corner.
        y = area.top();
        Colloca(doc.pagina, area.topLeft(), -kOvunque, kOvunque);
    }

    // Puts the band under what is already on the page, carrying over to new
    // pages what does not fit.
    void Stacca(const Banda &b)
    {
        double fatto = 0; // how much of the band is already on paper
        for (;;) {
            const double spazio = area.bottom() - y;
            // The rest of the band fits. Its strip [fatto, altezza) is drawn with the origin
            // raised by fatto, so that band height fatto lands at y. Example: a band 50 high with
            // y at 250 and the area ending at 280 leaves 30 of space, so it does not fit and is
            // cut, say at 27. The next pass draws the other 23 on a new page.
            if (b.altezza - fatto <= spazio + kEps) {
                Colloca(b.oggetti, QPointF(area.left(), y - fatto), fatto, b.altezza);
                y += b.altezza - fatto;
                return;
            }
            // A band that may not be split gets taglio equal to fatto, so it moves whole to a new
            // page. A divisible band is cut at the lowest point that splits no memo line.
            double taglio = b.divisibile ? Taglio(b, fatto, fatto + spazio) : fatto;
            // Nothing can be placed here. On a page that already holds something, a new page is
            // opened and the band is tried again. On an empty page the rest is taller than a page,
            // so it is cut where the page ends, even through a memo line; without this the loop
            // would not end.
            if (taglio <= fatto + kEps) {
                if (y > area.top() + kEps) {
                    NuovaPagina();
                    continue;
                }
                taglio = fatto + spazio; // taller than a whole page: cut where the page ends
            }
            Colloca(b.oggetti, QPointF(area.left(), y - fatto), fatto, taglio);
            // A band that may not be split and is taller than a page is drawn only down to the
            // page's end. The page is left full, so the next band starts a new one.
            if (!b.divisibile) {
                y = area.bottom();
                return;
            }
            fatto = taglio;
            NuovaPagina();
        }
    }

    // Where to cut the band at or above `limite` so that no memo line is cut.
    static double Taglio(const Banda &b, double da, double limite)
    {
        // The cut starts at the limit and is raised to the top of any memo line it would split.
        // This repeats until no memo moves it, because raising the cut for one memo can make it
        // split a line of another. Example: memo top 10, pitch 4.5, limit 30 gives i = 4 and a
        // line top of 28; since 28 + 4.5 > 30, the cut becomes 28.
        double taglio = limite;
        for (bool spostato = true; spostato;) {
            spostato = false;
            for (const Memo &m : b.oggetti.memo) {
                const double passo = PassoRiga(m);
                const double i = std::floor((taglio - m.posizione.top()) / passo);
                if (i < 0 || i >= m.NumeroRighe())
                    continue;
                const double cima = m.posizione.top() + i * passo;
                const bool stampata = cima + passo <= m.posizione.bottom() + kEps;
                // Lines above da were placed before, and lines the memo is too short to print are
                // not drawn, so neither holds the cut back. A cut already sitting on a line's top
                // stays where it is.
                if (stampata && cima >= da - kEps && cima < taglio - kEps && cima + passo > taglio + kEps) {
                    taglio = cima;
                    spostato = true;
                }
            }
        }
        return taglio;
    }

    // Draws the strip [da, a) of the objects, whose point (0, 0) lies at `origine`.
    void Colloca(const Oggetti &o, QPointF origine, double da, double a)
    {
        // Drawing always goes onto the last page.
        Pagina &pagina = esito.pagine.last();
        const auto nellaStriscia = [&](QRectF r) {
            r.setTop(qMax(r.top(), da));
            r.setBottom(qMin(r.bottom(), a));
            return r.translated(origine);
        };
        // Boxes that touch the strip are clipped to it, so a box split across pages shows its own
        // part on each page.
        for (const Riquadro &q : o.riquadri) {
            if (q.posizione.bottom() <= da + kEps || q.posizione.top() >= a - kEps)
                continue;
            Elemento e;
            e.tipo = Elemento::Riquadro;
            e.oggetto = q.nome;
            e.rettangolo = nellaStriscia(q.posizione);
            e.bordo = Qt::black;
            e.riempimento = q.riempimento;
            pagina.append(e);
        }
        for (const stampa::Figura &f : o.figure) {
            // A picture is drawn only in a strip that holds all of it.
            if (f.posizione.top() < da - kEps || f.posizione.bottom() > a + kEps)
                continue;
            Elemento e;
            e.tipo = Elemento::Figura;
            e.oggetto = f.nome;
            e.rettangolo = f.posizione.translated(origine);
            e.immagine = f.immagine;
            pagina.append(e);
        }
        for (const Linea &l : o.linee) {
            const QLineF &t = l.tratto;
            const double alto = qMin(t.y1(), t.y2()), basso = qMax(t.y1(), t.y2());
            // A horizontal line is drawn when its height lies in [da, a). A sloped line is drawn
            // only for its part between the strip's bounds, found along the line by interpolation,
            // and one that merely ends at da is left to the strip above. Example: a line from y 10
            // to y 30 in the strip [0, 20) is drawn from its start to its midpoint.
            if (alto >= a - kEps || basso < da - kEps || (alto < basso && basso <= da + kEps))
                continue;
            QLineF parte = t;
            if (alto < basso) {
                // dy is not zero here, because alto is below basso.
                const auto aQuota = [&](double q) { return t.pointAt((q - t.y1()) / t.dy()); };
                parte = QLineF(aQuota(qMax(alto, da)), aQuota(qMin(basso, a)));
            }
            Elemento e;
            e.tipo = Elemento::Linea;
            e.oggetto = l.nome;
            e.tratto = parte.translated(origine);
            e.bordo = Qt::black;
            pagina.append(e);
        }
        // A memo's fill is clipped to the strip. Each text line goes in the strip holding its top.
        // If a forced cut crosses a line, that line is drawn above the cut and is cut off by
        // e.taglio at the memo's visible part.
        for (const Memo &m : o.memo) {
            if (m.posizione.bottom() <= da + kEps || m.posizione.top() >= a - kEps)
                continue;
            const QRectF visibile = nellaStriscia(m.posizione);
            if (m.riempimento.isValid()) {
                Elemento e;
                e.tipo = Elemento::Riquadro;
                e.oggetto = m.nome;
                e.rettangolo = visibile;
                e.riempimento = m.riempimento;
                pagina.append(e);
            }
            const double passo = PassoRiga(m);
            for (int i = 0; i < m.NumeroRighe(); ++i) {
                const double cima = m.posizione.top() + i * passo;
                if (cima + passo > m.posizione.bottom() + kEps)
                    break; // the memo is not tall enough for the rest
                if (cima < da - kEps || cima >= a - kEps)
                    continue;
                Elemento e;
                e.tipo = Elemento::Testo;
                e.oggetto = m.nome;
                // The text box is the memo's width less kMargineTesto on each side, and one line
                // pitch tall.
                e.rettangolo = QRectF(m.posizione.left() + kMargineTesto, cima,
                                      m.posizione.width() - 2 * kMargineTesto, passo)
                                   .translated(origine);
                e.taglio = visibile;
                e.testo = m.conData ? QString(m.righe[i]).replace(QStringLiteral("[DATE]"), data) : m.righe[i];
                e.famiglia = CarattereInstallato(m.carattere);
                e.punti = m.punti;
                e.grassetto = m.grassetto;
                e.colore = m.colore;
                e.allineamento = m.allineamento;
                pagina.append(e);
            }
        }
    }

    const Documento &doc;
    const QRectF area;
    const QString data;
    Impaginazione esito;
    double y = 0;
};

} // namespace

QString CarattereInstallato(const QString &nomeNelModello)
{
    if (nomeNelModello == QLatin1String("Arial"))
        return QStringLiteral("Liberation Sans");
    if (nomeNelModello == QLatin1String("Verdana"))
        return QStringLiteral("DejaVu Sans");
    if (nomeNelModello == QLatin1String("Courier New"))
        return QStringLiteral("Liberation Mono");
    return nomeNelModello;
}

double PassoRiga(const Memo &memo)
{
    // For example, 8 pt gives InMm(kUnitaPerRiga), and 12 pt gives one and a half times that.
    return InMm(kUnitaPerRiga) * memo.punti / 8;
}

Impaginazione Impagina(const Documento &documento, const QDateTime &adesso)
{
    return Impaginatore(documento, adesso).Esegui();
}

QPageLayout LayoutPagina(const Impaginazione &impaginazione)
{
    // The size is given short side first, as QPageSize sizes are portrait, and the orientation
    // then says how it lies. So a 297x210 foglio becomes landscape paper of that size.
    const QSizeF &f = impaginazione.foglio;
    const QPageSize carta(QSizeF(qMin(f.width(), f.height()), qMax(f.width(), f.height())),
                          QPageSize::Millimeter);
    return QPageLayout(carta,
                       impaginazione.orientamento == Orientamento::Verticale ? QPageLayout::Portrait
                                                                            : QPageLayout::Landscape,
                       impaginazione.margini, QPageLayout::Millimeter);
}

namespace {

// Draws one page's elements; `angolo` (mm) is where the painter's origin lies
// on the paper, `sx` and `sy` its pixels per millimetre.
void DipingiPagina(QPainter &p, const Pagina &pagina, QPointF angolo, double sx, double sy)
{
    // px subtracts the corner of the device's printable area before scaling, so positions measured
    // from the paper's corner land right on a device whose origin lies inside the margins.
    const auto px = [&](QPointF mm) { return QPointF((mm.x() - angolo.x()) * sx, (mm.y() - angolo.y()) * sy); };
    const auto rpx = [&](const QRectF &mm) { return QRectF(px(mm.topLeft()), px(mm.bottomRight())); };
    const double spessore = kSpessoreTratto * sx;
    for (const Elemento &e : pagina) {
        switch (e.tipo) {
        case Elemento::Riquadro:
            // An invalid bordo gives no outline (a memo's fill has none), and an invalid
            // riempimento gives no fill.
            p.setPen(e.bordo.isValid() ? QPen(e.bordo, spessore) : QPen(Qt::NoPen));
            p.setBrush(e.riempimento.isValid() ? QBrush(e.riempimento) : QBrush(Qt::NoBrush));
            p.drawRect(rpx(e.rettangolo));
            break;
        case Elemento::Linea:
            p.setPen(QPen(e.bordo, spessore));
            p.drawLine(px(e.tratto.p1()), px(e.tratto.p2()));
            break;
        case Elemento::Figura: {
            const QRectF box = rpx(e.rettangolo);
            // The picture keeps its proportions, scaled to fit the box and centred in it.
            QSizeF misura = QSizeF(e.immagine.size()).scaled(box.size(), Qt::KeepAspectRatio);
            const QRectF dove(box.center() - QPointF(misura.width() / 2, misura.height() / 2), misura);
            p.drawImage(dove, e.immagine);
            break;
        }
        case Elemento::Testo: {
            QFont f(e.famiglia);
            f.setPointSizeF(e.punti);
            f.setBold(e.grassetto);
            p.setFont(f);
            p.setPen(e.colore);
            // The clip is saved and restored around each line, so the next element is not cut by
            // this memo's part.
            p.save();
            p.setClipRect(rpx(e.taglio));
            const int allinea = e.allineamento == Allineamento::Centro ? Qt::AlignHCenter : Qt::AlignLeft;
            // TextDontClip lets the text run past its own line box, so only the memo's visible
            // part cuts it.
            p.drawText(rpx(e.rettangolo), allinea | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                       e.testo);
            p.restore();
            break;
        }
        }
    }
}

} // namespace

bool Dipingi(const Impaginazione &impaginazione, QPagedPaintDevice &dispositivo)
{
    const QPageLayout layout = LayoutPagina(impaginazione);
    if (!dispositivo.setPageLayout(layout)) { // a printer that refuses the margins still takes the paper
        dispositivo.setPageSize(layout.pageSize());
        dispositivo.setPageOrientation(layout.orientation());
    }
    QPainter p;
    if (!p.begin(&dispositivo))
        return false;

    // The painter starts at the corner of the device's printable area.
    const QPointF angolo = dispositivo.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
    // Logical dpi divided by 25.4 gives pixels per millimetre, for example about 47.2 at 1200 dpi.
    const double sx = dispositivo.logicalDpiX() / 25.4, sy = dispositivo.logicalDpiY() / 25.4;

    // Page ranges count from 1, and an empty set means every page is drawn.
    const QPageRanges scelte = dispositivo.pageRanges();
    bool prima = true;
    for (qsizetype n = 0; n < impaginazione.pagine.size(); ++n) {
        if (!scelte.isEmpty() && !scelte.contains(int(n + 1)))
            continue;
        // A new page comes only between two drawn pages, so a selection that skips the first pages
        // does not leave a blank first sheet.
        if (!prima && !dispositivo.newPage()) {
            p.end();
            return false;
        }
        prima = false;
        // Text is drawn with the fonts' own metrics, the same on every device.
        DipingiPagina(p, impaginazione.pagine[n], angolo, sx, sy);
    }
    return p.end();
}

QImage ImmaginePagina(const Impaginazione &impaginazione, int pagina, double pixelPerMm)
{
    // The picture covers the whole paper and is drawn with its corner at zero. A page number out
    // of range gives a blank sheet.
    const QSize misura(qRound(impaginazione.foglio.width() * pixelPerMm),
                       qRound(impaginazione.foglio.height() * pixelPerMm));
    QImage img(misura, QImage::Format_RGB32);
    img.fill(Qt::white);
    if (pagina < 0 || pagina >= impaginazione.pagine.size())
        return img;
    // Fonts are sized in points: the image is told its resolution.
    img.setDotsPerMeterX(qRound(pixelPerMm * 1000));
    // For example, 4 pixels per millimetre is 4000 dots per metre.
    img.setDotsPerMeterY(qRound(pixelPerMm * 1000));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DipingiPagina(p, impaginazione.pagine[pagina], QPointF(0, 0), pixelPerMm, pixelPerMm);
    return img;
}

bool StampaSuPdf(const Documento &documento, const QString &file, const QDateTime &adesso, QString *motivo)
{
    // Written beside the target and renamed over it only when whole and on
    // the disk: a full disk or a killed process leaves the old file as it was.
    Salvataggio uscita(file);
    // Every failure discards the temporary output before reporting it, so the old file stays as it
    // was.
    const auto fallita = [&](const QString &perche) {
        uscita.Annulla();
        if (motivo)
            *motivo = perche;
        return false;
    };
    if (!uscita.Apri())
        return fallita(uscita.Motivo());
    bool dipinto;
    {
        // The writer lives only in this block, so it is gone before the output's error is read and
        // the file is concluded.
        QPdfWriter pdf(&uscita);
        pdf.setResolution(1200);
        pdf.setCreator(QStringLiteral("Finorda"));
        dipinto = Dipingi(Impagina(documento, adesso), pdf);
    }
    // The writer does not tell a failed write: the file does.
    if (uscita.Errore() != 0)
        return fallita(uscita.Motivo());
    // The write is checked first, so a full disk is reported as such and not as a failure to
    // compose the pages.
    if (!dipinto)
        return fallita(QStringLiteral("le pagine non si sono potute comporre"));
    if (!uscita.Concludi())
        return fallita(uscita.Motivo());
    return true;
}

bool StampaSuStampante(const Documento &documento, QPrinter &stampante, const QDateTime &adesso)
{
    return Dipingi(Impagina(documento, adesso), stampante);
}

} // namespace stampa
