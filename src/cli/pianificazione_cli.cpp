// The planning commands: avvisi, ripeti, budget.
#include "cli/pianificazione_cli.h"

#include "archive/archivio.h"
#include "base/formato.h"
#include "cli/cli.h"
#include "lists/elenco.h"
#include "planning/avvisi.h"
#include "planning/budget.h"
#include "planning/serie.h"
#include "register/schedalogica.h"

namespace cli {

namespace {

// "--oggi GG/MM/AAAA" or today; nullopt (told) when the date is not one.
std::optional<QDate> DataOpzione(Contesto &c, const QMap<QString, QString> &opzioni, const QString &nome,
                                 const QDate &predefinita)
{
    // When the option is absent the caller's default comes back unchanged: Avvisi passes today,
    // while Ripeti and Serie pass an invalid QDate, so in Serie an invalid date means "not given"
    // and a nullopt means "given but unreadable".
    if (!opzioni.contains(nome))
        return predefinita;
    const std::optional<QDate> d = formato::LeggiData(opzioni.value(nome));
    // An unreadable date gets one line on the error stream and a nullopt, and every caller then
    // returns through Uso.
    if (!d)
        c.err << "finorda-cli: data non valida: " << opzioni.value(nome) << "\n";
    return d;
}

// Card `n` of year `anno` (`testo`: n as given), or false with the reason told.
bool LeggiLaScheda(Contesto &c, const QString &anno, const QString &testo, qint64 n, TSchedaMovimento &scheda)
{
    QString percorso;
    // Only Errore stops here, with no message of this function's own; Presente comes with the
    // archive's path, and Manca goes on to the range check below.
    const Stato s = ArchivioDaLeggere(c, anno, percorso);
    if (s == Stato::Errore)
        return false;
    ArchivioAnnuale arch;
    if (s == Stato::Presente && !arch.ApriInLettura(percorso)) {
        NonLeggibile(c, percorso);
        return false;
    }
    // A missing archive counts as zero cards, so any number fails the range check below with
    // "(schede: 0)". For example, n 5 against 3 cards gives "non contiene la scheda 5 (schede:
    // 3)", with `testo` showing the number as typed (such as "05").
    const qint64 schede = s == Stato::Manca ? 0 : arch.Conta();
    if (n < 1 || n > schede) {
        c.err << "finorda-cli: l'archivio " << anno << " non contiene la scheda " << testo << " (schede: " << schede
              << ")\n";
        return false;
    }
    // Cards are numbered from 1. Posiziona moves to card n, and only then does Leggi fill
    // `scheda`.
    if (!arch.Posiziona(n) || !arch.Leggi(scheda)) {
        c.err << "finorda-cli: impossibile leggere la scheda " << n << "\n";
        return false;
    }
    arch.Chiudi();
    return true;
}

} // namespace

int Avvisi(Contesto &c, const QStringList &a)
{
    QMap<QString, QString> opzioni;
    // Options are read from index 0 because avvisi takes no positional arguments.
    if (!Opzioni(a, 0, {QStringLiteral("--oggi")}, opzioni))
        return Uso(c);
    const std::optional<QDate> oggi = DataOpzione(c, opzioni, QStringLiteral("--oggi"), QDate::currentDate());
    if (!oggi)
        return Uso(c);
    // The reminders are printed first, even when some years or cards could not be read; those
    // problems follow on the error stream.
    const avvisi::Raccolta r = avvisi::RaccogliAvvisi(c.cartella, *oggi);
    // The lines are tab-separated columns, their texts already made visible.
    for (const avvisi::Avviso &x : r.avvisi)
        c.out << avvisi::Riga(x) << '\n';
    if (r.illeggibili > 0)
        c.err << "finorda-cli: " << r.illeggibili
              << (r.illeggibili == 1
                      ? " scheda con la data di scadenza, i giorni di preavviso o Saldato non leggibili\n"
                      : " schede con la data di scadenza, i giorni di preavviso o Saldato non leggibili\n");
    for (const QString &anno : r.nonLetti)
        NonLeggibile(c, *CartellaProgramma(c.cartella).Archivio(anno));
    for (const QString &e : r.erroriIva)
        c.err << "finorda-cli: IVA: " << elenco::Visibile(e) << "\n";
    // The exit status is 0 only when no year was left unread, no card was unreadable and no VAT
    // error was collected; otherwise it is 1, after printing whatever could be gathered.
    return r.nonLetti.isEmpty() && r.illeggibili == 0 && r.erroriIva.isEmpty() ? 0 : 1;
}

int Ripeti(Contesto &c, const QStringList &argomenti)
{
    QStringList a = argomenti;
    // --lavorativo takes no value, so every occurrence is removed before Opzioni reads the options
    // that have values, and any count above zero sets the flag.
    const bool lavorativo = a.removeAll(QStringLiteral("--lavorativo")) > 0;
    bool numero = false;
    // With fewer than two items, a.value(1) is empty and toLongLong fails, so `numero` true
    // implies that a[0] and a[1] below exist.
    const qint64 n = a.value(1).toLongLong(&numero);
    QMap<QString, QString> opzioni;
    // --ogni is required, and so is exactly one of --volte and --fino: the equality test rejects
    // both given as well as neither given.
    if (!numero || !Opzioni(a, 2, {QStringLiteral("--ogni"), QStringLiteral("--volte"), QStringLiteral("--fino")}, opzioni)
        || !opzioni.contains(QStringLiteral("--ogni"))
        || opzioni.contains(QStringLiteral("--volte")) == opzioni.contains(QStringLiteral("--fino")))
        return Uso(c);
    serie::Richiesta richiesta;
    richiesta.lavorativo = lavorativo;
    bool ok = false;
    richiesta.ogniMesi = opzioni.value(QStringLiteral("--ogni")).toInt(&ok);
    // Text that is not a number, or a number not found in serie::kIntervalli, gets the one-line
    // usage message.
    if (!ok || std::find(serie::kIntervalli.begin(), serie::kIntervalli.end(), richiesta.ogniMesi) == serie::kIntervalli.end()) {
        return Uso(c, QStringLiteral("--ogni vuole 1, 2, 3, 6 o 12 mesi"));
    }
    if (opzioni.contains(QStringLiteral("--volte"))) {
        richiesta.volte = opzioni.value(QStringLiteral("--volte")).toInt(&ok);
        if (!ok || richiesta.volte < 1 || richiesta.volte > serie::kMassimoCopie) {
            return Uso(c, QStringLiteral("--volte vuole un numero da 1 a %1").arg(serie::kMassimoCopie));
        }
    } else {
        // Here --fino is present, by the exactly-one rule above, so the default is never returned
        // and a nullopt means the date was unreadable.
        richiesta.fino = DataOpzione(c, opzioni, QStringLiteral("--fino"), QDate());
        if (!richiesta.fino)
            return Uso(c);
    }

    TSchedaMovimento scheda;
    // The card is read only after every option has passed, so a usage error never opens the
    // archive.
    if (!LeggiLaScheda(c, a[0], a[1], n, scheda))
        return 1;
    // The series is planned from the card as it is shown on screen, with the year and number
    // naming its origin; a planning error writes nothing and returns 1.
    const serie::Piano piano = serie::PreparaSerie(schedalogica::PerLoSchermo(scheda), a[0], n, richiesta);
    if (!piano.errore.isEmpty()) {
        c.err << "finorda-cli: " << piano.errore << "\n";
        return 1;
    }
    // Writing can stop part way: the cards already written are listed on stdout, and the error
    // then reports the count, such as "(2 di 5 schede scritte)".
    const serie::EsitoSerie e = serie::Scrivi(c.cartella, piano.copie);
    for (const serie::Fatta &f : e.fatte)
        c.out << serie::Riga(f) << '\n';
    if (!e.errore.isEmpty()) {
        c.err << "finorda-cli: " << RigheSemplici(e.errore) << " (" << e.fatte.size() << " di " << piano.copie.size()
              << " schede scritte)\n";
        return 1;
    }
    return 0;
}

int Serie(Contesto &c, const QStringList &a)
{
    bool numero = false;
    const qint64 n = a.value(1).toLongLong(&numero);
    QMap<QString, QString> opzioni;
    if (!numero || !Opzioni(a, 2, {QStringLiteral("--elimina-dal")}, opzioni))
        return Uso(c);
    const std::optional<QDate> dal = DataOpzione(c, opzioni, QStringLiteral("--elimina-dal"), QDate());
    if (!dal)
        return Uso(c);
    TSchedaMovimento scheda;
    if (!LeggiLaScheda(c, a[0], a[1], n, scheda))
        return 1;
    // The series is identified by a mark built from the year, the card number and the card's Note.
    const QString marca = serie::MarcaDellaScheda(a[0], n, scheda.Note);
    int esito = 0;
    // With --elimina-dal absent the date is invalid, and the series is only listed.
    if (dal->isValid()) {
        // A failed deletion sets the status to 1 but the listing still runs, so the user sees the
        // series as the partial deletion left it, along with the count already deleted.
        const serie::EsitoAggiornamento e = serie::AnnullaDal(c.cartella, marca, *dal, QDateTime::currentDateTime());
        if (!e.errore.isEmpty()) {
            c.err << "finorda-cli: " << RigheSemplici(e.errore) << " (" << e.cambiate << " schede eliminate)\n";
            esito = 1;
        }
    }
    const serie::Elenco elenco = serie::Elenca(c.cartella, marca);
    for (const serie::SchedaSerie &v : elenco.voci)
        c.out << serie::Riga(v) << '\n';
    // Each year that could not be read is reported and sets the status to 1, while the readable
    // years are still listed above.
    for (const QString &anno : elenco.nonLetti) {
        NonLeggibile(c, *CartellaProgramma(c.cartella).Archivio(anno));
        esito = 1;
    }
    return esito;
}

int Budget(Contesto &c, const QStringList &a)
{
    const QString anno = a[0];
    if (a.size() > 1) {
        // Beyond the year, only the exact form ANNO --imposta CATEGORIA IMPORTO (four items) is
        // accepted; "2024 --imposta" alone has two items and goes to usage.
        if (a.size() != 4 || a[1] != QLatin1String("--imposta"))
            return Uso(c);
        const std::optional<qint64> importo = budget::LeggiImporto(a[3]);
        // A category made only of spaces, or an unreadable amount, gets a message quoting both
        // texts.
        if (!importo || a[2].trimmed().isEmpty()) {
            return Uso(c, QStringLiteral("categoria o importo non valido: %1 %2").arg(a[2], a[3]));
        }
        // The category is cut to its first 50 characters and stored with a yearly period.
        if (!budget::Imposta(c.cartella, anno, {a[2].left(50), *importo, budget::Periodo::Anno})) {
            c.err << "finorda-cli: impossibile scrivere le impostazioni in "
                  << CartellaProgramma(c.cartella).FileImpostazioni() << "\n";
            return 1;
        }
        return 0;
    }
    QString percorso;
    // Only Errore stops here. Calcola then reads the path together with the year's saved budgets,
    // and `letto` says whether the archive could be read.
    if (ArchivioDaLeggere(c, anno, percorso) == Stato::Errore)
        return 1;
    const budget::Tabella t = budget::Calcola(percorso, budget::Leggi(c.cartella, anno));
    if (!t.letto) {
        NonLeggibile(c, percorso);
        return 1;
    }
    for (const QString &riga : budget::RigheCli(t))
        c.out << riga << '\n';
    // Left out: told, and a warning's exit.
    if (t.escluse > 0) {
        c.err << "finorda-cli: attenzione: " << t.escluse
              << (t.escluse == 1 ? " scheda lasciata fuori: l'importo con segno non \u00E8 leggibile\n"
                                 : " schede lasciate fuori: l'importo con segno non \u00E8 leggibile\n");
        return 1;
    }
    return 0;
}

} // namespace cli
