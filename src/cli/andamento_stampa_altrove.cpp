#include "cli/andamento_cli.h"

#include <cstdio>

// finorda-cli hands --png and --pdf to finorda-cli-stampa before running the
// command; this is reached only when that program could not be started.
int DisegnaAndamento(const andamento::Figure &, const QString &, const QString &, bool)
{
    std::fputs("finorda-cli: stampa non disponibile (manca finorda-cli-stampa accanto al programma)\n", stderr);
    std::fflush(stderr);
    return 1;
}
