// The tools screen and the Copie di sicurezza screen on the test bench.
#include "banco.h"

#include "app/schermi/frmstrumenti.h"
#include "backup/copie.h"
#include "backup/schermi/frmcopie.h"
#include "backup/schermi/frmripristino.h"
#include "backup/schermi/lavoroaccanto.h"
#include "backup/schermi/modellocopie.h"
#include "ui/frmguida.h"
#include "ui/testoguida.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimer>

namespace {

// Fixed seed, printed by initTestCase, so every run and every test builds the same random cards.
constexpr quint32 kSeme = 4412;

// Joins `schede` random records, all dated 5 March 2025. It consumes numbers from `g`, so the
// bytes of each year depend on the order of calls on the same generator.
QByteArray Anno(int schede, QRandomGenerator &g)
{
    QByteArray a;
    for (int i = 0; i < schede; ++i)
        a += archivi::RecordCasuale(g, QDate(2025, 3, 5));
    return a;
}

} // namespace

class TestSchermiCopie : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    // Holds pointers into the members of `b`, so cleanup resets it before the bench it points
    // into.
    std::unique_ptr<Servizi> servizi;
    // The bytes first written to the year files, kept to check whether a restore put them back.
    QByteArray m_2025, m_2026;

    Schermi &s() { return b->schermi(); }

private slots:
    void initTestCase() { qInfo("seme dei dati casuali: %u", kSeme); }

    // Runs before each test function and each data row, so every case starts from a new bench, a
    // new folder and the same two year files.
    void init()
    {
        b = std::make_unique<Banco>();
        // Built from the bench's fake dialogs, shell, clock, printer and file chooser, with the
        // folder path and one field left at its default.
        servizi = std::make_unique<Servizi>(Servizi{&b->dialoghi, &b->shell, &b->orologio, b->cartella.path(), {},
                                                    &b->stampa, &b->scegliFile});
        // A new generator on the same seed each time: 2025 takes the first 12 records and 2026 the
        // next 3.
        QRandomGenerator g(kSeme);
        m_2025 = Anno(12, g);
        m_2026 = Anno(3, g);
        // Together with the line after, these are the counts elenco expects to read as "2025 (12
        // schede), 2026 (3 schede)".
        archivi::ScriviFile(b->File("2025.eur"), m_2025);
        archivi::ScriviFile(b->File("2026.eur"), m_2026);
    }
    void cleanup()
    {
        // Dropped before the bench, because it still points into the bench's objects.
        servizi.reset();
        b.reset();
    }

    // STRUMENTI on the start menu leads to the tools, whose exit leads back;
    // the picture and the bar do the same.
    void dalMenuIniziale_data()
    {
        // The object name of the start-menu control to click, looked up with findChild.
        QTest::addColumn<QString>("comando");
        QTest::newRow("picture") << "imgStrumenti";
        QTest::newRow("bar") << "btnStrumenti";
    }
    void dalMenuIniziale()
    {
        QFETCH(QString, comando);
        // Created at start-up with the others, hidden until asked for.
        QVERIFY(s().frmStrumenti);
        QVERIFY(!s().frmStrumenti->isVisible());
        // Start-up shows the password screen; typing the key and Return must land on the start
        // menu, checked on the next line.
        b->app->Avvia();
        QTest::keyClicks(s().frmPassword->txtPassword, "chiaveingresso");
        QTest::keyClick(s().frmPassword->txtPassword, Qt::Key_Return);
        QVERIFY(s().frmAvvio->isVisible());
        auto *c = s().frmAvvio->findChild<QAbstractButton *>(comando);
        QVERIFY(c);
        QTest::mouseClick(c, Qt::LeftButton);
        QVERIFY(s().frmStrumenti->isVisible());
        QVERIFY(!s().frmAvvio->isVisible());
        QCOMPARE(s().frmStrumenti->windowTitle(), QString(" Finorda - Strumenti"));
        QTest::mouseClick(s().frmStrumenti->imgEsci, Qt::LeftButton);
        QVERIFY(s().frmAvvio->isVisible());
        QVERIFY(!s().frmStrumenti->isVisible());
    }

    // The copies picture opens the copies screen, which lists the folder's copies.
    void strumentoCopie()
    {
        // One full copy in the folder's Copie directory, so the list should show one row.
        QVERIFY(copie::CreaCompleta(servizi->cartella, servizi->cartella.Copie(), b->orologio.Adesso()).riuscito);
        int righe = -1;
        // The form is only reachable while it is shown modally, so its row count is read inside
        // the hook.
        b->dialoghi.suModale = [&](QDialog *d) {
            if (auto *f = qobject_cast<TfrmCopie *>(d))
                righe = f->Modello()->rowCount();
        };
        QTest::mouseClick(s().frmStrumenti->imgCopie, Qt::LeftButton);
        // `modali` records the object name of each modal dialog shown, in order; here only the
        // copies screen.
        QCOMPARE(b->dialoghi.modali, QStringList{"frmCopie"});
        QCOMPARE(righe, 1);
        QCOMPARE(s().frmStrumenti->lblCopie->text(), QString("Copie di sicurezza"));
    }

    void guide_data()
    {
        QTest::addColumn<bool>("strumenti");
        QTest::newRow("tools") << true;
        QTest::newRow("copies") << false;
    }
    // Both routes must open frmGuida as the last modal dialog, with a text about the copies longer
    // than 200 characters.
    void guide()
    {
        QFETCH(bool, strumenti);
        QString testo;
        b->dialoghi.suModale = [&](QDialog *d) {
            if (auto *g = qobject_cast<TfrmGuida *>(d))
                testo = g->txtGuida->toPlainText();
        };
        if (strumenti) {
            QTest::mouseClick(s().frmStrumenti->imgGuida, Qt::LeftButton);
        } else {
            // A local copies screen with no parent, destroyed when the block ends.
            TfrmCopie frm(*servizi, nullptr);
            QTest::mouseClick(frm.imgGuida, Qt::LeftButton);
        }
        QCOMPARE(b->dialoghi.modali.last(), QString("frmGuida"));
        QVERIFY(testo.contains("Copie di sicurezza") || testo.contains("copie"));
        QVERIFY(testo.size() > 200);
    }

    // Each row tells date and time, kind, years with cards, size and state.
    void elenco()
    {
        // A time with seconds, to check the dd/MM/yyyy HH:mm:ss display of the date column.
        const QDateTime prima(QDate(2025, 3, 4), QTime(18, 5, 7));
        QVERIFY(copie::CreaCompleta(servizi->cartella, servizi->cartella.Copie(), prima).riuscito);
        // An automatic copy taken later than the full one. Because the list puts the newest first,
        // it becomes row 0 and the full copy row 1.
        const copie::EsitoAutomatica a =
            copie::PrimaDellaModifica(servizi->cartella, "2026", QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
        QVERIFY(a.fatta);
        QByteArray danno = archivi::LeggiFile(a.percorso);
        // Cutting 40 bytes off the end of the automatic copy is what makes the list mark it
        // "danneggiata".
        danno.chop(40);
        archivi::ScriviFile(a.percorso, danno);
        TfrmCopie frm(*servizi, nullptr);
        // The tester checks the model's consistency for as long as the form lives, and any breach
        // fails this test.
        QAbstractItemModelTester verifica(frm.Modello(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModelloCopie *m = frm.Modello();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->columnCount(), 7);
        // Reads the display text of a cell.
        const auto cella = [&](int r, int c) { return m->data(m->index(r, c)).toString(); };
        QCOMPARE(cella(0, ModelloCopie::DataOra), QString("05/03/2025 09:00:00"));
        QCOMPARE(cella(0, ModelloCopie::Tipo), QString("Automatica"));
        QCOMPARE(cella(0, ModelloCopie::Stato), QString("danneggiata"));
        // The tooltip spans several lines, unlike the cell text.
        QVERIFY(m->data(m->index(0, 0), Qt::ToolTipRole).toString().contains("\n"));
        QCOMPARE(cella(1, ModelloCopie::DataOra), QString("04/03/2025 18:05:07"));
        QCOMPARE(cella(1, ModelloCopie::Tipo), QString("Completa"));
        QCOMPARE(cella(1, ModelloCopie::Anni), QString("2025 (12 schede), 2026 (3 schede)"));
        // The size column must match TestoDimensione applied to the real size of the file on disk.
        QCOMPARE(cella(1, ModelloCopie::Dimensione), copie::TestoDimensione(QFileInfo(frm.Modello()->Copie()[1].percorso).size()));
        QCOMPARE(cella(1, ModelloCopie::Stato), QString("integra"));
        // Two copies of the same second are told apart by their file.
        QCOMPARE(cella(1, ModelloCopie::File), QFileInfo(m->Copie()[1].percorso).fileName());
        QVERIFY(m->data(m->index(1, ModelloCopie::Anni), Qt::ToolTipRole).toString().startsWith("2025 (12 schede), 2026 (3 schede)\n"));
        // When each was last checked: the damaged one now, by this list.
        for (int r = 0; r < 2; ++r)
            QCOMPARE(cella(r, ModelloCopie::Controllata),
                     m->Copie()[r].controllata.toString("dd/MM/yyyy HH:mm"));
        // The damaged copy was checked when the list was built, so its check time is within the
        // last minute.
        QVERIFY(m->Copie()[0].controllata.secsTo(QDateTime::currentDateTime()) < 60);
        // Row 0 starts selected, so the restore below targets the damaged copy.
        QCOMPARE(frm.Selezionata(), 0);
        // The damaged copy counted above the list.
        QVERIFY2(frm.lblCartella->text().endsWith(QString::fromUtf8(" \u2014 1 copia danneggiata")),
                 qPrintable(frm.lblCartella->text()));
        // Return in the list opens no folder chooser.
        b->scegliFile.chiesti.clear();
        frm.show();
        frm.lstCopie->setFocus();
        // Return on the list; a stray default button would ask for a folder, and the empty request
        // list proves none did.
        QTest::keyClick(frm.lstCopie, Qt::Key_Return);
        QVERIFY(b->scegliFile.chiesti.isEmpty());
        frm.hide();
        // A damaged copy is not restored.
        QTest::mouseClick(frm.cmdRipristina, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("errore"));
        QVERIFY(b->dialoghi.Ultimo().testo.contains("danneggiata"));
        QCOMPARE(b->dialoghi.modali, QStringList());
    }

    // The full copy, into Copie/ or into a chosen folder.
    void creaCopia_data()
    {
        QTest::addColumn<bool>("altrove");
        QTest::newRow("copies folder") << false;
        QTest::newRow("chosen folder") << true;
    }
    void creaCopia()
    {
        QFETCH(bool, altrove);
        TfrmCopie frm(*servizi, nullptr);
        QCOMPARE(frm.Modello()->rowCount(), 0);
        QTemporaryDir chiavetta;
        // `risposte` queues the chooser's answers and `chiesti` records each request. In the
        // copies-folder row the answer goes unused and is cleared below.
        b->scegliFile.risposte = {chiavetta.path()};
        b->scegliFile.chiesti.clear();
        QTest::mouseClick(altrove ? frm.cmdCopiaIn : frm.cmdCopia, Qt::LeftButton);
        QCOMPARE(b->scegliFile.chiesti.size(), altrove ? 1 : 0);
        b->scegliFile.risposte.clear();
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("informazione"));
        const QString cartella = altrove ? chiavetta.path() : servizi->cartella.Copie();
        const QStringList fatte = copie::Nomi(cartella);
        QCOMPARE(fatte.size(), 1);
        QVERIFY(b->dialoghi.Ultimo().testo.contains(fatte.first()));
        // The name is parsed back, and its time equals the bench clock: copies are stamped from
        // the injected clock, not from real time.
        QCOMPARE(copie::LeggiNome(fatte.first())->quando, b->orologio.Adesso());
        // The list shows the Copie directory only, so a copy made elsewhere adds no row.
        QCOMPARE(frm.Modello()->rowCount(), altrove ? 0 : 1);
        // A cancelled folder dialog makes nothing.
        b->scegliFile.risposte.clear();
        const int detti = int(b->dialoghi.detti.size());
        QTest::mouseClick(frm.cmdCopiaIn, Qt::LeftButton);
        QCOMPARE(int(b->dialoghi.detti.size()), detti);
        QCOMPARE(copie::Nomi(cartella).size(), 1);
    }

    // A copy onto a folder that cannot hold it: an error, nothing listed.
    void creaCopiaNonRiuscita()
    {
        TfrmCopie frm(*servizi, nullptr);
        // A plain file where a folder is expected, given to the chooser as the target.
        archivi::ScriviFile(b->File("nonunacartella"), "x");
        b->scegliFile.risposte = {b->File("nonunacartella")};
        QTest::mouseClick(frm.cmdCopiaIn, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("errore"));
        QCOMPARE(frm.Modello()->rowCount(), 0);
    }

    // Restore: the choice of years, a confirmation naming what is replaced,
    // and only a Sì replaces anything.
    void ripristino_data()
    {
        QTest::addColumn<QStringList>("anni");
        QTest::addColumn<bool>("accetta");
        QTest::addColumn<bool>("conferma");
        QTest::addColumn<bool>("sostituito2025");
        QTest::addColumn<bool>("sostituito2026");
        QTest::newRow("one year, confirmed") << QStringList{"2025"} << true << true << true << false;
        QTest::newRow("all years, confirmed") << QStringList{"2025", "2026"} << true << true << true << true;
        QTest::newRow("confirmation refused") << QStringList{"2025"} << true << false << false << false;
        QTest::newRow("choice cancelled") << QStringList{"2025"} << false << true << false << false;
        QTest::newRow("no year chosen") << QStringList{} << true << true << false << false;
    }
    void ripristino()
    {
        QFETCH(QStringList, anni);
        QFETCH(bool, accetta);
        QFETCH(bool, conferma);
        QFETCH(bool, sostituito2025);
        QFETCH(bool, sostituito2026);
        // The copy is dated a day back and holds the files as they were written in init.
        QVERIFY(copie::CreaCompleta(servizi->cartella, servizi->cartella.Copie(), b->orologio.Adesso().addDays(-1))
                    .riuscito);
        // The current files are made to differ from the copy (2025 shortened, 2026 doubled), so
        // their contents tell afterwards whether each was replaced.
        const QByteArray ora2025 = m_2025.left(3414 * 2), ora2026 = m_2026 + m_2026;
        archivi::ScriviFile(b->File("2025.eur"), ora2025);
        archivi::ScriviFile(b->File("2026.eur"), ora2026);
        TfrmCopie frm(*servizi, nullptr);
        QStringList offerti;
        // The hook fails unless the restore dialog opens. It records the years offered before
        // Scegli changes the ticks, then presses Ripristina or Annulla.
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *r = qobject_cast<TfrmRipristino *>(d);
            QVERIFY(r);
            offerti = r->AnniScelti(); // all ticked at first
            r->Scegli(anni);
            QTest::mouseClick(accetta ? r->btnRipristina : r->btnAnnulla, Qt::LeftButton);
        };
        // The answer to the confirmation. In the cancelled and empty rows no confirmation is
        // asked, so it goes unused.
        b->dialoghi.risposte = {conferma};
        QTest::mouseClick(frm.cmdRipristina, Qt::LeftButton);
        QCOMPARE(b->dialoghi.modali, QStringList{"frmRipristino"});
        QCOMPARE(offerti, (QStringList{"2025", "2026"}));
        QCOMPARE(archivi::LeggiFile(b->File("2025.eur")), sostituito2025 ? m_2025 : ora2025);
        QCOMPARE(archivi::LeggiFile(b->File("2026.eur")), sostituito2026 ? m_2026 : ora2026);
        // A confirmation is asked only when the dialog is accepted with at least one year ticked.
        const bool chiesto = accetta && !anni.isEmpty();
        const auto conferme = [&] {
            QStringList t;
            for (const Detto &d : b->dialoghi.detti)
                if (d.tipo == "conferma")
                    t << d.testo;
            return t;
        }();
        QCOMPARE(conferme.size(), chiesto ? 1 : 0);
        if (chiesto) {
            // Its default answer is No.
            for (const Detto &d : b->dialoghi.detti)
                if (d.tipo == "conferma")
                    QVERIFY(d.predefinitoNo);
            // The text gives the card count now and in the copy; the shortened 2025 file reads as
            // 2 cards against 12.
            QVERIFY(conferme.first().contains("archivio 2025 (ora 2 schede; nella copia 12 schede)"));
            QCOMPARE(conferme.first().contains("archivio 2026"), anni.contains("2026"));
            QVERIFY(conferme.first().contains("prima del ripristino"));
        }
        // 2025 is replaced in both confirmed rows. The restore first saves the current state,
        // which becomes the newest copy (row 0), making 2 rows.
        if (sostituito2025) {
            QCOMPARE(b->dialoghi.Ultimo().tipo, QString("informazione"));
            // The list shows the copy of the state before the restore.
            QCOMPARE(frm.Modello()->rowCount(), 2);
            QCOMPARE(frm.Modello()->data(frm.Modello()->index(0, ModelloCopie::Tipo)).toString(),
                     QString("Prima del ripristino"));
        } else {
            // Nothing was restored, so only the copy made above exists; no pre-restore copy was
            // taken.
            QCOMPARE(copie::Nomi(servizi->cartella.Copie()).size(), 1);
            if (accetta && anni.isEmpty())
                QCOMPARE(b->dialoghi.Ultimo().tipo, QString("avviso"));
        }
    }


    // The copies of a chosen folder (a USB stick) are listed and restored
    // from there; "Cartella Copie" lists the program's own again.
    void altraCartella()
    {
        QTemporaryDir chiavetta;
        // Two copies on the stick, dated two days and one day back.
        QVERIFY(copie::CreaCompleta(servizi->cartella, chiavetta.path(), b->orologio.Adesso().addDays(-2)).riuscito);
        QVERIFY(copie::CreaCompleta(servizi->cartella, chiavetta.path(), b->orologio.Adesso().addDays(-1)).riuscito);
        // Copied there by hand: never checked on this stick.
        QVERIFY(QFile::remove(chiavetta.filePath(copie::kFileRegistro)));
        QVERIFY(copie::CreaCompleta(servizi->cartella, servizi->cartella.Copie(), b->orologio.Adesso()).riuscito);
        TfrmCopie frm(*servizi, nullptr);
        // The screen opens on the program's own folder, with its one copy; the button that returns
        // to it stays disabled there.
        QCOMPARE(frm.Modello()->rowCount(), 1);
        QVERIFY(!frm.btnCartellaCopie->isEnabled());
        b->scegliFile.risposte = {chiavetta.path()};
        b->scegliFile.chiesti.clear();
        QTest::mouseClick(frm.btnCartella, Qt::LeftButton);
        QCOMPARE(b->scegliFile.chiesti.size(), 1);
        // Each request is recorded as a pair whose first member is the chooser's title.
        QCOMPARE(b->scegliFile.chiesti[0].first, QString("Cartella delle copie da elencare"));
        QCOMPARE(frm.Cartella(), chiavetta.path());
        QVERIFY(frm.lblCartella->text().contains(QDir::toNativeSeparators(chiavetta.path())));
        QVERIFY(frm.btnCartellaCopie->isEnabled());
        QCOMPARE(frm.Modello()->rowCount(), 2);
        for (const copie::InfoCopia &c : frm.Modello()->Copie())
            QVERIFY(c.integra);
        // Checked once, recorded on the stick.
        QVERIFY(QFileInfo::exists(chiavetta.filePath(copie::kFileRegistro)));
        // The older copy of the stick, restored.
        archivi::ScriviFile(b->File("2025.eur"), "ora");
        // Newest first, so row 1 is the copy from two days back.
        frm.lstCopie->selectRow(1);
        // Only the restore dialog is answered; other modal dialogs pass untouched.
        b->dialoghi.suModale = [](QDialog *d) {
            if (auto *r = qobject_cast<TfrmRipristino *>(d))
                QTest::mouseClick(r->btnRipristina, Qt::LeftButton);
        };
        b->dialoghi.risposte = {true};
        QTest::mouseClick(frm.cmdRipristina, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("informazione"));
        // The stick's copies were made from the files written in init, so the 2025 file returns to
        // those bytes.
        QCOMPARE(archivi::LeggiFile(b->File("2025.eur")), m_2025);
        // The restore adds nothing to the stick; the copy of the state before the restore goes
        // into the program's own folder.
        QCOMPARE(copie::Nomi(chiavetta.path()).size(), 2);
        QCOMPARE(copie::Nomi(servizi->cartella.Copie()).size(), 2); // with the copy before the restore
        QTest::mouseClick(frm.btnCartellaCopie, Qt::LeftButton);
        QCOMPARE(frm.Cartella(), servizi->cartella.Copie());
        // Back on the program's folder: its first copy plus the pre-restore one.
        QCOMPARE(frm.Modello()->rowCount(), 2);
        // A cancelled folder dialog changes nothing.
        b->scegliFile.risposte.clear();
        QTest::mouseClick(frm.btnCartella, Qt::LeftButton);
        QCOMPARE(frm.Cartella(), servizi->cartella.Copie());
    }

    // A copy is deleted only after a question whose default is No, and
    // only on Sì.
    void elimina_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("No") << false;
        QTest::newRow("Sì") << true;
    }
    void elimina()
    {
        QFETCH(bool, si);
        // The result is kept for its path, used to check the confirmation text and whether the
        // file still exists.
        const copie::EsitoCopia e = copie::CreaCompleta(servizi->cartella, servizi->cartella.Copie(), b->orologio.Adesso());
        QVERIFY(e.riuscito);
        TfrmCopie frm(*servizi, nullptr);
        b->dialoghi.risposte = {si};
        QTest::mouseClick(frm.cmdElimina, Qt::LeftButton);
        // One message only, the confirmation; a deletion is not followed by a further message.
        QCOMPARE(b->dialoghi.detti.size(), 1);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("conferma"));
        QVERIFY(b->dialoghi.Ultimo().predefinitoNo);
        QVERIFY(b->dialoghi.Ultimo().testo.contains(QFileInfo(e.percorso).fileName()));
        // The file survives exactly when the answer was No.
        QCOMPARE(QFileInfo::exists(e.percorso), !si);
        QCOMPARE(frm.Modello()->rowCount(), si ? 0 : 1);
        // Nothing selected: told so.
        if (si) {
            // After the deletion the list is empty and nothing is selected, so a second click only
            // warns.
            QTest::mouseClick(frm.cmdElimina, Qt::LeftButton);
            QCOMPARE(b->dialoghi.Ultimo().tipo, QString("avviso"));
        }
    }

    // "Verifica tutte" reads every copy anew: a copy damaged in place is
    // told, and the outcome summed up.
    void verificaTutte()
    {
        // Two copies one second apart, so their times and names differ. `e` is the older one and
        // lands in row 1, the row checked at the end.
        const copie::EsitoCopia e = copie::CreaCompleta(servizi->cartella, servizi->cartella.Copie(), b->orologio.Adesso());
        QVERIFY(copie::CreaCompleta(servizi->cartella, servizi->cartella.Copie(), b->orologio.Adesso().addSecs(1))
                    .riuscito);
        TfrmCopie frm(*servizi, nullptr);
        QTest::mouseClick(frm.cmdVerifica, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("informazione"));
        QVERIFY(b->dialoghi.Ultimo().testo.contains("2 integre, 0 danneggiate"));
        QByteArray c = archivi::LeggiFile(e.percorso);
        // XOR with 0x08 flips one bit in each of 64 bytes starting at the middle of the file.
        for (qsizetype i = c.size() / 2; i < c.size() / 2 + 64; ++i) // a run: not only the tar's padding
            c[i] = char(c[i] ^ 0x08);
        archivi::ScriviFile(e.percorso, c);
        QTest::mouseClick(frm.cmdVerifica, Qt::LeftButton);
        // The summary uses the singular forms for counts of one.
        QVERIFY(b->dialoghi.Ultimo().testo.contains("1 integra, 1 danneggiata"));
        // The row's state is refreshed by the new check, without reopening the screen.
        QCOMPARE(frm.Modello()->data(frm.Modello()->index(1, ModelloCopie::Stato)).toString(), QString("danneggiata"));
    }

    // While a copy is made the screen's events go on (a timer fires) under
    // the progress window; its Annulla stops the copy, which leaves nothing.
    void copiaAccantoEFermata()
    {
        QRandomGenerator g(kSeme);
        // 24 MiB of random words; random bytes do not compress, so writing them into the copy
        // takes measurable time.
        QByteArray grande(24 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i + 4 <= grande.size(); i += 4) {
            const quint32 v = g.generate();
            std::memcpy(grande.data() + i, &v, 4);
        }
        QVERIFY(QDir().mkpath(servizi->cartella.Allegati()));
        // The big file goes among the attachments so the full copy must include it.
        archivi::ScriviFile(servizi->cartella.Allegati() + "/scansione.bin", grande);
        TfrmCopie frm(*servizi, nullptr);
        bool inCorso = false, finestra = false;
        int dettiDurante = -1;
        // A zero-delay timer fires at the first event processing after the click, which happens
        // while the copy runs. It finds the progress window by its object name.
        QTimer::singleShot(0, &frm, [&] {
            auto *d = frm.findChild<QProgressDialog *>("dlgAvanzamento");
            inCorso = d != nullptr;
            finestra = d && d->labelText() == "Creazione della copia completa...";
            if (!d)
                return;
            // The screen's commands take no click meanwhile.
            QTest::mouseClick(frm.cmdVerifica, Qt::LeftButton);
            QTest::mouseClick(frm.cmdCopia, Qt::LeftButton);
            dettiDurante = int(b->dialoghi.detti.size());
            d->show();
            // The progress window's only push button, its Annulla, stops the copy.
            QTest::mouseClick(d->findChild<QPushButton *>(), Qt::LeftButton);
        });
        QTest::mouseClick(frm.cmdCopia, Qt::LeftButton);
        QVERIFY(inCorso);
        QVERIFY(finestra);
        QCOMPARE(dettiDurante, 0);
        // The only message is the error saying the copy was interrupted.
        QCOMPARE(b->dialoghi.detti.size(), 1);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("errore"));
        QVERIFY2(b->dialoghi.Ultimo().testo.contains("interrotta"), qPrintable(b->dialoghi.Ultimo().testo));
        // A stopped copy leaves no file behind in the Copie directory.
        QCOMPARE(copie::Nomi(servizi->cartella.Copie()), QStringList());
        QVERIFY(!frm.findChild<QProgressDialog *>("dlgAvanzamento"));
    }

    // The day's automatic copy, with the program's runner in: done beside
    // the screen (its events go on meanwhile), a small window without
    // Annulla once it lasts longer than a moment; the change then goes on.
    void copiaAutomaticaConFinestra()
    {
        // Created before the automatic copy. The zero-delay timer can only fire before `fatta` is
        // set if events are processed while that copy runs.
        lavoroaccanto::CopiaAutomaticaConFinestra finestra;
        bool durante = false, fatta = false;
        // A timer with no context object, fired by whatever event processing comes first.
        QTimer::singleShot(0, [&] { durante = !fatta; });
        const copie::EsitoAutomatica a =
            copie::PrimaDellaModifica(servizi->cartella, "2025", QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
        fatta = true;
        QVERIFY(a.fatta);
        QVERIFY(durante);
        // An automatic copy's file name ends with the year it protects and the compressed-archive
        // extension.
        QVERIFY(QFileInfo(a.percorso).fileName().endsWith("-automatica-2025.tar.zst"));

        // A longer piece of work: the window shows, with its text and no Annulla.
        QWidget schermo;
        schermo.show();
        bool vista = false, annulla = true;
        // The work below lasts about 30 × 40 ms = 1200 ms, so a check at 700 ms falls inside it,
        // once the window has had time to appear.
        QTimer::singleShot(700, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == lavoroaccanto::kFinestraAutomatica && w->isVisible()) {
                    auto *d = qobject_cast<QProgressDialog *>(w);
                    vista = d && d->labelText() == "Copia di sicurezza dell'anno 2025...";
                    annulla = !w->findChildren<QPushButton *>().isEmpty();
                }
        });
        // Setting an empty runner returns the current one, and the next line puts it back. This
        // reads the installed runner without leaving it changed.
        const copie::Esecutore esecutore = copie::ImpostaEsecutore({});
        copie::ImpostaEsecutore(esecutore);
        // The job reports step i of 30 after each 40 ms pause, with the thread asleep between
        // reports.
        esecutore("Copia di sicurezza dell'anno 2025...", [](const copie::Avanzamento &avanza) {
            for (int i = 0; i < 30; ++i) {
                QThread::msleep(40);
                avanza(i, 30);
            }
        });
        QVERIFY(vista);
        QVERIFY(!annulla);
    }

    // With no copies, nothing is selected; restore only warns and opens no dialog.
    void ripristinoSenzaScelta()
    {
        TfrmCopie frm(*servizi, nullptr);
        QTest::mouseClick(frm.cmdRipristina, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("avviso"));
        QCOMPARE(b->dialoghi.modali, QStringList());
    }
};

// Creates the application object the widgets need and runs every private slot, including each data
// row.
QTEST_MAIN(TestSchermiCopie)
#include "test_schermi_copie.moc"
