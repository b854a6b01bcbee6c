// The public camt.052, camt.053 and camt.054 samples of the genkgo/camt
// library (MIT, see dati/LEGGIMI.txt), written by nobody here. Each row says
// what the file itself holds: its lines as the reader gives them, then
// whether the statement is taken (euro) or refused (another currency) and
// what the balance check says. Several samples are in SEK, CHF or RON:
// those are refused by design, and their lines are still read right.
#include "bank/estratto.h"

#include <QFile>
#include <QTest>

using namespace banca;

namespace {

QByteArray Fixture(const QString &nome)
{
    QFile f(QStringLiteral(FINORDA_DATI_ESTRATTI "/") + nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCorpusCamt : public QObject {
    Q_OBJECT

private slots:
    void campione_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("conto");
        QTest::addColumn<int>("estratti");
        QTest::addColumn<int>("righe");
        QTest::addColumn<qint64>("somma");     // all the lines, in cents, signed
        QTest::addColumn<QDate>("data");       // first line: booking date (else value date)
        QTest::addColumn<qint64>("importo");   // first line, signed
        QTest::addColumn<QString>("controparte"); // first line: the debtor of a credit, the creditor of a debit
        QTest::addColumn<QString>("iban");
        QTest::addColumn<bool>("inAttesa");
        QTest::addColumn<QString>("rifiuto");  // "": taken; else a part of the reason
        QTest::addColumn<QString>("avviso");   // "": no warning; else the difference warned about

        const QString sek = QStringLiteral("in SEK");
        const QString ch = QStringLiteral("CH2801234000123456789");
        const QString nl = QStringLiteral("NL26VAYB8060476890");
        const QString controNl = QStringLiteral("NL56AGDH9619008421");
        const QDate ottobre07(2007, 10, 18), dicembre14(2014, 12, 31);
        const qint64 sek200k = -20000000;

        // camt.052: reports of a Swedish-krona account (refused: currency).
        QTest::newRow("camt052.v2") << "genkgo-camt052.v2.xml" << "camt.052.001.02" << ch << 1 << 1 << sek200k
                                    << ottobre07 << sek200k << "Company Name" << controNl << false << sek << "";
        QTest::newRow("camt052.v2.other-account")
            << "genkgo-camt052.v2.other-account.xml" << "camt.052.001.02" << ch << 1 << 1 << sek200k << ottobre07
            << sek200k << "Company Name" << "0000000000" << false << sek << "";
        // No booking nor value date: the line takes the statement's date (and the reading says so).
        QTest::newRow("camt052.v2.with-account-name")
            << "genkgo-camt052.v2.with-account-name.xml" << "camt.052.001.02" << ch << 1 << 1 << sek200k << ottobre07
            << sek200k << "Company Name" << ch << false << sek << "";
        // A pending debit whose one detail is a credit in USD: the entry's sign
        // and amount stand, its creditor is the counterparty.
        QTest::newRow("camt052.v4") << "genkgo-camt052.v4.xml" << "camt.052.001.04" << ch << 1 << 1 << sek200k
                                    << ottobre07 << sek200k << "UNIFITS GmbH" << ch << true << sek << "";
        QTest::newRow("camt052.v6") << "genkgo-camt052.v6.xml" << "camt.052.001.06" << ch << 1 << 1 << sek200k
                                    << ottobre07 << sek200k << "UNIFITS GmbH" << ch << true << sek << "";
        QTest::newRow("camt052.v6.Amt-zero") << "genkgo-camt052.v6.Amt-zero.xml" << "camt.052.001.06" << ch << 1 << 1
                                             << sek200k << ottobre07 << sek200k << "UNIFITS GmbH" << ch << true << sek
                                             << "";
        QTest::newRow("camt052.v8") << "genkgo-camt052.v8.xml" << "camt.052.001.08" << ch << 1 << 1 << sek200k
                                    << ottobre07 << sek200k << "" << "" << false << sek << "";

        // camt.053: euro statements. Balances that do not add up in the file
        // are warned about; a closing balance in SEK is left out of the check.
        QTest::newRow("camt053.v2.all-balance-types")
            << "genkgo-camt053.v2.all-balance-types.xml" << "camt.053.001.02" << ch << 1 << 1 << qint64(885)
            << dicembre14 << qint64(885) << "" << "" << false << "" << "-5,82"; // 1,01 + 8,85 against 4,04
        QTest::newRow("camt053.v2.five.decimals")
            << "genkgo-camt053.v2.five.decimals.xml" << "camt.053.001.02" << nl << 1 << 1 << qint64(885) << dicembre14
            << qint64(885) << "" << "" << false << "" << "+0,05"; // 18,150 + 8,850 against 27,050
        QTest::newRow("camt053.v2.minimal") << "genkgo-camt053.v2.minimal.xml" << "camt.053.001.02" << nl << 1 << 1
                                            << qint64(885) << dicembre14 << qint64(885) << "NAME NAME" << controNl
                                            << false << "" << "";
        QTest::newRow("camt053.v2.minimal.ultimate")
            << "genkgo-camt053.v2.minimal.ultimate.xml" << "camt.053.001.02" << nl << 1 << 1 << qint64(885)
            << dicembre14 << qint64(885) << "DEBTOR NAME NM" << "" << false << "" << "";
        QTest::newRow("camt053.v2.multi.statement")
            << "genkgo-camt053.v2.multi.statement.xml" << "camt.053.001.02" << nl << 2 << 2 << qint64(885 - 700)
            << dicembre14 << qint64(885) << "" << "" << false << "" << "";
        // A closing available balance in JPY does not make the euro statement one in yen.
        QTest::newRow("camt053.v2.with-account-name")
            << "genkgo-camt053.v2.with-account-name.xml" << "camt.053.001.02" << ch << 1 << 1 << qint64(885)
            << dicembre14 << qint64(885) << "" << "" << false << "" << "";
        QTest::newRow("camt053.v2.with-party-ids")
            << "genkgo-camt053.v2.with-party-ids.xml" << "camt.053.001.02" << nl << 1 << 1 << qint64(885) << dicembre14
            << qint64(885) << "NAME NAME" << controNl << false << "" << "";
        QTest::newRow("camt053.v4") << "genkgo-camt053.v4.xml" << "camt.053.001.04" << nl << 1 << 1 << qint64(885)
                                    << dicembre14 << qint64(885) << "NAME NAME" << controNl << false << "" << "";
        QTest::newRow("camt053.v8") << "genkgo-camt053.v8.xml" << "camt.053.001.08" << nl << 1 << 1 << qint64(885)
                                    << dicembre14 << qint64(885) << "NAME NAME" << controNl << false << "" << "";
        // An opening balance in RON and no entry (refused: currency).
        QTest::newRow("camt53.only-Dt-with-DtTm")
            << "genkgo-camt53.only-Dt-with-DtTm.xml" << "camt.053.001.02" << "GB33BUKB20201555555555" << 1 << 0
            << qint64(0) << QDate() << qint64(0) << "" << "" << false << "in RON" << "";

        // camt.054: notifications. Four details without an amount of their own
        // do not split the entry (refused: currency).
        QTest::newRow("camt054.v2") << "genkgo-camt054.v2.xml" << "camt.054.001.02" << ch << 1 << 1 << sek200k
                                    << ottobre07 << sek200k << "" << "" << false << sek << "";
        QTest::newRow("camt054.v2.with-account-name")
            << "genkgo-camt054.v2.with-account-name.xml" << "camt.054.001.02" << ch << 1 << 1 << sek200k << ottobre07
            << sek200k << "" << "" << false << sek << "";
        // Details in CHF are not parts of an entry in SEK.
        QTest::newRow("camt054.v8") << "genkgo-camt054.v8.xml" << "camt.054.001.08" << ch << 1 << 1 << sek200k
                                    << ottobre07 << sek200k << "" << "" << false << sek << "";
        // Euro credits not booked yet (INFO), dated by their value date.
        QTest::newRow("camt054.v8-grphdr-credttm")
            << "genkgo-camt054.v8-grphdr-credttm.xml" << "camt.054.001.08" << "DE91100000000123456789" << 1 << 1
            << qint64(4740) << QDate(2025, 3, 25) << qint64(4740) << "Remote Party" << "DE02200505501015871393" << true
            << "" << "";
        QTest::newRow("camt054.v8-ntfctn-credttm")
            << "genkgo-camt054.v8-ntfctn-credttm.xml" << "camt.054.001.08" << "DE91100000000123456789" << 1 << 1
            << qint64(4740) << QDate(2025, 3, 25) << qint64(4740) << "Remote Party" << "DE02200505501015871393" << true
            << "" << "";
        QTest::newRow("camt054.v8-with-UETR") << "genkgo-camt054.v8-with-UETR.xml" << "camt.054.001.08" << ch << 1 << 1
                                              << sek200k << ottobre07 << sek200k << "" << "" << false << sek << "";
        // The creditor is a bank, named by its institution.
        QTest::newRow("camt054.v8-with-financial-institution")
            << "genkgo-camt054.v8-with-financial-institution.xml" << "camt.054.001.08" << ch << 1 << 1 << sek200k
            << ottobre07 << sek200k << "Example Creditor 3 - V1" << "" << false << sek << "";
    }

    void campione()
    {
        QFETCH(QString, file);
        QFETCH(QString, formato);
        QFETCH(QString, conto);
        QFETCH(int, estratti);
        QFETCH(int, righe);
        QFETCH(qint64, somma);
        QFETCH(QDate, data);
        QFETCH(qint64, importo);
        QFETCH(QString, controparte);
        QFETCH(QString, iban);
        QFETCH(bool, inAttesa);
        QFETCH(QString, rifiuto);
        QFETCH(QString, avviso);

        const QByteArray dati = Fixture(file);
        QVERIFY2(!dati.isEmpty(), qPrintable(file));

        // The lines as the reader gives them, before any check.
        const Lettura letta = LeggiCamt(dati);
        QVERIFY2(letta.Letta(), qPrintable(letta.errore));
        QCOMPARE(int(letta.estratti.size()), estratti);
        int n = 0;
        qint64 s = 0;
        for (const Estratto &e : letta.estratti) {
            QCOMPARE(e.formato, formato);
            QCOMPARE(e.iban, conto);
            for (const Riga &r : e.righe) {
                ++n;
                s += r.centesimi;
            }
        }
        QCOMPARE(n, righe);
        QCOMPARE(s, somma);
        if (righe > 0) {
            const Riga &r = letta.estratti[0].righe[0];
            QCOMPARE(r.contabile, data);
            QCOMPARE(r.errore.isEmpty(), data.isValid()); // no date at all: the line says so
            QCOMPARE(r.centesimi, importo);
            QCOMPARE(r.controparte, controparte);
            QCOMPARE(r.ibanControparte, iban);
            QCOMPARE(r.inAttesa, inAttesa);
        }

        // What the user gets: taken or refused, and the balance check.
        const Lettura l = Leggi(dati, file);
        if (rifiuto.isEmpty()) {
            QVERIFY2(l.Letta(), qPrintable(l.errore));
            QCOMPARE(int(l.estratti.size()), estratti);
            for (const Estratto &e : l.estratti)
                QCOMPARE(e.divisa, QStringLiteral("EUR"));
        } else {
            QVERIFY(!l.Letta());
            QVERIFY2(l.errore.contains(rifiuto), qPrintable(l.errore));
            QVERIFY(l.estratti.empty());
        }
        // Entries dated by their statement are told apart from the balance's warning.
        QStringList avvisi;
        for (const QString &x : l.avvisi)
            if (!x.contains(QStringLiteral("movimenti senza data: presa la data dell'estratto")))
                avvisi << x;
        if (avviso.isEmpty()) {
            QCOMPARE(avvisi, QStringList());
        } else {
            QCOMPARE(avvisi.size(), 1);
            QVERIFY2(avvisi[0].contains(QStringLiteral("differenza ") + avviso), qPrintable(avvisi[0]));
        }
    }

    // What the euro samples tell beyond the first line: the second statement
    // of a file, the references and texts each line carries.
    void dettagli()
    {
        const Lettura multi = Leggi(Fixture(QStringLiteral("genkgo-camt053.v2.multi.statement.xml")), QString());
        QVERIFY2(multi.Letta(), qPrintable(multi.errore));
        QCOMPARE(multi.estratti.size(), size_t(2));
        const Estratto &secondo = multi.estratti[1];
        QCOMPARE(secondo.iniziale.centesimi, qint64(2700));
        QCOMPARE(secondo.finale.centesimi, qint64(2000));
        const Riga &debito = secondo.righe.at(0);
        QCOMPARE(debito.centesimi, qint64(-700));
        QCOMPARE(debito.controparte, QStringLiteral("Company Name 2"));
        QCOMPARE(debito.ibanControparte, QStringLiteral("NL56AGDH9619008421"));
        QCOMPARE(debito.endToEnd, QStringLiteral("000000002"));
        QCOMPARE(debito.testo, QStringLiteral("Transaction Description 2"));
        QCOMPARE(debito.valuta, QDate(2015, 1, 2));

        const Lettura v4 = Leggi(Fixture(QStringLiteral("genkgo-camt053.v4.xml")), QString());
        QVERIFY2(v4.Letta(), qPrintable(v4.errore));
        const Riga &r = v4.estratti.at(0).righe.at(0);
        QCOMPARE(r.riferimentoBanca, QStringLiteral("AAAASESS-FP-CN_98765/01"));
        QCOMPARE(r.testo, QStringLiteral("4654654654654654"));
        QVERIFY(!v4.estratti[0].finale.presente); // its closing balance is in SEK

        // "NOTPROVIDED" is no end-to-end id.
        const Lettura info = Leggi(Fixture(QStringLiteral("genkgo-camt054.v8-grphdr-credttm.xml")), QString());
        QVERIFY2(info.Letta(), qPrintable(info.errore));
        QCOMPARE(info.estratti.at(0).righe.at(0).endToEnd, QString());
        QVERIFY(!info.estratti[0].righe[0].contabile.isNull());
        QCOMPARE(info.estratti[0].righe[0].valuta, QDate(2025, 3, 25));
    }
};

QTEST_GUILESS_MAIN(TestCorpusCamt)
#include "test_corpus_camt.moc"
