// The "Andamento e grafici" screen: its figures, hovering, clicks on months and
// categories, printing, saving a picture, and the way in from the balance query.
#include "banco.h"

#include "balance/interrogazione.h"
#include "balance/schermi/frmbilancio.h"
#include "search/schermi/frmtrovamovimenti.h"
#include "search/trova.h"
#include "trend/schermi/frmandamento.h"
#include "trend/schermi/grafici.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using archivi::Record;

namespace {

QByteArray Carta(const QByteArray &data, const QByteArray &segnato, const QByteArray &causale,
                 const QByteArray &categoria)
{
    return Record({{"Data", data}, {"ImportoSegnato", segnato}, {"Causale", causale}, {"Categoria", categoria},
                   {"Pagatore", "Rossi"}, {"Beneficiario", "Bianchi"}});
}

QByteArray Anno()
{
    QByteArray a = Carta("10/01/2025", "+2500,00", "Stipendio", "Lavoro")
        + Carta("12/01/2025", "-1234,56", "Affitto", "Casa")
        + Carta("03/03/2025", "-80,20", "Luce", "Bollette")
        + Carta("04/03/2025", "-19,80", "Acqua", "")
        + Carta("31/03/2025", "+0,50", "Interessi", "Banca")
        + Carta("xx/03/2025", "+9,00", "Sconosciuto", "");
    // Fourteen small categories of expenses in June: twelve shown and "Altre".
    for (int i = 0; i < 14; ++i)
        a += Carta("15/06/2025", "-" + QByteArray::number(100 - i) + ",00", "Varie",
                   "Voce " + QByteArray::number(i + 10));
    return a;
}

// The centre of bar `indice` of a set, in the view's viewport.
QPoint CentroBarra(QChartView *v, QAbstractBarSeries *serie, int insieme, int indice)
{
    QChart *c = v->chart();
    const QList<QBarSet *> insiemi = serie->barSets();
    const qreal valore = insiemi[insieme]->at(indice);
    const int quanti = int(insiemi.size());
    const qreal larghezza = serie->barWidth();
    const qreal dove = indice - larghezza / 2 + larghezza / quanti * (insieme + 0.5);
    const bool orizzontale = serie->type() == QAbstractSeries::SeriesTypeHorizontalBar;
    const QPointF p = c->mapToPosition(orizzontale ? QPointF(valore / 2, dove) : QPointF(dove, valore / 2), serie);
    return v->mapFromScene(c->mapToScene(p));
}

template <class S>
S *Serie(QChartView *v)
{
    for (QAbstractSeries *s : v->chart()->series())
        if (auto *x = qobject_cast<S *>(s))
            return x;
    return nullptr;
}

} // namespace

class TestSchermiAndamento : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    std::unique_ptr<TfrmAndamento> frm;
    QList<QPair<int, int>> mesiAperti;
    QStringList categorieAperte;

    TfrmAndamento *Apri(const QString &causale = {}, QDate dal = {}, QDate al = {})
    {
        RichiestaAndamento r{QStringLiteral("2025"), causale, dal, al, {}, {}};
        r.apriMese = [this](int a, int m) { mesiAperti << qMakePair(a, m); };
        r.apriCategoria = [this](const QString &c) { categorieAperte << c; };
        frm = std::make_unique<TfrmAndamento>(b->app->servizi(), nullptr, r);
        frm->setWindowState(Qt::WindowNoState);
        frm->resize(1280, 760);
        frm->show();
        if (!QTest::qWaitForWindowExposed(frm.get()))
            return nullptr;
        return frm.get();
    }

private slots:
    void init()
    {
        b = std::make_unique<Banco>();
        b->orologio.oggi = QDate(2025, 6, 1);
        QVERIFY(archivi::ScriviFile(b->File("2025.eur"), Anno()));
        mesiAperti.clear();
        categorieAperte.clear();
    }
    void cleanup()
    {
        frm.reset();
        b.reset();
    }

    void figuresLabelsAndAxes()
    {
        TfrmAndamento *f = Apri();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString(" Finorda - Andamento e grafici"));
        QCOMPARE(f->lblTitolo->text(), QString("ANDAMENTO E GRAFICI - Causale :  - - -"));
        QCOMPARE(f->lblIntervallo->text(), QString("Dal 01/01/2025 al 31/12/2025"));
        QCOMPARE(f->lblTotEntrate->text(), QString::fromUtf8("2.500,50 €"));
        QCOMPARE(f->lblTotUscite->text(), QString::fromUtf8("2.643,56 €"));
        QCOMPARE(f->lblBilancio->text(), QString::fromUtf8("-143,06 €"));
        QCOMPARE(f->lblEscluse->text(), QString("Schede escluse (data o importo non leggibili): 1"));
        // Twelve months by their Italian names.
        auto *asse = qobject_cast<QBarCategoryAxis *>(f->grfMesi->chart()->axes(Qt::Horizontal).constFirst());
        QVERIFY(asse);
        QCOMPARE(asse->categories().size(), 12);
        QCOMPARE(asse->categories().constFirst(), QString("Gen"));
        QCOMPARE(asse->categories().constLast(), QString("Dic"));
        QBarSeries *barre = Serie<QBarSeries>(f->grfMesi);
        QVERIFY(barre);
        QCOMPARE(barre->barSets()[1]->at(0), 1234.56);
        QCOMPARE(barre->barSets()[1]->at(2), 100.0);
        // Amount axis labels in the program's form.
        const QStringList etichette = qobject_cast<QCategoryAxis *>(f->grfMesi->chart()->axes(Qt::Vertical).constFirst())->categoriesLabels();
        QVERIFY(etichette.contains(QString::fromUtf8("0,00 €")));
        QVERIFY(etichette.contains(QString::fromUtf8("1.000,00 €")));
        // Expenses by category: the twelve largest and "Altre", the largest on top.
        auto *nomi = qobject_cast<QBarCategoryAxis *>(f->grfUscite->chart()->axes(Qt::Vertical).constFirst());
        QCOMPARE(nomi->categories().size(), 13);
        QCOMPARE(nomi->categories().constLast(), QString("Casa"));
        QCOMPARE(nomi->categories().constFirst(), QString("Altre"));
        // The rest, the cards without a category among them, in "Altre".
        QCOMPARE(Serie<QHorizontalBarSeries>(f->grfUscite)->barSets()[0]->at(0), 89 + 88 + 87 + 80.20 + 19.80);
    }

    void aShorterIntervalWithACausale()
    {
        TfrmAndamento *f = Apri(QStringLiteral("affitto"), QDate(2025, 1, 12), QDate(2025, 2, 3));
        QVERIFY(f);
        QCOMPARE(f->lblTitolo->text(), QString("ANDAMENTO E GRAFICI - Causale :  affitto"));
        QCOMPARE(f->lblIntervallo->text(), QString("Dal 12/01/2025 al 03/02/2025"));
        QCOMPARE(f->lblTotUscite->text(), QString::fromUtf8("1.234,56 €"));
        QCOMPARE(f->lblTotEntrate->text(), QString::fromUtf8("0,00 €"));
        QCOMPARE(f->lblBilancio->text(), QString::fromUtf8("-1.234,56 €"));
        auto *asse = qobject_cast<QBarCategoryAxis *>(f->grfMesi->chart()->axes(Qt::Horizontal).constFirst());
        QCOMPARE(asse->categories(), (QStringList{"Gennaio", "Febbraio"}));
    }

    void hoveringShowsTheExactAmount_data()
    {
        QTest::addColumn<int>("insieme");
        QTest::addColumn<int>("mese");
        QTest::addColumn<QString>("detto");
        QTest::newRow("incomes of January") << 0 << 0 << QString::fromUtf8("Gennaio 2025 - Entrate: 2.500,00 €");
        QTest::newRow("expenses of January") << 1 << 0 << QString::fromUtf8("Gennaio 2025 - Uscite: 1.234,56 €");
        QTest::newRow("expenses of June") << 1 << 5 << QString::fromUtf8("Giugno 2025 - Uscite: 1.309,00 €");
    }
    void hoveringShowsTheExactAmount()
    {
        QFETCH(int, insieme);
        QFETCH(int, mese);
        QFETCH(QString, detto);
        TfrmAndamento *f = Apri();
        QVERIFY(f);
        const QPoint p = CentroBarra(f->grfMesi, Serie<QBarSeries>(f->grfMesi), insieme, mese);
        QTest::mouseMove(f->grfMesi->viewport(), p - QPoint(3, 3));
        QTest::mouseMove(f->grfMesi->viewport(), p);
        QTRY_COMPARE(f->lblSuggerimento->text(), detto);
    }

    void clickingAMonthOrACategory()
    {
        TfrmAndamento *f = Apri();
        QVERIFY(f);
        QTest::mouseClick(f->grfMesi->viewport(), Qt::LeftButton, {},
                          CentroBarra(f->grfMesi, Serie<QBarSeries>(f->grfMesi), 1, 2));
        QCOMPARE(mesiAperti, (QList<QPair<int, int>>{{2025, 3}}));
        QHorizontalBarSeries *cat = Serie<QHorizontalBarSeries>(f->grfUscite);
        QVERIFY(cat);
        // From the bottom: index 12 is the largest, "Casa"; 0 is "Altre".
        QTest::mouseClick(f->grfUscite->viewport(), Qt::LeftButton, {}, CentroBarra(f->grfUscite, cat, 0, 12));
        QTest::mouseClick(f->grfUscite->viewport(), Qt::LeftButton, {}, CentroBarra(f->grfUscite, cat, 0, 0));
        const int senza = int(qobject_cast<QBarCategoryAxis *>(f->grfUscite->chart()->axes(Qt::Vertical).constFirst())
                                  ->categories()
                                  .indexOf("Senza categoria"));
        QTest::mouseClick(f->grfUscite->viewport(), Qt::LeftButton, {}, CentroBarra(f->grfUscite, cat, 0, senza));
        // "Altre" and the cards without a category open nothing.
        QCOMPARE(categorieAperte, QStringList{"Casa"});
    }

    void printingAcrossWithTheCharts()
    {
        TfrmAndamento *f = Apri(QStringLiteral("LUCE"));
        QVERIFY(f);
        QTest::mouseClick(f->btnStampa, Qt::LeftButton);
        QCOMPARE(b->stampa.stampati.size(), 1);
        const stampa::Documento &d = b->stampa.stampati[0];
        QCOMPARE(d.orientamento, stampa::Orientamento::Orizzontale);
        QCOMPARE(d.TrovaMemo("txtTitolo")->Testo(), QString("ANDAMENTO E GRAFICI - Causale :  LUCE"));
        QVERIFY(d.TrovaMemo("txtRiepilogo")->Testo().contains("Dal 01/01/2025 al 31/12/2025"));
        QVERIFY(d.TrovaMemo("txtRiepilogo")->Testo().contains(QString::fromUtf8("80,20 €")));
        const stampa::Impaginazione &imp = b->stampa.pagine[0];
        QCOMPARE(imp.pagine.size(), 2);
        QStringList figure;
        for (const stampa::Pagina &p : imp.pagine)
            for (const stampa::Elemento &e : p)
                if (e.tipo == stampa::Elemento::Figura) {
                    figure << e.oggetto;
                    QVERIFY(e.immagine.width() >= 1000);
                }
        QCOMPARE(figure, (QStringList{"imgMesi", "imgUscite", "imgEntrate"}));
        // The footer with the date of printing ends the report.
        bool calce = false;
        for (const stampa::Elemento &e : imp.pagine.last())
            calce = calce || (e.oggetto == "txtPagina" && e.testo == "Stampa eseguita in data 01/06/2025");
        QVERIFY(calce);
    }

    void savingAPicture()
    {
        TfrmAndamento *f = Apri();
        QVERIFY(f);
        b->scegliFile.risposte << b->File("grafici");
        QTest::mouseClick(f->btnSalva, Qt::LeftButton);
        QCOMPARE(b->scegliFile.chiesti.last(), qMakePair(QString("Salva immagine"), QString("Immagini PNG (*.png)")));
        QImage img;
        QVERIFY(img.load(b->File("grafici.png")));
        QVERIFY(img.width() >= 800 && img.height() >= 500);
        // Cancelled: nothing written, nothing said.
        QTest::mouseClick(f->btnSalva, Qt::LeftButton);
        QVERIFY(b->dialoghi.detti.isEmpty());
        // A folder that does not exist.
        b->scegliFile.risposte << b->File("manca/grafici.png");
        QTest::mouseClick(f->btnSalva, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("errore"));
        QCOMPARE(b->dialoghi.Ultimo().testo, andamento::kNonSalvata);
    }

    // From the balance query: the year, causale and interval chosen there; a
    // month opens the primanota of that month, a category the find list.
    void fromTheBalanceQuery()
    {
        TfrmMenuBilancio *q = b->schermi().frmMenuBilancio;
        q->Mostra();
        QVERIFY(Banco::Attiva(q));
        q->txtAnno->setText("2025");
        q->txtAnnoKeyUp();
        q->txtTipologia->setText("a");
        const auto scegli = [](QComboBox *c, const QString &v) { c->setCurrentIndex(c->findText(v)); };
        scegli(q->txtGiornoInizio, "05");
        scegli(q->txtMeseInizio, "Gennaio");
        scegli(q->txtGiornoFine, "10");
        scegli(q->txtMeseFine, "Marzo");
        QString intervalloPrimanota, totalePrimanota, categoriaTrovata, trovate;
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *a = qobject_cast<TfrmAndamento *>(d);
            QVERIFY(a);
            QCOMPARE(a->lblIntervallo->text(), QString("Dal 05/01/2025 al 10/03/2025"));
            QCOMPARE(a->lblTitolo->text(), QString("ANDAMENTO E GRAFICI - Causale :  a"));
            b->dialoghi.suModale = [&](QDialog *e) {
                auto *p = qobject_cast<TfrmBilancio *>(e);
                QVERIFY(p);
                p->show();
                intervalloPrimanota = p->lblIntervallo->text();
                totalePrimanota = p->lblTotUscite->text();
                p->close();
            };
            a->show();
            QVERIFY(QTest::qWaitForWindowExposed(a));
            QTest::mouseClick(a->grfMesi->viewport(), Qt::LeftButton, {},
                              CentroBarra(a->grfMesi, Serie<QBarSeries>(a->grfMesi), 1, 2));
            b->dialoghi.suModale = [&](QDialog *e) {
                auto *tr = qobject_cast<TfrmTrovaMovimenti *>(e);
                QVERIFY(tr);
                categoriaTrovata = tr->txtCategoria->text();
                trovate = tr->lblTrovate->text();
            };
            QHorizontalBarSeries *cat = Serie<QHorizontalBarSeries>(a->grfUscite);
            QTest::mouseClick(a->grfUscite->viewport(), Qt::LeftButton, {},
                              CentroBarra(a->grfUscite, cat, 0, int(cat->barSets()[0]->count()) - 1));
            a->close();
        };
        QTest::mouseClick(q->imgGrafici, Qt::LeftButton);
        QCOMPARE(b->dialoghi.modali, (QStringList{"frmAndamento", "frmBilancio", "frmTrovaMovimenti"}));
        // March within the interval: from the 1st to the 10th.
        QCOMPARE(intervalloPrimanota, QString("Dal   01/03/2025   al   10/03/2025"));
        QCOMPARE(totalePrimanota, QString::fromUtf8("-19,80 €"));
        QCOMPARE(categoriaTrovata, QString("Casa"));
        QCOMPARE(trovate, trova::TestoConteggio(1));
        // The query's own hidden labels are as they were.
        QVERIFY(q->lblDataInizio->text().isEmpty());
        QVERIFY(q->lblFile->text().isEmpty());
    }

    void unreadableArchiveFromTheQuery()
    {
        QVERIFY(QFile::remove(b->File("2025.eur")));
        QVERIFY(QDir(b->cartella.path()).mkdir("2025.eur"));
        TfrmMenuBilancio *q = b->schermi().frmMenuBilancio;
        q->Mostra();
        q->txtAnno->setText("2025");
        q->txtAnnoKeyUp();
        const auto scegli = [](QComboBox *c, const QString &v) { c->setCurrentIndex(c->findText(v)); };
        scegli(q->txtGiornoInizio, "01");
        scegli(q->txtMeseInizio, "Gennaio");
        scegli(q->txtGiornoFine, "31");
        scegli(q->txtMeseFine, "Dicembre");
        QTest::mouseClick(q->imgGrafici, Qt::LeftButton);
        QVERIFY(b->dialoghi.modali.isEmpty());
        QCOMPARE(b->dialoghi.Ultimo().testo, interrogazione::kNonAccessibile);
    }
};

QTEST_MAIN(TestSchermiAndamento)
#include "test_schermi_andamento.moc"
