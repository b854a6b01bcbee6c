// The VAT registers and the settlement: invoices of every kind imported from
// their files and read back into the registers; the settlement's rules over
// lines given directly (carry, credit, interest, deferred VAT, deductible
// share, advance, minimum, due dates); the LIPE file validated against the
// revenue agency's schemas and read back; the twin commands.
#include "einvoice/importazione.h"
#include "archive/valori.h"
#include "einvoice/raccolta.h"
#include "ivadiprova.h"
#include "processo.h"
#include "settings/impostazioni.h"
#include "vat/lipe.h"
#include "vat/liquidazione.h"
#include "vat/registri.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace {

using namespace ivadiprova;

// Builds one register line straight from cents, for example 500000 for 5000,00. The date must be
// dd/MM/yyyy. VAT is immediately due ('I') and fully deductible unless stated otherwise. The rate
// label is always "22,00", whatever the amounts are.
iva::RigaIva R(iva::Registro reg, const char *data, qint64 imponibile, qint64 imposta, QChar esig = u'I',
               int detraibile = 100)
{
    iva::RigaIva r;
    r.registro = reg;
    r.data = QDate::fromString(QString::fromLatin1(data), QStringLiteral("dd/MM/yyyy"));
    r.imponibile = imponibile;
    r.imposta = imposta;
    r.esigibilita = esig;
    r.detraibile = detraibile;
    r.aliquota = QStringLiteral("22,00");
    return r;
}
constexpr auto V = iva::Registro::Vendite;
constexpr auto A = iva::Registro::Acquisti;

// A settled period in one line: "esigibile detraibile debito credito interessi acconto risultato stato".
QString InRiga(const iva::Liquidazione &l)
{
    // The first matching case wins: an amount to pay with its deadline and tax code, then carried
    // forward, then below the minimum, then a credit, and otherwise nothing.
    const QString stato = l.DaVersare()    ? QStringLiteral("entro %1 %2").arg(l.scadenza.toString("dd/MM/yyyy"), l.codice)
                          : l.riportata   ? QStringLiteral("riportata")
                          : l.sottoMinimo ? QStringLiteral("sotto il minimo")
                          : l.risultato < 0 ? QStringLiteral("a credito")
                                          : QStringLiteral("nulla");
    // Amounts go through TestoCentesimi, so 15352 is shown as "153,52" and -20000 as "-200,00".
    return QStringList{valori::TestoCentesimi(l.esigibile), valori::TestoCentesimi(l.detraibile), valori::TestoCentesimi(l.debitoPrecedente),
                       valori::TestoCentesimi(l.creditoPrecedente), valori::TestoCentesimi(l.interessi), valori::TestoCentesimi(l.acconto),
                       valori::TestoCentesimi(l.risultato), stato}
        .join(QLatin1Char(' '));
}

// The modules of a LIPE file read back: each as "name=value" of its fields, in order.
QStringList Moduli(const QByteArray &xml)
{
    QStringList moduli;
    QXmlStreamReader r(xml);
    QString corrente;
    // Set only between a Modulo's start and end tags, so fields outside any module are ignored.
    bool dentro = false;
    while (!r.atEnd()) {
        r.readNext();
        // name() is the local name, so a prefixed "iv:Modulo" matches as well.
        if (r.isStartElement() && r.name() == QLatin1String("Modulo")) {
            dentro = true;
            corrente.clear();
        } else if (r.isEndElement() && r.name() == QLatin1String("Modulo")) {
            dentro = false;
            moduli << corrente.trimmed();
        } else if (dentro && r.isStartElement()) {
            const QString nome = r.name().toString();
            corrente += nome + QLatin1Char('=') + r.readElementText() + QLatin1Char(' ');
        }
    }
    return moduli;
}

} // namespace

class TestIva : public QObject
{
    Q_OBJECT

private slots:
    // libxml2 is initialised once, before any test calls ErroriSchema.
    void initTestCase() { xmlInitParser(); }

    void registri()
    {
        QTemporaryDir d;
        // The whole quarter goes through the real import, then the registers are read back from
        // the stored files.
        Importa(d.path(), Trimestre());
        const iva::Registri r = iva::LeggiRegistri(d.path(), LaDitta(), 2026, 2026);
        QVERIFY2(r.errori.isEmpty(), qPrintable(r.errori.join('\n')));
        QStringList righe;
        for (const iva::RigaIva &x : iva::DelPeriodo(r, iva::Periodo{2026, 0, 1}))
            righe << iva::Riga(x);
        // The TD04 credit note appears negative even though its file has positive amounts. v2
        // splits into a rate line and a nature line. R1 appears once in each register.
        const QStringList attese = {
            "vendite\t15/01/2026\t1\tCliente S.p.A.\t09876543217\t22,00\t1000,00\t220,00",
            "vendite\t15/01/2026\t1\tCliente S.p.A.\t09876543217\t10,00\t200,00\t20,00",
            "vendite\t10/02/2026\t2\tCliente S.p.A.\t09876543217\t4,00\t500,00\t20,00",
            "vendite\t10/02/2026\t2\tCliente S.p.A.\t09876543217\tN2.2\t100,00\t0,00",
            "vendite\t05/03/2026\t3\tCliente S.p.A.\t09876543217\t22,00\t-100,00\t-22,00",
            "vendite\t20/03/2026\t4\tComune di Roma\t80012345678\t22,00\t1000,00\t220,00",
            "vendite\t25/03/2026\t5\tCliente S.p.A.\t09876543217\t22,00\t500,00\t110,00",
            "vendite\t31/03/2026\tR1\tLieferant GmbH\tDE123456789\t22,00\t1000,00\t220,00",
            "acquisti\t20/01/2026\tA1\tFornitore S.r.l.\t01234567897\t22,00\t300,00\t66,00",
            "acquisti\t25/02/2026\tA2\tFornitore S.r.l.\t01234567897\t5,00\t400,00\t20,00",
            "acquisti\t31/03/2026\tR1\tLieferant GmbH\tDE123456789\t22,00\t1000,00\t220,00",
        };
        QCOMPARE(righe, attese);
        // The invoice in two installments is one invoice, its lines once.
        QCOMPARE(righe.filter("\tA1\t").size(), 1);

        // The settlement of the quarter, counted by hand: due 220+20+20+0-22+220 (the split payment's 220 and
        // the deferred 110 not yet), deductible 66+20+220; 1% interest on the difference.
        iva::Regole regole;
        regole.cadenza = iva::Cadenza::Trimestrale;
        // The last argument is the previous year's amount used for the advance; with 0 no advance
        // is due.
        const iva::Anno a = iva::LiquidaRighe(r, 2026, regole, 0);
        // 458,00 due minus 306,00 deductible gives 152,00, plus 1% makes 153,52. The 16 May
        // deadline is a Saturday, so it moves to Monday 18/05.
        QCOMPARE(InRiga(a.periodi[0]), QStringLiteral("458,00 306,00 0,00 0,00 1,52 0,00 153,52 entro 18/05/2026 6031"));
        // Taxable sales are 1000+200+500+100-100+1000+500 = 3200,00; the split payment and
        // deferred sales count here although their VAT does not.
        QCOMPARE(a.periodi[0].operazioniAttive, 320000); // the integration is no sale
        // Taxable purchases are 300+400+1000 = 1700,00, including the reverse-charge invoice.
        QCOMPARE(a.periodi[0].operazioniPassive, 170000);
    }

    void registri_senzaFileOIlleggibili()
    {
        QTemporaryDir d;
        Importa(d.path(), Trimestre());
        // The file of one invoice gone, another's spoilt: both named, the others still counted.
        QVERIFY(QFile::remove(d.filePath("Documenti_Allegati/a2.xml")));
        Scrivi(d.filePath("Documenti_Allegati/v1.xml"), "<non una fattura/>");
        const iva::Registri r = iva::LeggiRegistri(d.path(), LaDitta(), 2026, 2026);
        QCOMPARE(r.errori.size(), 2);
        QVERIFY(r.errori.join('\n').contains("a2.xml"));
        QVERIFY(r.errori.join('\n').contains("v1.xml"));
        // Eleven lines less a2's one and v1's two leaves 8.
        QCOMPARE(r.righe.size(), size_t(8));
    }

    void notaDiCreditoConImportiNegativi()
    {
        // Some issuers write a credit note's amounts negative: it subtracts all the same, never adds.
        QTemporaryDir d;
        Importa(d.path(), {Documento{"n.xml", "TD04", "2026-02-01", "N1", true, "IT", {}, "Cliente S.p.A.",
                                     {{"22.00", {}, "-100.00", "-22.00", {}}}, {}}});
        const iva::Registri r = iva::LeggiRegistri(d.path(), LaDitta(), 2026, 2026);
        QCOMPARE(r.righe.size(), size_t(1));
        // Already negative amounts stay negative: the sign is not flipped a second time.
        QCOMPARE(r.righe[0].imponibile, -10000);
        QCOMPARE(r.righe[0].imposta, -2200);
    }

    void ilSaldoNonTorna()
    {
        QTemporaryDir d;
        Documento x{"s.xml", "TD01", "2026-01-15", "9", true, "IT", {}, "Cliente S.p.A.",
                    {{"22.00", {}, "1000.00", "220.00", {}}}, {}};
        QByteArray xml = Xml(x);
        // The declared total no longer matches 1000+220, but the file is still imported.
        xml.replace("<ImportoTotaleDocumento>1220.00", "<ImportoTotaleDocumento>1250.00");
        QDir(d.path()).mkpath("in");
        Scrivi(d.filePath("in/s.xml"), xml);
        QVERIFY(impostazioni::ScriviDitta(d.path(), LaDitta()));
        fatture::Anteprima a = fatture::PreparaFatture(raccolta::RaccogliFatture({d.filePath("in")}), LaDitta(), {}, d.path());
        QVERIFY(fatture::Importa(a, d.path()).riuscito);
        const iva::Registri r = iva::LeggiRegistri(d.path(), LaDitta(), 2026, 2026);
        // The mismatch is reported as one warning naming both totals, not as an error.
        QCOMPARE(r.avvisi.size(), 1);
        QVERIFY(r.avvisi[0].contains("1220,00") && r.avvisi[0].contains("1250,00"));
    }

    void integrazioneUnaVolta()
    {
        QTemporaryDir d;
        // Index 7 is the TD17 reverse-charge purchase.
        Importa(d.path(), {Trimestre()[7]});
        // Imported again: already there, no second card.
        fatture::Anteprima a = fatture::PreparaFatture(raccolta::RaccogliFatture({d.filePath("in")}), LaDitta(), {}, d.path());
        QCOMPARE(a.Conta(fatture::Stato::GiaImportata), 1);
        QCOMPARE(a.Conta(fatture::Stato::Nuova), 0);
        // The command-line program runs as a separate process against the same folder.
        const auto e = processo::Esegui(FINORDA_CLI, {"--cartella", d.path(), "scheda", "2026", "1"});
        QVERIFY(e.out.contains("Importo: 0,00"));
        QVERIFY(e.out.contains("Saldato: S\u00EC"));
        // Nothing to pay: not among the payments due.
        const auto s = processo::Esegui(FINORDA_CLI, {"--cartella", d.path(), "scadenze", "2026", "--oggi", "31/12/2026"});
        QCOMPARE(s.stato, 0);
        QVERIFY2(!s.out.contains("R1"), qPrintable(s.out));
    }

    void splitPaymentSenzaPagamenti()
    {
        // The public buyer pays the taxable amount alone: the card is of 1000,00, not 1220,00.
        QTemporaryDir d;
        // Index 3 is v4, the split-payment sale to the public body.
        Importa(d.path(), {Trimestre()[3]});
        const auto e = processo::Esegui(FINORDA_CLI, {"--cartella", d.path(), "scheda", "2026", "1"});
        QVERIFY2(e.out.contains("Importo: 1000,00"), qPrintable(e.out));
    }

    void categoriaDetraibile()
    {
        QTemporaryDir d;
        QVERIFY(iva::ImpostaPercentualeDetraibile(d.path(), "Auto", 40));
        // The lookup ignores case: "Auto" is set and "auto" is found.
        QCOMPARE(iva::PercentualeDetraibile(d.path(), "auto"), 40);
        // An unknown category is fully deductible.
        QCOMPARE(iva::PercentualeDetraibile(d.path(), "Altro"), 100);
        // A percentage above 100 is refused.
        QVERIFY(!iva::ImpostaPercentualeDetraibile(d.path(), "Auto", 101));
        // a2 (400,00 + 20,00 at 5%) is imported under the 40% category.
        Importa(d.path(), {Trimestre()[6]}, "Auto");
        const iva::Registri r = iva::LeggiRegistri(d.path(), LaDitta(), 2026, 2026);
        QCOMPARE(r.righe.size(), size_t(1));
        // With default rules the February purchase lands in periodi[1], the second period.
        const iva::Anno a = iva::LiquidaRighe(r, 2026, {}, 0);
        QCOMPARE(a.periodi[1].detraibile, 800); // 40% of 20,00
    }

    void liquidazione_data()
    {
        QTest::addColumn<std::vector<iva::RigaIva>>("righe");
        QTest::addColumn<int>("cadenza");
        QTest::addColumn<qint64>("precedente");
        QTest::addColumn<int>("periodo");
        QTest::addColumn<QString>("atteso");
        // Data columns hold the cadence as an int; liquidazione casts it back.
        const int M = int(iva::Cadenza::Mensile), T = int(iva::Cadenza::Trimestrale);

        // 1000,00 due less 300,00 deductible is 700,00, and 1% adds 7,00.
        QTest::newRow("trimestre: 1% di interessi, 16 maggio di sabato") << std::vector{R(V, "10/02/2026", 500000, 100000), R(A, "01/03/2026", 150000, 30000)}
            << T << qint64(0) << 1 << "1000,00 300,00 0,00 0,00 7,00 0,00 707,00 entro 18/05/2026 6031";
        // A Q1 sale of 50,00 and a Q2 sale of 80,00, used by two rows.
        const std::vector piccoli{R(V, "10/02/2026", 50000, 5000), R(V, "10/05/2026", 80000, 8000)};
        // 50,00 plus 0,50 interest is at most 100, so nothing is paid and the amount is carried.
        QTest::newRow("fino a 100 euro: riportata") << piccoli << T << qint64(0) << 1
            << "50,00 0,00 0,00 0,00 0,50 0,00 50,50 riportata";
        // The carried 50,50 takes no new interest: 80,00 + 0,80 + 50,50 = 131,30.
        QTest::newRow("riportata e sommata al trimestre dopo") << piccoli << T << qint64(0) << 2
            << "80,00 0,00 50,50 0,00 0,80 0,00 131,30 entro 20/08/2026 6032";
        // Under 100 as well, yet the third quarter is not carried; it is paid by 16 December.
        QTest::newRow("terzo trimestre piccolo: entro il 16 dicembre") << std::vector{R(V, "10/08/2026", 40000, 4000)} << T
            << qint64(0) << 3 << "40,00 0,00 0,00 0,00 0,40 0,00 40,40 entro 16/12/2026 6033";
        // 200,00 deductible VAT in Q1 against 150,00 due in Q2.
        const std::vector credito{R(A, "10/02/2026", 100000, 20000), R(V, "10/05/2026", 75000, 15000)};
        QTest::newRow("credito") << credito << T << qint64(0) << 1 << "0,00 200,00 0,00 0,00 0,00 0,00 -200,00 a credito";
        // 150,00 less the carried 200,00 leaves -50,00; a credit bears no interest.
        QTest::newRow("credito portato al trimestre dopo, niente interessi") << credito << T << qint64(0) << 2
            << "150,00 0,00 0,00 200,00 0,00 0,00 -50,00 a credito";
        // The 10,10 result stays below the 10,33 minimum, even though 0,10 interest is still
        // computed.
        QTest::newRow("quarto trimestre sotto 10,33") << std::vector{R(V, "10/11/2026", 5000, 1000)} << T << qint64(0) << 4
            << "10,00 0,00 0,00 0,00 0,10 0,00 10,10 sotto il minimo";
        // Q4 is settled with the annual balance the next March under code 6099: 1100 + 11.
        QTest::newRow("quarto trimestre col saldo annuale, 16 marzo") << std::vector{R(V, "10/11/2026", 500000, 110000)}
            << T << qint64(0) << 4 << "1100,00 0,00 0,00 0,00 11,00 0,00 1111,00 entro 16/03/2027 6099";
        // 88% of the previous 1000,00 is 880,00, deducted from 1111,00 to leave 231,00.
        QTest::newRow("acconto: 88% dell'ultimo periodo dell'anno prima") << std::vector{R(V, "10/11/2026", 500000, 110000)}
            << T << qint64(100000) << 4 << "1100,00 0,00 0,00 0,00 11,00 880,00 231,00 entro 16/03/2027 6099";
        // Monthly periods take no interest and are due on the 16th of the next month.
        QTest::newRow("mensile: il 16 del mese dopo") << std::vector{R(V, "10/01/2026", 250000, 55000)} << M << qint64(0)
            << 1 << "550,00 0,00 0,00 0,00 0,00 0,00 550,00 entro 16/02/2026 6001";
        QTest::newRow("mensile: dicembre il 16 gennaio di sabato") << std::vector{R(V, "10/12/2026", 250000, 55000)} << M
            << qint64(0) << 12 << "550,00 0,00 0,00 0,00 0,00 0,00 550,00 entro 18/01/2027 6012";
        QTest::newRow("mensile: novembre piccolo si paga il 16 dicembre") << std::vector{R(V, "10/11/2026", 5000, 1100)} << M
            << qint64(0) << 11 << "11,00 0,00 0,00 0,00 0,00 0,00 11,00 entro 16/12/2026 6011";
        // The split-payment line stays in the register but adds nothing to the VAT due.
        QTest::newRow("split payment: nel registro, non nell'IVA esigibile") << std::vector{R(V, "10/01/2026", 100000, 22000, u'S')}
            << M << qint64(0) << 1 << "0,00 0,00 0,00 0,00 0,00 0,00 0,00 nulla";
        // 40% of the purchase's 110,00 tax is 44,00, so 220,00 - 44,00 = 176,00.
        QTest::newRow("detraibile al 40%") << std::vector{R(V, "10/01/2026", 100000, 22000), R(A, "12/01/2026", 50000, 11000, u'I', 40)}
            << M << qint64(0) << 1 << "220,00 44,00 0,00 0,00 0,00 0,00 176,00 entro 16/02/2026 6001";
        // Deferred: an invoice of 1000 + 220 in two cards of 610, one paid on 10 April, the other never.
        iva::RigaIva differita = R(V, "20/01/2026", 100000, 22000, u'D');
        // centesimiCarte is the total of the invoice's payment cards (1220,00); each collection
        // makes the same share of the tax due.
        differita.centesimiCarte = 122000;
        differita.incassi = {{QDate(2026, 4, 10), 61000}};
        QTest::newRow("esigibilit\u00E0 differita: non alla data della fattura") << std::vector{differita} << T << qint64(0) << 1
            << "0,00 0,00 0,00 0,00 0,00 0,00 0,00 nulla";
        // 610,00 of 1220,00 collected in April makes half of 220,00 due in Q2: 110,00 + 1,10
        // interest.
        QTest::newRow("esigibilit\u00E0 differita: la parte pagata, quando pagata") << std::vector{differita} << T << qint64(0) << 2
            << "110,00 0,00 0,00 0,00 1,10 0,00 111,10 entro 20/08/2026 6032";
        // Tax of one cent, collected in three equal thirds over three quarters.
        iva::RigaIva tre = R(V, "20/01/2026", 100, 1, u'D');
        tre.centesimiCarte = 300;
        tre.incassi = {{QDate(2026, 2, 1), 100}, {QDate(2026, 5, 1), 100}, {QDate(2026, 8, 1), 100}};
        // The rounded thirds must add up to that single cent; this row checks Q2, which takes it
        // and carries it because it is under 100.
        QTest::newRow("esigibilit\u00E0 differita: le parti arrotondate sommano l'imposta") << std::vector{tre} << T << qint64(0) << 2
            << "0,01 0,00 0,00 0,00 0,00 0,00 0,01 riportata";
    }
    void liquidazione()
    {
        QFETCH(std::vector<iva::RigaIva>, righe);
        QFETCH(int, cadenza);
        QFETCH(qint64, precedente);
        QFETCH(int, periodo);
        QFETCH(QString, atteso);
        iva::Registri r;
        r.righe = righe;
        iva::Regole regole;
        regole.cadenza = iva::Cadenza(cadenza);
        const iva::Anno a = iva::LiquidaRighe(r, 2026, regole, precedente);
        // at() is bounds-checked, so a wrong period number fails rather than reading past the end.
        QCOMPARE(InRiga(a.periodi.at(size_t(periodo - 1))), atteso);
    }

    void differitaDopoUnAnno()
    {
        // Never paid: due a year after the invoice, in the next year's settlement.
        iva::RigaIva x = R(V, "20/01/2026", 100000, 22000, u'D');
        x.centesimiCarte = 122000;
        iva::Registri r;
        r.righe = {x};
        iva::Regole regole;
        regole.cadenza = iva::Cadenza::Trimestrale;
        qint64 tutta = 0;
        // Never paid, the line adds nothing to any 2026 period.
        for (const iva::Liquidazione &l : iva::LiquidaRighe(r, 2026, regole, 0).periodi)
            tutta += l.esigibile;
        QCOMPARE(tutta, 0);
        // One year after 20/01/2026 falls in January 2027, the first quarter of that year.
        QCOMPARE(iva::LiquidaRighe(r, 2027, regole, 0).periodi[0].esigibile, 22000);
    }

    void scadenzeNeiGiorniLavorativi_data()
    {
        QTest::addColumn<int>("anno");
        QTest::addColumn<int>("trimestre");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("2026 T1: 16/05 sabato") << 2026 << 1 << "18/05/2026 6031";
        QTest::newRow("2026 T2: 20/08 gioved\u00EC") << 2026 << 2 << "20/08/2026 6032";
        QTest::newRow("2028 T2: 20/08 domenica") << 2028 << 2 << "21/08/2028 6032";
        QTest::newRow("2026 T3: 16/11 luned\u00EC") << 2026 << 3 << "16/11/2026 6033";
        QTest::newRow("2026 T4: 16/03/2027 marted\u00EC") << 2026 << 4 << "16/03/2027 6099";
        QTest::newRow("2025 T4: 16/03/2026 luned\u00EC") << 2025 << 4 << "16/03/2026 6099";
    }
    void scadenzeNeiGiorniLavorativi()
    {
        QFETCH(int, anno);
        QFETCH(int, trimestre);
        QFETCH(QString, attesa);
        iva::Registri r;
        // 2200,00 of tax keeps every period well above the carry threshold, so each row shows a
        // deadline.
        r.righe = {R(V, "01/01/2026", 1000000, 220000)};
        // The middle month of the quarter, for example May for the second.
        r.righe[0].data = QDate(anno, 3 * trimestre - 1, 1);
        iva::Regole regole;
        regole.cadenza = iva::Cadenza::Trimestrale;
        const iva::Anno a = iva::LiquidaRighe(r, anno, regole, 0);
        const iva::Liquidazione &l = a.periodi.at(size_t(trimestre - 1));
        QCOMPARE(l.scadenza.toString("dd/MM/yyyy") + " " + l.codice, attesa);
    }

    void accontoDiDicembre()
    {
        iva::Regole regole;
        regole.cadenza = iva::Cadenza::Mensile;
        // Empty registers; only the previous year's 2000,00 matters, and 88% of it gives 1760,00.
        const iva::Anno a = iva::LiquidaRighe({}, 2026, regole, 200000);
        QVERIFY(a.acconto);
        QCOMPARE(a.acconto->importo, 176000);
        QCOMPARE(a.acconto->scadenza, QDate(2026, 12, 28)); // the 27th is a Sunday
        QCOMPARE(a.acconto->codice, QStringLiteral("6013"));
        // With nothing owed, the December advance already paid becomes a credit in the last month.
        QCOMPARE(a.periodi[11].risultato, -176000);           // paid in advance, owed nothing: a credit
        // Below 103,29 € no advance is due.
        QVERIFY(!iva::LiquidaRighe({}, 2026, regole, 11000).acconto);
    }

    void lipe_data()
    {
        QTest::addColumn<int>("cadenza");
        QTest::addColumn<int>("trimestre");
        QTest::addColumn<QStringList>("moduli");
        // Q1 holds the February sale and the March purchase: 1000 - 300 = 700, plus 7 interest.
        QTest::newRow("trimestrale, primo trimestre") << int(iva::Cadenza::Trimestrale) << 1 << QStringList{
            "NumeroModulo=1 Trimestre=1 TotaleOperazioniAttive=5000,00 TotaleOperazioniPassive=1500,00 IvaEsigibile=1000,00 "
            "IvaDetratta=300,00 IvaDovuta=700,00 InteressiDovuti=7,00 ImportoDaVersare=707,00"};
        // Only the December credit note falls in Q4. Its 22,00 credit plus the 880,00 advance (88%
        // of the previous 1000,00) gives 902,00 to credit.
        QTest::newRow("trimestrale, quarto trimestre: modulo 5, con l'acconto") << int(iva::Cadenza::Trimestrale) << 4 << QStringList{
            "NumeroModulo=1 Trimestre=5 TotaleOperazioniAttive=-100,00 TotaleOperazioniPassive=0,00 IvaEsigibile=-22,00 "
            "IvaDetratta=0,00 IvaCredito=22,00 Metodo=1 Acconto=880,00 ImportoACredito=902,00"};
        // Monthly filers get one module per month: January empty, February the sale, March the
        // purchase as a credit, with no interest.
        QTest::newRow("mensile, primo trimestre: tre moduli") << int(iva::Cadenza::Mensile) << 1 << QStringList{
            "NumeroModulo=1 Mese=1 TotaleOperazioniAttive=0,00 TotaleOperazioniPassive=0,00 IvaEsigibile=0,00 IvaDetratta=0,00 "
            "IvaDovuta=0,00 ImportoDaVersare=0,00",
            "NumeroModulo=2 Mese=2 TotaleOperazioniAttive=5000,00 TotaleOperazioniPassive=0,00 IvaEsigibile=1000,00 "
            "IvaDetratta=0,00 IvaDovuta=1000,00 ImportoDaVersare=1000,00",
            "NumeroModulo=3 Mese=3 TotaleOperazioniAttive=0,00 TotaleOperazioniPassive=1500,00 IvaEsigibile=0,00 "
            "IvaDetratta=300,00 IvaCredito=300,00 ImportoACredito=300,00"};
    }
    void lipe()
    {
        QFETCH(int, cadenza);
        QFETCH(int, trimestre);
        QFETCH(QStringList, moduli);
        iva::Registri r;
        // A sale, a purchase and a December credit note, shared by every row.
        r.righe = {R(V, "10/02/2026", 500000, 100000), R(A, "01/03/2026", 150000, 30000), R(V, "01/12/2026", -10000, -2200)};
        iva::Regole regole;
        regole.cadenza = iva::Cadenza(cadenza);
        const iva::Anno a = iva::LiquidaRighe(r, 2026, regole, 100000);
        const impostazioni::Ditta ditta{QStringLiteral("Rossi"), kDitta, {}};
        // An empty declarant is accepted, so the firm signs for itself.
        QVERIFY(lipe::Errori(ditta, {}).isEmpty());
        const QByteArray xml = lipe::Xml(a, trimestre, ditta, {}, QStringLiteral("00001"), QStringLiteral("Finorda 1.0"));
        QCOMPARE(ErroriSchema(xml), QString());
        QCOMPARE(Moduli(xml), moduli);
        // The software name is written upper-cased in the file.
        QVERIFY(xml.contains("<iv:IdentificativoProdSoftware>FINORDA 1.0<"));
    }

    void lipeConDichiarante()
    {
        // A sole trader: codice fiscale and partita IVA differ; someone else signs as legal representative.
        const impostazioni::Ditta ditta{QStringLiteral("Mario Rossi"), kDitta, QStringLiteral("RSSMRA80A01H501U")};
        // The second field is the codice carica; the command line shows it the same way.
        const lipe::Dichiarante dichiarante{QStringLiteral("BNCLGU70B02F205F"), 1};
        QCOMPARE(lipe::Errori(ditta, dichiarante), QStringList());
        const QByteArray xml = lipe::Xml(iva::LiquidaRighe({}, 2026, {}, 0), 2, ditta, dichiarante, "00007", "Finorda");
        QCOMPARE(ErroriSchema(xml), QString());
        QVERIFY(xml.contains("<iv:CodiceFiscale>RSSMRA80A01H501U</iv:CodiceFiscale>"));
        QVERIFY(xml.contains("<iv:CFDichiarante>BNCLGU70B02F205F</iv:CFDichiarante>"));
        QVERIFY(xml.contains("identificativo=\"00007\""));
        // The name is "IT", the codice fiscale, "_LI_", the progressive and ".xml".
        QCOMPARE(lipe::NomeFile(lipe::CodiceFiscaleDitta(ditta), "00007"), QStringLiteral("ITRSSMRA80A01H501U_LI_00007.xml"));
    }

    void lipeIdentitaNonValida_data()
    {
        QTest::addColumn<QString>("piva");
        QTest::addColumn<QString>("cf");
        QTest::addColumn<QString>("dichiarante");
        QTest::addColumn<QString>("errore");
        QTest::newRow("partita IVA mancante") << "" << "RSSMRA80A01H501U" << "" << "manca la partita IVA";
        // kDitta with its last digit changed, so the check digit fails.
        QTest::newRow("cifra di controllo") << "00743110158" << "" << "" << "partita IVA della ditta 00743110158";
        QTest::newRow("ufficio inesistente") << "12345678903" << "" << "" << "partita IVA della ditta 12345678903";
        // A valid codice fiscale with its last character changed.
        QTest::newRow("codice fiscale errato") << kDitta << "RSSMRA80A01H501X" << "" << "codice fiscale della ditta";
        QTest::newRow("dichiarante errato") << kDitta << "" << "RSSMRA80A01H501X" << "dichiarante";
    }
    void lipeIdentitaNonValida()
    {
        QFETCH(QString, piva);
        QFETCH(QString, cf);
        QFETCH(QString, dichiarante);
        QFETCH(QString, errore);
        // The declarant always carries codice carica 1, so only its code can make it invalid.
        const QStringList e = lipe::Errori(impostazioni::Ditta{"X", piva, cf}, lipe::Dichiarante{dichiarante, 1});
        QVERIFY2(e.join('\n').contains(errore), qPrintable(e.join('\n')));
    }

    void chiavi_data()
    {
        QTest::addColumn<QByteArray>("chiave");
        QTest::addColumn<QString>("attesa"); // cedente|numero|data, or empty
        // A key holds seller, number and date, then further fields; an amount is optional.
        QTest::newRow("con l'importo") << QByteArray("[FE IT01234567897|123|2026-03-18|1|12200]")
                                       << "IT01234567897|123|2026-03-18";
        QTest::newRow("senza l'importo") << QByteArray("[FE IT01234567897|123|2026-03-18|2]") << "IT01234567897|123|2026-03-18";
        // A number containing "|" still parses, because the field that reads as a yyyy-MM-dd date
        // marks where the number ends.
        QTest::newRow("numero con la barra") << QByteArray("[FE IT01234567897|A|B|7|2026-03-18|1|100]")
                                             << "IT01234567897|A|B|7|2026-03-18";
        // A date that is not in yyyy-MM-dd form rejects the key.
        QTest::newRow("data illeggibile") << QByteArray("[FE IT1|1|18/03/2026|1|100]") << "";
        QTest::newRow("non una chiave") << QByteArray("[EC abc]") << "";
    }
    void chiavi()
    {
        QFETCH(QByteArray, chiave);
        QFETCH(QString, attesa);
        const auto k = fatture::LeggiChiave(chiave);
        // An unparsed key compares as an empty string.
        QCOMPARE(k ? k->Identita() : QString(), attesa);
    }

    void ivaAMano()
    {
        // Each entry becomes a "[IVA rate|tax]" tag appended to the note, with the taxable amount
        // as a third field only when one is given.
        const QString nota = iva::NotaConIva(QStringLiteral("fattura di carta"),
                                             {{"22,00", 22000, std::nullopt}, {"N2.2", 0, 5000}});
        QCOMPARE(nota, QStringLiteral("fattura di carta [IVA 22,00|220,00] [IVA N2.2|0,00|50,00]"));
        const std::vector<iva::IvaAMano> v = iva::IvaNellaNota(nota.toLatin1());
        QCOMPARE(v.size(), size_t(2));
        QCOMPARE(v[0].aliquota, QStringLiteral("22,00"));
        QCOMPARE(v[0].imposta, 22000);
        QVERIFY(!v[0].imponibile);
        QCOMPARE(*v[1].imponibile, 5000);
        // Replaced, and removed, leaving the user's text.
        QCOMPARE(iva::NotaConIva(nota, {{"10,00", 1000, std::nullopt}}), QStringLiteral("fattura di carta [IVA 10,00|10,00]"));
        QCOMPARE(iva::NotaConIva(nota, {}), QStringLiteral("fattura di carta"));
        QCOMPARE(iva::AliquotaONatura(" 22 "), QStringLiteral("22,00"));
        QCOMPARE(iva::AliquotaONatura("n3.5"), QStringLiteral("N3.5"));
        // Neither an unknown nature nor a rate over 100 is accepted; both give an empty string.
        QCOMPARE(iva::AliquotaONatura("N8"), QString());
        QCOMPARE(iva::AliquotaONatura("122"), QString());
        // A "[PAG d/M/yyyy]" tag gives the payment date; single digits are allowed.
        QCOMPARE(*iva::PagamentoNellaNota("pagata [PAG 5/4/2026]"), QDate(2026, 4, 5));
        // Without that tag, a dd/MM/yyyy date in the text is read instead.
        QCOMPARE(*iva::PagamentoNellaNota("Saldata con l'estratto conto del 10/04/2026 [EC 1|2]"), QDate(2026, 4, 10));
        QVERIFY(!iva::PagamentoNellaNota("nulla"));
    }

    void comandi()
    {
        QTemporaryDir d;
        Importa(d.path(), Trimestre());
        const auto cli = [&](QStringList a) { return processo::Esegui(FINORDA_CLI, QStringList{"--cartella", d.path()} + a); };
        // The firm is recorded as a quarterly filer, so "--trimestre" settles a whole quarter.
        QCOMPARE(cli({"ditta", kDitta, "Rossi", "--liquidazione", "trimestrale"}).stato, 0);
        processo::Esito e = cli({"iva", "2026", "--trimestre", "1"});
        QCOMPARE(e.stato, 0);
        const QStringList righe = e.out.split('\n', Qt::SkipEmptyParts);
        // The eleven register lines of registri, then six summary lines.
        QCOMPARE(righe.size(), 11 + 6);
        QCOMPARE(righe[0], QStringLiteral("vendite\t15/01/2026\t1\tCliente S.p.A.\t09876543217\t22,00\t1000,00\t220,00"));
        QCOMPARE(righe.mid(11), (QStringList{"IVA esigibile\t458,00", "IVA detraibile\t306,00",
                                             "Credito del periodo precedente\t0,00", "Interessi\t1,52",
                                             "IVA da versare\t153,52", "Scadenza\t18/05/2026\t6031"}));
        // A month of a quarterly filer: its own lines, the quarter's settlement.
        e = cli({"iva", "2026", "--mese", "2", "--csv"});
        QCOMPARE(e.stato, 0);
        // CSV lines end in CRLF, and the comma-decimal amounts are quoted.
        QVERIFY(e.out.startsWith("REGISTRO,DATA,NUMERO,CONTROPARTE,IDENTIFICATIVO,ALIQUOTA,IMPONIBILE,IMPOSTA\r\n"));
        QVERIFY(e.out.contains("vendite,10/02/2026,2,Cliente S.p.A.,09876543217,\"4,00\",\"500,00\",\"20,00\"\r\n"));

        // Usage: exit 2, one line.
        for (const QStringList &a : {QStringList{"iva", "2026"}, QStringList{"iva", "2026", "--trimestre", "5"},
                                     QStringList{"iva", "2026", "--mese", "1", "--trimestre", "1"},
                                     QStringList{"lipe", "2026", "x.xml"}}) {
            e = cli(a);
            QCOMPARE(e.stato, 2);
        }
        // The LIPE file into a folder: its name from the codice fiscale and the progressive; valid.
        e = cli({"lipe", "2026", "--trimestre", "1", d.path()});
        QCOMPARE(e.stato, 0);
        // The first progressive is 00001, and the codice fiscale defaults to the partita IVA.
        const QString nome = d.filePath("IT00743110157_LI_00001.xml");
        QCOMPARE(e.out.trimmed(), nome);
        QFile f(nome);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        QCOMPARE(ErroriSchema(xml), QString());
        QCOMPARE(Moduli(xml), QStringList{"NumeroModulo=1 Trimestre=1 TotaleOperazioniAttive=3200,00 "
                                          "TotaleOperazioniPassive=1700,00 IvaEsigibile=458,00 IvaDetratta=306,00 "
                                          "IvaDovuta=152,00 InteressiDovuti=1,52 ImportoDaVersare=153,52"});
        // Refused onto a program file, which stays as it was.
        const auto leggi = [](const QString &p) { QFile x(p); return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray(); };
        const QByteArray prima = leggi(d.filePath("2026.eur"));
        // The target is the program's own year file, so writing to it is refused.
        QCOMPARE(cli({"lipe", "2026", "--trimestre", "1", d.filePath("2026.eur")}).stato, 1);
        QCOMPARE(leggi(d.filePath("2026.eur")), prima);

        // A missing file: named, exit 1, the rest still counted; no communication written without it.
        QVERIFY(QFile::remove(d.filePath("Documenti_Allegati/a1.xml")));
        e = cli({"iva", "2026", "--trimestre", "1"});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.err.contains("a1.xml"));
        // Without a1, deductible VAT drops by its 66,00: 306 - 66 = 240.
        QVERIFY(e.out.contains("IVA detraibile\t240,00"));
        e = cli({"lipe", "2026", "--trimestre", "1", d.filePath("z.xml")});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.err.contains("a1.xml"));
        QVERIFY(!QFile::exists(d.filePath("z.xml")));

        // Without a valid identity: exit 1 with the reason.
        QCOMPARE(cli({"ditta", "12345678903"}).stato, 0);
        e = cli({"lipe", "2026", "--trimestre", "1", d.filePath("y.xml")});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.err.contains("partita IVA"));
        QVERIFY(!QFile::exists(d.filePath("y.xml")));
    }

    void promemoriaEPagamentoF24()
    {
        QTemporaryDir d;
        Importa(d.path(), Trimestre());
        // The quarterly cadence is stored directly rather than set through the command line.
        QVERIFY(iva::ScriviCadenza(d.path(), iva::Cadenza::Trimestrale));
        const auto cli = [&](QStringList a) { return processo::Esegui(FINORDA_CLI, QStringList{"--cartella", d.path()} + a); };
        // Not yet within its notice on 1 May; on 10 May among the reminders, in due-date order.
        QVERIFY(!cli({"avvisi", "--oggi", "01/05/2026"}).out.contains("IVA"));
        processo::Esito e = cli({"avvisi", "--oggi", "10/05/2026"});
        QCOMPARE(e.stato, 0);
        // The amount is shown negative, as money going out.
        QVERIFY2(e.out.contains("IVA 2026-T1\t18/05/2026\t-153,52\tIVA 1\u00B0 trimestre 2026: 153,52 \u20AC entro il "
                                "18/05/2026, codice tributo 6031\tErario (F24)\tin scadenza\n"),
                 qPrintable(e.out));
        // A debit of another amount, or without F24 in its text, pays nothing; the right one pays it once.
        QVERIFY(iva::SegnaPagatiDallaBanca(d.path(), {{QDate(2026, 5, 15), 15300, "F24 delega"},
                                                      {QDate(2026, 5, 15), 15352, "bonifico"}})
                    .empty());
        // Both debits match, but the quarter is marked paid only once.
        const auto pagati = iva::SegnaPagatiDallaBanca(
            d.path(), {{QDate(2026, 5, 15), 15352, "ADDEBITO DELEGA F24"}, {QDate(2026, 5, 15), 15352, "F24"}});
        QCOMPARE(pagati.size(), size_t(1));
        QCOMPARE(pagati[0].chiave, QStringLiteral("2026-T1"));
        QVERIFY(iva::Versato(d.path(), "2026-T1"));
        // Once paid, the quarter leaves the reminders.
        QVERIFY(!cli({"avvisi", "--oggi", "10/05/2026"}).out.contains("IVA"));
    }

    void dittaConCodiceFiscale()
    {
        QTemporaryDir d;
        const auto cli = [&](QStringList a) { return processo::Esegui(FINORDA_CLI, QStringList{"--cartella", d.path()} + a); };
        QCOMPARE(cli({"ditta", kDitta, "Mario Rossi", "--codice-fiscale", "RSSMRA80A01H501U", "--liquidazione", "mensile"})
                     .stato,
                 0);
        processo::Esito e = cli({"ditta"});
        QCOMPARE(e.out, QStringLiteral("Denominazione: Mario Rossi\nPartita IVA: 00743110157\nCodice fiscale: "
                                       "RSSMRA80A01H501U\nLiquidazione IVA: mensile\n"));
        // The cadence alone, the identity kept.
        QCOMPARE(cli({"ditta", "--liquidazione", "trimestrale"}).stato, 0);
        QVERIFY(cli({"ditta"}).out.contains("Codice fiscale: RSSMRA80A01H501U\nLiquidazione IVA: trimestrale\n"));
        // "annuale" is not an accepted cadence, so the command is a usage error.
        QCOMPARE(cli({"ditta", "--liquidazione", "annuale"}).stato, 2);
        // A declarant's code that fails validation is refused with exit 1.
        QCOMPARE(cli({"ditta", "--dichiarante", "RSSMRA80A01H501X"}).stato, 1);
        QCOMPARE(cli({"ditta", "--dichiarante", "BNCLGU70B02F205F", "--carica", "1"}).stato, 0);
        QVERIFY(cli({"ditta"}).out.contains("Dichiarante: BNCLGU70B02F205F (codice carica 1)"));
    }
};

// No GUI application is needed; the command-line runs are separate processes.
QTEST_GUILESS_MAIN(TestIva)
#include "test_iva.moc"
