// Planning: the calendar of the series, the copies of a card, the reminders
// across years and the budgets per category.
#include "archive/scrittore.h"
#include "backup/automatica.h"
#include "planning/avvisi.h"
#include "planning/budget.h"
#include "base/calendario.h"
#include "planning/serie.h"

#include "archive/scansione.h"
#include "base/formato.h"
#include "settings/impostazioni.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "archivi.h"

using archivi::Record;

namespace {

// Parses a day in the two-digit "dd/MM/yyyy" form the cards use; a text that does not fit gives an
// invalid QDate, which no test here relies on.
QDate D(const char *testo) { return QDate::fromString(QString::fromLatin1(testo), QStringLiteral("dd/MM/yyyy")); }

// Easter Sunday as the calendars print it, apart from any computus.
const std::map<int, QDate> kPasque = {
    {2019, QDate(2019, 4, 21)}, {2020, QDate(2020, 4, 12)}, {2021, QDate(2021, 4, 4)}, {2022, QDate(2022, 4, 17)},
    {2023, QDate(2023, 4, 9)},  {2024, QDate(2024, 3, 31)}, {2025, QDate(2025, 4, 20)}, {2026, QDate(2026, 4, 5)},
    {2027, QDate(2027, 3, 28)}, {2028, QDate(2028, 4, 16)}, {2029, QDate(2029, 4, 1)},  {2030, QDate(2030, 4, 21)},
};

// The reference rule, spelled out apart from the program's: a day off is a
// weekend, a fixed holiday or Easter Monday of the table above.
bool GiornoLiberoDiRiferimento(const QDate &d)
{
    // Qt numbers Monday as 1, so 6 and 7 are Saturday and Sunday.
    if (d.dayOfWeek() >= 6)
        return true;
    // The month and day without the year, so one list of fixed holidays serves every year.
    const QString md = d.toString(QStringLiteral("MM-dd"));
    // Built once on the first call and kept for the rest of the run.
    static const QStringList fisse = {"01-01", "01-06", "04-25", "05-01", "06-02", "08-15", "11-01", "12-08", "12-25", "12-26"};
    // The 4 October holiday counts only from 2026 on: the "4 October before 2026 works" row checks
    // that 04/10/2024 is a working day.
    if (fisse.contains(md) || (md == QLatin1String("10-04") && d.year() >= 2026))
        return true;
    // Easter Monday is the day after the table's Sunday. std::map::at throws for a year outside
    // 2019–2030, so any caller must keep its dates inside those years.
    return d == kPasque.at(d.year()).addDays(1);
}

// A due card of the reminders' cases.
QByteArray Carta(const QByteArray &scadenza, const QByteArray &preavviso, const QByteArray &saldato,
                 const QByteArray &causale = "Affitto", bool entrata = false)
{
    // Entrata and Uscita are always opposite, and ImportoSegnato takes its sign from entrata.
    // Every card has Data 01/01/2025, so the reminders' cases differ only in due date, notice
    // days, settled flag and causale.
    return Record({{"Entrata", entrata ? "S\xEC" : "No"},
                   {"Uscita", entrata ? "No" : "S\xEC"},
                   {"Data", "01/01/2025"},
                   {"Causale", causale},
                   {"DataSca", scadenza},
                   {"Preavviso", preavviso},
                   {"Importo", "850,00"},
                   {"ImportoSegnato", entrata ? "+850,00" : "-850,00"},
                   {"Pagatore", "Mario Rossi"},
                   {"Beneficiario", "Immobiliare Po"},
                   {"Saldato", saldato}});
}

// A monthly rent expense that starts settled, with 5 days' notice and category Casa. The series
// tests use it as the source card, so a copy showing kNo proves the copy was reset and not copied
// from the source.
TSchedaMovimento SchedaDiProva(const QString &data, const QString &scadenza, const QString &note = QString())
{
    TSchedaMovimento s;
    s.Entrata = kNo;
    s.Uscita = kSi;
    s.Data = data;
    s.DataSca = scadenza;
    s.Causale = QStringLiteral("Affitto ufficio");
    s.Preavviso = QStringLiteral("5");
    s.Importo = QStringLiteral("850,00");
    s.ImportoSegnato = QStringLiteral("-850,00");
    s.Beneficiario = QStringLiteral("Immobiliare Po");
    s.Categoria = QStringLiteral("Casa");
    s.Note = note;
    s.Saldato = kSi;
    return s;
}

} // namespace

namespace {
// The programs set the door's day copy at their start; a test does it once
// its own archives are laid out.
struct PortaConCopia {
    archivio::CopiaDelGiorno prima = archivio::ImpostaCopiaDelGiorno(copie::CopiaPerLaPorta());
    ~PortaConCopia() { archivio::ImpostaCopiaDelGiorno(prima); }
};
}

// Each slot that writes archives makes its own QTemporaryDir, so no slot sees another's cards or
// settings.
class TestPianificazione : public QObject
{
    Q_OBJECT
private slots:
    // First the printed calendars of the table, then the two extreme dates a Gregorian Easter can
    // take.
    void easterMatchesThePrintedCalendars()
    {
        for (const auto &[anno, pasqua] : kPasque)
            QCOMPARE(calendario::Pasqua(anno), pasqua);
        QCOMPARE(calendario::Pasqua(1818), QDate(1818, 3, 22)); // the earliest it can be
        QCOMPARE(calendario::Pasqua(1943), QDate(1943, 4, 25)); // the latest
    }

    // Each row gives a day and the first working day on or after it. Example: 19/04/2025 is a
    // Saturday, the 20th is Easter Sunday and the 21st is Easter Monday, so the answer is Tuesday
    // 22/04/2025.
    void nextWorkingDay_data()
    {
        QTest::addColumn<QDate>("giorno");
        QTest::addColumn<QDate>("lavorativo");
        QTest::newRow("a Wednesday") << D("12/03/2025") << D("12/03/2025");
        QTest::newRow("Saturday, Easter Sunday and Monday") << D("19/04/2025") << D("22/04/2025");
        QTest::newRow("Easter Monday 2024") << D("01/04/2024") << D("02/04/2024");
        QTest::newRow("Christmas, Santo Stefano, weekend") << D("25/12/2025") << D("29/12/2025");
        QTest::newRow("New Year on a Friday") << D("01/01/2027") << D("04/01/2027");
        QTest::newRow("Epiphany") << D("06/01/2021") << D("07/01/2021");
        QTest::newRow("Liberation on a Friday") << D("25/04/2025") << D("28/04/2025");
        QTest::newRow("Labour day") << D("01/05/2024") << D("02/05/2024");
        QTest::newRow("Sunday then Republic day") << D("01/06/2025") << D("03/06/2025");
        QTest::newRow("Ferragosto on a Friday") << D("15/08/2025") << D("18/08/2025");
        QTest::newRow("San Francesco from 2026") << D("04/10/2027") << D("05/10/2027");
        QTest::newRow("4 October before 2026 works") << D("04/10/2024") << D("04/10/2024");
        QTest::newRow("All Saints") << D("01/11/2024") << D("04/11/2024");
        QTest::newRow("Immaculate conception on a Monday") << D("08/12/2025") << D("09/12/2025");
        QTest::newRow("year end Saturday") << D("31/12/2022") << D("02/01/2023");
    }
    // The rows fix the start and the expected result of ProssimoLavorativo.
    void nextWorkingDay()
    {
        QFETCH(QDate, giorno);
        QFETCH(QDate, lavorativo);
        QCOMPARE(calendario::ProssimoLavorativo(giorno), lavorativo);
        // Lavorativo must be true exactly when the day is its own next working day, so one table
        // checks both functions.
        QCOMPARE(calendario::Lavorativo(giorno), giorno == lavorativo);
    }

    // Checks every day from 2019 through 2030, 4383 days in all with the three leap years. This
    // stays inside kPasque's years, as GiornoLiberoDiRiferimento requires.
    void workingDaysAgreeWithTheReferenceEveryDay()
    {
        // The program's working day must be the opposite of the reference's day off; a failure
        // names the day in ISO form.
        for (QDate d(2019, 1, 1); d.year() <= 2030; d = d.addDays(1))
            QVERIFY2(calendario::Lavorativo(d) != GiornoLiberoDiRiferimento(d), qPrintable(d.toString(Qt::ISODate)));
    }

    // Moving by months keeps the day of the month, or takes the last day of the month when that
    // month is shorter. "31 January + 2" gives 31/03, not 28/03, so the result is reckoned from
    // the start date and not from the previous step.
    void monthsKeepTheDayOrTakeTheMonthsLast_data()
    {
        QTest::addColumn<QDate>("da");
        QTest::addColumn<int>("mesi");
        QTest::addColumn<QDate>("a");
        // Rows with + 12 or + 48 months check that a leap day survives only into leap years.
        QTest::newRow("31 January + 1") << D("31/01/2025") << 1 << D("28/02/2025");
        QTest::newRow("31 January + 2") << D("31/01/2025") << 2 << D("31/03/2025");
        QTest::newRow("leap February") << D("31/01/2024") << 1 << D("29/02/2024");
        QTest::newRow("29 February + 12") << D("29/02/2024") << 12 << D("28/02/2025");
        QTest::newRow("29 February + 48") << D("29/02/2024") << 48 << D("29/02/2028");
        QTest::newRow("31 August + 1") << D("31/08/2025") << 1 << D("30/09/2025");
        QTest::newRow("30 November + 3, over the year") << D("30/11/2025") << 3 << D("28/02/2026");
        QTest::newRow("31 December + 12") << D("31/12/2025") << 12 << D("31/12/2026");
        QTest::newRow("15 December + 1") << D("15/12/2025") << 1 << D("15/01/2026");
        QTest::newRow("30 June + 6") << D("30/06/2025") << 6 << D("30/12/2025");
    }
    void monthsKeepTheDayOrTakeTheMonthsLast()
    {
        QFETCH(QDate, da);
        QFETCH(int, mesi);
        QFETCH(QDate, a);
        QCOMPARE(calendario::SpostaMesi(da, mesi), a);
    }

    // Each expected string is one copy's "Data DataSca". Copy k falls k × ogni months after the
    // source card's dates. When the working-day flag is set, only the due date moves forward past
    // days off, never the operation date.
    void seriesDatesDayByDay_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("scadenza");
        QTest::addColumn<int>("ogni");
        QTest::addColumn<int>("volte");
        QTest::addColumn<QString>("fino");
        QTest::addColumn<bool>("lavorativo");
        QTest::addColumn<QStringList>("attese"); // "data scadenza" per copy
        QTest::newRow("month ends, from the card's own day")
            << "31/01/2025" << "31/01/2025" << 1 << 4 << "" << false
            << QStringList{"28/02/2025 28/02/2025", "31/03/2025 31/03/2025", "30/04/2025 30/04/2025", "31/05/2025 31/05/2025"};
        // The fourth copy is due on 31/05/2025, a Saturday. Sunday 1 June and Republic day on 2
        // June follow, so it moves to 03/06/2025.
        QTest::newRow("month ends on working days")
            << "31/01/2025" << "31/01/2025" << 1 << 4 << "" << true
            << QStringList{"28/02/2025 28/02/2025", "31/03/2025 31/03/2025", "30/04/2025 30/04/2025", "31/05/2025 03/06/2025"};
        // The third due date, 30/11/2025 + 3 months, is clamped to 28/02/2026, a Saturday, and
        // moves past Sunday to Monday 02/03/2026.
        QTest::newRow("over the year's end")
            << "15/11/2025" << "30/11/2025" << 1 << 3 << "" << true
            << QStringList{"15/12/2025 30/12/2025", "15/01/2026 30/01/2026", "15/02/2026 02/03/2026"};
        QTest::newRow("Easter Monday moved, operation date not")
            << "21/03/2025" << "21/03/2025" << 1 << 1 << "" << true << QStringList{"21/04/2025 22/04/2025"};
        QTest::newRow("quarterly until a date, inclusive")
            << "10/01/2025" << "20/01/2025" << 3 << 0 << "10/10/2025" << false
            << QStringList{"10/04/2025 20/04/2025", "10/07/2025 20/07/2025", "10/10/2025 20/10/2025"};
        QTest::newRow("yearly from 29 February")
            << "29/02/2024" << "29/02/2024" << 12 << 2 << "" << false
            << QStringList{"28/02/2025 28/02/2025", "28/02/2026 28/02/2026"};
        // The due date comes before the operation date. Each date is moved on its own: 31/10 + 4
        // months clamps to 28/02, and 30/12 + 2 months clamps to 28/02.
        QTest::newRow("every two months, due before the operation")
            << "30/12/2025" << "31/10/2025" << 2 << 2 << "" << false
            << QStringList{"28/02/2026 31/12/2025", "30/04/2026 28/02/2026"};
        // Christmas 2025 is a Thursday; Santo Stefano and the weekend follow, so Monday 29/12 is
        // the result.
        QTest::newRow("half-yearly, Christmas moved")
            << "25/06/2025" << "25/06/2025" << 6 << 1 << "" << true << QStringList{"25/12/2025 29/12/2025"};
    }
    void seriesDatesDayByDay()
    {
        QFETCH(QString, data);
        QFETCH(QString, scadenza);
        QFETCH(int, ogni);
        QFETCH(int, volte);
        QFETCH(QString, fino);
        QFETCH(bool, lavorativo);
        QFETCH(QStringList, attese);
        // The fields are, in order: months between copies, number of copies, an optional end date
        // and the working-day flag. The end date is set only when the row gives one.
        serie::Richiesta r{ogni, volte, std::nullopt, lavorativo};
        if (!fino.isEmpty())
            r.fino = formato::LeggiData(fino);
        // The year "2025" and the number 7 name the source card; theMarkEndsTheNote shows them
        // coming back as the copies' mark "[Serie 2025/7]".
        const serie::Piano p = serie::PreparaSerie(SchedaDiProva(data, scadenza), QStringLiteral("2025"), 7, r);
        QVERIFY2(p.errore.isEmpty(), qPrintable(p.errore));
        QStringList fatte;
        // Besides the dates, every copy must start unsettled and keep the causale, the signed
        // amount and the notice days of the source.
        for (const TSchedaMovimento &c : p.copie) {
            fatte << c.Data + QLatin1Char(' ') + c.DataSca;
            QCOMPARE(c.Saldato, kNo);
            QCOMPARE(c.Causale, QStringLiteral("Affitto ufficio"));
            QCOMPARE(c.ImportoSegnato, QStringLiteral("-850,00"));
            QCOMPARE(c.Preavviso, QStringLiteral("5"));
        }
        QCOMPARE(fatte, attese);
    }

    // Random series compared, copy by copy, with dates reckoned by Qt's own
    // month arithmetic and the reference calendar.
    void randomSeriesAgreeWithTheReference()
    {
        // The seed is fixed so that every run draws the same 300 series, and it is printed so a
        // failure can be replayed.
        const quint32 seme = 20260321;
        qInfo("seed %u", seme);
        QRandomGenerator g(seme);
        for (int prova = 0; prova < 300; ++prova) {
            // Operation dates fall in the four years from 1 January 2019. Due dates fall from 10
            // days before to 39 days after, since the upper bound of bounded is excluded.
            const QDate data = QDate(2019, 1, 1).addDays(g.bounded(365 * 4));
            const QDate scadenza = data.addDays(g.bounded(-10, 40));
            // Only indexes 0 to 4 are drawn, so kIntervalli needs at least five entries.
            const int ogni = serie::kIntervalli[size_t(g.bounded(5))];
            const bool lavorativo = g.bounded(2) == 0;
            // Keeps the series within about 72 months: with ogni 12, for example, between 1 and 6
            // copies. The reference's dates therefore end before 2030 and stay in kPasque's years.
            const int volte = 1 + g.bounded(std::max(1, 72 / ogni));
            const serie::Piano p = serie::PreparaSerie(SchedaDiProva(formato::TestoData(data), formato::TestoData(scadenza)),
                                                  QStringLiteral("2019"), 1, {ogni, volte, std::nullopt, lavorativo});
            QCOMPARE(int(p.copie.size()), volte);
            for (int k = 1; k <= volte; ++k) {
                // The reference reckons each copy from the source's own due date with Qt's
                // addMonths, which clamps to the month's last day, and then steps forward one day
                // at a time past days off.
                QDate attesa = scadenza.addMonths(k * ogni);
                while (lavorativo && GiornoLiberoDiRiferimento(attesa))
                    attesa = attesa.addDays(1);
                // The operation date only takes the month arithmetic; it is never moved to a
                // working day.
                QCOMPARE(p.copie[size_t(k - 1)].Data, formato::TestoData(data.addMonths(k * ogni)));
                QCOMPARE(p.copie[size_t(k - 1)].DataSca, formato::TestoData(attesa));
            }
        }
    }

    // Cases the series must refuse: an interval of 4 months, no copies and no end date, one copy
    // over kMassimoCopie, an end date (09/02) before the first copy (10/02), an end date too far
    // off, and an operation date that does not exist.
    void seriesRefusals_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("ogni");
        QTest::addColumn<int>("volte");
        QTest::addColumn<QString>("fino");
        QTest::newRow("interval of 4 months") << "10/01/2025" << 4 << 2 << "";
        QTest::newRow("no copies") << "10/01/2025" << 1 << 0 << "";
        QTest::newRow("too many copies") << "10/01/2025" << 1 << serie::kMassimoCopie + 1 << "";
        QTest::newRow("until a date before the first copy") << "10/01/2025" << 1 << 0 << "09/02/2025";
        QTest::newRow("until a date too far") << "10/01/2025" << 1 << 0 << "10/01/2090";
        QTest::newRow("operation date not a date") << "31/02/2025" << 1 << 2 << "";
    }
    void seriesRefusals()
    {
        QFETCH(QString, data);
        QFETCH(int, ogni);
        QFETCH(int, volte);
        QFETCH(QString, fino);
        serie::Richiesta r{ogni, volte, std::nullopt, false};
        if (!fino.isEmpty())
            r.fino = formato::LeggiData(fino);
        const serie::Piano p = serie::PreparaSerie(SchedaDiProva(data, QStringLiteral("10/01/2025")), "2025", 1, r);
        // A refusal must both give an error text and make no copies.
        QVERIFY(!p.errore.isEmpty());
        QVERIFY(p.copie.empty());
    }

    // The series mark always goes last in a copy's note. Blanks around the note are trimmed, an
    // invoice key or an earlier series mark is dropped, and other brackets stay. A 250-character
    // note keeps 235 characters, so that with the 15 characters of " [Serie 2025/7]" it stays
    // within 250.
    void theMarkEndsTheNote_data()
    {
        QTest::addColumn<QString>("nota");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("empty") << "" << "[Serie 2025/7]";
        QTest::newRow("kept before the mark") << "  pagare entro il 5 " << "pagare entro il 5 [Serie 2025/7]";
        QTest::newRow("the invoice's key goes")
            << "Da fattura.xml [FE IT01234567890 12 2025-01-31 1]" << "Da fattura.xml [Serie 2025/7]";
        QTest::newRow("an earlier series' mark goes") << "canone [Serie 2024/3]" << "canone [Serie 2025/7]";
        QTest::newRow("a bracket of the user's stays") << "vedi [contratto]" << "vedi [contratto] [Serie 2025/7]";
        QTest::newRow("a long note is cut, the mark kept whole")
            << QString(250, QLatin1Char('x')) << QString(250 - 15, QLatin1Char('x')) + " [Serie 2025/7]";
    }
    void theMarkEndsTheNote()
    {
        QFETCH(QString, nota);
        QFETCH(QString, attesa);
        // One monthly copy with no end date and no working-day shift, so only the note is under
        // test.
        const serie::Piano p = serie::PreparaSerie(SchedaDiProva("10/01/2025", "10/01/2025", nota), "2025", 7, {1, 1, {}, false});
        QCOMPARE(p.copie.size(), size_t(1));
        QCOMPARE(p.copie[0].Note, attesa);
        QVERIFY(p.copie[0].Note.size() <= 250);
        // Reading the mark back from the copy's note must give exactly the mark that was written.
        QCOMPARE(serie::MarcaNellaNota(p.copie[0].Note), QStringLiteral("[Serie 2025/7]"));
        // A malformed mark is none: the note's own, if any, is still found.
        QCOMPARE(serie::MarcaNellaNota(nota + " [Serie 12/3]"), serie::MarcaNellaNota(nota));
    }

    // The mark is found wherever the note holds it: a series card settled by
    // a statement (the settlement written after the mark) stays in its
    // series. Its copies start unpaid and clean: no receipt, no
    // attachments, no settlement words, no keys of what paid it.
    void aSettledCardKeepsItsSeriesAndItsCopiesStartClean()
    {
        // The settlement words and the statement key come after the mark; MarcaNellaNota must
        // still find the mark in the middle.
        const QString nota = QStringLiteral("canone [Serie 2025/1] Saldata con l'estratto conto del 12/01/2026 "
                                            "[EC 0123456789abcdef]");
        QCOMPARE(serie::MarcaNellaNota(nota), QStringLiteral("[Serie 2025/1]"));
        TSchedaMovimento s = SchedaDiProva("10/01/2026", "10/01/2026", nota);
        s.Saldato = kSi;
        s.Ricevuta = QStringLiteral("CRO 4711");
        s.File01 = QStringLiteral("bonifico.pdf");
        s.Desc01 = QStringLiteral("Ricevuta del bonifico");
        // The source is settled and has a receipt and an attachment. The copy must drop these, the
        // settlement words and the "[EC …]" key, keep "canone", and carry the new mark "[Serie
        // 2026/3]".
        const serie::Piano p = serie::PreparaSerie(s, "2026", 3, {1, 1, {}, false});
        QCOMPARE(p.copie.size(), size_t(1));
        const TSchedaMovimento &c = p.copie[0];
        QCOMPARE(c.Saldato, kNo);
        QVERIFY(c.Ricevuta.isEmpty() && c.File01.isEmpty() && c.Desc01.isEmpty());
        QCOMPARE(c.Note, QStringLiteral("canone [Serie 2026/3]"));
        QCOMPARE(c.Importo, s.Importo);
        QCOMPARE(c.Causale, s.Causale);
    }

    // Copies are stored in the archive of their operation date's year and numbered after the cards
    // already there. A series is then found again in every year by its mark.
    void copiesAreWrittenYearByYearAndFoundAgain()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        // Two cards already in 2026, so that the numbers there follow them.
        QVERIFY(archivi::ScriviFile(d.filePath("2026.eur"), Carta("01/01/2026", "0", "No") + Carta("02/01/2026", "0", "No")));
        // Five monthly copies of card 2025/4 from 30/10/2025 with the working-day shift. The
        // operation dates are 30/11, 30/12, 30/01, 28/02 (clamped) and 30/03. The third due date,
        // 28/02/2026, is a Saturday and becomes 02/03/2026.
        const serie::Piano p = serie::PreparaSerie(SchedaDiProva("30/10/2025", "30/11/2025"), "2025", 4, {1, 5, {}, true});
        const serie::EsitoSerie e = serie::Scrivi(c, p.copie);
        QVERIFY2(e.errore.isEmpty(), qPrintable(e.errore));
        QStringList righe;
        for (const serie::Fatta &f : e.fatte)
            righe << serie::Riga(f);
        // Each line reads year/number, operation date and due date. The two 2025 copies are 1 and
        // 2 because that year's archive was empty.
        QCOMPARE(righe, (QStringList{"2025/1\t30/11/2025\t30/12/2025", "2025/2\t30/12/2025\t30/01/2026",
                                     "2026/3\t30/01/2026\t02/03/2026", "2026/4\t28/02/2026\t30/03/2026",
                                     "2026/5\t30/03/2026\t30/04/2026"}));
        const QByteArray a2026 = archivi::LeggiFile(d.filePath("2026.eur"));
        // Cards have the fixed size kRecord, so five cards make up the whole file: the two old
        // ones and three copies.
        QCOMPARE(a2026.size(), 5 * archivi::kRecord);
        // CampoGrezzo counts cards from 1: card 4 is the second copy written into 2026, dated
        // 28/02/2026.
        QCOMPARE(archivi::CampoGrezzo(a2026, 4, "Data"), QByteArray("28/02/2026"));
        QCOMPARE(archivi::CampoGrezzo(a2026, 4, "Saldato"), QByteArray("No"));
        // The mark names the source card 2025/4, not the copy's own year and number.
        QCOMPARE(archivi::CampoGrezzo(a2026, 4, "Note"), QByteArray("[Serie 2025/4]"));

        // Searched across all years, the mark finds all five copies. From 30/01/2026 it finds
        // three, the first of them 2026/3. Card 2025/2 is due on that day but is not counted, so
        // the date filters on the operation date and includes the day itself.
        const std::vector<serie::Membro> tutti = serie::Trova(c, serie::Marca("2025", 4));
        QCOMPARE(tutti.size(), size_t(5));
        const std::vector<serie::Membro> dal = serie::Trova(c, serie::Marca("2025", 4), D("30/01/2026"));
        QCOMPARE(dal.size(), size_t(3));
        QCOMPARE(dal[0].anno, QStringLiteral("2026"));
        QCOMPARE(dal[0].numero, 3);
        QVERIFY(serie::Trova(c, serie::Marca("2025", 5)).empty());
    }

    // Four monthly copies of 2025/9 from 15/11/2025: 15/12 goes to the 2025 archive, and 15/01,
    // 15/02 and 15/03 go to 2026 as cards 1 to 3.
    void laterCardsOfASeriesTakeAChange()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        const serie::Piano p = serie::PreparaSerie(SchedaDiProva("15/11/2025", "20/11/2025"), "2025", 9, {1, 4, {}, false});
        QVERIFY(serie::Scrivi(c, p.copie).errore.isEmpty());
        // Another card, not of the series, and one copy already settled.
        QVERIFY(archivi::ScriviFile(d.filePath("2026.eur"),
                                    archivi::LeggiFile(d.filePath("2026.eur")) + Carta("20/02/2026", "0", "No", "Altro")));
        QByteArray a2026 = archivi::LeggiFile(d.filePath("2026.eur"));
        // Overwrites bytes +1 and +2 of the third 2026 card's Saldato field, so the 15/03 copy
        // reads as settled without going through the program.
        a2026[archivi::Offset("Saldato") + 2 * archivi::kRecord + 1] = 'S';
        a2026[archivi::Offset("Saldato") + 2 * archivi::kRecord + 2] = '\xEC';
        QVERIFY(archivi::ScriviFile(d.filePath("2026.eur"), a2026));
        // Kept to prove that the 2025 copy, which falls before the date given below, stays byte
        // for byte the same.
        const QByteArray prima2025 = archivi::LeggiFile(d.filePath("2025.eur"));

        TSchedaMovimento modello = p.copie[0];
        modello.Importo = QStringLiteral("900,00");
        modello.ImportoSegnato = QStringLiteral("-900,00");
        modello.Causale = QStringLiteral("Affitto rivalutato");
        // An operation date that no series card has. The checks below show that each updated card
        // keeps its own Data and DataSca, so the model's dates are not written.
        modello.Data = QStringLiteral("01/01/2000");
        // From 31/12/2025, only 2026/1 and 2026/2 change. 2026/3 is settled and 2026/4 has no
        // mark, which makes 2 in all.
        const serie::EsitoAggiornamento e = serie::AggiornaSuccessive(c, serie::Marca("2025", 9), D("31/12/2025"), modello);
        QVERIFY2(e.errore.isEmpty(), qPrintable(e.errore));
        QCOMPARE(e.cambiate, 2);
        QCOMPARE(archivi::LeggiFile(d.filePath("2025.eur")), prima2025);
        const QByteArray dopo = archivi::LeggiFile(d.filePath("2026.eur"));
        QCOMPARE(archivi::CampoGrezzo(dopo, 1, "ImportoSegnato"), QByteArray("-900,00"));
        QCOMPARE(archivi::CampoGrezzo(dopo, 1, "Causale"), QByteArray("Affitto rivalutato"));
        QCOMPARE(archivi::CampoGrezzo(dopo, 1, "Data"), QByteArray("15/01/2026"));
        QCOMPARE(archivi::CampoGrezzo(dopo, 1, "DataSca"), QByteArray("20/01/2026"));
        QCOMPARE(archivi::CampoGrezzo(dopo, 1, "Note"), QByteArray("[Serie 2025/9]"));
        QCOMPARE(archivi::CampoGrezzo(dopo, 2, "ImportoSegnato"), QByteArray("-900,00"));
        QCOMPARE(archivi::CampoGrezzo(dopo, 2, "Data"), QByteArray("15/02/2026"));
        // The settled copy is history, and the card of no series is not touched.
        QCOMPARE(dopo.mid(2 * archivi::kRecord), a2026.mid(2 * archivi::kRecord));
        // A mark that no card carries changes nothing, even with an invalid date.
        QCOMPARE(serie::AggiornaSuccessive(c, serie::Marca("2025", 8), QDate(), modello).cambiate, 0);
    }

    // Deleting a series from a date on: the unsettled cards from that date,
    // across the year's end, annulled in place (numbers kept, the mark kept,
    // amount 0,00, settled); the settled ones, the earlier ones and the cards
    // of no series untouched; the reminders and the budget no longer count
    // them; the day's copy taken before the change.
    void aSeriesDeletedFromADateOn()
    {
        // Five monthly copies of 2025/9 from 15/10/2025: 15/11 and 15/12 go to 2025 as cards 1 and
        // 2, and 15/01, 15/02 and 15/03 go to 2026 as cards 1 to 3.
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        const serie::Piano p = serie::PreparaSerie(SchedaDiProva("15/10/2025", "20/10/2025"), "2025", 9, {1, 5, {}, false});
        QVERIFY(serie::Scrivi(c, p.copie).errore.isEmpty()); // 2025/1..3 (Nov, Dec... ) and 2026
        QVERIFY(archivi::ScriviFile(d.filePath("2026.eur"),
                                    archivi::LeggiFile(d.filePath("2026.eur")) + Carta("20/02/2026", "0", "No", "Altro")));
        // The January copy settled by hand.
        QByteArray a2026 = archivi::LeggiFile(d.filePath("2026.eur"));
        // Marks the first 2026 card, the January copy, as settled by writing the Saldato bytes
        // directly.
        a2026[archivi::Offset("Saldato") + 0 * archivi::kRecord + 1] = 'S';
        a2026[archivi::Offset("Saldato") + 0 * archivi::kRecord + 2] = '\xEC';
        QVERIFY(archivi::ScriviFile(d.filePath("2026.eur"), a2026));
        const QByteArray prima2025 = archivi::LeggiFile(d.filePath("2025.eur"));
        // Checks the layout before the deletion: two series cards in 2025, and three series cards
        // plus the "Altro" card in 2026.
        QCOMPARE(prima2025.size(), 2 * archivi::kRecord);
        QCOMPARE(a2026.size(), 4 * archivi::kRecord);

        const QString marca = serie::Marca("2025", 9);
        // A card's series comes from the mark in its note. A card with no mark is taken as the
        // head of its own series, named by its year and number.
        QCOMPARE(serie::MarcaDellaScheda("2026", 2, QStringLiteral("nota [Serie 2025/9]")), marca);
        QCOMPARE(serie::MarcaDellaScheda("2025", 9, QStringLiteral("nota")), marca);
        // The time given to the deletion.
        const QDateTime adesso(QDate(2025, 12, 10), QTime(9, 0));
        // From 15/12/2025: December's copy (2025/2) and February's (2026/2)
        // go, January's is settled and stays, November's is before the date.
        const PortaConCopia porta;
        // From 15/12/2025: 2025/2, 2026/2 and 2026/3 are unsettled and on or after the date, so
        // three cards are annulled. 2026/1 is settled and 2025/1 comes earlier.
        const serie::EsitoAggiornamento e = serie::AnnullaDal(c, marca, D("15/12/2025"), adesso);
        QVERIFY2(e.errore.isEmpty(), qPrintable(e.errore));
        QCOMPARE(e.cambiate, 3);
        const QByteArray dopo2025 = archivi::LeggiFile(d.filePath("2025.eur"));
        const QByteArray dopo2026 = archivi::LeggiFile(d.filePath("2026.eur"));
        QCOMPARE(dopo2025.size(), prima2025.size());
        QCOMPARE(dopo2026.size(), a2026.size());
        QCOMPARE(dopo2025.left(archivi::kRecord), prima2025.left(archivi::kRecord));
        // An annulled card keeps its number, its operation date and its mark. Its amount becomes
        // 0,00 and its signed amount keeps the expense's minus. It is marked settled, and its
        // causale is prefixed.
        QCOMPARE(archivi::CampoGrezzo(dopo2025, 2, "Importo"), QByteArray("0,00"));
        QCOMPARE(archivi::CampoGrezzo(dopo2025, 2, "ImportoSegnato"), QByteArray("-0,00"));
        QCOMPARE(archivi::CampoGrezzo(dopo2025, 2, "Saldato"), QByteArray("S\xEC"));
        QCOMPARE(archivi::CampoGrezzo(dopo2025, 2, "Causale"), QByteArray("ANNULLATA - Affitto ufficio"));
        QCOMPARE(archivi::CampoGrezzo(dopo2025, 2, "Note"), QByteArray("[Serie 2025/9]"));
        QCOMPARE(archivi::CampoGrezzo(dopo2025, 2, "Data"), QByteArray("15/12/2025"));
        QCOMPARE(dopo2026.left(archivi::kRecord), a2026.left(archivi::kRecord));
        for (int n : {2, 3})
            QCOMPARE(archivi::CampoGrezzo(dopo2026, n, "Importo"), QByteArray("0,00"));
        // The fourth 2026 card, which belongs to no series, is unchanged.
        QCOMPARE(dopo2026.mid(3 * archivi::kRecord), a2026.mid(3 * archivi::kRecord));
        // The list of the series tells each card's state.
        QStringList righe;
        for (const serie::SchedaSerie &v : serie::Elenca(c, marca).voci)
            righe << serie::Riga(v);
        // Each line reads year/number, operation date, due date, signed amount and state, in year
        // and number order.
        QCOMPARE(righe, (QStringList{"2025/1\t15/11/2025\t20/11/2025\t-850,00\tda saldare",
                                     "2025/2\t15/12/2025\t20/12/2025\t-0,00\tannullata",
                                     "2026/1\t15/01/2026\t20/01/2026\t-850,00\tsaldata",
                                     "2026/2\t15/02/2026\t20/02/2026\t-0,00\tannullata",
                                     "2026/3\t15/03/2026\t20/03/2026\t-0,00\tannullata"}));
        // Off the reminders and out of the budget's spending.
        const avvisi::Raccolta r = avvisi::RaccogliAvvisi(c, D("31/03/2026"));
        QStringList avvisati;
        for (const avvisi::Avviso &a : r.avvisi)
            avvisati << avvisi::Riga(a).section('\t', 0, 0);
        QCOMPARE(avvisati, (QStringList{"2025/1", "2026/4"}));
        // The 2026 Casa spending is only January's 850,00. The annulled copies count 0, and the
        // "Altro" card has no category.
        const budget::Tabella t = budget::Calcola(d.filePath("2026.eur"), {{QStringLiteral("Casa"), 100000, budget::Periodo::Anno}});
        QCOMPARE(t.righe.at(0).consuntivo, 85000);
        // The day's automatic copy of each year changed was made first.
        QCOMPARE(QDir(c.Copie()).entryList({"*.tar.zst"}, QDir::Files).size(), 2);
        // Again: nothing left to delete.
        QCOMPARE(serie::AnnullaDal(c, marca, D("15/12/2025"), adesso).cambiate, 0);
    }

    // Reminders are gathered from every year's archive. A card appears once its due date minus its
    // notice days is on or before today, and a card whose fields cannot be read is counted rather
    // than listed.
    void remindersAcrossYears()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        const QDate oggi = D("15/01/2026");
        QVERIFY(archivi::ScriviFile(
            d.filePath("2025.eur"),
            Carta("31/12/2025", "0", "No", "Fattura dicembre")             // 1 overdue
                + Carta("20/01/2026", "5", "No", "Affitto gennaio")        // 2 due: notice reached exactly
                + Carta("21/01/2026", "5", "No", "Non ancora")             // 3 not yet
                + Carta("10/01/2026", "0", "S\xEC", "Saldata")             // 4 settled
                + Carta("10/01/2026", "0", "no", "Flag minuscolo")         // 5 not exactly No: not listed, counted
                + Carta("32/01/2026", "0", "No", "Data sbagliata")         // 6 unreadable
                + Carta("10/01/2026", "x", "No", "Preavviso sbagliato")    // 7 unreadable
                + Carta("32/01/2026", "0", "S\xEC", "Saldata illeggibile") // 8 settled: not counted
                + Carta("15/01/2026", " 0 ", "No", "Oggi", true)));       // 9 due today, blanks trimmed
        // "1/1/2026" has single-digit day and month, yet it is read and listed as 01/01/2026.
        QVERIFY(archivi::ScriviFile(d.filePath("2026.eur"), Carta("1/1/2026", "0", "No", "Cassa")      // 1 overdue
                                                                + Carta("25/01/2026", "10", "No", "Rata")));  // 2 due
        // A file that is not a year's archive is left out without being counted as unread.
        QVERIFY(archivi::ScriviFile(d.filePath("note.txt"), "non un anno"));
        const avvisi::Raccolta r = avvisi::RaccogliAvvisi(c, oggi);
        QStringList righe;
        for (const avvisi::Avviso &a : r.avvisi)
            righe << avvisi::Riga(a);
        // Sorted by due date. A card due before today is "scaduta", and one due today or later is
        // "in scadenza". An income shows its payer and a plus sign, and an expense shows its
        // payee.
        QCOMPARE(righe.join('\n'),
                 (QStringList{"2025/1\t31/12/2025\t-850,00\tFattura dicembre\tImmobiliare Po\tscaduta",
                              "2026/1\t01/01/2026\t-850,00\tCassa\tImmobiliare Po\tscaduta",
                              "2025/9\t15/01/2026\t+850,00\tOggi\tMario Rossi\tin scadenza",
                              "2025/2\t20/01/2026\t-850,00\tAffitto gennaio\tImmobiliare Po\tin scadenza",
                              "2026/2\t25/01/2026\t-850,00\tRata\tImmobiliare Po\tin scadenza"}).join('\n'));
        // Cards 5, 6 and 7 of 2025; card 8 is settled and is not counted, even though its date
        // cannot be read.
        QCOMPARE(r.illeggibili, 3);
        QVERIFY(r.nonLetti.isEmpty());
        // Gathering reminders does not create an archive for the following year.
        QVERIFY(!QFile::exists(d.filePath("2027.eur")));
    }

    // Three years of varied cards compared with a reckoning written here.
    void randomRemindersAgreeWithAnIndependentReckoning()
    {
        // A fixed seed, printed so a failure can be replayed.
        const quint32 seme = 741;
        qInfo("seed %u", seme);
        QRandomGenerator g(seme);
        QTemporaryDir d;
        const QDate oggi = D("15/06/2024");
        QStringList attese;
        int escluse = 0; // due, with a settled flag neither "Sì" nor "No"
        for (const char *anno : {"2022", "2023", "2024"}) {
            QByteArray tutto;
            for (int n = 1; n <= 400; ++n) {
                // Each random card is kept in the year's archive and also read here field by
                // field, so the expected list does not depend on the code under test.
                const QByteArray r = archivi::RecordCasuale(g, oggi);
                tutto += r;
                const auto campo = [&](const char *nome) {
                    return QString::fromLatin1(archivi::CampoGrezzo(r, 1, nome).trimmed());
                };
                const QDate scadenza = QDate::fromString(campo("DataSca"), QStringLiteral("dd/MM/yyyy"));
                QVERIFY(scadenza.isValid());
                // Due when the due date minus the notice days falls on or before today. An
                // unreadable notice reads as 0 through toInt.
                const bool dovuta = scadenza.addDays(-campo("Preavviso").toInt()) <= oggi;
                // The zero-padded number makes a plain text sort order the lines by date, then
                // year, then number; 400 cards fit in four digits.
                if (campo("Saldato") == QLatin1String("No") && dovuta)
                    attese << QStringLiteral("%1 %2/%3").arg(scadenza.toString(Qt::ISODate), anno).arg(n, 4, 10, QLatin1Char('0'));
                else if (dovuta && campo("Saldato") != QLatin1String("No") && archivi::CampoGrezzo(r, 1, "Saldato").trimmed() != "S\xEC")
                    ++escluse;
            }
            QVERIFY(archivi::ScriviFile(d.filePath(QString::fromLatin1(anno) + ".eur"), tutto));
        }
        // The reckoning is sorted, so RaccogliAvvisi must give its reminders in the same date,
        // year and number order.
        attese.sort();
        const avvisi::Raccolta r = avvisi::RaccogliAvvisi(CartellaProgramma(d.path()), oggi);
        QStringList trovate;
        for (const avvisi::Avviso &a : r.avvisi) {
            trovate << QStringLiteral("%1 %2/%3").arg(a.scadenza.toString(Qt::ISODate), a.anno).arg(a.numero, 4, 10, QLatin1Char('0'));
            // A reminder is overdue exactly when its due date is strictly before today.
            QCOMPARE(a.scaduta, a.scadenza < oggi);
        }
        QCOMPARE(trovate, attese);
        QCOMPARE(r.illeggibili, escluse);
        // Makes sure the random cards reached enough due ones for the comparison to mean
        // something.
        QVERIFY(attese.size() > 50);
    }

    // Putting off a reminder only hides it from the panel until a date; the card itself and the
    // full list stay as they were.
    void remindersPutOffAndThePanelSetting()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        QVERIFY(archivi::ScriviFile(d.filePath("2025.eur"), Carta("10/01/2025", "0", "No") + Carta("11/01/2025", "0", "No")));
        const QDate oggi = D("12/01/2025");
        const avvisi::Raccolta r = avvisi::RaccogliAvvisi(c, oggi);
        QCOMPARE(r.avvisi.size(), size_t(2));
        // With no settings written yet, the panel is on.
        QVERIFY(avvisi::PannelloAttivo(c));
        // Putting off card 2025/1 by 3 days from 12/01 hides it until 15/01/2025.
        QVERIFY(avvisi::Rinvia(c, r.avvisi[0], oggi, 3));
        QCOMPARE(avvisi::RinviataFino(c, "2025", 1), D("15/01/2025"));
        QCOMPARE(avvisi::DaMostrare(c, r, oggi).size(), size_t(1));
        QCOMPARE(avvisi::DaMostrare(c, r, oggi).front().numero, 2);
        // On the 14th it is still hidden; on the 15th it shows again, so the day given is the
        // first day it is shown.
        QCOMPARE(avvisi::DaMostrare(c, r, D("14/01/2025")).size(), size_t(1));
        QCOMPARE(avvisi::DaMostrare(c, r, D("15/01/2025")).size(), size_t(2));
        // The card itself is unchanged, and the command's list still has it.
        QCOMPARE(archivi::CampoGrezzo(archivi::LeggiFile(d.filePath("2025.eur")), 1, "Saldato"), QByteArray("No"));
        // Putting off by zero days is refused.
        QVERIFY(!avvisi::Rinvia(c, r.avvisi[0], oggi, 0));
        QVERIFY(avvisi::ImpostaPannello(c, false));
        QVERIFY(!avvisi::PannelloAttivo(c));
        // The panel setting is kept in the settings file as "No" under Scadenze/PannelloAccesso.
        QCOMPARE(impostazioni::Leggi(c.FileImpostazioni(), "Scadenze", "PannelloAccesso"), QStringLiteral("No"));
        QVERIFY(avvisi::ImpostaPannello(c, true));
        QVERIFY(avvisi::PannelloAttivo(c));
    }

    // Marking a reminder settled rewrites only the Saldato field of that card. It does so only
    // while the card's bytes still match what the reminder read.
    void settledThroughTheWriterOverTheBytesRead()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        const QString p = d.filePath("2025.eur");
        QVERIFY(archivi::ScriviFile(p, Carta("10/01/2025", "0", "No", "Uno") + Carta("11/01/2025", "0", "No", "Due")));
        const QByteArray prima = archivi::LeggiFile(p);
        const avvisi::Raccolta r = avvisi::RaccogliAvvisi(c, D("12/01/2025"));
        QCOMPARE(r.avvisi.size(), size_t(2));
        QVERIFY(avvisi::SegnaSaldata(c, r.avvisi[1]).Riuscito());
        const QByteArray dopo = archivi::LeggiFile(p);
        QCOMPARE(archivi::CampoGrezzo(dopo, 2, "Saldato"), QByteArray("S\xEC"));
        // The other card is untouched.
        QCOMPARE(dopo.left(archivi::kRecord), prima.left(archivi::kRecord));
        // Every field of the settled card other than Saldato keeps its old bytes.
        for (const auto &[nome, cap] : archivi::kCampi)
            if (QByteArray(nome) != "Saldato")
                QCOMPARE(archivi::CampoGrezzo(dopo, 2, nome), archivi::CampoGrezzo(prima, 2, nome));
        QCOMPARE(avvisi::RaccogliAvvisi(c, D("12/01/2025")).avvisi.size(), size_t(1));
        // The bytes read are no longer the card's: nothing is written.
        const archivio::Risultato again = avvisi::SegnaSaldata(c, r.avvisi[1]);
        QCOMPARE(again.esito, archivio::Esito::Cambiata);
        QCOMPARE(archivi::LeggiFile(p), dopo);
    }

    // Budget amounts are read into cents. Blanks are trimmed, a dot groups thousands in threes,
    // and the comma gives decimals: " 1.234,5 " is 123450. Negative amounts, letters, bad groups,
    // exponents and empty text are refused.
    void budgetAmounts_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<qint64>("centesimi");
        QTest::newRow("comma") << "1234,56" << qint64(123456);
        QTest::newRow("thousands") << " 1.234,5 " << qint64(123450);
        QTest::newRow("whole") << "1200" << qint64(120000);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("negative") << "-5" << qint64(-1);
        QTest::newRow("letters") << "dieci" << qint64(-1);
        QTest::newRow("bad groups") << "1.23,00" << qint64(-1);
        QTest::newRow("exponent") << "1e3" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }
    void budgetAmounts()
    {
        QFETCH(QString, testo);
        QFETCH(qint64, centesimi);
        // A refusal is compared as -1, since no accepted amount is negative.
        QCOMPARE(budget::LeggiImporto(testo).value_or(-1), centesimi);
    }

    // Budgets are kept in the settings file by year and category. Setting a category again
    // replaces it, and other sections of the file are left alone.
    void budgetsAreKeptWithTheSettings()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        QVERIFY(impostazioni::Scrivi(c.FileImpostazioni(), "Ditta", {{"Denominazione", "Alfa"}}));
        QVERIFY(budget::Imposta(c, "2025", {"Casa", 1200000, budget::Periodo::Anno}));
        // A category made of characters that settings files treat specially must come back
        // unchanged.
        QVERIFY(budget::Imposta(c, "2025", {"a=b; [x]", 5000, budget::Periodo::Mese}));
        QVERIFY(budget::Imposta(c, "2025", {"Casa", 1300000, budget::Periodo::Anno}));
        QVERIFY(budget::Imposta(c, "2024", {"Auto", 100, budget::Periodo::Anno}));
        std::vector<budget::Previsione> v = budget::Leggi(c, "2025");
        QCOMPARE(v.size(), size_t(2));
        QCOMPARE(v[0].categoria, QStringLiteral("Casa"));
        QCOMPARE(v[0].Annuo(), 1300000);
        QCOMPARE(v[1].categoria, QStringLiteral("a=b; [x]"));
        // A monthly budget of 5000 cents counts for 12 months: 60000 in the year.
        QCOMPARE(v[1].Annuo(), 60000);
        // Removing a category touches only that year: 2024's Auto stays.
        QVERIFY(budget::Togli(c, "2025", "Casa"));
        v = budget::Leggi(c, "2025");
        QCOMPARE(v.size(), size_t(1));
        QCOMPARE(v[0].categoria, QStringLiteral("a=b; [x]"));
        QCOMPARE(budget::Leggi(c, "2024").size(), size_t(1));
        QCOMPARE(impostazioni::Leggi(c.FileImpostazioni(), "Ditta", "Denominazione"), QStringLiteral("Alfa"));
        // A category of blanks only is refused.
        QVERIFY(!budget::Imposta(c, "2025", {"  ", 100, budget::Periodo::Anno}));
    }

    // Only expenses whose signed amount can be read count. The category must match exactly after
    // trimming: " Casa " counts as Casa, "casa" does not.
    void budgetAgainstTheCards()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2025.eur");
        const auto uscita = [](const QByteArray &categoria, const QByteArray &segnato, bool entrata = false) {
            return Record({{"Entrata", entrata ? "S\xEC" : "No"},
                           {"Uscita", entrata ? "No" : "S\xEC"},
                           {"Data", "10/03/2025"},
                           {"ImportoSegnato", segnato},
                           {"Categoria", categoria}});
        };
        // Casa spends 800,00 + 450,55 = 125055 cents; the +5000,00 income is not spending. "casa",
        // "Auto" and "" have no budget, and "-abc" cannot be read.
        QVERIFY(archivi::ScriviFile(p, uscita("Casa", "-800,00") + uscita(" Casa ", "-450,55") + uscita("casa", "-1,00")
                                           + uscita("Auto", "-99,99") + uscita("", "-10,00")
                                           + uscita("Casa", "+5000,00", true) + uscita("Svago", "-abc")
                                           + uscita("Bollette", "-20,00")));
        const std::vector<budget::Previsione> voci = {{"Casa", 100000, budget::Periodo::Anno},
                                                {"Bollette", 1000, budget::Periodo::Mese},
                                                {"Viaggi", 50000, budget::Periodo::Anno}};
        const budget::Tabella t = budget::Calcola(p, voci);
        QVERIFY(t.letto);
        QCOMPARE(t.righe.size(), size_t(3));
        // The difference is budget minus spending: 100000 − 125055 = −25055, so the budget is
        // exceeded. The percentage 125055/100000 gives 125.
        QCOMPARE(t.righe[0].consuntivo, 125055);
        QCOMPARE(t.righe[0].Differenza(), -25055);
        QVERIFY(t.righe[0].Superato());
        QCOMPARE(t.righe[0].Percentuale().value_or(-1), 125);
        QCOMPARE(t.righe[1].previsto, 12000);
        // Bollette's monthly 1000 becomes 12000 for the year; 2000/12000 is 16.7%, shown as 17.
        QCOMPARE(t.righe[1].consuntivo, 2000);
        QCOMPARE(t.righe[1].Percentuale().value_or(-1), 17);
        QCOMPARE(t.righe[2].consuntivo, 0);
        // Spending without a budget: 100 (casa) + 9999 (Auto) + 1000 (no category), listed as "",
        // "Auto", "casa".
        QCOMPARE(t.senzaBudget, 100 + 9999 + 1000);
        QCOMPARE(t.categorieSenzaBudget, (QStringList{"", "Auto", "casa"}));
        // Only the "-abc" card is left out.
        QCOMPARE(t.escluse, 1);
        // The command-line rows show amounts in euros, with the difference signed and a final
        // "Senza budget" row.
        QCOMPARE(budget::RigheCli(t), (QStringList{"Casa\t1000,00\t1250,55\t-250,55", "Bollette\t120,00\t20,00\t100,00",
                                                   "Viaggi\t500,00\t0,00\t500,00", "Senza budget\t-\t110,99\t-"}));
        QVERIFY(!QFile::exists(d.filePath("2024.eur")));
        // For a year with no archive, the table still has its rows, with zero spending.
        QCOMPARE(budget::Calcola(d.filePath("2024.eur"), voci).righe[0].consuntivo, 0);
    }
};

// Runs the tests with a core application only and no GUI.
QTEST_GUILESS_MAIN(TestPianificazione)
#include "test_pianificazione.moc"
