// The due-payments summary, the find screen and the export screen, driven as a
// user would on the test bench.
#include "ui/cornice.h"
#include "banco.h"
#include "xlsx.h"

#include "lists/schermi/modelloelenco.h"
#include "lists/schermi/pannelloriepilogo.h"
#include "search/schermi/frmexpmovimenti.h"
#include "search/schermi/frmsospesimov.h"
#include "search/schermi/frmtrovamovimenti.h"
#include "search/schermi/modellogriglia.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using archivi::Record;

namespace {

// A card as the due list and the find screen see it.
QByteArray Scheda(const QByteArray &causale, const QByteArray &scadenza, const QByteArray &preavviso,
                  const QByteArray &saldato, const QByteArray &pagatore = "Rossi",
                  const QByteArray &importo = "-500,00")
{
    // Builds an expense card due on scadenza; Importo keeps the signed amount without its first
    // character, so "-500,00" becomes "500,00".
    return Record({{"Entrata", "No"}, {"Uscita", "S\xEC"}, {"Data", "01/03/2025"}, {"Causale", causale},
                   {"DataSca", scadenza}, {"Preavviso", preavviso}, {"Importo", importo.mid(1)},
                   {"ImportoSegnato", importo}, {"Pagatore", pagatore}, {"Beneficiario", "Bianchi"},
                   {"Saldato", saldato}});
}

// The line of the due and find lists, written out from its rule.
QString Riga(const QString &causale, const QString &scadenza, const QString &pagatore, const QString &importo)
{
    // Each column is padded or cut to a fixed width: causale 40, due date 10, payer 30, while
    // "Bianchi" is only padded to 30; for example "Zeta" becomes "Zeta" followed by 36 blanks.
    return causale.leftJustified(40, ' ', true) + "  Scad. " + scadenza.leftJustified(10, ' ', true) + "  Da: "
           + pagatore.leftJustified(30, ' ', true) + "  A: " + QString("Bianchi").leftJustified(30) + "  Importo: "
           + importo;
}

// Reads the text each row of the list model displays, in row order.
QStringList Righe(ListaRighe *l)
{
    QStringList r;
    for (int i = 0; i < l->Modello()->rowCount(); ++i)
        r << l->Modello()->data(l->Modello()->index(i)).toString();
    return r;
}

// Selects the row first, then double-clicks the centre of its rectangle in the viewport, as a user
// would.
void DoppioClic(ListaRighe *l, int riga)
{
    l->Seleziona(riga);
    const QRect r = l->visualRect(l->Modello()->index(riga));
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

class TestSchermiRicerca : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    TfrmMovimenti *card() { return b->schermi().frmMovimenti; }
    Servizi &servizi() { return b->app->servizi(); }
    // The archive lies in the bench folder, and init shows its path in the card's lblFile.
    QString Archivio() const { return b->File("2025.eur"); }

    // Replaces the whole archive with the given cards.
    void Scrivi(const QByteArray &schede) { QVERIFY(archivi::ScriviFile(Archivio(), schede)); }

private slots:
    void init()
    {
        // Each test gets a new bench, so dialog answers, printouts and shell calls never carry
        // over.
        b = std::make_unique<Banco>();
        card()->lblFile->setText(Archivio());
    }
    void cleanup() { b.reset(); }

    // --- Due payments ---------------------------------------------------
    void dueListChoosesSortsAndShows()
    {
        // Today is 05/03/2025 on the bench.
        Scrivi(Scheda("Zeta", "15/03/2025", "10", "No")        // notice begins today
               + Scheda("Affitto", "15/03/2025", "9", "No")    // one day too early
               + Scheda("affitto", "04/03/2025", "0", "No")    // overdue
               + Scheda("Bolletta", "01/01/2025", "3", "S\xEC") // settled
               + Scheda("Bolletta", "01/01/2025", "3", "no")); // "no" is not "No"
        // The model tester checks, for the life of the form, that the list model keeps the
        // item-model rules.
        TfrmSospesiMov frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
        QAbstractItemModelTester tester(frm.lstRecords->Modello(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        frm.show();
        // Today is 05/03: Zeta is due 15/03 with 10 days of notice, so it shows from today, and
        // Affitto with 9 days only from tomorrow; the settled card and the "no" card stay out;
        // affitto sorts before Zeta.
        QCOMPARE(Righe(frm.lstRecords), QStringList({Riga("affitto", "04/03/2025", "Rossi", "-500,00"),
                                                      Riga("Zeta", "15/03/2025", "Rossi", "-500,00")}));
        // The first line is selected on opening.
        QCOMPARE(frm.lstRecords->Selezionata(), 0);
        QCOMPARE(frm.windowTitle(), QString(" Riepilogo pagamenti in scadenza o scaduti"));
        QCOMPARE(cornice::AreaCliente(&frm), QSize(862, 560));
        QVERIFY((&frm)->isVisible());
        // The client area has a fixed size, and no child widget lies outside it.
        QCOMPARE(FuoriDallAreaCliente(&frm), QStringList());
    }
    void dueListSearchWrapsAndRemembersItsKey()
    {
        Scrivi(Scheda("Alfa", "01/03/2025", "0", "No", "ROSSI") + Scheda("Beta", "01/03/2025", "0", "No", "Verdi")
               + Scheda("Gamma", "01/03/2025", "0", "No", "Rossi"));
        TfrmSospesiMov frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
        frm.show();
        frm.txtTrova->setText("rossi");
        QTest::mouseClick(frm.btnTrova, Qt::LeftButton);
        QCOMPARE(frm.lstRecords->Selezionata(), 0); // a new key tests the first line at once
        QTest::mouseClick(frm.btnTrova, Qt::LeftButton);
        QCOMPARE(frm.lstRecords->Selezionata(), 2);
        QTest::mouseClick(frm.btnTrova, Qt::LeftButton);
        QCOMPARE(frm.lstRecords->Selezionata(), 0); // wrapped past the end
        frm.txtTrova->setText("verdi");
        QTest::mouseClick(frm.btnTrova, Qt::LeftButton);
        // A new key is kept in the static ricordata.
        QCOMPARE(frm.lstRecords->Selezionata(), 1);
        QCOMPARE(TfrmSospesiMov::ricordata, QString("verdi"));
        frm.close();
        // Shown again: the remembered key is forgotten.
        TfrmSospesiMov altro(servizi(), card(), Archivio(), card()->MostraDaElenco());
        altro.show();
        // Showing a new form clears the key kept by the last one.
        QVERIFY(TfrmSospesiMov::ricordata.isEmpty());
    }
    void searchingAnEmptyListSaysSo()
    {
        Scrivi({});
        TfrmSospesiMov frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
        frm.show();
        QTest::mouseClick(frm.btnTrova, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("semplice"));
        // With no lines, the search only shows a simple dialog.
        QCOMPARE(b->dialoghi.Ultimo().testo, QString("Ricerca non applicabile: la lista non contiene nessuna voce."));
    }
    void doubleClickLoadsExactlyTheCardOfTheLine()
    {
        // Two cards give the same line; the first of them must be reachable.
        Scrivi(Scheda("Affitto", "01/03/2025", "0", "No") + Scheda("Altro", "01/03/2025", "0", "No")
               + Scheda("Affitto", "01/03/2025", "0", "No"));
        QByteArray a = archivi::LeggiFile(Archivio());
        // Tell the two equal cards apart by a field the line does not show.
        const int nota = archivi::Offset("Note");
        // The byte at the field's offset is set to 5, the length of "prima", which is written
        // right after it.
        a[nota] = 5;
        a.replace(nota + 1, 5, "prima");
        QVERIFY(archivi::ScriviFile(Archivio(), a));
        for (int riga : {0, 1}) {
            TfrmSospesiMov frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
            frm.show();
            // Both rows show the same text as row 0, yet each must load its own card number.
            QCOMPARE(frm.lstRecords->Modello()->Righe()[size_t(riga)].testo,
                     frm.lstRecords->Modello()->Righe()[0].testo);
            const qint64 attesa = frm.lstRecords->Modello()->Righe()[size_t(riga)].scheda;
            DoppioClic(frm.lstRecords, riga);
            QVERIFY(!frm.isVisible());
            QCOMPARE(card()->lblPosizione->text(), QString::number(attesa));
            // Only card 1 carries the note, which proves the right card of the two was loaded.
            QCOMPARE(card()->txtNote->text(), attesa == 1 ? QString("prima") : QString());
            QCOMPARE(card()->txtCausale->text(), QString("Affitto"));
        }
    }
    void aCardChangedSinceTheListIsNotLoaded()
    {
        Scrivi(Scheda("Affitto", "01/03/2025", "0", "No"));
        TfrmSospesiMov frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
        frm.show();
        // The card is rewritten after the list was built, so its line no longer matches the
        // archive.
        Scrivi(Scheda("Cambiata", "01/03/2025", "0", "No"));
        card()->lblPosizione->setText("");
        card()->txtCausale->setText("sul video");
        DoppioClic(frm.lstRecords, 0);
        QVERIFY(!frm.isVisible());
        // The double click closes the list but leaves the card screen as it was: no card is
        // loaded.
        QCOMPARE(card()->txtCausale->text(), QString("sul video"));
        QVERIFY(card()->lblPosizione->text().isEmpty());
    }
    void dueListPrintsTitleLinesAndFooter()
    {
        QByteArray schede;
        // 120 due cards, enough for at least three landscape pages.
        for (int i = 0; i < 120; ++i)
            schede += Scheda("Rata " + QByteArray::number(1000 + i), "01/03/2025", "0", "No");
        Scrivi(schede);
        TfrmSospesiMov frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
        frm.show();
        QTest::mouseClick(frm.btnStampa, Qt::LeftButton);
        QCOMPARE(b->stampa.stampati.size(), 1);
        const stampa::Impaginazione &pagine = b->stampa.pagine.first();
        QVERIFY(pagine.pagine.size() >= 3);
        QCOMPARE(pagine.orientamento, stampa::Orientamento::Orizzontale);
        QStringList testi;
        for (const stampa::Pagina &p : pagine.pagine)
            for (const stampa::Elemento &e : p)
                if (e.tipo == stampa::Elemento::Testo)
                    testi << e.testo;
        QCOMPARE(testi.first(), QString("Riepilogo pagamenti in scadenza o scaduti e non saldati"));
        QCOMPARE(testi.last(), QString("Stampa eseguita in data 05/03/2025"));
        // Between the title and the footer the printed texts are exactly the list lines, in order.
        QCOMPARE(testi.mid(1, testi.size() - 2), Righe(frm.lstRecords));
    }
    void anEmptyDueListPrintsTitleAndFooterAlone()
    {
        TfrmSospesiMov frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
        frm.show();
        QTest::mouseClick(frm.btnStampa, Qt::LeftButton);
        // Even with no lines, printing yields one page holding title and footer.
        QCOMPARE(b->stampa.pagine.size(), 1);
        QCOMPARE(b->stampa.pagine.first().pagine.size(), 1);
        QVERIFY(QFile::exists(Archivio())); // a missing archive is created empty
    }

    // --- Find ---------------------------------------------------------------
    void findListsCardsMatchingEveryFilledFilter()
    {
        // Cards 1 and 3 match affitto and Rossi once case is folded; card 2's payer Bianchi fails;
        // being settled does not exclude card 1.
        Scrivi(Scheda("Affitto ufficio", "01/03/2025", "0", "S\xEC", "Mario ROSSI")
               + Scheda("Affitto casa", "01/03/2025", "0", "No", "Bianchi")
               + Scheda("AFFITTO", "01/03/2025", "0", "No", "rossi srl"));
        TfrmTrovaMovimenti frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
        // The print title checked below contains this word: "Riepilogo movimenti in archivio".
        frm.lblMemory->setText("movimenti");
        frm.show();
        // Before a search only the start panel shows; after it, only the results panel.
        QVERIFY(frm.panAvvio->isVisible());
        QVERIFY(!frm.panContainer->isVisible());
        frm.txtCausale->setText("affitto");
        frm.txtPagatore->setText("Rossi");
        QTest::mouseClick(frm.btnCerca, Qt::LeftButton);
        QCOMPARE(frm.lblConta->text(), QString("2"));
        QVERIFY(frm.panContainer->isVisible());
        QVERIFY(!frm.panAvvio->isVisible());
        QCOMPARE(Righe(frm.lstRecords), QStringList({Riga("AFFITTO", "01/03/2025", "rossi srl", "-500,00"),
                                                      Riga("Affitto ufficio", "01/03/2025", "Mario ROSSI", "-500,00")}));
        QCOMPARE(frm.lblTrovate->text(), QString("Il presente riepilogo contiene 2 schede."));
        QTest::mouseClick(frm.btnStampa, Qt::LeftButton);
        QCOMPARE(b->stampa.stampati.size(), 1);
        QCOMPARE(b->stampa.stampati.first().TrovaMemo("txtTitolo")->Testo(), QString("Riepilogo movimenti in archivio"));
        DoppioClic(frm.lstRecords, 1);
        // Opened from the card, a double click loads the card of that line.
        QCOMPARE(card()->lblPosizione->text(), QString("1"));
        QCOMPARE(card()->txtPagatore->text(), QString("Mario ROSSI"));
    }
    void findWithoutFiltersListsEveryCard()
    {
        // With no filters the settled card is listed too.
        Scrivi(Scheda("b", "01/03/2025", "0", "No") + Scheda("a", "01/03/2025", "0", "S\xEC"));
        TfrmTrovaMovimenti frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
        frm.show();
        QTest::mouseClick(frm.btnCerca, Qt::LeftButton);
        QCOMPARE(frm.lstRecords->Modello()->rowCount(), 2);
        QCOMPARE(frm.lblTrovate->text(), QString("Il presente riepilogo contiene 2 schede."));
        // Not opened from the card: the double click only closes.
        card()->lblPosizione->setText("");
        DoppioClic(frm.lstRecords, 0);
        QVERIFY(!frm.isVisible());
        QVERIFY(card()->lblPosizione->text().isEmpty());
    }
    void findOnAnUnreadableArchiveStaysOnTheFilters()
    {
        // A folder in the archive's place makes the archive unreadable.
        QVERIFY(QDir(b->cartella.path()).mkdir("2025.eur")); // a folder where the archive should be
        TfrmTrovaMovimenti frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
        frm.show();
        // The wait label shows while the button is held; the search runs on release, when the
        // click fires.
        QTest::mousePress(frm.btnCerca, Qt::LeftButton);
        QVERIFY(frm.lblAttendere->isVisible());
        QTest::mouseRelease(frm.btnCerca, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("semplice"));
        QVERIFY(b->dialoghi.Ultimo().testo.startsWith("Attenzione: il sistema non permette di accedere all'archivio."));
        // After the error the filter panel stays in view.
        QVERIFY(frm.panAvvio->isVisible());
        frm.close();
        // Closing the form also hides the wait label.
        QVERIFY(!frm.lblAttendere->isVisible());
    }
    void findFiltersChainWithEnter()
    {
        TfrmTrovaMovimenti frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
        frm.show();
        // The form must be the active window for focus to be checked.
        QVERIFY(Banco::Attiva(&frm));
        const auto campi = frm.Filtri();
        QVERIFY(campi[0]->hasFocus());
        for (size_t i = 0; i < campi.size(); ++i) {
            QVERIFY2(campi[i]->hasFocus(), qPrintable(campi[i]->objectName()));
            // Each filter has a companion widget named "eff" plus its name without the first three
            // characters; it shows while the filter waits and hides on Return.
            QWidget *eff = frm.findChild<QWidget *>("eff" + campi[i]->objectName().mid(3));
            QVERIFY(eff && eff->isVisible());
            // Return moves focus to the next filter, which the next round checks.
            QTest::keyClick(campi[i], Qt::Key_Return);
            QVERIFY(!eff->isVisible());
        }
        QVERIFY(campi[0]->hasFocus()); // from Note back to the first filter
    }

    // --- Export -------------------------------------------------------------
    void exportGridShowsEveryCardAndExportsEdits()
    {
        // The causale holds a Latin-1 è, an ampersand and angle brackets to test escaping; the
        // archive bytes are saved so the export can be shown to leave them untouched.
        Scrivi(Scheda("Caff\xE8 & <soci>", "01/03/2025", "0", "No") + Scheda("Due", "02/03/2025", "7", "S\xEC"));
        const QByteArray prima = archivi::LeggiFile(Archivio());
        TfrmExpMovimenti frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
        frm.show();
        ModelloGriglia *m = frm.Modello();
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(m->rowCount(), 2);
        // 21 columns: 0 is the card number, 1 the kind, 3 the causale and 7 the signed amount; the
        // causale column is 300 wide.
        QCOMPARE(m->columnCount(), 21);
        QCOMPARE(m->data(m->index(0, 0)).toString(), QString("1"));
        QCOMPARE(m->data(m->index(0, 1)).toString(), QString("Uscita"));
        QCOMPARE(m->data(m->index(0, 3)).toString(), QString::fromUtf8("Caffè & <soci>"));
        QCOMPARE(m->data(m->index(1, 7)).toString(), QString("-500,00"));
        QCOMPARE(m->headerData(7, Qt::Horizontal).toString(), QString("Importo in euro"));
        QCOMPARE(frm.grdRecords->columnWidth(3), 300);
        // Only Note and Saldato can be changed, and only for the export.
        QVERIFY(!m->setData(m->index(0, 3), "altro"));
        QVERIFY(m->setData(m->index(1, 18), "nota aggiunta"));
        QVERIFY(m->setData(m->index(1, 20), "No"));
        // The queued answers are yes to exporting and no to opening the file.
        b->dialoghi.risposte = {true, false};
        QTest::mouseClick(frm.cmdEsporta, Qt::LeftButton);
        const QByteArray doc = archivi::LeggiFile(b->File("Movimenti.xls"));
        // The .xls file is HTML on one line, with &, < and > escaped, and it carries the grid
        // edits.
        QVERIFY(doc.startsWith("<html xmlns:o="));
        QVERIFY(doc.contains(">nota aggiunta</td>"));
        QVERIFY(doc.contains(">Caff\xE8 &amp; &lt;soci&gt;</td>"));
        QVERIFY(!doc.contains('\n'));
        QCOMPARE(archivi::LeggiFile(Archivio()), prima);
        QVERIFY(b->shell.aperti.isEmpty()); // No to opening it
        // The export asked exactly two questions.
        QCOMPARE(b->dialoghi.detti.size(), 2);
    }
    void exportAnswersAndFailures()
    {
        Scrivi(Scheda("Uno", "01/03/2025", "0", "No"));
        TfrmExpMovimenti frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
        frm.show();
        // No to the first question: nothing is written.
        QVERIFY(archivi::ScriviFile(b->File("Movimenti.xls"), "vecchio"));
        b->dialoghi.risposte = {false};
        QTest::mouseClick(frm.cmdEsporta, Qt::LeftButton);
        QCOMPARE(archivi::LeggiFile(b->File("Movimenti.xls")), QByteArray("vecchio"));
        // Yes twice: the file is replaced and handed to the desktop, quoted.
        b->dialoghi.risposte = {true, true};
        QTest::mouseClick(frm.cmdEsporta, Qt::LeftButton);
        QVERIFY(archivi::LeggiFile(b->File("Movimenti.xls")).contains(">Uno</td>"));
        // The path is handed to the shell in double quotes.
        QCOMPARE(b->shell.aperti, QStringList({'"' + b->File("Movimenti.xls") + '"'}));
        // A folder in place of the file: the failure message.
        QVERIFY(QFile::remove(b->File("Movimenti.xls")));
        QVERIFY(QDir(b->cartella.path()).mkdir("Movimenti.xls"));
        // A folder named like the export file makes writing fail, and a simple dialog says so.
        b->dialoghi.risposte = {true};
        QTest::mouseClick(frm.cmdEsporta, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("semplice"));
        QVERIFY(b->dialoghi.Ultimo().testo.startsWith("Attenzione: il sistema non permette di esportare i dati."));
    }
    // Beside the .xls document, a workbook: the cells changed on the grid
    // go into it, the amount as a number; a failure names the file and why;
    // a file that no program opens is told with its path.
    void exportAsWorkbook()
    {
        Scrivi(Scheda("Uno", "01/03/2025", "0", "No"));
        TfrmExpMovimenti frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
        frm.show();
        QVERIFY(frm.cmdEsportaXlsx->isVisible());
        QVERIFY(frm.Modello()->setData(frm.Modello()->index(0, 18), "nota & xlsx"));
        b->dialoghi.risposte = {true, false};
        QTest::mouseClick(frm.cmdEsportaXlsx, Qt::LeftButton);
        const QString file = b->File("Movimenti.xlsx");
        // The workbook starts with the zip local-header signature.
        QVERIFY(archivi::LeggiFile(file).startsWith("PK\x03\x04"));
        const QByteArray foglio = xlsx::Membro(file, "xl/worksheets/sheet1.xml");
        // The edited note is in the first sheet, escaped.
        QVERIFY2(foglio.contains("<t>nota &amp; xlsx</t>"), foglio.constData());
        // The workbook export does not write the .xls file.
        QVERIFY(!QFile::exists(b->File("Movimenti.xls")));
        QVERIFY(b->shell.aperti.isEmpty());
        // Yes to opening it, and nothing opens it.
        b->shell.motivo = "Nessun programma del sistema lo apre.";
        b->dialoghi.risposte = {true, true};
        QTest::mouseClick(frm.cmdEsportaXlsx, Qt::LeftButton);
        QCOMPARE(b->shell.aperti, QStringList({'"' + file + '"'}));
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("errore"));
        QCOMPARE(b->dialoghi.Ultimo().testo,
                 "Impossibile aprire il file:\n" + file + "\n\nNessun programma del sistema lo apre.");
        // A folder in place of the workbook: its path and the reason.
        QVERIFY(QFile::remove(file));
        // A folder in the workbook's place gives a message naming the path and the reason.
        QVERIFY(QDir(b->cartella.path()).mkdir("Movimenti.xlsx"));
        b->dialoghi.risposte = {true};
        QTest::mouseClick(frm.cmdEsportaXlsx, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().testo, QString::fromUtf8("Attenzione: impossibile esportare i dati in\n") + file
                                                 + QString::fromUtf8("\n\nMotivo: è una cartella."));
    }
    void emptyArchiveShowsTenEmptyRows()
    {
        TfrmExpMovimenti frm(servizi(), card(), Archivio(), card()->MostraDaElenco());
        frm.show();
        // With no archive, the grid shows ten empty rows.
        QCOMPARE(frm.Modello()->rowCount(), 10);
        QCOMPARE(frm.Modello()->data(frm.Modello()->index(0, 0)).toString(), QString());
        QCOMPARE(frm.panInfo->text(), QString("Esportazione archivio in Microsoft Excel."));
    }
};

// The screens need a widget application, so this test uses QTEST_MAIN.
QTEST_MAIN(TestSchermiRicerca)
#include "test_schermi_ricerca.moc"
