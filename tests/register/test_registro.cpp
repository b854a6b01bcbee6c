/*
 * Drives the register screens end to end through a Banco test bench. Each test gets a fresh bench
 * in init and loses it in cleanup, so no screen, archive file or recorded message carries over
 * from one test to the next. Tests reach the year selection and the movement card through the
 * bench's screens and act on them with QTest clicks and keys, drops, input method events and the
 * context menu. They then check the widgets, the messages read back through b->dialoghi, and the
 * archive file, read field by field with CampoGrezzo. The helpers build on each other: Apri opens
 * a year and makes the card active, Compila fills the fields the save checks need, Salva presses
 * save, and Schede writes cards straight to the archive without going through the screens.
 */
#include "ui/cornice.h"
#include "banco.h"

#include "archive/archivio.h"
#include "base/cp1252.h"
#include "register/schermi/frmcalendario.h"
#include "ui/frmguida.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>

using archivi::CampoGrezzo;

// Every helper below reads b, so each one can only run between init and cleanup, while the bench
// exists.
class TestRegistro : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;
    // Shortcuts to the bench's year selection and movement card. They go through b on each call,
    // so they always point at the current test's screens.
    TfrmMenuMovimenti *anno() { return b->schermi().frmMenuMovimenti; }
    TfrmMovimenti *card() { return b->schermi().frmMovimenti; }
    // The archive of the default year, inside the bench's folder. Tests create a directory there,
    // shorten the file or read it back, to put the archive into the state they need.
    QString Archivio() const { return b->File("2025.eur"); }

    // Opens the year through the year selection.
    void Apri(const QString &a = "2025")
    {
        // Mostra is used rather than show, because a real showing resets the year field (see
        // restoringTheYearSelectionKeepsTheYearTyped).
        anno()->Mostra();
        // The year is set directly and not typed, so the key filter is bypassed and any four-digit
        // year can be passed.
        anno()->txtAnnoPreventivi->setText(a);
        QTest::mouseClick(anno()->btnApriPreventivi, Qt::LeftButton);
        // The card must be both visible and the active window, since the tests that follow send
        // keys and check focus on it.
        QVERIFY(card()->isVisible());
        QVERIFY(Banco::Attiva(card()));
    }
    void Compila()
    {
        // Fills every field the save checks reject when empty, apart from the date and the notice,
        // which a blank card already holds. A test can then blank one field to trigger exactly one
        // check.
        card()->txtCausale->setText("Affitto marzo");
        card()->txtDataSca->setText("31/03/2025");
        // Entered as a whole number; a successful save turns it into 650,00, as the save tests
        // check.
        card()->txtImporto->setText("650");
        card()->txtPagatore->setText("Mario Rossi");
        card()->txtBeneficiario->setText(QString::fromUtf8("Società Immobiliare"));
    }
    // A negative attese skips the position check. Saves expected to fail, or whose result a test
    // checks by other means, pass nothing.
    void Salva(int attese = -1)
    {
        // Clearing the log first means that only the messages raised by this click are counted,
        // for example detti.size() == 1 after a failed check.
        b->dialoghi.detti.clear();
        QTest::mouseClick(card()->cmdSalva, Qt::LeftButton);
        // lblPosizione shows the card's place in the archive, counting from 1. A card appended to
        // an archive of n cards shows n+1.
        if (attese >= 0)
            QCOMPARE(card()->lblPosizione->text(), QString::number(attese));
    }
    // Writes n cards whose causale is "scheda k" through the archive.
    void Schede(int n, const QString &uscita = "No")
    {
        // All cards go to the archive in one AggiungiSchede call, so card k ends up at position k.
        std::vector<TSchedaMovimento> schede;
        for (int k = 1; k <= n; ++k) {
            TSchedaMovimento s;
            // Entrata is always the opposite of Uscita: uscita "No" makes an income card, and kSi
            // or any other value makes an expense card.
            s.Entrata = uscita == "No" ? kSi : kNo;
            s.Uscita = uscita;
            s.Causale = QString("scheda %1").arg(k);
            s.Data = "01/02/2025";
            s.Preavviso = "0";
            s.Importo = "1,00";
            s.Saldato = kSi;
            // An attachment name is set so tests can later see whether a card kept it; duplicate
            // checks it on card 5.
            s.File01 = "a.pdf";
            schede.push_back(s);
        }
        // If the archive write fails, the test stops here, before any screen is shown.
        QCOMPARE(archivio::AggiungiSchede(Archivio(), schede), archivio::Esito::Riuscito);
    }

    // Puts text into a field the way a user can without typing it key by key.
    static void Inserisci(QLineEdit *t, const QString &via, const QString &testo)
    {
        // Focus plus a cursor at the end make every route append to the existing text. That is why
        // a field that held "7" shows "7" followed by the accepted text.
        t->setFocus();
        t->end(false);
        if (via == "context menu") {
            // The paste action reads the system clipboard, so the text has to be put there before
            // the menu entry is triggered.
            QApplication::clipboard()->setText(testo);
            std::unique_ptr<QMenu> menu(t->createStandardContextMenu());
            // The paste entry is found by its text ending in a tab and the platform's paste
            // shortcut, not by its label, which can change with the language loaded.
            const QString incolla = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
            QAction *voce = nullptr;
            for (QAction *a : menu->actions())
                if (a->text().endsWith(incolla))
                    voce = a;
            // If the entry were missing or disabled, trigger would insert nothing, and a refusal
            // test would pass without testing anything.
            QVERIFY(voce && voce->isEnabled());
            voce->trigger();
        } else if (via == "drop") {
            QMimeData dati;
            dati.setText(testo);
            // Two pixels from the right edge, at mid-height, so the drop lands after the last
            // character, like the cursor set above.
            const QPoint punto(t->width() - 2, t->height() / 2);
            // Enter, move and drop are sent in the order a real drag delivers them, all with the
            // same point and copy action.
            QDragEnterEvent entra(punto, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(t, &entra);
            QDragMoveEvent muove(punto, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(t, &muove);
            QDropEvent lascia(QPointF(punto), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(t, &lascia);
            // The drop must be accepted even when the field refuses the text: the refused "1a"
            // still passes this check. A refusal therefore shows only in the field's text.
            QVERIFY(lascia.isAccepted());
        } else if (via == "input method") {
            // A commit string with no preedit inserts the text the way a finished composition
            // does.
            QInputMethodEvent e;
            e.setCommitString(testo);
            QApplication::sendEvent(t, &e);
        } else if (via == "key") {
            // One key event carries the whole string as its text. A character beyond the basic
            // plane, which takes two UTF-16 units, therefore arrives as a single keystroke.
            QTest::sendKeyEvent(QTest::Click, t, Qt::Key_unknown, testo, Qt::NoModifier);
        } else {
            // An unknown route name fails the test, so a misspelt data row cannot pass by
            // inserting nothing.
            QFAIL(qPrintable(via));
        }
    }

private slots:
    // A new bench for every test: the archive file does not exist yet and the message log is
    // empty, as emptyOrMissingArchive relies on.
    void init() { b = std::make_unique<Banco>(); }
    void cleanup() { b.reset(); }

    // Year selection.
    void yearSelectionStartsWithTheCurrentYear()
    {
        anno()->Mostra();
        QVERIFY(Banco::Attiva(anno()));
        // The field starts on the current year and holds at most four characters.
        QCOMPARE(anno()->txtAnnoPreventivi->text(), QString("2025"));
        QCOMPARE(anno()->txtAnnoPreventivi->maxLength(), 4);
        QVERIFY(anno()->txtAnnoPreventivi->hasFocus());
        QCOMPARE(anno()->lblInfo->text(), QString::fromUtf8("In questo ambiente è possibile registrare i movimenti di denaro in entrata e in uscita."));
        QCOMPARE(anno()->intAnnoPreventivi->text(), QString("Registrazione entrate e uscite:"));
        QCOMPARE(anno()->titAnnoPreventivi->text(), QString("Anno:"));
    }
    void yearSelectionDecorationIsItsOwnPicture()
    {
        // The decoration is found by its object name and must be 64 by 64. Its calculator SVG
        // resource must load, and no dentist picture may be in the resources.
        QWidget *ico = anno()->findChild<QWidget *>("icoDentista");
        QVERIFY(ico);
        QCOMPARE(ico->size(), QSize(64, 64));
        QVERIFY(QSvgRenderer(QStringLiteral(":/img/calcolatrice.svg")).isValid());
        QVERIFY(!QFile::exists(QStringLiteral(":/img/dentista.svg")));
    }
    void yearFieldTakesDigitsOnly()
    {
        anno()->Mostra();
        QVERIFY(Banco::Attiva(anno()));
        QLineEdit *t = anno()->txtAnnoPreventivi;
        t->clear();
        // Only digits get through: of these eight keys, only 2, 0 and 2 remain.
        QTest::keyClicks(t, "2a0 -.b2");
        QCOMPARE(t->text(), QString("202"));
        // Trace: the text is "202" with the cursor at 3. Left moves it to 2, and Backspace removes
        // the "0" at index 1, leaving "22" with the cursor at 1.
        QTest::keyClick(t, Qt::Key_Left);
        QTest::keyClick(t, Qt::Key_Backspace);
        QCOMPARE(t->text(), QString("22"));
        QTest::keyClick(t, Qt::Key_Home); // swallowed: the cursor stays
        // The cursor is still at 1 because Home was ignored, so Delete removes the second "2",
        // leaving "2".
        QTest::keyClick(t, Qt::Key_Delete);
        QCOMPARE(t->text(), QString("2"));
        // Tab types nothing and moves on: the keyboard is not held in the field.
        QTest::keyClick(t, Qt::Key_Tab);
        QVERIFY(!t->hasFocus());
        QCOMPARE(t->text(), QString("2"));
        t->setFocus(Qt::OtherFocusReason);
        // The cursor is after "2". The keys 0, 2 and 4 fill the field to four characters, and the
        // 5 is dropped by maxLength.
        QTest::keyClicks(t, "0245");
        QCOMPARE(t->text(), QString("2024"));
    }
    void restoringTheYearSelectionKeepsTheYearTyped()
    {
        anno()->Mostra();
        QVERIFY(Banco::Attiva(anno()));
        anno()->txtAnnoPreventivi->clear();
        QTest::keyClicks(anno()->txtAnnoPreventivi, "2019");
        // Minimising and restoring is not a new showing, so the typed year stays. Only hide
        // followed by Mostra resets it.
        anno()->showMinimized();
        QVERIFY(anno()->isMinimized());
        anno()->showMaximized();
        QVERIFY(!anno()->isMinimized());
        QCOMPARE(anno()->txtAnnoPreventivi->text(), QString("2019"));
        // A real showing starts over.
        anno()->hide();
        anno()->Mostra();
        QCOMPARE(anno()->txtAnnoPreventivi->text(), QString("2025"));
    }
    void enterMovesToApriAndSecondEnterOpens()
    {
        anno()->Mostra();
        QVERIFY(Banco::Attiva(anno()));
        // The first Return only moves focus to Apri; the card must stay hidden until Return is
        // pressed on the button.
        QTest::keyClick(anno()->txtAnnoPreventivi, Qt::Key_Return);
        QVERIFY(anno()->btnApriPreventivi->hasFocus());
        QVERIFY(!card()->isVisible());
        QTest::keyClick(anno()->btnApriPreventivi, Qt::Key_Return);
        QVERIFY(card()->isVisible());
        QCOMPARE(card()->windowTitle(), QString(" Finorda - Registro movimenti anno 2025"));
        // The archive path is the year followed by .eur, inside the bench's folder.
        QCOMPARE(card()->lblFile->text(), QDir(b->cartella.path()).filePath("2025.eur"));
    }
    void shortYearIsRefused_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::newRow("empty") << "";
        QTest::newRow("three digits") << "202";
        // Four characters that are not four digits never become a path.
        QTest::newRow("blank and three digits") << " 202";
        QTest::newRow("letters") << "abcd";
        QTest::newRow("a path") << "../x";
    }
    void shortYearIsRefused()
    {
        QFETCH(QString, testo);
        anno()->Mostra();
        QVERIFY(Banco::Attiva(anno()));
        anno()->txtAnnoPreventivi->setText(testo);
        // Cleared beforehand so that any path written by the refused click would show up as
        // non-empty text.
        card()->lblFile->clear();
        QTest::mouseClick(anno()->btnApriPreventivi, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("avviso"));
        QCOMPARE(b->dialoghi.Ultimo().testo, QString("Attenzione: indicare l'anno solare utilizzando quattro cifre."));
        QVERIFY(anno()->isVisible());
        // After the warning, focus goes back to the year field so the year can be typed again at
        // once.
        QVERIFY(anno()->txtAnnoPreventivi->hasFocus());
        QVERIFY(!card()->isVisible());
        QVERIFY(card()->lblFile->text().isEmpty());
    }
    void registerHelp()
    {
        QString titolo, testo;
        // The help opens as a modal dialog. The bench hands it to this callback, which copies the
        // title and the text for the checks below.
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *g = qobject_cast<TfrmGuida *>(d);
            titolo = g->lblTitolo->text();
            testo = g->txtGuida->text();
        };
        QTest::mouseClick(anno()->imgGuida, Qt::LeftButton);
        QCOMPARE(titolo, QString("Applicazione Registro Movimenti."));
        // The text is split on a blank line (two CRLF pairs) and must hold 13 paragraphs.
        QCOMPARE(testo.split("\r\n\r\n").size(), 13);
        // How a date is filled, and no promise that Enter reaches every field.
        for (const char *detto : {"tasto qualsiasi", "calendario", "Backspace o Canc", "croce rossa rotonda"})
            QVERIFY2(testo.contains(QString::fromUtf8(detto)), detto);
        QVERIFY(!testo.contains("basta premere Invio"));
        const QString primo = testo;
        Apri();
        QTest::mouseClick(card()->cmdGuida, Qt::LeftButton);
        QCOMPARE(titolo, QString("Applicazione Registro Movimenti."));
        // The card's help button must show exactly the same text as the year selection's help
        // picture.
        QCOMPARE(testo, primo);
    }

    // The card.
    void blankCardOnEveryShowing()
    {
        Apri();
        // A blank card shows today's date, a notice of 0 days, an amount of 0,00, the income
        // option and an unpaid card.
        QCOMPARE(card()->txtData->text(), QString("05/03/2025"));
        QCOMPARE(card()->txtPreavviso->text(), QString("0"));
        QCOMPARE(card()->txtImporto->text(), QString("0,00"));
        QVERIFY(card()->optEntrata->isChecked());
        QVERIFY(!card()->chkSaldato->isChecked());
        QCOMPARE(card()->lblImporto->text(), QString::fromUtf8("Importo in entrata: €"));
        QVERIFY(card()->lblPosizione->text().isEmpty());
        QVERIFY(card()->lblFile01->text().isEmpty());
        QVERIFY(card()->txtCausale->hasFocus());
        // effCausale is the highlight beside the focused field; the cursor starts in the causale.
        QVERIFY(card()->findChild<QWidget *>("effCausale")->isVisible());
        QCOMPARE(card()->panInfo->text(), QString("Pronto per archiviare una nuova scheda..."));
        card()->txtCausale->setText("non salvata");
        // Leaving without saving goes back to the start screen. The next opening, here of another
        // year, starts with a blank causale and that year in the title.
        QTest::mouseClick(card()->cmdEsci, Qt::LeftButton);
        QVERIFY(b->schermi().frmAvvio->isVisible());
        Apri("2024");
        QVERIFY(card()->txtCausale->text().isEmpty());
        QCOMPARE(card()->windowTitle(), QString(" Finorda - Registro movimenti anno 2024"));
    }
    void maximumLengths()
    {
        // Each pair is a field and its maxLength. nome + 3 skips the "txt" prefix, so txtCausale
        // must have a widget named effCausale.
        const QList<QPair<const char *, int>> massimi = {
            {"txtData", 10}, {"txtCausale", 250}, {"txtPromemoria", 250}, {"txtDataSca", 10},
            {"txtPreavviso", 3}, {"txtImporto", 15}, {"txtPagatore", 50}, {"txtRecapitoPag", 50},
            {"txtCodFisc", 16}, {"txtPartitaIva", 11}, {"txtCategoria", 50}, {"txtEmail", 50},
            {"txtPagamento", 150}, {"txtBeneficiario", 50}, {"txtRecapitoBen", 50}, {"txtRicevuta", 250},
            {"txtNote", 250}, {"txtTariffa", 250}};
        for (auto [nome, massimo] : massimi) {
            auto *t = card()->findChild<QLineEdit *>(nome);
            QVERIFY2(t, nome);
            QCOMPARE(t->maxLength(), massimo);
            QVERIFY2(card()->findChild<QWidget *>(QString("eff") + (nome + 3)), nome);
        }
    }
    void cardNumberOfAFullYearIsShownWhole_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::newRow("one") << "1";
        QTest::newRow("a hundred thousand") << "100000";
        QTest::newRow("six nines") << "999999";
    }
    void cardNumberOfAFullYearIsShownWhole()
    {
        QFETCH(QString, numero);
        Apri();
        QLabel *l = card()->lblPosizione;
        l->setText(numero);
        // Positions of up to six digits must fit the label's contents width in the label's own
        // font.
        QVERIFY2(QFontMetrics(l->font()).horizontalAdvance(numero) <= l->contentsRect().width(),
                 qPrintable(QString::number(l->width())));
        // Between the two commands either side, and the command row still within the panel.
        QVERIFY(card()->cmdIndietro->geometry().right() < l->geometry().left());
        QVERIFY(l->geometry().right() < card()->cmdAvanti->geometry().left());
        QWidget *pannello = card()->findChild<QWidget *>("panContenitore");
        QVERIFY(pannello);
        for (ImmagineComando *c : {card()->cmdNuovo, card()->cmdEsci})
            QVERIFY(pannello->rect().contains(c->mapTo(pannello, c->rect().bottomRight())));
    }
    void emptyOrMissingArchive()
    {
        Apri();
        // The fresh bench has no archive file.
        QVERIFY(!QFile::exists(Archivio()));
        card()->lblPosizione->setText("7");
        // Browsing creates the missing archive and reports that it holds no cards. The position
        // label keeps the "7" set above.
        QTest::mouseClick(card()->cmdPrimo, Qt::LeftButton);
        QVERIFY(QFile::exists(Archivio()));
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("informazione"));
        QCOMPARE(b->dialoghi.Ultimo().testo, QString("L'archivio non contiene nessuna scheda."));
        QCOMPARE(card()->lblPosizione->text(), QString("7"));
        // Avanti on the empty archive clears the position; the log then holds one message for each
        // of the two clicks.
        QTest::mouseClick(card()->cmdAvanti, Qt::LeftButton);
        QVERIFY(card()->lblPosizione->text().isEmpty());
        QCOMPARE(b->dialoghi.detti.size(), 2);
    }
    void browsing()
    {
        Schede(3);
        Apri();
        QTest::mouseClick(card()->cmdIndietro, Qt::LeftButton); // from a new card: card 1
        QCOMPARE(card()->lblPosizione->text(), QString("1"));
        QCOMPARE(card()->txtCausale->text(), QString("scheda 1"));
        QTest::mouseClick(card()->cmdIndietro, Qt::LeftButton); // on card 1: nothing
        QCOMPARE(card()->lblPosizione->text(), QString("1"));
        QTest::mouseClick(card()->cmdUltimo, Qt::LeftButton);
        QCOMPARE(card()->lblPosizione->text(), QString("3"));
        QTest::mouseClick(card()->cmdAvanti, Qt::LeftButton); // on the last: nothing
        QCOMPARE(card()->lblPosizione->text(), QString("3"));
        QTest::mouseClick(card()->cmdIndietro, Qt::LeftButton);
        QCOMPARE(card()->txtCausale->text(), QString("scheda 2"));
        // Card 2 shows the paid flag and the attachment that Schede stored, and browsing raised no
        // message.
        QVERIFY(card()->chkSaldato->isChecked());
        QCOMPARE(card()->lblFile01->text(), QString("a.pdf"));
        QVERIFY(b->dialoghi.detti.isEmpty());
        // After Nuovo the card has no position, and Avanti from a new card starts at card 1, just
        // as Indietro does.
        QTest::mouseClick(card()->cmdNuovo, Qt::LeftButton);
        QTest::mouseClick(card()->cmdAvanti, Qt::LeftButton);
        QCOMPARE(card()->lblPosizione->text(), QString("1"));
    }
    void expenseCardShowsRedCaption()
    {
        // Passing kSi as uscita makes an expense card.
        Schede(1, kSi);
        Apri();
        QTest::mouseClick(card()->cmdPrimo, Qt::LeftButton);
        QVERIFY(card()->optUscita->isChecked());
        QVERIFY(!card()->optEntrata->isChecked());
        QCOMPARE(card()->lblImporto->text(), QString::fromUtf8("Importo in uscita: €"));
        // The expense caption is pure red; switching to income turns it black and changes its
        // wording.
        QCOMPARE(card()->lblImporto->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        card()->optEntrata->click();
        QCOMPARE(card()->lblImporto->text(), QString::fromUtf8("Importo in entrata: €"));
        QCOMPARE(card()->lblImporto->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    void archiveFailureIsReported()
    {
        // A directory where the archive file should be makes opening it fail. Each of the four
        // commands must raise exactly one error, with the same text.
        QVERIFY(QDir().mkdir(Archivio()));
        Apri();
        Compila();
        for (ImmagineComando *c : {card()->cmdPrimo, card()->cmdUltimo, card()->cmdAvanti, card()->cmdSalva}) {
            b->dialoghi.detti.clear();
            QTest::mouseClick(c, Qt::LeftButton);
            QCOMPARE(b->dialoghi.detti.size(), 1);
            QCOMPARE(b->dialoghi.Ultimo().tipo, QString("errore"));
            QCOMPARE(b->dialoghi.Ultimo().testo,
                     QString("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di "
                             "possedere i privilegi di scrittura nella cartella di installazione del programma."));
        }
        QVERIFY(card()->lblPosizione->text().isEmpty()); // a new card stays new
        // None of the failed commands replaced the directory with a file.
        QVERIFY(QFileInfo(Archivio()).isDir());
    }

    // New, duplicate, save.
    void saveAppendsThenOverwritesAndReadsBackByteForByte()
    {
        Apri();
        Compila();
        card()->optUscita->click();
        card()->chkSaldato->setChecked(true);
        card()->txtCodFisc->setText("RSSMRA80A01H501U");
        // The 300-character description is longer than its 250-character field, so the archive
        // keeps only the first 250 characters.
        card()->lblDesc02->setText(QString(300, 'd'));
        // The first save appends the card as card 1 and normalises the amount shown.
        Salva(1);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("informazione"));
        QCOMPARE(b->dialoghi.Ultimo().testo, QString::fromUtf8("La scheda corrente è stata inserita in archivio."));
        QCOMPARE(card()->txtImporto->text(), QString("650,00"));
        QByteArray a = archivi::LeggiFile(Archivio());
        // Each card takes a fixed 3414 bytes, so the file holds n × 3414 bytes for n cards, as the
        // second card shows below.
        QCOMPARE(a.size(), 3414);
        QCOMPARE(CampoGrezzo(a, 1, "Entrata"), QByteArray("No"));
        // Text is stored in Windows-1252: the accented i is the byte 0xEC and the accented a in
        // the payee is 0xE0.
        QCOMPARE(CampoGrezzo(a, 1, "Uscita"), QByteArray("S\xEC"));
        QCOMPARE(CampoGrezzo(a, 1, "Data"), QByteArray("05/03/2025"));
        QCOMPARE(CampoGrezzo(a, 1, "Causale"), QByteArray("Affitto marzo"));
        QCOMPARE(CampoGrezzo(a, 1, "Importo"), QByteArray("650,00"));
        // ImportoSegnato adds the sign to Importo: minus for an expense, plus for income.
        QCOMPARE(CampoGrezzo(a, 1, "ImportoSegnato"), QByteArray("-650,00"));
        QCOMPARE(CampoGrezzo(a, 1, "CodFisc"), QByteArray("RSSMRA80A01H501U"));
        QCOMPARE(CampoGrezzo(a, 1, "Beneficiario"), QByteArray("Societ\xE0 Immobiliare"));
        QCOMPARE(CampoGrezzo(a, 1, "Saldato"), QByteArray("S\xEC"));
        QCOMPARE(CampoGrezzo(a, 1, "Desc02"), QByteArray(250, 'd'));

        // A card with a position is overwritten in place. The file stays one card long, and the
        // blanks around the causale are trimmed before it is stored.
        card()->txtCausale->setText("  Affitto marzo bis  ");
        Salva(1);
        QCOMPARE(b->dialoghi.Ultimo().testo, QString("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
        a = archivi::LeggiFile(Archivio());
        QCOMPARE(a.size(), 3414);
        QCOMPARE(CampoGrezzo(a, 1, "Causale"), QByteArray("Affitto marzo bis"));

        // Nuovo followed by a save appends card 2. It is an income card by default, and its
        // cleared amount is stored as 0,00 with a plus sign.
        QTest::mouseClick(card()->cmdNuovo, Qt::LeftButton);
        Compila();
        card()->txtImporto->clear();
        Salva(2);
        a = archivi::LeggiFile(Archivio());
        QCOMPARE(a.size(), 2 * 3414);
        QCOMPARE(CampoGrezzo(a, 2, "Importo"), QByteArray("0,00"));
        QCOMPARE(CampoGrezzo(a, 2, "ImportoSegnato"), QByteArray("+0,00"));
        QCOMPARE(card()->txtImporto->text(), QString("0,00"));
    }
    void saveOverACardNoLongerInTheArchiveFails()
    {
        Schede(2);
        Apri();
        QTest::mouseClick(card()->cmdUltimo, Qt::LeftButton);
        Compila();
        // Shortened to one card's length, the file no longer holds card 2, which the card still
        // shows.
        QFile::resize(Archivio(), 3414); // replaced by a shorter copy meanwhile
        // Saving over the missing card 2 must raise an error, must not lengthen the file, and must
        // keep position 2 on screen.
        Salva();
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("errore"));
        QCOMPARE(QFileInfo(Archivio()).size(), 3414);
        QCOMPARE(card()->lblPosizione->text(), QString("2"));
    }
    void checksStopAtTheFirstAndFocusTheField_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inizio");
        QTest::newRow("causale") << "txtCausale" << "" << "avviso" << "Attenzione: per salvare la scheda";
        QTest::newRow("date") << "txtData" << "" << "avviso" << "Attenzione: per salvare la scheda";
        QTest::newRow("due date") << "txtDataSca" << "" << "avviso" << "Attenzione: per salvare la scheda";
        // A date that does not exist (the 31st of a 30-day month) is reported in a plain message
        // that names it.
        QTest::newRow("due date 31/04") << "txtDataSca" << "31/04/2021" << "semplice" << "Attenzione: la data 31/04/2021 non esiste.\n\r\n\r";
        QTest::newRow("notice") << "txtPreavviso" << "" << "avviso" << "Attenzione: per salvare la scheda";
        // A payer of a single blank fails the same check as an empty one.
        QTest::newRow("payer") << "txtPagatore" << " " << "avviso" << "Attenzione: per salvare la scheda";
        QTest::newRow("payee") << "txtBeneficiario" << "" << "avviso" << "Attenzione: per salvare la scheda";
    }
    void checksStopAtTheFirstAndFocusTheField()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valore);
        QFETCH(QString, tipo);
        QFETCH(QString, inizio);
        Apri();
        Compila();
        // Only this one field differs from a complete card, so the message and the focus come from
        // its check alone.
        card()->findChild<QLineEdit *>(campo)->setText(valore);
        Salva();
        QCOMPARE(b->dialoghi.detti.size(), 1);
        QCOMPARE(b->dialoghi.Ultimo().tipo, tipo);
        QVERIFY(b->dialoghi.Ultimo().testo.startsWith(inizio));
        // Focus lands on the offending field, no archive is created, and the card stays new.
        QCOMPARE(QApplication::focusWidget()->objectName(), campo);
        QVERIFY(!QFile::exists(Archivio()));
        QVERIFY(card()->lblPosizione->text().isEmpty());
    }
    void amountThatDoesNotFitIsRefused_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<bool>("uscita");
        QTest::addColumn<QByteArray>("segnato"); // what the archive holds; empty when refused
        // Eleven digits before the comma is the most that is accepted. "-99999999999,99" is 15
        // characters: 11 digits, a comma, 2 decimals and the sign.
        QTest::newRow("11 digits, expense") << "99999999999,99" << true << QByteArray("-99999999999,99");
        QTest::newRow("11 digits, income") << "12345678901" << false << QByteArray("+12345678901,00");
        QTest::newRow("12 digits") << "123456789012" << false << QByteArray();
        QTest::newRow("13 digits") << "1234567890123" << false << QByteArray();
        QTest::newRow("fifteen nines, expense") << "999999999999999" << true << QByteArray();
    }
    void amountThatDoesNotFitIsRefused()
    {
        QFETCH(QString, digitato);
        QFETCH(bool, uscita);
        QFETCH(QByteArray, segnato);
        Apri();
        Compila();
        if (uscita)
            card()->optUscita->click();
        card()->txtImporto->setFocus();
        card()->txtImporto->clear();
        // Typed key by key so the field's filter applies. Moving focus away afterwards triggers
        // the normalisation before the save.
        QTest::keyClicks(card()->txtImporto, digitato);
        card()->txtPagatore->setFocus();
        Salva();
        QCOMPARE(b->dialoghi.detti.size(), 1);
        if (segnato.isEmpty()) {
            QCOMPARE(b->dialoghi.Ultimo().tipo, QString("avviso"));
            QCOMPARE(b->dialoghi.Ultimo().testo,
                     QString::fromUtf8("Attenzione: l'importo indicato è troppo grande per essere salvato in archivio. "
                                       "E' possibile indicare al massimo 11 cifre prima della virgola."));
            QCOMPARE(QApplication::focusWidget(), card()->txtImporto);
            QVERIFY(!QFile::exists(Archivio()));
            QVERIFY(card()->lblPosizione->text().isEmpty());
            return;
        }
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("informazione"));
        const QByteArray a = archivi::LeggiFile(Archivio());
        QCOMPARE(CampoGrezzo(a, 1, "ImportoSegnato"), segnato);
        // Importo is ImportoSegnato without its first character, and the field shows the same
        // unsigned amount.
        QCOMPARE(CampoGrezzo(a, 1, "Importo"), segnato.mid(1));
        QCOMPARE(card()->txtImporto->text(), QString::fromLatin1(segnato.mid(1)));
    }
    void duplicate()
    {
        Apri();
        Compila();
        // Duplicating a card that has no archive position only warns and leaves the fields as they
        // are.
        QTest::mouseClick(card()->cmdDuplica, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("avviso"));
        QCOMPARE(b->dialoghi.Ultimo().testo,
                 QString::fromUtf8("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che questa è stata inserita in archivio."));
        QCOMPARE(card()->txtDataSca->text(), QString("31/03/2025"));

        // The nine cards are written while the card is open; the browsing below reads them from
        // the archive.
        Schede(9);
        QTest::mouseClick(card()->cmdPrimo, Qt::LeftButton);
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(card()->cmdAvanti, Qt::LeftButton);
        QCOMPARE(card()->lblPosizione->text(), QString("5"));
        card()->txtDataSca->setText("01/01/2025");
        // The bench clock's today becomes the date of the duplicate.
        b->orologio.oggi = QDate(2025, 4, 9);
        b->dialoghi.detti.clear();
        // Duplicating card 5 keeps its text but clears the position, the paid flag, the due date
        // and the attachment, dates the card today and puts the cursor on the causale.
        QTest::mouseClick(card()->cmdDuplica, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("informazione"));
        QCOMPARE(b->dialoghi.Ultimo().testo,
                 QString("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\rAl termine premere Salva per inserire la scheda in archivio."));
        QVERIFY(card()->lblPosizione->text().isEmpty());
        QVERIFY(!card()->chkSaldato->isChecked());
        QCOMPARE(card()->txtData->text(), QString("09/04/2025"));
        QVERIFY(card()->txtDataSca->text().isEmpty());
        QVERIFY(card()->lblFile01->text().isEmpty());
        QCOMPARE(card()->txtCausale->text(), QString("scheda 5"));
        QVERIFY(card()->txtCausale->hasFocus());
        Salva();
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("txtDataSca")); // check 4
        card()->txtDataSca->setText("30/04/2025");
        card()->txtPagatore->setText("P");
        card()->txtBeneficiario->setText("B");
        // With the due date, payer and payee set, the duplicate is appended as card 10, after the
        // nine cards written.
        Salva(10);
        const QByteArray a = archivi::LeggiFile(Archivio());
        QCOMPARE(CampoGrezzo(a, 10, "Causale"), QByteArray("scheda 5"));
        QCOMPARE(CampoGrezzo(a, 5, "File01"), QByteArray("a.pdf")); // card 5 untouched
    }
    void duplicateWithUnusableArchiveWarns()
    {
        Schede(1);
        Apri();
        QTest::mouseClick(card()->cmdPrimo, Qt::LeftButton);
        // The archive is replaced by a directory after card 1 was shown, so duplicating cannot
        // open it.
        QVERIFY(QFile::remove(Archivio()));
        QVERIFY(QDir().mkdir(Archivio()));
        card()->txtNote->setFocus();
        QTest::mouseClick(card()->cmdDuplica, Qt::LeftButton);
        QVERIFY(card()->txtNote->hasFocus()); // the archive did not open: the focus stays
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("avviso"));
        QVERIFY(b->dialoghi.Ultimo().testo.startsWith("Attenzione: il sistema non permette"));
        QVERIFY(card()->lblPosizione->text().isEmpty());
    }

    // Field behaviours.
    void amountIsNormalisedOnLeaving_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("risultato");
        QTest::newRow("5") << "5" << "5,00";
        QTest::newRow("5,5") << "5,5" << "5,50";
        QTest::newRow("empty") << "" << "0,00";
        QTest::newRow("1,2,3") << "1,2,3" << "0,00";
        // Letters, the point and the minus are filtered out while typing, leaving "1250", which
        // becomes 1250,00.
        QTest::newRow("letters filtered") << "1x2.5-0" << "1250,00";
        // 2,675 is held as a double just below 2.675, so rounding to cents gives 2,67 and not
        // 2,68.
        QTest::newRow("2,675") << "2,675" << "2,67";
    }
    void amountIsNormalisedOnLeaving()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, risultato);
        Apri();
        card()->txtImporto->setFocus();
        card()->txtImporto->clear();
        QTest::keyClicks(card()->txtImporto, digitato);
        QTest::keyClick(card()->txtImporto, Qt::Key_Return); // Enter moves to the payer
        QVERIFY(card()->txtPagatore->hasFocus());
        QCOMPARE(card()->txtImporto->text(), risultato);
    }
    void enterChain()
    {
        Apri();
        // Each pair is a field and the field that Return moves to. The two date fields are never
        // sources, because Return on them opens the calendar; the last field wraps back to the
        // date.
        const QList<QPair<const char *, const char *>> catena = {
            {"txtCausale", "txtPromemoria"}, {"txtPromemoria", "txtDataSca"}, {"txtPreavviso", "txtImporto"},
            {"txtImporto", "txtPagatore"}, {"txtPagatore", "txtRecapitoPag"}, {"txtRecapitoPag", "txtCodFisc"},
            {"txtCodFisc", "txtPartitaIva"}, {"txtPartitaIva", "txtCategoria"}, {"txtCategoria", "txtEmail"},
            {"txtEmail", "txtPagamento"}, {"txtPagamento", "txtBeneficiario"}, {"txtBeneficiario", "txtRecapitoBen"},
            {"txtRecapitoBen", "txtRicevuta"}, {"txtRicevuta", "txtNote"}, {"txtNote", "txtTariffa"},
            {"txtTariffa", "txtData"}};
        // The highlight follows the focus: the target's eff widget becomes visible and the
        // source's is hidden.
        for (auto [da, a] : catena) {
            auto *w = card()->findChild<QLineEdit *>(da);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString(a));
            QVERIFY2(card()->findChild<QWidget *>(QString("eff") + (a + 3))->isVisible(), a);
            QVERIFY2(!card()->findChild<QWidget *>(QString("eff") + (da + 3))->isVisible(), da);
        }
        // No calendar opened during the chain, even though focus ended on the date field.
        QVERIFY(b->dialoghi.modali.isEmpty());
        // Tab and a click move the highlight too.
        card()->txtPagatore->setFocus();
        QTest::keyClick(card()->txtPagatore, Qt::Key_Tab);
        QVERIFY(card()->txtRecapitoPag->hasFocus());
        QVERIFY(card()->findChild<QWidget *>("effRecapitoPag")->isVisible());
        QVERIFY(!card()->findChild<QWidget *>("effPagatore")->isVisible());
        QTest::mouseClick(card()->txtNote, Qt::LeftButton);
        QVERIFY(card()->findChild<QWidget *>("effNote")->isVisible());
        QVERIFY(!card()->findChild<QWidget *>("effRecapitoPag")->isVisible());
    }
    void digitsOnlyFields()
    {
        Apri();
        // The notice and the VAT number keep digits only: "1a,2 .-3" leaves "123".
        for (QLineEdit *t : {card()->txtPreavviso, card()->txtPartitaIva}) {
            t->setFocus();
            t->clear();
            QTest::keyClicks(t, "1a,2 .-3");
            QCOMPARE(t->text(), QString("123"));
        }
        card()->txtImporto->setFocus();
        card()->txtImporto->clear();
        // The amount field also lets the comma through, but not letters, blanks or the minus.
        QTest::keyClicks(card()->txtImporto, "12,5a -");
        QCOMPARE(card()->txtImporto->text(), QString("12,5"));
    }
    void digitsOnlyFieldsRefuseOtherTextHoweverItArrives_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("risultato"); // the field held "7" before
        QTest::newRow("notice, letters pasted") << "txtPreavviso" << "context menu" << "abc" << "7";
        QTest::newRow("notice, letters dropped") << "txtPreavviso" << "drop" << "1a" << "7";
        QTest::newRow("notice, input method") << "txtPreavviso" << "input method" << "x" << "7";
        // Digits pass by any route and are appended, because Inserisci puts the cursor at the end.
        QTest::newRow("notice, digits pasted") << "txtPreavviso" << "context menu" << "12" << "712";
        // Text containing any refused character is rejected as a whole, not filtered: "0123A"
        // leaves the field at "7".
        QTest::newRow("partita IVA, letter pasted") << "txtPartitaIva" << "context menu" << "0123A" << "7";
        QTest::newRow("partita IVA, blank dropped") << "txtPartitaIva" << "drop" << " 01" << "7";
        QTest::newRow("partita IVA, digits dropped") << "txtPartitaIva" << "drop" << "0123" << "70123";
        QTest::newRow("amount, minus pasted") << "txtImporto" << "context menu" << "-5" << "7";
        QTest::newRow("amount, point pasted") << "txtImporto" << "context menu" << "1.5" << "7";
        // Even when composed through an input method, an exponent is refused in the amount field.
        QTest::newRow("amount, exponent composed") << "txtImporto" << "input method" << "e3" << "7";
        QTest::newRow("amount, comma and digits pasted") << "txtImporto" << "context menu" << ",5" << "7,5";
        QTest::newRow("year, letters pasted") << "txtAnnoPreventivi" << "context menu" << "20a" << "7";
        QTest::newRow("year, input method") << "txtAnnoPreventivi" << "input method" << "-" << "7";
        // Three dropped digits after "7" fill the year field to its four characters.
        QTest::newRow("year, digits dropped") << "txtAnnoPreventivi" << "drop" << "024" << "7024";
    }
    void digitsOnlyFieldsRefuseOtherTextHoweverItArrives()
    {
        QFETCH(QString, campo);
        QFETCH(QString, via);
        QFETCH(QString, testo);
        QFETCH(QString, risultato);
        QWidget *schermo = card();
        // The year field belongs to the year selection, so that screen is shown instead of the
        // card.
        if (campo == "txtAnnoPreventivi") {
            anno()->Mostra();
            QVERIFY(Banco::Attiva(anno()));
            schermo = anno();
        } else {
            Apri();
        }
        auto *t = schermo->findChild<QLineEdit *>(campo);
        QVERIFY(t);
        t->setText("7");
        Inserisci(t, via, testo);
        QCOMPARE(t->text(), risultato);
    }
    void charactersTheArchiveCannotHoldAreRefused_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("ammesso");
        // Characters outside Windows-1252 are refused by every route. Those inside it, such as the
        // euro sign, the em dash and accented vowels, are accepted.
        QTest::newRow("emoji typed") << "key" << QString::fromUtf8("\U0001F600") << false;
        QTest::newRow("emoji pasted with text") << "context menu" << QString::fromUtf8("ok \U0001F600") << false;
        QTest::newRow("greek dropped") << "drop" << QString::fromUtf8("\u0394") << false;
        QTest::newRow("polish composed") << "input method" << QString::fromUtf8("\u0142") << false;
        QTest::newRow("euro, dash and accents pasted") << "context menu" << QString::fromUtf8("caff\u00E8 \u20AC5 \u2014 s\u00EC") << true;
        QTest::newRow("accented letter typed") << "key" << QString::fromUtf8("\u00E0") << true;
    }
    void charactersTheArchiveCannotHoldAreRefused()
    {
        QFETCH(QString, via);
        QFETCH(QString, testo);
        QFETCH(bool, ammesso);
        Apri();
        // The digit-only fields are skipped because they refuse letters anyway, and read-only
        // fields cannot be written to.
        const QStringList soloCifre = {"txtPreavviso", "txtImporto", "txtPartitaIva"};
        int provati = 0;
        for (QLineEdit *t : card()->findChildren<QLineEdit *>()) {
            if (t->isReadOnly() || soloCifre.contains(t->objectName()))
                continue;
            ++provati;
            t->setText("x");
            Inserisci(t, via, testo);
            if (ammesso)
                QVERIFY2(t->text() != "x", qPrintable(t->objectName()));
            else
                QVERIFY2(t->text() == "x", qPrintable(t->objectName()));
        }
        // Thirteen editable free-text fields are expected; a different count means the set of
        // fields tried has changed.
        QCOMPARE(provati, 13);
        if (!ammesso)
            return;
        // What the card shows is what the archive holds.
        Compila();
        card()->txtNote->clear();
        Inserisci(card()->txtNote, via, testo);
        Salva(1);
        // The stored bytes must equal the Windows-1252 encoding of the inserted text.
        QCOMPARE(CampoGrezzo(archivi::LeggiFile(Archivio()), 1, "Note"), cp1252::Codifica(testo));
    }
    void codiceFiscaleAndEmailTyping()
    {
        Apri();
        card()->txtCodFisc->setFocus();
        // A blank typed at the end is trimmed away at once, so none can be typed in between either.
        QTest::keyClicks(card()->txtCodFisc, " rss mra");
        QCOMPARE(card()->txtCodFisc->text(), QString("RSSMRA"));
        card()->txtCodFisc->setCursorPosition(0);
        // Letters are upper-cased as they are typed. Inserting at the start keeps the cursor right
        // after the new letter, at 1.
        QTest::keyClicks(card()->txtCodFisc, "x");
        QCOMPARE(card()->txtCodFisc->text(), QString("XRSSMRA"));
        QCOMPARE(card()->txtCodFisc->cursorPosition(), 1);
        card()->txtEmail->setFocus();
        // Blanks at both ends of the e-mail address are removed while typing.
        QTest::keyClicks(card()->txtEmail, "  mario@esempio.it ");
        QCOMPARE(card()->txtEmail->text(), QString("mario@esempio.it"));
    }
    void sendEmail()
    {
        Apri();
        // Without an address only a warning appears, the focus goes to the e-mail field, and
        // nothing is handed to the shell.
        QTest::mouseClick(card()->sndEmail, Qt::LeftButton);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("avviso"));
        QCOMPARE(b->dialoghi.Ultimo().testo, QString("Attenzione: indicare l'indirizzo e-mail del tesserato."));
        QVERIFY(card()->txtEmail->hasFocus());
        QVERIFY(b->shell.aperti.isEmpty());
        card()->txtEmail->setText("anna@esempio.it");
        QTest::mouseClick(card()->sndEmail, Qt::LeftButton);
        // The address is handed to the shell as a mailto URL inside double quotes.
        QCOMPARE(b->shell.aperti, QStringList{"\"mailto:anna@esempio.it\""});
    }
    void dateFieldsAndCalendar()
    {
        Apri();
        // The date field is read-only, so no free text can be typed into it; Delete still empties
        // it.
        QVERIFY(card()->txtData->isReadOnly());
        card()->txtData->setFocus();
        QTest::keyClick(card()->txtData, Qt::Key_Delete);
        QVERIFY(card()->txtData->text().isEmpty());
        // Any other key opens the calendar on today; Importa fills the field that opened it.
        QString memoria;
        QDate proposta;
        b->dialoghi.suModale = [&](QDialog *d) {
            auto *c = qobject_cast<TfrmCalendario *>(d);
            QVERIFY(c);
            QCOMPARE(c->windowTitle(), QString(" Importazione data"));
            // The calendar must have a client area of 253 by 294 and its own title and caption.
            QCOMPARE(cornice::AreaCliente(c), QSize(253, 294));
            QCOMPARE(c->lblCampo001->text(), QString("Importare una data:"));
            // lblMemory records which field asked for the date, and Importa uses it to choose the
            // field to fill.
            memoria = c->lblMemory->text();
            proposta = c->calAppuntamenti->selectedDate();
            c->calAppuntamenti->setSelectedDate(QDate(2025, 7, 1));
            QTest::mouseClick(c->btnImportaData, Qt::LeftButton);
        };
        QTest::keyClick(card()->txtData, Qt::Key_A);
        QCOMPARE(memoria, QString("movimenti_data"));
        // The calendar proposes today's date, the same date a blank card shows.
        QCOMPARE(proposta, QDate(2025, 3, 5));
        QCOMPARE(card()->txtData->text(), QString("01/07/2025"));
        QVERIFY(card()->txtDataSca->text().isEmpty());
        card()->txtDataSca->setFocus();
        // Return on the due date also opens the calendar. Only that field is filled, and the date
        // field keeps the value chosen earlier.
        QTest::keyClick(card()->txtDataSca, Qt::Key_Return);
        QCOMPARE(memoria, QString("movimenti_scadenza"));
        QCOMPARE(card()->txtDataSca->text(), QString("01/07/2025"));
        QCOMPARE(card()->txtData->text(), QString("01/07/2025"));
        // Annulla leaves the field as it was; the clear buttons empty it.
        b->dialoghi.suModale = [](QDialog *d) {
            QTest::mouseClick(qobject_cast<TfrmCalendario *>(d)->btnAnnulla, Qt::LeftButton);
        };
        // The clear buttons empty their field without opening a calendar, and Annulla on a
        // calendar opened by a key leaves the field as it was.
        QTest::mouseClick(card()->impDataSca, Qt::LeftButton);
        QVERIFY(card()->txtDataSca->text().isEmpty());
        card()->txtDataSca->setFocus();
        QTest::keyClick(card()->txtDataSca, Qt::Key_X);
        QVERIFY(card()->txtDataSca->text().isEmpty());
        QTest::mouseClick(card()->impData, Qt::LeftButton);
        QVERIFY(card()->txtData->text().isEmpty());
        // Three calendars were opened: by A, by Return and by X. The two clear buttons opened
        // none.
        QCOMPARE(b->dialoghi.modali.size(), 3);
        // Tab moves on without opening the calendar.
        card()->txtData->setFocus();
        QTest::keyClick(card()->txtData, Qt::Key_Tab);
        QCOMPARE(b->dialoghi.modali.size(), 3);
    }
    void calendarImportNeedsAKnownTarget()
    {
        // A calendar built directly, whose target name has a leading blank, matches neither field,
        // so both fields keep their text.
        TfrmCalendario c(b->app->servizi(), card(), card());
        card()->txtData->setText("x");
        card()->txtDataSca->setText("y");
        c.lblMemory->setText(" movimenti_data");
        c.btnImportaDataClick();
        QCOMPARE(card()->txtData->text(), QString("x"));
        QCOMPARE(card()->txtDataSca->text(), QString("y"));
    }
    void hints()
    {
        Apri();
        QCOMPARE(card()->panInfo->text(), QString("Pronto per archiviare una nuova scheda..."));
        // An Enter event alone sets the hint line; the pointer does not need to move.
        QEvent entra(QEvent::Enter);
        QApplication::sendEvent(card()->cmdSalva, &entra);
        QCOMPARE(card()->panInfo->text(), QString("Salva la scheda corrente in archivio."));
        QApplication::sendEvent(card()->txtDataSca, &entra);
        QCOMPARE(card()->panInfo->text(),
                 QString("Fai clic su questo campo e premi un tasto qualsiasi per importare una data dal calendario."));
        QApplication::sendEvent(card()->chkSaldato, &entra);
        QCOMPARE(card()->panInfo->text(),
                 QString::fromUtf8("Spunta questa casella per indicare che il pagamento è stato saldato."));
        // Moving over the background shape clears the hint line.
        QTest::mouseMove(card()->findChild<QWidget *>("shpPagatore"), QPoint(3, 3));
        QMouseEvent muovi(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(card()->findChild<QWidget *>("shpPagatore"), &muovi);
        QCOMPARE(card()->panInfo->text(), QString());
        QApplication::sendEvent(card()->cmdNuovo, &entra);
        QTest::mouseClick(card()->cmdNuovo, Qt::LeftButton); // the blank card leaves the hint line alone
        QCOMPARE(card()->panInfo->text(), QString("Predispone la schermata per l'inserimento di una nuova scheda."));
    }
    void hintsShowHoweverTheMouseArrives_data()
    {
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<bool>("aPassi"); // in one-pixel steps from its left, or in one jump from afar
        QTest::addColumn<QString>("suggerimento");
        const QString entrata = "Spunta questa casella per registrare un importo in entrata.";
        const QString uscita = "Spunta questa casella per registrare un importo in uscita.";
        const QString saldato = QString::fromUtf8("Spunta questa casella per indicare che il pagamento è stato saldato.");
        const QString salva = "Salva la scheda corrente in archivio.";
        const QString cancella = "Cancella la data.";
        for (bool passi : {false, true}) {
            const char *modo = passi ? "steps" : "jump";
            QTest::addRow("optEntrata, %s", modo) << "optEntrata" << passi << entrata;
            QTest::addRow("optUscita, %s", modo) << "optUscita" << passi << uscita;
            QTest::addRow("chkSaldato, %s", modo) << "chkSaldato" << passi << saldato;
            QTest::addRow("cmdSalva, %s", modo) << "cmdSalva" << passi << salva;
            QTest::addRow("impDataSca, %s", modo) << "impDataSca" << passi << cancella;
        }
    }
    void hintsShowHoweverTheMouseArrives()
    {
        QFETCH(QString, controllo);
        QFETCH(bool, aPassi);
        QFETCH(QString, suggerimento);
        Apri();
        auto *c = card()->findChild<QWidget *>(controllo);
        auto *fondo = card()->findChild<QWidget *>("shpPagatore");
        QTest::mouseMove(fondo, QPoint(3, 3)); // the pointer may already stand there
        QTest::mouseMove(fondo, QPoint(4, 4));
        QCOMPARE(card()->panInfo->text(), QString());
        // The centre of the control in its own coordinates. Stepping starts 12 pixels to its left,
        // outside the control, so the pointer crosses its edge.
        const QPoint arrivo = c->rect().center();
        if (aPassi) {
            for (int x = -12; x <= arrivo.x(); ++x)
                QTest::mouseMove(c, QPoint(x, arrivo.y()));
        } else {
            QTest::mouseMove(c, arrivo);
        }
        QCOMPARE(card()->panInfo->text(), suggerimento);
        // A further move inside the control keeps the same hint.
        QTest::mouseMove(c, arrivo + QPoint(1, 0));
        QCOMPARE(card()->panInfo->text(), suggerimento);
        // The background behind still clears it.
        QTest::mouseMove(fondo, QPoint(3, 3));
        QCOMPARE(card()->panInfo->text(), QString());
    }
    void checkButtonsOpenTheRightCheck()
    {
        Apri();
        QString campo;
        // Each check dialog is told apart by the field it contains, and the callback copies that
        // field's text.
        b->dialoghi.suModale = [&](QDialog *d) {
            if (auto *t = d->findChild<QLineEdit *>("txtCodFisc"))
                campo = t->text();
            else if (auto *t = d->findChild<QLineEdit *>("txtPartitaIva"))
                campo = t->text();
        };
        // Even with an empty field, the first click opens the fiscal-code check.
        QTest::mouseClick(card()->chkCodFisc, Qt::LeftButton);
        card()->txtCodFisc->setText(" 01234560587 ");
        // Eleven digits in the fiscal-code field, once trimmed, open the VAT-number check instead,
        // as the second entry in modali shows.
        QTest::mouseClick(card()->chkCodFisc, Qt::LeftButton);
        QCOMPARE(campo, QString("01234560587"));
        card()->txtCodFisc->setText("RSSMRA80A01H501U");
        QTest::mouseClick(card()->chkCodFisc, Qt::LeftButton);
        QCOMPARE(campo, QString("RSSMRA80A01H501U"));
        card()->txtPartitaIva->setText("11111111206");
        QTest::mouseClick(card()->chkIva, Qt::LeftButton);
        QCOMPARE(campo, QString("11111111206"));
        // Four clicks opened four checks, in the order given by each field's content, not by the
        // button pressed.
        QCOMPARE(b->dialoghi.modali, QStringList({"frmCodFisc", "frmPartitaIva", "frmCodFisc", "frmPartitaIva"}));
        // The checks leave the card's field as it was.
        QCOMPARE(card()->txtCodFisc->text(), QString("RSSMRA80A01H501U"));
    }
};

// A full application main, since the widgets, the clipboard and the events used here need a
// QApplication.
QTEST_MAIN(TestRegistro)
#include "test_registro.moc"
