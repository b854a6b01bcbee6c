// bench_iva DIR   writes the VAT benchmark's files into DIR: the firm's
//                 settings (finorda.ini, quarterly), and 5000 invoices of 2026
//                 as plain files (xml/): sales and purchases, rates 22, 10, 5
//                 and 4 and natures, credit notes, split payment, deferred VAT,
//                 reverse charge, one to three installments. Fixed seed. For
//                 bench/tempi-iva.sh, which imports them and times the
//                 quarter's settlement.
#include "../tests/vat/ivadiprova.h"
#include "vat/liquidazione.h"

#include <QRandomGenerator>

#include <cstdio>

namespace {

constexpr int kFatture = 5000;
constexpr quint32 kSeme = 20260413;

// Formats cents as a decimal string: 123405 gives "1234.05", and 7 gives "0.07".
QString Importo(qint64 c) { return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0')); }

// Builds document i from draws on `g` in a fixed order, so any change to the draws changes every
// later document.
ivadiprova::Documento Casuale(QRandomGenerator &g, int i)
{
    static const QStringList kNomi = {"Tipografia L'Aurora S.r.l.", "Ferramenta Bianchi & C. S.n.c.",
                                      "Studio Verdi Associati", "Caff\u00E8 Centrale di Rossi Luca",
                                      "Officine Meccaniche Emiliane S.p.A.", "Societ\u00E0 Agricola La Quercia",
                                      "Elettroforniture Nord S.r.l.", "Edil Costruzioni Sud S.r.l."};
    // 22% appears three times out of six, so half of the taxed lines use it.
    static const char *const kAliquote[] = {"22.00", "22.00", "22.00", "10.00", "5.00", "4.00"};
    static const char *const kNature[] = {"N1", "N2.2", "N3.1", "N4"};
    ivadiprova::Documento d;
    d.vendita = g.bounded(2) == 0;
    // The file name carries the firm's code for a sale and the supplier's code for a purchase,
    // followed by the index in base 36 padded to five.
    d.nome = QStringLiteral("IT%1_%2.xml").arg(d.vendita ? ivadiprova::kDitta : ivadiprova::kFornitore).arg(i, 5, 36, QLatin1Char('0'));
    d.data = QDate(2026, 1, 1).addDays(g.bounded(365)).toString(Qt::ISODate);
    d.numero = QStringLiteral("%1/%2").arg(i + 1).arg(d.vendita ? "A" : "FE");
    d.altroNome = kNomi[g.bounded(kNomi.size())];
    d.altroCodice = QStringLiteral("%1").arg(10000000000LL + g.bounded(89999999) * 97LL, 11, 10, QLatin1Char('0')).right(11);
    const int tipo = g.bounded(40);
    // A draw of 0 out of 40 gives TD04. For a purchase, a draw of 1 gives TD17. Every other draw
    // gives TD01.
    d.tipo = tipo == 0 ? QStringLiteral("TD04") : (!d.vendita && tipo == 1) ? QStringLiteral("TD17") : QStringLiteral("TD01");
    if (d.tipo == QLatin1String("TD17")) {
        d.altroPaese = QStringLiteral("DE");
        // A TD17 counterpart is in DE, with a code made from the index: i = 5 gives "100000005".
        d.altroCodice = QStringLiteral("%1").arg(100000000 + i);
    }
    // Only sales can get "S", one time in 25. Because && stops early, a purchase skips that draw
    // and goes straight to the one-in-30 chance of "D".
    const QString esig = d.vendita && g.bounded(25) == 0 ? QStringLiteral("S") : g.bounded(30) == 0 ? QStringLiteral("D") : QString();
    qint64 totale = 0;
    // The line count, one to three, is drawn once before the loop starts.
    for (int r = 0, righe = 1 + g.bounded(3); r < righe; ++r) {
        const qint64 imponibile = 1000 + g.bounded(400000);
        // One line in eight is zero-rated: it carries a nature and tax "0.00", and has no
        // exigibility.
        if (g.bounded(8) == 0) {
            d.iva.push_back({QStringLiteral("0.00"), QString::fromLatin1(kNature[g.bounded(4)]), Importo(imponibile),
                             QStringLiteral("0.00"), {}});
            totale += imponibile;
        } else {
            const QString a = QString::fromLatin1(kAliquote[g.bounded(6)]);
            // The tax is rounded half up in cents. At "22.00" on 12345 cents: (12345 × 2200 +
            // 5000) / 10000 = 2716, which is "27.16".
            const qint64 imposta = (imponibile * qint64(a.toDouble() * 100) + 5000) / 10000;
            d.iva.push_back({a, {}, Importo(imponibile), Importo(imposta), esig});
            totale += imponibile + imposta;
        }
    }
    // TD17 documents and split-payment ("S") documents get no installments.
    if (d.tipo != QLatin1String("TD17") && esig != QLatin1String("S")) {
        const int rate = 1 + g.bounded(3);
        qint64 resto = totale;
        for (int r = 0; r < rate; ++r) {
            // Each installment is totale / rate, and the last one takes what is left, so they add
            // up exactly: 10000 in 3 gives 3333, 3333 and 3334.
            const qint64 parte = r == rate - 1 ? resto : totale / rate;
            d.rate << Importo(parte);
            resto -= parte;
        }
    }
    return d;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("Uso: bench_iva DIR\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // The xml/ directory has to exist before the documents are written into it.
    dir.mkpath(QStringLiteral("xml"));
    // Writes the firm's settings and the quarterly cadence, and stops with exit code 1 if either
    // write fails.
    if (!impostazioni::ScriviDitta(CartellaProgramma(dir.path()), ivadiprova::LaDitta())
        || !iva::ScriviCadenza(CartellaProgramma(dir.path()), iva::Cadenza::Trimestrale)) {
        std::fputs("bench_iva: impossibile scrivere le impostazioni\n", stderr);
        return 1;
    }
    // A single generator feeds all the documents, so document i depends on every draw made before
    // it.
    QRandomGenerator g(kSeme);
    for (int i = 0; i < kFatture; ++i) {
        const ivadiprova::Documento d = Casuale(g, i);
        QFile f(dir.filePath(QStringLiteral("xml/") + d.nome));
        const QByteArray xml = ivadiprova::Xml(d);
        // A write shorter than the document counts as a failure.
        if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
            return 1;
    }
    // Prints the directory itself, not an archive path.
    std::puts(qPrintable(dir.path()));
    return 0;
}
