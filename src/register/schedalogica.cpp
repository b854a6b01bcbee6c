#include "register/schedalogica.h"

#include "archive/archivio.h"
#include "base/formato.h"
#include "base/testo.h"

namespace schedalogica {

const QString kMessaggioAccesso = QStringLiteral(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");

TSchedaMovimento PerLoSchermo(const TSchedaMovimento &record)
{
    TSchedaMovimento s;
    for (const CampoScheda &c : kCampiScheda)
        s.*c.membro = testo::Trimmed(record.*c.membro);
    return s;
}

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

int Capacita(const char *nome)
{
    for (const CampoScheda &c : kCampiScheda)
        if (qstrcmp(c.nome, nome) == 0)
            return c.capacita;
    return 0;
}

} // namespace

bool ImportoEntraNellArchivio(const QString &importo)
{
    const QString t = testo::Trimmed(importo);
    return t.size() <= Capacita("Importo") && t.size() + 1 <= Capacita("ImportoSegnato");
}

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

QString EtichettaImporto(bool entrata)
{
    return entrata ? QStringLiteral("Importo in entrata: \u20AC") : QStringLiteral("Importo in uscita: \u20AC");
}

namespace {

// Reads card k of an open archive, converted for the screen.
bool Leggi(ArchivioAnnuale &a, qint64 k, EsitoNavigazione &e)
{
    TSchedaMovimento r;
    if (!a.Posiziona(k) || !a.Leggi(r))
        return false;
    e.tipo = EsitoNavigazione::Mostra;
    e.numero = a.Posizione();
    e.scheda = PerLoSchermo(r);
    return true;
}

} // namespace

EsitoNavigazione Naviga(const QString &percorso, Comando comando, const QString &posizione)
{
    EsitoNavigazione e;
    const QString pos = testo::Trimmed(posizione);
    if (comando == Comando::Indietro && pos == QLatin1String("1"))
        return e; // already on the first card: nothing to do
    ArchivioAnnuale a;
    if (!a.Apri(percorso)) {
        e.tipo = EsitoNavigazione::ErroreArchivio;
        return e;
    }
    const qint64 conta = a.Conta();
    const qint64 n = pos.toLongLong(); // an empty label counts as 0
    bool ok = true;
    if (conta == 0) {
        e.tipo = EsitoNavigazione::ArchivioVuoto;
        e.svuotaPosizione = comando == Comando::Avanti;
    } else {
        switch (comando) {
        case Comando::Primo:
            ok = Leggi(a, 1, e);
            break;
        case Comando::Ultimo:
            ok = Leggi(a, conta, e);
            break;
        case Comando::Avanti:
            if (n < conta)
                ok = Leggi(a, n + 1, e);
            break;
        case Comando::Indietro:
            ok = Leggi(a, pos.isEmpty() ? 1 : n - 1, e);
            break;
        }
    }
    if (!a.Chiudi() || !ok) {
        e = {};
        e.tipo = EsitoNavigazione::ErroreArchivio;
    }
    return e;
}

std::optional<TSchedaMovimento> LeggiScheda(const QString &percorso, qint64 n)
{
    ArchivioAnnuale a;
    TSchedaMovimento r;
    if (!a.Apri(percorso) || !a.Posiziona(n) || !a.Leggi(r) || !a.Chiudi())
        return std::nullopt;
    return PerLoSchermo(r);
}

const QString kMessaggioOccupato = QStringLiteral(
    "Attenzione: l'archivio \u00E8 in uso da parte di un'altra copia del programma.\n\r\n\r"
    "Attendere qualche istante e riprovare.");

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

Messaggio MessaggioSalvataggio(const EsitoSalvataggio &esito)
{
    if (esito.occupato)
        return {TipoMessaggio::Errore, kMessaggioOccupato};
    if (!esito.riuscito)
        return {TipoMessaggio::Errore, kMessaggioAccesso};
    return {TipoMessaggio::Informazione, esito.nuova
        ? QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.")
        : QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.")};
}

EsitoSalvataggio Salva(const QString &percorso, const TSchedaMovimento &record, const QString &posizione,
                       int attesaMs)
{
    EsitoSalvataggio esito;
    ArchivioAnnuale a;
    if (!a.Apri(percorso))
        return esito;
    // The end of the archive is read only once the archive is ours.
    if (!a.Riserva(attesaMs)) {
        esito.occupato = true;
        return esito;
    }
    const QString pos = testo::Trimmed(posizione);
    esito.nuova = pos.isEmpty();
    const qint64 prima = a.Conta();
    qint64 n = prima + 1;
    if (!pos.isEmpty()) {
        bool numero = false;
        n = pos.toLongLong(&numero);
        // Only a card that is in the archive is overwritten: writing past the
        // end would leave a gap of garbage cards.
        if (!numero || n < 1 || n > a.Conta())
            return esito;
    }
    if (!a.Posiziona(n))
        return esito;
    if (!a.Scrivi(record)) {
        // A card that could not be appended whole (a full disk) is cut away,
        // so no half card stays at the end of the archive.
        if (esito.nuova)
            a.Tronca(prima);
        return esito;
    }
    esito.numero = a.Posizione();
    esito.riuscito = a.Chiudi();
    return esito;
}

bool VerificaAccesso(const QString &percorso, const std::function<void()> &traIDue)
{
    ArchivioAnnuale a;
    if (!a.Apri(percorso))
        return false;
    if (traIDue)
        traIDue();
    return a.Chiudi();
}

} // namespace schedalogica
