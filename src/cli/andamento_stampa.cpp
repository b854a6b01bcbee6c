#include "cli/andamento_cli.h"

#include "base/salvataggio.h"
#include "printing/impaginazione.h"
#include "trend/schermi/grafici.h"

#include <QDateTime>
#include <QImage>

#include <cstdio>

namespace {

// The picture as a printout is written: whole or not at all.
bool SalvaImmagine(const QImage &immagine, const QString &file, QString &motivo)
{
    Salvataggio uscita(file);
    if (uscita.Apri() && immagine.save(&uscita, "PNG") && uscita.Concludi())
        return true;
    uscita.Annulla();
    motivo = uscita.Motivo();
    return false;
}

} // namespace

int DisegnaAndamento(const andamento::Figure &f, const QString &causale, const QString &file, bool png)
{
    QString motivo;
    const bool scritto = png ? SalvaImmagine(grafici::ImmagineMesi(f), file, motivo)
                             : stampa::StampaSuPdf(grafici::Documento(f, causale), file, QDateTime::currentDateTime(),
                                                   &motivo);
    if (scritto)
        return 0;
    if (motivo.isEmpty())
        std::fprintf(stderr, "finorda-cli: impossibile scrivere %s\n", qPrintable(file));
    else
        std::fprintf(stderr, "finorda-cli: impossibile scrivere %s: %s\n", qPrintable(file), qPrintable(motivo));
    std::fflush(stderr);
    return 1;
}
