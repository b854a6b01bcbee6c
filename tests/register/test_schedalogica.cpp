/*
 * Tests the card logic behind the register screen: the defaults of a blank card, the reading of
 * yes/no flags, duplication, the record made for the archive, the order of the save checks,
 * browsing with Naviga and saving with Salva. Each test that touches disk builds a fresh year
 * archive in a temporary folder through archivio::AggiungiSchede and then drives Naviga, Salva,
 * LeggiScheda and LeggiSchedaLetta against it. The save tests cover appending, overwriting,
 * refusing a card changed since it was read, waiting on a reservation held by another open
 * archive, the daily backup copy, and a write cut short by a file size limit. PortaConCopia and
 * g_adesso are shared state: the day-copy hook reads g_adesso each time it runs, so a test sets
 * the clock before each save.
 */
#include "archive/scrittore.h"
#include "backup/automatica.h"
#include "archive/archivio.h"
#include "register/schedearchivio.h"
#include "archive/scrittore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>

#include "archivi.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace schedalogica;

namespace {

// A card that passes Controlla as it stands. Vuota fills the date, notice, amount and flags, and
// this adds the causale, an existing due date, the payer and the payee, which are the other fields
// Controlla asks for.
TSchedaMovimento Completa()
{
    TSchedaMovimento s = Vuota(QDate(2024, 5, 6));
    s.Causale = "Affitto";
    s.DataSca = "31/05/2024";
    s.Pagatore = "Mario";
    s.Beneficiario = "Luigi";
    return s;
}

// An archive of n cards whose causale is "scheda k".
QString ArchivioDi(const QTemporaryDir &d, int n)
{
    // One year archive per temporary folder, so each test starts from its own file.
    const QString p = d.filePath("2024.eur");
    std::vector<TSchedaMovimento> schede;
    for (int k = 1; k <= n; ++k) {
        TSchedaMovimento s = Completa();
        // The spaces around the text let the browsing tests check that Naviga trims the causale it
        // shows.
        s.Causale = QString("  scheda %1 ").arg(k);
        schede.push_back(s);
    }
    // On failure the caller gets an empty path rather than a stopped test.
    if (archivio::AggiungiSchede(p, schede) != archivio::Esito::Riuscito)
        return {};
    return p;
}

} // namespace

namespace {
// The programs set the door's day copy at their start; a test does it once
// its own archives are laid out.
QDateTime g_adesso;
struct PortaConCopia {
    // prima keeps whatever hook was set before. The lambda reads g_adesso each time it is called,
    // not when it is built, so a test can move the clock between saves.
    archivio::CopiaDelGiorno prima = archivio::ImpostaCopiaDelGiorno(copie::CopiaPerLaPorta([] { return g_adesso; }));
    // Puts the earlier hook back when the test ends, so later tests do not make day copies with
    // this clock.
    ~PortaConCopia() { archivio::ImpostaCopiaDelGiorno(prima); }
};
}

class TestSchedaLogica : public QObject
{
    Q_OBJECT
private slots:
    void blankCard()
    {
        // Vuota writes the date as dd/MM/yyyy, the notice as "0" and the amount as "0,00", and it
        // makes an income card that is not settled.
        const TSchedaMovimento s = Vuota(QDate(2025, 3, 5));
        QCOMPARE(s.Data, QString("05/03/2025"));
        QCOMPARE(s.Preavviso, QString("0"));
        QCOMPARE(s.Importo, QString("0,00"));
        QCOMPARE(ValoreFlag(s.Entrata), std::optional<bool>(true));
        QCOMPARE(ValoreFlag(s.Uscita), std::optional<bool>(false));
        QCOMPARE(ValoreFlag(s.Saldato), std::optional<bool>(false));
        QVERIFY(s.Causale.isEmpty() && s.File01.isEmpty() && s.DataSca.isEmpty());
    }
    void flagTexts()
    {
        // Spaces around "Sì" are allowed.
        QCOMPARE(ValoreFlag(QString::fromUtf8(" Sì ")), std::optional<bool>(true));
        QCOMPARE(ValoreFlag("No"), std::optional<bool>(false));
        // Without the accent the text is not a flag. The same holds for the empty string, which
        // gives no value at all.
        QVERIFY(!ValoreFlag("Si").has_value());
        QVERIFY(!ValoreFlag("").has_value());
    }
    void duplicateKeepsDataButNotDatesSettledOrFiles()
    {
        TSchedaMovimento s = Completa();
        s.Saldato = kSi;
        s.File02 = "x.pdf";
        s.Desc03 = "desc";
        s.Importo = "10,00";
        // Duplica keeps the causale and the amount. It takes the new date, clears the due date and
        // the attachment fields, and resets the settled flag.
        Duplica(s, QDate(2024, 12, 1));
        QCOMPARE(s.Saldato, kNo);
        QCOMPARE(s.Data, QString("01/12/2024"));
        QVERIFY(s.DataSca.isEmpty() && s.File02.isEmpty() && s.Desc03.isEmpty());
        QCOMPARE(s.Causale, QString("Affitto"));
        QCOMPARE(s.Importo, QString("10,00"));
        // Causale, date, payer and payee are still there but the due date was cleared, so the
        // duplicate is stopped at txtDataSca first.
        QCOMPARE(Controlla(s)->campo, QString("txtDataSca"));
    }
    void recordForTheArchive()
    {
        TSchedaMovimento s = Completa();
        s.Causale = "  Affitto  ";
        s.Importo = "123456789012,34";
        // Judging by the results, the three flags are income, expense and settled. The causale is
        // trimmed and the sign comes from the income flag.
        TSchedaMovimento r = PerLArchivio(s, false, true, true);
        QCOMPARE(r.Causale, QString("Affitto"));
        // With 12 digits before the comma, the signed text keeps only 15 characters (sign, 12
        // digits, comma, one decimal), so the last decimal is lost. This is why Controlla allows
        // at most 11 digits.
        QCOMPARE(r.ImportoSegnato, QString("-123456789012,3"));
        QCOMPARE(r.Entrata, kNo);
        QCOMPARE(r.Uscita, kSi);
        QCOMPARE(r.Saldato, kSi);
        r = PerLArchivio(s, true, false, false);
        QCOMPARE(r.ImportoSegnato.left(1), QString("+"));
        QCOMPARE(r.Saldato, kNo);
    }
    void checksInOrder_data()
    {
        // Each entry is split on '=' and written into the field of that name. "Causale=" empties
        // the field, and a name missing from kCampiScheda changes nothing.
        QTest::addColumn<QStringList>("svuota"); // fields emptied or set ("Campo=valore")
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("testo");
        // The column is an int, so the enum is stored as its number.
        const int avviso = int(TipoMessaggio::Avviso);
        // With several fields missing, only the first one in check order is reported: causale
        // before payer.
        QTest::newRow("no causale nor payer: causale first")
            << QStringList{"Causale=", "Pagatore="} << "txtCausale" << avviso
            << QString::fromUtf8("Attenzione: per salvare la scheda è necessario indicare la causale del pagamento.");
        // A causale of spaces alone counts as missing. An empty expected text means the message
        // text is not compared.
        QTest::newRow("blank causale") << QStringList{"Causale=   "} << "txtCausale" << avviso << QString();
        QTest::newRow("no date") << QStringList{"Data="} << "txtData" << avviso
            << QString::fromUtf8("Attenzione: per salvare la scheda è necessario indicare la data di registrazione dell'operazione.");
        // 2021 is not a leap year. The due date is emptied as well, yet txtData is reported, so
        // the date is checked before the due date. A date that does not exist gives a Semplice
        // message, not an Avviso.
        QTest::newRow("date does not exist") << QStringList{"Data=29/02/2021", "DataSca="} << "txtData"
            << int(TipoMessaggio::Semplice)
            << QString::fromUtf8("Attenzione: la data 29/02/2021 non esiste.\n\r\n\rPer poter salvare la scheda è necessario indicare una data valida nel formato gg/mm/aaaa.");
        QTest::newRow("no due date") << QStringList{"DataSca="} << "txtDataSca" << avviso
            << QString::fromUtf8("Attenzione: per salvare la scheda è necessario indicare la data di scadenza del pagamento.");
        QTest::newRow("due date 31/04") << QStringList{"DataSca=31/04/2021"} << "txtDataSca"
            << int(TipoMessaggio::Semplice)
            << QString::fromUtf8("Attenzione: la data 31/04/2021 non esiste.\n\r\n\rPer poter salvare la scheda è necessario indicare una data valida nel formato gg/mm/aaaa.");
        // Notice comes before payee in the order.
        QTest::newRow("no notice") << QStringList{"Preavviso=", "Beneficiario="} << "txtPreavviso" << avviso
            << QString::fromUtf8("Attenzione: per salvare la scheda è necessario indicare il numero di giorni di preavviso della scadenza del pagamento.");
        QTest::newRow("no payer") << QStringList{"Pagatore="} << "txtPagatore" << avviso
            << QString::fromUtf8("Attenzione: per salvare la scheda è necessario indicare il nome del pagatore.");
        QTest::newRow("no payee") << QStringList{"Beneficiario="} << "txtBeneficiario" << avviso
            << QString::fromUtf8("Attenzione: per salvare la scheda è necessario indicare il nome del beneficiario.");
        const QString troppoGrande = QString::fromUtf8(
            "Attenzione: l'importo indicato è troppo grande per essere salvato in archivio. "
            "E' possibile indicare al massimo 11 cifre prima della virgola.");
        // 12 digits are refused, even though the amount text itself would be accepted.
        QTest::newRow("amount of 12 digits: the signed amount does not fit")
            << QStringList{"Importo=123456789012,00"} << "txtImporto" << avviso << troppoGrande;
        QTest::newRow("amount of 13 digits") << QStringList{"Importo=1234567890123,00"} << "txtImporto" << avviso
                                             << troppoGrande;
        QTest::newRow("fifteen nines") << QStringList{"Importo=999999999999999,00"} << "txtImporto" << avviso
                                       << troppoGrande;
        // The amount is checked before the payer.
        QTest::newRow("amount too large and no payer: amount first")
            << QStringList{"Importo=1234567890123,00", "Pagatore="} << "txtImporto" << avviso << troppoGrande;
        // The notice is checked before the amount.
        QTest::newRow("no notice and amount too large: notice first")
            << QStringList{"Preavviso=", "Importo=1234567890123,00"} << "txtPreavviso" << avviso << QString();
        // An empty field name means Controlla must find nothing. The type 0 is then not read.
        QTest::newRow("all there, amount zero") << QStringList{"Importo=0,00"} << QString() << 0 << QString();
        // 11 digits with two decimals is the largest amount that still saves.
        QTest::newRow("all there, 11 digits") << QStringList{"Importo=99999999999,99"} << QString() << 0 << QString();
    }
    void checksInOrder()
    {
        QFETCH(QStringList, svuota);
        QFETCH(QString, campo);
        QFETCH(int, tipo);
        QFETCH(QString, testo);
        TSchedaMovimento s = Completa();
        for (const QString &c : svuota) {
            const auto parti = c.split('=');
            // kCampiScheda pairs each field name with a pointer to member, so the table drives the
            // assignment. Only parti[1] is used, so a value that holds '=' would be cut short.
            for (const CampoScheda &f : kCampiScheda)
                if (parti[0] == f.nome)
                    s.*f.membro = parti[1];
        }
        const auto r = Controlla(s);
        if (campo.isEmpty()) {
            QVERIFY(!r.has_value());
            return;
        }
        QVERIFY(r.has_value());
        QCOMPARE(r->campo, campo);
        QCOMPARE(int(r->messaggio.tipo), tipo);
        // Rows with no text check only the field and the message type.
        if (!testo.isEmpty())
            QCOMPARE(r->messaggio.testo, testo);
    }
    void browsing_data()
    {
        // posizione is the text of the position box: empty or blank for a card not yet saved,
        // otherwise a card number. numero is the card expected on screen. svuota is whether the
        // position box should be cleared.
        QTest::addColumn<int>("schede");
        QTest::addColumn<int>("comando");
        QTest::addColumn<QString>("posizione");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("numero");
        QTest::addColumn<bool>("svuota");
        using E = EsitoNavigazione;
        const int primo = int(Comando::Primo), ultimo = int(Comando::Ultimo), avanti = int(Comando::Avanti),
                  indietro = int(Comando::Indietro);
        // Primo ignores the current position and shows card 1.
        QTest::newRow("first of 3") << 3 << primo << "2" << int(E::Mostra) << 1 << false;
        QTest::newRow("last of 3") << 3 << ultimo << "" << int(E::Mostra) << 3 << false;
        // From a card not yet saved, both Avanti and Indietro show card 1. A blank " " counts like
        // "".
        QTest::newRow("next from new") << 3 << avanti << "" << int(E::Mostra) << 1 << false;
        QTest::newRow("previous from new") << 3 << indietro << " " << int(E::Mostra) << 1 << false;
        QTest::newRow("next") << 3 << avanti << "1" << int(E::Mostra) << 2 << false;
        // Moving past either end leaves the screen as it is (Nulla).
        QTest::newRow("next on last") << 3 << avanti << "3" << int(E::Nulla) << 0 << false;
        QTest::newRow("previous") << 3 << indietro << "3" << int(E::Mostra) << 2 << false;
        QTest::newRow("previous on first") << 3 << indietro << "1" << int(E::Nulla) << 0 << false;
        QTest::newRow("empty: first") << 0 << primo << "" << int(E::ArchivioVuoto) << 0 << false;
        QTest::newRow("empty: last") << 0 << ultimo << "4" << int(E::ArchivioVuoto) << 0 << false;
        // In an empty archive, only Avanti from an old position asks for the position box to be
        // cleared.
        QTest::newRow("empty: next empties") << 0 << avanti << "4" << int(E::ArchivioVuoto) << 0 << true;
        QTest::newRow("empty: previous") << 0 << indietro << "" << int(E::ArchivioVuoto) << 0 << false;
        // Indietro on position 1 is stopped by the first-card rule before the archive is found
        // empty.
        QTest::newRow("empty: previous on 1") << 0 << indietro << "1" << int(E::Nulla) << 0 << false;
    }
    void browsing()
    {
        QFETCH(int, schede);
        QFETCH(int, comando);
        QFETCH(QString, posizione);
        QFETCH(int, tipo);
        QFETCH(int, numero);
        QFETCH(bool, svuota);
        QTemporaryDir d;
        const QString p = ArchivioDi(d, schede);
        const auto e = Naviga(p, Comando(comando), posizione);
        QCOMPARE(int(e.tipo), tipo);
        QCOMPARE(e.svuotaPosizione, svuota);
        // Only a Mostra result carries a card and a number to check.
        if (tipo == EsitoNavigazione::Mostra) {
            QCOMPARE(e.numero, numero);
            QCOMPARE(e.scheda.Causale, QString("scheda %1").arg(numero)); // trimmed for the screen
        }
    }
    void browsingAMissingYearCreatesItsArchive()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2030.eur");
        // Browsing a year with no archive creates an empty archive file.
        QCOMPARE(Naviga(p, Comando::Primo, "").tipo, EsitoNavigazione::ArchivioVuoto);
        QVERIFY(QFile::exists(p));
    }
    void archiveFailures()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2024.eur");
        // A folder under the archive's name makes every open fail.
        QVERIFY(QDir().mkdir(p));
        QCOMPARE(Naviga(p, Comando::Ultimo, "").tipo, EsitoNavigazione::ErroreArchivio);
        QVERIFY(!Salva(p, Completa(), "", {}).riuscito);
        // A failed save reports no card number.
        QVERIFY(!Salva(p, Completa(), "", {}).numero.has_value());
        bool traIDue = false;
        QVERIFY(!VerificaAccesso(p, [&] { traIDue = true; }));
        // VerificaAccesso runs its callback only after the archive opens.
        QVERIFY(!traIDue); // nothing runs when the archive does not open
        QVERIFY(QFileInfo(p).isDir());
    }
    void saveAppendsThenOverwrites()
    {
        QTemporaryDir d;
        const QString p = ArchivioDi(d, 0);
        TSchedaMovimento r = PerLArchivio(Completa(), true, false, false);
        QCOMPARE(Salva(p, r, "", {}).numero.value(), 1);
        QCOMPARE(Salva(p, r, "", {}).numero.value(), 2);
        // letta holds the card's bytes as read. Salva takes them to check that the card has not
        // changed before it overwrites it.
        const QByteArray letta = LeggiSchedaLetta(p, 1)->letta;
        r.Causale = "cambiata";
        // The position text is trimmed before it is read as a card number.
        const auto e = Salva(p, r, " 1 ", letta);
        QVERIFY(e.riuscito);
        QCOMPARE(e.numero.value(), 1);
        // Each card takes 3414 bytes, so two cards after an overwrite show that no third card was
        // appended.
        QCOMPARE(QFileInfo(p).size(), 2 * 3414);
        QCOMPARE(LeggiScheda(p, 1)->Causale, QString("cambiata"));
        QCOMPARE(LeggiScheda(p, 2)->Causale, QString("Affitto"));
    }
    // A card changed by another program after this one showed it is not
    // written over: the save says so and offers to reload it.
    void aCardChangedElsewhereIsNotWrittenOver()
    {
        QTemporaryDir d;
        const QString p = ArchivioDi(d, 0);
        TSchedaMovimento r = PerLArchivio(Completa(), true, false, false);
        QCOMPARE(Salva(p, r, "", {}).numero.value(), 1);
        // The bytes this program showed before the other program saved.
        const QByteArray mostrata = LeggiSchedaLetta(p, 1)->letta;
        TSchedaMovimento altra = r;
        altra.Causale = "dall'altro programma";
        // The other program's save matches the stored bytes, so it succeeds and changes the card.
        QVERIFY(Salva(p, altra, "1", mostrata).riuscito);
        r.Causale = "da questo";
        // The same bytes are now stale. The save is refused with cambiata set, and the stored card
        // keeps the other program's text.
        const auto e = Salva(p, r, "1", mostrata);
        QVERIFY(!e.riuscito);
        QVERIFY(e.cambiata);
        QCOMPARE(MessaggioSalvataggio(e).tipo, TipoMessaggio::Conferma);
        QVERIFY(MessaggioSalvataggio(e).testo.startsWith(QString("La scheda \u00E8 stata modificata da un altro programma")));
        QCOMPARE(LeggiScheda(p, 1)->Causale, QString("dall'altro programma"));
        // Without the bytes it was read with, no card is written over.
        QVERIFY(Salva(p, r, "1", {}).cambiata);
    }
    void twoCopiesSavingAtOnceNeverAppendOverEachOther()
    {
        QTemporaryDir d;
        const QString p = ArchivioDi(d, 1);
        // An open archive holding the reservation stands for a second program in the middle of its
        // save.
        ArchivioAnnuale altraCopia; // another copy of the program, in the middle of its save
        QVERIFY(altraCopia.Apri(p));
        QVERIFY(altraCopia.Riserva());
        const TSchedaMovimento r = PerLArchivio(Completa(), true, false, false);
        // The last argument is the wait for the reservation, here shorter than kAttesaRiserva.
        // When the wait runs out, the save gives up with occupato set.
        const auto bloccato = Salva(p, r, "", {}, 100);
        QVERIFY(!bloccato.riuscito && !bloccato.numero);
        QVERIFY(bloccato.occupato);
        QCOMPARE(MessaggioSalvataggio(bloccato).testo, kMessaggioOccupato);
        QVERIFY(altraCopia.Chiudi());
        // Once the reservation is released, the other program appends its card, so the archive
        // holds 2.
        QCOMPARE(archivio::AggiungiSchede(p, std::span(&r, 1)), archivio::Esito::Riuscito); // the other copy's card
        // The card number is fixed at append time, so this card lands as the third rather than
        // over the second.
        QCOMPARE(Salva(p, r, "", {}).numero.value(), 3); // after the other copy's card, not over it
        QCOMPARE(QFileInfo(p).size(), 3 * 3414);
    }
    // Before the first save of a day the archive as it stood is copied into
    // Copie/ beside it; later saves that day make no new copy.
    void firstSaveOfADayCopiesTheArchive()
    {
        QTemporaryDir d;
        const QString p = ArchivioDi(d, 2);
        // The archive bytes before the day's first save, to compare with the copy.
        const QByteArray prima = archivi::LeggiFile(p);
        const TSchedaMovimento r = PerLArchivio(Completa(), true, false, false);
        const QDateTime mattina(QDate(2026, 3, 2), QTime(9, 0));
        const auto automatiche = [&] {
            return QDir(d.filePath("Copie")).entryList({"Finorda-*-automatica*.tar.zst"}, QDir::Files);
        };
        // The hook is set after the archive is laid out, so the copy holds the two cards.
        const PortaConCopia porta;
        g_adesso = mattina;
        // The time passed to Salva matches g_adesso.
        QVERIFY(Salva(p, r, "", {}, kAttesaRiserva, mattina).riuscito);
        QCOMPARE(automatiche().size(), 1);
        g_adesso = mattina.addSecs(3600);
        QVERIFY(Salva(p, r, "1", LeggiSchedaLetta(p, 1)->letta, kAttesaRiserva, mattina.addSecs(3600)).riuscito);
        g_adesso = mattina.addSecs(7200);
        // An overwrite an hour later and an append two hours later still leave a single copy for
        // that day.
        QVERIFY(Salva(p, r, "", {}, kAttesaRiserva, mattina.addSecs(7200)).riuscito);
        QCOMPARE(automatiche().size(), 1);
        // The copy holds the archive as it was before the day's first save.
        const QString copia = d.filePath("Copie/" + automatiche().first());
        QProcess tar;
        tar.setWorkingDirectory(d.path());
        QVERIFY(QDir(d.path()).mkdir("estratta"));
        // The copy is a zstd tar, unpacked into its own folder and compared byte for byte.
        tar.start("tar", {"--zstd", "-xf", copia, "-C", d.filePath("estratta")});
        QVERIFY(tar.waitForFinished(20000));
        QCOMPARE(tar.exitCode(), 0);
        QCOMPARE(archivi::LeggiFile(d.filePath("estratta/2024.eur")), prima);
        g_adesso = mattina.addDays(1);
        // A save on the next day makes a second copy.
        QVERIFY(Salva(p, r, "", {}, kAttesaRiserva, mattina.addDays(1)).riuscito);
        QCOMPARE(automatiche().size(), 2);
    }
    void messagesAfterSaving()
    {
        QTemporaryDir d;
        const QString p = ArchivioDi(d, 1);
        const TSchedaMovimento r = PerLArchivio(Completa(), true, false, false);
        const auto inserita = Salva(p, r, "", {});
        // nuova marks an append, which gets the Informazione text. An overwrite gets the other
        // text.
        QVERIFY(inserita.nuova);
        QCOMPARE(MessaggioSalvataggio(inserita).tipo, TipoMessaggio::Informazione);
        QCOMPARE(MessaggioSalvataggio(inserita).testo, QString("La scheda corrente \u00E8 stata inserita in archivio."));
        const auto salvata = Salva(p, r, " 1 ", LeggiSchedaLetta(p, 1)->letta);
        QVERIFY(salvata.riuscito && !salvata.nuova);
        QCOMPARE(MessaggioSalvataggio(salvata).testo,
                 QString("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
        // Card 9 does not exist in a one-card archive, so the save fails with the access message.
        const auto fallita = Salva(p, r, "9", {});
        QCOMPARE(MessaggioSalvataggio(fallita).tipo, TipoMessaggio::Errore);
        QCOMPARE(MessaggioSalvataggio(fallita).testo, kMessaggioAccesso);
    }
    void aFailedAppendLeavesNoHalfCard()
    {
        QTemporaryDir d;
        const QString p = ArchivioDi(d, 2);
        // A child process whose files may not grow past 2.5 cards: the disk is
        // full in the middle of the third card.
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            // 2·3414+1700 = 8528 bytes: two whole cards fit and the third is cut after 1700 of its
            // 3414 bytes.
            const rlimit limite{2 * 3414 + 1700, 2 * 3414 + 1700};
            ::setrlimit(RLIMIT_FSIZE, &limite);
            const auto esito = Salva(p, PerLArchivio(Completa(), true, false, false), "", {});
            ::_exit(esito.riuscito || esito.numero ? 1 : 0);
        }
        int stato = 0;
        QCOMPARE(::waitpid(figlio, &stato, 0), figlio);
        QVERIFY(WIFEXITED(stato));
        QCOMPARE(WEXITSTATUS(stato), 0);
        // The file is back to exactly two cards, so the partly written third card was removed.
        QCOMPARE(QFileInfo(p).size(), 2 * 3414);
        QCOMPARE(LeggiScheda(p, 2)->Causale, QString("scheda 2"));
    }
    void duplicationNeedsASavedCard()
    {
        // An empty or blank position means the card was never saved, so duplication is refused
        // with a warning.
        QVERIFY(RifiutoDuplicazione("").has_value());
        QVERIFY(RifiutoDuplicazione("   ").has_value());
        QCOMPARE(RifiutoDuplicazione("")->tipo, TipoMessaggio::Avviso);
        QVERIFY(!RifiutoDuplicazione("3").has_value());
    }
    void saveOverACardThatIsNotThereFails()
    {
        QTemporaryDir d;
        const QString p = ArchivioDi(d, 2);
        const TSchedaMovimento r = PerLArchivio(Completa(), true, false, false);
        // Positions past the end, zero, negative and non-numeric all fail without a number, and
        // the file size shows nothing was appended.
        for (const char *pos : {"3", "7", "0", "-1", "abc"})
            QVERIFY2(!Salva(p, r, pos, {}).riuscito && !Salva(p, r, pos, {}).numero, pos);
        QCOMPARE(QFileInfo(p).size(), 2 * 3414);
    }
};

// No QApplication is created, since these tests use no widgets.
QTEST_APPLESS_MAIN(TestSchedaLogica)
#include "test_schedalogica.moc"
