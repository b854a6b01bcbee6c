#pragma once
// The command line of finorda-cli as Linux tools read theirs: the options a
// command takes are those its synopsis in the table names, so that a command
// gets the conventions by declaring them:
//   - options anywhere after the command, "--opzione valore" or "--opzione=valore";
//   - "--" ends the options: what follows is an argument even if it begins with "-";
//   - -h/--help and -V/--version anywhere;
//   - --cartella DIR before or after the command;
//   - a wrong usage told in one line: what is wrong, never the whole usage.
#include "cli/comandi.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <span>

namespace cli {

// What a synopsis ("ANNO N [--pdf FILE]") declares.
struct Dichiarazione {
    struct Opzione {
        QString nome;        // "--pdf"
        QString valore;      // the value's name ("FILE"); empty for an option without value
        bool obbligatoria;   // outside brackets
        int alternativa = 0; // options of one "A | B" share a number other than 0: at most one of them
        QStringList altriValori; // the names of further values ("[--imposta CATEGORIA IMPORTO]")
    };
    QList<Opzione> opzioni;
    QStringList posizionali; // the arguments' names in order, "..." removed
    int minimo = 0;          // arguments at least
    int massimo = 0;         // at most; -1: no limit ("NOME...")
    const Opzione *Trova(const QString &nome) const;
};
Dichiarazione LeggiSintassi(const QString &argomenti);

// Between the values of an option that takes more than one.
inline constexpr QChar kTraValori{0x1F};

// A command line read against the table.
struct Analisi {
    QString errore;                     // the wrong usage in one line; empty when there is none
    bool aiuto = false;                 // -h, --help
    bool versione = false;              // -V, --version
    bool iso = false;                   // --iso: dates as AAAA-MM-GG in the columns and the CSV
    bool conCartella = false;           // --cartella given
    QString cartella;
    const ComandoCli *comando = nullptr;
    QStringList argomenti;              // the positional arguments
    // As given; an option without value has a null value, one of several
    // values has them joined by kTraValori.
    QList<QPair<QString, QString>> opzioni;

    // The options by name (without value: an empty text).
    QMap<QString, QString> Opzioni() const;
    // The arguments as the handlers read them: positional arguments first,
    // then each option with a value as "--nome valore", then the options
    // without value.
    QStringList PerIlComando() const;
};
Analisi Analizza(const QStringList &argomenti, std::span<const ComandoCli> comandi);

} // namespace cli
