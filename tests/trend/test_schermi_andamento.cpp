// The "Andamento e grafici" screen: its figures, hovering, clicks on months and
// categories, printing, saving a picture, and the way in from the balance query.
#include "banco.h"

#include "balance/interrogazione.h"
#include "balance/schermi/frmbilancio.h"
#include "search/schermi/frmtrovamovimenti.h"
#include "search/trova.h"
#include "trend/schermi/frmandamento.h"
#include "trend/schermi/frmschedeandamento.h"
#include "trend/schermi/grafici.h"
#include "register/schermi/frmvedischeda.h"
#include "app/schermi/frmanno.h"
#include "app/schermi/frmstrumenti.h"

#include <QAccessible>
#include <QApplication>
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
#include <QTabWidget>
#include <QTableView>

using archivi::Record;

namespace {

// Builds one archive card from the four given fields, always with the same payer and payee, so the
// lists' payer or payee column is predictable.
QByteArray Carta(const QByteArray &data, const QByteArray &segnato, const QByteArray &causale,
                 const QByteArray &categoria)
{
    return Record({{"Data", data}, {"ImportoSegnato", segnato}, {"Causale", causale}, {"Categoria", categoria},
                   {"Pagatore", "Rossi"}, {"Beneficiario", "Bianchi"}});
}

// The year's archive that every test reads, unless a test replaces it. Incomes are 2500,00 + 0,50;
// the card with an unreadable day is left out and counted as excluded. Expenses are 1234,56 +
// 80,20 + 19,80 plus the June cards 100 down to 87, which sum to 1309,00. That gives 2643,56 in
// all and a balance of -143,06. Cards are numbered in this order, so Affitto is card 2 and Acqua
// card 4.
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
    // June's categories run from "Voce 10" at 100,00 to "Voce 23" at 87,00, one card each.
    return a;
}

// The centre of bar `indice` of a set, in the view's viewport.
QPoint CentroBarra(QChartView *v, QAbstractBarSeries *serie, int insieme, int indice)
{
    // Bars of category `indice` span indice ± barWidth/2, split evenly among the sets. Set
    // `insieme` is centred at indice - w/2 + w/n·(insieme + 0.5). With two sets and w = 0.5, the
    // expenses bar of March (1, 2) sits at 2.125. Half the bar's value puts the point inside the
    // bar, not on its edge.
    QChart *c = v->chart();
    const QList<QBarSet *> insiemi = serie->barSets();
    const qreal valore = insiemi[insieme]->at(indice);
    const int quanti = int(insiemi.size());
    const qreal larghezza = serie->barWidth();
    const qreal dove = indice - larghezza / 2 + larghezza / quanti * (insieme + 0.5);
    // Horizontal bars swap the roles: the value runs along x and the category along y.
    const bool orizzontale = serie->type() == QAbstractSeries::SeriesTypeHorizontalBar;
    const QPointF p = c->mapToPosition(orizzontale ? QPointF(valore / 2, dove) : QPointF(dove, valore / 2), serie);
    // Chart item coordinates go first to the scene, then to the view's viewport, which is where
    // the mouse events are sent.
    return v->mapFromScene(c->mapToScene(p));
}

// Returns the chart's first series of type S, or nullptr if it has none; callers pass the result
// straight to CentroBarra.
template <class S>
S *Serie(QChartView *v)
{
    for (QAbstractSeries *s : v->chart()->series())
        if (auto *x = qobject_cast<S *>(s))
            return x;
    return nullptr;
}

} // namespace

// Tests the trend screen through its widgets. They open it directly or through the tools and
// balance screens, and record the dialogs it opens through the bench's modal hook.
class TestSchermiAndamento : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    // Held here so cleanup destroys the screen before the bench it was built on.
    std::unique_ptr<TfrmAndamento> frm;
    // The (year, month) pairs passed to the caller's apriMese callback, with the month counted
    // from 1.
    QList<QPair<int, int>> mesiAperti;
    // The lists the charts opened: title, lines, signed total in cents.
    struct Lista {
        QString titolo;
        QStringList righe; // "number date causale amount"
        // Signed cents, taken from the list's own Elencate(), not parsed from the label.
        qint64 totale = 0;
        // The total label's text, as shown to the user.
        QString testoTotale;
    };
    // One entry per list opened, in opening order. Tests clear it before each click they want to
    // count.
    QList<Lista> liste;
    // Records every list the charts open; `poi` drives it further.
    void RegistraListe(std::function<void(TfrmSchedeAndamento *)> poi = {})
    {
        // Replaces whatever handler was set before. Every later modal dialog must be a
        // TfrmSchedeAndamento, or the QVERIFY fails inside the lambda.
        b->dialoghi.suModale = [this, poi](QDialog *d) {
            auto *l = qobject_cast<TfrmSchedeAndamento *>(d);
            QVERIFY(l);
            // The row loop below joins every cell with one space, so an empty cell shows up as two
            // spaces in a row.
            Lista x{l->lblTitolo->text(), {}, l->Elencate().totale, l->lblTotale->text()};
            QAbstractItemModel *m = l->grdSchede->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                QStringList celle;
                for (int c = 0; c < m->columnCount(); ++c)
                    celle << m->index(r, c).data().toString();
                x.righe << celle.join(' ');
            }
            liste << x;
            // `poi` may install its own handler for the dialogs the list opens. After that, this
            // recorder no longer sees them.
            if (poi)
                poi(l);
        };
    }

    // Opens the screen for year 2025. Empty dates mean the whole year. With conMese false,
    // apriMese stays unset, which is the case where month bars open lists themselves. Returns
    // nullptr if the window is never exposed, so the caller's QVERIFY fails.
    TfrmAndamento *Apri(const QString &causale = {}, QDate dal = {}, QDate al = {}, bool conMese = true)
    {
        // The fields are year, causale, from, to and the month callback, in that order.
        RichiestaAndamento r{QStringLiteral("2025"), causale, dal, al, {}};
        if (conMese)
            r.apriMese = [this](int a, int m) { mesiAperti << qMakePair(a, m); };
        frm = std::make_unique<TfrmAndamento>(b->app->servizi(), nullptr, r);
        // A normal window of fixed size makes the chart geometry that CentroBarra maps into
        // stable.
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
        // The clock's fixed day is the one the print footer is expected to show.
        b->orologio.oggi = QDate(2025, 6, 1);
        // Each test starts from a fresh bench with only the 2025 archive written.
        QVERIFY(archivi::ScriviFile(b->File("2025.eur"), Anno()));
        mesiAperti.clear();
        liste.clear();
    }
    void cleanup()
    {
        frm.reset();
        b.reset();
    }

    // Checks the labels and axes for the whole year, with no causale, against the totals worked
    // out in Anno.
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
        // The only excluded card is the one dated "xx/03/2025".
        QCOMPARE(f->lblEscluse->text(), QString("Schede escluse (data o importo non leggibili): 1"));
        // Twelve months by their Italian names.
        auto *asse = qobject_cast<QBarCategoryAxis *>(f->grfMesi->chart()->axes(Qt::Horizontal).constFirst());
        QVERIFY(asse);
        QCOMPARE(asse->categories().size(), 12);
        QCOMPARE(asse->categories().constFirst(), QString("Gen"));
        QCOMPARE(asse->categories().constLast(), QString("Dic"));
        QBarSeries *barre = Serie<QBarSeries>(f->grfMesi);
        QVERIFY(barre);
        // Set 0 holds the incomes and set 1 the expenses. March's 100,00 is 80,20 + 19,80.
        QCOMPARE(barre->barSets()[1]->at(0), 1234.56);
        QCOMPARE(barre->barSets()[1]->at(2), 100.0);
        // Amount axis labels in the program's form.
        const QStringList etichette = qobject_cast<QCategoryAxis *>(f->grfMesi->chart()->axes(Qt::Vertical).constFirst())->categoriesLabels();
        QVERIFY(etichette.contains(QString::fromUtf8("0,00 €")));
        QVERIFY(etichette.contains(QString::fromUtf8("1.000,00 €")));
        // Expenses by category: the twelve largest and "Altre", the largest on top.
        auto *nomi = qobject_cast<QBarCategoryAxis *>(f->grfUscite->chart()->axes(Qt::Vertical).constFirst());
        // Seventeen expense categories exist: Casa, the fourteen June ones, Bollette and the one
        // without a name. Twelve are kept and the rest fold into "Altre". The first axis category
        // is the bottom bar, so "Altre" is first and Casa last.
        QCOMPARE(nomi->categories().size(), 13);
        QCOMPARE(nomi->categories().constLast(), QString("Casa"));
        QCOMPARE(nomi->categories().constFirst(), QString("Altre"));
        // The rest, the cards without a category among them, in "Altre".
        QCOMPARE(Serie<QHorizontalBarSeries>(f->grfUscite)->barSets()[0]->at(0), 89 + 88 + 87 + 80.20 + 19.80);
    }

    // A lowercase causale still finds "Affitto", and the title keeps the causale as typed.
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
        // With only two months in range, the axis uses full month names, where the whole year uses
        // short ones.
        QCOMPARE(asse->categories(), (QStringList{"Gennaio", "Febbraio"}));
    }

    void hoveringShowsTheExactAmount_data()
    {
        QTest::addColumn<int>("insieme");
        QTest::addColumn<int>("mese");
        QTest::addColumn<QString>("detto");
        // Data columns: the set (0 incomes, 1 expenses), the month from 0, and the text expected
        // in the hint label.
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
        // The pointer moves first to a nearby point and then onto the bar, so it really changes
        // position over the bar. QTRY waits for the hint label to update.
        QTest::mouseMove(f->grfMesi->viewport(), p - QPoint(3, 3));
        QTest::mouseMove(f->grfMesi->viewport(), p);
        QTRY_COMPARE(f->lblSuggerimento->text(), detto);
    }

    void clickingAMonthGoesToTheCaller()
    {
        TfrmAndamento *f = Apri();
        QVERIFY(f);
        // The expenses bar of March. With a caller present, the click only reports the month and
        // opens no list.
        QTest::mouseClick(f->grfMesi->viewport(), Qt::LeftButton, {},
                          CentroBarra(f->grfMesi, Serie<QBarSeries>(f->grfMesi), 1, 2));
        QCOMPARE(mesiAperti, (QList<QPair<int, int>>{{2025, 3}}));
        QVERIFY(liste.isEmpty());
    }

    // Every category's bar, of the expenses and of the incomes, opens the
    // list of exactly the cards it adds up: same count, same total, within
    // the chart's interval and causale ("Altre" and "Senza categoria" too).
    void everyCategoryBarListsItsOwnCards_data()
    {
        QTest::addColumn<QString>("causale");
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<QDate>("al");
        QTest::newRow("whole year") << QString() << QDate() << QDate();
        // Second row: the causale and interval also cut the categories and their totals, so the
        // bars differ from the whole year's.
        QTest::newRow("causale and interval") << QString("a") << QDate(2025, 1, 11) << QDate(2025, 6, 15);
        QTest::newRow("march") << QString() << QDate(2025, 3, 1) << QDate(2025, 3, 31);
    }
    void everyCategoryBarListsItsOwnCards()
    {
        QFETCH(QString, causale);
        QFETCH(QDate, dal);
        QFETCH(QDate, al);
        TfrmAndamento *f = Apri(causale, dal, al);
        QVERIFY(f);
        RegistraListe();
        int barre = 0;
        for (const bool entrate : {false, true}) {
            QChartView *v = entrate ? f->grfEntrate : f->grfUscite;
            // Principali gives the entries the chart shows. Bar i matches entry size-1-i, because
            // the chart's bottom bar is the last entry.
            const std::vector<andamento::VoceCategoria> voci =
                andamento::Principali(entrate ? f->Figure().entrateCategoria : f->Figure().usciteCategoria);
            QHorizontalBarSeries *serie = Serie<QHorizontalBarSeries>(v);
            for (int i = 0; i < int(voci.size()); ++i) {
                const andamento::VoceCategoria &voce = voci[voci.size() - 1 - size_t(i)]; // the largest on top
                liste.clear();
                // Each click must open exactly one list, recorded by RegistraListe.
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, CentroBarra(v, serie, 0, i));
                QCOMPARE(liste.size(), 1);
                const QByteArray chi = voce.categoria.toUtf8();
                QVERIFY2(liste[0].titolo == (entrate ? "Entrate - " : "Uscite - ") + voce.categoria, chi);
                QVERIFY2(liste[0].righe.size() == voce.schede, chi);
                // Category entries keep positive cents, while an expense list's total is negative.
                QVERIFY2(liste[0].totale == (entrate ? voce.centesimi : -voce.centesimi), chi);
                QVERIFY2(liste[0].testoTotale.contains(andamento::TestoEuro(liste[0].totale)), chi);
                ++barre;
            }
        }
        // Makes sure some bars were clicked at all, so an empty chart cannot pass.
        QVERIFY(barre >= 2);
    }

    // The lists show each card's number, date, causale, payer or payee and amount.
    void aListShowsAmountsAndTotal()
    {
        TfrmAndamento *f = Apri({}, QDate(2025, 3, 1), QDate(2025, 3, 31));
        QVERIFY(f);
        RegistraListe();
        // The axis position of a category is also its bar index in the series.
        const int senza = int(qobject_cast<QBarCategoryAxis *>(f->grfUscite->chart()->axes(Qt::Vertical).constFirst())
                                  ->categories()
                                  .indexOf("Senza categoria"));
        QVERIFY(senza >= 0);
        QTest::mouseClick(f->grfUscite->viewport(), Qt::LeftButton, {},
                          CentroBarra(f->grfUscite, Serie<QHorizontalBarSeries>(f->grfUscite), 0, senza));
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste[0].titolo, QString("Uscite - Senza categoria"));
        // Card 4, Acqua. Its category cell is empty, which leaves the double space before the
        // payee.
        QCOMPARE(liste[0].righe, QStringList{QString::fromUtf8("4 04/03/2025 Acqua  Bianchi -19,80 €")});
        QCOMPARE(liste[0].testoTotale, QString::fromUtf8("Totale: -19,80 € - 1 scheda"));
    }

    // Without a caller for the months (the way in from STRUMENTI) a month's
    // bar opens the list of that month's incomes or expenses, its point both.
    void aMonthsBarListsItsCards_data()
    {
        QTest::addColumn<int>("insieme"); // 0 incomes, 1 expenses
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<int>("schede");
        QTest::addColumn<qint64>("totale");
        // Only March's 0,50 income counts, because the card with an unreadable day is excluded.
        // The expenses are 80,20 + 19,80 = 10000 cents over two cards.
        QTest::newRow("incomes of March") << 0 << "Entrate di marzo 2025" << 1 << qint64(50);
        QTest::newRow("expenses of March") << 1 << "Uscite di marzo 2025" << 2 << qint64(-10000);
    }
    void aMonthsBarListsItsCards()
    {
        QFETCH(int, insieme);
        QFETCH(QString, titolo);
        QFETCH(int, schede);
        QFETCH(qint64, totale);
        // No month callback here, so the screen opens the month's list itself.
        TfrmAndamento *f = Apri({}, {}, {}, false);
        QVERIFY(f);
        RegistraListe();
        QTest::mouseClick(f->grfMesi->viewport(), Qt::LeftButton, {},
                          CentroBarra(f->grfMesi, Serie<QBarSeries>(f->grfMesi), insieme, 2));
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste[0].titolo, titolo);
        QCOMPARE(liste[0].righe.size(), schede);
        QCOMPARE(liste[0].totale, totale);
    }

    // A double click, or Enter, on a line shows its card; Chiudi closes it.
    void aLineShowsItsCard()
    {
        TfrmAndamento *f = Apri();
        QVERIFY(f);
        QStringList causali;
        // Inside the list, a new handler catches the card viewers it opens.
        RegistraListe([&](TfrmSchedeAndamento *l) {
            b->dialoghi.suModale = [&](QDialog *d) {
                auto *v = qobject_cast<TfrmVediScheda *>(d);
                QVERIFY(v);
                causali << v->windowTitle() + ": " + v->Campo("Causale")->text() + " " + v->Campo("Categoria")->text();
                QVERIFY(v->Campo("Causale")->isReadOnly());
            };
            l->show();
            QVERIFY(QTest::qWaitForWindowExposed(l));
            // Column 2 of the first row, the causale cell of the list's only card.
            const QRect riga = l->grdSchede->visualRect(l->grdSchede->model()->index(0, 2));
            // A single click opens nothing. Only the double click counts, as the size check right
            // after shows.
            QTest::mouseClick(l->grdSchede->viewport(), Qt::LeftButton, {}, riga.center());
            QTest::mouseDClick(l->grdSchede->viewport(), Qt::LeftButton, {}, riga.center());
            QCOMPARE(causali.size(), 1);
            l->grdSchede->setFocus();
            // Return opens the card a second time, so two viewers are recorded.
            QTest::keyClick(l->grdSchede, Qt::Key_Return);
            l->close();
        });
        // Bar 12 is the top bar, Casa, whose only card is number 2, Affitto.
        QTest::mouseClick(f->grfUscite->viewport(), Qt::LeftButton, {},
                          CentroBarra(f->grfUscite, Serie<QHorizontalBarSeries>(f->grfUscite), 0, 12));
        QCOMPARE(liste.size(), 1);
        QCOMPARE(causali, QStringList(2, " Finorda - Scheda n. 2: Affitto Casa"));
        // The order in which the modal dialogs opened: the list, then its two viewers.
        QCOMPARE(b->dialoghi.modali, (QStringList{"frmSchedeAndamento", "frmVediScheda", "frmVediScheda"}));
    }

    // The same figures in tables, for the keyboard and screen readers; Enter
    // on a line opens the list its bar opens.
    void tablesHoldTheFiguresAndOpenTheLists()
    {
        TfrmAndamento *f = Apri({}, {}, {}, false);
        QVERIFY(f);
        // Unlike the chart's axis, the tables list the largest category first, and "Altre" is
        // last.
        QCOMPARE(f->tblMesi->model()->rowCount(), 12);
        QCOMPARE(f->tblMesi->model()->index(2, 0).data().toString(), QString("Marzo 2025"));
        QCOMPARE(f->tblMesi->model()->index(2, 2).data().toString(), QString::fromUtf8("100,00 €"));
        QCOMPARE(f->tblUscite->model()->rowCount(), 13);
        QCOMPARE(f->tblUscite->model()->index(0, 0).data().toString(), QString("Casa"));
        QCOMPARE(f->tblUscite->model()->index(12, 0).data().toString(), QString("Altre"));
        QCOMPARE(f->tblEntrate->model()->index(0, 1).data().toString(), QString::fromUtf8("2.500,00 €"));
        // With Tab navigation off, Tab leaves the table instead of moving between cells.
        QVERIFY(!f->tblMesi->tabKeyNavigation());
        f->tabVista->setCurrentIndex(1);
        RegistraListe();
        f->tblUscite->setFocus();
        f->tblUscite->setCurrentIndex(f->tblUscite->model()->index(0, 0));
        QTest::keyClick(f->tblUscite, Qt::Key_Return);
        f->tblMesi->setCurrentIndex(f->tblMesi->model()->index(2, 2));
        // The keypad Enter works like Return. Row 2, column 2 is March's expenses.
        QTest::keyClick(f->tblMesi, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(liste.size(), 2);
        QCOMPARE(liste[0].titolo, QString("Uscite - Casa"));
        QCOMPARE(liste[0].righe.size(), 1);
        QCOMPARE(liste[1].titolo, QString("Uscite di marzo 2025"));
        // Read by a screen reader: the tables are named after their charts.
        QCOMPARE(QAccessible::queryAccessibleInterface(f->tblUscite)->text(QAccessible::Name),
                 grafici::kTitoloUscite);
        // The months table must show up as a table to screen readers.
        QCOMPARE(QAccessible::queryAccessibleInterface(f->tblMesi)->role(), QAccessible::Table);
        // Only the table the keyboard is in shows a chosen line.
        QVERIFY(Banco::Attiva(f));
        f->tblUscite->setFocus();
        f->tblUscite->setCurrentIndex(f->tblUscite->model()->index(1, 0));
        f->tblMesi->setFocus();
        QTRY_VERIFY(f->tblMesi->hasFocus());
        // Moving focus to the months table clears the chosen line in the two category tables.
        QVERIFY(!f->tblUscite->currentIndex().isValid());
        QVERIFY(!f->tblEntrate->currentIndex().isValid());
    }

    // From STRUMENTI: the year box offers the years that have an archive and
    // keeps a wrong year for correction; then the charts' bars open their lists.
    void fromTheTools()
    {
        // An empty archive still counts as a year to offer.
        QVERIFY(archivi::ScriviFile(b->File("2023.eur"), QByteArray()));
        TfrmStrumenti *s = b->schermi().frmStrumenti;
        QStringList offerti;
        QString proposto, rimasto;
        // Starts true, so the check below fails if the handler never ran.
        bool chiusoSbagliato = true;
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *a = qobject_cast<TfrmAnno *>(d);
            QVERIFY(a);
            proposto = a->cmbAnno->currentText();
            for (int i = 0; i < a->cmbAnno->count(); ++i)
                offerti << a->cmbAnno->itemText(i);
            // An incomplete year must keep the box open with the text as typed, and show one
            // warning.
            a->cmbAnno->setEditText("202");
            QTest::mouseClick(a->btnOK, Qt::LeftButton);
            rimasto = a->cmbAnno->currentText();
            chiusoSbagliato = a->result() == QDialog::Accepted;
            // The handler for the next dialog is set before OK, because accepting the year opens
            // the trend screen modally from within this handler.
            a->cmbAnno->setCurrentIndex(a->cmbAnno->findText("2025"));
            b->dialoghi.suModale = [&](QDialog *e) {
                auto *f = qobject_cast<TfrmAndamento *>(e);
                QVERIFY(f);
                f->setWindowState(Qt::WindowNoState);
                f->resize(1280, 760);
                f->show();
                QVERIFY(QTest::qWaitForWindowExposed(f));
                RegistraListe();
                // The tools give no month callback, so January's expenses bar opens its list:
                // -1234,56, that is -123456 cents.
                QTest::mouseClick(f->grfMesi->viewport(), Qt::LeftButton, {},
                                  CentroBarra(f->grfMesi, Serie<QBarSeries>(f->grfMesi), 1, 0));
                // Bar 12, Casa, opens its list of one card.
                QTest::mouseClick(f->grfUscite->viewport(), Qt::LeftButton, {},
                                  CentroBarra(f->grfUscite, Serie<QHorizontalBarSeries>(f->grfUscite), 0, 12));
                f->close();
            };
            QTest::mouseClick(a->btnOK, Qt::LeftButton);
        };
        s->imgAndamentoClick();
        QCOMPARE(proposto, QString("2025"));
        QCOMPARE(offerti, (QStringList{"2025", "2023"}));
        QCOMPARE(rimasto, QString("202"));
        QVERIFY(!chiusoSbagliato);
        QCOMPARE(b->dialoghi.detti.size(), 1);
        QCOMPARE(b->dialoghi.detti[0].tipo, QString("avviso"));
        QCOMPARE(b->dialoghi.modali, (QStringList{"frmAnno", "frmAndamento", "frmSchedeAndamento", "frmSchedeAndamento"}));
        QCOMPARE(liste.size(), 2);
        QCOMPARE(liste[0].titolo, QString("Uscite di gennaio 2025"));
        QCOMPARE(liste[0].totale, qint64(-123456));
        QCOMPARE(liste[1].titolo, QString("Uscite - Casa"));
        QCOMPARE(liste[1].righe.size(), 1);
    }

    // Return in the year box takes the year it shows: the proposed one among
    // other years with an archive (newest first), or one typed.
    void theYearBoxTakesItsYearOnReturn()
    {
        // Three archives exist and 2026 is proposed; the year box offers the years with an
        // archive, newest first.
        for (const char *nome : {"2025.eur", "2026.eur", "2027.eur"})
            QVERIFY(archivi::ScriviFile(b->File(nome), QByteArray()));
        // Three cases: Return alone keeps the proposed year, a year with an archive can be typed,
        // and so can one without an archive.
        for (const QString &dato : {QString(), QStringLiteral("2025"), QStringLiteral("2031")}) {
            TfrmAnno a(b->app->servizi(), nullptr, QStringLiteral("2026"));
            a.show();
            QVERIFY(QTest::qWaitForWindowExposed(&a));
            a.activateWindow();
            QTRY_VERIFY(a.cmbAnno->hasFocus());
            // The keys go where the system sends them: to the widget with the focus.
            QWidget *fuoco = QApplication::focusWidget();
            QVERIFY(fuoco);
            if (!dato.isEmpty())
                QTest::keyClicks(fuoco, dato);
            QTest::keyClick(fuoco, Qt::Key_Return);
            // With nothing typed, the proposed year is the expected result.
            const QString atteso = dato.isEmpty() ? QStringLiteral("2026") : dato;
            QCOMPARE(a.result(), int(QDialog::Accepted));
            QCOMPARE(a.Anno(), atteso);
        }
    }

    // Annulla in the year box opens nothing.
    void theToolsYearBoxCancelled()
    {
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *a = qobject_cast<TfrmAnno *>(d);
            QVERIFY(a);
            // The only dialog expected is the year box. Cancelling it must not open the trend
            // screen.
            QTest::mouseClick(a->btnAnnulla, Qt::LeftButton);
        };
        b->schermi().frmStrumenti->imgAndamentoClick();
        QCOMPARE(b->dialoghi.modali, QStringList{"frmAnno"});
    }

    // A long category's name is cut on the axis, never to a bare ellipsis.
    void longCategoryNamesStayReadable()
    {
        // A short name is left as is.
        QCOMPARE(grafici::NomeSullAsse("Casa"), QString("Casa"));
        QCOMPARE(grafici::NomeSullAsse("Manutenzione straordinaria del tetto"),
                 QString::fromUtf8("Manutenzione stra…"));
        // Seventeen characters are kept plus the ellipsis, 18 in all.
        QCOMPARE(grafici::NomeSullAsse("Manutenzione straordinaria del tetto").size(), 18);
    }

    void printingAcrossWithTheCharts()
    {
        // Printed in upper case; the title must keep the causale exactly as given, and Luce's
        // 80,20 must be in the summary.
        TfrmAndamento *f = Apri(QStringLiteral("LUCE"));
        QVERIFY(f);
        QTest::mouseClick(f->btnStampa, Qt::LeftButton);
        QCOMPARE(b->stampa.stampati.size(), 1);
        const stampa::Documento &d = b->stampa.stampati[0];
        QCOMPARE(d.orientamento, stampa::Orientamento::Orizzontale);
        QCOMPARE(d.TrovaMemo("txtTitolo")->Testo(), QString("ANDAMENTO E GRAFICI - Causale :  LUCE"));
        QVERIFY(d.TrovaMemo("txtRiepilogo")->Testo().contains("Dal 01/01/2025 al 31/12/2025"));
        QVERIFY(d.TrovaMemo("txtRiepilogo")->Testo().contains(QString::fromUtf8("80,20 €")));
        // The report must take two landscape pages.
        const stampa::Impaginazione &imp = b->stampa.pagine[0];
        QCOMPARE(imp.pagine.size(), 2);
        QStringList figure;
        for (const stampa::Pagina &p : imp.pagine)
            for (const stampa::Elemento &e : p)
                if (e.tipo == stampa::Elemento::Figura) {
                    figure << e.oggetto;
                    // Each of the three charts must be placed as a picture at least 1000 pixels
                    // wide, in the order months, expenses, incomes.
                    QVERIFY(e.immagine.width() >= 1000);
                }
        QCOMPARE(figure, (QStringList{"imgMesi", "imgUscite", "imgEntrate"}));
        // The footer with the date of printing ends the report.
        bool calce = false;
        // Only the last page is searched for the footer.
        for (const stampa::Elemento &e : imp.pagine.last())
            calce = calce || (e.oggetto == "txtPagina" && e.testo == "Stampa eseguita in data 01/06/2025");
        QVERIFY(calce);
    }

    void savingAPicture()
    {
        TfrmAndamento *f = Apri();
        QVERIFY(f);
        // The answer has no extension, and the picture is expected as grafici.png.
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
    // month's bar opens the same list as from the tools (that month's expenses,
    // within the query's interval), a category its cards' list.
    void fromTheBalanceQuery()
    {
        TfrmMenuBilancio *q = b->schermi().frmMenuBilancio;
        // The balance query screen must be shown and active before its fields are set.
        q->Mostra();
        QVERIFY(Banco::Attiva(q));
        q->txtAnno->setText("2025");
        // Calls the year field's key handler directly, as typing in it would.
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
            // The trend screen must take the year, causale and interval from the query.
            QCOMPARE(a->lblIntervallo->text(), QString("Dal 05/01/2025 al 10/03/2025"));
            QCOMPARE(a->lblTitolo->text(), QString("ANDAMENTO E GRAFICI - Causale :  a"));
            b->dialoghi.suModale = [&](QDialog *e) {
                auto *l = qobject_cast<TfrmSchedeAndamento *>(e);
                QVERIFY(l);
                intervalloPrimanota = l->lblTitolo->text();
                totalePrimanota = l->lblTotale->text();
            };
            a->show();
            QVERIFY(QTest::qWaitForWindowExposed(a));
            // March's expenses bar. Luce does not match causale "a", so only Acqua's 19,80
            // remains.
            QTest::mouseClick(a->grfMesi->viewport(), Qt::LeftButton, {},
                              CentroBarra(a->grfMesi, Serie<QBarSeries>(a->grfMesi), 1, 2));
            b->dialoghi.suModale = [&](QDialog *e) {
                auto *l = qobject_cast<TfrmSchedeAndamento *>(e);
                QVERIFY(l);
                categoriaTrovata = l->lblTitolo->text();
                trovate = l->lblTotale->text();
            };
            // The last bar is the top one, Casa. Affitto is within the interval and matches "a".
            QHorizontalBarSeries *cat = Serie<QHorizontalBarSeries>(a->grfUscite);
            QTest::mouseClick(a->grfUscite->viewport(), Qt::LeftButton, {},
                              CentroBarra(a->grfUscite, cat, 0, int(cat->barSets()[0]->count()) - 1));
            a->close();
        };
        QTest::mouseClick(q->imgGrafici, Qt::LeftButton);
        QCOMPARE(b->dialoghi.modali, (QStringList{"frmAndamento", "frmSchedeAndamento", "frmSchedeAndamento"}));
        // March's expenses within the interval (from the 1st to the 10th), the same sum as the primanota's.
        QCOMPARE(intervalloPrimanota, QString("Uscite di marzo 2025"));
        // Only the start of the label is checked, since the text goes on after the total.
        QVERIFY2(totalePrimanota.startsWith(QString::fromUtf8("Totale: -19,80 €")), qPrintable(totalePrimanota));
        // The category's cards of the query's interval and causale only.
        QCOMPARE(categoriaTrovata, QString("Uscite - Casa"));
        QCOMPARE(trovate, QString::fromUtf8("Totale: -1.234,56 € - 1 scheda"));
        // The query's own hidden labels are as they were.
        QVERIFY(q->lblDataInizio->text().isEmpty());
        QVERIFY(q->lblFile->text().isEmpty());
    }

    void unreadableArchiveFromTheQuery()
    {
        // A folder with the archive's name replaces the file, so reading the year fails.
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
        // No screen opens; the query shows its own error instead.
        QVERIFY(b->dialoghi.modali.isEmpty());
        QCOMPARE(b->dialoghi.Ultimo().testo, interrogazione::kNonAccessibile);
    }
};

// QTEST_MAIN builds the test's main(). The moc include below is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_MAIN(TestSchermiAndamento)
#include "test_schermi_andamento.moc"
