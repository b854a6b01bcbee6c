#pragma once
// finorda-cli: the copies of the data (copia, copie, ripristina).
#include <QStringList>
#include <QTextStream>

namespace copiecli {

// `copia [--in CARTELLA]`: a full copy, into the copies folder or CARTELLA;
// its path is the last line printed.
int Copia(const QString &cartella, const QStringList &argomenti, QTextStream &out, QTextStream &err);
// `copie [--in CARTELLA] [--verifica]`: the copies of the copies folder (or
// of CARTELLA), newest first, one per line: name, kind, years with their
// cards, size in bytes, "integra" or "danneggiata" (and why), parted by tabs.
// The verdicts recorded beside the copies are taken for copies unchanged
// since their check; --verifica reads and checks every copy anew, and exits
// with 1 when one is damaged.
int Copie(const QString &cartella, const QStringList &argomenti, QTextStream &out, QTextStream &err);
// `ripristina COPIA [ANNO...]`: COPIA is a path or a name of the list.
int Ripristina(const QString &cartella, const QStringList &argomenti, QTextStream &out, QTextStream &err);

} // namespace copiecli
