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
#include "import/anno.h"
#include "import/proposta.h"
#include "settings/impostazioni.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <map>

#include <functional>
#include <vector>

namespace fatture {

// The Italian name of a ModalitaPagamento code ("MP05" -> "Bonifico"), empty if unknown.
QString NomeModalita(const QString &codice);
// The kind of document for the causale ("TD04" -> "Nota di credito").
QString NomeDocumento(const QString &tipo);
// Documents that record no payment of their own (integrations, self-invoices).
bool SenzaPagamento(const QString &tipo);
// The integrations of the firm's own purchases (reverse charge, purchases from
// abroad: TD16-TD19): nothing to pay, but VAT both due and deductible. Each
// gives one card of 0,00, settled, that keeps the file for the VAT registers.
bool DocumentoIva(const QString &tipo);
// A credit note (TD04, TD08): its amounts subtract.
bool NotaDiCredito(const QString &tipo);
// The amount of an invoice ("  -36.08 ") in cents, rounded half up; nullopt
// when it is not a decimal number or too long to be one.
std::optional<qint64> Centesimi(const QString &testo);
// Cents as the card writes an amount: "3608" -> "36,08" (no sign).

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
// Keys hold the seller, the number, the date, the installment and its amount
// in cents; cards imported before the amount was part of it hold the first
// four, and such a key stands for every amount.
QByteArrayView ChiaveNellaNota(QByteArrayView nota);
// The invoice a key names: seller, number (as the key holds it) and date "AAAA-MM-GG".
struct FatturaDellaChiave {
    QString cedente, numero, data;
    // The three together: the same for every installment and amount.
    QString Identita() const { return cedente + QLatin1Char('|') + numero + QLatin1Char('|') + data; }
};
std::optional<FatturaDellaChiave> LeggiChiave(QByteArrayView chiave);
// A key made now without its amount: "[FE id|n|data|rata]", as older cards hold it.
QByteArray ChiaveSenzaImporto(QByteArrayView chiave);

// ImportoDiverso: an invoice with the seller, number and date of one already
// imported, but another amount (sent again, corrected): imported only when
// the user chooses it (ImportaAncheImportiDiversi), never silently twice.
enum class Stato { Nuova, GiaImportata, Errore, Nessuna, Doppione, AltroAnno, ImportoDiverso };

// One line of the preview: a card to be made or already there, a copy of a
// card made by another file of the same choice, a card of another year than
// the one asked for, a file refused, or a body that gives no card.
struct RigaAnteprima {
    Stato stato = Stato::Errore;
    QString origine;           // the file, as the user knows it
    QString motivo;            // error, or why no card, or the signature's state
    TSchedaMovimento scheda;   // for the states with a card
    QByteArray chiave;
    QString anno;              // the year of the card's date: the archive it goes into
    int file = -1;             // index in Anteprima::file
    // The category came from the last card of the same counterparty in the
    // archive, or was chosen on this row: the batch's category leaves it.
    bool categoriaPropria = false;
};

// What the scan of one year found: the year (importazione::AnnoScandito),
// and of its cards what the invoice import needs.
struct AnnoLetto : importazione::AnnoScandito {
    // The keys read from the year: the writer reads the year again only when
    // it changed since (identita).
    QSet<QByteArray> chiavi;
    // The same keys without their installment and amount: seller, number, date.
    QSet<QByteArray> fatture;
    // The cards with a category, in order: the hash of their partita IVA or
    // codice fiscale (as the card holds it, in capitals) and their number.
    // The last card of each counterparty asked for is read afterwards.
    std::vector<std::pair<size_t, qint64>> conCategoria;
};

struct Anteprima {
    std::vector<raccolta::FileRicevuto> file;
    std::vector<QString> allegato;  // for each file, the name it takes in the attachments folder
    std::vector<RigaAnteprima> voci;
    QString soloAnno;               // only the cards of this year are imported; empty: every year its own
    std::map<QString, AnnoLetto> anni; // the years the cards fall in, each scanned once
    int Conta(Stato s) const;
    bool Rifiuti() const { return Conta(Stato::Errore) > 0; }
    // The invoices already imported with another amount, chosen by the user
    // to be imported all the same: new cards. Returns how many.
    int ImportaAncheImportiDiversi();
    // The years that could not be read (busy or unreadable), in order.
    QStringList AnniNonLetti() const;
};

// Reads the files, makes their cards and finds, in one scan of each year the
// cards fall in (beside the reading of the files), those already there. Each
// card belongs to the year of its invoice's date; with `soloAnno` the cards
// of other years are listed as AltroAnno. Writes nothing. `avanzamento` (may
// be empty) is told how many files are read out of how many, and returns
// false to stop.
Anteprima PreparaFatture(std::vector<raccolta::FileRicevuto> file, const impostazioni::Ditta &ditta, const Scelta &scelta,
                  const CartellaProgramma &cartella, const QString &soloAnno = {},
                  const std::function<bool(int, int)> &avanzamento = {});

struct EsitoImportazione {
    bool riuscito = false;
    bool occupato = false;
    int aggiunte = 0;
    int giaPresenti = 0; // cards found in the year meanwhile (another import): not added
    // The first card appended in each year that took cards.
    std::map<QString, qint64> prime;
    QString errore;      // the years that could not be written, each with its reason
    QStringList anniScritti;
    QString avvisoCopia; // the day's automatic copy could not be made: told once
    QString avvisoBlocco; // a lock left by another computer or a crash was taken over: told once
};

// What the import is about to do, for a progress window: a year's day copy,
// then its cards.
using Passo = std::function<void(const QString &testo)>;

// Writes the attached files of the new cards (all made durable together),
// then appends the new cards in one step. A card whose key another import
// put into the year since the preview is not added: its line becomes
// "già importata".
// Each year is written in its own step, after its day's copy; a year that
// cannot be written leaves the others written.
EsitoImportazione Importa(Anteprima &a, const CartellaProgramma &cartella, const Passo &passo = {});

// The category and the notice days chosen on the import screen, put on every
// card of the preview: the category only on cards without one of their own.
// A notice that is not 0 to 999 days is left as it was and false is returned.
bool ApplicaScelta(Anteprima &a, const Scelta &scelta);
// The category chosen on one line of the preview, as the card holds it
// (characters of the code page, 50 at most): it stays when the batch's
// category changes. False when the line makes no card.
bool ScegliCategoria(RigaAnteprima &v, const QString &categoria);
// The state of a line as the preview shows it.
QString TestoStato(const RigaAnteprima &v);
// What the line writes, as every importer proposes it: a new card with its
// key, or nothing (its state says why).
importazione::Proposta Proposta(const RigaAnteprima &v);
// The party that is not the firm: who pays an income, who is paid an expense.
QString Controparte(const TSchedaMovimento &s);

// One line for the command line and the log: "Entrata 18/12/2014 scad. ..."
QString Descrizione(const TSchedaMovimento &s);

inline const QString kNonRiguarda = QStringLiteral("la fattura non riguarda la ditta");

} // namespace fatture
