// The archive readers on any file: random bytes, cards with random fields,
// every value of every length byte, damaged bytes and torn tails. Whatever the
// file holds, every reader counts its whole cards alike, hands out the same
// cards in file order with every field within its capacity and as the bytes
// say, and leaves the file byte for byte as it was.
#include "archive/archivio.h"
#include "base/cp1252.h"
#include "archive/scansione.h"

#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "archivi.h"
#include "fuzz.h"

using namespace archivi;

namespace {

// A card with random bytes in every field, the length bytes within capacity.
QByteArray SchedaCasuale(QRandomGenerator &g)
{
    QList<QByteArray> valori;
    for (const auto &[nome, cap] : kCampi) {
        Q_UNUSED(nome);
        const int n = g.bounded(4) == 0 ? cap : int(g.bounded(cap + 1));
        valori << fuzz::Casuali(g, n);
    }
    return RecordNativo(valori, char(g.bounded(256)));
}

QByteArray Schede(QRandomGenerator &g, int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += g.bounded(3) == 0 ? RecordCasuale(g, QDate(2025, 6, 1)) : SchedaCasuale(g);
    return b;
}

// The input number k: its kind follows k, so that a fixed run holds each kind.
QByteArray Input(QRandomGenerator &g, int k, int &lunghezze)
{
    // Now and then more cards than one read of a reader holds.
    const int quante = g.bounded(150) == 0 ? int(g.bounded(300, 800)) : int(g.bounded(0, 6));
    switch (k % 5) {
    case 0: // random bytes, any length
        return fuzz::Casuali(g, int(g.bounded(0, 5 * kRecord)));
    case 1: // whole cards
        return Schede(g, quante);
    case 2: { // every length byte: over 256 such inputs each field takes every value
        QByteArray b = Schede(g, std::max(quante, 1));
        for (int r = 0; r < b.size() / kRecord; ++r)
            for (int f = 0; f < 28; ++f)
                b[r * kRecord + Offset(kCampi[f].first)] = char((lunghezze + f + 28 * r) % 256);
        ++lunghezze;
        return b;
    }
    case 3: { // a torn tail: cut inside the last card, or a part of one more
        QByteArray b = Schede(g, std::max(quante, 1));
        if (g.bounded(2))
            b.chop(int(g.bounded(1, kRecord)));
        else
            b += SchedaCasuale(g).left(int(g.bounded(1, kRecord)));
        return b;
    }
    default: { // damaged bytes in whole cards
        QByteArray b = Schede(g, std::max(quante, 1));
        fuzz::Muta(g, b);
        return b;
    }
    }
}

// Card n as the bytes say, apart from the program's readers.
struct Attesa {
    QByteArray grezzo;
    QList<QByteArray> campi; // length byte clamped to the capacity
};

Attesa Atteso(const QByteArray &file, qint64 n)
{
    Attesa a;
    a.grezzo = file.mid((n - 1) * kRecord, kRecord);
    for (const auto &[nome, cap] : kCampi) {
        const int o = Offset(nome);
        const int len = std::min<int>(static_cast<unsigned char>(a.grezzo[o]), cap);
        a.campi << a.grezzo.mid(o + 1, len);
    }
    return a;
}

QByteArray Rifilato(QByteArray b)
{
    while (!b.isEmpty() && static_cast<unsigned char>(b.front()) <= 32)
        b.remove(0, 1);
    while (!b.isEmpty() && static_cast<unsigned char>(b.back()) <= 32)
        b.chop(1);
    return b;
}

// Empty when the card agrees with the bytes, else what differs.
QString Confronta(const TSchedaMovimento &s, const Attesa &a)
{
    for (int i = 0; i < 28; ++i) {
        const QString &v = s.*kCampiScheda[i].membro;
        if (v.size() > kCampi[i].second)
            return QStringLiteral("%1 beyond its capacity").arg(kCampi[i].first);
        if (v != cp1252::Decodifica(a.campi[i]))
            return QStringLiteral("%1 not as its bytes").arg(kCampi[i].first);
    }
    return {};
}

// Every reader on the file; empty when all agree with the bytes.
QString Verifica(const QString &p, const QByteArray &file)
{
    const qint64 totale = file.size() / kRecord;
    QList<TSchedaMovimento> viste;
    {
        ArchivioAnnuale a;
        if (!a.Apri(p))
            return "Apri";
        if (a.Conta() != totale)
            return "Conta";
        for (qint64 n = 1; n <= totale; ++n) {
            TSchedaMovimento s;
            if (!a.Posiziona(n) || !a.Leggi(s) || a.Posizione() != n)
                return QStringLiteral("card %1 by position").arg(n);
            const QString e = Confronta(s, Atteso(file, n));
            if (!e.isEmpty())
                return QStringLiteral("card %1: %2").arg(n).arg(e);
            viste << s;
        }
        TSchedaMovimento s;
        if (!a.FineFile() || a.Leggi(s) || !a.Posiziona(totale + 1) || a.Posiziona(totale + 2) || a.Posiziona(0))
            return "the end of the archive";
        if (!a.Chiudi())
            return "Chiudi";
        if (!a.ApriInLettura(p) || a.Conta() != totale)
            return "ApriInLettura";
    }
    for (const bool crea : {true, false}) {
        qint64 n = 0;
        QString errore;
        if (!LeggiTutteLeSchede(p, [&](const TSchedaMovimento &s, qint64 k) {
                if (k != ++n || !(s == viste.value(k - 1)))
                    errore = QStringLiteral("card %1 of the full read").arg(k);
                return errore.isEmpty();
            }, crea) || !errore.isEmpty() || n != totale)
            return errore.isEmpty() ? QStringLiteral("full read") : errore;

        qint64 dichiarate = -1;
        n = 0;
        if (!ScandisciArchivio(p, [&](const RecordGrezzo &r) {
                const Attesa a = Atteso(file, r.numero);
                if (r.numero != ++n || QByteArray(r.dati, kRecord) != a.grezzo || !(r.Scheda() == viste.value(n - 1)))
                    errore = QStringLiteral("record %1 of the scan").arg(r.numero);
                for (int i = 0; i < 28 && errore.isEmpty(); ++i)
                    if (r.Intero(Campo(i)).toByteArray() != a.campi[i]
                        || r.Valore(Campo(i)).toByteArray() != Rifilato(a.campi[i]))
                        errore = QStringLiteral("record %1 of the scan, %2").arg(r.numero).arg(kCampi[i].first);
                return errore.isEmpty();
            }, crea, &dichiarate) || !errore.isEmpty() || n != totale || dichiarate != totale)
            return errore.isEmpty() ? QStringLiteral("scan") : errore;
    }
    QByteArray dati;
    for (const qint64 n : {qint64(1), totale, totale + 1}) {
        const bool c = LeggiRecordGrezzo(p, n, dati);
        if (c != (n >= 1 && n <= totale) || (c && dati != file.mid((n - 1) * kRecord, kRecord)))
            return QStringLiteral("record %1 alone").arg(n);
    }
    return {};
}

} // namespace

class FuzzArchivio : public QObject
{
    Q_OBJECT
private slots:
    void readersAgreeOnAnyFile()
    {
        const fuzz::Corsa corsa = fuzz::Impostazioni(20261214, 3000);
        QRandomGenerator g(corsa.seme);
        QTemporaryDir d(fuzz::CartellaDiLavoro());
        QVERIFY(d.isValid());
        const QString p = d.filePath("2025.eur");
        int lunghezze = 0;
        qint64 schede = 0;
        for (int k = 0; k < corsa.iterazioni; ++k) {
            const QByteArray file = Input(g, k, lunghezze);
            QVERIFY(fuzz::Scrivi(p, file));
            const QString errore = Verifica(p, file);
            if (!errore.isEmpty())
                QFAIL(qPrintable(QStringLiteral("input %1 (%2 bytes, kept in %3): %4")
                                     .arg(k).arg(file.size()).arg(fuzz::Conserva("archivio", corsa.seme, k, file), errore)));
            // Reading never changes the file.
            if (LeggiFile(p) != file || QFileInfo(p).size() != file.size())
                QFAIL(qPrintable(QStringLiteral("input %1 changed by reading (kept in %2)")
                                     .arg(k).arg(fuzz::Conserva("archivio", corsa.seme, k, file))));
            schede += file.size() / kRecord;
            if ((k + 1) % 50000 == 0)
                qInfo("%d inputs", k + 1);
        }
        QVERIFY(lunghezze >= std::min(256, corsa.iterazioni / 5));
        qInfo("%lld cards read", schede);
    }

    // A missing archive: the readers that do not create it leave none behind.
    void missingArchiveIsNotCreatedByReaders()
    {
        QTemporaryDir d;
        const QString p = d.filePath("2030.eur");
        ArchivioAnnuale a;
        QVERIFY(!a.ApriInLettura(p));
        QVERIFY(!LeggiTutteLeSchede(p, [](const TSchedaMovimento &, qint64) { return true; }, false));
        qint64 totale = -1;
        QVERIFY(ScandisciArchivio(p, [](const RecordGrezzo &) { return true; }, false, &totale));
        QCOMPARE(totale, 0);
        QByteArray dati;
        QVERIFY(!LeggiRecordGrezzo(p, 1, dati, false));
        QVERIFY(!QFileInfo::exists(p));
    }
};

QTEST_APPLESS_MAIN(FuzzArchivio)
#include "fuzz_archivio.moc"
