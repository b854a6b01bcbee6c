#pragma once
// Lays a report document out into pages, as plain data, and draws those pages
// on any paged device (a printer after its dialog, a PDF file).
#include "printing/report.h"

#include <QDateTime>
#include <QList>
#include <QPageLayout>

class QPagedPaintDevice;
class QPrinter;

namespace stampa {

// One thing drawn on a page. Everything is in millimetres from the top-left
// corner of the paper.
struct Elemento {
    enum Tipo { Riquadro, Linea, Testo, Figura };
    Tipo tipo = Riquadro;
    QString oggetto;      // the template object it comes from
    QRectF rettangolo;    // a box; for a text, the box of its line
    QLineF tratto;        // a line
    QColor bordo;         // outline of a box, colour of a line; invalid: none
    QColor riempimento;   // fill of a box; invalid: none
    QString testo;        // one line, "[DATE]" already replaced
    QString famiglia;     // the installed font that stands in for the template's
    double punti = 0;
    bool grassetto = false;
    QColor colore;        // of the text
    Allineamento allineamento = Allineamento::Sinistra;
    QRectF taglio;        // a text is cut to this: its memo's part on the page
    QImage immagine;      // a picture, drawn into `rettangolo`
};

using Pagina = QList<Elemento>;

struct Impaginazione {
    QSizeF foglio; // the paper as it lies
    Orientamento orientamento = Orientamento::Verticale;
    QMarginsF margini;
    QList<Pagina> pagine;
};

// The installed font printed for a font name of the templates: Arial ->
// Liberation Sans, Verdana -> DejaVu Sans, Courier New -> Liberation Mono;
// any other name is kept.
QString CarattereInstallato(const QString &nomeNelModello);

// Line pitch of a memo in mm: 12.822 units for 8 pt, in proportion for others.
double PassoRiga(const Memo &memo);

// Always at least one page. `adesso` gives the date that replaces "[DATE]".
Impaginazione Impagina(const Documento &documento, const QDateTime &adesso);

QPageLayout LayoutPagina(const Impaginazione &impaginazione);

// Sets the device's page layout, then draws the pages in millimetres, a new
// page between two; pages outside the device's page ranges (when it has any)
// are left out. False when painting could not start or finish.
bool Dipingi(const Impaginazione &impaginazione, QPagedPaintDevice &dispositivo);

// One page drawn on a white picture of the paper's size, for the screen.
QImage ImmaginePagina(const Impaginazione &impaginazione, int pagina, double pixelPerMm);

// Writes the document to a PDF file (1200 dpi), whole or not at all: on any
// failure the old file stays as it was, and `motivo` (when given) tells why
// ("spazio su disco esaurito").
bool StampaSuPdf(const Documento &documento, const QString &file, const QDateTime &adesso, QString *motivo = nullptr);

// Prints on a printer already chosen in the print dialog; the paper, its
// orientation and the margins come from the document.
bool StampaSuStampante(const Documento &documento, QPrinter &stampante, const QDateTime &adesso);

} // namespace stampa
