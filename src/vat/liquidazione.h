#pragma once
// The periodic VAT settlement of a year, month by month or quarter by
// quarter, from the registers (vat/registri.h):
//
//   VAT due (esigibile)     the sales' tax of the period, without the
//                           split-payment invoices ("S", paid by the public
//                           buyer); a deferred invoice ("D") counts on the
//                           days its cards were paid (a share each), at the
//                           latest a year after its date; reverse charge
//                           (TD16-TD19) counts here and below alike
//   VAT deductible          the purchases' tax of the period, each line at
//                           the per cent of its card's category (100 unless set)
//   debt carried            a result owed not above the threshold (100,00 €)
//                           is carried to the next period while that period
//                           is paid by the carry's limit date (16 December);
//                           else it is paid by that date
//   credit carried          a credit of the period before, within the year
//   interest                quarterly filers: 1% of what the quarter itself
//                           owes, the fourth quarter too
//   advance (acconto)       in the last period of the year: 88% of what the
//                           last period of the year before owed before its
//                           own advance (historic method), when 103,29 € or more
//   result                  owed (paid by the due date with its F24 code)
//                           or a credit.
//
// The due dates move to the next working day of the program's calendar:
// monthly the 16th of the month after (6001-6012), quarterly 16 May,
// 20 August, 16 November and, with the annual balance, 16 March (6031-6033,
// 6099; the annual balance's minimum is 10,33 €); the advance 27 December
// (6013 monthly, 6035 quarterly). The year's first period starts with no
// credit: a credit of the year before goes through the annual return.
#include "base/cartella.h"
#include "settings/impostazioni.h"
#include "vat/registri.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace iva {

enum class Cadenza { Mensile, Trimestrale };

struct Regole {
    Cadenza cadenza = Cadenza::Mensile;
    qint64 sogliaRiporto = 10000;  // cents: an amount owed up to this is carried
    int giornoLimite = 16, meseLimite = 12; // the carried amount is paid by this day of the year at the latest
};
// The rules set for the folder: the firm's cadence (monthly unless set) and
// the carry's threshold and limit date.
Regole LeggiRegole(const CartellaProgramma &cartella);
bool ScriviCadenza(const CartellaProgramma &cartella, Cadenza c);
std::optional<Cadenza> CadenzaDaTesto(const QString &t); // "mensile", "trimestrale"
QString TestoCadenza(Cadenza c);

struct Liquidazione {
    Periodo periodo;
    qint64 operazioniAttive = 0;   // VP2: the sales' taxable amounts
    qint64 operazioniPassive = 0;  // VP3: the purchases' taxable amounts
    qint64 esigibile = 0;          // VP4
    qint64 detraibile = 0;         // VP5
    qint64 debitoPrecedente = 0;   // VP7
    qint64 creditoPrecedente = 0;  // VP8
    qint64 interessi = 0;          // VP12
    qint64 acconto = 0;            // VP13
    qint64 risultato = 0;          // VP14: above 0 owed, below 0 a credit
    bool riportata = false;        // owed, not above the threshold, carried to the next period
    bool sottoMinimo = false;      // the annual balance's minimum not reached: nothing to pay
    QDate scadenza;                // when owed and paid: by when
    QString codice;                // its F24 code
    // VP6: the tax of the period, owed or a credit.
    qint64 Saldo() const { return esigibile - detraibile; }
    bool DaVersare() const { return risultato > 0 && !riportata && !sottoMinimo; }
    int Modulo() const;            // the LIPE module's period: the month, or the quarter (the fourth of a quarterly filer is 5)
};

// The December advance of a year: what is owed and by when, with its code;
// nullopt when nothing is owed.
struct Acconto {
    qint64 importo = 0;
    QDate scadenza;
    QString codice;
};

struct Anno {
    int anno = 0;
    Cadenza cadenza = Cadenza::Mensile;
    std::vector<Liquidazione> periodi;   // 12 months or 4 quarters
    std::optional<Acconto> acconto;
    Registri registri;                   // of the year (and the deferred invoices of the year before)
};

// The due date of a period's payment, before moving to a working day, and its code.
QDate ScadenzaDi(const Periodo &p, Cadenza c);
QString CodiceTributo(const Periodo &p, Cadenza c);

// Settles every period of `anno` from the registers read for it (the year
// and, for deferred VAT paid in it, the year before); the advance from the
// year before's last period, settled the same way, when `conAcconto`.
// With `finoAl`, the invoices dated after it are not read: the periods up to
// that day are settled in full, the later ones are not to be shown.
Anno Liquida(const CartellaProgramma &cartella, const impostazioni::Ditta &ditta, int anno, bool conAcconto = true,
             const QDate &finoAl = {});
// The same over registers already read (for the tests and the screen):
// `precedente`, the last period of the year before, owed before its advance.
Anno LiquidaRighe(const Registri &r, int anno, const Regole &regole, qint64 precedente);

// The settlement of one period of the year (a month or a quarter of the cadence).
const Liquidazione *Trova(const Anno &a, const Periodo &p);

// "VOCE<TAB>IMPORTO" lines as finorda-cli iva prints them.
QStringList RigheLiquidazione(const Liquidazione &l, Cadenza c);

// The settlements that owe money and are not marked paid: reminders.
struct Versamento {
    QString chiave;     // "2026-T2", "2026-M05", "2026-acconto"
    QString descrizione; // "IVA 2° trimestre 2026"
    qint64 importo = 0;
    QDate scadenza;
    QString codice;
    // "IVA 2° trimestre 2026: 1.234,56 € entro il 20/08/2026, codice tributo 6032"
    QString Testo() const;
};
std::vector<Versamento> DaVersare(const Anno &a);
// The payments due of the years of the folder that are not marked paid, up
// to `oggi` plus the notice days; years that cannot be read are named in `errori`.
std::vector<Versamento> VersamentiInSospeso(const CartellaProgramma &cartella, const QDate &oggi,
                                            QStringList *errori = nullptr);
bool Versato(const CartellaProgramma &cartella, const QString &chiave);
// A bank debit that pays a VAT payment due: its text names "F24" or "DELEGA"
// and its amount is exactly the payment's, booked from 30 days before the
// due date on. Each line pays one payment, each payment is paid once; the
// payments so paid are marked paid, and returned.
struct Addebito {
    QDate giorno;
    qint64 centesimi = 0;   // the amount paid, above 0
    QString testo;
};
std::vector<Versamento> SegnaPagatiDallaBanca(const CartellaProgramma &cartella, const std::vector<Addebito> &addebiti);
bool SegnaVersato(const CartellaProgramma &cartella, const QString &chiave, const QDate &giorno);

} // namespace iva
