/*
 * Runs the andamento command. It settles the period within the year, finds that year's archive and
 * computes the month figures. The figures are written as a picture, a PDF, CSV or plain lines. The
 * exit status is 2 for a bad date, 1 for other failures or for cards left out, and 0 otherwise.
 */
#include "cli/andamento_cli.h"
#include "archive/valori.h"

#include "archive/presa.h"
#include "base/formato.h"
#include "cli/cli.h"
#include "search/csv.h"

#include <QMap>

int EseguiAndamento(cli::Contesto &c, const QStringList &a)
{
    const QMap<QString, QString> &opzioni = c.opzioni;
    const QString anno = a.value(0);
    const int numeroAnno = anno.toInt();
    // The period defaults to the whole year. --dal and --al each replace one end, through the
    // pointer paired with the option name.
    QDate dal(numeroAnno, 1, 1), al(numeroAnno, 12, 31);
    for (const auto &[nome, data] : {std::pair{QStringLiteral("--dal"), &dal}, std::pair{QStringLiteral("--al"), &al}}) {
        if (!opzioni.contains(nome))
            continue;
        const std::optional<QDate> d = formato::LeggiData(opzioni.value(nome));
        if (!d)
            return cli::Uso(c, QStringLiteral("data non valida per %1: %2 (GG/MM/AAAA)").arg(nome, opzioni.value(nome)));
        // One archive holds one year: both dates lie in it.
        if (d->year() != numeroAnno) {
            c.err << "finorda-cli: la data di " << nome << " non cade nell'anno " << anno << "\n";
            return 1;
        }
        *data = *d;
    }
    if (al < dal) {
        c.err << "finorda-cli: la data di --al precede quella di --dal\n";
        return 1;
    }
    QString percorso;
    // Only Errore stops here. A year with no archive goes on to Calcola with its path.
    if (cli::ArchivioDaLeggere(c, anno, percorso) == cli::Stato::Errore)
        return 1;
    // The causale field holds at most 250 characters.
    const QString causale = opzioni.value(QStringLiteral("--causale")).left(250);
    const andamento::Figure f = andamento::Calcola(percorso, dal, al, causale, false);
    if (!f.letto) {
        cli::NonLeggibile(c, percorso);
        return 1;
    }
    // Only a card left out is worth a word.
    if (f.escluse > 0) {
        c.err << "finorda-cli: attenzione: "
              << (f.escluse == 1 ? QStringLiteral("1 scheda esclusa")
                                 : QStringLiteral("%1 schede escluse").arg(f.escluse))
              << " (data o importo non leggibili)\n";
    }
    // The warning is flushed before the figures, so it comes out ahead of them.
    c.err.flush();
    // A card left out is a warning: exit 1, as the help says, once the figures are out.
    const int avviso = f.escluse > 0 ? 1 : 0;
    // Output options are tried in the order --png, --pdf, --csv, and only the first one present is
    // used. Plain lines are the fallback.
    if (opzioni.contains(QStringLiteral("--png"))) {
        const int r = DisegnaAndamento(f, causale, opzioni.value(QStringLiteral("--png")), true);
        // A drawing failure's own status wins over the warning.
        return r != 0 ? r : avviso;
    }
    if (opzioni.contains(QStringLiteral("--pdf"))) {
        const int r = DisegnaAndamento(f, causale, opzioni.value(QStringLiteral("--pdf")), false);
        return r != 0 ? r : avviso;
    }
    if (opzioni.contains(QStringLiteral("--csv"))) {
        QByteArray testo = csv::Riga({QStringLiteral("Mese"), QStringLiteral("Entrate"), QStringLiteral("Uscite"),
                                      QStringLiteral("Saldo"), QStringLiteral("Progressivo"), QStringLiteral("Schede")});
        for (const andamento::Mese &m : f.mesi)
            testo += csv::Riga({QStringLiteral("%1/%2").arg(m.mese, 2, 10, QLatin1Char('0')).arg(m.anno),
                                valori::TestoCentesimi(m.entrate), valori::TestoCentesimi(m.uscite), valori::TestoCentesimi(m.Saldo()),
                                valori::TestoCentesimi(m.progressivo), QString::number(m.schede)});
        c.out << QString::fromUtf8(testo);
        return avviso;
    }
    for (const QString &riga : andamento::Righe(f))
        c.out << riga << "\n";
    return avviso;
}
