#pragma once
// The restore of year archives from a copy, through the year's writer.
#include "backup/motore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace copie {

struct EsitoRipristino {
    bool riuscito = false;
    QString errore;
    QString copiaPrecedente; // the copy of the files as they were
    QStringList sostituiti;  // the files replaced, by name
};
// Puts back the year archives `anni` (empty: every year of the copy) from a
// copy, which may lie in any folder. The copy is read and checked whole
// first, whatever its record says (the new verdict is recorded), and refused
// when damaged, when a chosen year is missing from it or when a year's size
// is not a whole number of cards; then the current archives of those years,
// with the password and settings files, go into a copy "prima del
// ripristino" in the program's copies folder; then each archive is replaced
// in one step. On any error, or when the progress is stopped, nothing is
// replaced.
//
// With `tutto` (a full copy moved to another folder: `anni` must be empty)
// everything the copy holds comes back: every year archive, the attached
// documents (one of the same name in the folder is replaced, the others stay),
// the password file and the settings (the firm's identity, the import's
// choices, the budgets, the VAT settings). The attachments now in the folder
// go into the copy "prima del ripristino" too. The years are replaced first,
// all or none; then the documents, the password and the settings, each whole.
EsitoRipristino Ripristina(const CartellaProgramma &cartella, const QString &copia, const QStringList &anni,
                           const QDateTime &adesso, const Avanzamento &avanzamento = {}, bool tutto = false);

} // namespace copie
