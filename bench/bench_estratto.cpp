// bench_estratto DIR   writes the reconciliation benchmark's files into DIR:
//                      the benchmarks' year (2025.eur, 100000 cards) and a
//                      camt.053 statement of 10000 lines (estratto.xml): a
//                      third of them pay open cards of the year (same amount,
//                      the due date near, the payer's or payee's name), the
//                      rest pay nothing known. For bench/tempi-estratto.sh.
//                      Fixed seed.
#include "generatore.h"

#include "../tests/bank/estrattidiprova.h"

#include <QDir>

#include <cstdio>

namespace {

constexpr int kRighe = 10000;
constexpr quint32 kSemeEstratto = 20250616;

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("Uso: bench_estratto DIR\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QByteArray anno = generatore::Archivio();
    if (!generatore::Scrivi(dir.filePath(QStringLiteral("2025.eur")), anno)) {
        std::fputs("bench_estratto: impossibile scrivere l'archivio\n", stderr);
        return 1;
    }
    // The open cards of the year, to be paid by a third of the lines.
    std::vector<TSchedaMovimento> aperte;
    for (qsizetype i = 0; i < anno.size(); i += TSchedaMovimento::kDimensione) {
        const TSchedaMovimento s = TSchedaMovimento::Decodifica(anno.constData() + i);
        if (s.Saldato != kSi)
            aperte.push_back(s);
    }
    QRandomGenerator g(kSemeEstratto);
    prova::Camt c;
    c.versione = 2;
    c.saldi = false;
    c.voci.reserve(kRighe);
    for (int i = 0; i < kRighe; ++i) {
        prova::Voce v;
        v.riferimento = QStringLiteral("BENCH%1").arg(i, 6, 10, QLatin1Char('0'));
        if (i % 3 == 0 && !aperte.empty()) {
            const TSchedaMovimento &s = aperte[size_t(g.bounded(int(aperte.size())))];
            const bool entrata = s.Entrata == kSi;
            const QDate sca = QDate::fromString(s.DataSca, QStringLiteral("dd/MM/yyyy"));
            const QDate d = sca.addDays(g.bounded(-10, 11));
            v.contabile = v.valuta = QDate(2025, std::clamp(d.month(), 1, 12), std::clamp(d.day(), 1, 28))
                                         .toString(Qt::ISODate);
            v.importo = QString(s.Importo).replace(u',', u'.');
            v.segno = entrata ? QStringLiteral("CRDT") : QStringLiteral("DBIT");
            v.controparte = (entrata ? s.Pagatore : s.Beneficiario).toUpper();
            v.testo = QStringLiteral("PAGAMENTO ") + s.Causale.toUpper();
        } else {
            v.contabile = v.valuta = QDate(2025, 1, 1).addDays(g.bounded(365)).toString(Qt::ISODate);
            const qint64 centesimi = g.bounded(100, 900000);
            v.importo = QString::number(centesimi / 100.0, 'f', 2);
            v.segno = g.bounded(2) ? QStringLiteral("CRDT") : QStringLiteral("DBIT");
            v.controparte = QStringLiteral("CONTROPARTE %1").arg(g.bounded(500));
            v.testo = QStringLiteral("MOVIMENTO VARIO %1").arg(g.bounded(100000));
        }
        c.voci.push_back(v);
    }
    QFile f(dir.filePath(QStringLiteral("estratto.xml")));
    if (!f.open(QIODevice::WriteOnly) || f.write(prova::Xml(c)) < 0)
        return 1;
    std::printf("%s\n", qPrintable(dir.filePath(QStringLiteral("2025.eur"))));
    return 0;
}
