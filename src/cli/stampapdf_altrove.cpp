#include "cli/stampapdf.h"

#include <cstdio>

// finorda-cli hands every --pdf command to finorda-cli-stampa before running
// it; these are reached only when that program could not be started.
namespace {

int NonDisponibile()
{
    std::fputs("finorda-cli: stampa non disponibile (manca finorda-cli-stampa accanto al programma)\n", stderr);
    std::fflush(stderr);
    return 1;
}

} // namespace

int StampaPdf(const QString &, const QStringList &, const QString &) { return NonDisponibile(); }

int StampaSchedaPdf(const TSchedaMovimento &, const QString &) { return NonDisponibile(); }

int StampaFatturaPdf(const fatturapa::Fattura &, const QString &) { return NonDisponibile(); }
