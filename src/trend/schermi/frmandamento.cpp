/*
 * The trend screen. The constructor computes the figures once under a wait dialog, then builds the
 * title bar, the totals row, a tab widget with three charts and the same figures as three tables,
 * and the buttons. A click on a chart bar (through grafici::Azioni) and Enter or a double click on
 * a table line both lead to ApriMese or ApriCategoria. Those build an andamento::Selezione and
 * show TfrmSchedeAndamento over the same archive. MostraAndamento constructs the screen first and
 * shows it only when Annullato() is false and the figures were read. Print and image export
 * rebuild their charts from m_figure.
 */
#include "trend/schermi/frmandamento.h"

#include "ui/attesa.h"
#include "ui/accessibilita.h"
#include "trend/schermi/grafici.h"
#include "ui/convenzioni.h"
#include "ui/frmguida.h"

#include "trend/schermi/frmschedeandamento.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QApplication>
#include <QTableView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

using namespace convenzioni;

namespace andamento {
// The guide text that imgGuidaClick shows. It speaks of the twelve largest categories, which
// matches the default quante of Principali and CategorieAltre, so a change to that default must
// change this text as well.
const QString kTestoGuida = QStringLiteral(
    "La schermata Andamento e grafici mostra come si sono mossi i conti nell'intervallo scelto: in alto, mese per "
    "mese, una barra verde per le entrate e una rossa per le uscite, con la linea blu del saldo progressivo, cio\u00E8 "
    "la somma dei saldi dei mesi dal primo mese mostrato in poi. In basso, le uscite e le entrate per categoria: "
    "le dodici categorie pi\u00F9 grandi e, in un'unica barra Altre, tutte le rimanenti; le schede senza categoria "
    "sono raccolte in Senza categoria."
    "\r\n\r\n"
    "Fermando il puntatore su una barra o su un punto della linea si legge l'importo esatto. Facendo clic sulla barra "
    "delle entrate o delle uscite di un mese si apre l'elenco di quelle schede del mese, in ordine di data; facendo "
    "clic su una categoria, anche Altre o Senza categoria, si apre l'elenco delle sue schede dell'intervallo e della "
    "causale dei grafici, con gli importi e il totale. Un doppio clic o Invio su una riga mostra la scheda."
    "\r\n\r\n"
    "La pagina Tabelle contiene le stesse cifre, raggiungibili con Tab e leggibili da un lettore dello schermo: "
    "Invio su una riga apre lo stesso elenco della sua barra."
    "\r\n\r\n"
    "Se \u00E8 stata indicata una causale, i grafici comprendono solo le schede la cui causale la contiene. Le schede "
    "con una data o un importo non leggibili non entrano nei grafici e sono contate in basso."
    "\r\n\r\n"
    "Il pulsante Stampa stampa i grafici su un foglio orizzontale, con il titolo, l'intervallo e i totali; il "
    "pulsante Salva immagine... salva i tre grafici in un'immagine PNG.");
} // namespace andamento

namespace {

// Changes only the WindowText colour in the label's own palette, which sets the colour of its
// text.
void Colora(QLabel *l, const QColor &c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// Mouse tracking sends hover moves to the chart without a button being pressed, which the hover
// texts need. QChartView takes ownership of the chart it is given.
QChartView *Vista(QWidget *padre, const QString &nome, QChart *grafico, const QRect &r)
{
    auto *v = new QChartView(grafico, padre);
    v->setObjectName(nome);
    v->setRenderHint(QPainter::Antialiasing);
    v->setGeometry(r);
    v->setMouseTracking(true);
    v->setFrameShape(QFrame::Box);
    return v;
}

const QColor kMarrone(0x80, 0x00, 0x00);
const QColor kRossoScuro(0x8B, 0x00, 0x00);
const QColor kVerdeScuro(0x23, 0x70, 0x4A);

} // namespace

// After the constructor, m_figure is always set. It holds either the computed figures or, with
// letto false, just the interval, so every widget below can be built in both cases.
TfrmAndamento::TfrmAndamento(Servizi &servizi, QWidget *padre, const RichiestaAndamento &richiesta)
    : QDialog(padre), m_servizi(servizi), m_richiesta(richiesta)
{
    setObjectName(QStringLiteral("frmAndamento"));
    setWindowTitle(andamento::kDidascalia);
    setWindowFlags(Qt::Window);
    setWindowState(Qt::WindowMaximized);
    SfondoSfumato(this, QColor(0x2E, 0x8B, 0x57), Qt::white);
    QWidget *pan = PannelloCentrato(this, 1240, 730);

    // The figures: one scan of the year's archive.
    const int anno = m_richiesta.anno.trimmed().toInt();
    // When the request carries no interval, it covers the whole year given in anno.
    const QDate dal = m_richiesta.dal.isValid() ? m_richiesta.dal : QDate(anno, 1, 1);
    const QDate al = m_richiesta.al.isValid() ? m_richiesta.al : QDate(anno, 12, 31);
    // The archive of that year, or no value when there is none. m_archivio keeps the path (empty
    // when there is none) for the card lists opened later.
    const std::optional<QString> archivio = m_servizi.cartella.Archivio(m_richiesta.anno.trimmed());
    m_archivio = archivio.value_or(QString());
    std::optional<andamento::Figure> calcolate;
    // The computation runs on copies of the path, interval and causale captured by value. It
    // passes creaSeManca false, so this screen never creates an archive.
    if (archivio)
        calcolate = attesa::Esegui<andamento::Figure>(padre, QStringLiteral("Calcolo dell'andamento..."),
                                                      [percorso = *archivio, dal, al, causale = m_richiesta.causale] {
                                                          return andamento::Calcola(percorso, dal, al, causale, false);
                                                      });
    if (calcolate) {
        m_figure = std::move(*calcolate);
    } else {
        // No archive (the screen is not shown: its caller says so), or Annulla.
        m_annullato = archivio.has_value();
        m_figure.dal = dal;
        m_figure.al = al;
        m_figure.letto = false;
    }

    const QFont grassetto = Carattere(QStringLiteral("Verdana"), 15, true);
    const QFont testo = Carattere(QStringLiteral("Verdana"), 13);
    auto *barra = Riquadro(pan, QStringLiteral("shpTitolo"), QRect(0, 0, 1240, 44), QColor(0x2F, 0x4F, 0x4F));
    new Immagine(barra, QStringLiteral("imgTitolo"), QStringLiteral(":/img/andamento.svg"), QRect(8, 4, 36, 36));
    // A blank causale is shown as "- - -" in the title.
    const QString tipologia = m_richiesta.causale.trimmed().isEmpty() ? QStringLiteral("- - -") : m_richiesta.causale.trimmed();
    lblTitolo = Etichetta(barra, QStringLiteral("lblTitolo"),
                          grafici::kTitolo + QStringLiteral(" - Causale :  ") + tipologia, QRect(52, 0, 1120, 44),
                          Carattere(QStringLiteral("Verdana"), 16, true));
    Colora(lblTitolo, Qt::white);
    imgGuida = PulsanteGuida(barra, QRect(1192, 4, 36, 36));

    auto *riga = Riquadro(pan, QStringLiteral("shpTotali"), QRect(0, 46, 1240, 34), QColor(0xF5, 0xF5, 0xF5));
    lblIntervallo = Etichetta(pan, QStringLiteral("lblIntervallo"), andamento::TestoIntervallo(m_figure),
                              QRect(8, 48, 330, 30), grassetto);
    Colora(lblIntervallo, kMarrone);
    // Each total is a right-aligned caption 100 px wide at x, followed by its value at x+106. The
    // three totals sit at 340, 640 and 940.
    const auto totale = [&](QLabel *&tit, const QString &nomeTit, const QString &testoTit, QLabel *&lbl,
                            const QString &nome, qint64 centesimi, int x, const QColor &colore) {
        tit = Etichetta(pan, nomeTit, testoTit, QRect(x, 48, 100, 30), grassetto, Qt::AlignRight | Qt::AlignVCenter);
        lbl = Etichetta(pan, nome, andamento::TestoEuro(centesimi), QRect(x + 106, 48, 190, 30), grassetto);
        Colora(tit, colore);
        Colora(lbl, colore);
    };
    totale(titTotEntrate, QStringLiteral("titTotEntrate"), QStringLiteral("Entrate:"), lblTotEntrate,
           QStringLiteral("lblTotEntrate"), m_figure.entrate, 340, kVerdeScuro);
    totale(titTotUscite, QStringLiteral("titTotUscite"), QStringLiteral("Uscite:"), lblTotUscite,
           QStringLiteral("lblTotUscite"), m_figure.uscite, 640, kRossoScuro);
    totale(titBilancio, QStringLiteral("titBilancio"), QStringLiteral("Saldo:"), lblBilancio,
           QStringLiteral("lblBilancio"), m_figure.Saldo(), 940, m_figure.Saldo() < 0 ? kRossoScuro : Qt::black);

    // The callbacks the charts call: a hover text, a click on a month bar with its side, and a
    // click on a category bar.
    grafici::Azioni azioni;
    azioni.suggerimento = [this](const QString &t) { Suggerisci(t); };
    azioni.mese = [this](int a, int m, int lato) { ApriMese(a, m, lato); };
    azioni.categoria = [this](const QString &c, bool entrate) { ApriCategoria(c, entrate); };

    // The charts on one page, the same figures as tables on the other.
    tabVista = Nuovo<QTabWidget>(pan, QStringLiteral("tabVista"), QRect(0, 82, 1240, 600));
    tabVista->setFont(Carattere(QStringLiteral("Verdana"), 13));
    auto *pagGrafici = new QWidget;
    pagGrafici->setObjectName(QStringLiteral("pagGrafici"));
    auto *pagTabelle = new QWidget;
    pagTabelle->setObjectName(QStringLiteral("pagTabelle"));
    tabVista->addTab(pagGrafici, QStringLiteral("Grafici"));
    tabVista->addTab(pagTabelle, QStringLiteral("Tabelle"));
    tabVista->setAccessibleName(QStringLiteral("Grafici e tabelle"));
    // The page height is the tab widget's 600 px minus its tab bar and a 6 px margin. The month
    // chart takes 44% of it, and the two category charts share the rest below a 4 px gap. With a
    // 30 px tab bar: h is 564, the months get 248 px, and the lower charts get 312 px from y 252.
    // The tables reuse the same rectangles.
    const int h = 600 - tabVista->tabBar()->sizeHint().height() - 6;
    grfMesi = Vista(pagGrafici, QStringLiteral("grfMesi"), grafici::GraficoMesi(m_figure, azioni), QRect(0, 0, 1234, h * 44 / 100));
    grfUscite = Vista(pagGrafici, QStringLiteral("grfUscite"),
                      grafici::GraficoCategorie(m_figure.usciteCategoria, false, azioni),
                      QRect(0, h * 44 / 100 + 4, 614, h - h * 44 / 100 - 4));
    grfEntrate = Vista(pagGrafici, QStringLiteral("grfEntrate"),
                       grafici::GraficoCategorie(m_figure.entrateCategoria, true, azioni),
                       QRect(620, h * 44 / 100 + 4, 614, h - h * 44 / 100 - 4));
    grfMesi->setAccessibleName(grafici::kTitoloMesi);
    grfUscite->setAccessibleName(grafici::kTitoloUscite);
    grfEntrate->setAccessibleName(grafici::kTitoloEntrate);
    // The keyboard reaches the figures in the tables: a chart's scene would
    // keep Tab among its own items.
    for (QChartView *v : {grfMesi, grfUscite, grfEntrate}) {
        v->setAccessibleDescription(QStringLiteral("Le stesse cifre sono nella pagina Tabelle."));
        v->setFocusPolicy(Qt::NoFocus);
    }

    // One line per month, in the order of m_figure.mesi, so a table row maps straight back to its
    // month in apriRiga.
    QList<QStringList> mesi;
    for (const andamento::Mese &m : m_figure.mesi)
        mesi << QStringList{QStringLiteral("%1 %2").arg(andamento::NomeMese(m.mese)).arg(m.anno),
                            andamento::TestoEuro(m.entrate), andamento::TestoEuro(m.uscite),
                            andamento::TestoEuro(m.Saldo()), andamento::TestoEuro(m.progressivo),
                            QString::number(m.schede)};
    tblMesi = Tabella(pagTabelle, QStringLiteral("tblMesi"), QRect(0, 0, 1234, h * 44 / 100),
                      {QStringLiteral("Mese"), grafici::kEntrate, grafici::kUscite, QStringLiteral("Saldo"),
                       grafici::kProgressivo, QStringLiteral("Schede")},
                      mesi);
    // The category tables use Principali with its default of twelve, so they show the same
    // grouping, including an "Altre" line, that the guide describes.
    const auto righeCategorie = [](const std::vector<andamento::VoceCategoria> &voci) {
        QList<QStringList> righe;
        for (const andamento::VoceCategoria &v : andamento::Principali(voci))
            righe << QStringList{v.categoria, andamento::TestoEuro(v.centesimi), QString::number(v.schede)};
        return righe;
    };
    const QStringList titoliCategorie = {QStringLiteral("Categoria"), QStringLiteral("Importo"), QStringLiteral("Schede")};
    tblUscite = Tabella(pagTabelle, QStringLiteral("tblUscite"), QRect(0, h * 44 / 100 + 4, 614, h - h * 44 / 100 - 4),
                        titoliCategorie, righeCategorie(m_figure.usciteCategoria));
    tblEntrate = Tabella(pagTabelle, QStringLiteral("tblEntrate"), QRect(620, h * 44 / 100 + 4, 614, h - h * 44 / 100 - 4),
                         titoliCategorie, righeCategorie(m_figure.entrateCategoria));
    tblMesi->setAccessibleName(grafici::kTitoloMesi);
    tblUscite->setAccessibleName(grafici::kTitoloUscite);
    tblEntrate->setAccessibleName(grafici::kTitoloEntrate);
    // Enter or a double click on a line opens what a click on its bar opens:
    // in the months' table the column tells the incomes or the expenses.
    const auto apriRiga = [this](QTableView *t, const QModelIndex &i) {
        if (!i.isValid())
            return;
        if (t == tblMesi) {
            if (i.row() < int(m_figure.mesi.size())) {
                const andamento::Mese &m = m_figure.mesi[size_t(i.row())];
                ApriMese(m.anno, m.mese, i.column() == 1 ? 1 : (i.column() == 2 ? -1 : 0));
            }
            return;
        }
        const QString categoria = t->model()->index(i.row(), 0).data().toString();
        ApriCategoria(categoria, t == tblEntrate);
    };
    // Only the table the keyboard is in shows a chosen line: the others let theirs go.
    m_fuoco = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ora) {
        if (ora != tblMesi && ora != tblUscite && ora != tblEntrate)
            return;
        for (QTableView *t : {tblMesi, tblUscite, tblEntrate})
            if (t != ora) {
                t->clearSelection();
                t->setCurrentIndex(QModelIndex());
            }
    });
    // Only Enter is taken by the key handler, which returns false for every other key. A double
    // click goes through the same apriRiga.
    for (QTableView *t : {tblMesi, tblUscite, tblEntrate}) {
        connect(t, &QAbstractItemView::doubleClicked, this, [t, apriRiga](const QModelIndex &i) { apriRiga(t, i); });
        SuTastoPremuto(t, [t, apriRiga](QKeyEvent *e) {
            if (!TastoInvio(e))
                return false;
            apriRiga(t, t->currentIndex());
            return true;
        });
    }

    lblSuggerimento = Etichetta(pan, QStringLiteral("lblSuggerimento"),
                                QStringLiteral("Fermare il puntatore su una barra per leggerne l'importo; un clic apre l'elenco."),
                                QRect(8, 686, 640, 20), testo);
    // The label stays empty when no card was excluded.
    lblEscluse = Etichetta(pan, QStringLiteral("lblEscluse"),
                           m_figure.escluse == 0 ? QString()
                                                 : QStringLiteral("Schede escluse (data o importo non leggibili): %1")
                                                       .arg(m_figure.escluse),
                           QRect(8, 706, 640, 20), testo);
    Colora(lblEscluse, kRossoScuro);
    btnStampa = new QPushButton(QIcon(QStringLiteral(":/img/cmd_stampa.svg")), QStringLiteral("Stampa"), pan);
    btnStampa->setObjectName(QStringLiteral("btnStampa"));
    btnStampa->setGeometry(660, 686, 160, 40);
    btnSalva = new QPushButton(QIcon(QStringLiteral(":/img/cmd_immagine.svg")), QStringLiteral("Salva immagine..."), pan);
    btnSalva->setObjectName(QStringLiteral("btnSalva"));
    btnSalva->setGeometry(830, 686, 230, 40);
    btnEsci = Pulsante(pan, QStringLiteral("btnEsci"), QStringLiteral("Esci"), QRect(1070, 686, 160, 40));
    for (QPushButton *b : {btnStampa, btnSalva, btnEsci}) {
        b->setFont(Carattere(QStringLiteral("Verdana"), 13));
        b->setIconSize(QSize(24, 24));
        // With autoDefault off, no button becomes the dialog's default, which Enter would
        // otherwise press while a table has the focus.
        b->setAutoDefault(false);
    }
    setTabOrder(btnStampa, btnSalva);
    setTabOrder(btnSalva, btnEsci);

    AlClic(this, {{btnStampa, &TfrmAndamento::btnStampaClick}, {btnSalva, &TfrmAndamento::btnSalvaClick},
                  {btnEsci, &TfrmAndamento::btnEsciClick}, {imgGuida, &TfrmAndamento::imgGuidaClick}});
    accessibilita::Prepara(this);
}

// The model is parented to padre, and its cells are read-only. Every column after the first is
// right-aligned. A row shorter than the titles leaves its last cells empty, and cells beyond the
// titles are dropped.
QTableView *TfrmAndamento::Tabella(QWidget *padre, const QString &nome, const QRect &r, const QStringList &titoli,
                                   const QList<QStringList> &righe)
{
    auto *modello = new QStandardItemModel(int(righe.size()), int(titoli.size()), padre);
    modello->setHorizontalHeaderLabels(titoli);
    for (int i = 0; i < righe.size(); ++i)
        for (int c = 0; c < titoli.size() && c < righe[i].size(); ++c) {
            auto *voce = new QStandardItem(righe[i][c]);
            voce->setEditable(false);
            if (c > 0)
                voce->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            modello->setItem(i, c, voce);
        }
    QTableView *t = Griglia(padre, nome, r, modello);
    t->setFont(Carattere(QStringLiteral("Verdana"), 12));
    t->setSelectionBehavior(QAbstractItemView::SelectItems);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A category's name takes what the amount and the count leave.
    if (titoli.size() == 3) {
        t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
        t->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
        t->setColumnWidth(1, 150);
        t->setColumnWidth(2, 80);
    }
    // A non-empty table starts with its first cell current, so Enter on arrival opens the first
    // line.
    if (!righe.isEmpty())
        t->setCurrentIndex(modello->index(0, 0));
    return t;
}

// The connection lives on the application object. Cutting it here, before the member tables are
// destroyed, keeps focus changes during teardown from reaching a handler that reads those tables.
TfrmAndamento::~TfrmAndamento() { disconnect(m_fuoco); }

// The list covers the figures' interval, the screen's causale, one side, and a given set of
// categories.
void TfrmAndamento::ApriCategoria(const QString &categoria, bool entrate)
{
    andamento::Selezione s;
    s.dal = m_figure.dal;
    s.al = m_figure.al;
    s.causale = m_richiesta.causale;
    s.lato = entrate ? 1 : -1;
    s.tutteLeCategorie = false;
    const std::vector<andamento::VoceCategoria> &voci = entrate ? m_figure.entrateCategoria : m_figure.usciteCategoria;
    // "Altre" gathers the categories after the largest, when there are more.
    const QStringList altre = andamento::CategorieAltre(voci);
    // "Altre" stands for every category after the twelve largest when there are more than twelve:
    // with 15 categories it expands to 3 names. When there are twelve or fewer, the name is taken
    // literally.
    s.categorie = categoria == andamento::kAltre && !altre.isEmpty() ? altre : QStringList{categoria};
    TfrmSchedeAndamento frm(m_servizi, this, m_archivio, s,
                            (entrate ? grafici::kEntrate : grafici::kUscite) + QStringLiteral(" - ") + categoria);
    m_servizi.dialoghi->MostraModale(&frm);
}

// When the caller supplied apriMese, only the year and month are handed to it, and the side is
// ignored.
void TfrmAndamento::ApriMese(int anno, int mese, int lato)
{
    if (m_richiesta.apriMese) {
        m_richiesta.apriMese(anno, mese);
        return;
    }
    const QDate primo(anno, mese, 1);
    andamento::Selezione s;
    // The month is clipped to the figures' interval: figures from 15/03 to 20/05 and a click on
    // March give 15/03 to 31/03. addMonths(1).addDays(-1) finds the month's last day.
    s.dal = std::max(primo, m_figure.dal);
    s.al = std::min(primo.addMonths(1).addDays(-1), m_figure.al);
    s.causale = m_richiesta.causale;
    s.lato = lato;
    // Side 0 is titled "Schede"; the title then reads, for example, "Entrate di marzo 2025".
    const QString quale = lato > 0 ? grafici::kEntrate : (lato < 0 ? grafici::kUscite : QStringLiteral("Schede"));
    TfrmSchedeAndamento frm(m_servizi, this, m_archivio, s,
                            QStringLiteral("%1 di %2 %3").arg(quale, andamento::NomeMese(mese).toLower()).arg(anno));
    m_servizi.dialoghi->MostraModale(&frm);
}

// An empty text only hides the tooltip and leaves the label with its last text. Any other text is
// put both in the label and in a tooltip at the cursor.
void TfrmAndamento::Suggerisci(const QString &testo)
{
    if (testo.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    lblSuggerimento->setText(testo);
    QToolTip::showText(QCursor::pos(), testo, this);
}

// Builds fresh charts from m_figure, with no click actions: the months at 1600x640 on top, and
// expenses and incomes at 800x520 side by side below, for a 1600x1160 image. These charts have no
// view to own them, so unique_ptr frees them.
QImage TfrmAndamento::ImmagineGrafici() const
{
    const QSize mesi(1600, 640), categoria(800, 520);
    QImage img(mesi.width(), mesi.height() + categoria.height(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    std::unique_ptr<QChart> m(grafici::GraficoMesi(m_figure));
    m->setTitle(grafici::kTitoloMesi + QStringLiteral(" - ") + andamento::TestoIntervallo(m_figure));
    p.drawImage(0, 0, grafici::Immagine(m.get(), mesi));
    std::unique_ptr<QChart> u(grafici::GraficoCategorie(m_figure.usciteCategoria, false));
    p.drawImage(0, mesi.height(), grafici::Immagine(u.get(), categoria));
    std::unique_ptr<QChart> e(grafici::GraficoCategorie(m_figure.entrateCategoria, true));
    p.drawImage(categoria.width(), mesi.height(), grafici::Immagine(e.get(), categoria));
    return img;
}

void TfrmAndamento::btnStampaClick()
{
    // The printed document is built from the figures and the causale, and it is stamped with the
    // time from the program's clock service.
    m_servizi.stampa->Stampa(this, grafici::Documento(m_figure, m_richiesta.causale), m_servizi.orologio->Adesso());
}

void TfrmAndamento::btnSalvaClick()
{
    // The suggested name carries the year, for example "andamento_2025.png". An empty answer means
    // the choice was cancelled.
    QString file = m_servizi.scegliFile->Salva(this, andamento::kTitoloSalva, andamento::kFiltroPng,
                                               QStringLiteral("andamento_%1.png").arg(m_richiesta.anno.trimmed()));
    if (file.isEmpty())
        return;
    // ".png" is added only when there is no suffix at all. A name such as "grafici.jpg" keeps its
    // suffix and is still written as PNG, since the format is given explicitly.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".png");
    if (!ImmagineGrafici().save(file, "PNG"))
        m_servizi.dialoghi->Errore(this, andamento::kNonSalvata);
}

void TfrmAndamento::imgGuidaClick()
{
    TfrmGuida::Mostra(m_servizi, this, andamento::kTitoloGuida, andamento::kTestoGuida);
}

void TfrmAndamento::btnEsciClick() { close(); }

// The request carries only the year, so the figures cover the whole year for every causale. The
// screen is built, and its figures computed, before anything is shown. A cancelled computation
// returns silently; a missing or unreadable archive shows kNonLeggibile; otherwise the screen is
// shown modally.
void MostraAndamento(Servizi &servizi, QWidget *padre, const QString &anno, std::function<void(int, int)> apriMese)
{
    RichiestaAndamento r;
    r.anno = anno;
    r.apriMese = std::move(apriMese);
    TfrmAndamento frm(servizi, padre, r);
    if (frm.Annullato())
        return;
    if (!frm.Figure().letto) {
        servizi.dialoghi->Semplice(padre, andamento::kNonLeggibile);
        return;
    }
    servizi.dialoghi->MostraModale(&frm);
}
