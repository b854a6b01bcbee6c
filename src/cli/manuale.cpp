/*
 * Builds the finorda-cli manual page in troff man markup, in Italian or in English, from the
 * command table. The page holds each command's synopsis and line, plus an options section built
 * from the options the commands declare. Sintassi gives a command's one-line synopsis and
 * TestoTroff escapes text for troff. Two static tables give the meaning of each option and the
 * English lines of the commands. PaginaManuale appends everything to one string through small
 * lambdas that add a raw line, an escaped paragraph, a section heading or a tagged entry.
 */
#include "cli/manuale.h"
#include "base/cartella.h"

#include "base/produttore.h"
#include "cli/opzioni.h"
#include "search/trova.h"

#include <QMap>
#include <QStringList>

// "[--cartella DIR] " appears only for commands marked as using the folder, and the arguments only
// when their text is not empty. For example, a command named conta with arguments "ANNO" that uses
// the folder gives "finorda-cli [--cartella DIR] conta ANNO".
QString Sintassi(const ComandoCli &c)
{
    return QStringLiteral("finorda-cli ") + (c.cartella ? QStringLiteral("[--cartella DIR] ") : QString())
           + QString::fromUtf8(c.nome) + (*c.argomenti ? QLatin1Char(' ') + QString::fromUtf8(c.argomenti) : QString());
}

// Escapes plain text for troff. A backslash becomes \e so it prints as itself, and a hyphen
// becomes \- so options keep real minus signs: "--csv" becomes "\-\-csv". A line starting with a
// dot or an apostrophe would be read as a request, so it gets the zero-width \& in front.
QString TestoTroff(const QString &testo)
{
    QString t = testo;
    // Backslashes are replaced before hyphens. In the other order the backslash of each new \-
    // would itself become \e.
    t.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    t.replace(QLatin1Char('-'), QLatin1String("\\-"));
    QStringList righe = t.split(QLatin1Char('\n'));
    // The check runs on each line after the split, because every line of a multi-line text starts
    // a new troff input line.
    for (QString &r : righe)
        if (r.startsWith(QLatin1Char('.')) || r.startsWith(QLatin1Char('\'')))
            r.prepend(QLatin1String("\\&"));
    return righe.join(QLatin1Char('\n'));
}

namespace {

// Italian and English side by side: the page is written in one of them.
struct Testo {
    // Both members are UTF-8 literals; PaginaManuale picks one by its inglese flag and decodes it
    // with fromUtf8.
    const char *it;
    const char *en;
};

// What the options of the commands mean; an option that a command declares
// and that is not here is explained by its command's line.
const QMap<QString, Testo> &SignificatoOpzioni()
{
    // Built once, on the first call, as a function-local static. Keys are option names exactly as
    // a command's syntax declares them, and PaginaManuale looks them up with constFind.
    static const QMap<QString, Testo> m = {
        {QStringLiteral("--pdf"),
         {"Stampa l'elenco, la scheda o il grafico nel file PDF indicato, con gli stessi modelli del programma "
          "(lo fa il programma di stampa finorda-cli-stampa, in /usr/libexec/finorda/ o accanto a finorda-cli).",
          "Prints the list, the card or the chart into the given PDF file, with the program's own layouts (done "
          "by the printing helper finorda-cli-stampa, in /usr/libexec/finorda/ or beside finorda-cli)."}},
        {QStringLiteral("--png"),
         {"Disegna il grafico dei mesi in un'immagine PNG.", "Draws the month chart into a PNG picture."}},
        {QStringLiteral("--csv"),
         {"Scrive l'elenco in CSV (vedere FORMATI D'USCITA) invece che in righe di testo.",
          "Writes the list as CSV (see OUTPUT FORMATS) instead of lines of text."}},
        {QStringLiteral("--oggi"),
         {"La data di oggi per il calcolo delle scadenze (GG/MM/AAAA); in mancanza, la data del sistema.",
          "Today's date for the due payments (DD/MM/YYYY); by default the system's date."}},
        {QStringLiteral("--dal"),
         {"Il primo giorno dell'intervallo (GG/MM/AAAA), nell'anno dell'archivio.",
          "The first day of the interval (DD/MM/YYYY), in the archive's year."}},
        {QStringLiteral("--al"),
         {"L'ultimo giorno dell'intervallo (GG/MM/AAAA), nell'anno dell'archivio.",
          "The last day of the interval (DD/MM/YYYY), in the archive's year."}},
        {QStringLiteral("--causale"),
         {"Solo le schede la cui causale contiene il testo (in trova: uno dei filtri).",
          "Only the cards whose causale holds the text (in trova: one of the filters)."}},
        {QStringLiteral("--in"),
         {"La cartella in cui scrivere la copia, o di cui elencare le copie, invece di Copie/; deve esistere: non "
          "viene creata.",
          "The folder to write the copy into, or whose copies to list, instead of Copie/; it must exist: it is "
          "not created."}},
        {QStringLiteral("--anteprima"),
         {"Mostra che cosa verrebbe importato senza scrivere nulla.",
          "Shows what would be imported without writing anything."}},
        {QStringLiteral("--anche-importo-diverso"),
         {"Importa anche le fatture gi\u00E0 importate con lo stesso cedente, numero e data ma un importo diverso "
          "(senza l'opzione sono soltanto elencate, e lo stato di uscita \u00E8 1).",
          "Also imports the invoices already imported with the same seller, number and date but another amount "
          "(without it they are only listed, and the exit status is 1)."}},
        {QStringLiteral("--anno"),
         {"L'anno in cui importare (quattro cifre).", "The year to import into (four digits)."}},
        {QStringLiteral("--data"),
         {"In profilo: la colonna della data contabile (da 1).", "In profilo: the column of the booking date (from 1)."}},
        {QStringLiteral("--valuta"),
         {"In profilo: la colonna della data valuta.", "In profilo: the column of the value date."}},
        {QStringLiteral("--importo"),
         {"In profilo: la colonna dell'importo con il segno.", "In profilo: the column of the signed amount."}},
        {QStringLiteral("--addebiti"),
         {"In profilo: la colonna degli addebiti (al posto dell'importo).",
          "In profilo: the column of the debits (instead of the amount)."}},
        {QStringLiteral("--accrediti"),
         {"In profilo: la colonna degli accrediti (al posto dell'importo).",
          "In profilo: the column of the credits (instead of the amount)."}},
        {QStringLiteral("--descrizione"),
         {"In profilo: la colonna della descrizione.", "In profilo: the column of the description."}},
        {QStringLiteral("--controparte"),
         {"In profilo: la colonna della controparte.", "In profilo: the column of the counterparty."}},
        {QStringLiteral("--stato"),
         {"In profilo: la colonna dello stato (contabilizzato o no).",
          "In profilo: the column of the state (booked or not)."}},
        {QStringLiteral("--per-data"),
         {"Le schede in ordine di data dell'operazione (quelle dello stesso giorno nell'ordine dell'archivio) "
          "invece che nell'ordine dell'archivio; i totali non cambiano.",
          "The cards in the order of their operation dates (those of one day in archive order) instead of the "
          "archive's order; the totals do not change."}},
        {QStringLiteral("--tutto"),
         {"Rimette tutto quello che una copia completa contiene: gli archivi, i documenti allegati, il file delle "
          "password e le impostazioni; quelli di prima vanno nella copia \"prima del ripristino\".",
          "Puts back everything a full copy holds: the archives, the attached documents, the password file and the "
          "settings; the ones before go into the \"prima del ripristino\" copy."}},
        {QStringLiteral("--segno"),
         {"In profilo: la colonna che dice se l'importo \u00E8 un addebito o un accredito, quando l'importo non ha "
          "segno (\"D\"/\"C\", \"Addebito\"/\"Accredito\", \"Af\"/\"Bij\", \"-\"/\"+\").",
          "In profilo: the column that tells a debit from a credit when the amount has no sign (\"D\"/\"C\", "
          "\"Addebito\"/\"Accredito\", \"Af\"/\"Bij\", \"-\"/\"+\")."}},
        {QStringLiteral("--divisa"),
         {"In profilo: la colonna della valuta di ogni movimento (\"EUR\"); un estratto con movimenti in un'altra "
          "valuta viene lasciato fuori.",
          "In profilo: the column of each line's currency (\"EUR\"); a statement with lines in another currency is "
          "left out."}},
        {QStringLiteral("--verifica"),
         {"Controlla anche il contenuto di ogni copia.", "Checks each copy's content too."}},
        {QStringLiteral("--profilo"),
         {"Il profilo di colonne da usare per i file CSV, XLSX e XLS della banca (vedere il comando profilo).",
          "The column profile to read the bank's CSV, XLSX and XLS files with (see the profilo command)."}},
        {QStringLiteral("--ogni"),
         {"Ogni quanti mesi ripetere la scheda: 1, 2, 3, 6 o 12.",
          "Every how many months the card is repeated: 1, 2, 3, 6 or 12."}},
        {QStringLiteral("--volte"),
         {"Quante copie fare (al posto di --fino).", "How many copies to make (instead of --fino)."}},
        {QStringLiteral("--fino"),
         {"Fino a quale data fare le copie, GG/MM/AAAA (al posto di --volte).",
          "Up to which date to make the copies, DD/MM/YYYY (instead of --volte)."}},
        {QStringLiteral("--lavorativo"),
         {"Sposta ogni scadenza che cade di sabato, di domenica o in una festa nazionale al primo giorno "
          "lavorativo dopo.",
          "Moves every due date that falls on a Saturday, a Sunday or a national holiday to the next working "
          "day."}},
        {QStringLiteral("--elimina-dal"),
         {"Elimina, annullandole, le schede non saldate della serie dal giorno indicato (GG/MM/AAAA) in poi.",
          "Removes, by cancelling them, the series' cards not settled from the given day (DD/MM/YYYY) on."}},
        {QStringLiteral("--imposta"),
         {"Imposta il budget annuo della CATEGORIA all'IMPORTO (0 lo toglie).",
          "Sets the CATEGORIA's yearly budget to IMPORTO (0 removes it)."}},
        {QStringLiteral("--mese"),
         {"Il mese, da 1 a 12.", "The month, 1 to 12."}},
        {QStringLiteral("--trimestre"),
         {"Il trimestre, da 1 a 4.", "The quarter, 1 to 4."}},
        {QStringLiteral("--codice-fiscale"),
         {"Il codice fiscale della ditta quando non \u00E8 la sua partita IVA (una ditta individuale).",
          "The firm's codice fiscale when it is not its partita IVA (a sole trader)."}},
        {QStringLiteral("--liquidazione"),
         {"La cadenza della liquidazione IVA: mensile o trimestrale (se non indicata: mensile).",
          "How often VAT is settled: mensile (monthly) or trimestrale (quarterly); monthly unless set."}},
        {QStringLiteral("--dichiarante"),
         {"Il codice fiscale di chi firma la comunicazione delle liquidazioni IVA, quando non \u00E8 il "
          "titolare (il rappresentante legale di una societ\u00E0).",
          "The codice fiscale of who signs the VAT settlements' communication when it is not the holder (a "
          "company's legal representative)."}},
        {QStringLiteral("--carica"),
         {"Il codice carica del dichiarante nella tabella dell'Agenzia delle Entrate (1: rappresentante legale).",
          "The declarant's office code in the revenue agency's table (1: legal representative)."}},
    };
    return m;
}

// English lines of the commands of the table; a command missing here keeps
// its Italian line.
const QMap<QString, const char *> &ComandiInglese()
{
    // Keyed by the command's name as it appears in the table. It is consulted only for the English
    // page; the Italian page always uses the table's own description.
    static const QMap<QString, const char *> m = {
        {QStringLiteral("conta"), "number of cards in the archive of the year ANNO"},
        {QStringLiteral("scheda"), "card N, one field a line (or printed into the PDF FILE)"},
        {QStringLiteral("scadenze"), "payments due or overdue and not settled"},
        {QStringLiteral("trova"), "the cards found by up to ten filters, and their number"},
        {QStringLiteral("esporta"), "the year for a spreadsheet: FILE.xlsx a workbook, any other name (or \"-\", "
                                    "standard output) the program's .xls document"},
        {QStringLiteral("primanota"), "primanota and balance of the interval (with --per-data the cards by operation date)"},
        {QStringLiteral("andamento"), "income, expenses and balance month by month (or the chart as PNG or PDF)"},
        {QStringLiteral("copia"), "full copy of the data (into Copie/ or CARTELLA); the last line is its path"},
        {QStringLiteral("copie"), "the copies in Copie/: name, kind, years, size, whole or damaged"},
        {QStringLiteral("ripristina"), "puts back the years' archives from the copy (all when none is given); with "
                                       "--tutto also the attached documents, the passwords and the settings of a full "
                                       "copy (to move the data)"},
        {QStringLiteral("importo"), "amounts normalised (without text: from standard input, one a line)"},
        {QStringLiteral("cf"), "checks a codice fiscale"},
        {QStringLiteral("piva"), "checks a partita IVA"},
        {QStringLiteral("ditta"), "the firm's data, or sets them (ID: partita IVA or codice fiscale)"},
        {QStringLiteral("importa"), "imports electronic invoices (.xml, .p7m, .zip, folders) as cards"},
        {QStringLiteral("profilo"), "a bank's column profile NAME for its CSV, XLSX and XLS files (columns from 1), or sets it"},
        {QStringLiteral("fattura"), "the electronic invoice as it reads: parties, lines, VAT, total, payments, "
                                    "attachments (or printed into the PDF FILE)"},
        {QStringLiteral("avvisi"), "unsettled cards of every year whose notice has come, by due date, and the VAT "
                                   "payments due"},
        {QStringLiteral("ripeti"), "copies of card N every 1, 2, 3, 6 or 12 months; one line per card made"},
        {QStringLiteral("serie"), "the cards of card N's series (or, cancelled, those not settled from the given day)"},
        {QStringLiteral("budget"), "planned, actual and difference by category (or sets a category's yearly budget)"},
        {QStringLiteral("estratto"), "reconciles bank statements (CBI, camt, CSV, XLSX, XLS, OFX) with the cards: one "
                                     "line per bank line"},
        {QStringLiteral("iva"), "the VAT sales and purchase registers of the period and its settlement (exit status 1 "
                                "when an invoice or a year cannot be read)"},
        {QStringLiteral("lipe"), "the quarter's communication of the periodic VAT settlements into FILE (a folder: "
                                 "the name IT<codice fiscale>_LI_<progressive>.xml)"},
        {QStringLiteral("verifica"), "checks the folder's data: archives, journals, cards and the card's rules, "
                                     "attachments, copies (a line per problem; exit status 1 if there is one)"},
    };
    return m;
}

} // namespace

QString PaginaManuale(std::span<const ComandoCli> comandi, const QString &versione, bool inglese)
{
    QString p;
    // Every translated text goes through L, which picks the Italian or the English literal and
    // decodes it as UTF-8.
    const auto L = [inglese](const char *it, const char *en) { return QString::fromUtf8(inglese ? en : it); };
    // riga adds a line as it is and is used for troff requests; testo escapes its text first, so
    // prose that begins with a dot is never taken as a request.
    const auto riga = [&p](const QString &r) { p += r + QLatin1Char('\n'); };
    const auto testo = [&riga](const QString &t) { riga(TestoTroff(t)); };
    // A heading containing a space is quoted so that .SH receives it as a single argument.
    const auto sezione = [&riga](const QString &s) {
        riga(s.contains(QLatin1Char(' ')) ? QStringLiteral(".SH \"%1\"").arg(s) : QStringLiteral(".SH ") + s);
    };
    // Writes a tagged paragraph: .TP, then the escaped term in bold on the next line, then the
    // escaped explanation as its body.
    const auto voce = [&riga, &testo](const QString &termine, const QString &spiegazione) {
        riga(QStringLiteral(".TP"));
        riga(QStringLiteral(".B ") + TestoTroff(termine));
        testo(spiegazione);
    };
    // This line does not pass through TestoTroff, so the hyphen in the name is escaped by hand.
    // The fields are the title, section 1, an empty date, "Finorda" with the escaped version, and
    // the manual's name in the chosen language.
    riga(QStringLiteral(".TH FINORDA\\-CLI 1 \"\" \"Finorda %1\" \"%2\"")
             .arg(TestoTroff(versione), L("Comandi utente", "User Commands")));
    // Synopses are long: ragged right, no hyphenation.
    riga(QStringLiteral(".nh"));
    riga(QStringLiteral(".ad l"));
    sezione(L("NOME", "NAME"));
    testo(L("finorda-cli - gli archivi di Finorda dalla riga di comando",
            "finorda-cli - Finorda's archives from the command line"));
    sezione(L("SINTASSI", "SYNOPSIS"));
    // One paragraph per command, in table order. The help and version synopsis follows as a last
    // paragraph, since it is not a command of the table.
    for (const ComandoCli &c : comandi) {
        riga(QStringLiteral(".PP"));
        testo(Sintassi(c));
    }
    riga(QStringLiteral(".PP"));
    testo(QStringLiteral("finorda-cli -h | --help | -V | --version"));
    sezione(L("DESCRIZIONE", "DESCRIPTION"));
    // %1 is filled with the archive extension after L has chosen the language, so both texts use
    // the same placeholder.
    testo(L("finorda-cli lavora sulla cartella dei dati di Finorda senza schermo grafico, con le stesse regole del "
            "programma: per i lavori pianificati, i promemoria per posta, i controlli e i fogli di calcolo. "
            "Gli elenchi si leggono dagli archivi annuali (ANNO%1); un archivio che manca conta come vuoto e "
            "non viene creato. Alcuni comandi scrivono: ditta con un ID, importa senza --anteprima, copia, "
            "ripristina, e ogni comando che nella sua riga dice di cambiare qualcosa; gli archivi li cambia "
            "soltanto lo scrittore del programma, sotto il blocco dell'anno, tutto o niente. esporta e --pdf, "
            "--png scrivono soltanto il file indicato, intero o per niente.",
            "finorda-cli works on Finorda's data folder without a display, by the program's own rules: for "
            "scheduled jobs, reminders by mail, checks and spreadsheets. Lists are read from the annual archives "
            "(YEAR%1); a missing archive counts as empty and is not created. Some commands write: ditta with an "
            "ID, importa without --anteprima, copia, ripristina, and any command whose line says it changes "
            "something; archives are changed only by the program's writer, under the year's lock, whole or not "
            "at all. esporta, --pdf and --png write only the file named, whole or not at all.")
              .arg(CartellaProgramma::EstensioneArchivio()));
    riga(QStringLiteral(".PP"));
    testo(L("Le opzioni si scrivono prima o dopo gli argomenti del comando, come --opzione valore o "
            "--opzione=valore; -- termina le opzioni (quello che segue \u00E8 un argomento anche se comincia "
            "con -). Un uso sbagliato \u00E8 detto in una riga su standard error, seguita da \"Usare "
            "'finorda-cli --help'.\".",
            "Options go before or after the command's arguments, as --option value or --option=value; -- ends "
            "the options (what follows is an argument even if it begins with -). A wrong usage is told in one "
            "line on standard error, followed by \"Usare 'finorda-cli --help'.\" (see the help)."));
    sezione(L("COMANDI", "COMMANDS"));
    // Each entry uses the English line when the English page is asked for and ComandiInglese has
    // one. Otherwise it falls back to the table's description, which then appears in the English
    // page as well.
    for (const ComandoCli &c : comandi) {
        const QString nome = QString::fromUtf8(c.nome);
        voce(Sintassi(c), inglese && ComandiInglese().contains(nome) ? QString::fromUtf8(ComandiInglese()[nome])
                                                                      : QString::fromUtf8(c.descrizione));
    }
    sezione(L("OPZIONI", "OPTIONS"));
    // --cartella, -h, -V and --iso are written here by hand, ahead of the options gathered from
    // the commands below.
    voce(QStringLiteral("--cartella DIR"),
         L("La cartella dei dati da usare, al posto di quella scelta dalla regola in CARTELLA DEI DATI.",
           "The data folder to use, instead of the one the rule in DATA FOLDER chooses."));
    voce(QStringLiteral("-h, --help"),
         L("Scrive l'uso su standard output ed esce; dopo un comando, l'uso di quel comando.",
           "Writes the usage on standard output and exits; after a command, that command's usage."));
    voce(QStringLiteral("-V, --version"),
         L("Scrive la versione, il copyright e la licenza ed esce.",
           "Writes the version, the copyright and the licence and exits."));
    voce(QStringLiteral("--iso"),
         L("Scrive le date come AAAA-MM-GG (ISO 8601) invece che GG/MM/AAAA, in ogni campo che \u00E8 una data: nelle "
           "righe CSV e nelle colonne separate da tabulazioni. Le righe di larghezza fissa (scadenze, trova, "
           "primanota) restano come le stampa il programma.",
           "Writes dates as YYYY-MM-DD (ISO 8601) instead of DD/MM/YYYY, in every field that is a date: in CSV "
           "lines and in columns separated by tabs. The fixed-width lines (scadenze, trova, primanota) stay as the "
           "program prints them."));
    // Every option a command declares, once, with the commands that take it.
    QMap<QString, QStringList> perOpzione;
    QMap<QString, QString> valori;
    // perOpzione gathers, in table order, the commands that declare each option; operator[]
    // creates the entry on first use. valori keeps the value name, and when two commands name the
    // value differently the last one wins. QMap iterates by key, so the options come out sorted by
    // name.
    for (const ComandoCli &c : comandi)
        for (const cli::Dichiarazione::Opzione &o : cli::LeggiSintassi(QString::fromUtf8(c.argomenti)).opzioni) {
            perOpzione[o.nome] << QString::fromUtf8(c.nome);
            valori[o.nome] = o.valore;
        }
    for (auto it = perOpzione.cbegin(); it != perOpzione.cend(); ++it) {
        // The term is the option followed by its value name when it takes one. For example, an
        // option --mese declared with the value M gives "--mese M", while a flag with no value is
        // shown alone.
        const QString termine = valori[it.key()].isEmpty() ? it.key() : it.key() + QLatin1Char(' ') + valori[it.key()];
        const auto s = SignificatoOpzioni().constFind(it.key());
        // An option with no entry in SignificatoOpzioni refers the reader to its command's line,
        // unless the loop below recognises it as a trova filter.
        QString spiegazione = s != SignificatoOpzioni().cend()
                                  ? QString::fromUtf8(inglese ? s->en : s->it)
                                  : L("Vedere la riga del comando.", "See the command's line.");
        // The filters of trova, as the find screen captions them.
        for (const trova::Filtro &f : trova::kFiltri)
            if (s == SignificatoOpzioni().cend() && it.key() == QLatin1String(f.opzione))
                spiegazione = (inglese ? QStringLiteral("A filter of trova: the text looked for in the card's field "
                                                        "\u00AB%1\u00BB, as in the find screen.")
                                       : QStringLiteral("Un filtro di trova: il testo da cercare nel campo "
                                                        "\u00AB%1\u00BB della scheda, come nella finestra Trova."))
                                  .arg(QString::fromUtf8(f.didascalia).remove(QLatin1Char(':')).trimmed());
        // Each option ends with the commands that take it. For example, an option declared by iva
        // and lipe ends with " Commands: iva, lipe." on the English page.
        voce(termine, spiegazione + L(" Comandi: ", " Commands: ") + it.value().join(QStringLiteral(", ")) + '.');
    }
    sezione(L("FORMATI D'USCITA", "OUTPUT FORMATS"));
    // The literal "\\n" here is backslash-n in the text, which TestoTroff turns into \en so the
    // backslash shows on the page instead of being read as an escape.
    voce(L("Testo", "Text"),
         L("Gli elenchi escono come le righe stampate dal programma, in UTF-8, una per riga; i caratteri di "
           "controllo sono resi visibili (\\n, \\t, \\xHH), cos\u00EC che nulla arrivi al terminale come comando.",
           "Lists come out as the program prints their lines, in UTF-8, one a line; control characters are made "
           "visible (\\n, \\t, \\xHH), so that nothing reaches the terminal as a command."));
    // This entry explains the CSV format. The --csv entry in the options section, taken from
    // SignificatoOpzioni, points here by this section's heading, so the heading and that text must
    // keep the same name.
    voce(QStringLiteral("--csv"),
         L("Ogni comando che elenca qualcosa lo scrive anche in CSV. CSV secondo la RFC 4180: campi separati da virgole, tra virgolette quando contengono una virgola, "
           "delle virgolette o un a capo, righe chiuse da CR LF, in UTF-8, con una riga d'intestazione. Le date "
           "sono GG/MM/AAAA, gli importi 1234,56 (senza separatore delle migliaia, il segno meno davanti).",
           "Every command that lists something writes it as CSV too. CSV as RFC 4180 has it: fields separated by commas, quoted when they hold a comma, a quote or a line "
           "break, lines ended by CR LF, in UTF-8, with a header line. Dates are DD/MM/YYYY, amounts 1234,56 (no "
           "thousands separator, a minus sign in front)."));
    // A term with spaces is fine here: voce writes it after .B on its own line, where troff takes
    // the whole rest of the line as the bold text.
    voce(QStringLiteral("esporta ANNO FILE.xlsx"),
         L("Una cartella di lavoro di Excel: il numero della scheda, i giorni di preavviso e l'importo come "
           "numeri, le due date come date. Ogni altro nome riceve il documento .xls del programma (una tabella "
           "HTML per il foglio di calcolo, in Windows-1252).",
           "An Excel workbook: the card's number, the days of notice and the amount as numbers, the two dates as "
           "dates. Any other name gets the program's .xls document (an HTML table for the spreadsheet, in "
           "Windows-1252)."));
    sezione(L("CARTELLA DEI DATI", "DATA FOLDER"));
    testo(L("La cartella dei dati \u00E8 la prima di queste:", "The data folder is the first of these:"));
    // The list has four items, written as .IP 1. to .IP 4. The name of the password file is filled
    // into the third item.
    const QStringList regola = {
        L("quella indicata con --cartella;", "the one given with --cartella;"),
        L("quella indicata dalla variabile d'ambiente FINORDA_CARTELLA;",
          "the one named by the environment variable FINORDA_CARTELLA;"),
        L("la cartella di finorda-cli, se contiene il file delle password %1 (la cartella Finorda/ "
          "preparata da make run, una chiavetta USB, una cartella condivisa);",
          "finorda-cli's own folder, when it holds the password file %1 (the Finorda/ folder laid out "
          "by make run, a USB stick, a shared folder);")
            .arg(CartellaProgramma::NomeFilePassword()),
        L("$XDG_DATA_HOME/Finorda, per il programma installato dal pacchetto (se XDG_DATA_HOME non \u00E8 "
          "impostata: ~/.local/share/Finorda).",
          "$XDG_DATA_HOME/Finorda, for the program installed by the package (when XDG_DATA_HOME is not set: "
          "~/.local/share/Finorda)."),
    };
    // The numbers come from the index, so adding or removing an item renumbers the list by itself.
    for (int i = 0; i < regola.size(); ++i) {
        riga(QStringLiteral(".IP %1.").arg(i + 1));
        testo(regola[i]);
    }
    riga(QStringLiteral(".PP"));
    testo(L("Il programma Finorda segue la stessa regola e crea la cartella dei dati dell'utente al primo avvio, "
            "con il primo file delle password: al primo accesso la password \u00E8 chiaveingresso, da cambiare "
            "subito con Cambia password nella schermata di accesso. finorda-cli non crea mai quella cartella. Per "
            "spostare i dati da una cartella all'altra si copiano i suoi file con il programma chiuso, oppure si "
            "usano copia e poi ripristina COPIA --tutto nell'altra cartella: --tutto rimette, oltre agli archivi, "
            "i documenti allegati, il file delle password e le impostazioni (i dati della ditta); senza --tutto "
            "ripristina rimette soltanto gli archivi degli anni.",
            "The Finorda program follows the same rule and creates the user's data folder at its first start, "
            "with the first password file: the first password is chiaveingresso, to be changed at once with "
            "Cambia password on the login screen. finorda-cli never creates that folder. To move the data from "
            "one folder to another, copy its files while the program is closed, or use copia and then ripristina "
            "COPIA --tutto in the other folder: --tutto puts back, besides the archives, the attached documents, the "
            "password file and the settings (the firm's data); without --tutto ripristina puts back the years' "
            "archives only."));
    // Each status is a tagged entry whose term is a single digit, which TestoTroff leaves as it
    // is.
    sezione(L("STATO D'USCITA", "EXIT STATUS"));
    voce(QStringLiteral("0"), L("Il comando \u00E8 riuscito.", "The command succeeded."));
    voce(QStringLiteral("1"),
         L("Un errore (con il suo motivo su standard error), un codice non valido, oppure un avviso: un archivio "
           "la cui lunghezza non \u00E8 un numero intero di schede (le schede intere sono comunque elencate).",
           "An error (with its reason on standard error), an invalid code, or a warning: an archive whose length "
           "is not a whole number of cards (its whole cards are listed all the same)."));
    voce(QStringLiteral("2"),
         L("Un uso sbagliato, detto in una riga su standard error.", "A wrong usage, told in one line on standard error."));
    // A plain paragraph after the last .TP entry, so it stands as a body line of that entry rather
    // than as a new term.
    testo(L("Quando non c'\u00E8 nulla da segnalare, standard error resta vuoto.",
            "When there is nothing to warn about, standard error stays empty."));
    sezione(L("AMBIENTE", "ENVIRONMENT"));
    voce(QStringLiteral("FINORDA_CARTELLA"),
         L("La cartella dei dati, quando --cartella non \u00E8 indicata.",
           "The data folder, when --cartella is not given."));
    // Two variables share one entry, with their names joined by a comma in the term.
    voce(QStringLiteral("XDG_DATA_HOME, HOME"),
         L("Dove sta la cartella dei dati dell'utente, Finorda/.", "Where the user's data folder, Finorda/, lies."));
    sezione(L("FILE", "FILES"));
    // File names come from CartellaProgramma where it provides them, so the page shows the names
    // the program uses. Unlike voce, each term is set in italics with .I, and its explanation is
    // translated while the name is not.
    const QList<QPair<QString, QString>> file = {
        {QStringLiteral("ANNO") + CartellaProgramma::EstensioneArchivio(), L("l'archivio annuale delle schede", "the annual archive of the cards")},
        {CartellaProgramma::NomeFilePassword(), L("il file delle password", "the password file")},
        {QStringLiteral("finorda.ini"),
         L("le impostazioni del programma e i dati della ditta", "the program's settings and the firm's data")},
        {CartellaProgramma::NomeAllegati() + QLatin1Char('/'),
         L("i documenti allegati alle schede", "the documents attached to the cards")},
        {QStringLiteral("Copie/"), L("le copie dei dati (copia, copie, ripristina)", "the copies of the data")},
        {QStringLiteral("/usr/share/finorda/") + CartellaProgramma::NomeGuida(),
         L("la guida dell'utente (in una cartella del programma: %1 accanto al programma)",
           "the user guide (in a program folder: %1 beside the program)")
             .arg(CartellaProgramma::NomeGuida())},
        {QStringLiteral("/usr/share/bash-completion/completions/finorda-cli"),
         L("il completamento per bash", "the completion for bash")},
    };
    for (const auto &[nome, cosa] : file) {
        riga(QStringLiteral(".TP"));
        riga(QStringLiteral(".I ") + TestoTroff(nome));
        testo(cosa);
    }
    sezione(L("ESEMPI", "EXAMPLES"));
    // Each command line is a raw literal shared by both languages; only its explanation is
    // translated.
    const QList<QPair<const char *, Testo>> esempi = {
        {"finorda-cli conta 2025", {"Quante schede ha l'anno 2025.", "How many cards the year 2025 holds."}},
        {"finorda-cli scadenze 2025 --csv > scadenze.csv",
         {"I pagamenti in scadenza, per un foglio di calcolo.", "The payments due, for a spreadsheet."}},
        {"finorda-cli trova 2025 --pagatore=rossi --causale affitto",
         {"Le schede di Rossi per l'affitto.", "Rossi's cards for the rent."}},
        {"finorda-cli primanota 2025 --dal 01/01/2025 --al 31/03/2025 --pdf trimestre.pdf",
         {"La primanota del primo trimestre, stampata in PDF.", "The first quarter's primanota, printed as PDF."}},
        {"finorda-cli esporta 2025 movimenti.xlsx",
         {"L'anno in una cartella di lavoro con importi e date veri.",
          "The year as a workbook with real amounts and dates."}},
        {"finorda-cli --cartella /media/chiavetta/Finorda copia",
         {"Una copia completa dei dati di una chiavetta.", "A full copy of the data on a USB stick."}},
        {"echo '1234,5' | finorda-cli importo", {"Un importo normalizzato: 1234,50.", "An amount normalised: 1234,50."}},
    };
    // Each example is the explanation paragraph, then the command in bold inside an indented block
    // between .RS and .RE.
    for (const auto &[comando, spiega] : esempi) {
        riga(QStringLiteral(".PP"));
        testo(QString::fromUtf8(inglese ? spiega.en : spiega.it));
        riga(QStringLiteral(".RS"));
        riga(QStringLiteral(".B ") + TestoTroff(QString::fromUtf8(comando)));
        riga(QStringLiteral(".RE"));
    }
    sezione(L("COPYRIGHT", "COPYRIGHT"));
    testo(produttore::kCopyright + QLatin1Char('.'));
    testo(produttore::kLicenza);
    sezione(L("VEDERE ANCHE", "SEE ALSO"));
    // .BR alternates bold and roman with no space between them, giving finorda(1) with the name in
    // bold.
    riga(QStringLiteral(".BR finorda (1)"));
    // %1 is filled with the guide's file name after L has chosen the language, the same way as in
    // the FILES entry above.
    testo(L("La guida dell'utente, dal menu Aiuto del programma o in /usr/share/finorda/%1.",
            "The user guide (in Italian), from the program's help or in /usr/share/finorda/%1.")
              .arg(CartellaProgramma::NomeGuida()));
    return p;
}
