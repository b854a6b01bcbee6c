// The planning screens: the reminders panel after the password (and its
// notification), "Ripeti" from the movement card, and the budget view.
#include "banco.h"

#include "app/schermi/frmanno.h"
#include "app/schermi/frmstrumenti.h"
#include "planning/avvisi.h"
#include "planning/budget.h"
#include "planning/schermi/frmavvisi.h"
#include "planning/schermi/frmbudget.h"
#include "trend/schermi/frmschedeandamento.h"
#include "planning/schermi/frmripeti.h"
#include "planning/schermi/modelloavvisi.h"
#include "planning/schermi/modellobudget.h"
#include "lists/schermi/modelloelenco.h"
#include "search/schermi/frmtrovamovimenti.h"

#include <QAbstractItemModelTester>
#include <QInputDialog>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

using archivi::Record;

namespace {

// Records every notification as "title | text" in the order sent, so a test can compare the exact
// sequence with one QCOMPARE instead of going through a real notifier.
class NotificheFinte : public INotifiche
{
public:
    // Grows by one entry per Notifica call and is never trimmed here; init clears it, and a test
    // clears it again before checking a later login on its own.
    QStringList inviate;
    void Notifica(const QString &titolo, const QString &testo) override { inviate << titolo + " | " + testo; }
};

// Builds the raw bytes of one expense card through archivi::Record. Importo is the signed amount
// with its first character dropped, so the default "-850,00" gives "850,00"; every caller passes a
// signed value for that reason. The tests concatenate several results with + into one file, and
// later compare file sizes as multiples of archivi::kRecord.
QByteArray Carta(const QByteArray &data, const QByteArray &scadenza, const QByteArray &saldato,
                 const QByteArray &causale, const QByteArray &categoria = "Casa", const QByteArray &segnato = "-850,00")
{
    return Record({{"Entrata", "No"},
                   {"Uscita", "S\xEC"},
                   {"Data", data},
                   {"Causale", causale},
                   {"DataSca", scadenza},
                   {"Preavviso", "3"},
                   {"Importo", segnato.mid(1)},
                   {"ImportoSegnato", segnato},
                   {"Pagatore", "Ditta"},
                   {"Beneficiario", "Immobiliare Po"},
                   {"Categoria", categoria},
                   {"Saldato", saldato}});
}

// The clock of the bench says 05/03/2025: two due cards across two years.
void DueAnni(Banco &b)
{
    // The two 2024 cards differ only in Saldato, so only "Fattura dicembre" should be overdue on
    // the bench date; the tests expect it as 2024/1 and expect the settled card to be absent.
    QVERIFY(archivi::ScriviFile(b.File("2024.eur"), Carta("10/12/2024", "10/01/2025", "No", "Fattura dicembre")
                                                        + Carta("10/12/2024", "10/01/2025", "S\xEC", "Saldata")));
    // Against 05/03/2025, the card due 07/03 is two days away, inside its Preavviso of 3, and is
    // expected as 2025/2 "In scadenza". The card due 31/03 is weeks away and is expected to be
    // missing from the list.
    QVERIFY(archivi::ScriviFile(b.File("2025.eur"), Carta("01/03/2025", "31/03/2025", "No", "Non ancora")
                                                        + Carta("01/03/2025", "07/03/2025", "No", "Affitto marzo")));
}

// Card n of the open year as the card screen shows it.
TSchedaMovimento SchedaDalloSchermoDi(TfrmMovimenti *card, qint64 n)
{
    // Rewinds to the first card, then steps forward until the position label reaches n. The label
    // is 1-based, so n = 1 stops right after cmdPrimoClick and takes no step.
    card->cmdPrimoClick();
    while (card->lblPosizione->text().toLongLong() < n)
        card->cmdAvantiClick();
    return card->SchedaDalloSchermo();
}

// Reads the display text of one column, row by row, from any model, so whole columns can be
// compared against literal lists.
QStringList Colonna(const QAbstractItemModel *m, int colonna)
{
    QStringList l;
    for (int r = 0; r < m->rowCount(); ++r)
        l << m->index(r, colonna).data().toString();
    return l;
}

} // namespace

// Each slot gets a fresh bench from init, and cleanup discards it. Dialogs run through
// b->dialoghi: suModale sees each modal as it opens, modali lists their names in order, and
// risposte queues the yes/no answers in order.
class TestSchermiPianificazione : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    // Outlives each bench because it is a member of the test object; init points the new bench's
    // services at it.
    NotificheFinte notifiche;
    // Valid only between init and cleanup, because cleanup resets b.
    Schermi &s() { return b->schermi(); }

    // Starts the app, types the password and presses Return to log in. The reminders panel opens
    // as a modal during this call, so a test sets suModale before calling it.
    void Entra()
    {
        b->app->Avvia();
        QTest::keyClicks(s().frmPassword->txtPassword, "chiaveingresso");
        QTest::keyClick(s().frmPassword->txtPassword, Qt::Key_Return);
    }

private slots:
    // The bench is built first and then given the fake notifier, so each test sees only the
    // notifications of its own bench.
    void init()
    {
        b = std::make_unique<Banco>();
        notifiche.inviate.clear();
        b->app->servizi().notifiche = &notifiche;
    }
    // Destroys the bench and its screens before the next init builds new ones.
    void cleanup() { b.reset(); }

    // The values are captured inside the handler and compared after Entra returns. A failing
    // QVERIFY or QCOMPARE returns only from the lambda, so the checks that matter run in the test
    // body.
    void loginShowsWhatIsDueInEveryYear()
    {
        DueAnni(*b);
        QStringList schede, stati;
        QVariant rosso;
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *frm = qobject_cast<TfrmAvvisi *>(d);
            QVERIFY(frm);
            // The tester checks the model's consistency only while it lives, which is for the
            // duration of the handler.
            QAbstractItemModelTester tester(frm->lstAvvisi->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            // Scheda reads "year/position": 2024/1 is the first card of 2024.eur, and 2025/2 is
            // the second card of 2025.eur.
            schede = Colonna(frm->lstAvvisi->model(), ModelloAvvisi::Scheda);
            stati = Colonna(frm->lstAvvisi->model(), ModelloAvvisi::Stato);
            rosso = frm->lstAvvisi->model()->index(0, 0).data(Qt::ForegroundRole);
            QCOMPARE(frm->windowTitle(), avvisi::kDidascalia);
            QCOMPARE(frm->lblSpiega->text(), QStringLiteral("Pagamenti scaduti: 1. In scadenza: 1."));
            QVERIFY(!frm->chkNonMostrare->isChecked());
        };
        Entra();
        QVERIFY(s().frmAvvio->isVisible());
        // Exactly one modal opened during login, and login still reached frmAvvio.
        QCOMPARE(b->dialoghi.modali, QStringList{"frmAvvisi"});
        QCOMPARE(schede, (QStringList{"2024/1", "2025/2"}));
        QCOMPARE(stati, (QStringList{"Scaduta", "In scadenza"}));
        // The first row is the overdue one; the expected foreground colour is checked on its first
        // cell.
        QCOMPARE(rosso.value<QColor>(), QColor(0xC0, 0x39, 0x2B));
        // A single notification sums both counts, one overdue card and one coming due, rather than
        // one message per card.
        QCOMPARE(notifiche.inviate,
                 QStringList{"Finorda: pagamenti in scadenza | 1 pagamento scaduto e 1 pagamento in scadenza."});
    }

    void nothingDueShowsNothing()
    {
        // The only card is due 31/03 and unpaid, so on 05/03 nothing is due: no panel opens and
        // nothing is notified.
        QVERIFY(archivi::ScriviFile(b->File("2025.eur"), Carta("01/03/2025", "31/03/2025", "No", "Non ancora")));
        Entra();
        QVERIFY(s().frmAvvio->isVisible());
        QVERIFY(b->dialoghi.modali.isEmpty());
        QVERIFY(notifiche.inviate.isEmpty());
    }

    void openBringsTheCardOfItsYear()
    {
        DueAnni(*b);
        b->dialoghi.suModale = [](QDialog *d) {
            auto *frm = qobject_cast<TfrmAvvisi *>(d);
            QVERIFY(frm);
            // Row 0 is 2024/1. Apri hides frmAvvio and shows the card screen on the 2024 file, at
            // position 1, with the year in the title.
            frm->lstAvvisi->selectRow(0);
            frm->btnApri->click();
        };
        Entra();
        QVERIFY(s().frmMovimenti->isVisible());
        QVERIFY(!s().frmAvvio->isVisible());
        QCOMPARE(s().frmMovimenti->lblPosizione->text(), QStringLiteral("1"));
        QCOMPARE(s().frmMovimenti->txtCausale->text(), QStringLiteral("Fattura dicembre"));
        QCOMPARE(s().frmMovimenti->lblFile->text(), b->File("2024.eur"));
        QVERIFY(s().frmMovimenti->windowTitle().endsWith(QStringLiteral("anno 2024")));
    }

    // "Segna saldata" asks first (No by default: a No answers a Return);
    // pressed twice, it settles the card chosen and nothing else: the row
    // that takes its place is not chosen for the user.
    void settlingActsOnceOnTheChosenCard()
    {
        DueAnni(*b);
        // Byte snapshots taken so that each "nothing written" claim below can be checked exactly.
        const QByteArray prima2024 = archivi::LeggiFile(b->File("2024.eur"));
        const QByteArray prima2025 = archivi::LeggiFile(b->File("2025.eur"));
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *frm = qobject_cast<TfrmAvvisi *>(d);
            QVERIFY(frm);
            QCOMPARE(frm->lstAvvisi->model()->rowCount(), 2);
            // Answered No: nothing written.
            frm->lstAvvisi->selectRow(0);
            // One queued No answers the confirmation; Ultimo is the last dialog shown, so its text
            // names the card being asked about.
            b->dialoghi.risposte = {false};
            frm->btnSaldata->click();
            QVERIFY(b->dialoghi.Ultimo().testo.startsWith(QStringLiteral("Segnare come saldata la scheda 2024/1")));
            QCOMPARE(archivi::LeggiFile(b->File("2024.eur")), prima2024);
            QCOMPARE(frm->lstAvvisi->model()->rowCount(), 2);
            // Sì, then a second press at once: the second acts on nothing.
            b->dialoghi.risposte = {true, true};
            frm->btnSaldata->click();
            frm->btnSaldata->click();
            QCOMPARE(frm->lstAvvisi->model()->rowCount(), 1);
            QCOMPARE(b->dialoghi.risposte.size(), 1); // the second press asked nothing
            QVERIFY(!frm->btnSaldata->isEnabled() && !frm->btnApri->isEnabled());
            // "Ricorda tra" on nothing chosen does nothing either.
            frm->btnRicorda->click();
            QCOMPARE(frm->lstAvvisi->model()->rowCount(), 1);
            frm->btnChiudi->click();
        };
        Entra();
        // After login the 2024 card 1 is settled, and the 2025 file is byte for byte as before.
        QCOMPARE(archivi::CampoGrezzo(archivi::LeggiFile(b->File("2024.eur")), 1, "Saldato"), QByteArray("S\xEC"));
        QCOMPARE(archivi::LeggiFile(b->File("2025.eur")), prima2025);
    }

    void settledPutOffAndTurnedOff()
    {
        DueAnni(*b);
        const QByteArray prima2025 = archivi::LeggiFile(b->File("2025.eur"));
        b->dialoghi.suModale = [](QDialog *d) {
            auto *frm = qobject_cast<TfrmAvvisi *>(d);
            QVERIFY(frm);
            // The overdue card settled; the other put off for 3 days.
            frm->lstAvvisi->selectRow(0);
            // Settling removes the row, so row 0 is then the 2025 card, which is selected again
            // before it is put off.
            frm->btnSaldata->click();
            QCOMPARE(frm->lstAvvisi->model()->rowCount(), 1);
            frm->lstAvvisi->selectRow(0);
            // Put off by 3 days from 05/03, the card stays hidden until 08/03, which RinviataFino
            // reports below.
            frm->spnGiorni->setValue(3);
            frm->btnRicorda->click();
            QCOMPARE(frm->lstAvvisi->model()->rowCount(), 0);
            QVERIFY(!frm->btnSaldata->isEnabled());
            // Ticking the box turns the panel off for later logins, stored in the program folder,
            // as PannelloAttivo confirms.
            frm->chkNonMostrare->click();
        };
        Entra();
        const QByteArray a2024 = archivi::LeggiFile(b->File("2024.eur"));
        QCOMPARE(archivi::CampoGrezzo(a2024, 1, "Saldato"), QByteArray("S\xEC"));
        QCOMPARE(archivi::LeggiFile(b->File("2025.eur")), prima2025);
        const CartellaProgramma c(b->cartella.path());
        // The put-off is keyed by the year as text and the card position, 2 here.
        QCOMPARE(avvisi::RinviataFino(c, "2025", 2), QDate(2025, 3, 8));
        QVERIFY(!avvisi::PannelloAttivo(c));

        // Turned off: the next login shows no panel, and the card put off
        // comes back once its days are over (the notification tells it).
        b->dialoghi.modali.clear();
        b->dialoghi.suModale = {};
        notifiche.inviate.clear();
        // On 08/03 the put-off is over and 07/03 is past, so the card is counted as overdue. The
        // 2024 card is settled, hence exactly "1 pagamento scaduto". dopoAccesso reruns the
        // after-login step without the password.
        b->orologio.oggi = QDate(2025, 3, 8);
        s().dopoAccesso();
        QVERIFY(b->dialoghi.modali.isEmpty());
        QCOMPARE(notifiche.inviate, QStringList{"Finorda: pagamenti in scadenza | 1 pagamento scaduto."});

        // Gathered beside the screen: the login goes on at once, the panel comes when ready.
        avvisi::ImpostaPannello(c, true);
        b->dialoghi.modali.clear();
        b->dialoghi.suModale = [](QDialog *) {};
        // ImpostaAttesaAccesso returns the previous wait, which is restored afterwards so later
        // tests keep their timing.
        const int prima = ImpostaAttesaAccesso(0);
        s().dopoAccesso();
        // The panel arrives later through the event loop, not inside dopoAccesso, so QTRY_COMPARE
        // polls until the list matches.
        QTRY_COMPARE(b->dialoghi.modali, QStringList{"frmAvvisi"});
        ImpostaAttesaAccesso(prima);
        // Turned off again so the tools path below starts with the box ticked.
        avvisi::ImpostaPannello(c, false);
        b->dialoghi.modali.clear();

        // The tools open it all the same, where it is turned on again.
        b->dialoghi.suModale = [](QDialog *d) {
            auto *frm = qobject_cast<TfrmAvvisi *>(d);
            QVERIFY(frm);
            QVERIFY(frm->chkNonMostrare->isChecked());
            frm->chkNonMostrare->click();
        };
        // The tools open the panel even while it is turned off; there the box shows ticked, and
        // unticking it turns the panel back on.
        s().frmAvvio->PassaA(s().frmStrumenti);
        s().frmStrumenti->imgScadenze->click();
        QCOMPARE(b->dialoghi.modali, QStringList{"frmAvvisi"});
        QVERIFY(avvisi::PannelloAttivo(c));
    }

    void aCardChangedMeanwhileIsNotWrittenOver()
    {
        DueAnni(*b);
        const CartellaProgramma c(b->cartella.path());
        // Built straight from RaccogliAvvisi for 05/03, bypassing login, so the list is read
        // before the file is changed behind it.
        TfrmAvvisi frm(b->app->servizi(), nullptr, avvisi::RaccogliAvvisi(c, QDate(2025, 3, 5)).avvisi);
        // Another program changes the card after the list was read.
        QByteArray a = archivi::LeggiFile(b->File("2024.eur"));
        a[archivi::Offset("Note") + 1] = 'x';
        a[archivi::Offset("Note")] = 1;
        QVERIFY(archivi::ScriviFile(b->File("2024.eur"), a));
        frm.lstAvvisi->selectRow(0);
        frm.btnSaldata->click();
        // The first attempt only warns, naming 2024/1, and leaves the changed file exactly as the
        // other program wrote it.
        QCOMPARE(b->dialoghi.Ultimo().tipo, QStringLiteral("avviso"));
        QVERIFY(b->dialoghi.Ultimo().testo.contains(QStringLiteral("2024/1")));
        QCOMPARE(archivi::LeggiFile(b->File("2024.eur")), a);
        // Read again: the card is still due, and can now be settled.
        QCOMPARE(frm.lstAvvisi->model()->rowCount(), 2);
        frm.lstAvvisi->selectRow(0);
        frm.btnSaldata->click();
        // The retry settles the card and keeps the other program's note, so the write starts from
        // the current file content.
        QCOMPARE(archivi::CampoGrezzo(archivi::LeggiFile(b->File("2024.eur")), 1, "Saldato"), QByteArray("S\xEC"));
        QCOMPARE(archivi::CampoGrezzo(archivi::LeggiFile(b->File("2024.eur")), 1, "Note"), QByteArray("x"));
    }

    // Changes still only on the screen: Ripeti asks to save them first (No
    // by default); No repeats nothing and leaves them on the screen, Sì
    // saves them and the copies are made of the card as saved.
    void repeatWithUnsavedChanges()
    {
        // One settled card, saved before the screen opens it, so the edit below exists only on
        // screen.
        QVERIFY(archivi::ScriviFile(b->File("2025.eur"), Carta("31/10/2025", "31/10/2025", "S\xEC", "Affitto")));
        const QByteArray prima = archivi::LeggiFile(b->File("2025.eur"));
        TfrmMovimenti *card = s().frmMovimenti;
        card->lblFile->setText(b->File("2025.eur"));
        card->Mostra();
        card->cmdPrimoClick();
        card->txtImporto->setText(QStringLiteral("1100"));
        // A No to "save first?" repeats nothing: no modal opens and the file is unchanged. The
        // screen keeps the edit, reformatted from "1100" to "1100,00".
        b->dialoghi.risposte = {false};
        card->cmdRipeti->click();
        QVERIFY(b->dialoghi.Ultimo().testo.startsWith(QStringLiteral("La scheda ha modifiche non ancora salvate.")));
        QVERIFY(b->dialoghi.modali.isEmpty());
        QCOMPARE(archivi::LeggiFile(b->File("2025.eur")), prima);
        QCOMPARE(card->txtImporto->text(), QStringLiteral("1100,00"));
        // Sì: saved, then the repeat of the card as saved.
        QString importoDellaCopia;
        // One copy is requested; with Yes the card is saved first, so both record 1 and its copy
        // in record 2 carry 1100,00.
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *frm = qobject_cast<TfrmRipeti *>(d);
            QVERIFY(frm);
            frm->optVolte->setChecked(true);
            frm->spnVolte->setValue(1);
            frm->btnCrea->click();
        };
        b->dialoghi.risposte = {true};
        card->cmdRipeti->click();
        QCOMPARE(b->dialoghi.modali, QStringList{"frmRipeti"});
        const QByteArray dopo = archivi::LeggiFile(b->File("2025.eur"));
        QCOMPARE(archivi::CampoGrezzo(dopo, 1, "Importo"), QByteArray("1100,00"));
        QCOMPARE(archivi::CampoGrezzo(dopo, 2, "Importo"), QByteArray("1100,00"));
        // Ripeti again on the same card: its copies are there, so "Crea le
        // copie" asks (No by default) and No makes nothing twice.
        b->dialoghi.risposte = {false};
        card->cmdRipeti->click();
        QVERIFY2(b->dialoghi.Ultimo().testo.startsWith(QString::fromUtf8("Questa scheda ha già 1 copia")),
                 qPrintable(b->dialoghi.Ultimo().testo));
        QCOMPARE(archivi::LeggiFile(b->File("2025.eur")), dopo);
        b->dialoghi.suModale = {};
    }

    void repeatFromTheCard()
    {
        QVERIFY(archivi::ScriviFile(b->File("2025.eur"), Carta("31/10/2025", "31/10/2025", "S\xEC", "Affitto")));
        TfrmMovimenti *card = s().frmMovimenti;
        card->lblFile->setText(b->File("2025.eur"));
        card->Mostra();
        // A card not saved yet has nothing to repeat.
        card->cmdRipeti->click();
        QCOMPARE(b->dialoghi.Ultimo().tipo, QStringLiteral("avviso"));
        QVERIFY(b->dialoghi.modali.isEmpty());

        card->cmdPrimoClick();
        QStringList anteprima;
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *frm = qobject_cast<TfrmRipeti *>(d);
            QVERIFY(frm);
            QCOMPARE(frm->windowTitle(), serie::kDidascalia);
            // The preview keeps each Data on the last day of its month (31/10, 30/11, 31/12,
            // 31/01, 28/02). With chkLavorativo, a due date on a weekend moves to the following
            // Monday: 30/11/2025 is a Sunday, giving 01/12, and 31/12 is a Wednesday, so it stays.
            frm->cmbOgni->setCurrentIndex(0);
            frm->optVolte->setChecked(true);
            frm->spnVolte->setValue(4);
            frm->chkLavorativo->setChecked(true);
            anteprima = Colonna(frm->lstAnteprima->model(), 0);
            QVERIFY(frm->btnCrea->isEnabled());
            // A date that allows no copy.
            frm->optFino->setChecked(true);
            // The first copy would fall on 30/11, after the 01/11 limit, so no copy is possible:
            // Crea is disabled and the preview says so.
            frm->txtFino->setText(QStringLiteral("01/11/2025"));
            QVERIFY(!frm->btnCrea->isEnabled());
            QVERIFY(frm->lblAnteprima->text().startsWith(QStringLiteral("Nessuna copia")));
            frm->optVolte->setChecked(true);
            frm->btnCrea->click();
            QCOMPARE(frm->Fatte().size(), size_t(4));
        };
        card->cmdRipeti->click();
        QCOMPARE(b->dialoghi.modali, QStringList{"frmRipeti"});
        QCOMPARE(anteprima, (QStringList{"Data 30/11/2025   Scadenza 01/12/2025", "Data 31/12/2025   Scadenza 31/12/2025",
                                         "Data 31/01/2026   Scadenza 02/02/2026", "Data 28/02/2026   Scadenza 02/03/2026"}));
        QCOMPARE(b->dialoghi.Ultimo().tipo, QStringLiteral("informazione"));
        // Copies go to the file of their own year: 2025 holds the original plus the November and
        // December copies (3 records), and 2026 holds January and February (2).
        QCOMPARE(archivi::LeggiFile(b->File("2025.eur")).size(), 3 * archivi::kRecord);
        const QByteArray a2026 = archivi::LeggiFile(b->File("2026.eur"));
        QCOMPARE(a2026.size(), 2 * archivi::kRecord);
        // The February copy keeps its shifted due date, starts unpaid, and has a Note pointing
        // back to the original, 2025/1.
        QCOMPARE(archivi::CampoGrezzo(a2026, 2, "DataSca"), QByteArray("02/03/2026"));
        QCOMPARE(archivi::CampoGrezzo(a2026, 2, "Saldato"), QByteArray("No"));
        QCOMPARE(archivi::CampoGrezzo(a2026, 2, "Note"), QByteArray("[Serie 2025/1]"));

        // A copy changed on the card: its change goes to the later copies.
        b->dialoghi.suModale = {};
        card->cmdAvantiClick();
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("2"));
        TSchedaMovimento cambiata = card->SchedaDalloSchermo();
        cambiata.Importo = QStringLiteral("900,00");
        cambiata.ImportoSegnato = QStringLiteral("-900,00");
        // The November copy, changed only in memory to 900, is passed in; its series mark shows
        // btnAggiorna.
        TfrmRipeti frm(b->app->servizi(), nullptr, "2025", 2, cambiata);
        QVERIFY(!frm.btnAggiorna->isHidden());
        b->dialoghi.risposte = {true};
        frm.btnAggiorna->click();
        // Three cards, December, January and February, take the new amount. The November card
        // itself is not written, because cambiata was never saved, so 2025/2 stays -850,00 on
        // file.
        QCOMPARE(b->dialoghi.Ultimo().testo, QStringLiteral("Schede aggiornate: 3."));
        const QByteArray dopo = archivi::LeggiFile(b->File("2026.eur"));
        QCOMPARE(archivi::CampoGrezzo(dopo, 1, "ImportoSegnato"), QByteArray("-900,00"));
        QCOMPARE(archivi::CampoGrezzo(dopo, 2, "ImportoSegnato"), QByteArray("-900,00"));
        QCOMPARE(archivi::CampoGrezzo(archivi::LeggiFile(b->File("2025.eur")), 2, "ImportoSegnato"), QByteArray("-850,00"));
        // The card the series came from has no mark: nothing to apply.
        TfrmRipeti origine(b->app->servizi(), nullptr, "2025", 1, SchedaDalloSchermoDi(card, 1));
        QVERIFY(origine.btnAggiorna->isHidden());
        QVERIFY(origine.btnElimina->isHidden());

        // From the card of December on, the series deleted: asked with "No"
        // the default, then annulled in place, and the card shown again.
        card->cmdUltimoClick();
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("3"));
        const QByteArray prima2025 = archivi::LeggiFile(b->File("2025.eur"));
        const QByteArray prima2026 = archivi::LeggiFile(b->File("2026.eur"));
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *frm = qobject_cast<TfrmRipeti *>(d);
            QVERIFY(frm);
            QVERIFY(!frm->btnElimina->isHidden());
            // With No, the question defaults to No, names the start date, removes nothing, and
            // Eliminate stays 0.
            b->dialoghi.risposte = {false};
            frm->btnElimina->click();
            QVERIFY(b->dialoghi.Ultimo().predefinitoNo);
            QVERIFY(b->dialoghi.Ultimo().testo.contains(QStringLiteral("dal 31/12/2025 in poi")));
            QCOMPARE(archivi::LeggiFile(b->File("2025.eur")), prima2025);
            QCOMPARE(frm->Eliminate(), 0);
            b->dialoghi.risposte = {true};
            frm->btnElimina->click();
            QCOMPARE(frm->Eliminate(), 3);
        };
        card->cmdRipeti->click();
        b->dialoghi.suModale = {};
        // Deleted cards are annulled in place, not removed: both files keep their size, the first
        // two 2025 records are untouched, and the annulled ones get zero amounts and are marked
        // settled.
        QCOMPARE(b->dialoghi.Ultimo().testo, QStringLiteral("Schede eliminate: 3."));
        const QByteArray dopo2025 = archivi::LeggiFile(b->File("2025.eur"));
        QCOMPARE(dopo2025.size(), prima2025.size());
        QCOMPARE(dopo2025.left(2 * archivi::kRecord), prima2025.left(2 * archivi::kRecord));
        QCOMPARE(archivi::CampoGrezzo(dopo2025, 3, "ImportoSegnato"), QByteArray("-0,00"));
        QCOMPARE(archivi::CampoGrezzo(dopo2025, 3, "Saldato"), QByteArray("S\xEC"));
        const QByteArray dopo2026 = archivi::LeggiFile(b->File("2026.eur"));
        QCOMPARE(dopo2026.size(), prima2026.size());
        QCOMPARE(archivi::CampoGrezzo(dopo2026, 1, "Importo"), QByteArray("0,00"));
        QCOMPARE(archivi::CampoGrezzo(dopo2026, 2, "Importo"), QByteArray("0,00"));
        // The card screen is reloaded with the annulled December card: zero amount, ANNULLATA
        // prefix on the causale, settled.
        QCOMPARE(card->txtImporto->text(), QStringLiteral("0,00"));
        QVERIFY(card->txtCausale->text().startsWith(QStringLiteral("ANNULLATA - ")));
        QVERIFY(card->chkSaldato->isChecked());
    }

    void budgetView()
    {
        // Four settled expenses in 2025: Casa 800 twice, Bollette 60, Svago 12.
        QVERIFY(archivi::ScriviFile(b->File("2025.eur"), Carta("05/01/2025", "05/01/2025", "S\xEC", "Affitto", "Casa", "-800,00")
                                                             + Carta("05/02/2025", "05/02/2025", "S\xEC", "Affitto", "Casa", "-800,00")
                                                             + Carta("05/02/2025", "05/02/2025", "S\xEC", "Luce", "Bollette", "-60,00")
                                                             + Carta("05/02/2025", "05/02/2025", "S\xEC", "Cinema", "Svago", "-12,00")));
        QStringList aperte;
        // The callback collects the category of each row opened, so the test can check which rows
        // open cards.
        TfrmBudget frm(b->app->servizi(), nullptr, "2025", [&](const QString &c) { aperte << c; });
        QAbstractItemModelTester tester(frm.lstBudget->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(frm.Letto());
        // Before any budget is set, all spending falls in the single no-budget row.
        QCOMPARE(Colonna(frm.lstBudget->model(), ModelloBudget::Categoria), QStringList{budget::kSenzaBudget});

        frm.txtCategoria->setText(QStringLiteral("Casa"));
        // "1.500" uses a thousands dot. Casa is set per year, the default that optAnno shows
        // later.
        frm.txtImporto->setText(QStringLiteral("1.500"));
        frm.btnImpostaClick();
        frm.txtCategoria->setText(QStringLiteral("Bollette"));
        frm.txtImporto->setText(QStringLiteral("10"));
        // Monthly 10 for Bollette becomes 120 for the year. Casa: actual 1600 against 1500 gives
        // -100 and 1600/1500 ≈ 106.7%, shown as 107%. Bollette: 60 against 120 gives +60 and 50%.
        // Svago's 12 stays in the no-budget row.
        frm.optMese->setChecked(true);
        frm.btnImpostaClick();
        const QAbstractItemModel *m = frm.lstBudget->model();
        QCOMPARE(Colonna(m, ModelloBudget::Categoria), (QStringList{"Casa", "Bollette", budget::kSenzaBudget}));
        QCOMPARE(Colonna(m, ModelloBudget::Previsto), (QStringList{"1.500,00 €", "120,00 €", "-"}));
        QCOMPARE(Colonna(m, ModelloBudget::Consuntivo), (QStringList{"1.600,00 €", "60,00 €", "12,00 €"}));
        QCOMPARE(Colonna(m, ModelloBudget::Differenza), (QStringList{"-100,00 €", "60,00 €", "-"}));
        QCOMPARE(Colonna(m, ModelloBudget::Percentuale), (QStringList{"107%", "50%", "-"}));
        // Only the row over budget is coloured; the row under budget has no foreground at all.
        QCOMPARE(m->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0xC0, 0x39, 0x2B));
        QVERIFY(!m->index(1, 0).data(Qt::ForegroundRole).isValid());
        QCOMPARE(budget::Leggi(CartellaProgramma(b->cartella.path()), "2025").size(), size_t(2));

        // A bad amount is refused and nothing changes.
        frm.txtImporto->setText(QStringLiteral("molto"));
        frm.btnImpostaClick();
        QCOMPARE(b->dialoghi.Ultimo().tipo, QStringLiteral("avviso"));

        // A click takes the row into the fields; a double click opens its cards.
        frm.lstBudget->selectRow(1);
        // A click copies the row into the fields as set: 10,00 monthly, not the yearly 120.
        frm.lstBudgetClick();
        QCOMPARE(frm.txtCategoria->text(), QStringLiteral("Bollette"));
        QCOMPARE(frm.txtImporto->text(), QStringLiteral("10,00"));
        QVERIFY(frm.optMese->isChecked());
        frm.lstBudgetDblClick();
        // A double click on the no-budget row opens nothing, so only Bollette is recorded.
        frm.lstBudget->selectRow(2);
        frm.lstBudgetDblClick();
        QCOMPARE(aperte, QStringList{"Bollette"});

        // The arrows move the fields with the row; Return on a row opens
        // its cards and never sets another row's budget.
        frm.show();
        frm.lstBudget->setFocus();
        frm.lstBudget->selectRow(1);
        frm.lstBudget->setCurrentIndex(m->index(1, 0));
        // Moving up to Casa fills the fields as "1500,00", without the thousands dot, and selects
        // the yearly option.
        QTest::keyClick(frm.lstBudget, Qt::Key_Up);
        QCOMPARE(frm.txtCategoria->text(), QStringLiteral("Casa"));
        QCOMPARE(frm.txtImporto->text(), QStringLiteral("1500,00"));
        QVERIFY(frm.optAnno->isChecked());
        // Return opens Casa's cards and leaves every Previsto as it was.
        QTest::keyClick(frm.lstBudget, Qt::Key_Return);
        QCOMPARE(aperte, (QStringList{"Bollette", "Casa"}));
        QCOMPARE(Colonna(m, ModelloBudget::Previsto), (QStringList{"1.500,00 €", "120,00 €", "-"}));
        // The row without a budget empties the fields: Togli then acts on nothing.
        QTest::keyClick(frm.lstBudget, Qt::Key_Down);
        QTest::keyClick(frm.lstBudget, Qt::Key_Down);
        QVERIFY(frm.txtCategoria->text().isEmpty());
        frm.btnTogliClick();
        QCOMPARE(budget::Leggi(CartellaProgramma(b->cartella.path()), "2025").size(), size_t(2));
        frm.hide();

        // Removing Casa is confirmed with Yes; its 1600 joins Svago's 12 in the no-budget row,
        // giving 1612.
        b->dialoghi.risposte = {true};
        frm.txtCategoria->setText(QStringLiteral("Casa"));
        frm.btnTogliClick();
        QCOMPARE(Colonna(m, ModelloBudget::Categoria), (QStringList{"Bollette", budget::kSenzaBudget}));
        QCOMPARE(Colonna(m, ModelloBudget::Consuntivo), (QStringList{"60,00 €", "1.612,00 €"}));
    }

    // A category that differs from another only in capitals is asked about
    // (No by default: the field takes the existing name); Yes sets it.
    void budgetCategoriaSimile()
    {
        QVERIFY(archivi::ScriviFile(b->File("2025.eur"), Carta("05/01/2025", "05/01/2025", "S\xEC", "Affitto", "Affitto", "-800,00")));
        TfrmBudget frm(b->app->servizi(), nullptr, QStringLiteral("2025"));
        // Differs from the card's "Affitto" only in case. No replaces the field with the existing
        // spelling and stores nothing.
        frm.txtCategoria->setText(QStringLiteral("affitto"));
        frm.txtImporto->setText(QStringLiteral("1000"));
        b->dialoghi.risposte = {false};
        frm.btnImpostaClick();
        QVERIFY(b->dialoghi.Ultimo().testo.contains(QStringLiteral("\"Affitto\"")));
        QCOMPARE(frm.txtCategoria->text(), QStringLiteral("Affitto"));
        QVERIFY(budget::Leggi(CartellaProgramma(b->cartella.path()), "2025").empty());
        frm.btnImpostaClick(); // the existing name: nothing asked, set
        QCOMPARE(budget::Leggi(CartellaProgramma(b->cartella.path()), "2025").size(), size_t(1));
    }

    // A row of the budget opens the cards of its figure: the year's expenses of
    // exactly that category (not an income, not "Casa al mare"), with their total.
    void budgetFromTheToolsOpensTheCards()
    {
        // Only the two Casa expenses should match: the +50 income and "Casa al mare" are excluded.
        // The unpaid Tassa is still counted, so the total is -800 - 12,50 = -812,50.
        QVERIFY(archivi::ScriviFile(b->File("2025.eur"), Carta("05/01/2025", "05/01/2025", "S\xEC", "Affitto", "Casa", "-800,00")
                                                          + Carta("06/01/2025", "06/01/2025", "S\xEC", "Rimborso", "Casa", "+50,00")
                                                          + Carta("07/01/2025", "07/01/2025", "No", "Affitto", "Casa al mare", "-300,00")
                                                          + Carta("08/02/2025", "08/02/2025", "No", "Tassa", "Casa", "-12,50")));
        QVERIFY(budget::Imposta(CartellaProgramma(b->cartella.path()), "2025", {"Casa", 100000, budget::Periodo::Anno}));
        int trovate = -1;
        QString totale;
        // The three modals open in turn, each from inside the previous one, so one handler tells
        // them apart by type.
        b->dialoghi.suModale = [&](QDialog *d) {
            if (auto *anno = qobject_cast<TfrmAnno *>(d)) {
                anno->cmbAnno->setEditText(QStringLiteral("2025"));
                QTest::mouseClick(anno->btnOK, Qt::LeftButton);
            } else if (auto *frm = qobject_cast<TfrmBudget *>(d)) {
                frm->lstBudget->selectRow(0);
                frm->lstBudgetDblClick();
            } else if (auto *elenco = qobject_cast<TfrmSchedeAndamento *>(d)) {
                trovate = elenco->grdSchede->model()->rowCount();
                totale = elenco->lblTotale->text();
            }
        };
        TfrmStrumenti *strumenti = s().frmStrumenti;
        strumenti->Mostra();
        strumenti->imgBudget->click();
        QCOMPARE(b->dialoghi.modali, (QStringList{"frmAnno", "frmBudget", "frmSchedeAndamento"}));
        QCOMPARE(trovate, 2);
        QVERIFY2(totale.startsWith(QString::fromUtf8("Totale: -812,50 €")), qPrintable(totale));
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestSchermiPianificazione)
#include "test_schermi_pianificazione.moc"
