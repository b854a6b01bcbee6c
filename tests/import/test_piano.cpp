// The importers' one plan: the proposals of a preview's lines gathered into
// one change per year (new cards with their keys, cards to settle), each
// change's lines known for the outcome, and a year the folder cannot hold
// set apart instead of written.
#include "import/proposta.h"

#include <QTest>
#include <QTemporaryDir>

using namespace importazione;

namespace {

Proposta Nuova(const QString &anno, const QByteArray &chiave)
{
    Proposta p;
    p.azione = Azione::Nuova;
    p.anno = anno;
    p.chiave = chiave;
    return p;
}

Proposta Salda(std::vector<std::pair<QString, qint64>> schede)
{
    Proposta p;
    p.azione = Azione::Salda;
    p.salda = std::move(schede);
    return p;
}

Proposta Nulla(const QString &perche)
{
    Proposta p;
    p.motivo = perche;
    return p;
}

} // namespace

class TestPiano : public QObject
{
    Q_OBJECT
private slots:
    void AnniInOrdineConLeLoroRighe()
    {
        QTemporaryDir d;
        const std::vector<Proposta> proposte = {
            Nuova("2026", "[EC a]"),                  // 0
            Salda({{"2025", 7}, {"2026", 3}}),        // 1: one line, two years
            Nulla("già importata"),                   // 2
            Nuova("2025", "[EC b]"),                  // 3
            Nuova("2026", "[EC c]"),                  // 4
            Salda({{"2026", 3}}),                     // 5: settles what line 1 settles: the later wins
        };
        const Piano p = Pianifica(proposte, CartellaProgramma(d.path()));
        QCOMPARE(p.cambi.size(), size_t(2));
        QVERIFY(p.fuori.empty());
        QCOMPARE(p.cambi[0].anno, QString("2025"));
        QCOMPARE(p.cambi[1].anno, QString("2026"));
        // 2025: line 3's card, card 7 settled by line 1.
        QCOMPARE(p.nuove[0], std::vector<size_t>({3}));
        QCOMPARE(p.cambi[0].chiavi, std::vector<QByteArray>({"[EC b]"}));
        QCOMPARE(p.cambi[0].nuove.size(), size_t(1));
        QCOMPARE(p.cambi[0].ritocchi.numeri, std::vector<qint64>({7}));
        QCOMPARE(p.saldate[0].at(7), size_t(1));
        // 2026: lines 0 and 4 in their order, card 3 settled once, by line 5.
        QCOMPARE(p.nuove[1], std::vector<size_t>({0, 4}));
        QCOMPARE(p.cambi[1].chiavi, std::vector<QByteArray>({"[EC a]", "[EC c]"}));
        QCOMPARE(p.cambi[1].ritocchi.numeri, std::vector<qint64>({3}));
        QCOMPARE(p.saldate[1].at(3), size_t(5));
    }

    void NienteDaScrivere()
    {
        QTemporaryDir d;
        const Piano p = Pianifica({Nulla("esclusa"), Nulla("in attesa")}, CartellaProgramma(d.path()));
        QVERIFY(p.cambi.empty());
        QVERIFY(p.fuori.empty());
    }

    void UnAnnoCheNonEUnAnno()
    {
        QTemporaryDir d;
        const Piano p = Pianifica({Nuova("20x6", "k"), Nuova("2026", "j"), Salda({{"../2026", 1}})},
                                  CartellaProgramma(d.path()));
        QCOMPARE(p.cambi.size(), size_t(1));
        QCOMPARE(p.cambi[0].anno, QString("2026"));
        QCOMPARE(p.fuori.size(), size_t(2));
        std::vector<size_t> righe;
        for (const auto &[anno, riga] : p.fuori)
            righe.push_back(riga);
        std::sort(righe.begin(), righe.end());
        QCOMPARE(righe, std::vector<size_t>({0, 2}));
    }
};

QTEST_GUILESS_MAIN(TestPiano)
#include "test_piano.moc"
