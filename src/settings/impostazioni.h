#pragma once
// The program's own settings file "finorda.ini" in the program folder: the
// firm's identity and the choices the invoice import remembers. A plain INI
// text in UTF-8, read and written as the password file is (base/ini.h, which
// tells the rules): quotes around a value are no part of it; writing changes
// the lines of the keys it sets (or adds them) and leaves every other byte as
// it was; the new file takes the old one's place whole, readable by its owner
// alone; a read-only file is never replaced. A symbolic link in place of the
// file is never written through (the write is refused) and is read only while
// it leads to a file in the program folder.
#include "base/cartella.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace impostazioni {

// The value of `chiave` in `sezione` (names compare without case); empty when
// the file, the section or the key is missing or cannot be read, or the file
// is longer than any settings file (ini::kDimensioneMassima).
QString Leggi(const QString &percorso, const QString &sezione, const QString &chiave);
// Sets every key of `valori` in `sezione` in one rewrite of the file, creating
// the file, the section or the keys when missing. False when it cannot be
// written, and the file is then as it was. Values are kept on one line.
bool Scrivi(const QString &percorso, const QString &sezione, const QList<QPair<QString, QString>> &valori);

// The firm whose books these are: it tells an income from an expense.
struct Ditta {
    QString denominazione;
    QString partitaIva;
    QString codiceFiscale;
    // At least one identifier is set.
    bool Impostata() const { return !partitaIva.isEmpty() || !codiceFiscale.isEmpty(); }
    // True when `id` (trimmed, compared without case) is one of the firm's identifiers.
    bool HaIdentificativo(const QString &id) const;
};

Ditta LeggiDitta(const CartellaProgramma &cartella);
bool ScriviDitta(const CartellaProgramma &cartella, const Ditta &ditta);

// An identifier of a firm is 1 to 28 letters and digits (foreign ones included).
bool IdentificativoAmmesso(const QString &id);
// The identity given by one identifier and a name: 16 characters with a letter
// are a codice fiscale, anything else a partita IVA (Italian or foreign).
Ditta DaIdentificativo(const QString &id, const QString &denominazione);
// The refusals that the firm's data cannot be saved with (empty: none):
// identifiers not made of 1 to 28 letters and digits, no identifier at all.
QStringList Errori(const Ditta &ditta);
// Warnings that the user may accept: a wrong check digit of an Italian partita
// IVA (11 digits) or codice fiscale (16 characters), or an unusual length.
QStringList Avvisi(const Ditta &ditta);

// The choices of the import screen, remembered between imports.
struct SceltaImportazione {
    QString categoria;      // empty at first
    QString preavviso = QStringLiteral("0");
};
SceltaImportazione LeggiScelta(const CartellaProgramma &cartella);
bool ScriviScelta(const CartellaProgramma &cartella, const SceltaImportazione &scelta);

} // namespace impostazioni
