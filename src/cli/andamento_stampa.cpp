#include "cli/andamento_cli.h"

#include "printing/impaginazione.h"
#include "trend/schermi/grafici.h"

#include <QDateTime>
#include <QImage>

#include <cstdio>

int DisegnaAndamento(const andamento::Figure &f, const QString &causale, const QString &file, bool png)
{
    const bool scritto = png ? grafici::ImmagineMesi(f).save(file, "PNG")
                             : stampa::StampaSuPdf(grafici::Documento(f, causale), file, QDateTime::currentDateTime());
    if (scritto)
        return 0;
    std::fprintf(stderr, "finorda-cli: impossibile scrivere %s\n", qPrintable(file));
    std::fflush(stderr);
    return 1;
}
