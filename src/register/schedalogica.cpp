/*
 * Holds the movement card's rules apart from the screen and the archive: the blank card, the
 * duplicate, the conversion to and from the stored record, and the checks before saving.
 * PerLoSchermo and PerLArchivio both trim every field listed in kCampiScheda through its member
 * pointer. PerLArchivio also builds the signed amount and writes the three flags as kSi/kNo texts,
 * which ValoreFlag reads back. Controlla runs its checks in a fixed order and returns only the
 * first failure, with the objectName of the field to focus. ControlloPerLaPorta reuses Controlla
 * for a one-line verdict and adds a check that the signed amount matches the amount and its flag.
 */
#include "register/schedalogica.h"

#include "base/formato.h"
#include "base/testo.h"

namespace schedalogica {

// Starts from a default card, so only the fields listed in kCampiScheda are carried over
// (trimmed); any member not listed stays at its default.
TSchedaMovimento PerLoSchermo(const TSchedaMovimento &record)
{
    TSchedaMovimento s;
    for (const CampoScheda &c : kCampiScheda)
        s.*c.membro = testo::Trimmed(record.*c.membro);
    return s;
}

// The comparison is exact after trimming, so any other spelling or case, and the empty text, give
// nullopt.
std::optional<bool> ValoreFlag(const QString &t)
{
    const QString v = testo::Trimmed(t);
    if (v == kSi)
        return true;
    if (v == kNo)
        return false;
    return std::nullopt;
}

QString TestoFlag(bool si) { return si ? kSi : kNo; }

TSchedaMovimento Vuota(const QDate &oggi)
{
    TSchedaMovimento s;
    s.Data = formato::TestoData(oggi);
    s.Preavviso = QStringLiteral("0");
    s.Importo = QStringLiteral("0,00");
    s.Entrata = kSi;
    s.Uscita = kNo;
    s.Saldato = kNo;
    return s;
}

// Causale, amount, parties, notice and the income/expense flags are kept; only the fields below
// are reset.
void Duplica(TSchedaMovimento &s, const QDate &oggi)
{
    s.Saldato = kNo;
    s.Data = formato::TestoData(oggi);
    s.DataSca.clear();
    s.File01.clear();
    s.File02.clear();
    s.File03.clear();
    s.Desc01.clear();
    s.Desc02.clear();
    s.Desc03.clear();
}

// The card is taken by value, so the caller's copy is untouched. Income wins when both options are
// true; with neither, the signed amount is empty. Example: income with amount "12,50" gives
// "+12,50".
TSchedaMovimento PerLArchivio(TSchedaMovimento card, bool entrata, bool uscita, bool saldato)
{
    for (const CampoScheda &c : kCampiScheda)
        card.*c.membro = testo::Trimmed(card.*c.membro);
    if (entrata)
        card.ImportoSegnato = (QLatin1Char('+') + card.Importo).left(15);
    else if (uscita)
        card.ImportoSegnato = (QLatin1Char('-') + card.Importo).left(15);
    else
        card.ImportoSegnato.clear();
    card.Entrata = TestoFlag(entrata);
    card.Uscita = TestoFlag(uscita);
    card.Saldato = TestoFlag(saldato);
    return card;
}

namespace {

// Warning-type message; the text is decoded as UTF-8 because the literals contain accented
// letters.
Rifiuto Manca(const char *testoMessaggio, const char *campo)
{
    return {{TipoMessaggio::Avviso, QString::fromUtf8(testoMessaggio)}, QString::fromLatin1(campo)};
}

Rifiuto DataInesistente(const QString &data, const char *campo)
{
    return {{TipoMessaggio::Semplice,
             QStringLiteral("Attenzione: la data ") + data + QStringLiteral(" non esiste.")
                 + QStringLiteral("\n\r\n\r")
                 + QStringLiteral("Per poter salvare la scheda \u00E8 necessario indicare una data valida nel formato gg/mm/aaaa.")},
            QString::fromLatin1(campo)};
}

// An unknown name gives 0, and with capacity 0 ImportoEntraNellArchivio fails for every amount,
// the empty one included.
int Capacita(const char *nome)
{
    for (const CampoScheda &c : kCampiScheda)
        if (qstrcmp(c.nome, nome) == 0)
            return c.capacita;
    return 0;
}

} // namespace

// The +1 is the sign that PerLArchivio puts before the amount in ImportoSegnato.
bool ImportoEntraNellArchivio(const QString &importo)
{
    const QString t = testo::Trimmed(importo);
    return t.size() <= Capacita("Importo") && t.size() + 1 <= Capacita("ImportoSegnato");
}

// Order: causale, date, a real date, due date, a real due date, notice, amount size, payer,
// beneficiary. The notice is only required to be non-empty here, not numeric.
std::optional<Rifiuto> Controlla(const TSchedaMovimento &card)
{
    const auto vuoto = [](const QString &s) { return testo::Trimmed(s).isEmpty(); };
    if (vuoto(card.Causale))
        return Manca("Attenzione: per salvare la scheda è necessario indicare la causale del pagamento.", "txtCausale");
    if (vuoto(card.Data))
        return Manca("Attenzione: per salvare la scheda è necessario indicare la data di registrazione dell'operazione.", "txtData");
    if (!formato::LeggiData(testo::Trimmed(card.Data)))
        return DataInesistente(testo::Trimmed(card.Data), "txtData");
    if (vuoto(card.DataSca))
        return Manca("Attenzione: per salvare la scheda è necessario indicare la data di scadenza del pagamento.", "txtDataSca");
    if (!formato::LeggiData(testo::Trimmed(card.DataSca)))
        return DataInesistente(testo::Trimmed(card.DataSca), "txtDataSca");
    if (vuoto(card.Preavviso))
        return Manca("Attenzione: per salvare la scheda è necessario indicare il numero di giorni di preavviso della scadenza del pagamento.", "txtPreavviso");
    if (!ImportoEntraNellArchivio(card.Importo)) {
        // The signed amount is the longer of the two: a sign, the integer digits, a comma and two decimals.
        const int cifre = Capacita("ImportoSegnato") - 4;
        return Rifiuto{{TipoMessaggio::Avviso,
                        QStringLiteral("Attenzione: l'importo indicato \u00E8 troppo grande per essere salvato in archivio. "
                                       "E' possibile indicare al massimo %1 cifre prima della virgola.").arg(cifre)},
                       QStringLiteral("txtImporto")};
    }
    if (vuoto(card.Pagatore))
        return Manca("Attenzione: per salvare la scheda è necessario indicare il nome del pagatore.", "txtPagatore");
    if (vuoto(card.Beneficiario))
        return Manca("Attenzione: per salvare la scheda è necessario indicare il nome del beneficiario.", "txtBeneficiario");
    return std::nullopt;
}

// Flattens the first failing check into one line: each "\n\r" becomes a space, the "Attenzione: "
// prefix is removed and runs of blanks are collapsed.
QString ControlloPerLaPorta(const TSchedaMovimento &card)
{
    if (const std::optional<Rifiuto> r = Controlla(card)) {
        QString t = r->messaggio.testo;
        t.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
        t.remove(QStringLiteral("Attenzione: "));
        return t.simplified();
    }
    // Unreadable flag texts count as false, so a card with neither flag set to kSi skips the
    // signed-amount check.
    const std::optional<bool> entrata = ValoreFlag(card.Entrata), uscita = ValoreFlag(card.Uscita);
    if (entrata.value_or(false) || uscita.value_or(false)) {
        // Example: income with amount "12,00" expects "+12,00". Both sides are trimmed and nothing
        // is cut to 15 characters here.
        const QString atteso = (entrata.value_or(false) ? QLatin1Char('+') : QLatin1Char('-')) + testo::Trimmed(card.Importo);
        if (testo::Trimmed(card.ImportoSegnato) != atteso)
            return QStringLiteral("l'importo con segno \u00AB%1\u00BB non \u00E8 l'importo %2 col suo segno")
                .arg(testo::Trimmed(card.ImportoSegnato), testo::Trimmed(card.Importo));
    }
    return {};
}

QString EtichettaImporto(bool entrata)
{
    return entrata ? QStringLiteral("Importo in entrata: \u20AC") : QStringLiteral("Importo in uscita: \u20AC");
}

// An empty card-number label means the card is not in the archive; any non-empty text lets the
// duplication go ahead.
std::optional<Messaggio> RifiutoDuplicazione(const QString &posizione)
{
    if (!testo::Trimmed(posizione).isEmpty())
        return std::nullopt;
    return Messaggio{TipoMessaggio::Avviso, QStringLiteral(
        "Attenzione: la duplicazione di una scheda pu\u00F2 avvenire soltanto dopo che questa \u00E8 stata inserita in archivio.")};
}

Messaggio MessaggioDuplicazione()
{
    return {TipoMessaggio::Informazione, QStringLiteral(
        "E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
        "Al termine premere Salva per inserire la scheda in archivio.")};
}

} // namespace schedalogica
