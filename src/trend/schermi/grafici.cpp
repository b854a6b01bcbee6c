/*
 * Builds the Qt Charts of the trend figures and turns them into pictures and a print document.
 * GraficoMesi and GraficoCategorie each create a new QChart. They share the Aspetto styling and
 * the AsseImporti amount axis, whose step comes from Passo, and they connect the optional Azioni
 * callbacks to bar and point signals. The connected lambdas capture their own copies of the data,
 * so they outlive the caller's figures. Immagine draws any chart off screen by lending it to a
 * temporary scene; ImmagineMesi and Documento rely on it. Amounts arrive in cents and are plotted
 * in euros.
 */
#include "trend/schermi/grafici.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>

#include <algorithm>
#include <cmath>

namespace grafici {

namespace {

const QColor kVerde(0x2E, 0x8B, 0x57);   // incomes: the balance screens' sea green
const QColor kRosso(0xCD, 0x37, 0x37);   // expenses
const QColor kBlu(0x1E, 0x3A, 0x8A);     // running balance
const QColor kArdesia(0x70, 0x80, 0x90); // titles, as the printed lists

QFont Font(int punti, bool grassetto = false)
{
    QFont f(QStringLiteral("DejaVu Sans")); // Verdana's stand-in
    f.setPointSize(punti);
    f.setBold(grassetto);
    return f;
}

// A round step for about `parti` ticks over `ampiezza` cents: 1, 2 or 5 times a power of ten euros.
qint64 Passo(qint64 ampiezza, int parti)
{
    // The raw step has a floor of 100 cents, so a tiny or zero span still gets a step of one euro.
    // Example: ampiezza 730000 over 6 parts is 121666.7, p is 100000, and the first multiple not
    // below it is 2, so the step is 200000 cents.
    const double grezzo = std::max<double>(double(ampiezza) / parti, 100.0);
    const double p = std::pow(10.0, std::floor(std::log10(grezzo)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= grezzo)
            return qint64(m * p);
    return qint64(10 * p);
}

// An amount axis with labels "1.234,00 €" on round values covering [minimo, massimo] cents.
QCategoryAxis *AsseImporti(qint64 minimo, qint64 massimo, int parti, int punti)
{
    // The range is widened to include zero, so bars and the balance line are measured from the
    // axis origin.
    minimo = std::min<qint64>(minimo, 0);
    massimo = std::max<qint64>(massimo, 0);
    // After widening, equal bounds can only both be zero; a top of 10000 cents keeps the axis from
    // being degenerate.
    if (minimo == massimo)
        massimo = 10000;
    const qint64 passo = Passo(massimo - minimo, parti);
    // Both bounds are rounded outward to whole steps. Example: minimo -25000, massimo 130000 and
    // passo 20000 give basso -40000 and alto 140000.
    const qint64 basso = minimo >= 0 ? 0 : -((-minimo + passo - 1) / passo) * passo;
    const qint64 alto = ((massimo + passo - 1) / passo) * passo;
    auto *asse = new QCategoryAxis;
    // Labels placed on values put each euro text at its own tick, so the category axis reads as a
    // scale of amounts.
    asse->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (qint64 v = basso; v <= alto; v += passo)
        asse->append(andamento::TestoEuro(v), double(v) / 100);
    asse->setStartValue(double(basso) / 100);
    asse->setRange(double(basso) / 100, double(alto) / 100);
    asse->setLabelsFont(Font(punti));
    asse->setGridLineColor(QColor(0xD3, 0xD3, 0xD3));
    return asse;
}

void Aspetto(QChart *c, const QString &titolo)
{
    // Without animation, a chart drawn into a picture right after it is built is already in its
    // final state.
    c->setAnimationOptions(QChart::NoAnimation);
    c->setTitle(titolo);
    c->setTitleFont(Font(11, true));
    c->setTitleBrush(kArdesia.darker(150));
    c->setBackgroundBrush(Qt::white);
    c->setBackgroundRoundness(0);
    c->setMargins(QMargins(6, 4, 36, 4));
    c->legend()->setFont(Font(10));
    c->legend()->setAlignment(Qt::AlignBottom);
}

// Example: Didascalia("Entrate", "marzo 2025", 123456) gives "marzo 2025 - Entrate: " followed by
// TestoEuro of those cents.
QString Didascalia(const QString &cosa, const QString &quando, qint64 centesimi)
{
    return QStringLiteral("%1 - %2: %3").arg(quando, cosa, andamento::TestoEuro(centesimi));
}

} // namespace

QChart *GraficoMesi(const andamento::Figure &f, const Azioni &azioni)
{
    auto *c = new QChart;
    Aspetto(c, kTitoloMesi);
    auto *entrate = new QBarSet(kEntrate);
    auto *uscite = new QBarSet(kUscite);
    entrate->setColor(kVerde);
    uscite->setColor(kRosso);
    entrate->setBorderColor(kVerde.darker(130));
    uscite->setBorderColor(kRosso.darker(130));
    auto *linea = new QLineSeries;
    linea->setName(kProgressivo);
    linea->setPen(QPen(kBlu, 2.5));
    auto *punti = new QScatterSeries;
    punti->setMarkerSize(9);
    punti->setColor(kBlu);
    punti->setBorderColor(Qt::white);
    QStringList mesi;
    qint64 minimo = 0, massimo = 0;
    // The labels carry the year only when the first and last months fall in different years;
    // otherwise more than six months use the short names and six or fewer use the full ones.
    const bool piuAnni = !f.mesi.empty() && f.mesi.front().anno != f.mesi.back().anno;
    for (size_t i = 0; i < f.mesi.size(); ++i) {
        const andamento::Mese &m = f.mesi[i];
        mesi << (piuAnni ? QStringLiteral("%1 %2").arg(andamento::NomeMeseBreve(m.mese)).arg(m.anno)
                         : (f.mesi.size() > 6 ? andamento::NomeMeseBreve(m.mese) : andamento::NomeMese(m.mese)));
        entrate->append(double(m.entrate) / 100);
        uscite->append(double(m.uscite) / 100);
        // The line and the points use the month index as x, which matches the bar axis positions
        // once the series are attached to it.
        linea->append(double(i), double(m.progressivo) / 100);
        punti->append(double(i), double(m.progressivo) / 100);
        // minimo follows only the running balance, while massimo follows bars and balance, so the
        // axis goes below zero only when the balance does.
        minimo = std::min({minimo, m.progressivo});
        massimo = std::max({massimo, m.entrate, m.uscite, m.progressivo});
    }
    auto *barre = new QBarSeries;
    barre->append(entrate);
    barre->append(uscite);
    barre->setBarWidth(0.75);
    c->addSeries(barre);
    c->addSeries(linea);
    c->addSeries(punti);
    // The scatter only marks the line's points; hiding its legend marker leaves a single entry for
    // the balance.
    c->legend()->markers(punti).constFirst()->setVisible(false);
    auto *asseMesi = new QBarCategoryAxis;
    asseMesi->append(mesi);
    asseMesi->setLabelsFont(Font(10));
    asseMesi->setGridLineVisible(false);
    c->addAxis(asseMesi, Qt::AlignBottom);
    QCategoryAxis *asseImporti = AsseImporti(minimo, massimo, 6, 9);
    c->addAxis(asseImporti, Qt::AlignLeft);
    for (QAbstractSeries *s : {static_cast<QAbstractSeries *>(barre), static_cast<QAbstractSeries *>(linea),
                               static_cast<QAbstractSeries *>(punti)}) {
        s->attachAxis(asseMesi);
        s->attachAxis(asseImporti);
    }

    // Hovering and clicks: the month behind a bar or a point.
    const std::vector<andamento::Mese> copia = f.mesi;
    const auto nome = [copia](int i) {
        return QStringLiteral("%1 %2").arg(andamento::NomeMese(copia[size_t(i)].mese)).arg(copia[size_t(i)].anno);
    };
    if (azioni.suggerimento) {
        const auto dice = azioni.suggerimento;
        QObject::connect(entrate, &QBarSet::hovered, c, [dice, nome, copia](bool sopra, int i) {
            dice(sopra ? Didascalia(kEntrate, nome(i), copia[size_t(i)].entrate) : QString());
        });
        QObject::connect(uscite, &QBarSet::hovered, c, [dice, nome, copia](bool sopra, int i) {
            dice(sopra ? Didascalia(kUscite, nome(i), copia[size_t(i)].uscite) : QString());
        });
        QObject::connect(punti, &QScatterSeries::hovered, c, [dice, nome, copia](const QPointF &p, bool sopra) {
            // The hovered point's x is rounded and clamped to a valid month index.
            const int i = std::clamp(int(std::lround(p.x())), 0, int(copia.size()) - 1);
            dice(sopra ? Didascalia(kProgressivo, nome(i), copia[size_t(i)].progressivo) : QString());
        });
    }
    if (azioni.mese) {
        const auto apri = azioni.mese;
        // A clicked index outside the copied months is ignored.
        const auto perIndice = [apri, copia](int i, int lato) {
            if (i >= 0 && i < int(copia.size()))
                apri(copia[size_t(i)].anno, copia[size_t(i)].mese, lato);
        };
        QObject::connect(entrate, &QBarSet::clicked, c, [perIndice](int i) { perIndice(i, 1); });
        QObject::connect(uscite, &QBarSet::clicked, c, [perIndice](int i) { perIndice(i, -1); });
        QObject::connect(punti, &QScatterSeries::clicked, c,
                         [perIndice](const QPointF &p) { perIndice(int(std::lround(p.x())), 0); });
    }
    return c;
}

QChart *GraficoCategorie(const std::vector<andamento::VoceCategoria> &voci, bool entrate, const Azioni &azioni)
{
    // Only what Principali returns is plotted; the hover and click handlers index this reduced
    // list, not voci.
    const std::vector<andamento::VoceCategoria> principali = andamento::Principali(voci);
    auto *c = new QChart;
    Aspetto(c, entrate ? kTitoloEntrate : kTitoloUscite);
    c->legend()->hide();
    auto *insieme = new QBarSet(entrate ? kEntrate : kUscite);
    insieme->setColor(entrate ? kVerde : kRosso);
    insieme->setBorderColor((entrate ? kVerde : kRosso).darker(130));
    QStringList nomi;
    qint64 massimo = 0;
    // The largest on top: a horizontal bar chart lists its categories from the bottom.
    for (auto it = principali.rbegin(); it != principali.rend(); ++it) {
        QString n = NomeSullAsse(it->categoria);
        // Categories that print alike stay apart on the axis.
        while (nomi.contains(n))
            n += QLatin1Char(' ');
        nomi << n;
        insieme->append(double(it->centesimi) / 100);
        massimo = std::max(massimo, it->centesimi);
    }
    auto *barre = new QHorizontalBarSeries;
    barre->append(insieme);
    barre->setBarWidth(0.7);
    c->addSeries(barre);
    auto *asseNomi = new QBarCategoryAxis;
    // With no categories the axis still gets one label, "Nessun movimento", so it is never empty.
    asseNomi->append(nomi.isEmpty() ? QStringList{QStringLiteral("Nessun movimento")} : nomi);
    asseNomi->setLabelsFont(Font(9));
    // The names are already cut to a readable length: the axis must not cut
    // them again to a bare ellipsis when thirteen rows leave little height.
    asseNomi->setTruncateLabels(false);
    asseNomi->setGridLineVisible(false);
    c->addAxis(asseNomi, Qt::AlignLeft);
    // Category bars are measured from zero, so only the largest amount sets the top of the amount
    // axis.
    QCategoryAxis *asseImporti = AsseImporti(0, massimo, 3, 8);
    c->addAxis(asseImporti, Qt::AlignBottom);
    barre->attachAxis(asseNomi);
    barre->attachAxis(asseImporti);

    const int n = int(principali.size());
    // Bars were appended in reverse, so bar i is principali[n-1-i]; with n equal to 5, bar 0, the
    // bottom one, is principali[4].
    const auto voce = [principali, n](int i) { return principali[size_t(n - 1 - i)]; };
    if (azioni.suggerimento) {
        const auto dice = azioni.suggerimento;
        QObject::connect(insieme, &QBarSet::hovered, c, [dice, voce, entrate](bool sopra, int i) {
            const andamento::VoceCategoria v = voce(i);
            // The noun is singular only for exactly one card, as in "(1 uscita)".
            dice(sopra ? QStringLiteral("%1: %2 (%3 %4)")
                             .arg(v.categoria, andamento::TestoEuro(v.centesimi))
                             .arg(v.schede)
                             .arg(v.schede == 1 ? (entrate ? QStringLiteral("entrata") : QStringLiteral("uscita"))
                                                : (entrate ? QStringLiteral("entrate") : QStringLiteral("uscite")))
                       : QString());
        });
    }
    if (azioni.categoria) {
        const auto apri = azioni.categoria;
        QObject::connect(insieme, &QBarSet::clicked, c, [apri, voce, n, entrate](int i) {
            // A clicked index outside the plotted categories is ignored.
            if (i >= 0 && i < n)
                apri(voce(i).categoria, entrate);
        });
    }
    return c;
}

QString NomeSullAsse(const QString &categoria, int quanti)
{
    // Example with quanti 18: a name of 25 characters keeps its first 17, trimmed of trailing
    // spaces, plus the ellipsis, so it is at most 18 characters long.
    if (categoria.size() <= quanti)
        return categoria;
    return categoria.left(quanti - 1).trimmed() + QStringLiteral("\u2026");
}

QImage Immagine(QChart *grafico, const QSize &misura)
{
    // The chart is lent to a scene on the stack only for drawing; removeItem at the end takes it
    // back, because a QGraphicsScene deletes the items it still holds when it is destroyed.
    QGraphicsScene scena;
    scena.addItem(grafico);
    grafico->resize(misura);
    // The scene rectangle is set to the requested size, so render maps exactly that area onto the
    // picture.
    scena.setSceneRect(QRectF(QPointF(0, 0), QSizeF(misura)));
    QImage img(misura, QImage::Format_ARGB32_Premultiplied);
    // The picture is filled white first, because a new QImage holds uninitialised pixels.
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        scena.render(&p, QRectF(QPointF(0, 0), QSizeF(misura)), scena.sceneRect());
    }
    scena.removeItem(grafico);
    return img;
}

QImage ImmagineMesi(const andamento::Figure &f, const QSize &misura)
{
    // The unique_ptr owns the new chart and deletes it on return; no Azioni are passed, so the
    // picture has no handlers.
    std::unique_ptr<QChart> c(GraficoMesi(f));
    c->setTitle(kTitoloMesi + QStringLiteral(" - ") + andamento::TestoIntervallo(f));
    return Immagine(c.get(), misura);
}

stampa::Documento Documento(const andamento::Figure &f, const QString &causale)
{
    stampa::Documento d = stampa::ModelloElenco();
    // A blank causale is printed as "- - -".
    const QString tipologia = causale.trimmed().isEmpty() ? QStringLiteral("- - -") : causale.trimmed();
    d.TrovaMemo(QStringLiteral("txtTitolo"))->ImpostaTesto(kTitolo + QStringLiteral(" - Causale :  ") + tipologia);
    stampa::Memo *corpo = d.TrovaMemo(QStringLiteral("txtRiepilogo"));
    corpo->Svuota();
    corpo->AggiungiRiga(QStringLiteral("INTERVALLO SELEZIONATO :      ") + andamento::TestoIntervallo(f));
    corpo->AggiungiRiga(QStringLiteral("TOTALE ENTRATE :              ") + andamento::TestoEuro(f.entrate));
    corpo->AggiungiRiga(QStringLiteral("TOTALE USCITE :               ") + andamento::TestoEuro(f.uscite));
    corpo->AggiungiRiga(QStringLiteral("BILANCIO ENTRATE E USCITE :   ") + andamento::TestoEuro(f.Saldo()));
    // The memo's height grows with its lines, and the data band's height with the memo plus the
    // space under the list, so the four summary lines fit.
    corpo->ImpostaAltezza(corpo->NumeroRighe() * stampa::kUnitaPerRiga);
    stampa::Banda *dati = d.TrovaBanda(QStringLiteral("MasterData"));
    dati->ImpostaAltezza(corpo->Altezza() + stampa::kUnitaSottoElenco);
    dati->divisibile = false;

    // The pictures at 200 dots an inch of their box.
    const auto punti = [](double mm) { return int(std::lround(mm / 25.4 * 200)); };
    stampa::Banda mesi{QStringLiteral("Mesi"), 140, false, {}};
    mesi.oggetti.figure.push_back({QStringLiteral("imgMesi"), QRectF(2, 0, 273, 138),
                                   ImmagineMesi(f, QSize(punti(273), punti(138)))});
    stampa::Banda categorie{QStringLiteral("Categorie"), 170, false, {}};
    // The expenses chart goes on the left at x 2 and the incomes chart on the right at x 139, each
    // in a 136 by 168 box.
    for (const bool entrate : {false, true}) {
        std::unique_ptr<QChart> c(GraficoCategorie(entrate ? f.entrateCategoria : f.usciteCategoria, entrate));
        categorie.oggetti.figure.push_back({entrate ? QStringLiteral("imgEntrate") : QStringLiteral("imgUscite"),
                                            QRectF(entrate ? 139 : 2, 0, 136, 168),
                                            Immagine(c.get(), QSize(punti(136), punti(168)))});
    }
    // Both new bands go in before the template's third band, the month band first.
    d.bande.insert(d.bande.begin() + 2, {mesi, categorie});
    return d;
}

} // namespace grafici
