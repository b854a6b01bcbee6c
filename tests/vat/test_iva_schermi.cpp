// The screen of the VAT registers: the period chosen, the two registers and the
// settlement shown, printed, and the LIPE file saved; the warnings of
// invoices that cannot be read, and no file while one cannot.
#include "banco.h"
#include "ivadiprova.h"
#include "vat/lipe.h"
#include "vat/liquidazione.h"
#include "vat/schermi/frmiva.h"
#include "vat/schermi/frmivascheda.h"
#include "archive/scrittore.h"
#include "register/schedalogica.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace ivadiprova;

// Qt Test calls init before every slot, so each test starts from its own bench with no folders,
// dialog records or print records left by an earlier test.
class TestIvaSchermi : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    // Reaches the services through b, so it is usable only after init has created the bench.
    Servizi &servizi() { return b->app->servizi(); }
    // Reads the cell through the view's model, so the test sees the formatted text the table
    // shows, such as "1.700,00".
    static QString Cella(QTableView *t, int r, int c) { return t->model()->index(r, c).data().toString(); }

private slots:
    void initTestCase() { xmlInitParser(); }
    void init()
    {
        b = std::make_unique<Banco>();
        b->orologio.oggi = QDate(2026, 5, 10);
    }

    void registriLiquidazioneStampaELipe()
    {
        Importa(b->cartella.path(), Trimestre());
        // Quarterly cadence makes the settlement and the LIPE file work on quarters.
        QVERIFY(iva::ScriviCadenza(servizi().cartella, iva::Cadenza::Trimestrale));
        TfrmIva frm(servizi(), nullptr, 2026);
        // The models checked all along, as the period changes them.
        std::vector<std::unique_ptr<QAbstractItemModelTester>> tester;
        // The testers are attached before the period changes, so every reset caused by
        // setCurrentIndex is checked as it happens.
        for (QTableView *t : {frm.lstVendite, frm.lstAcquisti, frm.lstLiquidazione})
            tester.push_back(std::make_unique<QAbstractItemModelTester>(
                t->model(), QAbstractItemModelTester::FailureReportingMode::QtTest));
        // Four quarters and the year; today's quarter first shown.
        QCOMPARE(frm.cboPeriodo->count(), 5);
        QCOMPARE(frm.cboPeriodo->currentText(), QString("2\u00B0 trimestre 2026"));
        // The second quarter holds no invoice, so only the total row remains.
        QCOMPARE(frm.lstVendite->model()->rowCount(), 1); // the total alone
        // Index 0 is the first quarter, which holds the imported invoices: 8 sales and 3
        // purchases, each table with its total row.
        frm.cboPeriodo->setCurrentIndex(0);
        QCOMPARE(frm.lstVendite->model()->rowCount(), 8 + 1);
        QCOMPARE(frm.lstAcquisti->model()->rowCount(), 3 + 1);
        QCOMPARE(Cella(frm.lstVendite, 0, 2), QString("Cliente S.p.A."));
        QCOMPARE(Cella(frm.lstVendite, 5, 4), QString("22,00 (S)"));
        QCOMPARE(Cella(frm.lstAcquisti, 3, 5), QString("1.700,00"));
        QStringList liquidazione;
        for (int r = 0; r < frm.lstLiquidazione->model()->rowCount(); ++r)
            liquidazione << Cella(frm.lstLiquidazione, r, 0) + "=" + Cella(frm.lstLiquidazione, r, 1);
        QVERIFY2(liquidazione.contains("IVA esigibile=458,00"), qPrintable(liquidazione.join('\n')));
        QVERIFY(liquidazione.contains("IVA da versare=153,52"));
        QVERIFY(liquidazione.contains("Scadenza=entro il 18/05/2026, codice tributo 6031"));
        // Every invoice could be read, so there is no warning.
        QVERIFY(frm.lblAvvisi->text().isEmpty());

        QTest::mouseClick(frm.cmdStampa, Qt::LeftButton);
        // Printing goes to the bench's print record: exactly one job, with at least one page.
        QCOMPARE(b->stampa.stampati.size(), 1);
        QVERIFY(!b->stampa.pagine[0].pagine.empty());

        const QString file = b->File("lipe.xml");
        // The queued answer stands in for the file chooser, so clicking cmdLipe writes to this
        // path without a real dialog.
        b->scegliFile.risposte = {file};
        QTest::mouseClick(frm.cmdLipe, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("informazione"));
        QVERIFY(b->dialoghi.Ultimo().testo.contains(lipe::kAvvertenza));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        // An empty string from ErroriSchema means the written XML passed the schema check.
        QCOMPARE(ErroriSchema(xml), QString());
        // The amount due in the file matches the settlement's 153,52, with a decimal comma.
        QVERIFY(xml.contains("<iv:ImportoDaVersare>153,52</iv:ImportoDaVersare>"));

        // The whole year: no LIPE of its own.
        frm.cboPeriodo->setCurrentIndex(4);
        // Index 4 is the whole year, which has no LIPE file, so the button is disabled.
        QVERIFY(!frm.cmdLipe->isEnabled());
    }

    void unaFatturaNonSiLegge()
    {
        Importa(b->cartella.path(), Trimestre());
        // The attachment is removed after import, so one invoice of the first quarter is known but
        // cannot be read.
        QVERIFY(QFile::remove(b->File("Documenti_Allegati/a2.xml")));
        TfrmIva frm(servizi(), nullptr, 2026);
        frm.cboPeriodo->setCurrentIndex(0);
        QVERIFY(frm.lblAvvisi->text().contains("a2.xml"));
        b->scegliFile.risposte = {b->File("lipe.xml")};
        QTest::mouseClick(frm.cmdLipe, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("avviso"));
        // When an invoice of the chosen quarter cannot be read, the screen shows a warning and
        // writes no file.
        QVERIFY(!QFile::exists(b->File("lipe.xml")));
    }

    void unaFatturaDiUnTrimestreDopo()
    {
        // An invoice of May that cannot be read is told, but the first quarter's file is written all the same.
        std::vector<Documento> d = Trimestre();
        // An invoice dated 5 May 2026 falls in the second quarter, outside the first quarter that
        // is exported below.
        d.push_back({"m.xml", "TD01", "2026-05-05", "M1", true, "IT", {}, "Cliente S.p.A.",
                     {{"22.00", {}, "100.00", "22.00", {}}}, {}});
        Importa(b->cartella.path(), d);
        QVERIFY(iva::ScriviCadenza(servizi().cartella, iva::Cadenza::Trimestrale));
        QVERIFY(QFile::remove(b->File("Documenti_Allegati/m.xml")));
        TfrmIva frm(servizi(), nullptr, 2026);
        frm.cboPeriodo->setCurrentIndex(0);
        QVERIFY(frm.lblAvvisi->text().contains("m.xml"));
        b->scegliFile.risposte = {b->File("lipe.xml")};
        QTest::mouseClick(frm.cmdLipe, Qt::LeftButton);
        // The unreadable invoice lies outside the first quarter, so the file is still written and
        // the amount stays 153,52.
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("informazione"));
        QFile f(b->File("lipe.xml"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        QVERIFY2(xml.contains("<iv:ImportoDaVersare>153,52</iv:ImportoDaVersare>"), xml.constData());
    }

    void ivaDellaSchedaAMano()
    {
        // Computed from the card's amount, written into the note, the user's text kept.
        TfrmIvaScheda frm(servizi(), nullptr, "fattura di carta", "1220,00");
        QCOMPARE(frm.cboAliquota->currentText(), QString("22,00"));
        // The card's amount is treated as gross: at 22%, 1220 - 1220/1.22 = 220,00.
        QCOMPARE(frm.txtImposta->text(), QString("220,00"));
        frm.cboAliquota->setCurrentText("10");
        QTest::mouseClick(frm.cmdCalcola, Qt::LeftButton);
        // Recalculated at 10%: 1220 × 10/110 = 110,909, rounded to 110,91.
        QCOMPARE(frm.txtImposta->text(), QString("110,91"));
        QTest::mouseClick(frm.cmdOK, Qt::LeftButton);
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        // The rate and tax are added after the user's text as [IVA rate|tax].
        QCOMPARE(frm.Nota(), QString("fattura di carta [IVA 10,00|110,91]"));

        // Read back from the note; a nature with a tax refused; Togli removes the key.
        TfrmIvaScheda di(servizi(), nullptr, frm.Nota(), "1220,00");
        QCOMPARE(di.cboAliquota->currentText(), QString("10,00"));
        QCOMPARE(di.txtImposta->text(), QString("110,91"));
        // A nature code together with a nonzero tax is refused with a warning, and the dialog is
        // not accepted.
        di.cboAliquota->setCurrentText("N2.2");
        QTest::mouseClick(di.cmdOK, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("avviso"));
        QVERIFY(di.result() != int(QDialog::Accepted));
        QTest::mouseClick(di.cmdTogli, Qt::LeftButton);
        // Togli removes only the bracketed key and keeps the user's text.
        QCOMPARE(di.Nota(), QString("fattura di carta"));

        // The day paid of a deferred invoice: kept as [PAG ...], read back; a wrong date refused.
        TfrmIvaScheda pg(servizi(), nullptr, "", "122,00");
        // 31 February is not a valid date, so OK is refused.
        pg.txtPagata->setText("31/02/2026");
        QTest::mouseClick(pg.cmdOK, Qt::LeftButton);
        QVERIFY(pg.result() != int(QDialog::Accepted));
        pg.txtPagata->setText("5/4/2026");
        QTest::mouseClick(pg.cmdOK, Qt::LeftButton);
        // The day paid "5/4/2026" is stored zero-padded, and [PAG] comes before [IVA]; the tax at
        // 22% on 122 is 22,00.
        QCOMPARE(pg.Nota(), QString("[PAG 05/04/2026] [IVA 22,00|22,00]"));
        TfrmIvaScheda pg2(servizi(), nullptr, pg.Nota(), "122,00");
        QCOMPARE(pg2.txtPagata->text(), QString("05/04/2026"));
    }

    void ivaAManoNeiRegistri()
    {
        // A card given its VAT by hand on the card screen, saved, is in the purchase register.
        QVERIFY(impostazioni::ScriviDitta(servizi().cartella, LaDitta()));
        TSchedaMovimento s = schedalogica::Vuota(QDate(2026, 2, 3));
        s.Causale = "Fattura di carta";
        s.Data = s.DataSca = "03/02/2026";
        s.Importo = "1220,00";
        s.Pagatore = "Rossi";
        s.Beneficiario = "Ferramenta Bianchi";
        s.PartitaIva = kFornitore;
        s.Ricevuta = "F-17";
        s.Note = iva::NotaConIva("", {{"22,00", 22000, std::nullopt}});
        s = schedalogica::PerLArchivio(s, false, true, false);
        const std::vector<TSchedaMovimento> una{s};
        // The card is written into the archive of 2026, which LeggiRegistri reads back for the
        // register.
        QCOMPARE(archivio::AggiungiSchede(b->File("2026.eur"), una), archivio::Esito::Riuscito);
        const iva::Registri r = iva::LeggiRegistri(servizi().cartella, LaDitta(), 2026, 2026);
        QCOMPARE(r.righe.size(), size_t(1));
        // The purchase line splits the gross 1220,00 at 22% into a taxable amount of 1000,00 and a
        // tax of 220,00.
        QCOMPARE(iva::Riga(r.righe[0]), QString("acquisti\t03/02/2026\tF-17\tFerramenta Bianchi\t01234567897\t22,00\t1000,00\t220,00"));
    }

    void senzaDatiDellaDitta()
    {
        int mostrati = 0;
        // Counts every modal dialog shown, so the test can check that the VAT screen never opens.
        b->dialoghi.suModale = [&](QDialog *) { ++mostrati; };
        MostraIva(servizi(), nullptr, 2026);
        QCOMPARE(mostrati, 0);
        // Without company data, MostraIva only warns and names "Dati della ditta".
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("avviso"));
        QVERIFY(b->dialoghi.Ultimo().testo.contains("Dati della ditta"));
    }
};

QTEST_MAIN(TestIvaSchermi)
#include "test_iva_schermi.moc"
