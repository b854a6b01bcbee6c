/*
 * Checks the period-query helpers of interrogazione with QTest data tables. NumeroMese turns an
 * Italian month name into its number, ignoring case and surrounding blanks. GiornoValido accepts
 * only two-digit days from 01 to 31. Verifica runs the checks of a query in a fixed order and
 * returns the message to show, the field to focus and the dates it could build as dd/MM/yyyy.
 * PeriodoRapido turns a choice from kPeriodi into year, day and month fields. quickPeriods feeds
 * those fields back into Verifica, so the two helpers must agree on every quick period.
 */
#include "balance/interrogazione.h"

#include <QTest>

namespace {

// The break between the warning and its follow-up sentence in two-part messages; the rows compare
// it character for character, so its order matters.
const QString kDopo = QStringLiteral("\n\r\n\r");

// Expected text for a date that does not exist: NonEsiste("31/04/2014", "inizio") gives
// "Attenzione: la data 31/04/2014 di inizio intervallo non esiste." followed by kDopo and the
// request for a valid date. An empty data leaves two blanks between "data" and "di".
QString NonEsiste(const QString &data, const QString &quale)
{
    return "Attenzione: la data " + data + " di " + quale + " intervallo non esiste." + kDopo
        + QString::fromUtf8("Per poter visualizzare il riepilogo è necessario indicare una data valida.");
}

} // namespace

class TestInterrogazione : public QObject
{
    Q_OBJECT
private slots:
    void months_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("mese"); // 0: none
        QTest::newRow("as listed") << "Marzo" << 3;
        QTest::newRow("capitals") << "MARZO" << 3;
        QTest::newRow("blanks around") << "  dicembre\t" << 12;
        QTest::newRow("first") << "gennaio" << 1;
        // Only full names match, so the abbreviation "Mar" and the number "03" both give no month.
        QTest::newRow("abbreviation") << "Mar" << 0;
        QTest::newRow("number") << "03" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("accented capital is not folded") << QString::fromUtf8("MARZÒ") << 0;
    }
    void months()
    {
        QFETCH(QString, testo);
        QFETCH(int, mese);
        // value_or(0) turns "no month" into 0, so a single int column covers both outcomes.
        QCOMPARE(interrogazione::NumeroMese(testo).value_or(0), mese);
    }
    void days_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("valido");
        QTest::newRow("first") << "01" << true;
        QTest::newRow("last") << "31" << true;
        QTest::newRow("blanks") << " 15 " << true;
        // The day must have two digits after trimming: " 15 " passes, while "5" fails.
        QTest::newRow("one digit") << "5" << false;
        QTest::newRow("zero") << "00" << false;
        QTest::newRow("32") << "32" << false;
        QTest::newRow("empty") << "" << false;
    }
    void days()
    {
        QFETCH(QString, testo);
        QFETCH(bool, valido);
        QCOMPARE(interrogazione::GiornoValido(testo), valido);
    }
    void lists()
    {
        // The two lists fill the day and month choices on the screen; each name in kMesi must map
        // back through NumeroMese to its position plus one, e.g. kMesi[0] "Gennaio" gives 1.
        QCOMPARE(interrogazione::kMesi.size(), 12);
        QCOMPARE(interrogazione::kMesi.first(), QString("Gennaio"));
        QCOMPARE(interrogazione::kGiorni.size(), 31);
        QCOMPARE(interrogazione::kGiorni.first(), QString("01"));
        QCOMPARE(interrogazione::kGiorni.last(), QString("31"));
        for (int i = 0; i < 12; ++i)
            QCOMPARE(interrogazione::NumeroMese(interrogazione::kMesi[i]).value_or(0), i + 1);
    }
    void steps_data()
    {
        QTest::addColumn<QStringList>("campi"); // anno, gi, mi, gf, mf, anno inizio, anno fine
        QTest::addColumn<int>("tipo");          // -1: no message
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("dataInizio");
        QTest::addColumn<QString>("dataFine");
        // The enum is stored as an int so that -1 can mean that no message is expected.
        const int avviso = int(TipoMessaggio::Avviso);
        const int semplice = int(TipoMessaggio::Semplice);
        const QString anno4 = "Attenzione: indicare l'anno solare utilizzando quattro cifre.";
        const QString fine = "Attenzione: la data di fine intervallo (09/03/2014) non pu\u00F2 essere anteriore a quella "
                             "di inizio intervallo (10/03/2014)." + kDopo
            + QString::fromUtf8("Per poter visualizzare il riepilogo è necessario indicare un intervallo di tempo valido.");

        // A valid query gives no message and no field to focus, and both dates are formatted
        // dd/MM/yyyy.
        QTest::newRow("valid") << QStringList{"2014", "05", "Marzo", "20", "Marzo", "2014", "2014"} << -1 << ""
                               << "" << "05/03/2014" << "20/03/2014";
        // The year is checked first: a three-digit year stops Verifica before the empty day and
        // month fields are looked at, and no date is built.
        QTest::newRow("year of three digits")
            << QStringList{"201", "", "", "", "", "201", "201"} << avviso << anno4 << "txtAnno" << "" << "";
        QTest::newRow("empty year") << QStringList{"", "05", "Marzo", "20", "Marzo", "", ""} << avviso << anno4
                                    << "txtAnno" << "" << "";
        // A day made only of a blank counts as missing, so the fields are trimmed before the
        // presence checks.
        QTest::newRow("no start day") << QStringList{"2014", " ", "Marzo", "20", "Marzo", "2014", "2014"} << avviso
                                      << "Attenzione: indicare il giorno di inizio intervallo selezionandolo dall'elenco a cascata."
                                      << "txtGiornoInizio" << "" << "";
        QTest::newRow("no start month") << QStringList{"2014", "05", "", "20", "Marzo", "2014", "2014"} << avviso
                                        << "Attenzione: indicare il mese di inizio intervallo selezionandolo dall'elenco a cascata."
                                        << "txtMeseInizio" << "" << "";
        // Both end fields are empty here, and the day is named, so the end day is checked before
        // the end month.
        QTest::newRow("no end day") << QStringList{"2014", "05", "Marzo", "", "", "2014", "2014"} << avviso
                                    << "Attenzione: indicare il giorno di fine intervallo selezionandolo dall'elenco a cascata."
                                    << "txtGiornoFine" << "" << "";
        QTest::newRow("no end month") << QStringList{"2014", "05", "Marzo", "20", "\t", "2014", "2014"} << avviso
                                      << "Attenzione: indicare il mese di fine intervallo selezionandolo dall'elenco a cascata."
                                      << "txtMeseFine" << "" << "";
        // A date that does not exist gives a plain message with focus on the start day; dataInizio
        // still carries the text that was tried, and dataFine stays empty because the end is never
        // reached.
        QTest::newRow("31 April") << QStringList{"2014", "31", "Aprile", "30", "Aprile", "2014", "2014"} << semplice
                                  << NonEsiste("31/04/2014", "inizio") << "txtGiornoInizio" << "31/04/2014" << "";
        QTest::newRow("29 February of a leap year")
            << QStringList{"2016", "29", "Febbraio", "29", "Febbraio", "2016", "2016"} << -1 << "" << ""
            << "29/02/2016" << "29/02/2016";
        QTest::newRow("29 February of another year")
            << QStringList{"2014", "29", "Febbraio", "01", "Marzo", "2014", "2014"} << semplice
            << NonEsiste("29/02/2014", "inizio") << "txtGiornoInizio" << "29/02/2014" << "";
        // "Mar" names no month, so no date text can be built and the message names an empty date
        // for the start of the interval.
        QTest::newRow("month that names none") << QStringList{"2014", "05", "Mar", "20", "Marzo", "2014", "2014"}
                                               << semplice << NonEsiste("", "inizio") << "txtGiornoInizio" << ""
                                               << "";
        // Here the start is valid, so both date texts are filled and the failure falls on the end
        // day.
        QTest::newRow("31 June at the end") << QStringList{"2014", "01", "Giugno", "31", "Giugno", "2014", "2014"}
                                            << semplice << NonEsiste("31/06/2014", "fine") << "txtGiornoFine"
                                            << "01/06/2014" << "31/06/2014";
        // An end date earlier than the start date is reported with both dates and no field to
        // focus.
        QTest::newRow("end before start") << QStringList{"2014", "10", "Marzo", "09", "Marzo", "2014", "2014"}
                                          << semplice << fine << "" << "10/03/2014" << "09/03/2014";
        // A one-day interval passes, and the lower-case end month "marzo" is accepted.
        QTest::newRow("same day") << QStringList{"2014", "10", "Marzo", "10", "marzo", "2014", "2014"} << -1 << ""
                                  << "" << "10/03/2014" << "10/03/2014";
        QTest::newRow("month in capitals with blanks")
            << QStringList{"2014", " 01 ", " MARZO ", "31", "DICEMBRE", "2014", "2014"} << -1 << "" << ""
            << "01/03/2014" << "31/12/2014";
        // "abcd" has four characters, so it passes the year check and fails only when the date is
        // built.
        QTest::newRow("year of letters fails on the date")
            << QStringList{"abcd", "05", "Marzo", "20", "Marzo", "abcd", "abcd"} << semplice
            << NonEsiste("05/03/abcd", "inizio") << "txtGiornoInizio" << "05/03/abcd" << "";
        QTest::newRow("year 0000 gives no date")
            << QStringList{"0000", "05", "Marzo", "20", "Marzo", "0000", "0000"} << semplice
            << NonEsiste("05/03/0000", "inizio") << "txtGiornoInizio" << "05/03/0000" << "";
        // The length check reads the first field as it is, so " 201" counts as four characters.
        // The dates are built from the separate start-year field "201", which then fails.
        QTest::newRow("blank in the year counts in its length")
            << QStringList{" 201", "05", "Marzo", "20", "Marzo", "201", "201"} << semplice
            << NonEsiste("05/03/201", "inizio") << "txtGiornoInizio" << "05/03/201" << "";
    }
    void steps()
    {
        QFETCH(QStringList, campi);
        QFETCH(int, tipo);
        QFETCH(QString, testo);
        QFETCH(QString, campo);
        QFETCH(QString, dataInizio);
        QFETCH(QString, dataFine);
        const interrogazione::EsitoIntervallo e =
            interrogazione::Verifica({campi[0], campi[1], campi[2], campi[3], campi[4], campi[5], campi[6]});
        // A message is present exactly when the row gives a type of 0 or more.
        QCOMPARE(e.messaggio.has_value(), tipo >= 0);
        if (e.messaggio) {
            QCOMPARE(int(e.messaggio->tipo), tipo);
            QCOMPARE(e.messaggio->testo, testo);
        }
        // The focus field and the dates are compared even when there is no message.
        QCOMPARE(e.campo, campo);
        QCOMPARE(e.dataInizio, dataInizio);
        QCOMPARE(e.dataFine, dataFine);
    }

    // A period in one step: the fields it sets, which then pass the checks.
    void quickPeriods_data()
    {
        QTest::addColumn<int>("scelta");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QStringList>("campi"); // year, start day and month, end day and month
        QTest::addColumn<QString>("dataInizio");
        QTest::addColumn<QString>("dataFine");
        // Index 0 is the current year and ignores what was typed, so "1999" gives way to 2025.
        QTest::newRow("this year") << 0 << "1999" << QStringList{"2025", "01", "Gennaio", "31", "Dicembre"}
                                   << "01/01/2025" << "31/12/2025";
        QTest::newRow("last year") << 1 << "" << QStringList{"2024", "01", "Gennaio", "31", "Dicembre"}
                                   << "01/01/2024" << "31/12/2024";
        // Indices 2 to 13 are the months, so 3 is February. The typed year is used once trimmed to
        // four digits, and the last day follows it: 29 in 2024.
        QTest::newRow("February of a leap year typed") << 3 << " 2024 " << QStringList{"2024", "01", "Febbraio", "29", "Febbraio"}
                                                       << "01/02/2024" << "29/02/2024";
        // "20a" is not a usable year, so February falls back to the current year 2025 and ends on
        // the 28th.
        QTest::newRow("February, no year typed") << 3 << "20a" << QStringList{"2025", "01", "Febbraio", "28", "Febbraio"}
                                                 << "01/02/2025" << "28/02/2025";
        QTest::newRow("December") << 13 << "2023" << QStringList{"2023", "01", "Dicembre", "31", "Dicembre"}
                                  << "01/12/2023" << "31/12/2023";
        QTest::newRow("April") << 5 << "2023" << QStringList{"2023", "01", "Aprile", "30", "Aprile"}
                               << "01/04/2023" << "30/04/2023";
    }
    void quickPeriods()
    {
        QFETCH(int, scelta);
        QFETCH(QString, digitato);
        QFETCH(QStringList, campi);
        QFETCH(QString, dataInizio);
        QFETCH(QString, dataFine);
        // 2025 stands for the current year that PeriodoRapido receives.
        const auto p = interrogazione::PeriodoRapido(scelta, 2025, digitato);
        QVERIFY(p);
        QCOMPARE((QStringList{p->anno, p->giornoInizio, p->meseInizio, p->giornoFine, p->meseFine}), campi);
        const interrogazione::EsitoIntervallo e =
            interrogazione::Verifica({p->anno, p->giornoInizio, p->meseInizio, p->giornoFine, p->meseFine, p->anno, p->anno});
        QVERIFY(!e.messaggio);
        QCOMPARE(e.dataInizio, dataInizio);
        QCOMPARE(e.dataFine, dataFine);
    }
    void quickPeriodsOutOfTheList()
    {
        QCOMPARE(interrogazione::kPeriodi.size(), 14);
        // Choices outside 0..13 give an empty optional instead of a period.
        QVERIFY(!interrogazione::PeriodoRapido(-1, 2025, {}));
        QVERIFY(!interrogazione::PeriodoRapido(14, 2025, {}));
    }
};

QTEST_GUILESS_MAIN(TestInterrogazione)
#include "test_interrogazione.moc"
