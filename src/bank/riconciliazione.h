#pragma once
// From bank lines to cards. Each line gets its key; a line whose key a card
// of its year (or the year before) already carries is "già importata". The
// others are matched, in this order, against the open cards of the line's
// year and of the year before, in the same direction (a credit settles an
// Entrata, a debit an Uscita):
//   1. a reference: the text names the invoice numbers of open cards (as the
//      invoice import writes them into the causale, "Fattura n. 17/A del
//      ...") and the amount is one of them or their sum: settled; named with
//      another amount (a partial payment): asked;
//   2. the same amount, a due date from 60 days before to 20 days after the
//      booking date, and the counterparty's name alike or the same IBAN:
//      settled when one card fits, asked when several do;
//   3. the amount alone fits open cards: asked, never settled, never a new card;
//   4. a card already settled fits (its invoice number named, or its amount
//      and name as in 2 with its due date within 15 days of the booking
//      date): "già saldata", nothing written, never a
//      new card that would count the money twice; a line that names a
//      settled card by its number is so before any open card is tried by
//      amount and name;
//   5. nothing fits: a new card, settled. Pending lines write nothing.
// A reference never settles a card whose counterparty the line contradicts
// (its name not alike, or another IBAN): such a card is only asked. Every
// line that names a card by its number takes it before any line that only
// fits its amount and name.
// Nothing is written until Registra, one change per year through the writer.
#include "archive/scheda.h"
#include "archive/scrittore.h"
#include "bank/estratto.h"
#include "base/cartella.h"
#include "import/proposta.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace banca {

enum class Stato { Saldata, DaConfermare, Nuova, GiaImportata, InAttesa, Rifiutata, Esclusa, GiaSaldata };
// "saldata", "da confermare", "nuova", "già importata", "in attesa", "rifiutata",
// "esclusa" (left out on the review screen), "già saldata" (the line pays a
// card already settled, by hand or by another statement: nothing is written).
QString TestoStato(Stato s);

inline constexpr int kGiorniPrima = 60; // a due date up to this many days before the booking date
inline constexpr int kGiorniDopo = 20;  // and up to this many after it
// A settled card's due date within this many days of the booking date, for
// a line that fits it by amount and name to be "già saldata".
inline constexpr int kGiorniSaldata = 15;

// The key a line leaves on the card it settles or makes: "[EC <16 hex>]", from
// the account and the bank's reference where it gives one, else the booking
// date, the amount, the folded text and `rango`, the line's rank among the
// identical lines of that day.
QByteArray ChiaveRiga(const QString &iban, const Riga &r, int rango);
// The keys of every line of a statement, ranks counted.
std::vector<QByteArray> ChiaviRighe(const Estratto &e);
// The bank keys a card's note carries.
QByteArrayView ChiaveBancaDellaScheda(QByteArrayView nota);

// A name folded for comparison: upper-case words of letters and digits,
// "S.R.L." as "SRL", legal forms and joining words left out, sorted.
QStringList ParoleNome(const QString &nome);
// Two names alike: the same words in any order, or the words of one all in
// the other (two or more of them), or one the other cut short (as banks cut
// long names).
bool NomiSimili(const QString &a, const QString &b);
// The invoice numbers (folded: upper case, no blanks) and their dates a
// causale names: "Fattura n. 17/A del 05/01/2026" -> {"17/A"}, {"05/01/2026"}.
void NumeriFattura(const QString &causale, QStringList &numeri, QStringList &date);

// An open card as matching needs it.
struct SchedaAperta {
    QString anno;
    qint64 numero = 0;
    bool entrata = false;
    qint64 centesimi = 0;
    QDate scadenza;
    QString nome;           // the counterparty as the card names it
    QStringList numeri;     // invoice numbers the causale names, folded
    QStringList dateFattura;
    QStringList iban;       // IBANs the card names (payment, note)
    size_t impronta = 0;    // of what the matching read of the card
};

struct Abbinamento {
    Stato stato = Stato::Nuova;
    std::vector<int> schede;    // settled (indices in the open cards)
    std::vector<int> candidati; // to confirm among
    int giaSaldata = -1;        // già saldata: the card (index in the settled cards)
    QString motivo;
};

// The matching alone, over lines to match (booked, readable, not already
// imported), in order: a card settled by one line is no longer open to the
// next ones.
// `saldate`: the cards already settled, as the open ones are described.
std::vector<Abbinamento> Abbina(const std::vector<const Riga *> &righe, const std::vector<SchedaAperta> &aperte,
                                const std::vector<SchedaAperta> &saldate = {});

// One line of the review and of the command line.
struct VoceRevisione {
    Stato stato = Stato::Nuova;
    int file = -1;
    QString iban;
    Riga riga;
    QByteArray chiave;
    std::vector<int> schede;    // settled (indices in Anteprima::aperte)
    std::vector<int> candidati;
    QString motivo;
    QString annoNuova;          // a new card: its year, and once written its number
    qint64 numeroNuova = 0;
    QString categoriaNuova;     // and its category (the counterparty's last card's)
    QString giaIn;              // già importata, già saldata: "AAAA/N" of the card
};

struct FileLetto {
    QString origine;
    QString errore;    // the file could not be read
    QStringList avvisi;
    QStringList scartati; // its statements left out (not in euro), each with why
    QStringList formati;
};

struct Anteprima {
    std::vector<FileLetto> file;
    std::vector<VoceRevisione> voci;
    std::vector<SchedaAperta> aperte;
    std::vector<SchedaAperta> saldate; // the cards already settled, for "già saldata"
    // For each year scanned: its bank keys, and its identity when they were
    // read (lunghezza -1: it changed while read, the writer reads it again).
    std::map<QString, std::pair<archivio::ChiaviLette, QSet<QByteArray>>> chiaviAnni;
    bool archivioLetto = true;
    QString motivoArchivio;
    bool archivioOccupato = false;
    QString ditta;              // the firm, payer or payee of the new cards
    int Conta(Stato s) const;
    // The card a line makes as a new card. Made when written (thousands of
    // them, beside the writer's work), or on request.
    TSchedaMovimento SchedaNuova(const VoceRevisione &v) const;
    // "2025/12+2025/14", or "-".
    QString Schede(const VoceRevisione &v) const;
    // The written card a line is about, as year and number: the candidate
    // `candidato` (an index in aperte, -1: none chosen), else the card it
    // settles, else the card already holding it. Empty year: none (a new
    // line's card is SchedaNuova).
    std::pair<QString, qint64> SchedaDellaVoce(const VoceRevisione &v, int candidato) const;
    // What the line writes, as every importer proposes it: a new card with
    // its key, the open cards it settles, or nothing (its state says why).
    importazione::Proposta Proposta(const VoceRevisione &v) const;
};

// The file names a folder search takes as statements.
bool NomeDiEstratto(const QString &nome);

// Reads the statements in `percorsi` (files, folders, zips), keys their lines
// and matches them against the years they need. Writes nothing.
Anteprima PreparaEstratti(const QStringList &percorsi, const CartellaProgramma &cartella, const Profilo *profilo = nullptr);
// The same from files already in memory: (origin, bytes) pairs.
Anteprima PreparaDa(std::vector<std::pair<QString, QByteArray>> file, const CartellaProgramma &cartella,
                    const Profilo *profilo = nullptr);

// Accepts the proposal of a line to confirm: candidate `k` settles it.
bool Conferma(Anteprima &a, size_t voce, int candidato);
// Turns a line to confirm (or a settled one) into a new card.
void RendiNuova(Anteprima &a, size_t voce, const QString &ditta = QString());
// Leaves a line out: nothing is written for it.
void Escludi(Anteprima &a, size_t voce);

struct EsitoRegistrazione {
    bool riuscito = true;
    bool cambiata = false;   // a card changed since it was read: prepare again
    QStringList errori;
    QStringList avvisi;
    int saldate = 0, nuove = 0;
    int parziali = 0; // cards split: the part paid settled, the rest a card of its own, open
};
// Writes the settled cards and the new ones, one change per year through the
// writer, after the day's automatic copy of each year. The lines to confirm
// write nothing. The new cards' numbers are set on their lines.
EsitoRegistrazione Registra(Anteprima &a, const CartellaProgramma &cartella, const QDateTime &adesso);

// A user's column profile saved in the settings file, by name.
std::optional<Profilo> LeggiProfilo(const CartellaProgramma &cartella, const QString &nome);
bool ScriviProfilo(const CartellaProgramma &cartella, const Profilo &p);
// A profile's name the settings file can hold as a section's: not empty, no
// "]" and no line end. ScriviProfilo writes no other.
bool NomeProfiloValido(const QString &nome);

} // namespace banca
