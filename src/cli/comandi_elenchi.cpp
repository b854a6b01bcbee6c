// The list commands: scadenze, trova, primanota.
#include "cli/comandi_gruppi.h"
#include "archive/valori.h"

#include "balance/interrogazione.h"
#include "balance/primanota.h"
#include "base/formato.h"
#include "base/testo.h"
#include "cli/stampapdf.h"
#include "lists/elenco.h"
#include "search/csv.h"
#include "search/scadenze.h"
#include "search/trova.h"
#include "trend/andamento.h"

#include <QIODevice>

#include <functional>

namespace cli {

namespace {

// The cards behind the lines as CSV, in the lines' order: one more scan of
// the archive takes the fields of the cards listed.
int ElencoCsv(Contesto &c, const QString &percorso, const elenco::Righe &righe, const QStringList &intestazione,
              const std::function<QStringList(const RecordGrezzo &)> &campi)
{
    // Maps a card number to its place in `righe` plus one, so 0 means the card is not listed. For
    // cards 7 and 3 at places 0 and 1, `posto` grows to 8 slots with posto[7] = 1 and posto[3] =
    // 2. A card listed twice keeps only its last place.
    std::vector<qint64> posto; // card number -> its place in `righe`, +1
    for (size_t i = 0; i < righe.size(); ++i) {
        const qint64 n = righe[i].scheda;
        if (n >= qint64(posto.size()))
            posto.resize(size_t(n) + 1, 0);
        posto[size_t(n)] = qint64(i) + 1;
    }
    // One slot per line. The scan meets cards in archive order and drops each one into its line's
    // slot, so the output keeps the order of the lines.
    std::vector<QByteArray> righeCsv(righe.size());
    // An empty list skips the scan. Only the header is then written.
    if (!righe.empty()
        && !ScandisciArchivio(
            percorso,
            [&](const RecordGrezzo &r) {
                // Records not in the list are ignored, including those numbered past the largest
                // card listed.
                if (r.numero < qint64(posto.size()) && posto[size_t(r.numero)] > 0)
                    righeCsv[size_t(posto[size_t(r.numero)] - 1)] = csv::Riga(campi(r));
                return true;
            },
            false)) {
        // A failed scan writes nothing to `out` and exits with 1.
        NonLeggibile(c, percorso);
        return 1;
    }
    // Whatever text the stream still holds goes out first, because the CSV bytes are written to
    // its device directly.
    c.out.flush();
    QByteArray blocco = csv::Riga(intestazione);
    // The bytes bypass the stream's encoding. A short write marks `uscitaFallita`, and a stream
    // with no device gets the bytes as UTF-8 text.
    const auto scrivi = [&c](const QByteArray &b) {
        if (QIODevice *d = c.out.device()) {
            if (d->write(b) != b.size())
                c.uscitaFallita = true;
        } else {
            c.out << QString::fromUtf8(b);
        }
    };
    // Each line is freed once it is appended. The block goes out every 1 << 20 bytes (1 MiB), so
    // the whole CSV is never held twice.
    for (QByteArray &r : righeCsv) {
        blocco += r;
        r = QByteArray();
        if (blocco.size() >= (1 << 20)) {
            scrivi(blocco);
            blocco.resize(0);
        }
    }
    // The rest of the block goes out here. For an empty list that is just the header.
    scrivi(blocco);
    return 0;
}

// The list commands' CSV: the full card fields with their standard header.
int ElencoCsv(Contesto &c, const QString &percorso, const elenco::Righe &righe)
{
    return ElencoCsv(c, percorso, righe, csv::IntestazioneScheda(), csv::CampiScheda);
}

// Prints a list, or hands it to the printer with its title.
int MostraElenco(Contesto &c, elenco::Righe &righe, const QString &titolo, const QMap<QString, QString> &opzioni,
                 const QString &coda = QString())
{
    // With --pdf nothing is printed to `out`. Messages already queued on `err` are flushed before
    // the printer runs.
    if (opzioni.contains(QStringLiteral("--pdf"))) {
        c.err.flush();
        return StampaPdf(titolo, elenco::Testi(righe), opzioni.value(QStringLiteral("--pdf")));
    }
    Uscita u(c);
    for (size_t i = 0; i < righe.size(); ++i) {
        // Sorted lines lie anywhere in memory: the next ones are fetched ahead.
        if (i + 4 < righe.size()) {
            const char *avanti = righe[i + 4].testo.constData();
            __builtin_prefetch(avanti);
            __builtin_prefetch(avanti + 64);
            __builtin_prefetch(avanti + 128);
        }
        u.Riga(QByteArrayView(righe[i].testo));
        // Released while it is still in the cache, rather than all at the end.
        righe[i].testo = QByteArray();
    }
    // A null `coda` adds no trailer. An empty but non-null one still prints an empty line.
    if (!coda.isNull())
        u.Riga(coda);
    return 0;
}

// A date "GG/MM/AAAA" of the command line as the query's day and month lists
// would hold it: a day or a month that is not one of their items is empty.
struct DataInPezzi {
    QString giorno, mese, anno;
};

// "5/3/2024" gives giorno "05", mese kMesi[2] and anno "2024". A text without exactly three parts,
// such as an absent option's "", leaves all three empty.
DataInPezzi Pezzi(const QString &data)
{
    DataInPezzi p;
    const QStringList parti = data.split(QLatin1Char('/'));
    if (parti.size() != 3)
        return p;
    // Pads one digit to two. Any non-digit gives "", and "" or three or more digits are kept as
    // they are.
    const auto dueCifre = [](const QString &s) {
        for (QChar ch : s)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return QString();
        return s.size() == 1 ? QLatin1Char('0') + s : s;
    };
    const QString g = dueCifre(parti[0]);
    if (interrogazione::GiornoValido(g) && g == testo::Trimmed(g))
        p.giorno = g;
    const QString m = dueCifre(parti[1]);
    // Only exactly two digits count, so "123" or "0" leave the month empty, as does "13", which
    // fails the range.
    const int mese = m.size() == 2 ? m.toInt() : 0;
    if (mese >= 1 && mese <= 12)
        p.mese = interrogazione::kMesi[mese - 1];
    // The year is kept as typed. It is checked only against the archive's year in Primanota.
    p.anno = parti[2];
    return p;
}

} // namespace

int Scadenze(Contesto &c, const QStringList &a)
{
    const QMap<QString, QString> &opzioni = c.opzioni;
    QDate oggi = QDate::currentDate();
    // --oggi replaces today's date. An unreadable value is a usage error before the archive is
    // touched.
    if (opzioni.contains(QStringLiteral("--oggi"))) {
        const std::optional<QDate> d = formato::LeggiData(opzioni.value(QStringLiteral("--oggi")));
        if (!d)
            return Uso(c, QStringLiteral("data non valida per --oggi: %1 (GG/MM/AAAA)")
                              .arg(opzioni.value(QStringLiteral("--oggi"))));
        oggi = *d;
    }
    QString percorso;
    // Fills `percorso` with the archive of the year named by the first argument.
    if (ArchivioDaLeggere(c, a[0], percorso) == Stato::Errore)
        return 1;
    elenco::Righe righe;
    valori::Esclusi esclusi;
    if (!scadenze::Elenco(percorso, oggi, righe, false, &esclusi)) {
        NonLeggibile(c, percorso);
        return 1;
    }
    // Excluded values are a warning only: the list is still shown and `c.avvisato` records it.
    if (esclusi.Totale() > 0) {
        c.err << "finorda-cli: attenzione: " << percorso << ": " << esclusi.Testo() << "\n";
        c.avvisato = true;
    }
    if (c.opzioni.contains(QStringLiteral("--csv")))
        return ElencoCsv(c, percorso, righe);
    return MostraElenco(c, righe, scadenze::kTitolo, opzioni);
}

int Trova(Contesto &c, const QStringList &a)
{
    const QMap<QString, QString> &opzioni = c.opzioni;
    trova::Filtri filtri;
    // An absent filter option gives an empty filter.
    for (size_t i = 0; i < trova::kFiltri.size(); ++i)
        filtri[i] = opzioni.value(QString::fromLatin1(trova::kFiltri[i].opzione)); // as typed, not trimmed
    QString percorso;
    if (ArchivioDaLeggere(c, a[0], percorso) == Stato::Errore)
        return 1;
    elenco::Righe righe;
    if (!trova::Cerca(percorso, filtri, righe, false)) {
        NonLeggibile(c, percorso);
        return 1;
    }
    if (c.opzioni.contains(QStringLiteral("--csv")))
        return ElencoCsv(c, percorso, righe);
    // The screen keeps its plural for one card; the command line says it right.
    const QString conteggio = righe.size() == 1 ? QStringLiteral("Il presente riepilogo contiene 1 scheda.")
                                                : trova::TestoConteggio(static_cast<qsizetype>(righe.size()));
    return MostraElenco(c, righe, trova::kTitolo, opzioni, conteggio);
}

int Primanota(Contesto &c, const QStringList &a)
{
    const QMap<QString, QString> &opzioni = c.opzioni;
    const QString anno = a[0];
    const DataInPezzi dal = Pezzi(opzioni.value(QStringLiteral("--dal")));
    const DataInPezzi al = Pezzi(opzioni.value(QStringLiteral("--al")));
    // The query has one year: both dates must lie in the archive's year.
    for (const auto &[nome, p] : {std::pair{"--dal", dal}, std::pair{"--al", al}}) {
        // Only a date that has a year is compared. An absent date or one without a year passes.
        if (!p.anno.isEmpty() && p.anno != anno)
            return Uso(c, QStringLiteral("la data di %1 non cade nell'anno %2").arg(QLatin1String(nome), anno));
    }
    const interrogazione::EsitoIntervallo esito =
        interrogazione::Verifica({anno, dal.giorno, dal.mese, al.giorno, al.mese, anno, anno});
    if (esito.messaggio) {
        // The interval's message, in one line: a wrong usage.
        QString m = RigheSemplici(esito.messaggio->testo);
        m.replace(QLatin1Char('\n'), QLatin1Char(' '));
        m.remove(QStringLiteral("Attenzione: "));
        return Uso(c, m.simplified());
    }
    // The causale field holds at most 250 characters.
    const QString causale = opzioni.value(QStringLiteral("--causale")).left(250);
    QString percorso;
    if (ArchivioDaLeggere(c, anno, percorso) == Stato::Errore)
        return 1;
    // With no message from Verifica, both interval dates must read as dates, since the parsed
    // optionals are dereferenced.
    primanota::Risultato r = primanota::Costruisci(causale, percorso, *formato::LeggiData(esito.dataInizio),
                                                         *formato::LeggiData(esito.dataFine), false);
    if (!r.letto) {
        NonLeggibile(c, percorso);
        return 1;
    }
    int stato = 0;
    // Excluded values make the exit 1, yet the list is still produced.
    if (r.esclusi.Totale() > 0) {
        c.err << "finorda-cli: attenzione: " << percorso << ": " << r.esclusi.Testo() << "\n";
        stato = 1;
    }
    // --per-data reorders `r`, which needs a fresh read of the archive.
    if (c.opzioni.contains(QStringLiteral("--per-data")) && !primanota::OrdinaPerData(r, percorso)) {
        NonLeggibile(c, percorso);
        return 1;
    }
    if (c.opzioni.contains(QStringLiteral("--csv"))) {
        // The Scheda, Data, Causale and Categoria columns come from places 0, 2, 4 and 7 of the
        // card fields.
        const int csv = ElencoCsv(c, percorso, r.righe,
                                  {QStringLiteral("Scheda"), QStringLiteral("Data"), QStringLiteral("Causale"),
                                   QStringLiteral("Categoria"), QStringLiteral("Entrata"), QStringLiteral("Uscita")},
                                  [](const RecordGrezzo &x) {
                                      const std::optional<qint64> importo =
                                          valori::CentesimiSegnati(x.Intero(Campo::ImportoSegnato));
                                      QString entrata, uscita;
                                      // The sign picks the column. +1250 cents goes under Entrata
                                      // and -1250 under Uscita as 1250. An amount that does not
                                      // read goes raw under Entrata.
                                      if (importo && *importo >= 0)
                                          entrata = valori::TestoCentesimi(*importo);
                                      else if (importo)
                                          uscita = valori::TestoCentesimi(-*importo);
                                      else
                                          entrata = csv::Importo(x.Intero(Campo::ImportoSegnato));
                                      const QStringList tutti = csv::CampiScheda(x);
                                      return QStringList{tutti[0], tutti[2], tutti[4], tutti[7], entrata, uscita};
                                  });
        // A CSV failure outweighs the warning status.
        return csv != 0 ? csv : stato;
    }
    if (opzioni.contains(QStringLiteral("--pdf"))) {
        c.err.flush();
        const int stampa =
            StampaPdf(primanota::Titolo(r), primanota::RigheStampa(r), opzioni.value(QStringLiteral("--pdf")));
        return stampa != 0 ? stampa : stato;
    }
    // Plain output: the entry lines first, then the summary lines.
    Uscita u(c);
    for (const elenco::Riga &x : r.righe)
        u.Riga(QByteArrayView(x.testo));
    for (const QString &riga : primanota::RigheRiepilogo(r))
        u.Riga(riga);
    return stato;
}

} // namespace cli
