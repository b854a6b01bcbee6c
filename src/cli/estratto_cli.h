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
// profilo NOME [--data N] [--valuta N] [--importo N] [--addebiti N] [--accrediti N]
//              [--descrizione N] [--controparte N] [--stato N]
// Without columns, prints the profile NOME ("colonna<TAB>N" lines); with
// them, writes it, as the review screen's "Profilo di colonne" does.
int ProfiloColonne(Contesto &c, const QStringList &a);
} // namespace cli
