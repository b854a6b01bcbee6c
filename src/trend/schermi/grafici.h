#pragma once
// The charts of the trend, built alike for the screen and for finorda-cli-stampa
// (Qt Charts): the months as bars of incomes and expenses with a line of the
// running balance, and the categories as horizontal bars. Amounts on axes and
// labels as "1.234,56 €", months by their Italian names.
#include "printing/report.h"
#include "trend/andamento.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace grafici {

// What the charts say when the pointer rests on a bar or a point, and what a
// click asks for. Given by the caller; empty ones are not called.
struct Azioni {
    std::function<void(const QString &)> suggerimento; // the exact amount under the pointer; empty text: none
    // A month's bar or point clicked: `lato` 1 for the incomes' bar, -1 for
    // the expenses', 0 for the running balance's point.
    std::function<void(int anno, int mese, int lato)> mese;
    // A category's bar clicked ("Altre" too).
    std::function<void(const QString &categoria, bool entrate)> categoria;
};

// A category's name as the axis shows it: at most `quanti` characters, the
// rest cut with an ellipsis (the whole name is told when the pointer rests
// on the bar).
QString NomeSullAsse(const QString &categoria, int quanti = 18);

// The month chart. The chart is new and owned by the caller.
QChart *GraficoMesi(const andamento::Figure &f, const Azioni &azioni = {});
// Horizontal bars of the twelve largest categories and "Altre".
QChart *GraficoCategorie(const std::vector<andamento::VoceCategoria> &voci, bool entrate, const Azioni &azioni = {});

// A chart drawn into a picture of the given size, without a display; the chart
// is left as it was.
QImage Immagine(QChart *grafico, const QSize &misura);

// The month chart alone, as `--png` writes it.
QImage ImmagineMesi(const andamento::Figure &f, const QSize &misura = QSize(1200, 700));

// The printed report: A4 across, title with the causale, the interval, the
// month chart; the two category charts on the next page; footer with the date.
stampa::Documento Documento(const andamento::Figure &f, const QString &causale);

inline const QString kTitolo = QStringLiteral("ANDAMENTO E GRAFICI");
inline const QString kTitoloMesi = QStringLiteral("Entrate e uscite mese per mese");
inline const QString kTitoloUscite = QStringLiteral("Uscite per categoria");
inline const QString kTitoloEntrate = QStringLiteral("Entrate per categoria");
inline const QString kEntrate = QStringLiteral("Entrate");
inline const QString kUscite = QStringLiteral("Uscite");
inline const QString kProgressivo = QStringLiteral("Saldo progressivo");

} // namespace grafici
