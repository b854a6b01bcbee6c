// bench_fatture DIR   writes the import benchmark's files into DIR: the
//                     benchmarks' year (2025.eur, 100000 cards), the firm's
//                     settings (finorda.ini), 1000 invoices in one zip bundle
//                     (fatture.zip) and the same invoices as plain files
//                     (xml/), for bench/tempi-fatture.sh. Fixed seed.
#include "generatore.h"

#include "../tests/einvoice/fatturediprova.h"
#include "settings/impostazioni.h"

#include <QDir>

#include <cstdio>

namespace {

// Each invoice is written twice: as a zip member and as a plain file under xml/.
constexpr int kFatture = 1000;
// The fixed seed gives the same thousand invoices on every run.
constexpr quint32 kSemeFatture = 20250615;

// Builds invoice i from draws on `g` in a fixed order, so changing any draw changes this invoice
// and all the following ones.
prova::Fattura Casuale(QRandomGenerator &g, int i)
{
    static const QStringList kNomi = {"Tipografia L'Aurora S.r.l.", "Ferramenta Bianchi & C. S.n.c.",
                                      "Studio Verdi Associati", "Caff\u00E8 Centrale di Rossi Luca",
                                      "Officine Meccaniche Emiliane S.p.A.", "Societ\u00E0 Agricola La Quercia",
                                      "Elettroforniture Nord S.r.l.", "Edil Costruzioni Sud S.r.l."};
    prova::Fattura f;
    // Half of the invoices use each of the two XML namespace prefixes.
    f.prefisso = g.bounded(2) ? QStringLiteral("p:") : QStringLiteral("ns2:");
    f.cedente.denominazione = kNomi[g.bounded(kNomi.size())];
    // The random multiple of 97 is at most 8729999806, so the sum stays at 11 digits. The lowest
    // draw gives "10000000000".
    f.cedente.codice = QStringLiteral("%1").arg(10000000000LL + g.bounded(89999999) * 97LL, 11, 10, QLatin1Char('0')).right(11);
    const bool emessa = g.bounded(2) == 0;
    // For an issued invoice the seller and buyer swap roles, and the buyer gets a code unique to
    // the index: i = 7 gives "01000000007".
    if (emessa) {
        std::swap(f.cedente, f.cessionario);
        f.cessionario.codice = QStringLiteral("0%1").arg(1000000000 + i);
    }
    prova::Corpo &c = f.corpi[0];
    const QDate data = QDate(2025, 1, 1).addDays(g.bounded(365));
    c.data = data.toString(Qt::ISODate);
    // The first invoice is numbered "1/A" when issued and "1/FE" when received.
    c.numero = QStringLiteral("%1/%2").arg(i + 1).arg(emessa ? "A" : "FE");
    // One invoice in twenty is TD04; the rest are TD01.
    c.tipo = g.bounded(20) == 0 ? QStringLiteral("TD04") : QStringLiteral("TD01");
    c.causali = {QStringLiteral("Fornitura come da ordine n. %1 del %2").arg(g.bounded(9000) + 1000).arg(data.toString("dd/MM/yyyy"))};
    c.descrizione = QStringLiteral("Materiale di consumo e servizi del mese, riga %1").arg(g.bounded(100));
    // The taxable amount is 1000 to 500999 cents, that is 10.00 to 5009.99.
    const qint64 centesimi = 1000 + g.bounded(500000);
    const int rate = 1 + g.bounded(3);
    // Tax is 22% of the taxable amount: 12345 cents gives "123.45" and "27.16".
    c.riepiloghi = {{QString::number(centesimi / 100.0, 'f', 2), QString::number(centesimi * 0.22 / 100.0, 'f', 2)}};
    c.rate.clear();
    // One to three installments of equal share, due 30, 60 and 90 days after the date. For
    // example, 10000 cents in 3 installments gives "33.33" each.
    for (int r = 0; r < rate; ++r)
        c.rate.push_back(prova::Rata{QStringLiteral("MP05"), QString::number(centesimi / 100.0 / rate, 'f', 2),
                                     data.addDays(30 * (r + 1)).toString(Qt::ISODate), {}, {},
                                     QStringLiteral("IT60X0542811101000000123456")});
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("Uso: bench_fatture DIR\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // The xml/ directory has to exist before the plain files are written into it.
    dir.mkpath(QStringLiteral("xml"));
    // If the archive or the firm's settings cannot be written, the program stops with exit code 1
    // before any invoice is made.
    if (!generatore::Scrivi(dir.filePath(QStringLiteral("2025.eur")), generatore::Archivio())
        || !impostazioni::ScriviDitta(CartellaProgramma(dir.path()), {QStringLiteral("Rossi Caff\u00E8 S.n.c."), prova::kDitta, {}})) {
        std::fputs("bench_fatture: impossibile scrivere l'archivio o le impostazioni\n", stderr);
        return 1;
    }
    QRandomGenerator g(kSemeFatture);
    std::vector<std::pair<QString, QByteArray>> membri;
    for (int i = 0; i < kFatture; ++i) {
        const prova::Fattura f = Casuale(g, i);
        // The index is written in base 36 and padded to five characters, so i = 37 gives "00011".
        const QString nome = QStringLiteral("IT%1_%2.xml").arg(f.cedente.codice).arg(i, 5, 36, QLatin1Char('0'));
        const QByteArray xml = prova::Utf8(f);
        // The month folder comes from i modulo 12 and not from the invoice date: i = 13 goes under
        // "02".
        membri.push_back({QStringLiteral("fatture/2025/%1/").arg(i % 12 + 1, 2, 10, QLatin1Char('0')) + nome, xml});
        if (!prova::Scrivi(dir.filePath(QStringLiteral("xml/") + nome), xml))
            return 1;
    }
    // An empty bundle is treated as a failure, the same as a failed write.
    const QByteArray zip = prova::Zip(membri);
    if (zip.isEmpty() || !prova::Scrivi(dir.filePath(QStringLiteral("fatture.zip")), zip))
        return 1;
    // On success, prints the archive's path on stdout.
    std::printf("%s\n", qPrintable(dir.filePath(QStringLiteral("2025.eur"))));
    return 0;
}
