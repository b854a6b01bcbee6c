// Picture commands for users of screen readers and of the keyboard: every
// picture that acts as a button, on every screen, is a named and described
// button for the accessibility layer, can be reached with Tab and pressed
// with Space, Enter or Return. And the information screen tells the folder
// in use.
#include "banco.h"

#include "register/schermi/frmmovimenti.h"

#include "balance/schermi/frmbilancio.h"
#include "checks/schermi/frmcodfisc.h"
#include "checks/schermi/frmpartitaiva.h"
#include "register/schermi/frmallegacartella.h"
#include "register/schermi/frmcalendario.h"
#include "register/schermi/frmstampamovimento.h"
#include "search/schermi/frmexpmovimenti.h"
#include "search/schermi/frmsospesimov.h"
#include "search/schermi/frmtrovamovimenti.h"
#include "app/schermi/frmanno.h"
#include "app/schermi/frmstrumenti.h"
#include "backup/schermi/frmcopie.h"
#include "backup/schermi/frmripristino.h"
#include "vat/schermi/frmdatiditta.h"
#include "einvoice/schermi/frmimportafatture.h"
#include "register/schermi/frmvedischeda.h"
#include "trend/schermi/frmandamento.h"
#include "trend/schermi/frmschedeandamento.h"
#include "settings/impostazioni.h"
#include "ui/accessibilita.h"
#include "bank/schermi/frmestrattoconto.h"
#include "bank/schermi/frmprofilocolonne.h"
#include "einvoice/schermi/frmfattura.h"
#include "planning/schermi/frmavvisi.h"
#include "planning/schermi/frmbudget.h"
#include "planning/schermi/frmripeti.h"
#include "ui/frmguida.h"
#include "ui/frminfo.h"
#include "ui/frmsplash.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

class TestAccessibilita : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> b;

    // The import window asks for files as it opens: none are chosen.
    struct NessunaFattura : IScegliFatture {
        QStringList File(QWidget *) override { return {}; }
        QString Cartella(QWidget *) override { return {}; }
    } m_nessunaFattura;
    struct NessunEstratto : IScegliEstratti {
        QStringList File(QWidget *) override { return {}; }
        QString Cartella(QWidget *) override { return {}; }
    } m_nessunEstratto;

    // Every screen of the program, by name: the long-lived ones and the dialogs.
    std::unique_ptr<QWidget> Schermo(const QString &nome, QWidget *&w)
    {
        Servizi &sv = b->app->servizi();
        Schermi &s = b->schermi();
        std::unique_ptr<QWidget> d;
        if (nome == "frmAvvio")
            w = s.frmAvvio;
        else if (nome == "frmPassword")
            w = s.frmPassword;
        else if (nome == "frmCambiaPassword")
            w = s.frmCambiaPassword;
        else if (nome == "frmMenuMovimenti")
            w = s.frmMenuMovimenti;
        else if (nome == "frmMovimenti")
            w = s.frmMovimenti;
        else if (nome == "frmMenuBilancio")
            w = s.frmMenuBilancio;
        else if (nome == "frmBilancio")
            d = std::make_unique<TfrmBilancio>(sv, s.frmMenuBilancio);
        else if (nome == "frmAllegaCartella")
            d = std::make_unique<TfrmAllegaCartella>(sv, s.frmMovimenti, s.frmMovimenti);
        else if (nome == "frmCalendario")
            d = std::make_unique<TfrmCalendario>(sv, s.frmMovimenti, s.frmMovimenti);
        else if (nome == "frmStampaMovimento")
            d = std::make_unique<TfrmStampaMovimento>(sv, s.frmMovimenti);
        else if (nome == "frmExpMovimenti")
            d = std::make_unique<TfrmExpMovimenti>(sv, nullptr, b->File("2026.eur"));
        else if (nome == "frmSospesiMov")
            d = std::make_unique<TfrmSospesiMov>(sv, nullptr, b->File("2026.eur"));
        else if (nome == "frmTrovaMovimenti")
            d = std::make_unique<TfrmTrovaMovimenti>(sv, nullptr, b->File("2026.eur"));
        else if (nome == "frmCodFisc")
            d = std::make_unique<TfrmCodFisc>(sv, nullptr);
        else if (nome == "frmPartitaIva")
            d = std::make_unique<TfrmPartitaIva>(sv, nullptr);
        else if (nome == "frmGuida")
            d = std::make_unique<TfrmGuida>(sv, nullptr);
        else if (nome == "frmInfo")
            d = std::make_unique<TfrmInfo>(sv, nullptr);
        else if (nome == "frmSplash")
            d = std::make_unique<TfrmSplash>(sv, nullptr);
        else if (nome == "frmStrumenti")
            w = s.frmStrumenti;
        else if (nome == "frmCopie")
            d = std::make_unique<TfrmCopie>(sv, nullptr);
        else if (nome == "frmRipristino")
            d = std::make_unique<TfrmRipristino>(copie::InfoCopia{}, nullptr);
        else if (nome == "frmDatiDitta")
            d = std::make_unique<TfrmDatiDitta>(sv, nullptr);
        else if (nome == "frmImportaFatture") {
            // Known firm data: without them the window closes as it opens.
            impostazioni::ScriviDitta(sv.cartella, {"Rossi", "12345678903", ""});
            d = std::make_unique<TfrmImportaFatture>(sv, nullptr, &m_nessunaFattura);
        }
        else if (nome == "frmSchedeAndamento") {
            andamento::Selezione tutte;
            tutte.dal = QDate(2026, 1, 1);
            tutte.al = QDate(2026, 12, 31);
            d = std::make_unique<TfrmSchedeAndamento>(sv, nullptr, b->File("2026.eur"), tutte, "Uscite - Casa");
        } else if (nome == "frmAnno")
            d = std::make_unique<TfrmAnno>(sv, nullptr, "2026");
        else if (nome == "frmVediScheda")
            d = std::make_unique<TfrmVediScheda>(sv, nullptr, TSchedaMovimento{}, 1);
        else if (nome == "frmAndamento")
            d = std::make_unique<TfrmAndamento>(sv, nullptr, RichiestaAndamento{"2026", {}, {}, {}, {}});
        else if (nome == "frmFattura") {
            fatturapa::Fattura f;
            fatturapa::Documento doc;
            doc.numero = "1";
            doc.data = "2026-01-10";
            doc.allegati.push_back({"copia.pdf", "PDF", "Copia di cortesia", "JVBERi0xLjQK"});
            f.documenti.push_back(doc);
            d = std::make_unique<TfrmFattura>(sv, nullptr, f, "IT01_A.xml");
        } else if (nome == "frmAvvisi")
            d = std::make_unique<TfrmAvvisi>(sv, nullptr, std::vector<avvisi::Avviso>{});
        else if (nome == "frmRipeti")
            d = std::make_unique<TfrmRipeti>(sv, nullptr, "2026", 1, TSchedaMovimento{});
        else if (nome == "frmBudget")
            d = std::make_unique<TfrmBudget>(sv, nullptr, "2026");
        else if (nome == "frmEstrattoConto")
            d = std::make_unique<TfrmEstrattoConto>(sv, nullptr, &m_nessunEstratto);
        else if (nome == "frmProfiloColonne")
            d = std::make_unique<TfrmProfiloColonne>(sv, nullptr, "Banca di prova", "Data;Descrizione;Importo");
        if (d)
            w = d.get();
        return d;
    }


    // Every screen of the program, one row each.
    static void OgniSchermo()
    {
        QTest::addColumn<QString>("schermo");
        for (const char *n : {"frmAvvio", "frmPassword", "frmCambiaPassword", "frmMenuMovimenti", "frmMovimenti",
                              "frmMenuBilancio", "frmBilancio", "frmAllegaCartella", "frmCalendario",
                              "frmStampaMovimento", "frmExpMovimenti", "frmSospesiMov", "frmTrovaMovimenti",
                              "frmCodFisc", "frmPartitaIva", "frmGuida", "frmInfo", "frmSplash", "frmStrumenti",
                              "frmCopie", "frmRipristino", "frmDatiDitta", "frmImportaFatture", "frmAndamento",
                              "frmSchedeAndamento", "frmVediScheda", "frmAnno", "frmFattura", "frmAvvisi",
                              "frmRipeti", "frmBudget", "frmEstrattoConto", "frmProfiloColonne"})
            QTest::newRow(n) << QString(n);
    }

    // The controls of a screen a user meets: fields, lists and commands that
    // are shown, without the parts of other controls.
    static QList<QWidget *> Controlli(QWidget *schermo)
    {
        QList<QWidget *> trovati;
        for (QWidget *c : schermo->findChildren<QWidget *>()) {
            if (!c->isVisibleTo(schermo) || c->window() != schermo)
                continue;
            bool parte = false;
            for (QWidget *p = c->parentWidget(); p && p != schermo; p = p->parentWidget())
                parte = parte || accessibilita::ECampo(p);
            if (parte)
                continue;
            if (accessibilita::ECampo(c) || qobject_cast<QAbstractButton *>(c))
                trovati << c;
        }
        return trovati;
    }

    // What a screen reader reads as a control's name: the label that labels
    // it (a drop-down on Linux gives its value as its own name), or its name.
    static QString Letto(QWidget *c)
    {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
        if (!a)
            return {};
        const auto etichette = a->relations(QAccessible::Label);
        if (!etichette.isEmpty() && etichette.constFirst().first)
            return etichette.constFirst().first->text(QAccessible::Name);
        return a->text(QAccessible::Name);
    }

    // The widget that holds the focus, as the user sees it: a control, not
    // the part of a control.
    static QWidget *AlFuoco()
    {
        QWidget *f = QApplication::focusWidget();
        for (QWidget *p = f ? f->parentWidget() : nullptr; p; p = p->parentWidget())
            if (accessibilita::ECampo(p))
                f = p;
        return f;
    }

private slots:
    void init() { b = std::make_unique<Banco>(); }
    void cleanup() { b.reset(); }

    void everyPictureCommandIsANamedButton_data()
    {
        QTest::addColumn<QString>("schermo");
        QTest::addColumn<int>("almeno"); // picture commands the screen holds at least
        QTest::newRow("start menu") << "frmAvvio" << 9;
        QTest::newRow("login") << "frmPassword" << 0;
        QTest::newRow("change of password") << "frmCambiaPassword" << 0;
        QTest::newRow("year menu") << "frmMenuMovimenti" << 2;
        QTest::newRow("card") << "frmMovimenti" << 19;
        QTest::newRow("balance query") << "frmMenuBilancio" << 0;
        QTest::newRow("primanota list") << "frmBilancio" << 1;
        QTest::newRow("attachments") << "frmAllegaCartella" << 3;
        QTest::newRow("calendar") << "frmCalendario" << 0;
        QTest::newRow("card print") << "frmStampaMovimento" << 0;
        QTest::newRow("export") << "frmExpMovimenti" << 3;
        QTest::newRow("due payments") << "frmSospesiMov" << 0;
        QTest::newRow("find") << "frmTrovaMovimenti" << 0;
        QTest::newRow("codice fiscale") << "frmCodFisc" << 0;
        QTest::newRow("partita IVA") << "frmPartitaIva" << 0;
        QTest::newRow("guide") << "frmGuida" << 1;
        QTest::newRow("information") << "frmInfo" << 1;
        QTest::newRow("splash") << "frmSplash" << 1;
    }
    void everyPictureCommandIsANamedButton()
    {
        QFETCH(QString, schermo);
        QFETCH(int, almeno);
        QWidget *w = nullptr;
        const auto tenuto = Schermo(schermo, w);
        QVERIFY(w);
        QCOMPARE(w->objectName(), schermo);
        const QList<ImmagineComando *> comandi = w->findChildren<ImmagineComando *>();
        QVERIFY2(comandi.size() >= almeno, qPrintable(QString::number(comandi.size())));
        for (ImmagineComando *c : comandi) {
            const QByteArray chi = (schermo + "." + c->objectName()).toUtf8();
            QVERIFY2(!c->accessibleName().trimmed().isEmpty(), chi);
            QVERIFY2(!c->accessibleDescription().trimmed().isEmpty(), chi);
            QVERIFY2(c->focusPolicy() & Qt::TabFocus, chi);
            // As the accessibility layer hands it to assistive technology.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
            QVERIFY2(a && a->isValid(), chi);
            QCOMPARE(a->role(), QAccessible::Button);
            QCOMPARE(a->text(QAccessible::Name), c->accessibleName());
            QCOMPARE(a->text(QAccessible::Description), c->accessibleDescription());
            QAccessibleActionInterface *azioni = a->actionInterface();
            QVERIFY2(azioni && azioni->actionNames().contains(QAccessibleActionInterface::pressAction()), chi);
        }
    }

    // The hint of the card's commands is their description; the name is the
    // hint without its full stop, unless a tooltip names the command.
    void nameAndDescriptionFromTooltipAndHint_data()
    {
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("suggerimento");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("descrizione");
        QTest::newRow("tooltip alone") << "Guida" << "" << "Guida" << "Guida";
        QTest::newRow("hint alone") << "" << "Salva la scheda corrente." << "Salva la scheda corrente"
                                    << "Salva la scheda corrente.";
        QTest::newRow("both") << "Salva" << "Salva la scheda corrente." << "Salva" << "Salva la scheda corrente.";
        QTest::newRow("neither") << "" << "" << "" << "";
    }
    void nameAndDescriptionFromTooltipAndHint()
    {
        QFETCH(QString, tooltip);
        QFETCH(QString, suggerimento);
        QFETCH(QString, nome);
        QFETCH(QString, descrizione);
        QWidget padre;
        QLabel riga(&padre);
        convenzioni::RigaSuggerimenti suggerimenti(&riga);
        auto *c = new ImmagineComando(&padre, "cmdProva", ":/img/cmd_salva.svg", QRect(0, 0, 48, 48));
        // The hint line takes the tooltip away: a tooltip comes after it.
        if (!suggerimento.isEmpty())
            suggerimenti.Suggerimento(c, suggerimento);
        c->setToolTip(tooltip);
        QCOMPARE(c->accessibleName(), nome);
        QCOMPARE(c->accessibleDescription(), descrizione);
    }

    // A name the screen gives stays, whatever tooltip or hint comes after.
    void theScreensOwnNameStays()
    {
        QWidget padre;
        auto *c = new ImmagineComando(&padre, "imgProva", ":/img/busta.svg", QRect(0, 0, 32, 32));
        c->setAccessibleName("Scrivi una e-mail");
        c->setToolTip("Busta");
        QCOMPARE(c->accessibleName(), QString("Scrivi una e-mail"));
        QCOMPARE(c->accessibleDescription(), QString("Busta"));
        // A name given by the command itself follows its tooltip.
        auto *d = new ImmagineComando(&padre, "imgAltra", ":/img/busta.svg", QRect(40, 0, 32, 32));
        d->setToolTip("Prima");
        d->setToolTip("Dopo");
        QCOMPARE(d->accessibleName(), QString("Dopo"));
    }

    // Tab reaches the picture commands; Space, Enter and Return press them;
    // other keys and a modified Enter do not.
    void keyboardReachesAndPresses_data()
    {
        QTest::addColumn<int>("tasto");
        QTest::addColumn<int>("modificatori");
        QTest::addColumn<int>("clic");
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
    }
    void keyboardReachesAndPresses()
    {
        QFETCH(int, tasto);
        QFETCH(int, modificatori);
        QFETCH(int, clic);
        QWidget finestra;
        finestra.resize(200, 80);
        auto *campo = new QLineEdit(&finestra);
        campo->setGeometry(0, 0, 100, 24);
        auto *c = new ImmagineComando(&finestra, "cmdProva", ":/img/cmd_salva.svg", QRect(110, 0, 48, 48));
        finestra.show();
        QVERIFY(Banco::Attiva(&finestra));
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_Tab);
        QVERIFY(c->hasFocus());
        QSignalSpy premuto(c, &QAbstractButton::clicked);
        QTest::keyClick(c, Qt::Key(tasto), Qt::KeyboardModifiers(modificatori));
        if (clic)
            QTRY_COMPARE(premuto.size(), clic);
        else
            QTest::qWait(300); // longer than a click's animation
        QCOMPARE(premuto.size(), clic);
        // A click with the mouse does not take the focus from the field.
        campo->setFocus();
        QTest::mouseClick(c, Qt::LeftButton);
        QVERIFY(campo->hasFocus());
    }

    // The start menu's commands are reached with Tab, one after another.
    void startMenuByKeyboard()
    {
        b->app->Avvia();
        QWidget *menu = b->schermi().frmAvvio;
        menu->show();
        QVERIFY(Banco::Attiva(menu));
        QStringList raggiunti;
        for (int i = 0; i < 14; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : menu, Qt::Key_Tab);
            if (auto *c = qobject_cast<ImmagineComando *>(QApplication::focusWidget()))
                if (!raggiunti.contains(c->objectName()))
                    raggiunti << c->objectName();
        }
        raggiunti.sort();
        QCOMPARE(raggiunti, QStringList({"btnPrimanota", "btnRegistro", "btnStrumenti", "imgCopyright", "imgEsci",
                                         "imgGuida", "imgInfo", "imgPrimanota", "imgRegistro", "imgSito",
                                         "imgStrumenti"}));
    }

    // On the card, Tab goes down the fields, each picture command beside its
    // field, and then along the row of commands.
    void cardByKeyboard()
    {
        TfrmMovimenti *card = b->schermi().frmMovimenti;
        QStringList ordine;
        QWidget *w = card->optEntrata;
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->window() == card)
                ordine << w->objectName();
            w = w->nextInFocusChain();
        } while (w != card->optEntrata);
        const QStringList attesi = {"optEntrata", "optUscita", "txtData", "impData", "txtCausale", "txtPromemoria",
                                    "txtDataSca", "impDataSca", "txtPreavviso", "txtImporto", "txtPagatore",
                                    "txtRecapitoPag", "txtCodFisc", "chkCodFisc", "txtPartitaIva", "chkIva",
                                    "txtCategoria", "txtEmail", "sndEmail", "txtPagamento", "txtBeneficiario",
                                    "txtRecapitoBen", "txtRicevuta", "txtNote", "txtTariffa", "chkSaldato",
                                    "cmdNuovo", "cmdDuplica", "cmdSalva", "cmdTrova", "cmdFile", "cmdStampa",
                                    "cmdPrimo", "cmdIndietro", "cmdAvanti", "cmdUltimo", "cmdEsporta", "cmdScadenze",
                                    "cmdGuida", "cmdEsci"};
        QCOMPARE(ordine.mid(0, attesi.size()), attesi);
    }


    // Through the accessibility layer, as a screen reader meets them: every
    // field, list, drop-down and command of every screen has a name.
    void everyControlHasAName_data() { OgniSchermo(); }
    void everyControlHasAName()
    {
        QFETCH(QString, schermo);
        QWidget *w = nullptr;
        const auto tenuto = Schermo(schermo, w);
        QVERIFY(w);
        QStringList senzaNome;
        const QList<QWidget *> controlli = Controlli(w);
        QVERIFY(!controlli.isEmpty());
        QStringList frasi;
        for (QWidget *c : controlli) {
            const QString nome = Letto(c).trimmed();
            if (nome.isEmpty())
                senzaNome << c->objectName() + "(" + c->metaObject()->className() + ")";
            // A name is what the screen shows or a few words, not a sentence
            // (an ellipsis or an abbreviation like "n." may end it).
            else if (const QString ultima = nome.split(' ').last();
                     nome.split(' ').size() > 7
                     || (ultima.endsWith('.') && !ultima.endsWith("...") && !(ultima.size() <= 3 && ultima[0].isLower())))
                frasi << c->objectName() + ": " + nome;
        }
        QVERIFY2(senzaNome.isEmpty(), qPrintable(senzaNome.join(", ")));
        QVERIFY2(frasi.isEmpty(), qPrintable(frasi.join(", ")));
    }

    // Names come from the labels on screen: a field is named after the label
    // beside it, a captioned picture command after its caption, with its
    // longer text as description.
    void namesFollowTheLabels_data()
    {
        QTest::addColumn<QString>("schermo");
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("descrizione"); // empty: not checked
        QTest::newRow("card cause") << "frmMovimenti" << "txtCausale" << "Causale" << "";
        QTest::newRow("card notice days") << "frmMovimenti" << "txtPreavviso" << "Avvisa n. giorni prima della scadenza" << "";
        QTest::newRow("card payment") << "frmMovimenti" << "txtPagamento" << "Modalit\u00E0 pagamento" << "";
        QTest::newRow("card save") << "frmMovimenti" << "cmdSalva" << "Salva" << "Salva la scheda corrente in archivio.";
        QTest::newRow("login") << "frmPassword" << "txtPassword" << "Password" << "";
        QTest::newRow("start day") << "frmMenuBilancio" << "txtGiornoInizio" << "Giorno di inizio" << "";
        QTest::newRow("end month") << "frmMenuBilancio" << "txtMeseFine" << "Mese di fine" << "";
        QTest::newRow("tools copies") << "frmStrumenti" << "imgCopie" << "Copie di sicurezza"
                                      << "Copie dei dati, automatiche e a mano, e il loro ripristino";
        QTest::newRow("copies list") << "frmCopie" << "lstCopie" << "Copie" << "";
        QTest::newRow("instruction describes") << "frmCodFisc" << "txtCodFisc" << "Codice fiscale"
                                               << "Immettere il codice fiscale e premere il pulsante di controllo.";
        QTest::newRow("brackets describe") << "frmTrovaMovimenti" << "txtData" << "Data operazione" << "gg/mm/aaaa";
        QTest::newRow("year box") << "frmAnno" << "cmbAnno" << "Anno dell'archivio" << "";
        QTest::newRow("caption beside") << "frmMenuBilancio" << "imgGrafici" << "Grafici" << "Grafici dell'intervallo";
    }
    void namesFollowTheLabels()
    {
        QFETCH(QString, schermo);
        QFETCH(QString, controllo);
        QFETCH(QString, nome);
        QFETCH(QString, descrizione);
        QWidget *w = nullptr;
        const auto tenuto = Schermo(schermo, w);
        QWidget *c = w->findChild<QWidget *>(controllo);
        QVERIFY2(c, qPrintable(controllo));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
        QVERIFY(a);
        QCOMPARE(Letto(c), nome);
        if (!descrizione.isEmpty())
            QCOMPARE(a->text(QAccessible::Description), descrizione);
    }

    // By keyboard alone: Tab, and Shift+Tab the other way round, reach every
    // enabled field and command of every screen, and leave every list and
    // table at once instead of moving from cell to cell.
    void tabReachesEveryControlAndLeavesLists_data() { OgniSchermo(); }
    void tabReachesEveryControlAndLeavesLists()
    {
        QFETCH(QString, schermo);
        QWidget *w = nullptr;
        const auto tenuto = Schermo(schermo, w);
        QVERIFY(w);
        w->show();
        QVERIFY(Banco::Attiva(w));
        QSet<QWidget *> attesi;
        for (QWidget *c : Controlli(w)) {
            // Of a group of radio buttons Tab reaches the chosen one; the arrows the others.
            auto *r = qobject_cast<QRadioButton *>(c);
            if (c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && (!r || r->isChecked()))
                attesi << c;
        }
        QVERIFY(!attesi.isEmpty());
        for (const bool indietro : {false, true}) {
            QWidget *inizio = *attesi.begin();
            inizio->setFocus(Qt::TabFocusReason);
            // The walk starts once the window has the focus where it was put.
            QTRY_VERIFY2(AlFuoco() == inizio, qPrintable(inizio->objectName()));
            QSet<QWidget *> raggiunti;
            for (int i = 0; i < 4 * attesi.size() + 10; ++i) {
                QWidget *prima = AlFuoco();
                if (prima)
                    raggiunti << prima;
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Tab,
                                indietro ? Qt::ShiftModifier : Qt::NoModifier);
                // From a list the next key press is already on another control.
                if (qobject_cast<QAbstractItemView *>(prima) && attesi.size() > 1)
                    QVERIFY2(AlFuoco() != prima, qPrintable(schermo + "." + prima->objectName()));
            }
            QStringList mancanti;
            for (QWidget *c : attesi)
                if (!raggiunti.contains(c))
                    mancanti << c->objectName();
            mancanti.sort();
            QVERIFY2(mancanti.isEmpty(), qPrintable((indietro ? "Shift+Tab: " : "Tab: ") + mancanti.join(", ")));
        }
        w->hide();
    }

    // "Dati della ditta": typing starts in its first field, its title names
    // the program, and Escape asks before dropping what was typed.
    void firmDataStartsInItsFieldAndAsksBeforeDroppingChanges()
    {
        TfrmDatiDitta frm(b->app->servizi(), nullptr);
        QCOMPARE(frm.windowTitle(), QString(" Finorda - Dati della ditta"));
        frm.show();
        QVERIFY(Banco::Attiva(&frm));
        QCOMPARE(QApplication::focusWidget(), frm.txtDenominazione);
        QTest::keyClicks(QApplication::focusWidget(), "Rossi");
        QCOMPARE(frm.txtDenominazione->text(), QString("Rossi"));
        b->dialoghi.risposte = {false};
        QTest::keyClick(&frm, Qt::Key_Escape);
        QCOMPARE(b->dialoghi.Ultimo().tipo, QString("conferma"));
        QCOMPARE(b->dialoghi.Ultimo().testo, TfrmDatiDitta::kAbbandonare);
        QVERIFY(frm.isVisible());
        QCOMPARE(frm.txtDenominazione->text(), QString("Rossi"));
        b->dialoghi.risposte = {true};
        QTest::keyClick(&frm, Qt::Key_Escape);
        QVERIFY(!frm.isVisible());
        QCOMPARE(b->dialoghi.detti.size(), 2);
        // Nothing changed: Escape closes without asking; Annulla never asks.
        TfrmDatiDitta intatta(b->app->servizi(), nullptr);
        intatta.show();
        QVERIFY(Banco::Attiva(&intatta));
        QTest::keyClick(&intatta, Qt::Key_Escape);
        QVERIFY(!intatta.isVisible());
        TfrmDatiDitta annullata(b->app->servizi(), nullptr);
        annullata.show();
        annullata.txtPartitaIva->setText("123");
        QTest::mouseClick(annullata.cmdAnnulla, Qt::LeftButton);
        QVERIFY(!annullata.isVisible());
        QCOMPARE(b->dialoghi.detti.size(), 2);
    }

    // Every hint line is the card's blue.
    void hintLinesShareTheCardsBlue()
    {
        const QColor blu = b->schermi().frmMovimenti->panInfo->palette().color(QPalette::Window);
        QCOMPARE(blu, QColor::fromRgba(convenzioni::kColoreRigaSuggerimenti));
        for (const char *nome : {"frmExpMovimenti", "frmDatiDitta", "frmImportaFatture"}) {
            QWidget *w = nullptr;
            const auto tenuto = Schermo(nome, w);
            auto *riga = w->findChild<QLabel *>("panInfo");
            QVERIFY2(riga, nome);
            QCOMPARE(riga->palette().color(QPalette::Window), blu);
        }
    }

    // A maximised screen larger than the desktop (the card at a scale factor
    // of 1.5 on a 1366 x 768 screen leaves 911 x 512 points) scrolls, and the
    // control that takes the focus is brought into view: the card's exit too.
    void aScreenLargerThanTheDesktopScrolls()
    {
        TfrmMovimenti *card = b->schermi().frmMovimenti;
        card->setWindowState(Qt::WindowNoState);
        card->resize(911, 480);
        card->show();
        QVERIFY(Banco::Attiva(card));
        auto *scorre = card->findChild<QScrollArea *>();
        QVERIFY(scorre);
        QTRY_VERIFY(scorre->verticalScrollBar()->isVisible());
        QVERIFY(scorre->horizontalScrollBar()->isVisible());
        for (QWidget *c : {static_cast<QWidget *>(card->cmdEsci), static_cast<QWidget *>(card->chkSaldato),
                           static_cast<QWidget *>(card->cmdNuovo)}) {
            c->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY2(!c->visibleRegion().isEmpty(), qPrintable(c->objectName()));
            const QRect r(c->mapTo(card, QPoint(0, 0)), c->size());
            QVERIFY2(QRect(QPoint(0, 0), card->size()).contains(r), qPrintable(c->objectName()));
        }
        // Large enough: centred, no scroll bar.
        card->resize(1300, 760);
        QTRY_VERIFY(!scorre->verticalScrollBar()->isVisible());
        QVERIFY(!scorre->horizontalScrollBar()->isVisible());
        card->hide();
    }

    // The information screen tells the folder in use.
    void informationShowsTheFolder()
    {
        TfrmInfo info(b->app->servizi(), nullptr);
        QLabel *l = info.findChild<QLabel *>("lblCartella");
        QVERIFY(l);
        QCOMPARE(l, info.lblCartella);
        QCOMPARE(l->text(), QDir::toNativeSeparators(b->cartella.path()));
        QVERIFY(!l->isHidden());
    }
};

QTEST_MAIN(TestAccessibilita)
#include "test_accessibilita.moc"
