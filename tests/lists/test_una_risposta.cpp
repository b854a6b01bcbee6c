// The same odd cards through every list and report that reads a card's
// values: the due list, the reminders, the reconciliation's open cards, the
// primanota, the trend and the budget give one answer for each card (open or
// not, income or expense, how much), and each names the cards it leaves out.
#include "archive/valori.h"
#include "balance/primanota.h"
#include "bank/riconciliazione.h"
#include "base/cartella.h"
#include "planning/avvisi.h"
#include "planning/budget.h"
#include "search/scadenze.h"
#include "trend/andamento.h"

#include <QTemporaryDir>
#include <QTest>

#include "archivi.h"
#include "../bank/estrattidiprova.h"

#include <set>

namespace {

QByteArray Carta(const QByteArray &data, const QByteArray &segnato, const QByteArray &saldato)
{
    const bool entrata = segnato.startsWith('+');
    QByteArray importo = segnato;
    if (importo.startsWith('+') || importo.startsWith('-'))
        importo.remove(0, 1);
    return archivi::Record({{"Entrata", entrata ? "S\xEC" : "No"}, {"Uscita", entrata ? "No" : "S\xEC"},
                            {"Data", data}, {"Causale", "Voce " + segnato}, {"DataSca", data}, {"Preavviso", "0"},
                            {"Importo", importo}, {"ImportoSegnato", segnato}, {"Pagatore", "Rossi Mario"},
                            {"Beneficiario", "Bianchi Luca"}, {"Categoria", "Casa"}, {"Saldato", saldato}});
}

} // namespace

class TestUnaRisposta : public QObject
{
    Q_OBJECT
private slots:
    void oddCardsGetOneAnswerEverywhere()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        const QString p = *c.Archivio("2026");
        QVERIFY(archivi::ScriviFile(p, Carta("05/01/2026", "-100,00", "No")       // 1 open expense
                                           + Carta("05/01/2026", "+200,00", "S\xEC") // 2 settled income
                                           + Carta("05/01/2026", "-30,00", "no")     // 3 settled flag unreadable
                                           + Carta("05/01/2026", "+40,00", "")       // 4 settled flag empty
                                           + Carta("05/01/2026", "-50,00", "No")     // 5 open
                                           + Carta("05/01/2026", "1250,00", "No")    // 6 signed amount without sign
                                           + Carta("31/02/2026", "+10,00", "No")     // 7 a date that is none
                                           + Carta("5/1/2026", "-7,00", "No")));     // 8 a date of one digit
        const QDate oggi(2026, 1, 15);

        // Open: Saldato "No" (trimmed); due when the due date can be read.
        valori::Esclusi fuoriScadenze;
        elenco::Righe righe;
        QVERIFY(scadenze::Elenco(p, oggi, righe, false, &fuoriScadenze));
        std::set<qint64> dovute;
        for (const elenco::Riga &r : righe)
            dovute.insert(r.scheda);
        QCOMPARE(QList<qint64>(dovute.begin(), dovute.end()), (QList<qint64>{1, 5, 6, 8}));
        QCOMPARE(fuoriScadenze.saldo, qint64(2)); // 3 and 4
        QCOMPARE(fuoriScadenze.data, qint64(1));  // 7

        const avvisi::Raccolta promemoria = avvisi::RaccogliAvvisi(c, oggi);
        std::set<qint64> ricordate;
        for (const avvisi::Avviso &a : promemoria.avvisi)
            ricordate.insert(a.numero);
        QCOMPARE(QList<qint64>(ricordate.begin(), ricordate.end()), QList<qint64>(dovute.begin(), dovute.end()));
        QCOMPARE(qint64(promemoria.illeggibili), fuoriScadenze.Totale());

        // The reconciliation's open cards: the same open ones, less the one
        // whose signed amount says neither income nor expense.
        prova::Camt x;
        prova::Voce v;
        v.contabile = v.valuta = QStringLiteral("2026-01-15");
        x.voci = {v};
        const banca::Anteprima a = banca::PreparaDa({{QStringLiteral("e.xml"), prova::Xml(x)}}, c);
        std::set<qint64> aperte;
        std::map<qint64, qint64> importi;
        for (const banca::SchedaAperta &s : a.aperte) {
            aperte.insert(s.numero);
            importi[s.numero] = s.entrata ? s.centesimi : -s.centesimi;
        }
        QCOMPARE(QList<qint64>(aperte.begin(), aperte.end()), (QList<qint64>{1, 5, 7, 8}));
        QVERIFY(importi == (std::map<qint64, qint64>{{1, -10000}, {5, -5000}, {7, 1000}, {8, -700}}));

        // Incomes and expenses by the sign: the primanota, the trend and the budget agree.
        const primanota::Risultato pn = primanota::Costruisci("", p, QDate(2026, 1, 1), QDate(2026, 12, 31), false);
        QCOMPARE(pn.totEntrate, QString::fromUtf8("240,00 €"));
        QCOMPARE(pn.totUscite, QString::fromUtf8("-187,00 €"));
        QCOMPARE(pn.bilancio, QString::fromUtf8("53,00 €"));
        QCOMPARE(pn.esclusi.senzaSegno, qint64(1));
        QCOMPARE(pn.esclusi.data, qint64(1));
        const andamento::Figure f = andamento::Calcola(p, QDate(2026, 1, 1), QDate(2026, 12, 31), QString());
        QCOMPARE(f.entrate, qint64(24000));
        QCOMPARE(f.uscite, qint64(18700));
        QCOMPARE(f.escluse, 2);
        const budget::Tabella t = budget::Calcola(p, {{QStringLiteral("Casa"), 100000, budget::Periodo::Anno}});
        // The budget takes the year whole: card 7's date does not matter to it.
        QCOMPARE(t.righe.at(0).consuntivo, qint64(18700));
        QCOMPARE(t.escluse, 1);
    }
};

QTEST_APPLESS_MAIN(TestUnaRisposta)
#include "test_una_risposta.moc"
