// The names banks give the columns of their tables, and the role of each.
#include "bank/intestazioni.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace banca {

// Folds a heading so that differently written forms of the same name compare equal. It keeps ASCII
// letters and digits, with capitals lowered. It drops the accents left over after decomposition
// and turns every other character into a blank. For example "Data  Valuta (€)" gives "data valuta"
// and "Operazióne" gives "operazione". A non-ASCII letter with no decomposition, such as "ß",
// becomes a blank.
QString PiegaIntestazione(const QString &t)
{
    // Called for cells of every line (a state, a section's title): plain
    // ASCII, the most of them, skips the decomposition.
    const bool ascii = std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() < 128; });
    // Form D splits "à" into "a" followed by a combining grave accent. The letter is kept and the
    // accent, a non-spacing mark, is dropped by the loop.
    const QString n = ascii ? t : t.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(n.size());
    for (const QChar c : n) {
        const char16_t u = c.unicode();
        // Only these ranges survive as they are. Capitals are lowered by arithmetic on the code
        // unit, so the result does not depend on the locale.
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            r += c;
        else if (u >= u'A' && u <= u'Z')
            r += QChar(char16_t(u - u'A' + u'a'));
        else if (u < 128 || c.category() != QChar::Mark_NonSpacing)
            r += u' ';
    }
    // Trims and collapses the blanks left by punctuation. A heading made only of symbols folds to
    // an empty string, and RuoloDi gives that Nessuno.
    return r.simplified();
}


Ruolo RuoloDi(const QString &intestazione)
{
    // Keys are compared with folded headings, so each key must already be in folded form: lower
    // case, no accents, single blanks. A key written otherwise would never match.
    static const std::map<QString, Ruolo> kNomi = {
        {QStringLiteral("data contabile"), Ruolo::Data},
        {QStringLiteral("data operazione"), Ruolo::Data},
        {QStringLiteral("data registrazione"), Ruolo::Data},
        {QStringLiteral("data contabilizzazione"), Ruolo::Data},
        {QStringLiteral("data movimento"), Ruolo::Data},
        {QStringLiteral("data mov"), Ruolo::Data},
        {QStringLiteral("data op"), Ruolo::Data},
        {QStringLiteral("data"), Ruolo::Data},
        {QStringLiteral("booking date"), Ruolo::Data},
        {QStringLiteral("date"), Ruolo::Data},
        {QStringLiteral("data valuta"), Ruolo::Valuta},
        {QStringLiteral("valuta"), Ruolo::ValutaAmbigua},
        {QStringLiteral("value date"), Ruolo::Valuta},
        {QStringLiteral("importo"), Ruolo::Importo},
        {QStringLiteral("importo eur"), Ruolo::Importo},
        {QStringLiteral("importo euro"), Ruolo::Importo},
        {QStringLiteral("importo in euro"), Ruolo::Importo},
        {QStringLiteral("importo movimento"), Ruolo::Importo},
        {QStringLiteral("amount"), Ruolo::Importo},
        {QStringLiteral("amount eur"), Ruolo::Importo},
        {QStringLiteral("data operaz"), Ruolo::Data},
        {QStringLiteral("data reg"), Ruolo::Data},
        {QStringLiteral("data registraz"), Ruolo::Data},
        {QStringLiteral("data cont"), Ruolo::Data},
        {QStringLiteral("data contab"), Ruolo::Data},
        {QStringLiteral("data val"), Ruolo::Valuta},
        {QStringLiteral("imp"), Ruolo::Importo},
        {QStringLiteral("descr"), Ruolo::Descrizione},
        {QStringLiteral("stato operazione"), Ruolo::Stato},
        {QStringLiteral("importo e"), Ruolo::Importo},
        {QStringLiteral("completed date"), Ruolo::Data},
        {QStringLiteral("data contabile valuta"), Ruolo::Data},
        {QStringLiteral("payee"), Ruolo::Controparte},
        {QStringLiteral("nome"), Ruolo::Controparte},
        {QStringLiteral("payment reference"), Ruolo::Descrizione},
        {QStringLiteral("tipologia"), Ruolo::Descrizione},
        {QStringLiteral("state"), Ruolo::Stato},
        {QStringLiteral("addebiti"), Ruolo::Addebiti},
        {QStringLiteral("addebito"), Ruolo::Addebiti},
        {QStringLiteral("addebiti euro"), Ruolo::Addebiti},
        {QStringLiteral("uscite"), Ruolo::Addebiti},
        {QStringLiteral("uscita"), Ruolo::Addebiti},
        {QStringLiteral("dare"), Ruolo::Addebiti},
        {QStringLiteral("importo dare"), Ruolo::Addebiti},
        {QStringLiteral("debit"), Ruolo::Addebiti},
        {QStringLiteral("accrediti"), Ruolo::Accrediti},
        {QStringLiteral("accredito"), Ruolo::Accrediti},
        {QStringLiteral("accrediti euro"), Ruolo::Accrediti},
        {QStringLiteral("entrate"), Ruolo::Accrediti},
        {QStringLiteral("entrata"), Ruolo::Accrediti},
        {QStringLiteral("avere"), Ruolo::Accrediti},
        {QStringLiteral("importo avere"), Ruolo::Accrediti},
        {QStringLiteral("credit"), Ruolo::Accrediti},
        {QStringLiteral("descrizione"), Ruolo::Descrizione},
        {QStringLiteral("descrizione operazione"), Ruolo::Descrizione},
        {QStringLiteral("descrizione operazioni"), Ruolo::Descrizione},
        {QStringLiteral("descrizione completa"), Ruolo::Descrizione},
        {QStringLiteral("descrizione estesa"), Ruolo::Descrizione},
        {QStringLiteral("causale"), Ruolo::Descrizione},
        {QStringLiteral("causale descrizione"), Ruolo::Descrizione},
        {QStringLiteral("operazione"), Ruolo::Descrizione},
        {QStringLiteral("dettagli"), Ruolo::Descrizione},
        {QStringLiteral("dettaglio"), Ruolo::Descrizione},
        {QStringLiteral("description"), Ruolo::Descrizione},
        {QStringLiteral("note"), Ruolo::Descrizione},
        {QStringLiteral("notes"), Ruolo::Descrizione},
        {QStringLiteral("memo"), Ruolo::Descrizione},
        {QStringLiteral("controparte"), Ruolo::Controparte},
        {QStringLiteral("beneficiario"), Ruolo::Controparte},
        {QStringLiteral("ordinante"), Ruolo::Controparte},
        {QStringLiteral("ordinante beneficiario"), Ruolo::Controparte},
        {QStringLiteral("beneficiario ordinante"), Ruolo::Controparte},
        {QStringLiteral("esercente"), Ruolo::Controparte},
        {QStringLiteral("stato"), Ruolo::Stato},
        {QStringLiteral("contabilizzazione"), Ruolo::Stato},
        {QStringLiteral("status"), Ruolo::Stato},
        {QStringLiteral("divisa"), Ruolo::Divisa},
        {QStringLiteral("currency"), Ruolo::Divisa},
        {QStringLiteral("iban"), Ruolo::Iban},
        {QStringLiteral("iban controparte"), Ruolo::Iban},
        {QStringLiteral("riferimento"), Ruolo::Riferimento},
        {QStringLiteral("riferimento banca"), Ruolo::Riferimento},
        {QStringLiteral("id operazione"), Ruolo::Riferimento},
        {QStringLiteral("cro"), Ruolo::Riferimento},
        {QStringLiteral("codice transazione"), Ruolo::Riferimento},
        {QStringLiteral("id transazione"), Ruolo::Riferimento},
        // A payment service's account (PayPal): what the account moved is
        // the net, the gross before its fee where no net is written.
        {QStringLiteral("netto"), Ruolo::Importo},
        {QStringLiteral("importo netto"), Ruolo::Importo},
        {QStringLiteral("net"), Ruolo::Importo},
        {QStringLiteral("lordo"), Ruolo::ImportoLordo},
        {QStringLiteral("gross"), Ruolo::ImportoLordo},
        {QStringLiteral("importo totale"), Ruolo::ImportoLordo},
        {QStringLiteral("importo lordo"), Ruolo::ImportoLordo},
        {QStringLiteral("oggetto"), Ruolo::Descrizione},
        {QStringLiteral("paid in"), Ruolo::Accrediti},
        {QStringLiteral("paid out"), Ruolo::Addebiti},
        {QStringLiteral("money in"), Ruolo::Accrediti},
        {QStringLiteral("money out"), Ruolo::Addebiti},
        {QStringLiteral("tipo"), Ruolo::Descrizione},
    };
    // Folded once; the exact lookup and the prefix search both use this form.
    const QString f = PiegaIntestazione(intestazione);
    // An exact name returns at once and skips the amount checks below. So "importo avere" is
    // Accrediti and "netto" is Importo whatever other words they hold.
    const auto i = kNomi.find(f);
    if (i != kNomi.end())
        return i->second;
    // "Data contabile (gg/mm/aaaa)", "Importo in euro (EUR)": the longest
    // known name the header begins with, a whole word.
    Ruolo r = Ruolo::Nessuno;
    // Length of the longest matching name so far. For "data valuta gg mm aaaa" both "data" (4) and
    // "data valuta" (11) match, and 11 wins, giving Valuta.
    qsizetype lunghezza = 0;
    for (const auto &[nome, ruolo] : kNomi)
        if (nome.size() > lunghezza && f.size() > nome.size() && f.startsWith(nome) && f[nome.size()] == u' ') {
            r = ruolo;
            lunghezza = nome.size();
        }
    // An amount's heading that names another amount than the line's: "Importo
    // in valuta" (the foreign amount of a card's line, often empty), "Importo
    // spedizione e imballaggio", "Importo mancia", "Importo commissioni".
    if (r == Ruolo::Importo || r == Ruolo::ImportoLordo || r == Ruolo::Addebiti || r == Ruolo::Accrediti) {
        // Traced: "importo in valuta" is not a key. The prefix "importo" gives Importo with
        // lunghezza 7, and then the word "valuta" found below returns ImportoEstero.
        static const QStringList kEstero = {QStringLiteral("valuta"), QStringLiteral("originale"), QStringLiteral("divisa"),
                                            QStringLiteral("currency"), QStringLiteral("original"), QStringLiteral("foreign")};
        // These words mark an amount that is not the line's own, such as a fee, a tip or a refund.
        // A heading with one of them gets no role, so its column is never read as the movement's
        // amount.
        static const QStringList kAltri = {QStringLiteral("spedizione"),
            QStringLiteral("imballaggio"), QStringLiteral("assicurazione"), QStringLiteral("mancia"),
            QStringLiteral("commissione"), QStringLiteral("commissioni"), QStringLiteral("tariffa"), QStringLiteral("imposta"),
            QStringLiteral("iva"), QStringLiteral("sconto"), QStringLiteral("fee"), QStringLiteral("fees"), QStringLiteral("tip"),
            QStringLiteral("shipping"), QStringLiteral("insurance"), QStringLiteral("tax"),
            // What was refunded of a sale: its own amount, zero on most lines.
            QStringLiteral("rimborsato"), QStringLiteral("rimborsata"), QStringLiteral("rimborsati"),
            QStringLiteral("rimborso"), QStringLiteral("rimborsi"), QStringLiteral("stornato"), QStringLiteral("storno"),
            QStringLiteral("refunded"), QStringLiteral("refund")};
        // "Importo in entrata" / "Importo in uscita" (a payment service's
        // account): one direction each, never the line's signed amount.
        static const QStringList kEntrata = {QStringLiteral("entrata"), QStringLiteral("entrate"),
            QStringLiteral("ricevuto"), QStringLiteral("ricevuti"), QStringLiteral("incassato"), QStringLiteral("accreditato"),
            QStringLiteral("incoming"), QStringLiteral("received")};
        static const QStringList kUscita = {QStringLiteral("uscita"), QStringLiteral("uscite"),
            QStringLiteral("pagato"), QStringLiteral("pagati"), QStringLiteral("speso"), QStringLiteral("addebitato"),
            QStringLiteral("outgoing"), QStringLiteral("spent")};
        // Another currency or another amount wins over a direction; a
        // heading that names both directions ("uscite/entrate") keeps its sign.
        bool entrata = false, uscita = false;
        // Only the words after the matched name are checked, scanning left to right, and the first
        // currency word or other-amount word decides. So "importo commissioni valuta" is Nessuno,
        // while "importo valuta commissioni" is ImportoEstero.
        for (const QString &parola : f.mid(lunghezza).split(u' ', Qt::SkipEmptyParts)) {
            if (kEstero.contains(parola))
                return Ruolo::ImportoEstero;
            if (kAltri.contains(parola))
                return Ruolo::Nessuno;
            entrata = entrata || kEntrata.contains(parola);
            uscita = uscita || kUscita.contains(parola);
        }
        // Only a signed amount is turned into one direction; Addebiti and Accrediti keep their
        // role. "importo in entrata" becomes Accrediti. "importo uscite entrate", which names both
        // directions, stays Importo, and so does a heading that names neither.
        if ((r == Ruolo::Importo || r == Ruolo::ImportoLordo) && entrata != uscita)
            return entrata ? Ruolo::Accrediti : Ruolo::Addebiti;
    }
    // Nessuno when no known name begins the heading. Roles other than amounts come back unchanged
    // from the prefix match.
    return r;
}


} // namespace banca
