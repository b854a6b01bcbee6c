// How the annual archive behaves with a hundred thousand cards: a full scan
// (find, due payments, export, primanota), showing the last card and appending.
#include "archive/archivio.h"
#include "register/schedearchivio.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSchede = 100000;

const QString &Archivio()
{
    static QTemporaryDir cartella;
    static const QString percorso = [] {
        const QString p = cartella.filePath(QStringLiteral("2025.eur"));
        TSchedaMovimento s = schedalogica::Vuota(QDate(2025, 1, 1));
        s.Causale = QStringLiteral("Affitto sede \u00E0 \u20AC");
        s.Pagatore = QStringLiteral("Mario Rossi");
        QByteArray tutto;
        const QByteArray r = s.Codifica();
        tutto.reserve(qsizetype(r.size()) * kSchede);
        for (int i = 0; i < kSchede; ++i)
            tutto += r;
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(tutto);
        return p;
    }();
    return percorso;
}

void LetturaCompleta(benchmark::State &state)
{
    Archivio();
    for (auto _ : state) {
        qint64 n = 0;
        LeggiTutteLeSchede(Archivio(), [&](const TSchedaMovimento &s, qint64) {
            n += s.Causale.size();
            return true;
        });
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kSchede);
}
BENCHMARK(LetturaCompleta)->Unit(benchmark::kMillisecond);

void SoloLettura(benchmark::State &state)
{
    std::vector<char> buf(512 * TSchedaMovimento::kDimensione);
    for (auto _ : state) {
        ArchivioAnnuale a;
        a.Apri(Archivio());
        qint64 n = 0;
        while (qint64 k = a.LeggiBlocco(buf.data(), 512))
            n += k;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(SoloLettura)->Unit(benchmark::kMillisecond);

void UltimaScheda(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(schedalogica::Naviga(Archivio(), schedalogica::Comando::Ultimo, QString()));
}
BENCHMARK(UltimaScheda)->Unit(benchmark::kMicrosecond);

void Sovrascrittura(benchmark::State &state)
{
    // A card's save as the card screen makes it: over the bytes it read,
    // which after the first save are those it wrote.
    const TSchedaMovimento r = schedalogica::PerLArchivio(schedalogica::Vuota(QDate(2025, 2, 2)), true, false, false);
    QByteArray letta = schedalogica::LeggiSchedaLetta(Archivio(), 99999)->letta;
    for (auto _ : state) {
        benchmark::DoNotOptimize(schedalogica::Salva(Archivio(), r, QStringLiteral("99999"), letta));
        letta = r.Codifica();
    }
}
BENCHMARK(Sovrascrittura)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
