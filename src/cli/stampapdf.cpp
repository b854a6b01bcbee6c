#include "cli/stampapdf.h"

#include <cstdio>

// The report layer is not linked into the tool yet: every --pdf says so.
namespace {

int NonDisponibile()
{
    std::fputs("finorda-cli: stampa non disponibile\n", stderr);
    std::fflush(stderr);
    return 1;
}

} // namespace

int StampaPdf(const QString &, const QStringList &, const QString &)
{
    return NonDisponibile();
}

int StampaSchedaPdf(const TSchedaMovimento &, const QString &)
{
    return NonDisponibile();
}
