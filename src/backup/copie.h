#pragma once
// Copies of the data: one tar file compressed with zstd, holding the program's
// data files by their names relative to the program folder (the year archives,
// the password file, the settings file and, for a full copy, the attached
// documents), and as its last member "Finorda-copia.sha256", the checksum of
// every other member in the form `sha256sum -c` reads. Any Linux machine
// unpacks a copy with `tar --zstd -xf COPIA`.
//
// A copy is written into a temporary file of the target folder, flushed to the
// disk, read back and checked, and only then given its name, which is never
// one of an existing copy: a full disk or a stopped program leaves no copy
// behind and the other copies as they were.
#include "base/cartella.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace copie {

enum class Tipo { Completa, Automatica, PrimaDelRipristino };

// "completa", "automatica", "prima-del-ripristino": the end of the file name.
QString Suffisso(Tipo tipo);
// "Completa", "Automatica", "Prima del ripristino": as the lists show it.
QString Descrizione(Tipo tipo);

inline const QString kManifesto = QStringLiteral("Finorda-copia.sha256");

// The name of a copy: "Finorda-AAAAMMGG-HHMMSS-<tipo>.tar.zst"; a second copy
// of the same second and kind is "Finorda-AAAAMMGG-HHMMSS-2-<tipo>.tar.zst",
// and so on.
struct Nome {
    QDateTime quando;
    Tipo tipo = Tipo::Completa;
    int progressivo = 1;
};
QString ComponiNome(const QDateTime &quando, Tipo tipo, int progressivo = 1);
std::optional<Nome> LeggiNome(const QString &nomeFile);

// Long work tells how far it is: bytes done of the total. Returning false
// stops it, as a failure that leaves nothing behind.
using Avanzamento = std::function<bool(qint64 fatti, qint64 totale)>;

// What a copy holds.
struct Contenuto {
    QStringList anni;     // the years; empty: every year archive of the folder
    bool allegati = true; // the attached documents
};

struct Esito {
    bool riuscito = false;
    QString percorso; // the copy made
    QString errore;   // why not, for the user
};

// Makes a copy of the program folder into `destinazione` (created when
// missing), named after `adesso` and `tipo`.
Esito Crea(const CartellaProgramma &cartella, const QString &destinazione, Tipo tipo, const QDateTime &adesso,
           const Contenuto &contenuto, const Avanzamento &avanzamento = {});
// A full copy: every year, the password and settings files, the attachments.
Esito CreaCompleta(const CartellaProgramma &cartella, const QString &destinazione, const QDateTime &adesso,
                   const Avanzamento &avanzamento = {});

struct AnnoInCopia {
    QString anno;
    qint64 byte = 0;
    qint64 Schede() const;
    bool Intero() const; // a whole number of cards
};

// A copy as read back whole: its members, the years it holds and whether
// every member unpacks and matches its checksum.
struct InfoCopia {
    QString percorso;
    QString nome;
    Nome dati;
    qint64 dimensione = 0;
    QList<AnnoInCopia> anni;
    QStringList membri;
    bool integra = false;
    QString difetto; // what is wrong with a damaged copy
    QString TestoAnni() const; // "2025 (120 schede), 2026 (3 schede)"
};
InfoCopia Esamina(const QString &percorso, const Avanzamento &avanzamento = {});

// The copies of a folder, newest first. Files that are not named as copies
// are left out.
QStringList Nomi(const QString &cartellaCopie);
QList<InfoCopia> Elenco(const QString &cartellaCopie, const Avanzamento &avanzamento = {});

// Which automatic copies to keep on `oggi`, one answer per copy: every copy
// of the last 14 days, then the newest of each week for 8 weeks, then the
// newest of each month for 12 months; nothing older. Copies of different
// groups (`gruppi`, one per copy, or none: one group) are counted apart.
std::vector<bool> DaTenere(const QList<QDateTime> &automatiche, const QDate &oggi,
                           const QStringList &gruppi = {});
// Deletes the automatic copies of the folder that DaTenere lets go, each
// year's copies counted apart; copies of the other kinds are never touched.
// Temporary files of copies stopped midway, older than two days, go too.
// Returns the names deleted.
QStringList Ruota(const QString &cartellaCopie, const QDate &oggi);

struct EsitoRipristino {
    bool riuscito = false;
    QString errore;
    QString copiaPrecedente; // the copy of the files as they were
    QStringList sostituiti;  // the files replaced, by name
};
// Puts back the year archives `anni` (empty: every year of the copy) from a
// copy. The copy is read and checked whole first, and refused when damaged,
// when a chosen year is missing from it or when a year's size is not a whole
// number of cards; then the current archives of those years, with the
// password and settings files, go into a copy "prima del ripristino"; then
// each archive is replaced in one step. On any error nothing is replaced.
EsitoRipristino Ripristina(const CartellaProgramma &cartella, const QString &copia, const QStringList &anni,
                           const QDateTime &adesso, const Avanzamento &avanzamento = {});

struct EsitoAutomatica {
    bool fatta = false;    // a copy was made now
    bool avvisare = false; // a copy could not be made: tell the user, once
    QString percorso;
    QString messaggio;
};
// Before a change to the archive of `anno`: the first time on the day of
// `adesso`, copies that archive as it stands, with the password and settings
// files, into the copies folder, and lets the rotation go over the automatic
// copies. Later calls of the same day for the same year do nothing. A copy
// that fails is reported once a day and not tried again that day.
EsitoAutomatica PrimaDellaModifica(const CartellaProgramma &cartella, const QString &anno, const QDateTime &adesso);

// The text of a size: "512 byte", "3,4 KB", "341,4 MB".
QString TestoDimensione(qint64 byte);

} // namespace copie
