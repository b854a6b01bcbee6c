#pragma once
// finorda-cli andamento: the month figures of a year, as text or drawn into a
// picture (PNG) or a printed report (PDF).
#include "trend/andamento.h"

#include <QStringList>
#include <QTextStream>

namespace cli {
struct Contesto;
}

// `a` holds the arguments after the command name (the year first); the
// options are the context's. Returns the exit status: 0 done, 1 failure or
// cards left out, 2 wrong usage.
int EseguiAndamento(cli::Contesto &c, const QStringList &a);

// Draws the month chart into a PNG picture (`png`) or prints the trend report
// into a PDF file. Done by finorda-cli-stampa; finorda-cli itself only says
// that printing is not available. Returns the exit status.
int DisegnaAndamento(const andamento::Figure &f, const QString &causale, const QString &file, bool png);
