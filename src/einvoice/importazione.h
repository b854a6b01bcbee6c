#pragma once
// From invoice files to cards. The files are read into neutral invoices, each
// invoice gives the cards of the payments it promises (one per installment of
// each body) by the card rules, those already in the year are found in one
// scan of the archive, and the new ones are appended in one step after their
// attached files are written and made durable. The preview and the import
// show the same list.
#include "archive/scrittore.h"
#include "archive/scheda.h"
#include "base/cartella.h"
#include "einvoice/fattura.h"
#include "einvoice/raccolta.h"
#include "settings/impostazioni.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace fatture {

// The Italian name of a ModalitaPagamento code ("MP05" -> "Bonifico"), empty if unknown.
QString NomeModalita(const QString &codice);
// The kind of document for the causale ("TD04" -> "Nota di credito").
QString NomeDocumento(const QString &tipo);
// Documents that record no payment of their own (integrations, self-invoices).
bool SenzaPagamento(const QString &tipo);
// The amount of an invoice ("  -36.08 ") in cents, rounded half up; nullopt
// when it is not a decimal number or too long to be one.
std::optional<qint64> Centesimi(const QString &testo);
// Cents as the card writes an amount: "3608" -> "36,08" (no sign).
QString TestoImporto(qint64 centesimi);

struct Scelta {
    QString categoria;
    QString preavviso = QStringLiteral("0");
};

// The cards of one invoice, or why it gives none.
struct SchedeFattura {
    std::vector<TSchedaMovimento> schede;
    std::vector<QByteArray> chiavi; // the key of each card: seller, number, date, installment
    QStringList note;               // bodies or installments that give no card, and why
    QString errore;                 // the whole file is refused
};
// `nomeFile`: the file's name for the card's note; `allegato`: the attached file's name.
SchedeFattura DaFattura(const fatturapa::Fattura &f, const impostazioni::Ditta &ditta, const Scelta &scelta,
                        const QString &nomeFile, const QString &allegato);

// The key of an imported card as its note ends with it ("[FE ...]"), or empty.
QByteArrayView ChiaveNellaNota(QByteArrayView nota);

enum class Stato { Nuova, GiaImportata, Errore, Nessuna };

// One line of the preview: a card to be made or already there, a file
// refused, or a body that gives no card.
struct Voce {
    Stato stato = Stato::Errore;
    QString origine;           // the file, as the user knows it
    QString motivo;            // error, or why no card, or the signature's state
    TSchedaMovimento scheda;   // for Nuova and GiaImportata
    QByteArray chiave;
    int file = -1;             // index in Anteprima::file
};

struct Anteprima {
    std::vector<raccolta::FileRicevuto> file;
    std::vector<QString> allegato;  // for each file, the name it takes in the attachments folder
    std::vector<Voce> voci;
    bool archivioLetto = true;
    QString motivoArchivio;         // why the year could not be read
    bool archivioOccupato = false;  // another program held it
    // The keys read from the year, and the year's identity then: the writer
    // reads the year again only when it changed since.
    QSet<QByteArray> chiaviLette;
    archivio::ChiaviLette identitaLetta;
    int Conta(Stato s) const;
    bool Rifiuti() const { return Conta(Stato::Errore) > 0; }
};

// Reads the files, makes their cards and finds those already in the archive
// of the year (one scan). Writes nothing. `avanzamento` (may be empty) is told
// how many files are read out of how many, and returns false to stop.
Anteprima Prepara(std::vector<raccolta::FileRicevuto> file, const impostazioni::Ditta &ditta, const Scelta &scelta,
                  const CartellaProgramma &cartella, const QString &anno,
                  const std::function<bool(int, int)> &avanzamento = {});

struct EsitoImportazione {
    bool riuscito = false;
    bool occupato = false;
    int aggiunte = 0;
    int giaPresenti = 0; // cards found in the year meanwhile (another import): not added
    qint64 prima = 0;   // number of the first card appended
    QString errore;
    QString avvisoCopia; // the day's automatic copy could not be made: told once
    QString avvisoBlocco; // a lock left by another computer or a crash was taken over: told once
};

// Writes the attached files of the new cards (all made durable together),
// then appends the new cards in one step. A card whose key another import
// put into the year since the preview is not added: its line becomes
// "già importata".
EsitoImportazione Importa(Anteprima &a, const CartellaProgramma &cartella, const QString &anno);

// The category and the notice days chosen on the import screen, put on every
// card of the preview (they are the same on each). A notice that is not 0 to
// 999 days is left as it was and false is returned.
bool ApplicaScelta(Anteprima &a, const Scelta &scelta);
// The state of a line as the preview shows it.
QString TestoStato(const Voce &v);
// The party that is not the firm: who pays an income, who is paid an expense.
QString Controparte(const TSchedaMovimento &s);

// One line for the command line and the log: "Entrata 18/12/2014 scad. ..."
QString Descrizione(const TSchedaMovimento &s);

inline const QString kNonRiguarda = QStringLiteral("la fattura non riguarda la ditta");

} // namespace fatture
