// The names of the copies and the rotation of the automatic ones.
#include "cartellacopie.h"

#include "archivi.h"
#include "guasti.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using copie::Tipo;
using namespace bancocopie;

class TestNomiCopie : public QObject
{
    Q_OBJECT
private slots:
    void nomi_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QDateTime>("quando");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("progressivo");
        QTest::addColumn<QString>("anno");
        const QDateTime t(QDate(2026, 1, 2), QTime(3, 4, 5));
        QTest::newRow("completa") << "Finorda-20260102-030405-completa.tar.zst" << true << t << int(Tipo::Completa) << 1 << "";
        QTest::newRow("automatica") << "Finorda-20260102-030405-automatica.tar.zst" << true << t
                                    << int(Tipo::Automatica) << 1 << "";
        QTest::newRow("prima del ripristino") << "Finorda-20260102-030405-prima-del-ripristino.tar.zst" << true << t
                                              << int(Tipo::PrimaDelRipristino) << 1 << "";
        QTest::newRow("second of the same second")
            << "Finorda-20260102-030405-2-completa.tar.zst" << true << t << int(Tipo::Completa) << 2 << "";
        QTest::newRow("unknown kind") << "Finorda-20260102-030405-parziale.tar.zst" << false << QDateTime() << 0 << 0 << "";
        QTest::newRow("no such day") << "Finorda-20260231-030405-completa.tar.zst" << false << QDateTime() << 0 << 0 << "";
        QTest::newRow("no such hour") << "Finorda-20260102-250405-completa.tar.zst" << false << QDateTime() << 0 << 0 << "";
        QTest::newRow("temporary file") << ".Finorda-copia-0123456789abcdef.parziale" << false << QDateTime() << 0 << 0 << "";
        QTest::newRow("other extension") << "Finorda-20260102-030405-completa.tar.gz" << false << QDateTime() << 0 << 0 << "";
        QTest::newRow("number one written") << "Finorda-20260102-030405-1-completa.tar.zst" << true << t
                                            << int(Tipo::Completa) << 1 << "";
        QTest::newRow("number zero") << "Finorda-20260102-030405-0-completa.tar.zst" << false << QDateTime() << 0 << 0 << "";
        QTest::newRow("automatic with its year")
            << "Finorda-20260102-030405-automatica-2025.tar.zst" << true << t << int(Tipo::Automatica) << 1 << "2025";
        QTest::newRow("automatic, second of the second, with its year")
            << "Finorda-20260102-030405-2-automatica-2026.tar.zst" << true << t << int(Tipo::Automatica) << 2 << "2026";
        QTest::newRow("a year on a full copy") << "Finorda-20260102-030405-completa-2025.tar.zst" << false << QDateTime()
                                               << 0 << 0 << "";
        QTest::newRow("a year of two digits") << "Finorda-20260102-030405-automatica-25.tar.zst" << false
                                              << QDateTime() << 0 << 0 << "";
    }
    void nomi()
    {
        QFETCH(QString, nome);
        QFETCH(bool, valido);
        QFETCH(QDateTime, quando);
        QFETCH(int, tipo);
        QFETCH(int, progressivo);
        QFETCH(QString, anno);
        const auto n = copie::LeggiNome(nome);
        QCOMPARE(n.has_value(), valido);
        if (!valido)
            return;
        QCOMPARE(n->quando, quando);
        QCOMPARE(int(n->tipo), tipo);
        QCOMPARE(n->progressivo, progressivo);
        QCOMPARE(n->anno, anno);
        if (progressivo > 1 || !nome.contains("-1-"))
            QCOMPARE(copie::ComponiNome(quando, Tipo(tipo), progressivo, anno), nome);
    }

    // Which automatic copies the rotation keeps, over lists of made-up dates.
    void rotazione_data()
    {
        QTest::addColumn<QDate>("oggi");
        QTest::addColumn<QList<QDateTime>>("copie");
        QTest::addColumn<QList<bool>>("tenute");
        const QDate oggi(2026, 12, 13); // a Sunday
        const auto g = [&](int giorniFa, int ora = 12) { return QDateTime(oggi.addDays(-giorniFa), QTime(ora, 0)); };
        QTest::newRow("none") << oggi << QList<QDateTime>{} << QList<bool>{};
        QTest::newRow("the last 14 days, all of them")
            << oggi << QList<QDateTime>{g(0), g(0, 8), g(5), g(13), g(13, 1)} << QList<bool>{true, true, true, true, true};
        // Day 14 back is Sunday 29/11, in the week of 23-29/11 with day 15 and 16.
        QTest::newRow("then the newest of a week")
            << oggi << QList<QDateTime>{g(14), g(15), g(16, 20)} << QList<bool>{true, false, false};
        QTest::newRow("two weeks, newest each")
            << oggi << QList<QDateTime>{g(15), g(19), g(22), g(26)} << QList<bool>{true, false, true, false};
        // Eight weeks end 69 days back (05/10/2026); then months.
        QTest::newRow("last day of the weeks, then a month")
            << oggi << QList<QDateTime>{g(69), g(70), g(72)} << QList<bool>{true, true, false};
        QTest::newRow("newest of each month")
            << oggi
            << QList<QDateTime>{QDateTime(QDate(2026, 6, 1), QTime(9, 0)), QDateTime(QDate(2026, 6, 30), QTime(9, 0)),
                                QDateTime(QDate(2026, 6, 30), QTime(8, 0)), QDateTime(QDate(2026, 5, 2), QTime(9, 0))}
            << QList<bool>{false, true, false, true};
        QTest::newRow("older than twelve months goes")
            << oggi
            << QList<QDateTime>{QDateTime(QDate(2025, 12, 13), QTime(9, 0)), QDateTime(QDate(2025, 12, 12), QTime(9, 0)),
                                QDateTime(QDate(2024, 1, 1), QTime(9, 0))}
            << QList<bool>{true, false, false};
        QTest::newRow("weeks and months counted for each year apart") << oggi
            << QList<QDateTime>{g(15), g(20), g(17), g(200), g(201)} << QList<bool>{true, false, true, true, true};
        QTest::newRow("a daily copy for a year keeps 14 + 8 + months")
            << oggi << QList<QDateTime>{} << QList<bool>{};
    }
    void rotazione()
    {
        QFETCH(QDate, oggi);
        QFETCH(QList<QDateTime>, copie);
        QFETCH(QList<bool>, tenute);
        if (copie.isEmpty() && QString(QTest::currentDataTag()).startsWith("a daily")) {
            // One copy a day for 400 days: 14 days, 8 weeks and then one per
            // month while within twelve months.
            for (int i = 0; i < 400; ++i)
                copie << QDateTime(oggi.addDays(-i), QTime(7, 0));
            const std::vector<bool> t = copie::DaTenere(copie, oggi);
            int quante = 0;
            for (bool b : t)
                quante += b;
            QSet<std::pair<int, int>> settimane, mesi;
            for (int i = 14; i < 70; ++i) {
                int a = 0;
                const int w = oggi.addDays(-i).weekNumber(&a);
                settimane.insert({a, w});
            }
            for (int i = 70; oggi.addDays(-i) >= oggi.addMonths(-12); ++i)
                mesi.insert({oggi.addDays(-i).year(), oggi.addDays(-i).month()});
            QCOMPARE(quante, 14 + int(settimane.size()) + int(mesi.size()));
            QVERIFY(quante <= 14 + 9 + 13);
            return;
        }
        // Rows with a year for each copy: the third and the last copy are of 2026.
        QStringList gruppi;
        if (QString(QTest::currentDataTag()).startsWith("weeks and months"))
            gruppi = {"2025.eur", "2025.eur", "2026.eur", "2025.eur", "2026.eur"};
        const std::vector<bool> t = copie::DaTenere(copie, oggi, gruppi);
        QCOMPARE(QList<bool>(t.begin(), t.end()), tenute);
    }

    // The rotation deletes automatic copies only, by their names.
    void rotazioneNellaCartella()
    {
        QTemporaryDir d;
        const QDate oggi(2026, 12, 13);
        const QStringList nomi = {copie::ComponiNome(QDateTime(oggi, QTime(8, 0)), Tipo::Automatica, 1, "2026"),
                                  copie::ComponiNome(QDateTime(oggi.addDays(-400), QTime(8, 0)), Tipo::Automatica, 1,
                                                     "2025"),
                                  copie::ComponiNome(QDateTime(oggi.addDays(-400), QTime(8, 0)), Tipo::Completa),
                                  copie::ComponiNome(QDateTime(oggi.addDays(-400), QTime(8, 0)),
                                                     Tipo::PrimaDelRipristino),
                                  "appunti.txt"};
        for (const QString &n : nomi)
            archivi::ScriviFile(d.path() + "/" + n, "x");
        // Left by copies stopped midway: an old one and one maybe still written.
        const QString vecchio = ".Finorda-copia-00000000000000aa.parziale";
        const QString recente = ".Finorda-copia-00000000000000bb.parziale";
        archivi::ScriviFile(d.path() + "/" + vecchio, "x");
        archivi::ScriviFile(d.path() + "/" + recente, "x");
        for (const auto &[nome, giorno] : {std::pair{vecchio, oggi.addDays(-3)}, std::pair{recente, oggi}}) {
            QFile f(d.path() + "/" + nome);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime(giorno, QTime(12, 0)), QFileDevice::FileModificationTime));
        }
        QCOMPARE(copie::Ruota(d.path(), oggi), (QStringList{nomi[1], vecchio}));
        QStringList restano = nomi;
        restano.removeAt(1);
        restano << recente;
        restano.sort();
        QCOMPARE(FileDi(d.path()), restano);
    }


    // Day after day for 420 days, one automatic copy a day of each of two
    // years (the first hundred days of 2025 named the old way, without their
    // year, and recorded as checked): the rotation keeps of each year what
    // DaTenere keeps of that year's copies still there, without opening any
    // (the files are not copies at all), and never touches the other kinds.
    void rotazioneGiornoPerGiorno()
    {
        QTemporaryDir d;
        const QDate primo(2025, 1, 1);
        QMap<QString, QList<QString>> attese; // by year, the names expected in the folder
        QMap<QString, QDateTime> quando;
        const QString completa = copie::ComponiNome(QDateTime(primo, QTime(7, 0)), Tipo::Completa);
        QVERIFY(archivi::ScriviFile(d.filePath(completa), "non una copia"));
        for (int giorno = 0; giorno < 420; ++giorno) {
            const QDate oggi = primo.addDays(giorno);
            copie::Registro registro = copie::Registro::Leggi(d.path());
            for (const QString anno : {"2025", "2026"}) {
                const QDateTime t(oggi, QTime(anno == "2025" ? 8 : 9, 0));
                const bool vecchio = anno == "2025" && giorno < 100;
                const QString n = copie::ComponiNome(t, Tipo::Automatica, 1, vecchio ? QString() : anno);
                QVERIFY(archivi::ScriviFile(d.filePath(n), anno.toLatin1()));
                if (vecchio) {
                    copie::InfoCopia info;
                    info.percorso = d.filePath(n);
                    info.nome = n;
                    info.integra = true;
                    info.controllata = t;
                    info.anni = {{anno, 3414}};
                    registro.Segna(info);
                }
                attese[anno] << n;
                quando[n] = t;
            }
            QVERIFY(registro.Scrivi());
            copie::Ruota(d.path(), oggi);
            for (const QString anno : {"2025", "2026"}) {
                QList<QDateTime> date;
                for (const QString &n : attese[anno])
                    date << quando[n];
                const std::vector<bool> tenere = copie::DaTenere(date, oggi);
                QList<QString> restano;
                for (qsizetype i = 0; i < attese[anno].size(); ++i)
                    if (tenere[size_t(i)])
                        restano << attese[anno][i];
                attese[anno] = restano;
            }
        }
        QStringList tutte = attese["2025"] + attese["2026"];
        tutte << completa;
        tutte.sort();
        QStringList copieNellaCartella = copie::Nomi(d.path());
        copieNellaCartella.sort();
        QCOMPARE(copieNellaCartella, tutte);
        for (const QString anno : {"2025", "2026"}) {
            QVERIFY2(attese[anno].size() >= 14 + 8 + 10 && attese[anno].size() <= 14 + 9 + 13,
                     qPrintable(QString::number(attese[anno].size())));
        }
    }

    // An automatic copy named the old way, without a record: its year is
    // learnt once from its first member (and recorded, so that it is not
    // read again); a file that does not begin with a year archive is kept.
    void rotazioneDiUnaCopiaSenzaAnno()
    {
        Cartella c(5, 1);
        copie::Contenuto unAnno;
        unAnno.anni = {"2026"};
        unAnno.allegati = false;
        const QDate oggi(2026, 12, 13);
        const copie::EsitoCopia e = copie::Crea(c.cartella, c.cartella.Copie(), Tipo::Automatica,
                                           QDateTime(oggi.addDays(-500), QTime(8, 0)), unAnno);
        QVERIFY(e.riuscito);
        const QString vecchia = copie::ComponiNome(QDateTime(oggi.addDays(-500), QTime(8, 0)), Tipo::Automatica);
        const QString ignota = copie::ComponiNome(QDateTime(oggi.addDays(-501), QTime(8, 0)), Tipo::Automatica);
        QTemporaryDir d;
        QVERIFY(QFile::copy(e.percorso, d.filePath(vecchia)));
        QVERIFY(archivi::ScriviFile(d.filePath(ignota), "non una copia"));
        // A recent old-named copy of the same year: kept, its year recorded.
        const QString recente = copie::ComponiNome(QDateTime(oggi, QTime(7, 0)), Tipo::Automatica);
        QVERIFY(QFile::copy(e.percorso, d.filePath(recente)));
        QCOMPARE(copie::AnnoDelPrimoMembro(d.filePath(vecchia)), QString("2026"));
        QCOMPARE(copie::Ruota(d.path(), oggi), QStringList{vecchia});
        QVERIFY(QFileInfo::exists(d.filePath(ignota)));
        QCOMPARE(copie::Registro::Leggi(d.path()).Anni(recente), std::optional<QStringList>(QStringList{"2026"}));
        // Recorded: the rotation needs not read it again, and a year later
        // lets it go by the recorded year although it no longer reads.
        QVERIFY(archivi::ScriviFile(d.filePath(recente), "ora illeggibile"));
        QCOMPARE(copie::Ruota(d.path(), oggi.addDays(400)), QStringList{recente});
        QVERIFY(QFileInfo::exists(d.filePath(ignota)));
        QCOMPARE(copie::Registro::Leggi(d.path()).Anni(recente), std::nullopt);
    }

    // A copy named with a date in the future (a clock that ran ahead)
    // counts as made on the day the rotation first saw it, and ages from
    // there: kept for its first days, gone a year later.
    void copiaNelFuturo()
    {
        QTemporaryDir d;
        const QDate oggi(2026, 3, 2);
        const QString futura =
            copie::ComponiNome(QDateTime(oggi.addYears(3), QTime(8, 0)), Tipo::Automatica, 1, "2026");
        QVERIFY(archivi::ScriviFile(d.filePath(futura), "x"));
        QCOMPARE(copie::Ruota(d.path(), oggi), QStringList());
        QCOMPARE(copie::Registro::Leggi(d.path()).Vista(futura), std::optional<QDate>(oggi));
        QCOMPARE(copie::Ruota(d.path(), oggi.addDays(10)), QStringList());
        QCOMPARE(copie::Registro::Leggi(d.path()).Vista(futura), std::optional<QDate>(oggi));
        // A newer copy of the same week, days after: the week keeps the newest.
        const QString dopo = copie::ComponiNome(QDateTime(oggi.addDays(1), QTime(8, 0)), Tipo::Automatica, 1, "2026");
        QVERIFY(archivi::ScriviFile(d.filePath(dopo), "x"));
        QCOMPARE(copie::Ruota(d.path(), oggi.addDays(30)), QStringList{futura});
        QCOMPARE(copie::Registro::Leggi(d.path()).Vista(futura), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestNomiCopie)
#include "test_nomi.moc"
