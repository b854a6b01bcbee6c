// The commands on a year's archive as it is: conta, scheda, esporta.
#include "cli/comandi_gruppi.h"

#include "archive/archivio.h"
#include "base/salvataggio.h"
#include "base/testo.h"
#include "cli/stampapdf.h"
#include "lists/elenco.h"
#include "planning/verifica.h"
#include "register/schedalogica.h"
#include "search/esporta.h"
#include "search/xlsx.h"

#include <QFile>

namespace cli {

// An archive that is missing in a usable folder counts as zero cards with status 0. An Errore
// state has already been told on standard error by ArchivioDaLeggere.
int Conta(Contesto &c, const QStringList &a)
{
    QString percorso;
    const Stato s = ArchivioDaLeggere(c, a[0], percorso);
    if (s == Stato::Errore)
        return 1;
    if (s == Stato::Manca) {
        c.out << 0 << "\n";
        return 0;
    }
    ArchivioAnnuale arch;
    if (!arch.ApriInLettura(percorso)) {
        NonLeggibile(c, percorso);
        return 1;
    }
    c.out << arch.Conta() << "\n";
    return 0;
}

int Scheda(Contesto &c, const QStringList &a)
{
    bool numero = false;
    // The number is parsed before the archive is looked at, so a non-number is wrong usage (status
    // 2) even when the archive cannot be read.
    const qint64 n = a[1].toLongLong(&numero);
    const QMap<QString, QString> &opzioni = c.opzioni;
    if (!numero)
        return Uso(c, QStringLiteral("numero di scheda non valido: %1").arg(a[1]));
    QString percorso;
    const Stato s = ArchivioDaLeggere(c, a[0], percorso);
    if (s == Stato::Errore)
        return 1;
    ArchivioAnnuale arch;
    if (s == Stato::Presente && !arch.ApriInLettura(percorso)) {
        NonLeggibile(c, percorso);
        return 1;
    }
    // A missing archive is never opened and counts 0 cards, so every N is out of range. Example:
    // "scheda 2024 5" on 3 cards prints "(schede: 3)" and returns 1.
    const qint64 schede = s == Stato::Manca ? 0 : arch.Conta();
    TSchedaMovimento r;
    if (n < 1 || n > schede) {
        c.err << "finorda-cli: l'archivio " << a[0] << " non contiene la scheda " << a[1] << " (schede: " << schede
              << ")\n";
        return 1;
    }
    // Cards are numbered from 1, and the bounds were already checked against Conta.
    if (!arch.Posiziona(n) || !arch.Leggi(r)) {
        c.err << "finorda-cli: impossibile leggere la scheda " << n << "\n";
        return 1;
    }
    arch.Chiudi();
    if (opzioni.contains(QStringLiteral("--pdf"))) {
        // Any earlier messages on standard error go out before printing, and the command's status
        // is that of StampaSchedaPdf.
        c.err.flush();
        return StampaSchedaPdf(schedalogica::PerLoSchermo(r), opzioni.value(QStringLiteral("--pdf")));
    }
    // One line per field in kCampiScheda order, trimmed, with control characters made visible so
    // each field stays on a single line.
    for (const CampoScheda &k : kCampiScheda)
        c.out << k.nome << ": " << elenco::Visibile(testo::Trimmed(r.*k.membro)) << "\n";
    return 0;
}

int Esporta(Contesto &c, const QStringList &a)
{
    QString percorso;
    if (ArchivioDaLeggere(c, a[0], percorso) == Stato::Errore)
        return 1;
    const auto esito = [&](esporta::EsitoEsportazione e, const QString &uscita) {
        switch (e) {
        case esporta::EsitoEsportazione::Scritto:
            return 0;
        case esporta::EsitoEsportazione::ArchivioIlleggibile:
            NonLeggibile(c, percorso);
            return 1;
        case esporta::EsitoEsportazione::UscitaFallita:
            c.err << "finorda-cli: impossibile scrivere " << uscita << "\n";
            return 1;
        }
        return 1;
    };
    // "-" writes the document to the output's own device, after flushing any text already
    // buffered. Without a device, the process's stdout is opened instead.
    if (a[1] == QLatin1String("-")) {
        c.out.flush();
        QFile stdoutFile;
        QIODevice *d = c.out.device();
        if (!d) {
            if (!stdoutFile.open(stdout, QIODevice::WriteOnly))
                return 1;
            d = &stdoutFile;
        }
        const int stato = esito(esporta::Documento(percorso, *d, false), QStringLiteral("lo standard output"));
        // The flush failure is told only when the export itself succeeded, so a failure is never
        // reported twice.
        if (auto *f = qobject_cast<QFileDevice *>(d); f && !f->flush() && stato == 0) {
            c.err << "finorda-cli: impossibile scrivere lo standard output\n";
            return 1;
        }
        return stato;
    }
    // Refuses to overwrite the archives or other files of the program folder.
    if (FileDelProgramma(CartellaProgramma(c.cartella), a[1])) {
        c.err << "finorda-cli: " << a[1] << " \u00E8 un archivio o un altro file del programma: esportazione rifiutata\n";
        return 1;
    }
    if (esporta::NomeCsv(a[1])) {
        esporta::Griglia g;
        if (!esporta::Carica(percorso, g, false)) {
            NonLeggibile(c, percorso);
            return 1;
        }
        const QByteArray testo = esporta::Csv(g);
        Salvataggio f(a[1]);
        // Comparing the bytes written with the CSV's size catches a short write; on any failure
        // Annulla discards the partial file.
        if (!f.Apri() || f.write(testo) != testo.size() || !f.Concludi()) {
            f.Annulla();
            c.err << "finorda-cli: impossibile scrivere " << a[1] << ": " << f.Motivo() << "\n";
            return 1;
        }
        return 0;
    }
    if (esporta::NomeXlsx(a[1])) {
        esporta::Griglia g;
        if (!esporta::Carica(percorso, g, false)) {
            NonLeggibile(c, percorso);
            return 1;
        }
        QString motivo;
        if (!esporta::ScriviXlsx(g, {}, a[1], {}, &motivo)) {
            c.err << "finorda-cli: impossibile scrivere " << a[1] << ": " << motivo << "\n";
            return 1;
        }
        return 0;
    }
    // Replaced only once the new file is whole and on the disk: on a full
    // disk the old one stays as it was.
    Salvataggio f(a[1]);
    const auto nonScritto = [&] {
        f.Annulla();
        c.err << "finorda-cli: impossibile scrivere " << a[1] << ": " << f.Motivo() << "\n";
        return 1;
    };
    if (!f.Apri())
        return nonScritto();
    const esporta::EsitoEsportazione e = esporta::Documento(percorso, f, false);
    // When the archive cannot be read, the new file is discarded and the message names the
    // archive, not the output file.
    if (e == esporta::EsitoEsportazione::ArchivioIlleggibile) {
        f.Annulla();
        return esito(e, a[1]);
    }
    if (e != esporta::EsitoEsportazione::Scritto || !f.Concludi())
        return nonScritto();
    return 0;
}

// Each problem is one "dove<TAB>cosa" line, which EseguiCli can turn into CSV under Dove and
// Problema. The summary line has no tab, so it is left out of that CSV.
int Verifica(Contesto &c, const QStringList &)
{
    if (!CartellaUsabile(c))
        return 1;
    const verifica::EsitoVerifica e = verifica::Verifica(CartellaProgramma(c.cartella));
    for (const verifica::Problema &p : e.problemi)
        c.out << elenco::Visibile(p.dove) << '\t' << elenco::Visibile(p.cosa) << '\n';
    if (e.problemi.empty()) {
        // Singular and plural are chosen by count, for example "1 anno, 2 schede, 0 copie".
        c.out << "Nessun problema: " << e.anni << (e.anni == 1 ? " anno, " : " anni, ") << e.schede
              << (e.schede == 1 ? " scheda, " : " schede, ") << e.copie << (e.copie == 1 ? " copia" : " copie")
              << " controllati.\n";
        return 0;
    }
    // Standard output is flushed first so the problem lines come before the count told on standard
    // error.
    c.out.flush();
    c.err << "finorda-cli: problemi trovati: " << e.problemi.size() << "\n";
    return 1;
}

} // namespace cli
