#pragma once
// The copy engine and its check. A copy is one tar file compressed with zstd,
// holding the program's data files by their names relative to the program
// folder (the year archives, the password file, the settings file and, for a
// full copy, the attached documents), and as its last member
// "Finorda-copia.sha256", the checksum of every other member in the form
// `sha256sum -c` reads. Any Linux machine unpacks a copy with
// `tar --zstd -xf COPIA`.
//
// A copy is written into a temporary file of the target folder, flushed to the
// disk, read back and checked, and only then given its name, which is never
// one of an existing copy: a full disk or a stopped program leaves no copy
// behind and the other copies as they were. Its verdict then goes into the
// folder's records (registro.h), so that the list need not read it again.
#include "backup/nomi.h"
#include "base/cartella.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace copie {

inline const QString kManifesto = QStringLiteral("Finorda-copia.sha256");

// Long work tells how far it is: bytes done of the total. Called on the
// thread that does the work; returning false stops it, as a failure that
// leaves nothing behind.
using Avanzamento = std::function<bool(qint64 fatti, qint64 totale)>;

// What a copy holds.
struct Contenuto {
    QStringList anni;     // the years; empty: every year archive of the folder
    bool allegati = true; // the attached documents
};

struct EsitoCopia {
    bool riuscito = false;
    QString percorso; // the copy made
    QString errore;   // why not, for the user
};

// Makes a copy of the program folder into `destinazione` (created when
// missing), named after `adesso`, `tipo` and, for an automatic copy of one
// year, that year.
EsitoCopia Crea(const CartellaProgramma &cartella, const QString &destinazione, Tipo tipo, const QDateTime &adesso,
           const Contenuto &contenuto, const Avanzamento &avanzamento = {});
// A full copy: every year, the password and settings files, the attachments.
EsitoCopia CreaCompleta(const CartellaProgramma &cartella, const QString &destinazione, const QDateTime &adesso,
                   const Avanzamento &avanzamento = {});

struct AnnoInCopia {
    QString anno;
    qint64 byte = 0;
    qint64 Schede() const;
    bool Intero() const; // a whole number of cards
};

// A copy with its verdict: the years it holds and whether every member
// unpacks and matches its checksum, as read whole or as recorded.
struct InfoCopia {
    QString percorso;
    QString nome;
    Nome dati;
    qint64 dimensione = 0;
    QList<AnnoInCopia> anni;
    QStringList membri;     // known when the copy was read now, not from a record
    bool integra = false;
    QString difetto;        // what is wrong with a damaged copy
    QDateTime controllata;  // when it was read whole and checked
    QString TestoAnni() const; // "2025 (120 schede), 2026 (3 schede)"
};

// Sees every member of a copy while the copy is checked: a restore unpacks
// the years it puts back this way, in the same reading.
class Estrazione
{
public:
    virtual ~Estrazione() = default;
    virtual void Inizio(const QString &membro, qint64 byte) = 0;
    // False stops the reading, as a failure.
    virtual bool Dati(const QString &membro, const char *dati, size_t n) = 0;
    virtual void Fine(const QString &membro) = 0;
};

// The year of an automatic copy named before the year went into names: its
// first member, the one year archive it holds; only the start of the copy is
// read. Empty when the copy does not begin with a year archive.
QString AnnoDelPrimoMembro(const QString &percorso);

// Reads a copy whole and checks every member against its checksum; records
// nothing. `estrazione`, when given, sees every member's bytes.
InfoCopia Esamina(const QString &percorso, const Avanzamento &avanzamento = {}, Estrazione *estrazione = nullptr);

// The clock of the checks' times ("Controllata il"): the computer's by
// default; a fixed one makes the guide's pictures the same at every build.
// Returns the one set before.
std::function<QDateTime()> ImpostaOrologioControlli(std::function<QDateTime()> orologio);

} // namespace copie
