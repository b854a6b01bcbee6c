#pragma once
// A report document held as data: the paper, its margins, the objects that
// lie directly on the page and the bands stacked down it. The screens fill
// named objects of a ready template and print it; nothing is built at run time.
//
// Positions and sizes are in millimetres: page-level objects from the top-left
// corner of the printable area, band objects from the top-left corner of their
// band. Heights read and set through Altezza/ImpostaAltezza are in units of
// 1/96 inch, the unit the templates and the list printing rule speak in.
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace stampa {

inline constexpr double kUnitaPerMm = 96.0 / 25.4; // 3.7795 units of 1/96 inch in a millimetre
inline constexpr double kUnitaPerRiga = 12.822;    // one line of an 8 pt memo
inline constexpr double kUnitaSottoElenco = 10;    // the list band's room below its memo

inline double InMm(double unita) { return unita / kUnitaPerMm; }
inline double InUnita(double mm) { return mm * kUnitaPerMm; }

enum class Orientamento { Verticale, Orizzontale };
enum class Allineamento { Sinistra, Centro };

// A text memo. It never wraps: each of its lines prints on one line, cut at the
// memo's width; lines that do not fit in its height are not printed. No
// expression is evaluated, square brackets print as they are; only in a memo
// of the template itself that asks for it (a footer) is "[DATE]" replaced by
// the date of printing. Texts filled in from a card or a list always print as
// they are, "[DATE]" included.
struct Memo {
    QString nome;
    QRectF posizione;
    QString carattere = QStringLiteral("Arial"); // the name the templates use
    double punti = 8;
    bool grassetto = false;
    QColor colore = Qt::black;
    QColor riempimento; // invalid: no fill
    Allineamento allineamento = Allineamento::Sinistra;
    QStringList righe;
    bool conData = false; // "[DATE]" in its lines is the date of printing

    // The whole text, lines split at line breaks (a final break adds no line).
    void ImpostaTesto(const QString &testo);
    QString Testo() const { return righe.join(u'\n'); }
    void Svuota() { righe.clear(); }
    void AggiungiRiga(const QString &riga) { righe << riga; }
    int NumeroRighe() const { return int(righe.size()); }
    double Altezza() const { return InUnita(posizione.height()); }
    void ImpostaAltezza(double unita) { posizione.setHeight(InMm(unita)); }
};

// A rectangle: outline only, or filled and outlined.
struct Riquadro {
    QString nome;
    QRectF posizione;
    QColor riempimento; // invalid: outline only
};

struct Linea {
    QString nome;
    QLineF tratto;
};

// A picture, scaled into its box with its proportions kept and centred there.
struct Figura {
    QString nome;
    QRectF posizione;
    QImage immagine;
};

// Objects in drawing order: boxes, pictures, then lines, then memos on top.
// A picture prints only on the page where it lies whole.
struct Oggetti {
    std::vector<Riquadro> riquadri;
    std::vector<Figura> figure;
    std::vector<Linea> linee;
    std::vector<Memo> memo;
};

// A band across the printable width. One that may split carries over to the
// next page what does not fit, cutting between the lines of its memos; one that
// may not starts a new page when it does not fit.
struct Banda {
    QString nome;
    double altezza = 0; // mm
    bool divisibile = false;
    Oggetti oggetti;

    double Altezza() const { return InUnita(altezza); }
    void ImpostaAltezza(double unita) { altezza = InMm(unita); }
};

struct Documento {
    QSizeF carta{210, 297}; // mm, the paper upright
    Orientamento orientamento = Orientamento::Verticale;
    QMarginsF margini{10, 10, 10, 10};
    Oggetti pagina;            // printed on every page, under the bands
    std::vector<Banda> bande;  // stacked in this order from the top of page 1

    QSizeF Foglio() const; // the paper as it lies, in mm
    QRectF AreaStampabile() const; // within the paper, in mm

    // Found by name anywhere in the document; null when missing.
    Memo *TrovaMemo(const QString &nome);
    const Memo *TrovaMemo(const QString &nome) const;
    Banda *TrovaBanda(const QString &nome);
    const Riquadro *TrovaRiquadro(const QString &nome) const;
    const Linea *TrovaLinea(const QString &nome) const;
};

// The card form: one A4 page upright, captions on the left and the value memos
// txtTipo ... txtSaldato on the right, title bar on top, footer txtCalce below.
Documento ModelloScheda();

// The list: A4 across, bands ReportTitle (txtTitolo), MasterData
// (txtRiepilogo, may split) and Footer (txtPagina, with the date of printing).
Documento ModelloElenco();

// Fills the list template: the title, the memo's lines in order, the memo as
// tall as its lines (12.822 units each) and the data band 10 units taller.
void PreparaElenco(Documento &modello, const QString &titolo, const QStringList &righe);

} // namespace stampa
