/*
 * Tests the electronic-invoice import window, the invoice viewer and the firm-data window by
 * driving their widgets. Each test gets a fresh Banco from init, which cleanup drops. File pickers
 * are replaced by ScegliFattureFinto or by answers queued on the Banco's scegliFile. Modal dialogs
 * are handled through dialoghi.suModale. Results are read from the preview model's cells, the
 * messages dialoghi records, the archive file and the saved settings. Most tests call ImpostaDitta
 * first, since primaIDatiDellaDitta shows that the import window asks for the firm's data before
 * choosing files when none is saved.
 */
#include "ui/cornice.h"
#include "banco.h"
#include "fatturediprova.h"

#include "vat/schermi/frmdatiditta.h"
#include "einvoice/schermi/frmfattura.h"
#include "register/schermi/frmallegacartella.h"
#include "einvoice/schermi/frmimportafatture.h"
#include "einvoice/schermi/modelloanteprima.h"
#include "register/schedearchivio.h"
#include "settings/impostazioni.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

class ScegliFattureFinto : public IScegliFatture
{
public:
    // One list of paths per File call; several lists can be queued for consecutive windows.
    QList<QStringList> file;
    QStringList cartelle;
    // Counts File calls, so a test can tell whether the window asked for files at all: 1 after
    // show in anteprimaPoiImporta, 0 when the firm's data is missing.
    int chiesti = 0;
    QStringList File(QWidget *) override
    {
        ++chiesti;
        return file.isEmpty() ? QStringList() : file.takeFirst();
    }
    QString Cartella(QWidget *) override { return cartelle.isEmpty() ? QString() : cartelle.takeFirst(); }
};

// Display text of one preview cell, read through the model's default display role.
QString Cella(ModelloAnteprima *m, int riga, int colonna) { return m->data(m->index(riga, colonna)).toString(); }

} // namespace

class TestFattureSchermi : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    // The movements card every screen is built on; init points its lblFile at the archive, so that
    // file is where imports write their cards.
    TfrmMovimenti *card() { return b->schermi().frmMovimenti; }
    Servizi &servizi() { return b->app->servizi(); }
    // The archive path inside the bench; several tests check that it does not exist until Importa
    // is clicked.
    QString Archivio() const { return b->File("2024.eur"); }

    // Saves the firm record with prova::kDitta as its identifier, so invoices addressed to kDitta
    // belong to the firm.
    void ImpostaDitta() { QVERIFY(impostazioni::ScriviDitta(servizi().cartella, {"Rossi", prova::kDitta, ""})); }
    // Two invoices received (the second in two installments) and one of another firm.
    QStringList Fatture()
    {
        // Invoice number 8 split into two installments of 60.00 and 62.00, so this one file yields
        // two preview rows.
        prova::Fattura due;
        due.corpi[0].numero = QStringLiteral("8");
        due.corpi[0].rate = {prova::Rata{"MP05", "60.00", "2024-04-30"}, prova::Rata{"MP05", "62.00", "2024-05-31"}};
        // The buyer is prova::kCliente, not the firm, so this file becomes an "errore" row.
        prova::Fattura altrui;
        altrui.cessionario.codice = prova::kCliente;
        const QString in = b->File("in");
        // The QVERIFYs sit in a lambda because on failure they return with no value, which a
        // function returning QStringList cannot do; they still mark the test failed.
        [&] {
            QVERIFY(prova::Scrivi(in + "/a.xml", prova::Utf8(prova::Fattura{})));
            QVERIFY(prova::Scrivi(in + "/b.xml", prova::Utf8(due)));
            QVERIFY(prova::Scrivi(in + "/c.xml", prova::Utf8(altrui)));
        }();
        // The paths come back in the order a, b, c, which the tests index into.
        return {in + "/a.xml", in + "/b.xml", in + "/c.xml"};
    }

private slots:
    void init()
    {
        // A fresh bench per test, so no archive, settings or recorded dialogs carry over between
        // tests.
        b = std::make_unique<Banco>();
        card()->lblFile->setText(Archivio());
    }
    void cleanup() { b.reset(); }

    void anteprimaPoiImporta()
    {
        ImpostaDitta();
        ScegliFattureFinto scegli;
        scegli.file << Fatture();
        TfrmImportaFatture frm(servizi(), card(), &scegli);
        // The tester checks the preview model's consistency on every change and fails the test
        // through QtTest if a rule is broken.
        QAbstractItemModelTester tester(frm.Modello(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        frm.show();
        // QTRY because the file choice runs after show returns, not inside it.
        QTRY_COMPARE(scegli.chiesti, 1); // the file choice opens at once
        ModelloAnteprima *m = frm.Modello();
        // Four rows: one for a.xml, two installments for b.xml and one refused row for c.xml.
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(Cella(m, 0, ModelloAnteprima::Stato), QString("nuova"));
        QCOMPARE(Cella(m, 0, ModelloAnteprima::Movimento), QString("Uscita"));
        QCOMPARE(Cella(m, 0, ModelloAnteprima::Controparte), QString("Alfa Forniture S.r.l."));
        // The total of the default invoice, shown with the decimal comma.
        QCOMPARE(Cella(m, 0, ModelloAnteprima::Importo), QString("122,00"));
        QCOMPARE(Cella(m, 0, ModelloAnteprima::Anno), QString("2024"));
        // Row 2 is the second installment of b.xml, whose date 2024-05-31 is shown as 31/05/2024.
        QCOMPARE(Cella(m, 2, ModelloAnteprima::Scadenza), QString("31/05/2024"));
        QCOMPARE(Cella(m, 2, ModelloAnteprima::Causale), QString("Fattura n. 8 del 18/03/2024 - rata 2 di 2"));
        QCOMPARE(Cella(m, 3, ModelloAnteprima::Stato), QString("errore"));
        QCOMPARE(Cella(m, 3, ModelloAnteprima::Causale), QString("la fattura non riguarda la ditta"));
        QCOMPARE(Cella(m, 3, ModelloAnteprima::File), QString("c.xml"));
        // Three new rows; the refused row is not counted among them.
        QVERIFY(frm.lblRiepilogo->text().contains("nuove: 3"));
        QVERIFY(frm.cmdImporta->isEnabled());
        // Loading the preview alone writes no archive.
        QVERIFY(!QFileInfo::exists(Archivio()));

        // Return on the list, in the fields or after a click elsewhere imports
        // nothing: only Importa does.
        frm.grdAnteprima->setFocus();
        QTest::keyClick(frm.grdAnteprima, Qt::Key_Return);
        QTest::keyClick(frm.txtPreavviso, Qt::Key_Return);
        // Neither default nor autoDefault, so Return in the grid or a field cannot trigger
        // Importa.
        QVERIFY(!frm.cmdImporta->isDefault() && !frm.cmdImporta->autoDefault());
        QVERIFY(!QFileInfo::exists(Archivio()));
        // The window is still open; the key presses neither accepted nor closed it.
        QCOMPARE(frm.result(), int(QDialog::Rejected));

        frm.txtCategoria->setText("Fornitori");
        frm.txtPreavviso->setText("10");
        QTest::mouseClick(frm.cmdImporta, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("informazione"));
        QVERIFY(b->dialoghi.Ultimo().testo.contains("3 nuove schede"));
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        // The first card written for 2024 is at position 1; annullaNonScriveNulla gets 0 when
        // nothing was written.
        QCOMPARE(frm.PrimaScheda("2024"), qint64(1));
        // Three fixed-size cards were written and nothing else: 3 × kDimensione bytes.
        QCOMPARE(QFileInfo(Archivio()).size(), 3 * TSchedaMovimento::kDimensione);
        // Card 2 comes from row 1, the first installment of b.xml, so its first attachment is
        // b.xml.
        const auto s = schedalogica::LeggiScheda(Archivio(), 2);
        QVERIFY(s);
        QCOMPARE(s->Categoria, QString("Fornitori"));
        QCOMPARE(s->Preavviso, QString("10"));
        QCOMPARE(s->File01, QString("b.xml"));

        // Remembered for the next import, which finds everything already there.
        scegli.file << Fatture();
        TfrmImportaFatture ancora(servizi(), card(), &scegli);
        // Category and notice days from the last import are reloaded when the window is built.
        QCOMPARE(ancora.txtCategoria->text(), QString("Fornitori"));
        QCOMPARE(ancora.txtPreavviso->text(), QString("10"));
        // The click handler is called directly because this window is never shown, so nothing asks
        // for files on show.
        ancora.cmdFileClick();
        QCOMPARE(Cella(ancora.Modello(), 0, ModelloAnteprima::Stato), QString("gi\u00E0 importata"));
        // A card already there proposes no category: it keeps its own.
        QCOMPARE(Cella(ancora.Modello(), 0, ModelloAnteprima::Categoria), QString());
        // With nothing new to write, Importa stays disabled.
        QVERIFY(!ancora.cmdImporta->isEnabled());
    }

    void annullaNonScriveNulla()
    {
        ImpostaDitta();
        ScegliFattureFinto scegli;
        // The folder holding a.xml, b.xml and c.xml; choosing it loads all three.
        scegli.cartelle << QFileInfo(Fatture().first()).absolutePath();
        TfrmImportaFatture frm(servizi(), card(), &scegli);
        frm.txtCategoria->setText("Altro");
        frm.cmdCartellaClick();
        QCOMPARE(frm.Modello()->rowCount(), 4);
        QTest::mouseClick(frm.cmdAnnulla, Qt::LeftButton);
        QCOMPARE(frm.result(), int(QDialog::Rejected));
        // After Annulla nothing was written: no cards, no attachment folder, and not even the
        // typed category was saved.
        QCOMPARE(frm.PrimaScheda("2024"), qint64(0));
        QVERIFY(!QFileInfo::exists(Archivio()));
        QVERIFY(!QFileInfo::exists(b->File("Documenti_Allegati")));
        QCOMPARE(impostazioni::LeggiScelta(servizi().cartella).categoria, QString());
    }

    void dalRegistroMovimentiAllaPrimaSchedaNuova()
    {
        ImpostaDitta();
        const QStringList file = Fatture();
        // Runs when the import window opens modally and plays the user: adds the files, then
        // clicks Importa.
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *frm = qobject_cast<TfrmImportaFatture *>(d);
            QVERIFY(frm);
            frm->Aggiungi(file);
            QTest::mouseClick(frm->cmdImporta, Qt::LeftButton);
        };
        QVERIFY(card()->cmdFatture);
        QTest::mouseClick(card()->cmdFatture, Qt::LeftButton);
        QCOMPARE(b->dialoghi.modali, QStringList{"frmImportaFatture"});
        // After the import the card moves to the first new card, the one from a.xml's invoice
        // number 123.
        QCOMPARE(card()->lblPosizione->text(), QString("1"));
        QCOMPARE(card()->txtCausale->text(), QString("Fattura n. 123 del 18/03/2024"));
        QCOMPARE(card()->txtBeneficiario->text(), QString("Alfa Forniture S.r.l."));
        QVERIFY(card()->optUscita->isChecked());
        QCOMPARE(card()->lblFile01->text(), QString("a.xml"));
    }

    // The list as a user works with it: the same file chosen twice is one,
    // a choice without invoices says so, the list can be emptied, a row's
    // category is its own, the notice days are selected on entry, the
    // window can be enlarged and the list takes the room.
    void anteprimaComeLaUsaChiImporta()
    {
        ImpostaDitta();
        ScegliFattureFinto scegli;
        const QStringList file = Fatture();
        TfrmImportaFatture frm(servizi(), card(), &scegli);
        frm.Aggiungi({file[0]});
        // The same path added twice still yields one row.
        frm.Aggiungi({file[0]});
        QCOMPARE(frm.Modello()->rowCount(), 1);

        // A folder holding only a text file, so choosing it finds no invoice.
        QTemporaryDir vuota;
        QVERIFY(prova::Scrivi(vuota.filePath("leggimi.txt"), "niente"));
        frm.cmdSvuotaClick();
        QCOMPARE(frm.Modello()->rowCount(), 0);
        QVERIFY(!frm.cmdImporta->isEnabled());
        // An empty choice is reported both in a message and in the summary line.
        frm.Aggiungi({vuota.path()});
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("informazione"));
        QVERIFY(b->dialoghi.Ultimo().testo.contains("nessuna fattura"));
        QVERIFY(frm.lblRiepilogo->text().contains("nessuna fattura"));

        frm.cmdSvuotaClick();
        frm.Aggiungi(file);
        ModelloAnteprima *m = frm.Modello();
        // A category set on a row overrides the window's category at import; row 3 is the refused
        // c.xml, so setData returns false.
        QVERIFY(m->setData(m->index(0, ModelloAnteprima::Categoria), "Consulenze"));
        QVERIFY(!m->setData(m->index(3, ModelloAnteprima::Categoria), "x")); // a refused file has no card
        frm.txtCategoria->setText("Fornitori");
        b->dialoghi.suModale = {};
        QTest::mouseClick(frm.cmdImporta, Qt::LeftButton);
        // Card 1 comes from row 0 and keeps Consulenze; card 2 has no category of its own and
        // takes the window's Fornitori.
        QCOMPARE(schedalogica::LeggiScheda(Archivio(), 1)->Categoria, QString("Consulenze"));
        QCOMPARE(schedalogica::LeggiScheda(Archivio(), 2)->Categoria, QString("Fornitori"));

        TfrmImportaFatture altro(servizi(), card(), &scegli);
        altro.show();
        // Waits until the window is on screen, since focus selection and resizing need a shown
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(&altro));
        altro.txtPreavviso->setText("0");
        altro.txtPreavviso->setFocus(Qt::TabFocusReason);
        // Entering the field selects its text, so typing 10 replaces the 0 instead of giving 010.
        QTRY_COMPARE(altro.txtPreavviso->selectedText(), QString("0"));
        QTest::keyClicks(altro.txtPreavviso, "10");
        QCOMPARE(altro.txtPreavviso->text(), QString("10"));
        const int prima = altro.grdAnteprima->width();
        altro.resize(altro.width() + 200, altro.height() + 100);
        // The grid takes the whole 200 pixels of extra width.
        QTRY_COMPARE(altro.grdAnteprima->width(), prima + 200);
        // The right edge of Annulla stays tied to the window's edge after resizing, at width − 11.
        QCOMPARE(altro.cmdAnnulla->geometry().right(), altro.width() - 11);
    }

    // Without a chooser of its own the window asks the screens' services,
    // as every other screen does: several files, or a folder.
    void sceltaDaiServizi()
    {
        ImpostaDitta();
        const QStringList file = Fatture();
        // No picker is passed, so the window uses the bench's scegliFile answers.
        TfrmImportaFatture frm(servizi(), card());
        b->scegliFile.chiesti.clear();
        // The first answer joins two files with "|" for a multiple choice; the second is the
        // folder of the third file.
        b->scegliFile.risposte = {file[0] + "|" + file[1], QFileInfo(file[2]).absolutePath()};
        frm.cmdFileClick();
        QCOMPARE(frm.Modello()->rowCount(), 3);
        QCOMPARE(b->scegliFile.chiesti[0].first, QString("Selezionare le fatture elettroniche da importare:"));
        // The filter also offers signed files with the .p7m extension.
        QVERIFY(b->scegliFile.chiesti[0].second.contains("*.p7m"));
        frm.cmdCartellaClick();
        QCOMPARE(b->scegliFile.chiesti[1].first, QString("Selezionare la cartella delle fatture elettroniche:"));
        // 4 rows rather than 7: a.xml and b.xml are not added again when the folder is chosen.
        QCOMPARE(frm.Modello()->rowCount(), 4); // the folder adds the third file; the first two are read once
    }

    // The invoice of a row, and of a card's attached file, laid out: pages
    // on screen, printed, saved as PDF, its attachment saved.
    void fatturaComeSiLegge()
    {
        ImpostaDitta();
        ScegliFattureFinto scegli;
        QTemporaryDir d;
        // The default invoice: number 123 dated 18/03/2024, one document, no attachments.
        const prova::Fattura f;
        QVERIFY(prova::Scrivi(d.filePath("IT01_A.xml"), prova::Utf8(f)));
        TfrmImportaFatture frm(servizi(), card(), &scegli);
        frm.Aggiungi({d.filePath("IT01_A.xml")});
        // Visualizza is enabled only once a row is current.
        QVERIFY(!frm.cmdVisualizza->isEnabled());
        frm.grdAnteprima->setCurrentIndex(frm.Modello()->index(0, 0));
        QVERIFY(frm.cmdVisualizza->isEnabled());
        int pagine = 0;
        // Inside the viewer: checks the title, prints, then saves a PDF.
        b->dialoghi.suModale = [&](QDialog *dlg) {
            auto *vista = qobject_cast<TfrmFattura *>(dlg);
            QVERIFY(vista);
            pagine = vista->Pagine();
            QVERIFY(vista->windowTitle().contains("Fattura n. 123 del 18/03/2024"));
            // The invoice has no attachments, so the attachment list is hidden.
            QVERIFY(!vista->cboAllegati->isVisible());
            QTest::mouseClick(vista->cmdStampa, Qt::LeftButton);
            // The file name is queued before the click so the PDF save dialog gets an answer.
            b->scegliFile.risposte << d.filePath("vista.pdf");
            QTest::mouseClick(vista->cmdPdf, Qt::LeftButton);
        };
        QTest::mouseClick(frm.cmdVisualizza, Qt::LeftButton);
        QCOMPARE(b->dialoghi.modali.last(), QString("frmFattura"));
        QCOMPARE(pagine, 1);
        // Exactly one print went to the bench's printer.
        QCOMPARE(b->stampa.stampati.size(), 1);
        QFile pdf(d.filePath("vista.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The saved file begins with the PDF signature.
        QVERIFY(pdf.readAll().startsWith("%PDF"));

        // From the card's attachments: an invoice is shown, not handed to the system.
        QVERIFY(prova::Scrivi(b->File("Documenti_Allegati/IT01_A.xml"), prova::Utf8(f)));
        // Opening an attached XML invoice from the attachment window shows it in frmFattura.
        TfrmAllegaCartella allega(servizi(), card(), card());
        allega.txtFile01->setText("IT01_A.xml");
        b->dialoghi.suModale = {};
        QTest::mouseClick(allega.btnApri01, Qt::LeftButton);
        QCOMPARE(b->dialoghi.modali.last(), QString("frmFattura"));
        // Nothing was passed to the system shell to open.
        QVERIFY(b->shell.aperti.isEmpty());
    }

    void primaIDatiDellaDitta()
    {
        ScegliFattureFinto scegli;
        // No ImpostaDitta here: the firm's data is missing.
        TfrmImportaFatture frm(servizi(), card(), &scegli);
        // Closed without data: the import screen says why and closes.
        frm.FormShow();
        QCOMPARE(b->dialoghi.modali, QStringList{"frmDatiDitta"});
        QVERIFY(b->dialoghi.Ultimo().testo.contains("dati della ditta"));
        QCOMPARE(frm.result(), int(QDialog::Rejected));
        // The file picker is never reached.
        QCOMPARE(scegli.chiesti, 0);
        // Filled in: then the file choice.
        b->dialoghi.suModale = [](QDialog *d) {
            auto *ditta = qobject_cast<TfrmDatiDitta *>(d);
            QVERIFY(ditta);
            ditta->txtDenominazione->setText("Rossi");
            ditta->txtPartitaIva->setText(prova::kDitta);
            QTest::mouseClick(ditta->cmdSalva, Qt::LeftButton);
        };
        // A new window, since the first one was rejected.
        TfrmImportaFatture altro(servizi(), card(), &scegli);
        altro.FormShow();
        QCOMPARE(scegli.chiesti, 1);
        // The data entered in the dialog was saved.
        QCOMPARE(impostazioni::LeggiDitta(servizi().cartella).partitaIva, prova::kDitta);
    }

    // A file of two documents: each row opens its own document, not the file's first.
    void visualizzaIlDocumentoDellaRiga()
    {
        ImpostaDitta();
        QTemporaryDir d;
        ScegliFattureFinto scegli;
        prova::Fattura f;
        // A second document, number 124, in the same file yields a second row.
        f.corpi.push_back(prova::Corpo{});
        f.corpi[1].numero = QStringLiteral("124");
        QVERIFY(prova::Scrivi(d.filePath("lotto.xml"), prova::Utf8(f)));
        TfrmImportaFatture frm(servizi(), card(), &scegli);
        frm.Aggiungi({d.filePath("lotto.xml")});
        QCOMPARE(frm.Modello()->rowCount(), 2);
        QStringList titoli;
        // Only the titles are recorded; the viewer dialogs are not driven.
        b->dialoghi.suModale = [&](QDialog *dlg) { titoli << dlg->windowTitle(); };
        for (int riga = 0; riga < 2; ++riga) {
            frm.grdAnteprima->setCurrentIndex(frm.Modello()->index(riga, 0));
            QTest::mouseClick(frm.cmdVisualizza, Qt::LeftButton);
        }
        QCOMPARE(titoli.size(), 2);
        // Exactly one of the two titles shows number 123; the trailing space keeps a longer number
        // from matching.
        QVERIFY2(titoli[0].contains("n. 123 ") != titoli[1].contains("n. 123 "), qPrintable(titoli.join(" | ")));
        QVERIFY(titoli[0].contains("n. 124 ") || titoli[1].contains("n. 124 "));
    }

    void datiDellaDitta_data()
    {
        QTest::addColumn<QString>("piva");
        QTest::addColumn<QString>("cf");
        // Answers to confirmation questions, used in order.
        QTest::addColumn<QList<bool>>("risposte");
        QTest::addColumn<QString>("detto");     // kind of the last message, empty for none
        QTest::addColumn<bool>("salvato");
        QTest::addColumn<int>("liquidazione");     // index of the combo: 0 monthly, 1 quarterly
        QTest::addColumn<QString>("dichiarante");
        QTest::newRow("giusti") << prova::kDitta << "RSSMRA85T10A562S" << QList<bool>{} << "" << true << 0 << "";
        // An identifier with a wrong check digit asks for confirmation; saving goes ahead only if
        // the user says yes.
        QTest::newRow("cifra sbagliata, confermata") << "12345678900" << "" << QList<bool>{true} << "conferma" << true << 0 << "";
        QTest::newRow("cifra sbagliata, non confermata") << "12345678900" << "" << QList<bool>{false} << "conferma" << false
                                                         << 0 << "";
        // With neither identifier there is a warning and nothing is saved.
        QTest::newRow("nessun identificativo") << "" << "" << QList<bool>{} << "avviso" << false << 0 << "";
        QTest::newRow("trimestrale con dichiarante") << prova::kDitta << "" << QList<bool>{} << "" << true << 1
                                                     << "BNCLGU70B02F205F";
        // The same declarant code as the row above except for its last character; it is refused
        // with a warning.
        QTest::newRow("dichiarante errato") << prova::kDitta << "" << QList<bool>{} << "avviso" << false << 1
                                            << "BNCLGU70B02F205K";
    }
    void datiDellaDitta()
    {
        QFETCH(QString, piva);
        QFETCH(QString, cf);
        QFETCH(QList<bool>, risposte);
        QFETCH(QString, detto);
        QFETCH(bool, salvato);
        QFETCH(int, liquidazione);
        QFETCH(QString, dichiarante);
        // The answers are queued before Salva, so each confirmation gets one.
        b->dialoghi.risposte = risposte;
        TfrmDatiDitta frm(servizi(), card());
        // The dialog's client area has a fixed size.
        QCOMPARE(cornice::AreaCliente(&frm), QSize(560, 410));
        frm.txtDenominazione->setText("Rossi Caff\u00E8");
        frm.txtPartitaIva->setText(piva);
        frm.txtCodiceFiscale->setText(cf);
        frm.cboLiquidazione->setCurrentIndex(liquidazione);
        frm.txtDichiarante->setText(dichiarante);
        QTest::mouseClick(frm.cmdSalva, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, detto);
        QCOMPARE(frm.result(), int(salvato ? QDialog::Accepted : QDialog::Rejected));
        const impostazioni::Ditta d = impostazioni::LeggiDitta(servizi().cartella);
        // The firm counts as set only when the dialog saved it.
        QCOMPARE(d.Impostata(), salvato);
        if (salvato) {
            QCOMPARE(d.denominazione, QString("Rossi Caff\u00E8"));
            TfrmDatiDitta ancora(servizi(), card());
            QCOMPARE(ancora.txtPartitaIva->text(), piva);
            QCOMPARE(ancora.cboLiquidazione->currentIndex(), liquidazione);
            QCOMPARE(ancora.txtDichiarante->text(), dichiarante);
            // A window freshly loaded from the settings reports no modified fields.
            QVERIFY(!ancora.Modificati());
        }
    }
};

QTEST_MAIN(TestFattureSchermi)
#include "test_fatture_schermi.moc"
