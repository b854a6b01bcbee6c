#pragma once
// The neutral bank statement: what every statement reader gives, whatever the
// file's format. Nothing here knows the archive; the reconciliation
// (bank/riconciliazione.h) turns these lines into settled or new cards.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace xml {
struct Limiti;
}

namespace banca {

// One line of a statement, as the bank tells it.
struct Riga {
    QDate contabile;          // booking date
    QDate valuta;             // value date (may be invalid: not given)
    qint64 centesimi = 0;     // the amount in cents, positive for a credit
    QString controparte;      // who paid (a credit) or was paid (a debit)
    bool nomeDalTesto = false; // the counterparty guessed from the text: the file has no field for it
    QString ibanControparte;
    QString testo;            // the remittance text and the bank's description
    QString riferimentoBanca; // the bank's own reference of the line
    QString endToEnd;         // the payer's end-to-end id
    QString causaleCbi;       // the CBI or bank transaction code
    QString mandato;          // a direct debit's mandate
    bool inAttesa = false;    // not booked yet (pending, authorised)
    QString errore;           // the line cannot be taken (its amount is not a number, ...)
};

struct Saldo {
    bool presente = false;
    qint64 centesimi = 0;
    QDate data;
};

struct Estratto {
    QString formato;   // "camt.053.001.02", "CBI RH", "CSV Fineco", "OFX", ...
    QString iban;      // the account
    QString divisa = QStringLiteral("EUR");
    // A table of an account outside the euro that does not say its currency.
    bool divisaIgnota = false;
    Saldo iniziale, finale;
    std::vector<Riga> righe;
};

// What one file gives: its statements, or why it was refused whole, and
// the warnings that do not refuse it (a balance that does not add up).
struct Lettura {
    std::vector<Estratto> estratti;
    QString errore;
    QStringList avvisi;
    // Statements of the file left out (not in euro), each with why: the file's
    // other statements are read; the command exits 1.
    QStringList scartati;
    // What the reading built and no longer needs (a large statement's tree),
    // for the caller to let go where it costs least; empty when nothing.
    std::shared_ptr<const void> resti;
    bool Letta() const { return errore.isEmpty(); }
};

// A user's column profile for the tables of banks not known by their header:
// which column (numbered from 1, 0: none) holds what.
struct Profilo {
    QString nome;
    int data = 0, valuta = 0, importo = 0, addebiti = 0, accrediti = 0, descrizione = 0, controparte = 0,
        stato = 0;
    // The column that tells a debit from a credit when the amount has no sign of its own ("Af"/"Bij", "D"/"C",
    // "Addebito"/"Accredito", "-"/"+").
    int segno = 0;
    // The column of each line's currency ("EUR", "CHF"): a line in another
    // currency leaves its statement out, as a header that names one does.
    int divisa = 0;
    bool Valido() const { return data > 0 && (importo > 0 || addebiti > 0 || accrediti > 0); }
    // No column named for two of the dates, the amounts, the sign and the currency.
    bool ColonneDistinte() const
    {
        const int c[] = {data, valuta, importo, addebiti, accrediti, segno, divisa};
        for (size_t i = 0; i < std::size(c); ++i)
            for (size_t j = i + 1; j < std::size(c); ++j)
                if (c[i] > 0 && c[i] == c[j])
                    return false;
        return true;
    }
};

// Reads a statement file of any known format, told by its content (the name
// only helps). Statements in a currency other than euro are refused; the
// opening balance plus the lines against the closing balance is checked and
// a difference is a warning. `profilo` (may be null) names the columns of a
// table whose header is not known.
Lettura Leggi(QByteArray dati, const QString &nome, const Profilo *profilo = nullptr);

// The readers, each for its own format; Leggi picks among them.
Lettura LeggiCamt(const QByteArray &dati);      // ISO 20022 camt.052/053/054 and the CBI envelope
Lettura LeggiCbiRh(const QByteArray &dati);     // CBI "rendicontazione movimenti" (RH)
Lettura LeggiOfx(const QByteArray &dati);       // OFX 1.x (SGML) and 2.x (XML), QFX
Lettura LeggiMt940(const QByteArray &dati);     // SWIFT MT940 (and MT942), with or without the SWIFT blocks
bool PareMt940(const QByteArray &dati);         // a ":20:" line start, then ":25:", ":60F:", ":61:", ...
Lettura LeggiCsv(QByteArray dati, const Profilo *profilo = nullptr);
// UTF-16 (what Windows programs save as "Unicode text"), little or big
// endian: told by its byte order mark, or without one by the zero bytes that
// every character of the Latin alphabet leaves on the same side.
std::optional<QStringDecoder::Encoding> CodificaUtf16(const QByteArray &dati);
Lettura LeggiXlsx(const QByteArray &dati, const Profilo *profilo = nullptr);
Lettura LeggiXls(const QByteArray &dati, const Profilo *profilo = nullptr);  // BIFF, through libfreexl
Lettura LeggiHtml(const QByteArray &dati, const Profilo *profilo = nullptr); // an HTML table saved as ".xls"
// The rows of a spreadsheet's first sheet (XLSX, XLS, or an HTML table saved
// as ".xls"), as the readers above take them; nullopt for any other file.
// `errore` says why a spreadsheet could not be read.
std::optional<std::vector<QStringList>> RigheDelFoglio(const QByteArray &dati, QString &errore);
std::vector<QStringList> RigheXlsx(const QByteArray &dati, QString &errore);
std::vector<QStringList> RigheXls(const QByteArray &dati, QString &errore);
std::vector<QStringList> RigheHtml(const QByteArray &dati, QString &errore);
// A spreadsheet read by `righe` into a statement: its error, else DaTabella.
Lettura DaFoglio(std::vector<QStringList> (*righe)(const QByteArray &, QString &), const QByteArray &dati,
                 const QString &formato, const Profilo *profilo);
bool PareHtml(const QByteArray &dati);
// How a bank's XML is read (base/xml.h): a DOCTYPE passes, what it declares
// never expanded; a broken document is "XML non valido (motivo, riga N)".
const xml::Limiti &LimitiXml();

// A table of texts (the rows of a CSV or of a spreadsheet's first sheet)
// into a statement: the header found below any preamble, known layouts
// recognised by it, or the columns of `profilo`.
Lettura DaTabella(const std::vector<QStringList> &righe, const QString &formato, const Profilo *profilo = nullptr);

// Helpers shared by the readers, tested on their own.
// "1.234,56", "-1,234.56", "1234.5", "12,00-", "(12,00)", "+5" in cents;
// nullopt for anything that is not a number ("$120", "", "12,3,4").
// `virgola`: how a lone separator followed by three digits reads (true: the
// comma is the decimal separator, as in Italian downloads).
std::optional<qint64> CentesimiDaTesto(const QString &testo, bool virgola = true);
// "31/12/25", "31/12/2025", "31-12-2025", "31.12.2025", "2025-12-31",
// "20251231", or a spreadsheet serial number ("46022"); invalid otherwise.
QDate DataDaTesto(const QString &testo, bool seriale = false);
// Amount as the command line prints it: "+1234,56", "-12,00".
// The IBAN folded: letters and digits, upper case.
QString Iban(const QString &testo);

} // namespace banca
