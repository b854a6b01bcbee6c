/*
 * Turns an invoice view into a report document. DocumentoFattura sets up A4 upright with 10 mm
 * margins, adds a title band, then one band per section built by Sezione and numbered from 1, and
 * puts the printing footer among the page objects. Sezione lays a section out as columns side by
 * side. It wraps each cell with ACapo to a character count estimated from the column width, and
 * pads shorter cells so that every row's cells stay level.
 */
#include "printing/modulofattura.h"

#include "printing/impaginazione.h"
#include "printing/modulischeda.h"

#include <algorithm>

namespace stampa {

QStringList ACapo(const QString &testo, int caratteri)
{
    QStringList righe;
    // Counts below 4 are raised to 4, so even a very narrow column is cut into pieces of a few
    // characters.
    caratteri = std::max(caratteri, 4);
    for (const QString &paragrafo : testo.split(u'\n')) {
        QString resto = paragrafo.simplified();
        // An empty or all-blank paragraph still takes one empty line, so blank lines in the text
        // survive.
        if (resto.isEmpty()) {
            righe << QString();
            continue;
        }
        while (resto.size() > caratteri) {
            // Searches backwards from position `caratteri` for a space; with none, or only one at
            // the very start, the word is cut hard at `caratteri`. E.g. "alfa beta gamma" with 8
            // gives "alfa", "beta", "gamma".
            qsizetype taglio = resto.lastIndexOf(u' ', caratteri);
            if (taglio <= 0)
                taglio = caratteri;
            righe << resto.left(taglio).trimmed();
            resto = resto.mid(taglio).trimmed();
        }
        righe << resto;
    }
    return righe;
}

namespace {

constexpr double kLarghezza = 190; // the printable width of A4 upright with 10 mm margins
constexpr double kPunti = 8;
// About how wide a character of an 8 pt text is, for carrying long texts on.
constexpr double kCarattereMm = 1.55;

Memo Testo(const QString &nome, const QRectF &r, double punti, bool grassetto, const QStringList &righe)
{
    Memo m;
    m.nome = nome;
    m.posizione = r;
    m.punti = punti;
    m.grassetto = grassetto;
    m.righe = righe;
    return m;
}

Banda Sezione(const sezioni::Sezione &s, int n)
{
    Banda b;
    b.nome = QStringLiteral("Sezione%1").arg(n);
    b.divisibile = true;
    Memo prova;
    prova.punti = kPunti;
    const double passo = PassoRiga(prova);
    const double titolo = 7;
    b.oggetti.memo.push_back(Testo(QStringLiteral("txtTitolo%1").arg(n), QRectF(0, 0, kLarghezza, 6), 10, true, {s.titolo}));
    b.oggetti.linee.push_back(Linea{QStringLiteral("linTitolo%1").arg(n), QLineF(0, 6, kLarghezza, 6)});
    double y = titolo;
    // With no header row the section has at least two columns (label and value); otherwise it has
    // as many as there are headers or widths, whichever is more.
    const int colonne = int(std::max<size_t>(s.larghezze.size(), s.colonne.isEmpty() ? 2 : size_t(s.colonne.size())));
    std::vector<double> larghezze(size_t(colonne), kLarghezza / colonne);
    // Given widths are fractions of the printable width (0.25 gives 47.5 mm); columns without one
    // keep an equal share.
    for (int c = 0; c < colonne && c < int(s.larghezze.size()); ++c)
        larghezze[size_t(c)] = s.larghezze[size_t(c)] * kLarghezza;
    // Each row takes as many lines as its longest cell; the other cells wait below.
    std::vector<QStringList> celle{size_t(colonne)};
    const auto riga = [&](const QStringList &r) {
        std::vector<QStringList> pezzi{size_t(colonne)};
        qsizetype alta = 1;
        for (int c = 0; c < colonne; ++c) {
            // The character budget is the width divided by 1.55 mm, e.g. 95 mm allows 61
            // characters.
            pezzi[size_t(c)] = ACapo(r.value(c), int(larghezze[size_t(c)] / kCarattereMm));
            alta = std::max(alta, pezzi[size_t(c)].size());
        }
        for (int c = 0; c < colonne; ++c) {
            while (pezzi[size_t(c)].size() < alta)
                pezzi[size_t(c)] << QString();
            celle[size_t(c)] << pezzi[size_t(c)];
        }
    };
    for (const QStringList &r : s.righe)
        riga(r);
    double x = 0;
    const double intestazione = s.colonne.isEmpty() ? 0 : passo + 1;
    // After padding every column holds the same number of lines, so the first column's count gives
    // the height of all the cells.
    const double alte = double(celle[0].size()) * passo;
    for (int c = 0; c < colonne; ++c) {
        const double w = larghezze[size_t(c)];
        if (!s.colonne.isEmpty())
            b.oggetti.memo.push_back(Testo(QStringLiteral("txtColonna%1_%2").arg(n).arg(c), QRectF(x, y, w, passo),
                                           kPunti, true, {s.colonne.value(c)}));
        // Labels of "label: value" rows in bold.
        b.oggetti.memo.push_back(Testo(QStringLiteral("txtCelle%1_%2").arg(n).arg(c),
                                       QRectF(x, y + intestazione, w, alte), kPunti,
                                       s.colonne.isEmpty() && c == 0, celle[size_t(c)]));
        x += w;
    }
    if (!s.colonne.isEmpty())
        b.oggetti.linee.push_back(Linea{QStringLiteral("linColonne%1").arg(n),
                                        QLineF(0, y + passo + 0.5, kLarghezza, y + passo + 0.5)});
    // The band is as tall as the 7 mm title strip, the header row when there is one, all the cell
    // lines, and 4 mm below.
    b.altezza = y + intestazione + alte + 4;
    return b;
}

} // namespace

Documento DocumentoFattura(const sezioni::Documento &vista, const QDateTime &adesso)
{
    Documento d;
    d.carta = QSizeF(210, 297);
    d.orientamento = Orientamento::Verticale;
    d.margini = QMarginsF(10, 10, 10, 10);
    Banda titolo;
    titolo.nome = QStringLiteral("ReportTitle");
    titolo.altezza = 14;
    titolo.oggetti.memo.push_back(Testo(QStringLiteral("txtTitolo"), QRectF(0, 0, kLarghezza, 9), 14, true, {vista.titolo}));
    titolo.oggetti.linee.push_back(Linea{QStringLiteral("linTitolo"), QLineF(0, 10, kLarghezza, 10)});
    d.bande.push_back(titolo);
    int n = 0;
    for (const sezioni::Sezione &s : vista.sezioni)
        d.bande.push_back(Sezione(s, ++n));
    // The footer on every page: when it was printed.
    Memo calce = Testo(QStringLiteral("txtCalce"), QRectF(0, 270, kLarghezza, 5), 7, false, {CalceScheda(adesso)});
    d.pagina.memo.push_back(calce);
    return d;
}

} // namespace stampa
