#pragma once
// finorda-cli: the logic layer from the command line, as a table of commands.
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <span>

namespace cli {
struct Contesto;
}

// One command of the tool: its name, what follows it on the command line, what
// it does, how many arguments it takes, and its handler.
struct ComandoCli {
    const char *nome;
    const char *argomenti;   // after the name, as the usage shows them ("ANNO N [--pdf FILE]")
    const char *descrizione; // one line, Italian
    bool cartella;           // works in the program folder: takes --cartella
    bool anno;               // the first argument is a year of four digits
    // The options the command takes are those `argomenti` names; its
    // positional arguments, how many and which are years ("ANNO"), are read
    // from it too. These two bounds are kept for the rows' shape only.
    int minimo;
    int massimo;
    int (*esegui)(cli::Contesto &c, const QStringList &argomenti);
};

// Every command, in the order of the usage text.
std::span<const ComandoCli> TabellaComandi();

// The usage text, made from the table.
QString TestoUso();
// One command's usage (`finorda-cli COMANDO --help`).
QString TestoUsoComando(const ComandoCli &c);
// --version: the version, the copyright and the licence.
QString TestoVersione();
// The completion of finorda-cli for bash, made from the table.
QString CompletamentoBash();

// Runs the tool with its arguments (without the program name). `cartella` is
// the folder used when --cartella is not given; `ingresso` is standard input.
// Returns the exit status: 0 done, 1 failure or invalid code, 2 wrong usage.
int EseguiCli(const QStringList &argomenti, const QString &cartella, QTextStream &out,
              QTextStream &err, QTextStream &ingresso);
