/*
 * Connects the movement card to the annual archive. Browsing and single reads each open the
 * archive, position it, read one record block and close it again. Each read converts the record
 * for the screen and keeps the raw bytes, so that a later save over that card can pass them to
 * archivio::Sovrascrivi and be refused as Cambiata if another program changed the record. Saves go
 * through archivio::Aggiungi or Sovrascrivi. Their result is reduced to EsitoSalvataggio, and
 * MessaggioSalvataggio turns it into the user's message with a fixed priority.
 */
#include "register/schedearchivio.h"

#include "backup/copie.h"
#include "base/fileregolare.h"
#include "base/testo.h"

#include <cerrno>

#include <QFileInfo>

namespace schedalogica {

const QString kMessaggioAccesso = QStringLiteral(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");

namespace {

// Reads card k of an open archive, converted for the screen.
bool Leggi(ArchivioAnnuale &a, qint64 k, EsitoNavigazione &e)
{
    // The buffer holds exactly one record. The card number is taken from the archive after the
    // read, not from k.
    QByteArray dati(TSchedaMovimento::kDimensione, Qt::Uninitialized);
    if (!a.Posiziona(k) || a.LeggiBlocco(dati.data(), 1) != 1)
        return false;
    e.tipo = EsitoNavigazione::Mostra;
    e.numero = a.Posizione();
    e.scheda = PerLoSchermo(TSchedaMovimento::Decodifica(dati.constData()));
    e.letta = dati;
    return true;
}

} // namespace

// Example: Indietro on "3" reads card 2; Indietro with an empty label reads card 1; Avanti on card
// conta or beyond reads nothing and returns Nulla. A label that is not a number also counts as 0.
EsitoNavigazione Naviga(const QString &percorso, Comando comando, const QString &posizione)
{
    EsitoNavigazione e;
    const QString pos = testo::Trimmed(posizione);
    // Returns before opening the archive, so no avviso is reported either.
    if (comando == Comando::Indietro && pos == QLatin1String("1"))
        return e; // already on the first card: nothing to do
    ArchivioAnnuale a;
    if (!a.Apri(percorso)) {
        e.tipo = EsitoNavigazione::ErroreArchivio;
        return e;
    }
    e.avviso = a.Avviso();
    const qint64 conta = a.Conta();
    const qint64 n = pos.toLongLong(); // an empty label counts as 0
    bool ok = true;
    if (conta == 0) {
        e.tipo = EsitoNavigazione::ArchivioVuoto;
        // Only Avanti also clears the card-number label when the archive is empty.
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
    // Any failure, closing included, discards the whole result, including the card read and
    // avviso.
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
    // All four steps must succeed, closing included; the first failure stops the rest.
    if (!a.Apri(percorso) || !a.Posiziona(n) || !a.Leggi(r) || !a.Chiudi())
        return std::nullopt;
    return PerLoSchermo(r);
}

std::optional<SchedaLetta> LeggiSchedaLetta(const QString &percorso, qint64 n)
{
    ArchivioAnnuale a;
    QByteArray dati(TSchedaMovimento::kDimensione, Qt::Uninitialized);
    if (!a.Apri(percorso) || !a.Posiziona(n) || a.LeggiBlocco(dati.data(), 1) != 1 || !a.Chiudi())
        return std::nullopt;
    return SchedaLetta{PerLoSchermo(TSchedaMovimento::Decodifica(dati.constData())), dati};
}

QByteArray LettaSeMostrata(const QString &percorso, qint64 n, const TSchedaMovimento &mostrata)
{
    const auto letta = LeggiSchedaLetta(percorso, n);
    // The comparison is on the converted card, so differences that trimming removes do not count.
    // A failed read also gives an empty array.
    return letta && letta->scheda == mostrata ? letta->letta : QByteArray();
}

const QString kDomandaCambiata = QStringLiteral(
    "La scheda \u00E8 stata modificata da un altro programma dopo che \u00E8 stata mostrata: le modifiche fatte qui "
    "non sono state salvate.\n\r\n\rRicaricare la scheda come si trova ora in archivio? Le modifiche fatte qui "
    "andranno perse.");

const QString kMessaggioOccupato = QStringLiteral(
    "Attenzione: l'archivio \u00E8 in uso da parte di un'altra copia del programma.\n\r\n\r"
    "Attendere qualche istante e riprovare.");

// Priority: busy, changed by another program (a question, type Conferma), disk full (ENOSPC), any
// other failure, success.
Messaggio MessaggioSalvataggio(const EsitoSalvataggio &esito)
{
    if (esito.occupato)
        return {TipoMessaggio::Errore, kMessaggioOccupato};
    if (esito.cambiata)
        return {TipoMessaggio::Conferma, kDomandaCambiata};
    if (!esito.riuscito && esito.motivo == fileregolare::Motivo(ENOSPC))
        return {TipoMessaggio::Errore,
                QStringLiteral("Attenzione: la scheda non \u00E8 stata salvata: spazio su disco esaurito.")};
    if (!esito.riuscito)
        return {TipoMessaggio::Errore, kMessaggioAccesso};
    return {TipoMessaggio::Informazione, esito.nuova
        ? QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.")
        : QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.")};
}

EsitoSalvataggio Salva(const QString &percorso, const TSchedaMovimento &record, const QString &posizione,
                       const QByteArray &letta, int attesaMs, const QDateTime &adesso)
{
    EsitoSalvataggio esito;
    // The day's copy is taken by the writer's door.
    Q_UNUSED(adesso);
    const QString pos = testo::Trimmed(posizione);
    // An empty label appends the card; otherwise the label must parse as the number of the card to
    // overwrite.
    esito.nuova = pos.isEmpty();
    archivio::Risultato scritto;
    qint64 n = 0;
    if (esito.nuova) {
        // Appended as a list of one card: the end of the archive is read only
        // once the archive is ours, and a card that could not be written
        // whole (a full disk) is cut away again.
        scritto = archivio::Aggiungi(percorso, std::span(&record, 1), {}, nullptr, attesaMs);
        n = scritto.primo;
    } else {
        bool numero = false;
        n = pos.toLongLong(&numero);
        // A label that is not a number returns the default result: not new, not successful, so
        // MessaggioSalvataggio gives the access message.
        if (!numero)
            return esito;
        const archivio::Sostituzione s{n, letta, record};
        scritto = archivio::Sovrascrivi(percorso, std::span(&s, 1), attesaMs);
    }
    esito.occupato = scritto.esito == archivio::Esito::Occupato;
    esito.cambiata = scritto.esito == archivio::Esito::Cambiata;
    esito.riuscito = scritto.Riuscito();
    esito.motivo = scritto.motivo;
    esito.avvisoCopia = scritto.avvisoCopia;
    // numero is set only on success, to the appended card's number or to the overwritten one.
    if (esito.riuscito)
        esito.numero = n;
    return esito;
}

bool VerificaAccesso(const QString &percorso, const std::function<void()> &traIDue)
{
    ArchivioAnnuale a;
    if (!a.Apri(percorso))
        return false;
    // Runs only after a successful open, while the archive is still open; the result is that of
    // closing.
    if (traIDue)
        traIDue();
    return a.Chiudi();
}

} // namespace schedalogica
