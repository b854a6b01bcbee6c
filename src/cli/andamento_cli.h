#pragma once
// finorda-cli andamento: the month figures of a year, as text or drawn into a
// picture (PNG) or a printed report (PDF).
#include "trend/andamento.h"

#include <QStringList>
#include <QTextStream>

// `a` holds the arguments after the command name (the year first). Returns the
// exit status: 0 done, 1 failure, 2 wrong usage.
int EseguiAndamento(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err);

// Draws the month chart into a PNG picture (`png`) or prints the trend report
// into a PDF file. Done by finorda-cli-stampa; finorda-cli itself only says
// that printing is not available. Returns the exit status.
int DisegnaAndamento(const andamento::Figure &f, const QString &causale, const QString &file, bool png);
