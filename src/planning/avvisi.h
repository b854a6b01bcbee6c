#pragma once
// Reminders across years: every card of every year archive of the folder that
// is not settled and whose due date minus its days of notice has come, read
// by the rule of the due list (search/scadenze.h), sorted by due date (so the
// overdue ones first). The reminders panel at login and `finorda-cli avvisi`
// show the same cards; "Ricorda tra N giorni" is kept in the settings, the
// card itself unchanged; "Segna saldata" goes through the year's writer, over
// the bytes that were read.
#include "archive/scrittore.h"
#include "base/cartella.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace avvisi {

struct Avviso {
    QString anno;
    qint64 numero = 0;
    QDate scadenza;
    bool scaduta = false;   // the due date is before today
    QString importo;        // the signed amount as the card holds it ("-850,00")
    QString causale;
    QString controparte;    // who pays an income, who is paid an expense
    quint64 impronta = 0;   // a hash of the card's bytes as read: settling it finds it still so
    // A VAT payment due rather than a card: its key ("2026-T2", vat/liquidazione.h),
    // marked paid in the settings instead of settling a card.
    QString versamento;
    // "2025/14", or "IVA 2026-T2": how the lists name it and the settings keep it put off.
    QString Riferimento() const;
};

struct Raccolta {
    std::vector<Avviso> avvisi;
    int illeggibili = 0;      // cards left out as the due list leaves them out: an unsettled card whose due date
                              // or notice days cannot be read, a card due whose Saldato is neither "Sì" nor "No"
    QStringList nonLetti;     // years whose archive could not be read
    QStringList erroriIva;    // invoices that could not be read for the VAT payments due
};

// Every due card of every year of the folder on `oggi`, and the VAT payments
// due (those whose due date comes within 15 days, not marked paid: once the
// firm's identity is set). Nothing is created.
Raccolta RaccogliAvvisi(const CartellaProgramma &cartella, const QDate &oggi);

// "2025/14<TAB>31/01/2026<TAB>-850,00<TAB>causale<TAB>controparte<TAB>scaduta" (or "in scadenza"),
// control characters of the texts made visible (a tab as \t) so that the line
// keeps its six columns.
QString Riga(const Avviso &a);

// The settings: whether the panel is shown after login, and the cards put off.
bool PannelloAttivo(const CartellaProgramma &cartella);
bool ImpostaPannello(const CartellaProgramma &cartella, bool attivo);
// The day until which card `numero` of `anno` is put off (invalid: none).
QDate RinviataFino(const CartellaProgramma &cartella, const QString &anno, qint64 numero);
// Card `a` of `anno` put off as long as card `da` is (the rest of a card
// split by a partial payment); true when nothing had to be written.
bool PortaRinvio(const CartellaProgramma &cartella, const QString &anno, qint64 da, qint64 a);
// Puts the card off: the panel shows it again from `oggi` + `giorni` on.
bool Rinvia(const CartellaProgramma &cartella, const Avviso &a, const QDate &oggi, int giorni);
// The reminders the panel shows on `oggi`: those not put off beyond it.
std::vector<Avviso> DaMostrare(const CartellaProgramma &cartella, const Raccolta &r, const QDate &oggi);

// Marks the card settled through the year's writer, over the bytes read; the
// card is otherwise as it was. A VAT payment is marked paid in the settings.
archivio::Risultato SegnaSaldata(const CartellaProgramma &cartella, const Avviso &a);

// What a notification of the desktop says: a title and one line.
QString TitoloNotifica();
QString TestoNotifica(const std::vector<Avviso> &avvisi);

inline const QString kSezione = QStringLiteral("Scadenze");
inline const QString kSezioneRinvii = QStringLiteral("Scadenze rinviate");

} // namespace avvisi
