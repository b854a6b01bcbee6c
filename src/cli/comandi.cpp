/*
 * Builds the finorda-cli tool from one constant table of commands, where each row gives a name, a
 * synopsis, a description, whether it works in the program folder or on a year, argument bounds
 * and a handler. The general usage text, each command's help and the bash completion script are
 * all generated from those same rows. EseguiCli parses the arguments against the table, checks the
 * folder when the row asks for it, and runs the handler. For the commands listed in kColonne, it
 * captures their tab-separated lines and writes them again as CSV or with ISO dates. After every
 * command it flushes and checks the output device, and turns a lost write into status 1.
 */
#include "cli/comandi.h"

#include "base/cartella.h"
#include "cli/andamento_cli.h"
#include "cli/comandi_gruppi.h"
#include "cli/copie_cli.h"
#include "cli/manuale.h"
#include "cli/fatture_cli.h"
#include "cli/iva_cli.h"
#include "cli/pianificazione_cli.h"
#include "cli/opzioni.h"
#include "base/produttore.h"
#include "cli/estratto_cli.h"

#include "search/csv.h"

#include <QFileDevice>
#include <QRegularExpression>

#include <array>

namespace {

using namespace cli;

// Gives the table a handler with the shape every row needs, `int(Contesto &, const QStringList
// &)`, passing the whole context on.
int Andamento(Contesto &c, const QStringList &a) { return EseguiAndamento(c, a); }
// The copies' commands tell wrong usage by their status alone.
int ConUso(Contesto &c, int stato) { return stato == 2 ? Uso(c) : stato; }
// The copies' functions take the folder and the streams rather than the context, so ConUso is what
// turns their status 2 into the usage message naming this command's synopsis.
int Copia(Contesto &c, const QStringList &a) { return ConUso(c, copiecli::Copia(c.cartella, a, c.out, c.err)); }
// --csv is looked up among the options the parser already gathered and goes to CopieCsv instead of
// copiecli::Copie. Since "copie" has an empty heading in kColonne, EseguiCli never rewrites this
// CSV itself.
int Copie(Contesto &c, const QStringList &a)
{
    if (c.opzioni.contains(QStringLiteral("--csv")))
        return CopieCsv(c);
    return ConUso(c, copiecli::Copie(c.cartella, a, c.out, c.err));
}
int Ripristina(Contesto &c, const QStringList &a)
{
    return ConUso(c, copiecli::Ripristina(c.cartella, a, c.out, c.err));
}

// Commands whose lines are columns separated by tabs, and the headings their
// CSV takes: --csv turns each line into a CSV line (RFC 4180) after this
// heading; --iso writes their dates as AAAA-MM-GG. The commands with a CSV of
// their own write it through the same CSV layer.
struct Colonne {
    // The command's name exactly as in kComandi; ColonneDi compares it to the context's command
    // name.
    const char *comando;
    // Up to six headings. Entries not written are null pointers, so an empty list, as for iva and
    // copie, leaves intestazione[0] null. That tells EseguiCli the command writes its own CSV and
    // only the --iso rewriting applies to it.
    std::array<const char *, 6> intestazione;
};
constexpr std::array kColonne = {
    Colonne{"avvisi", {"Riferimento", "Scadenza", "Importo", "Causale", "Controparte", "Stato"}},
    Colonne{"serie", {"Scheda", "Data", "Scadenza", "Importo", "Stato"}},
    Colonne{"ripeti", {"Scheda", "Data", "Scadenza"}},
    Colonne{"budget", {"Categoria", "Previsto", "Consuntivo", "Differenza"}},
    Colonne{"estratto", {"Stato", "Data", "Importo", "Controparte", "Schede", "Motivo"}},
    Colonne{"verifica", {"Dove", "Problema"}},
    Colonne{"profilo", {"Campo", "Colonna"}},
    Colonne{"iva", {}},
    Colonne{"copie", {}},
};

// Linear search by name. A command absent from kColonne gets null and its output reaches standard
// output untouched, with neither CSV nor ISO rewriting.
const Colonne *ColonneDi(const QString &comando)
{
    for (const Colonne &c : kColonne)
        if (comando == QLatin1String(c.comando))
            return &c;
    return nullptr;
}

// The order of the rows is the order of the usage text and of the completion's command list. The
// options and positional arguments each command accepts are read from its synopsis string, so
// every option must be written there exactly as typed on the command line.
constexpr std::array kComandi = {
    ComandoCli{"conta", "ANNO", "numero di schede dell'archivio dell'anno ANNO", true, true, 1, 1, Conta},
    ComandoCli{"scheda", "ANNO N [--pdf FILE]", "la scheda N, un campo per riga (o stampata nel FILE PDF)", true,
               true, 2, 4, Scheda},
    ComandoCli{"scadenze", "ANNO [--oggi GG/MM/AAAA] [--csv | --pdf FILE]",
               "pagamenti in scadenza o scaduti e non saldati", true, true, 1, -1, Scadenze},
    ComandoCli{"trova",
               "ANNO [--data T] [--scadenza T] [--causale T] [--promemoria T] [--pagatore T] "
               "[--categoria T] [--beneficiario T] [--ricevuta T] [--tariffa T] [--note T] [--csv | --pdf FILE]",
               "schede trovate e il loro numero", true, true, 1, -1, Trova},
    ComandoCli{"esporta", "ANNO FILE|-",
               "il documento per il foglio di calcolo: FILE.xlsx una cartella di lavoro, ogni altro nome (o \"-\", "
               "standard output) il documento .xls del programma", true, true, 2, 2, Esporta},
    ComandoCli{"primanota", "ANNO --dal GG/MM/AAAA --al GG/MM/AAAA [--causale T] [--per-data] [--csv | --pdf FILE]",
               "primanota e bilancio dell'intervallo (con --per-data le schede per data dell'operazione)", true, true, 1, -1, Primanota},
    ComandoCli{"andamento", "ANNO [--dal GG/MM/AAAA --al GG/MM/AAAA] [--causale T] [--csv | --png FILE | --pdf FILE]",
               "entrate, uscite e saldo mese per mese (o il grafico in un'immagine PNG o in un PDF)", true, true, 1,
               -1, Andamento},
    ComandoCli{"copia", "[--in CARTELLA]", "copia completa dei dati (in Copie/ o in CARTELLA); l'ultima riga \u00E8 il suo percorso",
               true, false, 0, 2, Copia},
    ComandoCli{"copie", "[--in CARTELLA] [--verifica] [--csv]",
               "le copie di Copie/ (o di CARTELLA): nome, tipo, anni, dimensione, integra o danneggiata; --verifica le "
               "rilegge tutte",
               true, false, 0, 3, Copie},
    ComandoCli{"ripristina", "COPIA [ANNO...] [--tutto]",
               "rimette gli archivi degli anni dalla copia (tutti se non indicati); con --tutto anche i documenti "
               "allegati, le password e le impostazioni di una copia completa (per spostare i dati)",
               true, false, 1, -1, Ripristina},
    ComandoCli{"importo", "[TESTO...]", "importi normalizzati (senza testo: da standard input, una riga ciascuno)",
               false, false, 0, -1, Importo},
    ComandoCli{"cf", "CODICE", "controllo del codice fiscale", false, false, 1, 1, CodiceFiscale},
    ComandoCli{"piva", "NUMERO", "controllo della partita IVA", false, false, 1, 1, PartitaIva},
    ComandoCli{"ditta",
               "[ID [DENOMINAZIONE]] [--codice-fiscale CF] [--liquidazione CADENZA] [--dichiarante CF] "
               "[--carica N]",
               "i dati della ditta, o li imposta (ID: partita IVA o codice fiscale, 1-28 lettere e cifre; "
               "--codice-fiscale quello della ditta se diverso; CADENZA della liquidazione IVA: mensile o "
               "trimestrale; chi firma la comunicazione IVA e il suo codice carica)",
               true, false, 0, 2, Ditta},
    ComandoCli{"importa", "PERCORSO... [--anno ANNO] [--anteprima] [--anche-importo-diverso]",
               "importa fatture elettroniche (.xml, .p7m, .zip, cartelle), ognuna nell'anno della sua data "
               "(con --anno solo quelle di ANNO)", true, false, 1, -1, Importa},
    ComandoCli{"fattura", "FILE [--pdf FILE]",
               "la fattura elettronica come si legge: parti, righe, IVA, totale, pagamenti, allegati (o stampata nel "
               "FILE PDF)", false, false, 1, 3, Fattura},
    ComandoCli{"avvisi", "[--oggi GG/MM/AAAA] [--csv]",
               "schede non saldate di tutti gli anni giunte al preavviso, per data di scadenza", true, false, 0, 2,
               Avvisi},
    ComandoCli{"ripeti", "ANNO N --ogni MESI (--volte K | --fino GG/MM/AAAA) [--lavorativo] [--csv]",
               "copie della scheda N ogni 1, 2, 3, 6 o 12 mesi; una riga per scheda creata", true, true, 2, 7, Ripeti},
    ComandoCli{"serie", "ANNO N [--elimina-dal GG/MM/AAAA] [--csv]",
               "le schede della serie della scheda N (o eliminate, annullandole, quelle non saldate dal giorno dato)",
               true, true, 2, 4, Serie},
    ComandoCli{"budget", "ANNO [--imposta CATEGORIA IMPORTO] [--csv]",
               "previsto, consuntivo e differenza per categoria (o imposta il budget annuo di una categoria)", true,
               true, 1, 4, Budget},
    ComandoCli{"estratto", "PERCORSO... [--profilo NOME] [--anteprima] [--csv]",
               "riconcilia estratti conto (CBI, camt, CSV, XLSX, XLS, OFX) con le schede: una riga per movimento", true,
               false, 1, -1, Estratto},
    ComandoCli{"iva", "ANNO (--mese M | --trimestre T) [--csv]",
               "i registri IVA delle vendite e degli acquisti del periodo e la sua liquidazione (stato 1 se una "
               "fattura o un anno non si leggono)",
               true, true, 3, 4, Iva},
    ComandoCli{"lipe", "ANNO --trimestre T FILE",
               "la comunicazione delle liquidazioni periodiche IVA del trimestre in FILE (una cartella: il nome "
               "IT<codice fiscale>_LI_<progressivo>.xml)",
               true, true, 4, 4, Lipe},
    ComandoCli{"verifica", "[--csv]",
               "controlla i dati della cartella: archivi, diari, schede e regole della scheda, allegati, copie (una "
               "riga per problema; stato 1 se ce n'\u00E8 uno)",
               true, false, 0, 0, Verifica},
    ComandoCli{"profilo",
               "NOME [--data N] [--valuta N] [--importo N] [--addebiti N] [--accrediti N] [--descrizione N] "
               "[--controparte N] [--stato N] [--segno N] [--divisa N] [--csv]",
               "il profilo di colonne NOME per i CSV, XLSX e XLS di una banca (colonne da 1), o lo imposta", true,
               false, 1, 1, ProfiloColonne},
};

// Folds a synopsis into lines of at most `larghezza` characters, breaking
// between words; the lines after the first are indented.
QString Piega(const QString &testo, int larghezza, const QString &rientro)
{
    // Example: "a bb ccc" with larghezza 5 and rientro "  " first builds "a bb" (4 characters).
    // Adding "ccc" would make 4+1+3=8>5, so "a bb\n" is emitted and the new line becomes "  ccc".
    // A word longer than larghezza is kept whole on a line of its own.
    QString s, riga;
    for (const QString &parola : testo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!riga.isEmpty() && riga.size() + 1 + parola.size() > larghezza) {
            s += riga + QLatin1Char('\n');
            riga = rientro;
        }
        // The indent already ends in spaces, so no further separator is added after it; only words
        // on the same line get a space between them.
        if (!riga.isEmpty() && !riga.endsWith(QLatin1Char(' ')))
            riga += QLatin1Char(' ');
        riga += parola;
    }
    return s + riga;
}

} // namespace

// kComandi has static storage, so the span stays valid for the whole run.
std::span<const ComandoCli> TabellaComandi() { return kComandi; }

QString TestoUso()
{
    // Each command gets two lines: its synopsis after two spaces, folded at 90 with continuations
    // indented ten spaces, then its description after six spaces, folded at 84.
    QString s = QStringLiteral("Uso: finorda-cli [OPZIONI] COMANDO [ARGOMENTI]\n"
                               "Opzioni: --cartella DIR, -h/--help (anche dopo un comando: il suo uso), "
                               "-V/--version, --iso (le date come AAAA-MM-GG).\n"
                               "Le opzioni vanno prima o dopo gli argomenti, come \"--opzione valore\" o "
                               "\"--opzione=valore\";\n\"--\" termina le opzioni.\n\nComandi:\n");
    for (const ComandoCli &c : kComandi) {
        const QString sintassi = Sintassi(c);
        s += QStringLiteral("  ") + Piega(sintassi, 90, QStringLiteral("          ")) + QLatin1Char('\n');
        s += QStringLiteral("      ") + Piega(QString::fromUtf8(c.descrizione), 84, QStringLiteral("      "))
             + QLatin1Char('\n');
    }
    s += QStringLiteral("\nLa cartella predefinita \u00E8 FINORDA_CARTELLA, se impostata; altrimenti quella del programma,\n"
                        "se contiene il file delle password; altrimenti $XDG_DATA_HOME/Finorda (~/.local/share/Finorda).\n"
                        "Un archivio che manca \u00E8 vuoto e non viene creato. --csv: righe CSV (RFC 4180, UTF-8).\n"
                        "Stato d'uscita: 0 riuscito, 1 errore o avviso, 2 uso sbagliato. Vedere finorda-cli(1).\n");
    return s;
}

QString TestoUsoComando(const ComandoCli &c)
{
    // Unlike TestoUso, the description here is not folded, only the synopsis.
    return QStringLiteral("Uso: ") + Piega(Sintassi(c), 90, QStringLiteral("          ")) + QStringLiteral("\n  ")
           + QString::fromUtf8(c.descrizione) + QLatin1Char('\n');
}

QString TestoVersione()
{
    // FINORDA_VERSIONE is joined to the literal at compile time, so it must expand to a string
    // literal.
    return QStringLiteral("finorda-cli " FINORDA_VERSIONE "\n") + produttore::kCopyright + QLatin1Char('\n')
           + produttore::kLicenza + QLatin1Char('\n') + produttore::kGaranzia + QLatin1Char('\n');
}

// Generates a bash function from kComandi. Each command gets a case arm setting its options, and
// each option whose synopsis names a value is sorted by that value's placeholder to decide how the
// next word is completed.
QString CompletamentoBash()
{
    QStringList nomi;
    QString perComando, perValore;
    // Keyed by option name, so an option appearing in several commands keeps the placeholder of
    // the last row read.
    QMap<QString, QString> valori; // option -> its value's name
    for (const ComandoCli &k : kComandi) {
        nomi << QString::fromUtf8(k.nome);
        const Dichiarazione d = LeggiSintassi(QString::fromUtf8(k.argomenti));
        // Every command offers --help and --iso; --cartella is added only for rows that work in
        // the program folder.
        QStringList opzioni{QStringLiteral("--help"), QStringLiteral("--iso")};
        if (k.cartella)
            opzioni << QStringLiteral("--cartella");
        for (const Dichiarazione::Opzione &o : d.opzioni) {
            opzioni << o.nome;
            if (!o.valore.isEmpty())
                valori[o.nome] = o.valore;
        }
        perComando += QStringLiteral("        %1) opzioni=\"%2\" ;;\n").arg(QString::fromUtf8(k.nome), opzioni.join(QLatin1Char(' ')));
    }
    QStringList cartelle{QStringLiteral("--cartella")}, file, altro;
    // A placeholder of CARTELLA or DIR completes directories; one starting with FILE completes
    // file names; any other placeholder, such as ANNO or N, stops completion for that value.
    for (auto it = valori.cbegin(); it != valori.cend(); ++it) {
        if (it.value() == QLatin1String("CARTELLA") || it.value() == QLatin1String("DIR"))
            cartelle << it.key();
        else if (it.value().startsWith(QLatin1String("FILE")))
            file << it.key();
        else
            altro << it.key();
    }
    // The script's loop takes the first word not starting with "-" as the command and stops at
    // "--". It skips the value after --cartella unless bash split it off at "=", which the "=" arm
    // skips instead.
    QString s = QStringLiteral(
        "# Completion of finorda-cli for bash, written by finorda-cli from its table of commands.\n"
        "_finorda_cli()\n"
        "{\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=\"\"\n"
        "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
        "    # --opzione=valore: bash splits it at the \"=\"; the option is the word before.\n"
        "    if [[ $cur == = ]]; then cur=\"\"; prev=${COMP_WORDS[COMP_CWORD - 1]};\n"
        "    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then prev=${COMP_WORDS[COMP_CWORD - 2]}; fi\n"
        "    local comando=\"\" i opzioni=\"\"\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        case ${COMP_WORDS[i]} in\n"
        "        --) break ;;\n"
        "        =) ((i++)) ;;\n"
        "        --cartella) [[ ${COMP_WORDS[i + 1]} == = ]] || ((i++)) ;;\n"
        "        -*) ;;\n"
        "        *) comando=${COMP_WORDS[i]}; break ;;\n"
        "        esac\n"
        "    done\n"
        "    case $prev in\n");
    // This value arm is tested before the command is found, so a value after any option, including
    // --cartella before the command, is completed the same way.
    s += QStringLiteral("    %1) COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n").arg(cartelle.join(QLatin1Char('|')));
    // An empty list would give a case arm without a pattern, so these two arms are written only
    // when they have options.
    if (!file.isEmpty())
        s += QStringLiteral("    %1) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n").arg(file.join(QLatin1Char('|')));
    if (!altro.isEmpty())
        s += QStringLiteral("    %1) return ;;\n").arg(altro.join(QLatin1Char('|')));
    // With no command typed yet, only the command names and the global options are offered.
    s += QStringLiteral(
        "    esac\n"
        "    if [[ -z $comando ]]; then\n"
        "        COMPREPLY=($(compgen -W \"%1 --cartella --help --version --iso\" -- \"$cur\"))\n"
        "        return\n"
        "    fi\n"
        "    case $comando in\n").arg(nomi.join(QLatin1Char(' ')));
    s += perComando;
    // After the command's arm has set its options, a word starting with "-" completes among them
    // and any other word as a file name.
    s += QStringLiteral(
        "    esac\n"
        "    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W \"$opzioni\" -- \"$cur\"))\n"
        "    else\n"
        "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        "    fi\n"
        "}\n"
        "complete -o filenames -F _finorda_cli finorda-cli\n");
    return s;
}

int EseguiCli(const QStringList &argomenti, const QString &cartellaPredefinita, QTextStream &out,
              QTextStream &err, QTextStream &ingresso)
{
    // Both flags start false; the command name and the options are filled in once the arguments
    // are parsed.
    Contesto c{cartellaPredefinita, out, err, ingresso, false, {}, {}, false};
    const Analisi analisi = Analizza(argomenti, kComandi);
    // The name is set before the error check so that Uso, on wrong usage, can point to this
    // command's synopsis.
    if (analisi.comando)
        c.comando = QString::fromUtf8(analisi.comando->nome);
    if (!analisi.errore.isEmpty())
        return Uso(c, analisi.errore);
    int esito = 0;
    // --version wins over --help; --help after a command prints only that command's usage.
    if (analisi.aiuto || analisi.versione) {
        out << (analisi.versione  ? TestoVersione()
                : analisi.comando ? TestoUsoComando(*analisi.comando)
                                  : TestoUso());
    } else {
        const ComandoCli *comando = analisi.comando;
        if (analisi.conCartella)
            c.cartella = analisi.cartella;
        c.opzioni = analisi.Opzioni();
        // Every command on the program folder needs the folder.
        if (comando->cartella && !CartellaUsabile(c)) {
            // CartellaUsabile has already told the reason on standard error; flushing before
            // returning keeps it from being lost.
            err.flush();
            return 1;
        }
        // Set before any command runs, because commands with a CSV of their own also write their
        // dates through this layer.
        csv::ImpostaDateIso(analisi.iso);
        const Colonne *colonne = ColonneDi(c.comando);
        // Example: "serie 2024 3 --csv" has a heading, so its lines become CSV. "iva 2024 --mese 1
        // --csv" finds a row whose heading is empty, so the branch below is skipped and iva writes
        // its own CSV. With --iso and no --csv, iva's lines are captured and only their dates are
        // rewritten.
        const bool csvDaRighe = colonne && colonne->intestazione[0] && c.opzioni.contains(QStringLiteral("--csv"));
        // A command's own CSV writes its dates through the CSV layer itself.
        if (colonne && (csvDaRighe || (analisi.iso && !c.opzioni.contains(QStringLiteral("--csv"))))) {
            // The command's lines gathered, then written again column by column.
            QString righe;
            QTextStream raccolte(&righe);
            // A second context whose output goes into the string, while errors still go straight
            // to standard error. --csv is removed so the handler writes its plain tab-separated
            // lines.
            Contesto k{c.cartella, raccolte, err, ingresso, false, c.comando, c.opzioni, false};
            k.opzioni.remove(QStringLiteral("--csv"));
            // The lookahead keeps every argument except one that is exactly "--csv", and only when
            // the lines are turned into CSV.
            const QStringList argomentiComando = csvDaRighe ? analisi.PerIlComando().filter(
                                                                  QRegularExpression(QStringLiteral("^(?!--csv$)")))
                                                            : analisi.PerIlComando();
            esito = comando->esegui(k, argomentiComando);
            // The stream buffers, so it must be flushed before `righe` holds all the command's
            // text.
            raccolte.flush();
            // Warnings were told on the inner context, so its own flag decides whether a done
            // command exits 1.
            if (esito == 0 && k.avvisato)
                esito = 1;
            QByteArray uscita;
            if (csvDaRighe) {
                QStringList intestazione;
                for (const char *x : colonne->intestazione)
                    if (x)
                        intestazione << QString::fromUtf8(x);
                uscita += csv::Riga(intestazione);
            }
            // Blank lines are dropped before the split, so they appear in neither the CSV nor the
            // rewritten text.
            for (const QString &riga : righe.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                QStringList campi = riga.split(QLatin1Char('\t'));
                if (csvDaRighe) {
                    // A line that is no row of the table (a closing summary) stays out of the CSV.
                    if (campi.size() < 2)
                        continue;
                    // Each tab-separated field becomes one CSV field, in the order of the heading
                    // written above.
                    uscita += csv::Riga(campi);
                    continue;
                }
                // With no CSV, each field is passed through csv::CampoIso and the fields are
                // joined again with tabs, so every line keeps its columns.
                for (QString &x : campi)
                    x = csv::CampoIso(x);
                uscita += campi.join(QLatin1Char('\t')).toUtf8() + '\n';
            }
            // The captured output reaches the real stream only after the command has finished.
            out << QString::fromUtf8(uscita);
        } else {
            // Commands not in kColonne, or with their own CSV requested, write straight to
            // standard output.
            esito = comando->esegui(c, analisi.PerIlComando());
            if (esito == 0 && c.avvisato)
                esito = 1;
        }
    }
    const QString &nome = c.comando;
    // Whatever the command printed must have reached its output: a full disk
    // or a closed standard output is a failure, not a cut result.
    out.flush();
    // Flushing the text stream only hands bytes to the device. Flushing the QFileDevice and
    // reading its error is what reveals a full disk or a closed pipe.
    if (QIODevice *d = out.device())
        if (auto *f = qobject_cast<QFileDevice *>(d))
            if (!f->flush() || f->error() != QFileDevice::NoError)
                c.uscitaFallita = true;
    if (out.status() == QTextStream::WriteFailed)
        c.uscitaFallita = true;
    // Wrong usage keeps status 2 even when the usage message itself could not be written.
    if (c.uscitaFallita && esito != 2) {
        err << "finorda-cli: impossibile scrivere l'uscita" << (nome.isEmpty() ? QString() : " del comando " + nome)
            << "\n";
        esito = 1;
    }
    err.flush();
    return esito;
}
