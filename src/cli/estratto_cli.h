#pragma once
// finorda-cli estratto: bank statements reconciled with the cards.
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace estrattocli {

// estratto PERCORSO... [--profilo NOME] [--anteprima]
int Estratto(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err);

} // namespace estrattocli

namespace cli {
struct Contesto;
int Estratto(Contesto &c, const QStringList &a);
} // namespace cli
