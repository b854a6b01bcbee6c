// finorda-icona SVG PNG LATO: draws the program's icon from its SVG into a
// square PNG of LATO pixels, for the icon theme's fixed sizes.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList a = QGuiApplication::arguments();
    bool ok = false;
    const int lato = a.value(3).toInt(&ok);
    if (a.size() != 4 || !ok || lato < 1 || lato > 4096) {
        std::fputs("uso: finorda-icona SVG PNG LATO\n", stderr);
        return 2;
    }
    QSvgRenderer svg(a[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "finorda-icona: impossibile leggere %s\n", qPrintable(a[1]));
        return 1;
    }
    QImage immagine(lato, lato, QImage::Format_ARGB32_Premultiplied);
    immagine.fill(Qt::transparent);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&p, QRectF(0, 0, lato, lato));
    p.end();
    if (!immagine.save(a[2], "PNG")) {
        std::fprintf(stderr, "finorda-icona: impossibile scrivere %s\n", qPrintable(a[2]));
        return 1;
    }
    return 0;
}
