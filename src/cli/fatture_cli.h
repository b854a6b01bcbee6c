#pragma once
// finorda-cli's commands for electronic invoices: the firm's identity
// ("ditta"), the import ("importa") and the
// invoice as a person reads it ("fattura").
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace fatturecli {

// ditta [ID [DENOMINAZIONE]]: `a` holds the arguments after the command.
int Ditta(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err);
// importa PERCORSO... [--anno ANNO] [--anteprima] (or importa ANNO PERCORSO...)
int Importa(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err);
// fattura FILE [--pdf OUT]: the invoice as a person reads it, as text lines or printed.
int Fattura(const QStringList &a, QTextStream &out, QTextStream &err);

} // namespace fatturecli

namespace cli {
struct Contesto;
// The two commands as the command table calls them.
int Ditta(Contesto &c, const QStringList &a);
int Importa(Contesto &c, const QStringList &a);
int Fattura(Contesto &c, const QStringList &a);
} // namespace cli
