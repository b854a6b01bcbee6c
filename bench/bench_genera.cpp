// bench_genera DIR              writes DIR/2025.eur, the benchmarks' year of 100000 cards
// bench_genera --scansione F    the plain scan of archive F, printing how many cards hold "rossi"
// bench_genera --tempo CMD...   runs CMD with its output thrown away and prints
//                               "wall_ms cpu_ms" (cpu: user + system of the process)
#include "generatore.h"

#include <QDir>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

int Tempo(char *argv[])
{
    timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const pid_t pid = fork();
    if (pid == 0) {
        const int nulla = ::open("/dev/null", O_WRONLY);
        dup2(nulla, 1);
        execvp(argv[0], argv);
        _exit(127);
    }
    int stato = 0;
    rusage uso{};
    if (pid < 0 || wait4(pid, &stato, 0, &uso) < 0)
        return 1;
    clock_gettime(CLOCK_MONOTONIC, &t1);
    const double muro = (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
    const double cpu = (uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1e3
        + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e3;
    std::printf("%.1f %.1f\n", muro, cpu);
    return WIFEXITED(stato) && WEXITSTATUS(stato) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "--tempo") == 0)
        return Tempo(argv + 2);
    if (argc == 3 && std::strcmp(argv[1], "--scansione") == 0) {
        const qint64 n = generatore::ScansioneSemplice(argv[2], "rossi");
        std::printf("%lld\n", static_cast<long long>(n));
        return n < 0 ? 1 : 0;
    }
    if (argc != 2) {
        std::fputs("Uso: bench_genera DIR | bench_genera --scansione FILE | bench_genera --tempo CMD...\n", stderr);
        return 2;
    }
    const QString percorso = QDir(QString::fromLocal8Bit(argv[1]))
                                 .filePath(QString::number(generatore::kOggi.year()) + QStringLiteral(".eur"));
    if (!generatore::Scrivi(percorso, generatore::Archivio())) {
        std::fprintf(stderr, "bench_genera: impossibile scrivere %s\n", qPrintable(percorso));
        return 1;
    }
    std::printf("%s\n", qPrintable(percorso));
    return 0;
}
