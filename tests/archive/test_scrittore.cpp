// The one writer of year archives: transactions whole or not at all, with
// other programs at once, after a kill at any step, on shared folders.
#include "archive/archivio.h"
#include "archive/avanzi.h"
#include "archive/diario.h"
#include "archive/scansione.h"
#include "archive/scrittore.h"
#include "base/cartella.h"
#include "base/fileregolare.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "archivi.h"
#include "guasti.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using namespace archivi;

namespace {

// The key an imported card carries: the last word of its note.
QByteArrayView ChiaveInNota(const RecordGrezzo &r)
{
    const QByteArrayView nota = r.Valore(Campo::Note);
    const qsizetype i = nota.lastIndexOf('#');
    return i < 0 ? QByteArrayView() : nota.sliced(i);
}

TSchedaMovimento Scheda(const QString &causale, const QString &chiave = {})
{
    TSchedaMovimento s;
    s.Causale = causale;
    s.Note = QStringLiteral("nota ") + chiave;
    return s;
}

QStringList Causali(const QString &p)
{
    QStringList c;
    LeggiTutteLeSchede(p, [&](const TSchedaMovimento &s, qint64) {
        c << s.Causale;
        return true;
    }, false);
    return c;
}

// Runs `corpo` in a child that is to die by SIGKILL on its way; true when it did.
bool MortoNelFiglio(const std::function<void()> &corpo)
{
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        corpo();
        ::_exit(0);
    }
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    return WIFSIGNALED(stato) && WTERMSIG(stato) == SIGKILL;
}

// Runs `fai` in two programs at once; true when both ended with 0.
bool InDueProgrammi(const std::function<int()> &fai)
{
    const pid_t uno = ::fork();
    if (uno == 0)
        ::_exit(fai());
    const int due = guasti::NelFiglio(fai, 120000);
    int stato = 0;
    return ::waitpid(uno, &stato, 0) == uno && due == 0 && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
}

// What a journal knows of its archive, with no card to recognise it by.
diario::Identita Id(qint64 prima, qint64 dopo) { return diario::Identita{prima, dopo, 0, {}}; }

void Invecchia(const QString &file, qint64 secondi)
{
    const time_t t = time_t(QDateTime::currentSecsSinceEpoch() - secondi);
    const utimbuf u{t, t};
    ::utime(QFile::encodeName(file).constData(), &u);
}

} // namespace

class TestScrittore : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        archivio::MuoriAlPasso(0);
        archivio::SimulaFileSystemSenzaBlocchi(false);
        archivio::SimulaFileSystemCondiviso(false);
    }

    // Two imports of the same keyed cards at once, through the system's lock,
    // through the lock file alone, and through both (a shared folder): every
    // card once, whoever came first.
    void twoImportsOfTheSameCardsAddEachOnce_data()
    {
        QTest::addColumn<int>("modo");
        QTest::newRow("lock") << 0;
        QTest::newRow("lock file") << 1;
        QTest::newRow("shared folder") << 2;
    }
    void twoImportsOfTheSameCardsAddEachOnce()
    {
        QFETCH(int, modo);
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        QVERIFY(archivio::AggiungiSchede(p, std::vector<TSchedaMovimento>{Scheda("prima", "#k3")}) ==
                archivio::Esito::Riuscito);
        const auto importa = [&] {
            archivio::SimulaFileSystemSenzaBlocchi(modo == 1);
            archivio::SimulaFileSystemCondiviso(modo == 2);
            // 400 cards in lists of 40, keys #k0..#k399.
            for (int lista = 0; lista < 10; ++lista) {
                std::vector<TSchedaMovimento> schede;
                std::vector<QByteArray> chiavi;
                for (int i = lista * 40; i < lista * 40 + 40; ++i) {
                    const QString k = QStringLiteral("#k%1").arg(i);
                    schede.push_back(Scheda(QStringLiteral("fattura %1").arg(i), k));
                    chiavi.push_back(k.toLatin1());
                }
                if (!archivio::Aggiungi(p, schede, chiavi, &ChiaveInNota, 60000).Riuscito())
                    return 1;
            }
            return 0;
        };
        QVERIFY(InDueProgrammi(importa));
        const QStringList c = Causali(p);
        QCOMPARE(c.size(), 400); // "fattura 3" was there before
        QCOMPARE(QSet<QString>(c.cbegin(), c.cend()).size(), 400);
        QVERIFY(!c.contains("fattura 3"));
        QVERIFY(!QFile::exists(archivio::FileBlocco(p)));
    }

    // Keys repeated within one list, and the report of those skipped.
    void keysAlreadyThereAreReported()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        const std::vector<TSchedaMovimento> schede{Scheda("a", "#1"), Scheda("b", "#2"), Scheda("c", "#1"),
                                                   Scheda("d")};
        const std::vector<QByteArray> chiavi{"#1", "#2", "#1", ""};
        archivio::Risultato r = archivio::Aggiungi(p, schede, chiavi, &ChiaveInNota);
        QVERIFY(r.Riuscito());
        QCOMPARE(r.aggiunte, 3);
        QCOMPARE(r.primo, 1);
        QCOMPARE(r.giaPresenti, std::vector<size_t>{2});
        r = archivio::Aggiungi(p, schede, chiavi, &ChiaveInNota);
        QVERIFY(r.Riuscito());
        QCOMPARE(r.aggiunte, 1); // the card without a key is always new
        QCOMPARE(r.giaPresenti, (std::vector<size_t>{0, 1, 2}));
        QCOMPARE(Causali(p), (QStringList{"a", "b", "d", "d"}));
    }

    // Keys the caller read are taken only while the year is as it was then;
    // once another program appended, the year is read again under the lock.
    void keysReadBeforeStandOnlyForAnUnchangedYear()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        QCOMPARE(archivio::AggiungiSchede(p, std::vector<TSchedaMovimento>{Scheda("a", "#1")}),
                 archivio::Esito::Riuscito);
        const QSet<QByteArray> lette{"#1", "#9"}; // "#9" only stands for what the caller saw
        archivio::ChiaviLette identita = archivio::Identita(p);
        identita.chiavi = &lette;
        const std::vector<TSchedaMovimento> nuove{Scheda("b", "#9")};
        const std::vector<QByteArray> chiavi{"#9"};
        archivio::Risultato r = archivio::Aggiungi(p, nuove, chiavi, &ChiaveInNota, archivio::kAttesa, identita);
        QCOMPARE(r.giaPresenti.size(), size_t(1)); // taken from the caller: the year was not read again
        // Another program appends "#2": the caller's keys no longer stand.
        const std::vector<TSchedaMovimento> altre{Scheda("c", "#2")};
        QVERIFY(archivio::Aggiungi(p, altre, std::vector<QByteArray>{"#2"}, &ChiaveInNota).Riuscito());
        r = archivio::Aggiungi(p, std::vector<TSchedaMovimento>{Scheda("d", "#2"), Scheda("e", "#9")},
                               std::vector<QByteArray>{"#2", "#9"}, &ChiaveInNota, archivio::kAttesa, identita);
        QCOMPARE(r.giaPresenti, std::vector<size_t>{0});
        QCOMPARE(Causali(p), (QStringList{"a", "c", "e"}));
    }

    // Writing over several cards: all or none, and only over what was read.
    void writingOverChecksWhatWasRead()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        QCOMPARE(archivio::AggiungiSchede(p, std::vector<TSchedaMovimento>{Scheda("1"), Scheda("2"), Scheda("3")}),
                 archivio::Esito::Riuscito);
        QByteArray uno, tre;
        QVERIFY(LeggiRecordGrezzo(p, 1, uno) && LeggiRecordGrezzo(p, 3, tre));
        std::vector<archivio::Sostituzione> s{{1, uno, Scheda("1 saldata")}, {3, tre, Scheda("3 saldata")}};
        // Another program changed card 3 meanwhile: nothing is written.
        QCOMPARE(archivio::SovrascriviScheda(p, 3, tre, Scheda("3 altrove")), archivio::Esito::Riuscito);
        archivio::Risultato r = archivio::Sovrascrivi(p, s);
        QCOMPARE(r.esito, archivio::Esito::Cambiata);
        QCOMPARE(r.cambiate, std::vector<qint64>{3});
        QCOMPARE(Causali(p), (QStringList{"1", "2", "3 altrove"}));
        QVERIFY(LeggiRecordGrezzo(p, 3, tre));
        s[1].letta = tre;
        QVERIFY(archivio::Sovrascrivi(p, s).Riuscito());
        QCOMPARE(Causali(p), (QStringList{"1 saldata", "2", "3 saldata"}));
        QVERIFY(!diario::Presente(p));
    }

    // Cards changed in place as the writer finds them under its lock, with
    // cards appended in the same change: all or none.
    void changesInPlaceAreWholeOrNone_data()
    {
        QTest::addColumn<QList<qint64>>("numeri");
        QTest::addColumn<QList<qint64>>("rifiutate"); // the change refuses these cards
        QTest::addColumn<int>("esito");                // archivio::Esito
        QTest::addColumn<QStringList>("dopo");
        const QStringList prima{"1", "2", "3", "4"};
        QTest::newRow("two changed, two appended")
            << QList<qint64>{1, 3} << QList<qint64>{} << int(archivio::Esito::Riuscito)
            << QStringList{"1 saldata", "2", "3 saldata", "4", "nuova", "nuova"};
        QTest::newRow("one refused: nothing written, nothing appended")
            << QList<qint64>{1, 3} << QList<qint64>{3} << int(archivio::Esito::Cambiata) << prima;
        QTest::newRow("a card past the end") << QList<qint64>{2, 5} << QList<qint64>{} << int(archivio::Esito::Errore)
                                             << prima;
        QTest::newRow("a card named twice") << QList<qint64>{2, 2} << QList<qint64>{} << int(archivio::Esito::Errore)
                                            << prima;
        QTest::newRow("out of order") << QList<qint64>{3, 1} << QList<qint64>{} << int(archivio::Esito::Errore)
                                      << prima;
        QTest::newRow("card 0") << QList<qint64>{0} << QList<qint64>{} << int(archivio::Esito::Errore) << prima;
        QTest::newRow("a change that changes nothing")
            << QList<qint64>{4} << QList<qint64>{} << int(archivio::Esito::Riuscito)
            << QStringList{"1", "2", "3", "4 saldata", "nuova", "nuova"};
    }
    void changesInPlaceAreWholeOrNone()
    {
        QFETCH(QList<qint64>, numeri);
        QFETCH(QList<qint64>, rifiutate);
        QFETCH(int, esito);
        QFETCH(QStringList, dopo);
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        QCOMPARE(archivio::AggiungiSchede(p, std::vector<TSchedaMovimento>{Scheda("1"), Scheda("2"), Scheda("3"),
                                                                           Scheda("4 saldata")}),
                 archivio::Esito::Riuscito);
        if (QTest::currentDataTag() != QByteArray("a change that changes nothing")) {
            QByteArray quarta;
            QVERIFY(LeggiRecordGrezzo(p, 4, quarta));
            QVERIFY(archivio::SovrascriviScheda(p, 4, quarta, Scheda("4")) == archivio::Esito::Riuscito);
        }
        const QByteArray prima = LeggiFile(p);
        archivio::Ritocchi r;
        r.numeri.assign(numeri.begin(), numeri.end());
        std::vector<qint64> viste;
        r.ritocca = [&](qint64 n, char *dati) {
            viste.push_back(n);
            if (rifiutate.contains(n))
                return false;
            RecordGrezzo g;
            g.dati = dati;
            QString causale = QString::fromLatin1(g.Valore(Campo::Causale).toByteArray());
            if (!causale.endsWith(QLatin1String(" saldata")))
                causale += QLatin1String(" saldata");
            ScriviCampo(dati, Campo::Causale, causale);
            return true;
        };
        const archivio::Risultato x =
            archivio::RitoccaEAggiungi(p, r, std::vector<TSchedaMovimento>{Scheda("nuova"), Scheda("nuova")});
        QCOMPARE(int(x.esito), esito);
        QCOMPARE(Causali(p), dopo);
        QVERIFY(!diario::Presente(p));
        if (esito == int(archivio::Esito::Riuscito)) {
            QCOMPARE(x.primo, 5);
            QCOMPARE(x.aggiunte, 2);
            QCOMPARE(viste, std::vector<qint64>(numeri.begin(), numeri.end()));
            // Only the bytes of the changed field differ.
            const QByteArray ora = LeggiFile(p);
            for (qint64 n = 1; n <= 4; ++n)
                if (!numeri.contains(n) || n == 4)
                    QCOMPARE(ora.mid((n - 1) * 3414, 3414), prima.mid((n - 1) * 3414, 3414));
        } else {
            QCOMPARE(LeggiFile(p), prima);
            QCOMPARE(x.cambiate, std::vector<qint64>(rifiutate.begin(), rifiutate.end()));
            QVERIFY(esito != int(archivio::Esito::Errore) || !x.motivo.isEmpty());
        }
    }

    // Two programs at once change the same card in place, each adding one to
    // the number it holds: read and changed under the lock, no change is lost.
    void changesInPlaceFromTwoProgramsLoseNothing()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        QCOMPARE(archivio::AggiungiSchede(p, std::vector<TSchedaMovimento>{Scheda("0"), Scheda("altra")}),
                 archivio::Esito::Riuscito);
        const auto conta = [&] {
            archivio::Ritocchi r;
            r.numeri = {1};
            r.ritocca = [](qint64, char *dati) {
                RecordGrezzo g;
                g.dati = dati;
                const int n = g.Valore(Campo::Causale).toByteArray().toInt();
                ScriviCampo(dati, Campo::Causale, QString::number(n + 1));
                return true;
            };
            for (int i = 0; i < 60; ++i)
                if (!archivio::RitoccaEAggiungi(p, r, std::vector<TSchedaMovimento>{Scheda("aggiunta")}, {}, nullptr,
                                                60000)
                         .Riuscito())
                    return 1;
            return 0;
        };
        QVERIFY(InDueProgrammi(conta));
        const QStringList c = Causali(p);
        QCOMPARE(c.size(), 2 + 120);
        QCOMPARE(c[0], QString("120"));
        QCOMPARE(c[1], QString("altra"));
    }

    // A writer killed at each step of its change: whoever opens the year next
    // finds it as it was before, reader or writer, and the journal gone.
    void aChangeKilledAtAnyStepIsUndone_data()
    {
        QTest::addColumn<int>("passo");
        // 0 append, 1 overwrite, 2 both in one change, 3 changes in place and append
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("conLettore");
        const char *nomi[] = {"append", "overwrite", "overwrite and append", "change in place and append"};
        for (int passo = 1; passo <= 3; ++passo)
            for (int tipo : {0, 1, 2, 3})
                for (bool lettore : {false, true})
                    QTest::addRow("%s step %d, then %s", nomi[tipo], passo, lettore ? "a reader" : "a writer")
                        << passo << tipo << lettore;
    }
    void aChangeKilledAtAnyStepIsUndone()
    {
        QFETCH(int, passo);
        QFETCH(int, tipo);
        QFETCH(bool, conLettore);
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        std::vector<TSchedaMovimento> prime;
        for (int i = 0; i < 30; ++i)
            prime.push_back(Scheda(QString::number(i)));
        QCOMPARE(archivio::AggiungiSchede(p, prime), archivio::Esito::Riuscito);
        const QByteArray prima = LeggiFile(p);
        QVERIFY(MortoNelFiglio([&] {
            archivio::MuoriAlPasso(passo);
            if (tipo == 3) {
                archivio::Ritocchi r;
                for (qint64 n = 1; n <= 30; n += 3)
                    r.numeri.push_back(n);
                r.ritocca = [](qint64, char *dati) {
                    ScriviCampo(dati, Campo::Saldato, kSi);
                    ScriviCampo(dati, Campo::Note, QStringLiteral("saldata"));
                    return true;
                };
                archivio::RitoccaEAggiungi(p, r, std::vector<TSchedaMovimento>(500, Scheda("nuova")));
            } else if (tipo == 2) {
                std::vector<archivio::Sostituzione> s;
                for (qint64 n = 1; n <= 30; n += 3)
                    s.push_back({n, prima.mid((n - 1) * 3414, 3414), Scheda("nuova")});
                archivio::SovrascriviEAggiungi(p, s, std::vector<TSchedaMovimento>(500, Scheda("nuova")));
            } else if (tipo == 1) {
                std::vector<archivio::Sostituzione> s;
                for (qint64 n = 1; n <= 30; n += 3)
                    s.push_back({n, prima.mid((n - 1) * 3414, 3414), Scheda("nuova")});
                archivio::Sovrascrivi(p, s);
            } else {
                std::vector<TSchedaMovimento> nuove(500, Scheda("nuova"));
                archivio::AggiungiSchede(p, nuove);
            }
        }));
        QVERIFY(diario::Presente(p));
        if (conLettore) {
            QCOMPARE(Causali(p).size(), 30);
        } else {
            QCOMPARE(archivio::AggiungiSchede(p, std::vector<TSchedaMovimento>{Scheda("dopo")}),
                     archivio::Esito::Riuscito);
            QCOMPARE(LeggiFile(p).left(prima.size()), prima);
            QCOMPARE(Causali(p).size(), 31);
            QCOMPARE(Causali(p).last(), QString("dopo"));
        }
        if (conLettore)
            QCOMPARE(LeggiFile(p), prima);
        QVERIFY(!diario::Presente(p));
    }

    // Kills at random moments of a stream of imports, while a reader counts:
    // the year always holds whole imports, never part of one.
    void killsAtRandomLeaveWholeImports()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        QRandomGenerator g(20261213);
        constexpr int kLista = 250;
        for (int prova = 0; prova < 25; ++prova) {
            const pid_t figlio = ::fork();
            if (figlio == 0) {
                for (int i = 0;; ++i) {
                    std::vector<TSchedaMovimento> lista(kLista, Scheda(QStringLiteral("lista %1").arg(i)));
                    archivio::AggiungiSchede(p, lista, 60000);
                }
            }
            ::usleep(useconds_t(g.bounded(2000, 60000)));
            ::kill(figlio, SIGKILL);
            ::waitpid(figlio, nullptr, 0);
            qint64 schede = 0;
            QVERIFY(ScandisciArchivio(p, [&](const RecordGrezzo &) {
                ++schede;
                return true;
            }, false));
            QCOMPARE(schede % kLista, 0);
            QCOMPARE(QFileInfo(p).size() % 3414, 0);
            QVERIFY(!diario::Presente(p));
        }
    }

    // Kills at random moments of a stream of changes in place, each adding
    // one to ten cards and appending a list: the year always holds whole
    // changes, the ten cards alike and one list per change.
    void killsAtRandomLeaveWholeChangesInPlace()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        QCOMPARE(archivio::AggiungiSchede(p, std::vector<TSchedaMovimento>(40, Scheda("0"))), archivio::Esito::Riuscito);
        QRandomGenerator g(20261214);
        constexpr int kLista = 100;
        archivio::Ritocchi r;
        for (qint64 n = 1; n <= 40; n += 4)
            r.numeri.push_back(n);
        r.ritocca = [](qint64, char *dati) {
            RecordGrezzo x;
            x.dati = dati;
            ScriviCampo(dati, Campo::Causale, QString::number(x.Valore(Campo::Causale).toByteArray().toInt() + 1));
            ScriviCampo(dati, Campo::Note, QStringLiteral("saldata"));
            return true;
        };
        int interrotte = 0; // kills in the middle of a change
        for (int prova = 0; prova < 25; ++prova) {
            const pid_t figlio = ::fork();
            if (figlio == 0) {
                for (;;)
                    archivio::RitoccaEAggiungi(p, r, std::vector<TSchedaMovimento>(kLista, Scheda("aggiunta")), {},
                                               nullptr, 60000);
            }
            ::usleep(useconds_t(g.bounded(2000, 60000)));
            ::kill(figlio, SIGKILL);
            ::waitpid(figlio, nullptr, 0);
            interrotte += diario::Presente(p) ? 1 : 0;
            const QStringList c = Causali(p); // a reader: it undoes a change left half done
            QVERIFY(c.size() >= 40);
            const int cambi = c[0].toInt();
            for (qint64 n : r.numeri)
                QCOMPARE(c[int(n - 1)], QString::number(cambi));
            QCOMPARE(c.size(), 40 + cambi * kLista);
            QCOMPARE(QFileInfo(p).size() % 3414, 0);
            QVERIFY(!diario::Presente(p));
        }
        QVERIFY2(interrotte > 0, "no kill fell in the middle of a change");
        qInfo("%d of 25 kills in the middle of a change", interrotte);
    }

    // A journal cut short was written before the archive was touched: it is
    // only removed. One that is not a journal at all stops the year.
    void aTornJournalIsDropped()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        QCOMPARE(archivio::AggiungiSchede(p, std::vector<TSchedaMovimento>{Scheda("1"), Scheda("2")}),
                 archivio::Esito::Riuscito);
        QVERIFY(diario::ScriviSchede(p, Id(3414, 2 * 3414), {}));
        QByteArray tagliato = LeggiFile(diario::File(p));
        QVERIFY(ScriviFile(diario::File(p), tagliato.left(tagliato.size() - 5)));
        QCOMPARE(Causali(p), (QStringList{"1", "2"}));
        QVERIFY(!diario::Presente(p));
        // The same journal whole: the year goes back to one card.
        QVERIFY(ScriviFile(diario::File(p), tagliato));
        QCOMPARE(Causali(p), (QStringList{"1"}));
    }

    // Writing over journals the changed bytes of each card alone; a journal
    // of whole cards (as earlier versions left it) is still undone, and so is
    // one of parts, whoever opens the year next.
    void journalsOfWholeCardsAndOfParts()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        QCOMPARE(archivio::AggiungiSchede(p, std::vector<TSchedaMovimento>{Scheda("1"), Scheda("2"), Scheda("3")}),
                 archivio::Esito::Riuscito);
        const QByteArray prima = LeggiFile(p);
        const auto guasta = [&] {
            QByteArray b = prima;
            b.replace(3414 + 17, 5, "XXXXX");           // card 2's causale
            b.replace(2 * 3414 + 1905, 3, "\x02S\xEC"); // card 3 settled
            QVERIFY(ScriviFile(p, b + QByteArray(3414, 'n')));
        };
        // Whole cards.
        guasta();
        QVERIFY(diario::ScriviSchede(p, Id(prima.size(), prima.size() + 3414), {{2, prima.mid(3414, 3414)}, {3, prima.mid(2 * 3414, 3414)}}));
        QCOMPARE(Causali(p), (QStringList{"1", "2", "3"}));
        QCOMPARE(LeggiFile(p), prima);
        QVERIFY(!diario::Presente(p));
        // Parts of cards.
        guasta();
        QVERIFY(diario::ScriviTratti(p, Id(prima.size(), prima.size() + 3414), {{2, 17, prima.mid(3414 + 17, 5)}, {3, 1905, prima.mid(2 * 3414 + 1905, 3)}}));
        QCOMPARE(archivio::AggiungiSchede(p, std::vector<TSchedaMovimento>{Scheda("4")}), archivio::Esito::Riuscito);
        QCOMPARE(LeggiFile(p).left(prima.size()), prima);
        QCOMPARE(Causali(p), (QStringList{"1", "2", "3", "4"}));
        // A part that does not fit in its card is refused whole.
        QVERIFY(!diario::ScriviTratti(p, Id(prima.size(), prima.size()), {{2, 3410, QByteArray(5, 'x')}}));
        QVERIFY(!diario::Presente(p));
        // A card written over with what it holds is not written, nor journaled.
        const QByteArray ora = LeggiFile(p);
        const QDateTime quando = QFileInfo(p).lastModified();
        QVERIFY(archivio::Sovrascrivi(p, std::vector<archivio::Sostituzione>{{2, ora.mid(3414, 3414), Scheda("2")}}).Riuscito());
        QCOMPARE(LeggiFile(p), ora);
        QCOMPARE(QFileInfo(p).lastModified(), quando);
    }

    // A restore of two years, killed after the first rename or failing on
    // the second: both years as they were; whole, both replaced.
    void aRestoreReplacesAllYearsOrNone_data()
    {
        QTest::addColumn<int>("passo"); // 0: no death; -1: the second rename fails
        QTest::newRow("whole") << 0;
        QTest::newRow("killed with the journals written") << 1;
        QTest::newRow("killed after the first year") << 2;
        QTest::newRow("killed after the second year") << 3;
        QTest::newRow("second year fails") << -1;
    }
    void aRestoreReplacesAllYearsOrNone()
    {
        QFETCH(int, passo);
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        QCOMPARE(archivio::AggiungiSchede(*c.Archivio("2024"), std::vector<TSchedaMovimento>{Scheda("vecchio 24")}),
                 archivio::Esito::Riuscito);
        QCOMPARE(archivio::AggiungiSchede(*c.Archivio("2025"), std::vector<TSchedaMovimento>{Scheda("vecchio 25")}),
                 archivio::Esito::Riuscito);
        const QByteArray prima24 = LeggiFile(*c.Archivio("2024")), prima25 = LeggiFile(*c.Archivio("2025"));
        const QString nuovo24 = d.filePath(".2024.eur-a.parziale"), nuovo25 = d.filePath(".2025.eur-b.parziale");
        QVERIFY(ScriviFile(nuovo24, Scheda("copia 24").Codifica() + Scheda("copia 24 bis").Codifica()));
        if (passo == -1)
            QVERIFY(QDir().mkdir(nuovo25)); // a folder is no archive: its rename fails
        else
            QVERIFY(ScriviFile(nuovo25, Scheda("copia 25").Codifica()));
        const std::vector<archivio::AnnoNuovo> anni{{"2025", nuovo25}, {"2024", nuovo24}};
        bool sostituiti = false;
        if (passo > 0) {
            QVERIFY(MortoNelFiglio([&] {
                archivio::MuoriAlPasso(passo);
                archivio::SostituisciAnni(c, anni);
            }));
        } else {
            const archivio::Risultato r = archivio::SostituisciAnni(c, anni, [&](QString &) {
                // Every year held alone: a reader of this thread still reads it.
                return Causali(*c.Archivio("2024")) == QStringList{"vecchio 24"};
            });
            QCOMPARE(r.Riuscito(), passo == 0);
            sostituiti = r.Riuscito();
        }
        if (sostituiti) {
            QCOMPARE(Causali(*c.Archivio("2024")), (QStringList{"copia 24", "copia 24 bis"}));
            QCOMPARE(Causali(*c.Archivio("2025")), (QStringList{"copia 25"}));
        } else {
            QCOMPARE(Causali(*c.Archivio("2025")), QStringList{"vecchio 25"});
            QCOMPARE(Causali(*c.Archivio("2024")), QStringList{"vecchio 24"});
            QCOMPARE(LeggiFile(*c.Archivio("2024")), prima24);
            QCOMPARE(LeggiFile(*c.Archivio("2025")), prima25);
        }
        // What is left of it goes with the next program on the folder.
        if (passo != -1)
            QFile::remove(nuovo25);
        QFile::remove(nuovo24);
        avanzi::Pulisci(c);
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"2024.eur", "2025.eur"}));
    }

    // An import waiting for the year while a restore replaces it: its cards
    // are in the restored year, or (when it came first) in what the restore
    // saw before replacing the year; never lost.
    void anImportWaitingForARestoreLosesNothing()
    {
        for (int prova = 0; prova < 6; ++prova) {
            QTemporaryDir d;
            const CartellaProgramma c(d.path());
            const QString p = *c.Archivio("2025");
            QCOMPARE(archivio::AggiungiSchede(p, std::vector<TSchedaMovimento>{Scheda("vecchia")}),
                     archivio::Esito::Riuscito);
            const QString nuovo = d.filePath(".2025.eur-x.parziale");
            QVERIFY(ScriviFile(nuovo, Scheda("dalla copia").Codifica()));
            ArchivioAnnuale lista; // a list screen holding the year
            QVERIFY(lista.Apri(p));
            const pid_t importa = ::fork();
            if (importa == 0) {
                std::vector<TSchedaMovimento> nuove(60, Scheda("importata"));
                ::_exit(archivio::AggiungiSchede(p, nuove, 20000) == archivio::Esito::Riuscito ? 0 : 1);
            }
            ::usleep(useconds_t(20000 + prova * 5000));
            lista.Chiudi();
            QStringList vistePrima;
            const std::vector<archivio::AnnoNuovo> anni{{"2025", nuovo}};
            const archivio::Risultato r = archivio::SostituisciAnni(c, anni, [&](QString &) {
                vistePrima = Causali(p);
                return true;
            }, 20000);
            QVERIFY2(r.Riuscito(), qPrintable(r.motivo));
            int stato = 0;
            QCOMPARE(::waitpid(importa, &stato, 0), importa);
            QVERIFY(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
            const QStringList dopo = Causali(p);
            const bool primaIlRipristino = dopo.count("importata") == 60;
            const bool primaLImportazione = vistePrima.count("importata") == 60 && dopo == QStringList{"dalla copia"};
            QVERIFY2(primaIlRipristino != primaLImportazione, qPrintable(dopo.join(',')));
        }
    }

    // On a shared folder the lock file is held for the write: one of a dead
    // program of this computer is taken over at once, another computer's
    // only once it is two minutes old, and an empty one too; a fresh one is
    // told with its computer and time.
    void lockFilesOnASharedFolder()
    {
        archivio::SimulaFileSystemCondiviso(true);
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        const QString blocco = archivio::FileBlocco(p);
        const std::vector<TSchedaMovimento> una{Scheda("una")};
        // Written today at 10:42 (the message names the day only for another day).
        QVERIFY(ScriviFile(blocco, "UFFICIO-2\n4242\nfinorda\nanna\n"
                                       + QDate::currentDate().toString(Qt::ISODate).toLatin1() + "T10:42:00\n"));
        archivio::Risultato r = archivio::Aggiungi(p, una, {}, nullptr, 200);
        QCOMPARE(r.esito, archivio::Esito::Occupato);
        QCOMPARE(r.motivo, QString("L'archivio 2025 \u00E8 in uso da UFFICIO-2 dalle 10:42: riprovare tra qualche istante."));
        QVERIFY(!QFileInfo::exists(p) || QFileInfo(p).size() == 0);
        // A reader waits for it too, and is told the same.
        ArchivioAnnuale a;
        QVERIFY(!a.ApriInLettura(p, 100) && a.Occupato());
        Invecchia(blocco, 180);
        r = archivio::Aggiungi(p, una, {}, nullptr, 200);
        QVERIFY(r.Riuscito());
        QVERIFY(r.avviso.contains("UFFICIO-2"));
        QVERIFY(!QFile::exists(blocco));
        // Empty (a crash between creating and writing it): waited for while
        // young, taken over once old.
        QVERIFY(ScriviFile(blocco, ""));
        QCOMPARE(archivio::Aggiungi(p, una, {}, nullptr, 100).esito, archivio::Esito::Occupato);
        Invecchia(blocco, 130);
        QVERIFY(archivio::Aggiungi(p, una, {}, nullptr, 100).Riuscito());
        QCOMPARE(Causali(p).size(), 2);
    }

    // Leftovers of killed programs go with the next program on the folder;
    // a temporary file held by a live program stays; none goes into a copy.
    void leftoversAreRemovedUnlessHeld()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        QVERIFY(QDir().mkpath(c.Copie()) && QDir().mkpath(c.Allegati()));
        const QStringList avanzi{d.filePath(".2025.eur-0123456789abcdef.parziale"),
                                 c.Copie() + "/.Finorda-copia-0123456789abcdef.parziale",
                                 c.Allegati() + "/.finorda-Ab12Cd"};
        for (const QString &f : avanzi) {
            QVERIFY(ScriviFile(f, QByteArray(4096, 'x')));
            Invecchia(f, 7200);
        }
        // Closed by its writer a moment ago, about to be renamed: young, it stays.
        const QString appena = d.filePath(".finorda-Zz98Yx");
        QVERIFY(ScriviFile(appena, "appena chiuso"));
        const QString tenuto = c.Copie() + "/.Finorda-copia-fedcba9876543210.parziale";
        QVERIFY(ScriviFile(tenuto, "in scrittura"));
        Invecchia(tenuto, 7200);
        const QStringList dati{d.filePath("2025.eur"), c.Allegati() + "/fattura.pdf", d.filePath(".nascosto")};
        for (const QString &f : dati)
            QVERIFY(ScriviFile(f, "dati"));
        int pronto[2];
        QCOMPARE(::pipe(pronto), 0);
        const pid_t scrittore = ::fork();
        if (scrittore == 0) {
            const int fd = ::open(QFile::encodeName(tenuto).constData(), O_RDWR);
            ::flock(fd, LOCK_EX);
            (void)!::write(pronto[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        char x;
        QCOMPARE(::read(pronto[0], &x, 1), ssize_t(1));
        QCOMPARE(avanzi::Pulisci(c), 3);
        for (const QString &f : avanzi)
            QVERIFY2(!QFile::exists(f), qPrintable(f));
        QVERIFY(QFile::exists(tenuto) && QFile::exists(appena));
        for (const QString &f : dati)
            QVERIFY2(QFile::exists(f), qPrintable(f));
        ::kill(scrittore, SIGKILL);
        ::waitpid(scrittore, nullptr, 0);
        ::close(pronto[0]);
        ::close(pronto[1]);
        QCOMPARE(avanzi::Pulisci(c), 1);
        QVERIFY(!QFile::exists(tenuto));
    }


    // A journal that is not its archive's is never applied: one of another
    // year under this name, one that would grow the year, one that is a
    // link. It is set aside, told, and the year stays as it is.
    void aJournalThatIsNotTheArchivesIsSetAside_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("another year's") << "altroanno";
        QTest::newRow("growing the year") << "cresce";
        QTest::newRow("a link") << "collegamento";
    }
    void aJournalThatIsNotTheArchivesIsSetAside()
    {
        QFETCH(QString, caso);
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur"), altro = d.filePath("2024.eur");
        std::vector<TSchedaMovimento> cinque;
        for (int i = 1; i <= 5; ++i)
            cinque.push_back(Scheda(QString::number(i)));
        QVERIFY(archivio::Aggiungi(p, cinque).Riuscito());
        QVERIFY(archivio::Aggiungi(altro, std::vector<TSchedaMovimento>{Scheda("a")}).Riuscito());
        const QByteArray prima = LeggiFile(p);
        if (caso == "altroanno") {
            // A real journal of 2024 (an append of one card after its first), copied as 2025's.
            QVERIFY(diario::ScriviSchede(altro, Id(3414, 3414), {}));
            QVERIFY(QFile::rename(diario::File(altro), diario::File(p)));
        } else if (caso == "cresce") {
            QVERIFY(diario::ScriviSchede(p, Id(50 * 3414, 51 * 3414), {}));
        } else {
            QVERIFY(diario::ScriviSchede(altro, Id(3414, 3414), {}));
            QVERIFY(QFile::link(diario::File(altro), diario::File(p)));
        }
        ArchivioAnnuale a;
        QVERIFY(a.ApriInLettura(p));
        QCOMPARE(a.Conta(), qint64(5));
        QVERIFY2(a.Avviso().contains("non \u00E8 suo") && a.Avviso().contains("2025.eur.diario.scartato-"),
                 qPrintable(a.Avviso()));
        a.Chiudi();
        QCOMPARE(LeggiFile(p), prima);
        QVERIFY(!diario::Presente(p));
        QCOMPARE(QDir(d.path()).entryList({"2025.eur.diario.scartato-*"}, QDir::Files | QDir::System).size(), 1);
        // Its own journal is still undone.
        QVERIFY(diario::ScriviSchede(p, diario::Identifica(-1, 4 * 3414, 5 * 3414, {}), {}));
        QCOMPARE(Causali(p).size(), 4);
    }

    // On a shared folder: a lock file that cannot be removed (a folder of
    // its name) is waited for and told as busy, never spun on; a lock of
    // this computer whose pid now runs another program, or written before
    // this computer started, is left over; another computer's names its day.
    void lockFilesLeftOverOrNotRemovable()
    {
        archivio::SimulaFileSystemCondiviso(true);
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        const QString blocco = archivio::FileBlocco(p);
        const std::vector<TSchedaMovimento> una{Scheda("una")};
        QVERIFY(QDir().mkdir(blocco));
        Invecchia(blocco, 600);
        QElapsedTimer t;
        t.start();
        archivio::Risultato r = archivio::Aggiungi(p, una, {}, nullptr, 300);
        QCOMPARE(r.esito, archivio::Esito::Occupato);
        QVERIFY(t.elapsed() < 3000);
        QVERIFY2(r.motivo.contains("non si pu\u00F2 rimuovere"), qPrintable(r.motivo));
        QVERIFY(QDir().rmdir(blocco));
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        const QByteArray ora = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
        // pid 1 is alive, but is not the program that wrote the lock.
        QVERIFY(ScriviFile(blocco, QByteArray(host) + "\n1\nfinorda-altro\nanna\n" + ora + "\n"));
        QVERIFY(archivio::Aggiungi(p, una, {}, nullptr, 300).Riuscito());
        // This very process, but a lock written in 1999: before this computer started.
        QVERIFY(ScriviFile(blocco, QByteArray(host) + "\n" + QByteArray::number(qint64(::getpid()))
                                       + "\nfinorda\nanna\n1999-01-01T10:00:00\n"));
        QVERIFY(archivio::Aggiungi(p, una, {}, nullptr, 300).Riuscito());
        QCOMPARE(Causali(p).size(), 2);
        // Another computer's, touched a moment ago, written yesterday: busy, and the day said.
        const QDateTime ieri = QDateTime::currentDateTime().addDays(-1);
        QVERIFY(ScriviFile(blocco, "UFFICIO-2\n4242\nfinorda\nanna\n" + ieri.toString(Qt::ISODate).toUtf8() + "\n"));
        r = archivio::Aggiungi(p, una, {}, nullptr, 200);
        QCOMPARE(r.esito, archivio::Esito::Occupato);
        QCOMPARE(r.motivo, QString("L'archivio 2025 \u00E8 in uso da UFFICIO-2 dal %1 alle %2: riprovare tra qualche "
                                   "istante.")
                               .arg(ieri.toString("dd/MM/yyyy"), ieri.toString("HH:mm")));
        QVERIFY(QFile::remove(blocco));
        archivio::SimulaFileSystemCondiviso(false);
    }

    // A writer that stalls past two minutes loses its lock file to another
    // computer: when it wakes it writes nothing, tells why, and leaves the
    // other's lock file in place.
    void aStalledWriterWhoseLockWasTakenWritesNothing()
    {
        archivio::SimulaFileSystemCondiviso(true);
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        const QString blocco = archivio::FileBlocco(p);
        QVERIFY(archivio::Aggiungi(p, std::vector<TSchedaMovimento>{Scheda("prima", "#1")}).Riuscito());
        const QByteArray prima = LeggiFile(p);
        static QString s_blocco;
        s_blocco = blocco;
        // The keys are read under the hold: there the other computer takes the lock over.
        const archivio::ChiaveDellaScheda prendeIlBlocco = [](const RecordGrezzo &r) {
            ScriviFile(s_blocco, "UFFICIO-2\n4242\nfinorda\nanna\n2026-12-13T10:42:00\nabc\n");
            return ChiaveInNota(r);
        };
        const std::vector<TSchedaMovimento> nuova{Scheda("tardi", "#2")};
        const std::vector<QByteArray> chiavi{"#2"};
        const archivio::Risultato r = archivio::Aggiungi(p, nuova, chiavi, prendeIlBlocco);
        QCOMPARE(r.esito, archivio::Esito::Errore);
        QVERIFY2(r.motivo.contains("preso da un altro programma"), qPrintable(r.motivo));
        QCOMPARE(LeggiFile(p), prima);
        QVERIFY(!diario::Presente(p));
        QVERIFY(LeggiFile(blocco).startsWith("UFFICIO-2"));
        QVERIFY(QFile::remove(blocco));
        archivio::SimulaFileSystemCondiviso(false);
    }

    // A folder this program may only read (an accountant's read-only view of
    // a share, where no lock file can be made): the year is read whole, and
    // said to be read only.
    void aReadOnlyFolderIsReadWithoutALock()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        QVERIFY(archivio::Aggiungi(p, std::vector<TSchedaMovimento>{Scheda("1"), Scheda("2"), Scheda("3")}).Riuscito());
        QVERIFY(QFile::setPermissions(d.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                    | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
        QVERIFY(::chmod(QFile::encodeName(p).constData(), 0444) == 0);
        const int esito = guasti::NelFiglio([&] {
            if (!guasti::SenzaPrivilegi())
                return guasti::kNonPreparato;
            archivio::SimulaFileSystemCondiviso(true);
            ArchivioAnnuale a;
            if (!a.ApriInLettura(p, 500) || a.Conta() != 3 || !a.SolaLettura()
                || !a.Avviso().contains("sola lettura"))
                return 1;
            a.Chiudi();
            return Causali(p) == QStringList{"1", "2", "3"} && !QFile::exists(archivio::FileBlocco(p)) ? 0 : 2;
        });
        QFile::setPermissions(d.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (esito == guasti::kNonPreparato)
            QSKIP("no user without root rights here");
        QCOMPARE(esito, 0);
    }

    // The door: a card the card screen would refuse is refused with its
    // reason, nothing written; the day's copy is asked for before every
    // change, and again (forced) before a torn tail is cut.
    void theDoorChecksCardsAndTakesTheCopy()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        static QStringList s_copie;
        s_copie.clear();
        const auto copiaPrima = archivio::ImpostaCopiaDelGiorno([](const QString &percorso, bool forza) {
            s_copie << QFileInfo(percorso).fileName() + (forza ? " forzata" : "");
            return QString();
        });
        const auto controlloPrima = archivio::ImpostaControlloSchede([](const TSchedaMovimento &s) {
            return s.Beneficiario.trimmed().isEmpty() ? QStringLiteral("manca il beneficiario") : QString();
        });
        TSchedaMovimento buona = Scheda("buona");
        buona.Beneficiario = "Rossi";
        TSchedaMovimento cattiva = Scheda("cattiva");
        archivio::Risultato r = archivio::Aggiungi(p, std::vector<TSchedaMovimento>{buona, cattiva});
        QCOMPARE(r.esito, archivio::Esito::Errore);
        QVERIFY2(r.motivo.contains("cattiva") && r.motivo.contains("manca il beneficiario"), qPrintable(r.motivo));
        QVERIFY(!QFile::exists(p)); // nothing written, no empty year left
        QVERIFY(s_copie.isEmpty());
        // Many cards are checked in two halves: the first refused is the one told.
        for (const auto &[uno, due] : {std::pair(100, 700), std::pair(700, 900), std::pair(-1, 900)}) {
            std::vector<TSchedaMovimento> molte(1000, buona);
            if (uno >= 0)
                molte[size_t(uno)] = Scheda(QStringLiteral("cattiva %1").arg(uno));
            molte[size_t(due)] = Scheda(QStringLiteral("cattiva %1").arg(due));
            r = archivio::Aggiungi(p, molte);
            QCOMPARE(r.esito, archivio::Esito::Errore);
            const int primo = uno >= 0 ? uno : due;
            QVERIFY2(r.motivo.contains(QStringLiteral("\u00ABcattiva %1\u00BB").arg(primo)), qPrintable(r.motivo));
            QVERIFY(!QFile::exists(p));
        }
        QVERIFY(archivio::Aggiungi(p, std::vector<TSchedaMovimento>{buona}).Riuscito());
        QCOMPARE(s_copie, QStringList{"2025.eur"});
        // A torn tail: copied (forced) before it is cut by the next append.
        QFile f(p);
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(100, 'x'));
        f.close();
        QVERIFY(archivio::Aggiungi(p, std::vector<TSchedaMovimento>{buona}).Riuscito());
        QCOMPARE(s_copie, (QStringList{"2025.eur", "2025.eur", "2025.eur forzata"}));
        QCOMPARE(QFileInfo(p).size(), qint64(2 * 3414));
        archivio::ImpostaCopiaDelGiorno(copiaPrima);
        archivio::ImpostaControlloSchede(controlloPrima);
    }

    // Faults through the one I/O seam: a write or a sync that fails leaves
    // the year as before and no journal; a first append into a new year that
    // fails leaves no empty archive.
    void failedWritesAndSyncsLeaveTheYearAsBefore_data()
    {
        QTest::addColumn<bool>("sincronizzazione");
        QTest::addColumn<bool>("annoNuovo");
        QTest::newRow("write") << false << false;
        QTest::newRow("sync") << true << false;
        QTest::newRow("write, new year") << false << true;
        QTest::newRow("sync, new year") << true << true;
    }
    void failedWritesAndSyncsLeaveTheYearAsBefore()
    {
        QFETCH(bool, sincronizzazione);
        QFETCH(bool, annoNuovo);
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        if (!annoNuovo)
            QVERIFY(archivio::Aggiungi(p, std::vector<TSchedaMovimento>{Scheda("1")}).Riuscito());
        const QByteArray prima = annoNuovo ? QByteArray() : LeggiFile(p);
        if (sincronizzazione)
            fileregolare::prova::GuastaSincronizzazione(1, EIO);
        else
            fileregolare::prova::GuastaScrittura(2, ENOSPC); // the journal's write is the first
        const archivio::Risultato r = archivio::Aggiungi(p, std::vector<TSchedaMovimento>{Scheda("2"), Scheda("3")});
        fileregolare::prova::GuastaScrittura(0, 0);
        fileregolare::prova::GuastaSincronizzazione(0, 0);
        QCOMPARE(r.esito, archivio::Esito::Errore);
        QCOMPARE(r.motivo, sincronizzazione ? QString("errore di lettura o scrittura del disco")
                                            : QString("spazio su disco esaurito"));
        QVERIFY(!diario::Presente(p));
        if (annoNuovo)
            QVERIFY(!QFileInfo::exists(p));
        else
            QCOMPARE(LeggiFile(p), prima);
    }

    // Two views of one folder, as two computers see one share whose kernel
    // locks do not reach each other (FUSE bindfs mounts, each caching the
    // files' attributes): two programs appending at once, one on each view,
    // lose nothing and write nothing over.
    void twoViewsOfOneFolderLoseNothing()
    {
        if (QStandardPaths::findExecutable("bindfs").isEmpty())
            QSKIP("bindfs is not installed");
        QTemporaryDir d;
        const QString cartella = d.filePath("F"), v1 = d.filePath("F.view1"), v2 = d.filePath("F.view2");
        QVERIFY(QDir().mkpath(cartella) && QDir().mkpath(v1) && QDir().mkpath(v2));
        const auto smonta = [](const QString &v) {
            for (const char *c : {"fusermount3", "fusermount", "umount"})
                if (QProcess::execute(c, c == std::string("umount") ? QStringList{v} : QStringList{"-u", v}) == 0)
                    return;
        };
        if (QProcess::execute("bindfs", {cartella, v1}) != 0)
            QSKIP("FUSE mounts are not offered here");
        if (QProcess::execute("bindfs", {cartella, v2}) != 0) {
            smonta(v1);
            QSKIP("FUSE mounts are not offered here");
        }
        const auto scrive = [](const QString &vista, const QString &chi) {
            const pid_t figlio = ::fork();
            if (figlio == 0) {
                int errori = 0;
                for (int i = 0; i < 150; ++i) {
                    const std::vector<TSchedaMovimento> una{Scheda(chi + QString::number(i))};
                    archivio::Esito e = archivio::Esito::Occupato;
                    for (int prova = 0; prova < 5 && e == archivio::Esito::Occupato; ++prova)
                        e = archivio::Aggiungi(vista + "/2025.eur", una).esito;
                    errori += e != archivio::Esito::Riuscito;
                }
                ::_exit(errori == 0 ? 0 : 1);
            }
            return figlio;
        };
        const pid_t uno = scrive(v1, "a"), due = scrive(v2, "b");
        int s1 = -1, s2 = -1;
        ::waitpid(uno, &s1, 0);
        ::waitpid(due, &s2, 0);
        smonta(v1);
        smonta(v2);
        QVERIFY(WIFEXITED(s1) && WEXITSTATUS(s1) == 0);
        QVERIFY(WIFEXITED(s2) && WEXITSTATUS(s2) == 0);
        QStringList causali = Causali(cartella + "/2025.eur");
        QCOMPARE(causali.size(), 300);
        causali.removeDuplicates();
        QCOMPARE(causali.size(), 300);
        QVERIFY(!QFile::exists(cartella + "/2025.eur.lock"));
    }

    // The writer is the only code that opens a year for writing: no other
    // source of the program opens files for writing by hand, truncates one
    // or writes at an offset.
    void onlyTheWriterChangesAYear()
    {
        const QRegularExpression vietato(
            QStringLiteral("O_RDWR|O_WRONLY|ftruncate|pwrite|ScriviTuttoDa\\(|ApriOCrea\\(|SovrascriviScheda\\("));
        // The writer, the journal and the hold of a year; the file layer
        // itself; writers of files that are no year (copies, lock and
        // attachment files), each checked here by name.
        const QSet<QString> ammessi{"src/archive/scrittore.cpp", "src/archive/diario.cpp", "src/archive/presa.cpp",
                                    "src/base/fileregolare.cpp", "src/base/fileregolare.h",
                                    "src/archive/scrittore.h", "src/base/salvataggio.cpp"};
        QStringList trovati;
        QDirIterator it(QStringLiteral(FINORDA_SORGENTI) + "/src", {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        int letti = 0;
        while (it.hasNext()) {
            const QString f = it.next();
            const QString relativo = QDir(QStringLiteral(FINORDA_SORGENTI)).relativeFilePath(f);
            ++letti;
            if (ammessi.contains(relativo))
                continue;
            const QString testo = QString::fromUtf8(LeggiFile(f));
            const auto m = vietato.match(testo);
            if (m.hasMatch())
                trovati << relativo + ": " + m.captured();
        }
        QVERIFY(letti > 100);
        QVERIFY2(trovati.isEmpty(), qPrintable(trovati.join('\n')));
    }

    // Copies and their folder are the owner's alone.
};

QTEST_APPLESS_MAIN(TestScrittore)
#include "test_scrittore.moc"
