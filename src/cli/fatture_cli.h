#pragma once
// finorda-cli's commands for electronic invoices: the firm's identity
// ("ditta") and the import ("importa").
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace fatturecli {

// ditta [ID [DENOMINAZIONE]]: `a` holds the arguments after the command.
int Ditta(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err);
// importa ANNO PERCORSO... [--anteprima]
int Importa(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err);

} // namespace fatturecli

namespace cli {
struct Contesto;
// The two commands as the command table calls them.
int Ditta(Contesto &c, const QStringList &a);
int Importa(Contesto &c, const QStringList &a);
} // namespace cli
