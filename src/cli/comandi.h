#pragma once
// finorda-cli: the logic layer from the command line.
#include <QStringList>
#include <QTextStream>

// Runs the tool with its arguments (without the program name). `cartella` is
// the folder used when --cartella is not given; `ingresso` is standard input.
// Returns the exit status: 0 done, 1 failure or invalid code, 2 wrong usage.
int EseguiCli(const QStringList &argomenti, const QString &cartella, QTextStream &out,
              QTextStream &err, QTextStream &ingresso);

extern const char *const kUsoCli;
