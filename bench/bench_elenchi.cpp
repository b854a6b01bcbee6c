// The lists and the export on a year of a hundred thousand realistic cards,
// each timed beside the plain scan of the same file (a megabyte per read,
// two fields folded and searched), run alternately in the same iterations.
// The counter "rapporto" is the operation's time over the scan's.
#include "balance/primanota.h"
#include "search/esporta.h"
#include "search/scadenze.h"
#include "search/trova.h"
#include "trend/andamento.h"

#include "generatore.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const QString &Archivio()
{
    static QTemporaryDir cartella;
    static const QString percorso = [] {
        const QString p = cartella.filePath(QStringLiteral("2025.eur"));
        generatore::Scrivi(p, generatore::Archivio());
        return p;
    }();
    return percorso;
}

// A device that takes every byte and keeps none.
class Nulla : public QIODevice
{
public:
    Nulla() { open(QIODevice::WriteOnly); }
    qint64 scritti = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 n) override
    {
        scritti += n;
        return n;
    }
};

double Secondi(const std::function<void()> &f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs the operation and the plain scan in turn, the order swapped every
// iteration; reports the operation's time and its ratio to the scan.
void Confronta(benchmark::State &state, const std::function<void()> &operazione)
{
    const QByteArray percorso = QFile::encodeName(Archivio());
    const auto scansione = [&] { benchmark::DoNotOptimize(generatore::ScansioneSemplice(percorso.constData(), "rossi")); };
    scansione(); // the file in the page cache before anything is timed
    double tempoOp = 0, tempoBase = 0;
    bool prima = true;
    for (auto _ : state) {
        double op = 0;
        if (prima) {
            op = Secondi(operazione);
            tempoBase += Secondi(scansione);
        } else {
            tempoBase += Secondi(scansione);
            op = Secondi(operazione);
        }
        prima = !prima;
        tempoOp += op;
        state.SetIterationTime(op);
    }
    state.counters["rapporto"] = tempoOp / tempoBase;
    state.counters["scansione_ms"] = 1000 * tempoBase / double(state.iterations());
}

void ScansioneSemplice(benchmark::State &state)
{
    Confronta(state, [] {
        benchmark::DoNotOptimize(generatore::ScansioneSemplice(QFile::encodeName(Archivio()).constData(), "rossi"));
    });
}
BENCHMARK(ScansioneSemplice)->UseManualTime()->Unit(benchmark::kMillisecond);

void Scadenze(benchmark::State &state)
{
    std::size_t righe = 0;
    Confronta(state, [&] {
        elenco::Righe r;
        scadenze::Elenco(Archivio(), generatore::kOggi, r, false);
        righe = r.size();
    });
    state.counters["righe"] = double(righe);
}
BENCHMARK(Scadenze)->UseManualTime()->Unit(benchmark::kMillisecond);

void TrovaDueFiltri(benchmark::State &state)
{
    trova::Filtri f;
    f[2] = QStringLiteral("affitto");
    f[4] = QStringLiteral("rossi");
    std::size_t righe = 0;
    Confronta(state, [&] {
        elenco::Righe r;
        trova::Cerca(Archivio(), f, r, false);
        righe = r.size();
    });
    state.counters["righe"] = double(righe);
}
BENCHMARK(TrovaDueFiltri)->UseManualTime()->Unit(benchmark::kMillisecond);

void TrovaSenzaFiltri(benchmark::State &state)
{
    std::size_t righe = 0;
    Confronta(state, [&] {
        elenco::Righe r;
        trova::Cerca(Archivio(), {}, r, false);
        righe = r.size();
    });
    state.counters["righe"] = double(righe);
}
BENCHMARK(TrovaSenzaFiltri)->UseManualTime()->Unit(benchmark::kMillisecond);

void EsportaNulla(benchmark::State &state)
{
    qint64 byte = 0;
    Confronta(state, [&] {
        Nulla n;
        esporta::DaArchivio(Archivio(), n, false);
        byte = n.scritti;
    });
    state.counters["MB"] = double(byte) / 1e6;
}
BENCHMARK(EsportaNulla)->UseManualTime()->Unit(benchmark::kMillisecond);

void EsportaFile(benchmark::State &state)
{
    QTemporaryDir d;
    const QString file = d.filePath(QStringLiteral("Movimenti.xls"));
    Confronta(state, [&] {
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        esporta::DaArchivio(Archivio(), f, false);
    });
}
BENCHMARK(EsportaFile)->UseManualTime()->Unit(benchmark::kMillisecond);

// The export screen's way: the grid filled, then written.
void EsportaGriglia(benchmark::State &state)
{
    Confronta(state, [&] {
        esporta::Griglia g;
        esporta::Carica(Archivio(), g, false);
        Nulla n;
        esporta::Scrivi(g, {}, n);
    });
}
BENCHMARK(EsportaGriglia)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrimanotaTreMesi(benchmark::State &state)
{
    std::size_t righe = 0;
    Confronta(state, [&] {
        const primanota::Risultato r =
            primanota::Costruisci(QString(), Archivio(), QDate(2025, 3, 1), QDate(2025, 5, 31), false);
        righe = r.righe.size();
    });
    state.counters["righe"] = double(righe);
}
BENCHMARK(PrimanotaTreMesi)->UseManualTime()->Unit(benchmark::kMillisecond);

// The trend's figures of the whole year, and of a causale.
void AndamentoAnno(benchmark::State &state)
{
    qint64 schede = 0;
    Confronta(state, [&] {
        const andamento::Figure f = andamento::Calcola(Archivio(), QDate(2025, 1, 1), QDate(2025, 12, 31), QString());
        schede = 0;
        for (const andamento::Mese &m : f.mesi)
            schede += m.schede;
    });
    state.counters["schede"] = double(schede);
}
BENCHMARK(AndamentoAnno)->UseManualTime()->Unit(benchmark::kMillisecond);

void AndamentoCausale(benchmark::State &state)
{
    Confronta(state, [&] {
        benchmark::DoNotOptimize(
            andamento::Calcola(Archivio(), QDate(2025, 1, 1), QDate(2025, 12, 31), QStringLiteral("affitto")));
    });
}
BENCHMARK(AndamentoCausale)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
