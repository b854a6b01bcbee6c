#include "cli/comandi.h"

#include "base/cartella.h"
#include "cli/andamento_cli.h"
#include "cli/comandi_gruppi.h"
#include "cli/copie_cli.h"
#include "cli/manuale.h"
#include "cli/fatture_cli.h"
#include "cli/estratto_cli.h"

#include <QFileDevice>

#include <array>

namespace {

using namespace cli;

int Andamento(Contesto &c, const QStringList &a) { return EseguiAndamento(c.cartella, a, c.out, c.err); }
// The copies' commands tell wrong usage by their status alone.
int ConUso(Contesto &c, int stato) { return stato == 2 ? Uso(c) : stato; }
int Copia(Contesto &c, const QStringList &a) { return ConUso(c, copiecli::Copia(c.cartella, a, c.out, c.err)); }
int Copie(Contesto &c, const QStringList &a) { return ConUso(c, copiecli::Copie(c.cartella, a, c.out, c.err)); }
int Ripristina(Contesto &c, const QStringList &a)
{
    return ConUso(c, copiecli::Ripristina(c.cartella, a, c.out, c.err));
}

constexpr std::array kComandi = {
    ComandoCli{"conta", "ANNO", "numero di schede dell'archivio ANNO.eur", true, true, 1, 1, Conta},
    ComandoCli{"scheda", "ANNO N [--pdf FILE]", "la scheda N, un campo per riga (o stampata nel FILE PDF)", true,
               true, 2, 4, Scheda},
    ComandoCli{"scadenze", "ANNO [--oggi GG/MM/AAAA] [--pdf FILE]",
               "pagamenti in scadenza o scaduti e non saldati", true, true, 1, -1, Scadenze},
    ComandoCli{"trova",
               "ANNO [--data T] [--scadenza T] [--causale T] [--promemoria T] [--pagatore T] "
               "[--categoria T] [--beneficiario T] [--ricevuta T] [--tariffa T] [--note T] [--pdf FILE]",
               "schede trovate e il loro numero", true, true, 1, -1, Trova},
    ComandoCli{"esporta", "ANNO FILE|-", "il documento per il foglio di calcolo (\"-\": standard output)", true,
               true, 2, 2, Esporta},
    ComandoCli{"primanota", "ANNO --dal GG/MM/AAAA --al GG/MM/AAAA [--causale T] [--pdf FILE]",
               "primanota e bilancio dell'intervallo", true, true, 1, -1, Primanota},
    ComandoCli{"andamento", "ANNO [--dal GG/MM/AAAA --al GG/MM/AAAA] [--causale T] [--png FILE | --pdf FILE]",
               "entrate, uscite e saldo mese per mese (o il grafico in un'immagine PNG o in un PDF)", true, true, 1,
               -1, Andamento},
    ComandoCli{"copia", "[--in CARTELLA]", "copia completa dei dati (in Copie/ o in CARTELLA); l'ultima riga e' il suo percorso",
               true, false, 0, 2, Copia},
    ComandoCli{"copie", "", "le copie della cartella Copie/: nome, tipo, anni, dimensione, integra o danneggiata", true,
               false, 0, 0, Copie},
    ComandoCli{"ripristina", "COPIA [ANNO...]", "rimette gli archivi degli anni dalla copia (tutti se non indicati)",
               true, false, 1, -1, Ripristina},
    ComandoCli{"importo", "[TESTO...]", "importi normalizzati (senza testo: da standard input, una riga ciascuno)",
               false, false, 0, -1, Importo},
    ComandoCli{"cf", "CODICE", "controllo del codice fiscale", false, false, 1, 1, CodiceFiscale},
    ComandoCli{"piva", "NUMERO", "controllo della partita IVA", false, false, 1, 1, PartitaIva},
    ComandoCli{"ditta", "[ID [DENOMINAZIONE]]",
               "i dati della ditta, o li imposta (ID: partita IVA o codice fiscale, 1-28 lettere e cifre)", true,
               false, 0, 2, Ditta},
    ComandoCli{"importa", "ANNO PERCORSO... [--anteprima]",
               "importa fatture elettroniche (.xml, .p7m, .zip, cartelle) nelle schede di ANNO", true, true, 2, -1,
               Importa},
    ComandoCli{"estratto", "PERCORSO... [--profilo NOME] [--anteprima]",
               "riconcilia estratti conto (CBI, camt, CSV, XLSX, XLS, OFX) con le schede: una riga per movimento", true,
               false, 1, -1, Estratto},
};

// Folds a synopsis into lines of at most `larghezza` characters, breaking
// between words; the lines after the first are indented.
QString Piega(const QString &testo, int larghezza, const QString &rientro)
{
    QString s, riga;
    for (const QString &parola : testo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!riga.isEmpty() && riga.size() + 1 + parola.size() > larghezza) {
            s += riga + QLatin1Char('\n');
            riga = rientro;
        }
        if (!riga.isEmpty() && !riga.endsWith(QLatin1Char(' ')))
            riga += QLatin1Char(' ');
        riga += parola;
    }
    return s + riga;
}

} // namespace

std::span<const ComandoCli> TabellaComandi() { return kComandi; }

QString TestoUso()
{
    QString s = QStringLiteral("Uso:\n");
    for (const ComandoCli &c : kComandi) {
        const QString sintassi = Sintassi(c);
        s += QStringLiteral("  ") + Piega(sintassi, 90, QStringLiteral("          ")) + QLatin1Char('\n');
        s += QStringLiteral("      ") + QString::fromUtf8(c.descrizione) + QLatin1Char('\n');
    }
    s += QStringLiteral("La cartella predefinita e' FINORDA_CARTELLA, se impostata; altrimenti quella del programma,\n"
                        "se contiene il file delle password; altrimenti $XDG_DATA_HOME/Finorda (~/.local/share/Finorda).\n"
                        "Un archivio che manca e' vuoto e non viene creato.\n");
    return s;
}

int EseguiCli(const QStringList &argomenti, const QString &cartellaPredefinita, QTextStream &out,
              QTextStream &err, QTextStream &ingresso)
{
    Contesto c{cartellaPredefinita, out, err, ingresso};
    QStringList a = argomenti;
    if (!a.isEmpty() && a.first() == QLatin1String("--cartella")) {
        if (a.size() < 2)
            return Uso(c);
        c.cartella = a.at(1);
        a = a.mid(2);
    }
    if (a.isEmpty())
        return Uso(c);
    const QString nome = a.takeFirst();
    const ComandoCli *comando = nullptr;
    for (const ComandoCli &k : kComandi)
        if (nome == QLatin1String(k.nome))
            comando = &k;
    if (!comando || a.size() < comando->minimo
        || (comando->massimo >= 0 && a.size() > comando->massimo) || (comando->anno && !anno::Valido(a[0])))
        return Uso(c);

    int esito = comando->esegui(c, a);

    // Whatever the command printed must have reached its output: a full disk
    // or a closed standard output is a failure, not a cut result.
    out.flush();
    if (QIODevice *d = out.device())
        if (auto *f = qobject_cast<QFileDevice *>(d))
            if (!f->flush() || f->error() != QFileDevice::NoError)
                c.uscitaFallita = true;
    if (out.status() == QTextStream::WriteFailed)
        c.uscitaFallita = true;
    if (c.uscitaFallita && esito != 2) {
        err << "finorda-cli: impossibile scrivere l'uscita del comando " << nome << "\n";
        esito = 1;
    }
    err.flush();
    return esito;
}
