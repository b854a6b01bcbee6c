// The review screen of bank statements: the lines with their states, the
// candidates of a line to confirm, accept / new card / leave out, nothing
// written before Registra, then the cards settled and made.
#include "banco.h"
#include "estrattidiprova.h"

#include "app/schermi/frmstrumenti.h"
#include "register/schermi/frmmovimenti.h"
#include "ui/frmguida.h"
#include "archive/scansione.h"
#include "archive/scrittore.h"
#include "bank/schermi/frmestrattoconto.h"
#include "register/schermi/frmvedischeda.h"
#include "bank/schermi/frmprofilocolonne.h"
#include "bank/schermi/modelloestratto.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTableView>

namespace {

class ScegliEstrattiFinto : public IScegliEstratti
{
public:
    QList<QStringList> file;
    int chiesti = 0;
    QStringList File(QWidget *) override
    {
        ++chiesti;
        return file.isEmpty() ? QStringList() : file.takeFirst();
    }
    QString Cartella(QWidget *) override { return {}; }
};

QString Cella(ModelloEstratto *m, int riga, int colonna) { return m->data(m->index(riga, colonna)).toString(); }

TSchedaMovimento Scheda(bool entrata, const QString &importo, const QString &scadenza, const QString &controparte,
                        const QString &causale)
{
    TSchedaMovimento s;
    s.Entrata = entrata ? kSi : kNo;
    s.Uscita = entrata ? kNo : kSi;
    s.Data = QStringLiteral("02/01/2026");
    s.DataSca = scadenza;
    s.Preavviso = QStringLiteral("0");
    s.Importo = importo;
    s.ImportoSegnato = (entrata ? QStringLiteral("+") : QStringLiteral("-")) + importo;
    (entrata ? s.Pagatore : s.Beneficiario) = controparte;
    s.Causale = causale;
    s.Saldato = kNo;
    return s;
}

std::vector<TSchedaMovimento> Leggi(const QString &p)
{
    std::vector<TSchedaMovimento> r;
    ScandisciArchivio(p, [&r](const RecordGrezzo &g) {
        r.push_back(g.Scheda());
        return true;
    }, false);
    return r;
}

} // namespace

class TestEstrattoSchermi : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    Servizi &servizi() { return b->app->servizi(); }

    QString Prepara()
    {
        const std::vector<TSchedaMovimento> s = {
            Scheda(true, QStringLiteral("1220,00"), QStringLiteral("04/02/2026"), QStringLiteral("Rossi Srl"),
                   QStringLiteral("Fattura n. 17/A del 05/01/2026")),
            Scheda(false, QStringLiteral("45,99"), QStringLiteral("20/01/2026"), QStringLiteral("Ferramenta Gialli"),
                   QStringLiteral("Materiale")),
            Scheda(false, QStringLiteral("45,99"), QStringLiteral("25/01/2026"), QStringLiteral("Cartoleria Blu"),
                   QStringLiteral("Cancelleria")),
        };
        [&] { QCOMPARE(archivio::AggiungiSchede(b->File("2026.eur"), s), archivio::Esito::Riuscito); }();
        prova::Camt x;
        prova::Voce a;
        a.importo = QStringLiteral("1220.00");
        a.riferimento = QStringLiteral("R1");
        prova::Voce pos;
        pos.importo = QStringLiteral("45.99");
        pos.segno = QStringLiteral("DBIT");
        pos.riferimento = QStringLiteral("R2");
        pos.controparte = QString();
        pos.testo = QStringLiteral("PAGAMENTO POS");
        prova::Voce altra = pos;
        altra.riferimento = QStringLiteral("R3");
        altra.importo = QStringLiteral("3.00");
        altra.testo = QStringLiteral("COMMISSIONI");
        prova::Voce attesa = altra;
        attesa.riferimento = QStringLiteral("R4");
        attesa.stato = QStringLiteral("PDNG");
        x.voci = {a, pos, altra, attesa};
        const QString f = b->File("gennaio.xml");
        QFile file(f);
        [&] {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(prova::Xml(x));
        }();
        return f;
    }

private slots:
    void init() { b = std::make_unique<Banco>(); }
    void cleanup() { b.reset(); }

    void rivediPoiRegistra()
    {
        const QString f = Prepara();
        ScegliEstrattiFinto scegli;
        scegli.file << QStringList{f};
        TfrmEstrattoConto frm(servizi(), nullptr, &scegli);
        QAbstractItemModelTester tester(frm.Modello(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        frm.show();
        QTRY_COMPARE(scegli.chiesti, 1); // the file choice opens at once
        ModelloEstratto *m = frm.Modello();
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(Cella(m, 0, ModelloEstratto::Stato), QStringLiteral("saldata"));
        QCOMPARE(Cella(m, 0, ModelloEstratto::Schede), QStringLiteral("2026/1"));
        QCOMPARE(Cella(m, 1, ModelloEstratto::Stato), QStringLiteral("da confermare"));
        QCOMPARE(Cella(m, 1, ModelloEstratto::Schede), QStringLiteral("2026/2, 2026/3"));
        QCOMPARE(Cella(m, 2, ModelloEstratto::Stato), QStringLiteral("nuova"));
        QCOMPARE(Cella(m, 3, ModelloEstratto::Stato), QStringLiteral("in attesa"));
        QCOMPARE(Cella(m, 1, ModelloEstratto::Importo), QStringLiteral("-45,99"));
        QVERIFY(m->data(m->index(1, 0), Qt::ForegroundRole).isValid());
        QVERIFY(frm.cmdRegistra->isEnabled());
        QVERIFY(frm.findChild<QLabel *>("lblRiepilogo")->text().contains(QStringLiteral("da confermare: 1")));

        // The line to confirm: its two candidates, the second one accepted.
        frm.grdEstratto->selectRow(1);
        QCOMPARE(frm.cboCandidati->count(), 2);
        QVERIFY(frm.cboCandidati->itemText(1).contains(QStringLiteral("Cartoleria Blu")));
        frm.cboCandidati->setCurrentIndex(1);
        QTest::mouseClick(frm.cmdAccetta, Qt::LeftButton);
        QCOMPARE(Cella(m, 1, ModelloEstratto::Stato), QStringLiteral("saldata"));
        QCOMPARE(Cella(m, 1, ModelloEstratto::Schede), QStringLiteral("2026/3"));
        // The commissions left out; the pending line cannot be changed.
        frm.grdEstratto->selectRow(2);
        QTest::mouseClick(frm.cmdEscludi, Qt::LeftButton);
        QCOMPARE(Cella(m, 2, ModelloEstratto::Stato), QStringLiteral("esclusa"));
        frm.grdEstratto->selectRow(3);
        QVERIFY(!frm.cmdNuova->isEnabled() && !frm.cmdEscludi->isEnabled() && !frm.cmdAccetta->isEnabled());

        // The focus passing through the profile, and Return there, keep the
        // choices: no reading again, no button pressed.
        frm.txtProfilo->setFocus();
        QTest::keyClick(frm.txtProfilo, Qt::Key_Return);
        frm.grdEstratto->setFocus();
        QCOMPARE(Cella(m, 1, ModelloEstratto::Schede), QStringLiteral("2026/3"));
        QCOMPARE(Cella(m, 2, ModelloEstratto::Stato), QStringLiteral("esclusa"));
        // Another profile asks first (No by default): No keeps the choices and the profile.
        b->dialoghi.risposte = {false};
        frm.txtProfilo->setText(QStringLiteral("Altra banca"));
        frm.txtProfilo->setFocus();
        QTest::keyClick(frm.txtProfilo, Qt::Key_Return);
        QVERIFY(b->dialoghi.Ultimo().testo.startsWith(QStringLiteral("Rileggendo gli estratti le scelte fatte")));
        QCOMPARE(frm.txtProfilo->text(), QString());
        QCOMPARE(Cella(m, 2, ModelloEstratto::Stato), QStringLiteral("esclusa"));

        // Nothing written yet.
        QCOMPARE(Leggi(b->File("2026.eur"))[0].Saldato, kNo);
        QTest::mouseClick(frm.cmdRegistra, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QStringLiteral("informazione"));
        QCOMPARE(b->dialoghi.Ultimo().testo, QStringLiteral("Schede saldate: 2. Nuove schede: 0."));
        const std::vector<TSchedaMovimento> dopo = Leggi(b->File("2026.eur"));
        QCOMPARE(dopo.size(), size_t(3));
        QCOMPARE(dopo[0].Saldato, kSi);
        QCOMPARE(dopo[1].Saldato, kNo);
        QCOMPARE(dopo[2].Saldato, kSi);
        QCOMPARE(frm.result(), int(QDialog::Accepted));
    }

    // F3 (and its button) goes to the next line to confirm after the chosen one, from the top at the end;
    // none left: nothing to go to.
    void prossimaDaConfermare()
    {
        const QString f = Prepara();
        ScegliEstrattiFinto scegli;
        TfrmEstrattoConto frm(servizi(), nullptr, &scegli);
        frm.Aggiungi({f});
        frm.show();
        QVERIFY(Banco::Attiva(&frm));
        QVERIFY(frm.cmdProssima->isEnabled());
        frm.grdEstratto->selectRow(2);
        QTest::keyClick(&frm, Qt::Key_F3);
        QCOMPARE(frm.grdEstratto->currentIndex().row(), 1);
        frm.grdEstratto->selectRow(0);
        QTest::mouseClick(frm.cmdProssima, Qt::LeftButton);
        QCOMPARE(frm.grdEstratto->currentIndex().row(), 1);
        // Confirmed: no line left to confirm.
        QTest::mouseClick(frm.cmdNuova, Qt::LeftButton);
        QVERIFY(!frm.cmdProssima->isEnabled());
    }

    // Sorted by a column: the lines to confirm first by state, amounts as numbers; an action on a
    // sorted line acts on that line's bank line.
    void ordinaPerColonna()
    {
        const QString f = Prepara();
        ScegliEstrattiFinto scegli;
        TfrmEstrattoConto frm(servizi(), nullptr, &scegli);
        frm.Aggiungi({f});
        QAbstractItemModel *vista = frm.grdEstratto->model();
        const auto cella = [&](int r, int c) { return vista->index(r, c).data().toString(); };
        frm.grdEstratto->sortByColumn(ModelloEstratto::Stato, Qt::AscendingOrder);
        QCOMPARE(cella(0, ModelloEstratto::Stato), QStringLiteral("da confermare"));
        QCOMPARE(cella(0, ModelloEstratto::Importo), QStringLiteral("-45,99"));
        frm.grdEstratto->sortByColumn(ModelloEstratto::Importo, Qt::AscendingOrder);
        QStringList importi;
        for (int r = 0; r < vista->rowCount(); ++r)
            importi << cella(r, ModelloEstratto::Importo);
        QCOMPARE(importi, (QStringList{"-45,99", "-3,00", "-3,00", "+1220,00"}));
        // Left out on the sorted list: the commissions' line, not the one at that place in the statement.
        // Equal amounts keep the statement's order: the commissions (third line) before the pending one.
        frm.grdEstratto->selectRow(1);
        QCOMPARE(cella(1, ModelloEstratto::Stato), QStringLiteral("nuova"));
        QTest::mouseClick(frm.cmdEscludi, Qt::LeftButton);
        const auto &voci = frm.Modello()->Anteprima().voci;
        QCOMPARE(voci[2].stato, banca::Stato::Esclusa);
        QCOMPARE(voci[0].stato, banca::Stato::Saldata);
        QCOMPARE(voci[1].stato, banca::Stato::DaConfermare);
        QCOMPARE(voci[3].stato, banca::Stato::InAttesa);
    }

    // A card changed by another program before Registra: nothing written, the statement read
    // again, and the user's choices put back on its lines.
    void sceltaRestaDopoUnaRilettura()
    {
        const QString f = Prepara();
        ScegliEstrattiFinto scegli;
        TfrmEstrattoConto frm(servizi(), nullptr, &scegli);
        frm.Aggiungi({f});
        frm.grdEstratto->selectRow(2);
        QTest::mouseClick(frm.cmdEscludi, Qt::LeftButton);
        frm.grdEstratto->selectRow(1);
        frm.cboCandidati->setCurrentIndex(1);
        QTest::mouseClick(frm.cmdAccetta, Qt::LeftButton);
        // Another program settles card 1 meanwhile.
        QByteArray archivio = archivi::LeggiFile(b->File("2026.eur"));
        const int saldato = archivi::Offset("Saldato");
        archivio[saldato] = 2;
        archivio[saldato + 1] = 'S';
        archivio[saldato + 2] = '\xEC';
        QVERIFY(archivi::ScriviFile(b->File("2026.eur"), archivio));
        QTest::mouseClick(frm.cmdRegistra, Qt::LeftButton);
        QVERIFY(b->dialoghi.Ultimo().testo.contains(QStringLiteral("modificate da un altro programma")));
        const auto &voci = frm.Modello()->Anteprima().voci;
        QCOMPARE(voci[2].stato, banca::Stato::Esclusa);
        QCOMPARE(voci[1].stato, banca::Stato::Saldata);
        QCOMPARE(frm.Modello()->Anteprima().aperte[size_t(voci[1].schede[0])].numero, 3);
        // Registered now, as chosen.
        QTest::mouseClick(frm.cmdRegistra, Qt::LeftButton);
        const std::vector<TSchedaMovimento> dopo = Leggi(b->File("2026.eur"));
        QCOMPARE(dopo.size(), size_t(3));
        QCOMPARE(dopo[2].Saldato, kSi);
        QCOMPARE(dopo[1].Saldato, kNo);
    }

    // The chosen files taken off the list: asked first (No keeps them), nothing registered.
    void svuotaElenco()
    {
        const QString f = Prepara();
        ScegliEstrattiFinto scegli;
        TfrmEstrattoConto frm(servizi(), nullptr, &scegli);
        frm.Aggiungi({f});
        QCOMPARE(frm.Modello()->rowCount(), 4);
        b->dialoghi.risposte = {false};
        frm.cmdSvuota->click();
        QCOMPARE(frm.Modello()->rowCount(), 4);
        b->dialoghi.risposte = {true};
        frm.cmdSvuota->click();
        QCOMPARE(frm.Modello()->rowCount(), 0);
        QVERIFY(!frm.cmdRegistra->isEnabled());
        QCOMPARE(Leggi(b->File("2026.eur"))[0].Saldato, kNo);
    }

    void nuovaSchedaDaUnaRigaDaConfermare()
    {
        const QString f = Prepara();
        ScegliEstrattiFinto scegli;
        TfrmEstrattoConto frm(servizi(), nullptr, &scegli);
        frm.Aggiungi({f});
        frm.grdEstratto->selectRow(1);
        QTest::mouseClick(frm.cmdNuova, Qt::LeftButton);
        QCOMPARE(Cella(frm.Modello(), 1, ModelloEstratto::Stato), QStringLiteral("nuova"));
        QTest::mouseClick(frm.cmdRegistra, Qt::LeftButton);
        const std::vector<TSchedaMovimento> dopo = Leggi(b->File("2026.eur"));
        QCOMPARE(dopo.size(), size_t(5)); // the POS line and the commissions
        QCOMPARE(dopo[3].Importo, QStringLiteral("45,99"));
        QCOMPARE(dopo[3].Saldato, kSi);
        QCOMPARE(dopo[1].Saldato, kNo);
    }

    void fileRifiutatoDetto()
    {
        QFile rotto(b->File("rotto.xml"));
        QVERIFY(rotto.open(QIODevice::WriteOnly));
        rotto.write("<Document>");
        rotto.close();
        ScegliEstrattiFinto scegli;
        TfrmEstrattoConto frm(servizi(), nullptr, &scegli);
        frm.Aggiungi({b->File("rotto.xml")});
        QCOMPARE(b->dialoghi.Ultimo().tipo, QStringLiteral("avviso"));
        QVERIFY(b->dialoghi.Ultimo().testo.contains(QStringLiteral("XML non valido")));
        QVERIFY(!frm.cmdRegistra->isEnabled());
    }

    // From the card: the statement registered, the card on screen shown as it is now (settled).
    void dallaScheda()
    {
        const QString f = Prepara();
        TfrmMovimenti *card = b->schermi().frmMovimenti;
        card->lblFile->setText(b->File("2026.eur"));
        QTest::mouseClick(card->cmdPrimo, Qt::LeftButton);
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("1"));
        QVERIFY(!card->chkSaldato->isChecked());
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *frm = qobject_cast<TfrmEstrattoConto *>(d);
            QVERIFY(frm);
            frm->Aggiungi({f});
            QTest::mouseClick(frm->cmdRegistra, Qt::LeftButton);
        };
        QTest::mouseClick(card->cmdEstratto, Qt::LeftButton);
        QCOMPARE(b->dialoghi.modali.last(), QStringLiteral("frmEstrattoConto"));
        QVERIFY(card->chkSaldato->isChecked());
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("1"));
    }

    // Unsaved changes on the card: asked before the review reads the card again;
    // No opens nothing and keeps them, Yes saves them and the review settles the saved card.
    void dallaSchedaConModifiche()
    {
        const QString f = Prepara();
        TfrmMovimenti *card = b->schermi().frmMovimenti;
        card->lblFile->setText(b->File("2026.eur"));
        QTest::mouseClick(card->cmdPrimo, Qt::LeftButton);
        card->txtPromemoria->setText(QStringLiteral("chiamare il cliente"));
        card->txtBeneficiario->setText(QStringLiteral("Rossi Caff\u00E8"));
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *frm = qobject_cast<TfrmEstrattoConto *>(d);
            QVERIFY(frm);
            frm->Aggiungi({f});
            QTest::mouseClick(frm->cmdRegistra, Qt::LeftButton);
        };
        b->dialoghi.risposte = {false};
        QTest::mouseClick(card->cmdEstratto, Qt::LeftButton);
        QVERIFY(!b->dialoghi.modali.contains(QStringLiteral("frmEstrattoConto")));
        QCOMPARE(card->txtPromemoria->text(), QStringLiteral("chiamare il cliente"));
        b->dialoghi.risposte = {true, true, true};
        QTest::mouseClick(card->cmdEstratto, Qt::LeftButton);
        QVERIFY2(!b->dialoghi.modali.isEmpty(), qPrintable(b->dialoghi.Ultimo().testo));
        QCOMPARE(b->dialoghi.modali.last(), QStringLiteral("frmEstrattoConto"));
        QVERIFY(card->chkSaldato->isChecked());
        QCOMPARE(card->txtPromemoria->text(), QStringLiteral("chiamare il cliente"));
        QCOMPARE(Leggi(b->File("2026.eur"))[0].Promemoria, QStringLiteral("chiamare il cliente"));
    }

    // A double click or Return on a line shows, read only, the card it is
    // about: the one it settles, the candidate chosen, the new card it would make.
    void schedaDellaRiga()
    {
        const QString f = Prepara();
        ScegliEstrattiFinto scegli;
        scegli.file << QStringList{f};
        QList<qint64> viste;
        QStringList causali;
        servizi().vediScheda = [&](QWidget *, const TSchedaMovimento &s, qint64 n) {
            viste << n;
            causali << s.Causale;
        };
        TfrmEstrattoConto frm(servizi(), nullptr, &scegli);
        frm.show();
        QTRY_COMPARE(scegli.chiesti, 1);
        const auto cella = [&](int riga) {
            return frm.grdEstratto->visualRect(frm.grdEstratto->model()->index(riga, 1)).center();
        };
        frm.grdEstratto->selectRow(0); // settles 2026/1
        QTest::mouseClick(frm.grdEstratto->viewport(), Qt::LeftButton, {}, cella(0));
        QTest::mouseDClick(frm.grdEstratto->viewport(), Qt::LeftButton, {}, cella(0));
        frm.grdEstratto->selectRow(1); // to confirm: the second candidate chosen
        frm.cboCandidati->setCurrentIndex(1);
        QTest::keyClick(frm.grdEstratto, Qt::Key_Return);
        frm.grdEstratto->selectRow(2); // new: the card it would make
        QTest::keyClick(frm.grdEstratto, Qt::Key_Return);
        QCOMPARE(viste, (QList<qint64>{1, 3, 0}));
        QVERIFY2(causali.value(2).contains(QStringLiteral("COMMISSIONI")), qPrintable(causali.value(2)));
        QCOMPARE(Cella(frm.Modello(), 1, ModelloEstratto::Stato), QStringLiteral("da confermare")); // nothing chosen so
        servizi().vediScheda = nullptr;
        // The card not written yet is shown without a number.
        const TfrmVediScheda nuova(servizi(), nullptr, TSchedaMovimento{}, 0);
        QCOMPARE(nuova.windowTitle(), QStringLiteral(" Finorda - Nuova scheda (non ancora registrata)"));
        const TfrmVediScheda scritta(servizi(), nullptr, TSchedaMovimento{}, 3);
        QCOMPARE(scritta.windowTitle(), QStringLiteral(" Finorda - Scheda n. 3"));
    }

    // Choices not registered are not lost without a question (Esc, Annulla,
    // the window's closing), and the keys stay on the list after a choice.
    void scelteNonPerseChiudendo()
    {
        const QString f = Prepara();
        ScegliEstrattiFinto scegli;
        scegli.file << QStringList{f};
        TfrmEstrattoConto frm(servizi(), nullptr, &scegli);
        frm.show();
        QTRY_COMPARE(scegli.chiesti, 1);
        // The band's commands are tabbed through in the order they stand.
        QCOMPARE(frm.cmdFile->x() < frm.cmdCartella->x() && frm.cmdCartella->x() < frm.cmdSvuota->x()
                     && frm.cmdSvuota->x() < frm.cmdGuida->x(),
                 true);
        QCOMPARE(frm.cmdCartella->nextInFocusChain(), static_cast<QWidget *>(frm.cmdSvuota));
        QCOMPARE(frm.cmdSvuota->nextInFocusChain(), static_cast<QWidget *>(frm.cmdGuida));
        frm.grdEstratto->selectRow(2);
        QTest::mouseClick(frm.cmdEscludi, Qt::LeftButton);
        QCOMPARE(Cella(frm.Modello(), 2, ModelloEstratto::Stato), QStringLiteral("esclusa"));
        QCOMPARE(frm.focusWidget(), static_cast<QWidget *>(frm.grdEstratto));
        // A profile saved from "Colonne..." asks before reading again: No keeps the choice.
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *p = qobject_cast<TfrmProfiloColonne *>(d);
            QVERIFY(p);
            p->txtNome->setText(QStringLiteral("Altra"));
            p->spnData->setValue(1);
            p->spnImporto->setValue(2);
            QTest::mouseClick(p->cmdSalva, Qt::LeftButton);
        };
        b->dialoghi.risposte = {false};
        QTest::mouseClick(frm.cmdColonne, Qt::LeftButton);
        QVERIFY(b->dialoghi.Ultimo().testo.startsWith(QStringLiteral("Rileggendo gli estratti")));
        QCOMPARE(Cella(frm.Modello(), 2, ModelloEstratto::Stato), QStringLiteral("esclusa"));
        QCOMPARE(frm.txtProfilo->text(), QString());
        b->dialoghi.suModale = nullptr;
        const auto chieste = b->dialoghi.detti.size();
        b->dialoghi.risposte = {false};
        QTest::keyClick(frm.grdEstratto, Qt::Key_Escape);
        QCOMPARE(b->dialoghi.detti.size(), chieste + 1);
        QVERIFY(b->dialoghi.Ultimo().testo.contains(QStringLiteral("non sono state registrate")));
        QVERIFY(frm.isVisible());
        b->dialoghi.risposte = {true};
        QTest::mouseClick(frm.cmdAnnulla, Qt::LeftButton);
        QVERIFY(!frm.isVisible());
        QCOMPARE(frm.result(), int(QDialog::Rejected));
        QCOMPARE(Leggi(b->File("2026.eur"))[0].Saldato, kNo); // nothing written
    }

    // A bank the program does not know: its columns said once, kept as a named profile.
    void profiloDiColonne()
    {
        QFile csv(b->File("banca.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("Giorno|Cosa|Chi|Euro\n15/01/2026;Pagamento;ROSSI;-7,00\n16/01/2026;Incasso;BIANCHI;8,00\n");
        csv.close();
        ScegliEstrattiFinto scegli;
        TfrmEstrattoConto frm(servizi(), nullptr, &scegli);
        frm.Aggiungi({b->File("banca.csv")});
        QVERIFY(b->dialoghi.Ultimo().testo.contains(QStringLiteral("intestazione delle colonne non riconosciuta")));
        QCOMPARE(frm.Modello()->rowCount(), 0);
        QString esempio;
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *p = qobject_cast<TfrmProfiloColonne *>(d);
            QVERIFY(p);
            esempio = p->txtEsempio->toPlainText();
            QTest::mouseClick(p->cmdSalva, Qt::LeftButton); // no name yet: refused
            // A name the settings file cannot hold as a section's: refused.
            p->txtNome->setText(QStringLiteral("Banca]x"));
            p->spnData->setValue(1);
            p->spnImporto->setValue(4);
            QTest::mouseClick(p->cmdSalva, Qt::LeftButton);
            QCOMPARE(p->result(), 0);
            QVERIFY2(b->dialoghi.Ultimo().testo.contains(u']'), qPrintable(b->dialoghi.Ultimo().testo));
            p->spnData->setValue(0);
            p->spnImporto->setValue(0);
            p->txtNome->setText(QStringLiteral("Banca del paese"));
            QTest::mouseClick(p->cmdSalva, Qt::LeftButton); // no columns yet: refused
            QCOMPARE(p->result(), 0);
            // One column for the date and the amount: refused.
            p->spnData->setValue(4);
            p->spnImporto->setValue(4);
            QTest::mouseClick(p->cmdSalva, Qt::LeftButton);
            QCOMPARE(p->result(), 0);
            QVERIFY2(b->dialoghi.Ultimo().testo.contains(QStringLiteral("stessa colonna")),
                     qPrintable(b->dialoghi.Ultimo().testo));
            p->spnData->setValue(1);
            p->spnDescrizione->setValue(2);
            p->spnControparte->setValue(3);
            p->spnImporto->setValue(4);
            QTest::mouseClick(p->cmdSalva, Qt::LeftButton);
        };
        // A name typed, then "Colonne...": the dialog opens for that name, no
        // reading again nor warning that such a profile does not exist yet.
        frm.show();
        frm.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        const auto dette = b->dialoghi.detti.size();
        frm.txtProfilo->setFocus();
        frm.txtProfilo->setText(QStringLiteral("Banca nuova"));
        frm.cmdColonne->setFocus(Qt::MouseFocusReason);
        QCOMPARE(b->dialoghi.detti.size(), dette);
        QTest::mouseClick(frm.cmdColonne, Qt::LeftButton);
        // The file named first, then its lines as they are.
        QVERIFY2(esempio.startsWith(QStringLiteral("banca.csv\n\nGiorno|Cosa|Chi|Euro\n15/01/2026;Pagamento")),
                 qPrintable(esempio));
        QCOMPARE(frm.txtProfilo->text(), QStringLiteral("Banca del paese"));
        QCOMPARE(frm.Modello()->rowCount(), 2);
        QCOMPARE(Cella(frm.Modello(), 1, ModelloEstratto::Controparte), QStringLiteral("BIANCHI"));
        QCOMPARE(Cella(frm.Modello(), 1, ModelloEstratto::Importo), QStringLiteral("+8,00"));
        const auto salvato = banca::LeggiProfilo(servizi().cartella, QStringLiteral("Banca del paese"));
        QVERIFY(salvato);
        QCOMPARE(salvato->importo, 4);
    }

    // The help page of the review: its own text.
    void guida()
    {
        ScegliEstrattiFinto scegli;
        TfrmEstrattoConto frm(servizi(), nullptr, &scegli);
        QString testo;
        b->dialoghi.suModale = [&](QDialog *d) {
            if (auto *g = qobject_cast<TfrmGuida *>(d))
                testo = g->lblTitolo->text() + QLatin1Char('|') + g->txtGuida->toPlainText();
        };
        QTest::mouseClick(frm.cmdGuida, Qt::LeftButton);
        QVERIFY2(testo.startsWith(QStringLiteral("Estratto conto.|")), qPrintable(testo.left(80)));
        QVERIFY(testo.contains(QStringLiteral("già importata")));
        QVERIFY(testo.contains(QStringLiteral("da 60 giorni prima a 20 giorni dopo")));
    }

    void dagliStrumenti()
    {
        TfrmStrumenti *s = static_cast<TfrmStrumenti *>(b->schermi().frmStrumenti);
        bool aperto = false;
        b->dialoghi.suModale = [&](QDialog *d) { aperto = qobject_cast<TfrmEstrattoConto *>(d) != nullptr; };
        QTest::mouseClick(s->imgEstratto, Qt::LeftButton);
        QVERIFY(aperto);
        QCOMPARE(b->dialoghi.modali.last(), QStringLiteral("frmEstrattoConto"));
    }
};

QTEST_MAIN(TestEstrattoSchermi)
#include "test_estratto_schermi.moc"
