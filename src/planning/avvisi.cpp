/*
 * Builds the reminders from two sources: the due cards of every year archive, filtered by the due
 * list's rule, and the VAT payments still pending. Both go into one list sorted by due date.
 * Put-off dates and the panel switch live in the settings file, keyed by each reminder's
 * reference, so DaMostrare reads the keys that Rinvia writes. Settling a card rewrites it through
 * the archive writer only if its bytes still hash to the impronta taken when the card was
 * collected. TestoNotifica turns the final list into one line of text.
 */
#include "planning/avvisi.h"

#include "base/ini.h"
#include "archive/valori.h"

#include "base/cp1252.h"
#include "archive/scansione.h"
#include "base/formato.h"
#include "base/testo.h"
#include "einvoice/importazione.h"
#include "lists/elenco.h"
#include "planning/anni.h"
#include "search/scadenze.h"
#include "settings/impostazioni.h"
#include "vat/liquidazione.h"

#include <algorithm>

#include <xxhash.h>

namespace avvisi {

namespace {

// A card's key is its year and number joined by a slash: "2025" and 14 give "2025/14".
QString Chiave(const QString &anno, qint64 numero) { return QStringLiteral("%1/%2").arg(anno).arg(numero); }

QString Campo(const RecordGrezzo &r, ::Campo c)
{
    const QByteArrayView v = r.Valore(c);
    // Card fields hold Windows-1252 bytes, and this decodes them to text.
    return cp1252::Decodifica(v.data(), v.size());
}

} // namespace

QString Avviso::Riferimento() const
{
    // A VAT payment has a versamento key and is named by it after "IVA ". A card is named by
    // year/number.
    return versamento.isEmpty() ? Chiave(anno, numero) : QStringLiteral("IVA ") + versamento;
}

Raccolta RaccogliAvvisi(const CartellaProgramma &cartella, const QDate &oggi)
{
    Raccolta rc;
    // Returning true keeps reading the year, so a card that is left out does not stop the scan.
    rc.nonLetti = pianificazione::ScandisciAnni(cartella, [&](const QString &anno, const RecordGrezzo &r) {
        // The same cards as the due list, left out for the same reasons.
        switch (scadenze::InElenco(r, oggi)) {
        case scadenze::Posto::Dentro:
            break;
        case scadenze::Posto::Fuori:
            return true;
        case scadenze::Posto::DataIlleggibile:
        case scadenze::Posto::SaldoIlleggibile:
            // Cards with an unreadable date or balance are counted rather than listed, so the
            // caller can report how many were left out.
            ++rc.illeggibili;
            return true;
        }
        Avviso a;
        a.anno = anno;
        a.numero = r.numero;
        // The dereference relies on a card placed Dentro having a readable due date.
        a.scadenza = *valori::Data(r.Valore(::Campo::DataSca));
        // A card due today is not overdue: only a date strictly before `oggi` counts.
        a.scaduta = a.scadenza < oggi;
        a.importo = Campo(r, ::Campo::ImportoSegnato);
        a.causale = Campo(r, ::Campo::Causale);
        TSchedaMovimento parti;
        parti.Entrata = Campo(r, ::Campo::Entrata);
        parti.Pagatore = Campo(r, ::Campo::Pagatore);
        parti.Beneficiario = Campo(r, ::Campo::Beneficiario);
        // Only the three fields that Controparte is given are copied into an otherwise blank card.
        a.controparte = fatture::Controparte(parti);
        // The hash covers the card's first kDimensione bytes as read. SegnaSaldata compares it
        // again against the bytes it finds under the writer's lock.
        a.impronta = XXH3_64bits(r.dati, TSchedaMovimento::kDimensione);
        rc.avvisi.push_back(std::move(a));
        return true;
    });
    // VAT payments are added after the scan of the cards, and any invoices that could not be read
    // for them are collected in erroriIva.
    for (const iva::Versamento &v : iva::VersamentiInSospeso(cartella, oggi, &rc.erroriIva)) {
        Avviso a;
        a.versamento = v.chiave;
        a.scadenza = v.scadenza;
        a.scaduta = v.scadenza < oggi;
        // A payment to the tax office is money going out, so its amount gets a leading minus, like
        // a card's signed expense.
        a.importo = QLatin1Char('-') + valori::TestoCentesimi(v.importo);
        a.causale = v.Testo();
        a.controparte = QStringLiteral("Erario (F24)");
        rc.avvisi.push_back(std::move(a));
    }
    // Sorted by due date first. Next comes the versamento key, which is empty for cards, so on the
    // same day cards come before VAT payments. Year and number break any remaining tie.
    std::stable_sort(rc.avvisi.begin(), rc.avvisi.end(), [](const Avviso &a, const Avviso &b) {
        if (a.scadenza != b.scadenza)
            return a.scadenza < b.scadenza;
        if (a.versamento != b.versamento)
            return a.versamento < b.versamento;
        if (a.anno != b.anno)
            return a.anno < b.anno;
        return a.numero < b.numero;
    });
    return rc;
}

QString Riga(const Avviso &a)
{
    // The reference and the date come from the program itself, while the three free texts come
    // from the card and need to be made visible.
    return QStringList{a.Riferimento(),
                       formato::TestoData(a.scadenza),
                       elenco::Visibile(a.importo),
                       elenco::Visibile(a.causale),
                       elenco::Visibile(a.controparte),
                       a.scaduta ? QStringLiteral("scaduta") : QStringLiteral("in scadenza")}
        .join(QLatin1Char('\t'));
}

bool PannelloAttivo(const CartellaProgramma &cartella)
{
    const QString v = impostazioni::Leggi(cartella.FileImpostazioni(), kSezione, QStringLiteral("PannelloAccesso"));
    // Any value other than "No", in any case and including an unset key, leaves the panel on.
    return v.compare(QLatin1String("No"), Qt::CaseInsensitive) != 0;
}

bool ImpostaPannello(const CartellaProgramma &cartella, bool attivo)
{
    return impostazioni::Scrivi(cartella.FileImpostazioni(), kSezione,
                                {{QStringLiteral("PannelloAccesso"), attivo ? kSi : kNo}});
}

QDate RinviataFino(const CartellaProgramma &cartella, const QString &anno, qint64 numero)
{
    const QString v = impostazioni::Leggi(cartella.FileImpostazioni(), kSezioneRinvii, Chiave(anno, numero));
    // A missing or unreadable date gives an invalid QDate, which means the card is not put off.
    return formato::LeggiData(v).value_or(QDate());
}

bool PortaRinvio(const CartellaProgramma &cartella, const QString &anno, qint64 da, qint64 a)
{
    const QDate fino = RinviataFino(cartella, anno, da);
    // When card `da` has no put-off date, nothing is written and the result is true. Otherwise
    // card `a` gets the same date under its own key.
    return !fino.isValid()
           || impostazioni::Scrivi(cartella.FileImpostazioni(), kSezioneRinvii, {{Chiave(anno, a), formato::TestoData(fino)}});
}

bool Rinvia(const CartellaProgramma &cartella, const Avviso &a, const QDate &oggi, int giorni)
{
    // Zero or negative days would put the card off to today or earlier, which DaMostrare would
    // show again at once, so such requests are refused.
    if (giorni < 1)
        return false;
    // The key is the reminder's reference, so a VAT payment is put off under its "IVA" name and a
    // card under year/number.
    return impostazioni::Scrivi(cartella.FileImpostazioni(), kSezioneRinvii,
                                {{a.Riferimento(), formato::TestoData(oggi.addDays(giorni))}});
}

std::vector<Avviso> DaMostrare(const CartellaProgramma &cartella, const Raccolta &r, const QDate &oggi)
{
    // The settings read once, however many reminders there are.
    const QHash<QString, QString> rinvii =
        ini::LeggiSezione(cartella.FileImpostazioni(), kSezioneRinvii, ini::kFileImpostazioni);
    std::vector<Avviso> v;
    for (const Avviso &a : r.avvisi) {
        // The lookup uses the lowercased reference. A date on or before `oggi` has run out and the
        // reminder shows again: a card put off to the 10th is hidden on the 9th and shown on the
        // 10th.
        const QDate fino = formato::LeggiData(rinvii.value(a.Riferimento().toLower())).value_or(QDate());
        if (!fino.isValid() || fino <= oggi)
            v.push_back(a);
    }
    return v;
}

archivio::Risultato SegnaSaldata(const CartellaProgramma &cartella, const Avviso &a)
{
    archivio::Risultato r;
    if (!a.versamento.isEmpty()) {
        // A VAT payment is marked paid with the system's current date.
        if (iva::SegnaVersato(cartella, a.versamento, QDate::currentDate()))
            r.esito = archivio::Esito::Riuscito;
        else
            r.motivo = QStringLiteral("impossibile scrivere le impostazioni del programma");
        return r;
    }
    const std::optional<QString> percorso = cartella.Archivio(a.anno);
    // Card numbers start at 1. A year with no archive, or a number below 1, fails before anything
    // is written.
    if (!percorso || a.numero < 1) {
        r.motivo = QStringLiteral("scheda non valida");
        return r;
    }
    // The card as the writer finds it under its lock, still as it was read
    // (else nothing is written), its flag alone written.
    archivio::Ritocchi x;
    x.numeri = {a.numero};
    x.ritocca = [&a](qint64, char *dati) {
        // The writer hands over the bytes it finds under its lock. If their hash differs from
        // impronta, the card changed after it was read, and the callback declines so the card is
        // left as it is.
        if (XXH3_64bits(dati, TSchedaMovimento::kDimensione) != a.impronta)
            return false;
        ScriviCampo(dati, ::Campo::Saldato, kSi);
        return true;
    };
    return archivio::RitoccaEAggiungi(*percorso, x, {});
}

QString TitoloNotifica() { return QStringLiteral("Finorda: pagamenti in scadenza"); }

QString TestoNotifica(const std::vector<Avviso> &avvisi)
{
    // The remaining reminders, those not overdue, are the ones still coming due.
    const auto scadute = std::count_if(avvisi.begin(), avvisi.end(), [](const Avviso &a) { return a.scaduta; });
    const qsizetype inScadenza = qsizetype(avvisi.size()) - scadute;
    QStringList parti;
    if (scadute)
        parti << (scadute == 1 ? QStringLiteral("1 pagamento scaduto") : QStringLiteral("%1 pagamenti scaduti").arg(scadute));
    if (inScadenza)
        parti << (inScadenza == 1 ? QStringLiteral("1 pagamento in scadenza")
                                  : QStringLiteral("%1 pagamenti in scadenza").arg(inScadenza));
    // The parts are joined by " e ": 2 overdue and 1 coming due give "2 pagamenti scaduti e 1
    // pagamento in scadenza.". An empty list gives just ".".
    return parti.join(QStringLiteral(" e ")) + QLatin1Char('.');
}

} // namespace avvisi
