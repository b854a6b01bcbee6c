#pragma once
// The export of a year: the grid of every card (21 columns, one row per card)
// and the document written from it, an HTML table with the spreadsheet
// namespaces of Excel, in Windows-1252, all on one line.
#include "archive/scansione.h"

#include "base/cartella.h"
#include "base/messaggi.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QPair>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace esporta {

struct Colonna {
    const char *nome;     // objectName of the grid column
    QString intestazione; // its header
    int larghezza;        // its width on screen
};
inline constexpr int kNumeroColonne = 21;
// colNum, colTipo, colData, ... colSaldato, in grid order.
extern const std::array<Colonna, kNumeroColonne> kColonne;
inline constexpr int kColonnaNumero = 0;
inline constexpr int kColonnaTipo = 1;
inline constexpr int kColonnaNote = 18;
inline constexpr int kColonnaSaldato = 20;
// The grid's rows before it is filled, and its rows for an empty archive.
inline constexpr int kRigheIniziali = 10;

// The rows of the grid, compact: the cells of all rows in one Windows-1252
// buffer, each row's cell ends as offsets within the row.
class Griglia
{
public:
    Griglia(); // kRigheIniziali empty rows

    qsizetype Righe() const { return static_cast<qsizetype>(m_inizio.size()) - 1; }
    // The cell's text (trimmed), decoded.
    QString Cella(qsizetype riga, int colonna) const;
    // The cell's bytes as the document writes them.
    QByteArrayView CellaGrezza(qsizetype riga, int colonna) const;

    // n empty rows and nothing else.
    void Azzera(qsizetype righe);
    // Appends the row of a card: its number, its type, its fields trimmed.
    void Accoda(const RecordGrezzo &r);
    // Appends an empty row.
    void AccodaVuota();
    void Riserva(qsizetype righe);

private:
    QByteArray m_testo;
    std::vector<qint64> m_inizio;   // where each row begins in m_testo; one more for the end
    std::vector<quint16> m_fine;    // end of each cell within its row
};

// The card's type as column 1 shows it: "Entrata" when Entrata is "Sì",
// "Uscita" when it is "No", empty otherwise.
QByteArrayView Tipo(const RecordGrezzo &r);

// Fills the grid from the archive: one row per card in archive order; an
// empty archive leaves kRigheIniziali empty rows. When the archive cannot be
// opened the grid keeps its initial empty rows; when it fails while being
// read the rows read so far stay and the rest of its cards are empty rows.
// False on either failure.
bool Carica(const QString &percorso, Griglia &g, bool creaSeManca = true);

// The grid as RFC 4180 CSV in UTF-8: the headers of the columns from the
// type on (the card's number first), then a line per card; empty rows left out.
QByteArray Csv(const Griglia &g);

// True when a table's row holds every header of the export (from the type
// on, in any order and case): the row that heads a year exported by the
// program, which no bank writes.
bool IntestazioneDellEsportazione(const QStringList &riga);
// A target that asks for CSV by its name (".csv").
bool NomeCsv(const QString &file);

// Cells the user has changed (Note and Saldato), by (row, column).
using Modifiche = QHash<QPair<qsizetype, int>, QString>;

// Writes the document of the grid to `out`. `progresso`, when given, hears the
// number of rows written now and then and stops the writing by returning false.
// False when writing fails or is stopped.
bool Scrivi(const Griglia &g, const Modifiche &modifiche, QIODevice &out,
            const std::function<bool(qsizetype fatte)> &progresso = {});
// Writes the document into `file`, replacing it whole once it is all on the
// disk; on any failure (a full disk included) the old file stays as it was,
// the answer is false and `motivo`, when given, tells the system's reason
// (empty when the writing was stopped by `progresso`).
bool ScriviFile(const Griglia &g, const Modifiche &modifiche, const QString &file,
                const std::function<bool(qsizetype fatte)> &progresso = {}, QString *motivo = nullptr);
// The document of an archive with no cell changed, streamed straight from the
// scan: the same bytes as Carica followed by Scrivi. False as Carica would be.
bool DaArchivio(const QString &percorso, QIODevice &out, bool creaSeManca = true);

enum class EsitoEsportazione { Scritto, ArchivioIlleggibile, UscitaFallita };
// The same for the command line: nothing at all is written when the archive
// cannot be read, and a failure of the output is told apart from one of the archive.
EsitoEsportazione Documento(const QString &percorso, QIODevice &out, bool creaSeManca = true);

// True when writing the export at `destinazione` would replace a file the
// program keeps: an annual archive (wherever it lies), the password file, the
// settings, the program's own files, anything in the attachments folder,
// whether named directly or through a link.
// (The program's own files: FileDelProgramma of base/salvataggio.h.)
// Told when the export's target is a file the program keeps: nothing written.
Messaggio MessaggioDestinazioneVietata(const QString &destinazione);

// A cell's text as the document holds it: & < > written as entities.
void AccodaEscape(QByteArray &out, QByteArrayView testo);

inline const QString kDidascalia = QStringLiteral(" Esporta archivio movimenti in Microsoft Excel");
inline const QString kNomeFoglio = QStringLiteral("Riepilogo annuale movimenti");
inline const QString kDomandaEsporta = QStringLiteral(
    "L'esportazione dei dati in Excel pu\u00F2 richiedere diversi minuti a seconda del numero di schede "
    "presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?");
inline const QString kDomandaApri = QStringLiteral(
    "Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file di Excel?");
inline const QString kErrore = QStringLiteral(
    "Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi che il file di Excel non sia "
    "gi\u00E0 aperto.");
inline const QString kTitoloGuida = QStringLiteral("Esportazione archivio movimenti in Microsoft Excel.");
extern const QString kTestoGuida;
inline const QString kSuggerimentoIniziale = QStringLiteral("Esportazione archivio in Microsoft Excel.");
inline const QString kSuggerimentoEsporta = QStringLiteral("Esporta l'archivio in formato Microsoft Excel.");
inline const QString kSuggerimentoGuida =
    QStringLiteral("Visualizza la pagina della guida sensibile al contesto.");
inline const QString kSuggerimentoEsci = QStringLiteral("Esci da questo ambiente di lavoro.");
inline const QString kAvanzamento = QStringLiteral("Esportazione delle schede in corso...");
inline const QString kAnnullaAvanzamento = QStringLiteral("Annulla");

} // namespace esporta
