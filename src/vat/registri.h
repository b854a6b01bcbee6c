#pragma once
// The VAT registers of a period, from the cards of the years involved: each
// invoice once (however many installment cards it made), read from the file
// kept with its cards, one line per line of its VAT summary; and the cards
// given their VAT by hand (a paper or foreign invoice). The firm is the seller
// of the sales register and the buyer of the purchase register; documents
// TD16-TD19 (reverse charge, purchases integrated by the firm itself) are in
// both. Credit notes (TD04, TD08) subtract.
//
// Keys in a card's note, read and written here:
//   "[IVA 22,00|220,00]"          VAT given by hand: rate (or nature "N2.2") and
//                                 tax; "[IVA 22,00|220,00|1000,00]" with the
//                                 taxable amount too (else the card's amount
//                                 less the tax, or with several keys the tax
//                                 over the rate). More keys: more rates.
//   "[PAGAMENTO GG/MM/AAAA]"     the day the card was paid: the VAT of an
//                                 invoice with deferred VAT (EsigibilitaIVA
//                                 "D") is due then. A card settled by a bank
//                                 statement says the day of the bank line
//                                 ("Saldata con l'estratto conto del ...").
#include "base/cartella.h"
#include "settings/impostazioni.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace iva {

// A month (mese 1-12), a quarter (trimestre 1-4) or, with neither, the year.
struct Periodo {
    int anno = 0;
    int mese = 0;
    int trimestre = 0;
    QDate Inizio() const;
    QDate Fine() const;
    bool Contiene(const QDate &d) const { return d >= Inizio() && d <= Fine(); }
    // "marzo 2026", "2° trimestre 2026", "anno 2026".
    QString Nome() const;
};

enum class Registro { Vendite, Acquisti };
QString NomeRegistro(Registro r); // "vendite", "acquisti"

// One line of a register: one line of an invoice's VAT summary.
struct RigaIva {
    Registro registro = Registro::Vendite;
    QDate data;                 // the document's date
    QString numero;
    QString tipo;               // TipoDocumento, "TD01"; empty for VAT given by hand
    QString controparte;
    QString identificativo;     // partita IVA (foreign ones with their country), else codice fiscale
    QString aliquota;           // "22,00", or the nature "N2.2"
    qint64 imponibile = 0;      // cents, negative for a credit note
    qint64 imposta = 0;
    QChar esigibilita = u'I';   // I immediate, D deferred, S split payment
    bool integrazione = false;  // TD16-TD19: the tax is both due and deductible
    bool aMano = false;         // given by hand on the card
    int detraibile = 100;       // per cent of the tax deductible (purchases), by the card's category
    QString categoria;
    QString origine;            // the first card: "2026/14"
    QString file;               // the invoice's file in the attachments folder
    // A deferred invoice's payments: the day and the share (cents of the
    // invoice paid that day over all its cards' cents). Empty: not paid.
    struct Incasso {
        QDate giorno;
        qint64 centesimi = 0;
    };
    std::vector<Incasso> incassi;
    qint64 centesimiCarte = 0;  // all its cards' cents, the whole of the shares
};

struct Registri {
    std::vector<RigaIva> righe;  // the sales register, then the purchases, each in date order
    QStringList errori;          // invoices or years that could not be read (named); the rest still counted
    QStringList avvisi;          // VAT summaries that do not add up to the document's total, and the like
};

// The per cent of the tax deductible for a category (100 unless set).
int PercentualeDetraibile(const CartellaProgramma &cartella, const QString &categoria);
bool ImpostaPercentualeDetraibile(const CartellaProgramma &cartella, const QString &categoria, int percento);

// Every register line of the invoices dated in years [daAnno, aAnno], read
// from those years' archives (and, for deferred VAT paid later, the payments
// found on their cards). `ditta` tells the sales from the purchases. With
// `finoAl`, the invoices dated after it are left unread (nothing before that
// day depends on them).
Registri LeggiRegistri(const CartellaProgramma &cartella, const impostazioni::Ditta &ditta, int daAnno, int aAnno,
                       const QDate &finoAl = {});

// The lines of `r` dated in the period, in register then date order.
std::vector<RigaIva> DelPeriodo(const Registri &r, const Periodo &p);

// "vendite<TAB>18/03/2026<TAB>12<TAB>Alfa S.r.l.<TAB>IT01234567897<TAB>22,00<TAB>1000,00<TAB>220,00"
QString Riga(const RigaIva &r);

// The keys of VAT given by hand in a note, and the day paid.
struct IvaAMano {
    QString aliquota;           // "22,00" or "N2.2"
    qint64 imposta = 0;
    std::optional<qint64> imponibile;
};
std::vector<IvaAMano> IvaNellaNota(QByteArrayView nota);
std::optional<QDate> PagamentoNellaNota(QByteArrayView nota);
// The note with its VAT keys replaced by `voci` (none: removed), the user's
// text kept.
QString NotaConIva(const QString &nota, const std::vector<IvaAMano> &voci);
// The note with its day paid "[PAG GG/MM/AAAA]" set (an invalid date: removed).
QString NotaConPagamento(const QString &nota, const QDate &giorno);
// The tax held in a gross amount at a rate ("22,00"): lordo * rate / (100 + rate),
// rounded to the cent; 0 for a nature.
qint64 ImpostaDaLordo(qint64 lordo, const QString &aliquota);
// "22" "22.0" "22,00" -> "22,00"; "n2.2" -> "N2.2"; empty when neither a rate (0-100) nor a nature N1-N7.
QString AliquotaONatura(const QString &testo);

} // namespace iva
