// The balance query and the primanota list, driven as a user would.
#include "banco.h"

#include "balance/schermi/frmbilancio.h"
#include "balance/schermi/frmmenubilancio.h"
#include "lists/schermi/modelloelenco.h"
#include "ui/frmguida.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using archivi::Record;

namespace {

// Builds a card with every field the entry screens store: the income flag is set when the amount
// starts with '+' and the expense flag otherwise, and Importo is the amount without its sign.
QByteArray Movimento(const QByteArray &causale, const QByteArray &data, const QByteArray &segnato)
{
    return Record({{"Entrata", segnato.startsWith('+') ? "S\xEC" : "No"},
                   {"Uscita", segnato.startsWith('+') ? "No" : "S\xEC"},
                   {"Data", data}, {"Causale", causale}, {"ImportoSegnato", segnato},
                   {"Importo", segnato.mid(1)}, {"Pagatore", "Rossi"}, {"Beneficiario", "Bianchi"},
                   {"DataSca", data}, {"Preavviso", "0"}, {"Saldato", "No"}});
}

// The expected list line: the type is padded to 9, the causale is padded and cut to 40, the payer
// and the beneficiary are padded to 28, and the amount is shown with its sign.
QString Riga(const QString &tipo, const QString &causale, const QString &data, const QString &importo)
{
    return tipo.leftJustified(9) + causale.leftJustified(40, ' ', true) + "  Data: " + data + "  Da: "
           + QString("Rossi").leftJustified(28) + "  A: " + QString("Bianchi").leftJustified(28) + "  Importo: "
           + importo;
}

} // namespace

class TestSchermiBilancio : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    TfrmMenuBilancio *q() { return b->schermi().frmMenuBilancio; }
    // The 2014 archive in the bench's folder, the year the clock is set to.
    QString Archivio() const { return b->File("2014.eur"); }

    // For an empty voce findText returns -1, and setCurrentIndex(-1) leaves the choice empty; this
    // is how rows leave a field blank.
    void Scegli(QComboBox *c, const QString &voce) { c->setCurrentIndex(c->findText(voce)); }
    void Intervallo(const QString &gi, const QString &mi, const QString &gf, const QString &mf)
    {
        Scegli(q()->txtGiornoInizio, gi);
        Scegli(q()->txtMeseInizio, mi);
        Scegli(q()->txtGiornoFine, gf);
        Scegli(q()->txtMeseFine, mf);
    }
    // Sets the year as typed, so that the two year labels follow it.
    void Anno(const QString &a)
    {
        // setText sends no key event, so the key-release handler is called directly to update the
        // labels.
        q()->txtAnno->setText(a);
        q()->txtAnnoKeyUp();
    }
    // Asks for the primanota and hands the list screen to `esamina`.
    void Visualizza(const std::function<void(TfrmBilancio *)> &esamina = {})
    {
        // Stands in for running the list as a modal dialog. The list is shown, examined and closed
        // within the click. A QVERIFY failure only leaves this lambda.
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *frm = qobject_cast<TfrmBilancio *>(d);
            QVERIFY(frm);
            frm->show();
            if (esamina)
                esamina(frm);
            frm->close();
        };
        QTest::mouseClick(q()->btnVisualizza, Qt::LeftButton);
    }

private slots:
    void init()
    {
        b = std::make_unique<Banco>();
        // The clock is fixed on 1 June 2014, so the year starts as 2014 and "last year" means
        // 2013.
        b->orologio.oggi = QDate(2014, 6, 1);
        q()->Mostra();
        QVERIFY(Banco::Attiva(q()));
    }
    void cleanup() { b.reset(); }

    // "Scelta rapida del periodo": last year, or a month of the year typed, in one step.
    void aPeriodInOneStep()
    {
        // activated(1) acts as if the user had picked "last year", which fills every field at
        // once.
        q()->cmbPeriodo->activated(1);
        QCOMPARE(q()->txtAnno->text(), QString("2013"));
        QCOMPARE(q()->lblAnnoInizio->text(), QString("2013"));
        QCOMPARE(q()->lblAnnoFine->text(), QString("2013"));
        QCOMPARE(q()->txtGiornoInizio->currentText(), QString("01"));
        QCOMPARE(q()->txtMeseInizio->currentText(), QString("Gennaio"));
        QCOMPARE(q()->txtGiornoFine->currentText(), QString("31"));
        QCOMPARE(q()->txtMeseFine->currentText(), QString("Dicembre"));
        // By keyboard: the arrows move along the list and each choice applies,
        // a month in the year typed.
        q()->cmbPeriodo->setCurrentIndex(q()->cmbPeriodo->findText("Gennaio"));
        // The year is typed before the arrow key, so the month chosen next falls in 2012; 2012 is
        // a leap year, so February ends on the 29th.
        Anno("2012");
        q()->cmbPeriodo->setFocus();
        QTest::keyClick(q()->cmbPeriodo, Qt::Key_Down);
        QCOMPARE(q()->cmbPeriodo->currentText(), QString("Febbraio"));
        QCOMPARE(q()->txtAnno->text(), QString("2012"));
        QCOMPARE(q()->txtMeseInizio->currentText(), QString("Febbraio"));
        QCOMPARE(q()->txtGiornoFine->currentText(), QString("29"));
        QCOMPARE(q()->txtMeseFine->currentText(), QString("Febbraio"));
    }

    void showingStartsAfresh()
    {
        QCOMPARE(q()->windowTitle(), QString(" Finorda - Primanota e Bilancio"));
        QCOMPARE(q()->txtAnno->text(), QString("2014"));
        QCOMPARE(q()->lblAnnoInizio->text(), QString("2014"));
        QCOMPARE(q()->lblAnnoFine->text(), QString("2014"));
        QVERIFY(q()->txtTipologia->hasFocus());
        QCOMPARE(q()->txtMeseInizio->count(), 12);
        QCOMPARE(q()->txtGiornoFine->count(), 31);
        // The day and month choices start empty, although their lists are full.
        QVERIFY(q()->txtGiornoInizio->currentText().isEmpty());
        QVERIFY(!q()->lblAttendere->isVisible());
    }
    void yearIsMirroredOnKeyRelease()
    {
        q()->txtAnno->setFocus();
        q()->txtAnno->clear();
        // keyClicks sends a release for each character, so the labels track the typing.
        QTest::keyClicks(q()->txtAnno, "2016");
        QCOMPARE(q()->lblAnnoInizio->text(), QString("2016"));
        QCOMPARE(q()->lblAnnoFine->text(), QString("2016"));
    }
    void typingIntoDayAndMonthChangesNothing()
    {
        q()->txtMeseInizio->setFocus();
        // Typing into a month choice leaves it empty, so only picks from the list count.
        QTest::keyClicks(q()->txtMeseInizio, "Marzo");
        QVERIFY(q()->txtMeseInizio->currentText().isEmpty());
        // A pasted month is kept when it names one, emptied when it does not.
        q()->txtMeseInizio->setEditText("  MARZO ");
        q()->txtMeseExit(q()->txtMeseInizio);
        // A valid month is kept exactly as pasted, blanks and capitals included.
        QCOMPARE(q()->txtMeseInizio->currentText(), QString("  MARZO "));
        q()->txtMeseInizio->setEditText("Mar");
        q()->txtMeseExit(q()->txtMeseInizio);
        QVERIFY(q()->txtMeseInizio->currentText().isEmpty());
        // "32" is not a day, so leaving the field clears it.
        q()->txtGiornoFine->setEditText("32");
        q()->txtGiornoExit(q()->txtGiornoFine);
        QVERIFY(q()->txtGiornoFine->currentText().isEmpty());
    }
    void theStepsOfTheQuery_data()
    {
        QTest::addColumn<QString>("anno");
        QTest::addColumn<QStringList>("intervallo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("fuoco");
        const QString nonEsiste = "Per poter visualizzare il riepilogo \u00E8 necessario indicare una data valida.";
        QTest::newRow("short year") << "201" << QStringList{"01", "Marzo", "31", "Marzo"}
                                    << "Attenzione: indicare l'anno solare utilizzando quattro cifre." << "avviso" << "txtAnno";
        QTest::newRow("no start day") << "2014" << QStringList{"", "Marzo", "31", "Marzo"}
            << "Attenzione: indicare il giorno di inizio intervallo selezionandolo dall'elenco a cascata." << "avviso" << "txtGiornoInizio";
        QTest::newRow("no start month") << "2014" << QStringList{"01", "", "31", "Marzo"}
            << "Attenzione: indicare il mese di inizio intervallo selezionandolo dall'elenco a cascata." << "avviso" << "txtMeseInizio";
        QTest::newRow("no end day") << "2014" << QStringList{"01", "Marzo", "", "Marzo"}
            << "Attenzione: indicare il giorno di fine intervallo selezionandolo dall'elenco a cascata." << "avviso" << "txtGiornoFine";
        QTest::newRow("no end month") << "2014" << QStringList{"01", "Marzo", "31", ""}
            << "Attenzione: indicare il mese di fine intervallo selezionandolo dall'elenco a cascata." << "avviso" << "txtMeseFine";
        QTest::newRow("31 April") << "2014" << QStringList{"31", "Aprile", "30", "Aprile"}
            << "Attenzione: la data 31/04/2014 di inizio intervallo non esiste.\n\r\n\r" + nonEsiste << "semplice" << "txtGiornoInizio";
        // The start date is valid, so the missing 29 February 2014 is found at the end and the
        // focus goes to the end day.
        QTest::newRow("29 February 2014") << "2014" << QStringList{"01", "Febbraio", "29", "Febbraio"}
            << "Attenzione: la data 29/02/2014 di fine intervallo non esiste.\n\r\n\r" + nonEsiste << "semplice" << "txtGiornoFine";
        QTest::newRow("end before start") << "2014" << QStringList{"10", "Marzo", "09", "Marzo"}
            << "Attenzione: la data di fine intervallo (09/03/2014) non pu\u00F2 essere anteriore a quella di inizio intervallo (10/03/2014).\n\r\n\r"
               "Per poter visualizzare il riepilogo \u00E8 necessario indicare un intervallo di tempo valido." << "semplice"
            << "btnVisualizza"; // the focus stays where the click left it
    }
    void theStepsOfTheQuery()
    {
        QFETCH(QString, anno);
        QFETCH(QStringList, intervallo);
        QFETCH(QString, testo);
        QFETCH(QString, tipo);
        QFETCH(QString, fuoco);
        Anno(anno);
        Intervallo(intervallo[0], intervallo[1], intervallo[2], intervallo[3]);
        // The focus starts away from every expected field, so the check below sees it move.
        q()->txtTipologia->setFocus();
        // Press and release are split to see the waiting notice appear on press and go away once
        // the message is shown.
        QTest::mousePress(q()->btnVisualizza, Qt::LeftButton);
        QVERIFY(q()->lblAttendere->isVisible()); // the notice shows on mouse down
        QTest::mouseRelease(q()->btnVisualizza, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().testo, testo);
        QCOMPARE(b->dialoghi.Ultimo().tipo, tipo);
        QVERIFY(!q()->lblAttendere->isVisible());
        // No list is opened when a check fails.
        QVERIFY(b->dialoghi.modali.isEmpty());
        QWidget *atteso = q()->findChild<QWidget *>(fuoco);
        // The focus may land on a child of the expected widget, such as the editor inside a
        // choice, so a child counts too; on failure the message names the widget that has the
        // focus.
        QVERIFY2(atteso && (atteso->hasFocus() || atteso->isAncestorOf(QApplication::focusWidget())),
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none"));
    }
    void primanotaListTotalsAndInterval()
    {
        // With "affitto" only cards 1 and 3 are listed: "Spese" does not match, card 4 falls in
        // April, and the accented causale differs.
        QVERIFY(archivi::ScriviFile(Archivio(), Movimento("Affitto ufficio", "10/03/2014", "+100,50")
                                                    + Movimento("Spese", "02/03/2014", "-50,25")
                                                    + Movimento("AFFITTO", "31/03/2014", "+200,00")
                                                    + Movimento("Affitto", "01/04/2014", "+999,00")
                                                    + Movimento("Aff\xECtto", "05/03/2014", "+1,00")));
        Intervallo("01", "Marzo", "31", "Marzo");
        q()->txtTipologia->setText("affitto");
        QStringList righe;
        QString entrate, uscite, bilancio, intervallo, tipologia;
        Visualizza([&](TfrmBilancio *frm) {
            righe.clear();
            for (const elenco::Riga &r : frm->lstRecords->Modello()->Righe())
                righe << elenco::Testo(r);
            entrate = frm->lblTotEntrate->text();
            uscite = frm->lblTotUscite->text();
            bilancio = frm->lblBilancio->text();
            intervallo = frm->lblIntervallo->text();
            tipologia = frm->titTipologia->text();
            QCOMPARE(frm->lblConta->text(), QString("1"));
        });
        QCOMPARE(righe, QStringList({Riga("ENTRATA", "Affitto ufficio", "10/03/2014", "+100,50"),
                                     Riga("ENTRATA", "AFFITTO", "31/03/2014", "+200,00")}));
        QCOMPARE(entrate, QString::fromUtf8("300,50 €"));
        QCOMPARE(uscite, QString::fromUtf8("0,00 €"));
        QCOMPARE(bilancio, QString::fromUtf8("300,50 €"));
        QCOMPARE(intervallo, QString("Dal   01/03/2014   al   31/03/2014"));
        QCOMPARE(tipologia, QString("affitto"));
        // After the query the screen shows the path of the archive it read.
        QCOMPARE(q()->lblFile->text(), Archivio());
        QVERIFY(!q()->lblAttendere->isVisible()); // hidden when the list closes
        // Without a causale every card of the interval, in archive order.
        q()->txtTipologia->setText("   ");
        Visualizza([&](TfrmBilancio *frm) {
            QCOMPARE(frm->lstRecords->Modello()->rowCount(), 4);
            QCOMPARE(frm->titTipologia->text(), QString("- - -"));
            QCOMPARE(frm->lblTotUscite->text(), QString::fromUtf8("-50,25 €"));
            QCOMPARE(frm->lblBilancio->text(), QString::fromUtf8("251,25 €"));
        });
    }
    void printingAsksFirstAndPrintsTheSummary()
    {
        QVERIFY(archivi::ScriviFile(Archivio(), Movimento("Quota", "05/03/2014", "+0,10")
                                                    + Movimento("Quota", "06/03/2014", "+0,20")));
        Intervallo("05", "Marzo", "06", "Marzo");
        Visualizza([&](TfrmBilancio *frm) {
            QCOMPARE(frm->lblTotEntrate->text(), QString::fromUtf8("0,30 €"));
            // risposte answers the next confirmations in order; false declines, so nothing is
            // printed.
            b->dialoghi.risposte = {false};
            QTest::mouseClick(frm->btnStampa, Qt::LeftButton);
            QCOMPARE(b->dialoghi.Ultimo().testo, QString("Si vuole stampare la presente primanota?"));
            QVERIFY(b->stampa.stampati.isEmpty());
            b->dialoghi.risposte = {true};
            QTest::mouseClick(frm->btnStampa, Qt::LeftButton);
            QCOMPARE(b->stampa.stampati.size(), 1);
            const stampa::Documento &d = b->stampa.stampati.first();
            QCOMPARE(d.TrovaMemo("txtTitolo")->Testo(), QString("PRIMANOTA E BILANCIO - Causale :  - - -"));
            const QStringList righe = d.TrovaMemo("txtRiepilogo")->righe;
            // As in RigheStampa, the summary has two card lines, the separator and four summary
            // lines.
            QCOMPARE(righe.size(), 2 + 1 + 4);
            QCOMPARE(righe[2], QString("- - - - - - - - - - - - - - - -"));
            QCOMPARE(righe[3], QString("INTERVALLO SELEZIONATO :      Dal   05/03/2014   al   06/03/2014"));
            QCOMPARE(righe[4], QString::fromUtf8("TOTALE ENTRATE :              0,30 €"));
            QCOMPARE(righe[5], QString::fromUtf8("TOTALE USCITE :               0,00 €"));
            QCOMPARE(righe[6], QString::fromUtf8("BILANCIO ENTRATE E USCITE :   0,30 €"));
        });
    }
    void anEmptyPrimanotaIsNotPrinted()
    {
        // No archive exists for 2014, so the list is empty and printing is refused with a warning.
        Intervallo("01", "Gennaio", "31", "Gennaio");
        Visualizza([&](TfrmBilancio *frm) {
            QTest::mouseClick(frm->btnStampa, Qt::LeftButton);
            QCOMPARE(b->dialoghi.Ultimo().tipo, QString("avviso"));
            QCOMPARE(b->dialoghi.Ultimo().testo,
                     QString("Operazione di stampa non applicabile: la primanota non contiene nessun movimento in entrata o in uscita."));
            QVERIFY(b->stampa.stampati.isEmpty());
            QCOMPARE(frm->lblTotEntrate->text(), QString::fromUtf8("0,00 €"));
        });
        QVERIFY(QFile::exists(Archivio())); // a year without an archive gets an empty one
    }
    // A card that cannot be read is left out and named; the cards after it
    // are listed, and the totals are those of the cards listed.
    void aBadCardIsLeftOutAndNamed()
    {
        // "+abc" cannot be read as an amount, so "Due" is left out and the incomes are 1,00 +
        // 3,00.
        QVERIFY(archivi::ScriviFile(Archivio(), Movimento("Uno", "05/03/2014", "+1,00")
                                                    + Movimento("Due", "06/03/2014", "+abc")
                                                    + Movimento("Tre", "07/03/2014", "+3,00")));
        Intervallo("01", "Marzo", "31", "Marzo");
        Visualizza([&](TfrmBilancio *frm) {
            QCOMPARE(frm->lstRecords->Modello()->rowCount(), 2);
            QCOMPARE(frm->lblTotEntrate->text(), QString::fromUtf8("4,00 €"));
            QCOMPARE(frm->lblBilancio->text(), QString::fromUtf8("4,00 €"));
            QCOMPARE(frm->lblIntervallo->text(), QString("Dal   01/03/2014   al   31/03/2014"));
            // The warning about the card left out is shown by the time the list is open.
            QCOMPARE(b->dialoghi.Ultimo().tipo, QString("avviso"));
            QVERIFY(b->dialoghi.Ultimo().testo.contains("1 scheda lasciata fuori: 1 con un importo illeggibile"));
        });
    }
    void theSearchKeyOutlivesTheList()
    {
        QVERIFY(archivi::ScriviFile(Archivio(), Movimento("Alfa", "05/03/2014", "+1,00")
                                                    + Movimento("Alfa", "06/03/2014", "+2,00")));
        Intervallo("01", "Marzo", "31", "Marzo");
        // ricordata is static and lasts across lists and tests, so it is cleared first.
        TfrmBilancio::ricordata.clear();
        Visualizza([&](TfrmBilancio *frm) {
            frm->txtTrova->setText("alfa");
            // Enter in the search field searches nothing.
            QTest::keyClick(frm->txtTrova, Qt::Key_Return);
            QVERIFY(TfrmBilancio::ricordata.isEmpty());
            QTest::mouseClick(frm->btnTrova, Qt::LeftButton);
            // The first search selects the first matching line, at row 0.
            QCOMPARE(frm->lstRecords->Selezionata(), 0);
        });
        Visualizza([&](TfrmBilancio *frm) {
            frm->txtTrova->setText("alfa");
            QTest::mouseClick(frm->btnTrova, Qt::LeftButton);
            QCOMPARE(frm->lstRecords->Selezionata(), 1); // the same key goes on after the first line
        });
    }
    void helpOfThePrimanota()
    {
        Intervallo("01", "Marzo", "31", "Marzo");
        Visualizza([&](TfrmBilancio *frm) {
            QString titolo, testo;
            // The help opens as a modal dialog inside the list, so the hook is replaced to read
            // its title and text.
            b->dialoghi.suModale = [&](QDialog *d) {
                titolo = d->findChild<QLabel *>("lblTitolo")->text();
                testo = qobject_cast<TfrmGuida *>(d)->txtGuida->text();
            };
            QTest::mouseClick(frm->imgGuida, Qt::LeftButton);
            QCOMPARE(titolo, QString("Applicazione Primanota e Bilancio."));
            // The help shows the same four paragraphs as kTestoGuida.
            QCOMPARE(testo.split("\r\n\r\n").size(), 4);
            QVERIFY(!testo.contains("cronologic"));
        });
    }
};

// These tests drive widgets, so they need a full application.
QTEST_MAIN(TestSchermiBilancio)
#include "test_schermi_bilancio.moc"
