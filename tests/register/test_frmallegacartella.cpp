/*
 * GUI tests for the three-slot attachment dialog, driven both directly and as the movements card
 * opens it. The Banco harness stands in for the user: scegliFile.risposte queues the paths the
 * file chooser returns, with an empty queue meaning cancel, and chiesti records each request;
 * dialoghi.suModale runs inside each modal dialog while it is open, detti records the messages
 * shown, and shell.aperti records what Apri hands to the desktop. The tests cover layout and tab
 * order, immediate copying on choice, trimming between card labels and dialog fields, write-back
 * only when the card is the caller, and names leaving the folder that must neither open nor write.
 */
#include "ui/cornice.h"
#include "banco.h"

#include "archive/archivio.h"
#include "register/allegati.h"
#include "register/schermi/frmallegacartella.h"
#include "../einvoice/fatturediprova.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using archivi::CampoGrezzo;

class TestFrmAllegaCartella : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    // Kept apart from the harness's program folder, so chosen documents are never inside
    // Documenti_Allegati to begin with.
    QTemporaryDir altrove; // where the user's documents lie
    TfrmMovimenti *card() { return b->schermi().frmMovimenti; }
    QString Allegati() const { return b->File("Documenti_Allegati"); }
    QString Documento(const QString &nome, const QByteArray &contenuto)
    {
        const QString p = altrove.filePath(nome);
        // Returns the path even if the write failed; tests rely on later content checks to notice.
        archivi::ScriviFile(p, contenuto);
        return p;
    }
    static QByteArray Leggi(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
    }
    // Collects only the texts of confirmation messages, leaving out any other kind the harness
    // recorded.
    QStringList Conferme() const
    {
        QStringList c;
        for (const Detto &d : b->dialoghi.detti)
            if (d.tipo == "conferma")
                c << d.testo;
        return c;
    }
    // Opens the 2025 year from the movements menu, which must leave the card visible; tests that
    // use the card call this first.
    void ApriAnno()
    {
        TfrmMenuMovimenti *anno = b->schermi().frmMenuMovimenti;
        anno->Mostra();
        anno->txtAnnoPreventivi->setText("2025");
        QTest::mouseClick(anno->btnApriPreventivi, Qt::LeftButton);
        QVERIFY(card()->isVisible());
    }
    // A dialog made as the card makes it, to drive it directly.
    std::unique_ptr<TfrmAllegaCartella> Dialogo()
    {
        // Setting lblMemory to "movimenti" marks the card as the caller, which Applica checks
        // before writing back to the card.
        auto f = std::make_unique<TfrmAllegaCartella>(b->app->servizi(), card(), card());
        f->lblMemory->setText("movimenti");
        return f;
    }
    struct Slot {
        QLineEdit *txtFile, *txtDesc;
        QPushButton *btnSfoglia, *btnApri;
        ImmagineComando *imgCancella;
    };
    // Maps a slot number to its widgets; any number other than 1 or 2 yields slot 3.
    static Slot Riquadro(TfrmAllegaCartella *f, int n)
    {
        switch (n) {
        case 1:
            return {f->txtFile01, f->txtDesc01, f->btnSfoglia01, f->btnApri01, f->imgCancella01};
        case 2:
            return {f->txtFile02, f->txtDesc02, f->btnSfoglia02, f->btnApri02, f->imgCancella02};
        default:
            return {f->txtFile03, f->txtDesc03, f->btnSfoglia03, f->btnApri03, f->imgCancella03};
        }
    }

private slots:
    void init()
    {
        // A fresh harness per test, so queued answers, recorded dialogs and files never carry
        // over; cleanup destroys it.
        b = std::make_unique<Banco>();
        QVERIFY(altrove.isValid());
    }
    void cleanup() { b.reset(); }

    void screen()
    {
        auto f = Dialogo();
        QCOMPARE(f->objectName(), QString("frmAllegaCartella"));
        QCOMPARE(f->windowTitle(), QString(" Allega file"));
        // The client area, not the outer frame size, is what gets checked.
        QCOMPARE(cornice::AreaCliente(f.get()), QSize(634, 534));
        QVERIFY(!f->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!f->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
        const QList<QLabel *> campi = {f->lblCampo01, f->lblCampo02, f->lblCampo03,
                                       f->lblCampo04, f->lblCampo05, f->lblCampo06};
        const QStringList testi = {"Nome 1° file allegato:", "Descrizione 1° file allegato:",
                                   "Nome 2° file allegato:", "Descrizione 2° file allegato:",
                                   "Nome 3° file allegato:", "Descrizione 3° file allegato:"};
        for (int i = 0; i < 6; ++i) {
            // Label names are the number padded to two digits, lblCampo01 to lblCampo06.
            QCOMPARE(campi[i]->objectName(), QString("lblCampo%1").arg(i + 1, 2, 10, QLatin1Char('0')));
            QCOMPARE(campi[i]->text(), testi[i]);
        }
        for (int n = 1; n <= 3; ++n) {
            const Slot s = Riquadro(f.get(), n);
            const QString nn = QString("0%1").arg(n);
            QCOMPARE(s.txtFile->objectName(), "txtFile" + nn);
            QCOMPARE(s.txtDesc->objectName(), "txtDesc" + nn);
            QCOMPARE(s.btnSfoglia->objectName(), "btnSfoglia" + nn);
            QCOMPARE(s.btnApri->objectName(), "btnApri" + nn);
            QCOMPARE(s.imgCancella->objectName(), "imgCancella" + nn);
            QVERIFY(s.txtFile->isReadOnly());
            QVERIFY(s.txtFile->font().bold());
            QVERIFY(!s.txtDesc->isReadOnly());
            QVERIFY(s.txtDesc->font().bold());
            QCOMPARE(s.btnSfoglia->text(), QString("Sfoglia..."));
            QCOMPARE(s.btnApri->text(), QString("Apri"));
            // With empty names, no Apri button starts enabled.
            QVERIFY(!s.btnApri->isEnabled());
            // The clear picture sits right of the name field, in the same frame.
            QCOMPARE(s.imgCancella->parentWidget(), s.txtFile->parentWidget());
            // The clear picture begins at or after the right edge of the name field.
            QVERIFY(s.imgCancella->geometry().left() >= s.txtFile->geometry().right());
            QVERIFY(qobject_cast<QFrame *>(s.txtFile->parentWidget()));
        }
        QCOMPARE(f->btnApplica->objectName(), QString("btnApplica"));
        QCOMPARE(f->btnApplica->text(), QString("Applica e chiudi"));
        QCOMPARE(f->btnAnnulla->objectName(), QString("btnAnnulla"));
        QCOMPARE(f->btnAnnulla->text(), QString("Annulla"));
        QVERIFY(f->lblMemory->isHidden());
        QCOMPARE(f->lblMemory->objectName(), QString("lblMemory"));
        // Slots one under the other.
        QVERIFY(f->txtFile01->mapTo(f.get(), QPoint()).y() < f->txtFile02->mapTo(f.get(), QPoint()).y());
        QVERIFY(f->txtFile02->mapTo(f.get(), QPoint()).y() < f->txtFile03->mapTo(f.get(), QPoint()).y());
    }

    void tabOrder()
    {
        auto f = Dialogo();
        QStringList ordine;
        QWidget *w = f->txtFile01;
        // Walks the focus chain from txtFile01 until it comes back round, keeping only widgets
        // that accept Tab focus, so labels and frames drop out.
        do {
            if (w->focusPolicy() & Qt::TabFocus)
                ordine << w->objectName();
            w = w->nextInFocusChain();
        } while (w != f->txtFile01);
        QCOMPARE(ordine, QStringList({"txtFile01", "imgCancella01", "btnSfoglia01", "btnApri01", "txtDesc01",
                                      "txtFile02", "imgCancella02", "btnSfoglia02", "btnApri02", "txtDesc02",
                                      "txtFile03", "imgCancella03", "btnSfoglia03", "btnApri03", "txtDesc03",
                                      "btnApplica", "btnAnnulla"}));
    }

    void apriFollowsTheName_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("abilitato");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "    " << false;
        QTest::newRow("tab") << "\t" << false;
        QTest::newRow("name") << "a.pdf" << true;
        QTest::newRow("name in blanks") << " a.pdf " << true;
    }
    void apriFollowsTheName()
    {
        QFETCH(QString, nome);
        QFETCH(bool, abilitato);
        auto f = Dialogo();
        for (int n = 1; n <= 3; ++n) {
            const Slot s = Riquadro(f.get(), n);
            // Starting from an enabled state makes each row test a real change of state.
            s.txtFile->setText("prima.pdf");
            QVERIFY(s.btnApri->isEnabled());
            s.txtFile->setText(nome);
            QCOMPARE(s.btnApri->isEnabled(), abilitato);
            // The other slots are left alone.
            for (int m = 1; m <= 3; ++m)
                if (m != n)
                    QCOMPARE(Riquadro(f.get(), m).btnApri->isEnabled(), !Riquadro(f.get(), m).txtFile->text().trimmed().isEmpty());
        }
    }

    void clearPictureEmptiesOnlyTheName()
    {
        QVERIFY(QDir().mkpath(Allegati()));
        QVERIFY(archivi::ScriviFile(Allegati() + "/a.pdf", "a"));
        auto f = Dialogo();
        for (int n = 1; n <= 3; ++n) {
            const Slot s = Riquadro(f.get(), n);
            s.txtFile->setText("a.pdf");
            s.txtDesc->setText("Ricevuta");
        }
        const Slot s = Riquadro(f.get(), 2);
        // Clicking the picture must empty only the middle slot's name.
        QTest::mouseClick(s.imgCancella, Qt::LeftButton);
        QVERIFY(s.txtFile->text().isEmpty());
        QVERIFY(!s.btnApri->isEnabled());
        QCOMPARE(s.txtDesc->text(), QString("Ricevuta"));
        QCOMPARE(f->txtFile01->text(), QString("a.pdf"));
        QCOMPARE(f->txtFile03->text(), QString("a.pdf"));
        QVERIFY(f->btnApri01->isEnabled());
        // Clearing a slot forgets the name but never deletes the attached file.
        QCOMPARE(Leggi(Allegati() + "/a.pdf"), QByteArray("a"));
    }

    // The card fills the dialog from its hidden labels; "Applica e chiudi" writes back.
    void openedFromTheCardAndAppliedBack()
    {
        ApriAnno();
        card()->lblFile01->setText("  ricevuta.pdf ");
        card()->lblDesc01->setText(" Ricevuta affitto  ");
        card()->lblFile02->setText("   ");
        card()->lblDesc02->setText("");
        card()->lblFile03->setText("contratto.odt");
        card()->lblDesc03->setText("Contratto");
        QString memoria;
        QList<bool> abilitati;
        // Runs while the dialog is modal; the QVERIFY and QCOMPARE failures here return only from
        // the lambda, so the later checks on what it captured still run.
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *f = qobject_cast<TfrmAllegaCartella *>(d);
            QVERIFY(f);
            QCOMPARE(f->parentWidget(), card());
            memoria = f->lblMemory->text();
            QCOMPARE(f->txtFile01->text(), QString("ricevuta.pdf"));
            QCOMPARE(f->txtDesc01->text(), QString("Ricevuta affitto"));
            // A blank-only card label shows as an empty field, and its Apri is disabled.
            QCOMPARE(f->txtFile02->text(), QString(""));
            QCOMPARE(f->txtFile03->text(), QString("contratto.odt"));
            QCOMPARE(f->txtDesc03->text(), QString("Contratto"));
            abilitati = {f->btnApri01->isEnabled(), f->btnApri02->isEnabled(), f->btnApri03->isEnabled()};
            f->txtDesc01->setText("  Ricevuta marzo ");
            f->txtFile02->setText(" foto.jpg  ");
            f->txtDesc02->setText("\tFoto ");
            // Clears slot 3's name while keeping its description, then applies.
            QTest::mouseClick(f->imgCancella03, Qt::LeftButton);
            QTest::mouseClick(f->btnApplica, Qt::LeftButton);
        };
        QTest::mouseClick(card()->cmdFile, Qt::LeftButton);
        QCOMPARE(b->dialoghi.modali, QStringList{"frmAllegaCartella"});
        QCOMPARE(memoria, QString("movimenti"));
        // Only the blank-only second slot starts with Apri disabled.
        QCOMPARE(abilitati, QList<bool>({true, false, true}));
        QCOMPARE(card()->lblFile01->text(), QString("ricevuta.pdf"));
        QCOMPARE(card()->lblDesc01->text(), QString("Ricevuta marzo"));
        // Applied text is trimmed on the way back, " foto.jpg  " becoming "foto.jpg" and "\tFoto "
        // becoming "Foto".
        QCOMPARE(card()->lblFile02->text(), QString("foto.jpg"));
        QCOMPARE(card()->lblDesc02->text(), QString("Foto"));
        // The cleared slot writes an empty name back, but its untouched description "Contratto"
        // stays.
        QCOMPARE(card()->lblFile03->text(), QString(""));
        QCOMPARE(card()->lblDesc03->text(), QString("Contratto"));
    }

    void annullaWritesNothingBackButKeepsTheCopy()
    {
        ApriAnno();
        card()->lblFile01->setText("vecchio.pdf");
        card()->lblDesc01->setText("Vecchio");
        // One queued answer, consumed by the single Sfoglia click inside the dialog.
        b->scegliFile.risposte = {Documento("nuovo.pdf", "nuovo")};
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *f = qobject_cast<TfrmAllegaCartella *>(d);
            QTest::mouseClick(f->btnSfoglia01, Qt::LeftButton);
            QCOMPARE(f->txtFile01->text(), QString("nuovo.pdf"));
            f->txtDesc01->setText("Nuovo");
            QTest::mouseClick(f->btnAnnulla, Qt::LeftButton);
        };
        QTest::mouseClick(card()->cmdFile, Qt::LeftButton);
        QCOMPARE(card()->lblFile01->text(), QString("vecchio.pdf"));
        QCOMPARE(card()->lblDesc01->text(), QString("Vecchio"));
        // The copy was made when the file was chosen, so cancelling the dialog does not undo it.
        QCOMPARE(Leggi(Allegati() + "/nuovo.pdf"), QByteArray("nuovo"));
    }

    void applyNeedsTheCardAsCaller_data()
    {
        QTest::addColumn<QString>("memoria");
        QTest::addColumn<bool>("scrive");
        QTest::newRow("movimenti") << "movimenti" << true;
        // The caller mark is compared after trimming, yet case-sensitively, as the "capitals" row
        // shows.
        QTest::newRow("movimenti in blanks") << "  movimenti " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("other") << "avvio" << false;
        QTest::newRow("capitals") << "Movimenti" << false;
    }
    void applyNeedsTheCardAsCaller()
    {
        QFETCH(QString, memoria);
        QFETCH(bool, scrive);
        card()->lblFile01->setText("prima.pdf");
        auto f = Dialogo();
        f->lblMemory->setText(memoria);
        f->txtFile01->setText("dopo.pdf");
        f->show();
        // The click needs a shown and exposed window to be delivered.
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QTest::mouseClick(f->btnApplica, Qt::LeftButton);
        QCOMPARE(card()->lblFile01->text(), scrive ? QString("dopo.pdf") : QString("prima.pdf"));
        // When nothing is written back, Applica does not close the dialog either.
        QCOMPARE(f->isVisible(), !scrive);
        // Annulla closes the dialog in every case and never writes back.
        QTest::mouseClick(f->btnAnnulla, Qt::LeftButton);
        QVERIFY(!f->isVisible());
        QCOMPARE(card()->lblFile01->text(), scrive ? QString("dopo.pdf") : QString("prima.pdf"));
    }

    void enterInAFieldPressesNothing()
    {
        auto f = Dialogo();
        f->show();
        // Banco::Attiva makes the dialog the active window so the key events below reach its
        // widgets.
        QVERIFY(Banco::Attiva(f.get()));
        // No button stands as the default one.
        for (QPushButton *p : f->findChildren<QPushButton *>())
            QVERIFY2(!p->isDefault(), qPrintable(p->objectName()));
        f->txtDesc01->setFocus();
        QTest::keyClicks(f->txtDesc01, "Ricevuta");
        QTest::keyClick(f->txtDesc01, Qt::Key_Return);
        QTest::keyClick(f->txtFile02, Qt::Key_Enter);
        // Neither Return nor Enter in a field asked the chooser for a file or closed the dialog.
        QVERIFY(b->scegliFile.chiesti.isEmpty());
        QVERIFY(f->isVisible());
        // The typed description survives the Return press.
        QCOMPARE(f->txtDesc01->text(), QString("Ricevuta"));
        // A button with the focus answers Enter.
        b->scegliFile.risposte = {Documento("a.pdf", "a")};
        f->btnSfoglia03->setFocus();
        QTest::keyClick(f->btnSfoglia03, Qt::Key_Return);
        QCOMPARE(b->scegliFile.chiesti.size(), 1);
        QCOMPARE(f->txtFile03->text(), QString("a.pdf"));
    }

    // Choose and copy.
    void chooseCopiesAtOnce()
    {
        auto f = Dialogo();
        const QString sorgente = Documento("Fattura 12.pdf", "fattura");
        b->scegliFile.risposte = {sorgente};
        // The folder does not exist yet; choosing a file must create it as part of the copy.
        QVERIFY(!QFileInfo::exists(Allegati()));
        QTest::mouseClick(f->btnSfoglia02, Qt::LeftButton);
        QCOMPARE(b->scegliFile.chiesti.size(), 1);
        // Each request records the title and filter passed to the chooser.
        QCOMPARE(b->scegliFile.chiesti[0].first, QString("Selezionare il file da allegare:"));
        QCOMPARE(b->scegliFile.chiesti[0].second, allegati::kFiltro);
        QCOMPARE(f->txtFile02->text(), QString("Fattura 12.pdf"));
        QVERIFY(f->btnApri02->isEnabled());
        QVERIFY(f->txtFile01->text().isEmpty() && f->txtFile03->text().isEmpty());
        QCOMPARE(Leggi(Allegati() + "/Fattura 12.pdf"), QByteArray("fattura"));
        // A plain first copy shows no message at all.
        QVERIFY(b->dialoghi.detti.isEmpty());
        // Apri hands the copy to the desktop.
        QTest::mouseClick(f->btnApri02, Qt::LeftButton);
        QCOMPARE(b->shell.aperti, QStringList{'"' + Allegati() + "/Fattura 12.pdf\""});
    }

    // An electronic invoice attached is shown as a person reads it (the
    // program's own view); any other file, an XML that is no invoice among
    // them, goes to the system.
    void anInvoiceAttachedOpensItsView()
    {
        auto f = Dialogo();
        QVERIFY(QDir().mkpath(Allegati()));
        // A real invoice written into the folder, next to an XML file that is not an invoice.
        QVERIFY(prova::Scrivi(Allegati() + "/fattura 7.xml", prova::Utf8(prova::Fattura{})));
        QVERIFY(prova::Scrivi(Allegati() + "/dati.xml", "<dati><nulla/></dati>"));
        f->txtFile01->setText("fattura 7.xml");
        f->txtFile02->setText("dati.xml");
        QTest::mouseClick(f->btnApri01, Qt::LeftButton);
        // The invoice opens the program's own invoice view as a modal dialog and is not handed to
        // the desktop.
        QCOMPARE(b->dialoghi.modali, QStringList{"frmFattura"});
        QVERIFY(b->shell.aperti.isEmpty());
        QTest::mouseClick(f->btnApri02, Qt::LeftButton);
        // The non-invoice XML adds no modal dialog and goes to the desktop instead.
        QCOMPARE(b->dialoghi.modali, QStringList{"frmFattura"});
        QCOMPARE(b->shell.aperti, QStringList{'"' + Allegati() + "/dati.xml\""});
    }

    // The system's open-file dialog with the attachments' filter: one entry,
    // "Tutti i file (*.*)", that lists every file, also one without extension.
    void systemFileDialogShowsEveryFile()
    {
        QVERIFY(archivi::ScriviFile(altrove.filePath("LEGGIMI"), "x"));
        QVERIFY(archivi::ScriviFile(altrove.filePath("ricevuta.pdf"), "x"));
        QStringList voci, elencati;
        QString titolo;
        QTimer cerca;
        cerca.setInterval(20);
        // The dialog blocks inside Apri, so a timer polling every 20 ms finds it once it is the
        // active modal widget and inspects it from there.
        connect(&cerca, &QTimer::timeout, this, [&] {
            auto *f = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!f)
                return;
            cerca.stop();
            titolo = f->windowTitle();
            // "fileTypeCombo" is the object name of the filter combo box in Qt's own widget-based
            // file dialog.
            if (auto *c = f->findChild<QComboBox *>("fileTypeCombo"))
                for (int i = 0; i < c->count(); ++i)
                    voci << c->itemText(i);
            f->setDirectory(altrove.path());
            auto *m = f->findChild<QFileSystemModel *>();
            if (m) {
                const QModelIndex radice = m->index(altrove.path());
                (void)QTest::qWaitFor([&] { return m->rowCount(radice) >= 2; }, 5000);
                QTest::qWait(200); // the model may still be adding rows
                for (int r = 0; r < m->rowCount(radice); ++r)
                    elencati << m->index(r, 0, radice).data().toString();
            }
            // Rejecting closes the dialog so Apri returns, with an empty path.
            f->reject();
        });
        cerca.start();
        ScegliFileDiSistema sistema;
        // Uses the real system chooser rather than the harness's queued answers.
        const QString scelto = sistema.Apri(nullptr, allegati::kTitoloScelta, allegati::kFiltro);
        QVERIFY(scelto.isEmpty());
        QCOMPARE(titolo, QString("Selezionare il file da allegare:"));
        QVERIFY2(elencati.contains("LEGGIMI"), qPrintable(elencati.join(", ")));
        QVERIFY(elencati.contains("ricevuta.pdf"));
        QCOMPARE(voci, QStringList{"Tutti i file (*.*)"});
    }

    void sameNameAsksBeforeReplacing_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void sameNameAsksBeforeReplacing()
    {
        QFETCH(bool, si);
        QVERIFY(QDir().mkpath(Allegati()));
        QVERIFY(archivi::ScriviFile(Allegati() + "/ricevuta.pdf", "vecchia"));
        auto f = Dialogo();
        f->txtFile01->setText("altro.pdf");
        // The chosen file has the same name as the one already in the folder, while the slot held
        // another name.
        b->scegliFile.risposte = {Documento("ricevuta.pdf", "nuova")};
        // Answers the single overwrite confirmation with this row's choice.
        b->dialoghi.risposte = {si};
        QTest::mouseClick(f->btnSfoglia01, Qt::LeftButton);
        QCOMPARE(Conferme(), QStringList{QString::fromUtf8(
                                 "Attenzione: nella cartella dei documenti allegati è presente un file con lo stesso "
                                 "nome.\r\n\r\nSi vuole sovrascrivere il file esistente?")});
        // The confirmation is the only message of any kind.
        QCOMPARE(b->dialoghi.detti.size(), 1);
        // Either way the slot names the file in the folder.
        QCOMPARE(f->txtFile01->text(), QString("ricevuta.pdf"));
        QVERIFY(f->btnApri01->isEnabled());
        // The answer decides only the content: yes replaces the old copy with the new one.
        QCOMPARE(Leggi(Allegati() + "/ricevuta.pdf"), si ? QByteArray("nuova") : QByteArray("vecchia"));
    }

    void failedCopyIsSilentAndKeepsTheName()
    {
        // A file stands where the folder should be: nothing can be copied.
        QVERIFY(archivi::ScriviFile(Allegati(), "occupato"));
        auto f = Dialogo();
        b->scegliFile.risposte = {Documento("a.pdf", "a")};
        QTest::mouseClick(f->btnSfoglia03, Qt::LeftButton);
        QCOMPARE(f->txtFile03->text(), QString("a.pdf"));
        QVERIFY(f->btnApri03->isEnabled());
        // A failed copy shows no message, and the slot still takes the chosen name.
        QVERIFY(b->dialoghi.detti.isEmpty());
        QCOMPARE(Leggi(Allegati()), QByteArray("occupato"));
        // Apri then finds no file and says nothing either.
        QTest::mouseClick(f->btnApri03, Qt::LeftButton);
        // Apri still hands a command to the desktop, though no file lies behind it.
        QCOMPARE(b->shell.aperti.size(), 1);
        QVERIFY(b->dialoghi.detti.isEmpty());
    }

    // A cancelled file dialog: nothing asked, copied or changed, even when the
    // current folder holds a file of the slot's name.
    void cancelledChoiceChangesNothing_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("inCartella");
        QTest::newRow("empty slot") << "" << false;
        QTest::newRow("name not in the folder") << "ricevuta.pdf" << false;
        QTest::newRow("name in the folder") << "ricevuta.pdf" << true;
    }
    void cancelledChoiceChangesNothing()
    {
        QFETCH(QString, nome);
        QFETCH(bool, inCartella);
        if (inCartella) {
            QVERIFY(QDir().mkpath(Allegati()));
            QVERIFY(archivi::ScriviFile(Allegati() + "/ricevuta.pdf", "in cartella"));
        }
        // The current folder gets a file with the slot's name, so any lookup of the name relative
        // to it would find something.
        Documento("ricevuta.pdf", "nella cartella corrente");
        const QString prima = QDir::currentPath();
        QVERIFY(QDir::setCurrent(altrove.path()));
        auto f = Dialogo();
        f->txtFile01->setText(nome);
        f->txtDesc01->setText("Descrizione");
        b->scegliFile.risposte.clear(); // the user cancels
        QTest::mouseClick(f->btnSfoglia01, Qt::LeftButton);
        // The current folder is restored right after the click, before any check can return early.
        QVERIFY(QDir::setCurrent(prima));
        QCOMPARE(b->scegliFile.chiesti.size(), 1);
        QVERIFY(b->dialoghi.detti.isEmpty());
        QCOMPARE(f->txtFile01->text(), nome);
        QCOMPARE(f->txtDesc01->text(), QString("Descrizione"));
        // Apri stays as the unchanged name sets it: enabled only when a name is there.
        QCOMPARE(f->btnApri01->isEnabled(), !nome.isEmpty());
        if (inCartella)
            QCOMPARE(Leggi(Allegati() + "/ricevuta.pdf"), QByteArray("in cartella"));
        else
            QVERIFY(!QFileInfo::exists(Allegati()));
    }

    void apriOpensTheAttachmentByItsFullPath()
    {
        auto f = Dialogo();
        // Blanks around the name are trimmed, and a file that does not exist is still passed to
        // the desktop without a message.
        f->txtFile01->setText("  manca.pdf ");
        QTest::mouseClick(f->btnApri01, Qt::LeftButton);
        f->txtFile03->setText("fattura marzo.pdf");
        QTest::mouseClick(f->btnApri03, Qt::LeftButton);
        QCOMPARE(b->shell.aperti, QStringList({'"' + Allegati() + "/manca.pdf\"",
                                               '"' + Allegati() + "/fattura marzo.pdf\""}));
        QVERIFY(b->dialoghi.detti.isEmpty());
        // The recorded path is absolute, not relative to the current folder.
        QVERIFY(QFileInfo(Allegati() + "/manca.pdf").isAbsolute());
    }

    // A card whose attachment names leave the folder opens and writes nothing.
    void craftedNamesNeitherOpenNorWrite_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("windows climb") << "..\\..\\unins000.dll";
        QTest::newRow("climb") << "../2026.eur";
        QTest::newRow("absolute") << "<programma>/unins000.dll";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("subfolder") << "sotto/a.pdf";
    }
    void craftedNamesNeitherOpenNorWrite()
    {
        QFETCH(QString, nome);
        // Replaced with the harness's program folder so the absolute row points at a real file.
        nome.replace("<programma>", b->cartella.path());
        // The file's content as found before the test, compared again at the end.
        const QByteArray password = Leggi(b->File("unins000.dll"));
        QVERIFY(archivi::ScriviFile(b->File("2026.eur"), "archivio 2026"));
        // Every row is plain ASCII, so the Latin-1 bytes equal the name as the archive record
        // stores it.
        const QByteArray n = nome.toLatin1();
        // An archive record for 2025 whose three attachment fields all hold the crafted name.
        QVERIFY(archivi::ScriviFile(b->File("2025.eur"),
                                    archivi::Record({{"Entrata", "S\xEC"}, {"Uscita", "No"}, {"Data", "01/02/2025"},
                                                     {"Causale", "Affitto"}, {"File01", n}, {"File02", n},
                                                     {"File03", n}, {"Desc01", "uno"}, {"Saldato", "No"}})));
        ApriAnno();
        QTest::mouseClick(card()->cmdPrimo, Qt::LeftButton);
        QCOMPARE(card()->lblPosizione->text(), QString("1"));
        // The card shows the name exactly as stored, with no change on loading.
        QCOMPARE(card()->lblFile01->text(), nome);
        // From the current folder, the program folder's files lie where the names point.
        QDir().mkpath(altrove.filePath("a/b"));
        const QString prima = QDir::currentPath();
        QVERIFY(QDir::setCurrent(altrove.filePath("a/b")));
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *f = qobject_cast<TfrmAllegaCartella *>(d);
            for (int k = 1; k <= 3; ++k) {
                const Slot s = Riquadro(f, k);
                QCOMPARE(s.txtFile->text(), nome);
                // Apri stays enabled because the name is not blank; what matters is that clicking
                // it opens nothing.
                QVERIFY(s.btnApri->isEnabled());
                QTest::mouseClick(s.btnApri, Qt::LeftButton);
                // With no queued answers, each Sfoglia click is a cancelled choice, so three
                // requests are recorded and nothing is copied.
                QTest::mouseClick(s.btnSfoglia, Qt::LeftButton); // cancelled
            }
            QTest::mouseClick(f->btnApplica, Qt::LeftButton);
        };
        QTest::mouseClick(card()->cmdFile, Qt::LeftButton);
        QVERIFY(QDir::setCurrent(prima));
        // No slot's Apri reached the desktop.
        QCOMPARE(b->shell.aperti, QStringList());
        QVERIFY(b->dialoghi.detti.isEmpty());
        QCOMPARE(b->scegliFile.chiesti.size(), 3);
        QCOMPARE(Leggi(b->File("unins000.dll")), password);
        QCOMPARE(Leggi(b->File("2026.eur")), QByteArray("archivio 2026"));
        // No step created the attachments folder.
        QVERIFY(!QFileInfo::exists(Allegati()));
        // The card keeps the names as they were.
        QCOMPARE(card()->lblFile02->text(), nome);
    }

    // Attach, apply, save: the archive holds the names and descriptions.
    void attachmentsReachTheArchiveWhenTheCardIsSaved()
    {
        ApriAnno();
        // Fields the card needs filled in before saving.
        card()->txtCausale->setText("Affitto marzo");
        card()->txtDataSca->setText("31/03/2025");
        card()->txtPagatore->setText("Mario Rossi");
        card()->txtBeneficiario->setText("Anna Bianchi");
        // Consumed in order: the first by slot 1's Sfoglia, the second by slot 3's.
        b->scegliFile.risposte = {Documento("ricevuta.pdf", "r"), Documento("foto.jpg", "f")};
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *f = qobject_cast<TfrmAllegaCartella *>(d);
            QTest::mouseClick(f->btnSfoglia01, Qt::LeftButton);
            f->txtDesc01->setText(" Ricevuta ");
            QTest::mouseClick(f->btnSfoglia03, Qt::LeftButton);
            f->txtDesc03->setText(QString::fromUtf8("Foto del locale è"));
            QTest::mouseClick(f->btnApplica, Qt::LeftButton);
        };
        QTest::mouseClick(card()->cmdFile, Qt::LeftButton);
        // Saving stores the applied labels into record 1 of the 2025 archive, as lblPosizione then
        // shows.
        QTest::mouseClick(card()->cmdSalva, Qt::LeftButton);
        QCOMPARE(card()->lblPosizione->text(), QString("1"));
        const QByteArray a = Leggi(b->File("2025.eur"));
        QCOMPARE(CampoGrezzo(a, 1, "File01"), QByteArray("ricevuta.pdf"));
        // The description is trimmed before being stored.
        QCOMPARE(CampoGrezzo(a, 1, "Desc01"), QByteArray("Ricevuta"));
        QCOMPARE(CampoGrezzo(a, 1, "File02"), QByteArray());
        QCOMPARE(CampoGrezzo(a, 1, "Desc02"), QByteArray());
        QCOMPARE(CampoGrezzo(a, 1, "File03"), QByteArray("foto.jpg"));
        // The accented description is stored in the archive as cp1252 bytes, not UTF-8.
        QCOMPARE(CampoGrezzo(a, 1, "Desc03"), QByteArray("Foto del locale \xE8"));
        // A new card has no attachments; the saved one brings them back.
        QTest::mouseClick(card()->cmdNuovo, Qt::LeftButton);
        // A new card starts with empty attachment labels.
        QVERIFY(card()->lblFile01->text().isEmpty());
        QTest::mouseClick(card()->cmdPrimo, Qt::LeftButton);
        QStringList visti;
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *f = qobject_cast<TfrmAllegaCartella *>(d);
            visti = QStringList{f->txtFile01->text(), f->txtDesc01->text(), f->txtFile02->text(),
                                f->txtDesc02->text(), f->txtFile03->text(), f->txtDesc03->text()};
            QTest::mouseClick(f->btnApri01, Qt::LeftButton);
            QTest::mouseClick(f->btnAnnulla, Qt::LeftButton);
        };
        QTest::mouseClick(card()->cmdFile, Qt::LeftButton);
        // Reloading the saved record brings back the names and descriptions, the accented one read
        // back from cp1252.
        QCOMPARE(visti, QStringList({"ricevuta.pdf", "Ricevuta", "", "", "foto.jpg",
                                     QString::fromUtf8("Foto del locale è")}));
        // Opening the reloaded first attachment hands its quoted full path to the desktop.
        QCOMPARE(b->shell.aperti, QStringList{'"' + Allegati() + "/ricevuta.pdf\""});
    }
};

// Unlike the GUI-less test above, this one needs a full application for its widgets and dialogs.
QTEST_MAIN(TestFrmAllegaCartella)
#include "test_frmallegacartella.moc"
