/*
 * Prints lists, cards and electronic invoices to PDF through the printing layer and turns the
 * outcome into an exit status. Each printer builds a stampa document and hands it to StampaSuPdf
 * with the current time and a slot for the failure reason. The result goes to EsitoStampa, which
 * returns 0 on success, or writes one line to standard error and returns 1.
 */
#include "cli/stampapdf.h"

#include "printing/impaginazione.h"
#include "printing/modulischeda.h"
#include "einvoice/vista.h"
#include "printing/modulofattura.h"
#include "printing/report.h"
#include "register/schedalogica.h"

#include <QDateTime>

#include <cstdio>

int EsitoStampa(bool scritto, const QString &file, const QString &motivo)
{
    if (scritto)
        return 0;
    // Without a reason the line names only the file; with one, the reason follows after a colon.
    if (motivo.isEmpty())
        std::fprintf(stderr, "finorda-cli: impossibile scrivere %s\n", qPrintable(file));
    else
        std::fprintf(stderr, "finorda-cli: impossibile scrivere %s: %s\n", qPrintable(file), qPrintable(motivo));
    // Flushed, so the line is out before the caller returns the status.
    std::fflush(stderr);
    return 1;
}


int StampaPdf(const QString &titolo, const QStringList &righe, const QString &file)
{
    stampa::Documento documento = stampa::ModelloElenco();
    stampa::PreparaElenco(documento, titolo, righe);
    QString motivo;
    return EsitoStampa(stampa::StampaSuPdf(documento, file, QDateTime::currentDateTime(), &motivo), file, motivo);
}

int StampaSchedaPdf(const TSchedaMovimento &scheda, const QString &file)
{
    // As the card would show it: the income option and the settled box from the flags.
    const bool entrata = schedalogica::ValoreFlag(scheda.Entrata).value_or(false);
    const bool saldato = schedalogica::ValoreFlag(scheda.Saldato).value_or(false);
    // One timestamp serves both the document and the printout, so the two always agree.
    const QDateTime adesso = QDateTime::currentDateTime();
    QString motivo;
    return EsitoStampa(stampa::StampaSuPdf(stampa::DocumentoScheda(scheda, entrata, saldato, adesso), file, adesso, &motivo),
                 file, motivo);
}

int StampaFatturaPdf(const fatturapa::Fattura &fattura, const QString &file)
{
    const QDateTime adesso = QDateTime::currentDateTime();
    QString motivo;
    return EsitoStampa(stampa::StampaSuPdf(stampa::DocumentoFattura(vistafattura::DaFattura(fattura), adesso), file, adesso,
                                     &motivo),
                 file, motivo);
}
