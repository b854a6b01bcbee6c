#pragma once
// Printing for the --pdf option of the command-line tool: a list through the
// list template, a card on the card form, into a PDF file without a display.
#include "archive/scheda.h"
#include "einvoice/fattura.h"

#include <QString>
#include <QStringList>

// Returns the exit status: 0 printed, 1 failure (the message already on
// standard error).
int StampaPdf(const QString &titolo, const QStringList &righe, const QString &file);
// The exit status of a printout or a picture written to `file`, its failure
// told on standard error with `motivo` where there is one.
int EsitoStampa(bool scritto, const QString &file, const QString &motivo);
int StampaSchedaPdf(const TSchedaMovimento &scheda, const QString &file);
int StampaFatturaPdf(const fatturapa::Fattura &fattura, const QString &file);
