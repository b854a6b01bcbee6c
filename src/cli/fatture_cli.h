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
