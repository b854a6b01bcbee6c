// The shared gathering of an import's files, for the invoices and for the
// bank statements: zip bundles made to fill memory (members that inflate
// beyond reason are refused by name, the files taken out of bundles stay
// within their bound in all, and the other files are still read), bundles
// inside bundles, folders, a file named twice.
#include "bank/riconciliazione.h"
#include "einvoice/fattura.h"
#include "einvoice/raccolta.h"
#include "import/raccolta.h"

#include "../einvoice/fatturediprova.h"
#include "guasti.h"

#include <QFile>
#include <QTest>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr qint64 kMB = 1024 * 1024;

using Membri = std::vector<std::pair<QString, QByteArray>>;

// A zip bundle written to `percorso`; `opzioni` as libarchive takes them
// ("zip:compression-level=1", "zip:compression=store"), empty for its defaults.
bool ScriviZip(const QString &percorso, const Membri &membri, const char *opzioni = nullptr)
{
    archive *a = archive_write_new();
    bool ok = archive_write_set_format_zip(a) == ARCHIVE_OK
              && (!opzioni || archive_write_set_options(a, opzioni) == ARCHIVE_OK)
              && archive_write_open_filename(a, QFile::encodeName(percorso).constData()) == ARCHIVE_OK;
    for (const auto &[nome, dati] : membri) {
        if (!ok)
            break;
        archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, nome.toUtf8().constData());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, dati.size());
        ok = archive_write_header(a, e) == ARCHIVE_OK
             && archive_write_data(a, dati.constData(), static_cast<size_t>(dati.size())) == dati.size();
        archive_entry_free(e);
    }
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

QByteArray Fattura(const QString &numero)
{
    prova::Fattura f;
    f.corpi[0].numero = numero;
    return prova::Utf8(f);
}

// Lines of an invoice alike but for their number: about 88 to 1 with deflate.
QByteArray RigheSimili(int righe)
{
    QByteArray r;
    for (int i = 1; i <= righe; ++i)
        r += "<DettaglioLinee><NumeroLinea>" + QByteArray::number(i)
             + "</NumeroLinea><Descrizione>Articolo di prova standard</Descrizione><Quantita>1.00000000</Quantita>"
               "<PrezzoUnitario>10.00000000</PrezzoUnitario><PrezzoTotale>10.00000000</PrezzoTotale>"
               "<AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>\n";
    return r;
}

// Text that packs as ordinary text does (a few to one): numbers from a fixed seed.
QByteArray TestoVario(qsizetype byte, quint32 seme)
{
    QRandomGenerator g(seme);
    QByteArray r;
    r.reserve(byte + 32);
    while (r.size() < byte)
        r += "<Riga>" + QByteArray::number(g.bounded(1000000)) + "</Riga>\n";
    r.truncate(byte);
    return r;
}

// The invoices' format, or the bank statements' (the usual limits).
importazione::Formato Fatture(qint64 estrattiMassimi = importazione::kEstrattiMassimi)
{
    return raccolta::Fatture(estrattiMassimi);
}

importazione::Formato Estratti()
{
    importazione::Formato f;
    f.accettato = banca::NomeDiEstratto;
    return f;
}

QStringList Nomi(const std::vector<importazione::FileRaccolto> &r)
{
    QStringList n;
    for (const auto &f : r)
        n << f.nome + (f.errore.isEmpty() ? QString() : QStringLiteral("!"));
    return n;
}

// The largest size this process has held in memory, in bytes.
qint64 MassimoResidente()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return qint64(u.ru_maxrss) * 1024;
}

} // namespace

class TestRaccolta : public QObject
{
    Q_OBJECT
private slots:
    // A member between two invoices, read from the bundle's file.
    void membroTraDueFatture_data()
    {
        QTest::addColumn<QByteArray>("membro");
        QTest::addColumn<QByteArray>("opzioni");
        QTest::addColumn<bool>("rifiutato");
        QTest::newRow("19 MB di spazi") << QByteArray(19 * kMB, ' ') << QByteArray() << true;
        QTest::newRow("3 MB di zeri") << QByteArray(3 * kMB, '\0') << QByteArray() << true;
        // Below a megabyte the ratio is not looked at.
        QTest::newRow("900 KB di spazi") << QByteArray(900 * 1024, ' ') << QByteArray() << false;
        QTest::newRow("ventimila righe simili") << RigheSimili(20000) << QByteArray() << false;
        QTest::newRow("spazi non compressi") << QByteArray(3 * kMB, ' ') << QByteArray("zip:compression=store") << false;
        QTest::newRow("oltre 20 MB") << QByteArray(20 * kMB + 1, ' ') << QByteArray("zip:compression=store") << true;
    }
    void membroTraDueFatture()
    {
        QFETCH(QByteArray, membro);
        QFETCH(QByteArray, opzioni);
        QFETCH(bool, rifiutato);
        QTemporaryDir d;
        const QByteArray a = Fattura("1"), b = Fattura("2");
        const QString zip = d.filePath("pacco.zip");
        QVERIFY(ScriviZip(zip, {{"a.xml", a}, {"dentro/bomba.xml", membro}, {"b.xml.p7m", b}},
                          opzioni.isEmpty() ? nullptr : opzioni.constData()));
        const auto r = importazione::RaccogliFile({zip}, Fatture());
        QCOMPARE(Nomi(r), QStringList({"a.xml", rifiutato ? "bomba.xml!" : "bomba.xml", "b.xml.p7m"}));
        QCOMPARE(r[0].dati, a);
        QCOMPARE(r[2].dati, b);
        QCOMPARE(r[1].origine, zip + ":dentro/bomba.xml");
        if (rifiutato) {
            QVERIFY(r[1].dati.isEmpty());
            QVERIFY2(r[1].errore.contains(membro.size() > fatturapa::kDimensioneMassima
                                              ? QStringLiteral("supera i 20 MB")
                                              : QStringLiteral("il file bomba.xml si espande a oltre 500 volte")),
                     qPrintable(r[1].errore));
        } else {
            QCOMPARE(r[1].dati, membro);
        }
        // The same bundle held in memory gives the same.
        QFile f(zip);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto m = importazione::DaZip(f.readAll(), "pacco.zip", Fatture());
        QCOMPARE(Nomi(m), Nomi(r));
        QCOMPARE(m[1].errore, r[1].errore);
    }

    // A member whose compressed data is damaged is named with its reason;
    // every member after it is still read (through the bundle's index), from
    // the file and from memory alike.
    void unMembroDanneggiatoNonNascondeIlResto()
    {
        QTemporaryDir d;
        const QByteArray a = Fattura("1"), c = Fattura("3");
        const QByteArray b = TestoVario(200000, 7);
        const QString zip = d.filePath("pacco.zip");
        QVERIFY(ScriviZip(zip, {{"a.xml", a}, {"b.xml", b}, {"c.xml", c}}));
        QFile f(zip);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray byte = f.readAll();
        f.close();
        // The local header of b.xml, then its data: bytes in the middle made garbage.
        const qsizetype intestazione = byte.indexOf(QByteArray("PK\x03\x04"), byte.indexOf("a.xml") + 5);
        QVERIFY(intestazione > 0);
        const int lunghezzaNome = quint8(byte[intestazione + 26]) | quint8(byte[intestazione + 27]) << 8;
        const int lunghezzaExtra = quint8(byte[intestazione + 28]) | quint8(byte[intestazione + 29]) << 8;
        const qsizetype dati = intestazione + 30 + lunghezzaNome + lunghezzaExtra;
        for (qsizetype i = dati + 200; i < dati + 600; ++i)
            byte[i] = char(byte[i] ^ 0x5A);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(byte);
        f.close();
        for (const auto &r : {importazione::RaccogliFile({zip}, Fatture()), importazione::DaZip(byte, zip, Fatture())}) {
            QCOMPARE(Nomi(r), QStringList({"a.xml", "b.xml!", "c.xml"}));
            QCOMPARE(r[0].dati, a);
            QVERIFY(r[1].errore.contains("danneggiati"));
            QCOMPARE(r[2].dati, c);
        }
    }

    // The files taken out of bundles hold at most the bound in all, across
    // bundles: from the first member beyond it every invoice member left is
    // refused by its name; files that are not in a bundle are not counted.
    void fileEstrattiEntroIlLimite()
    {
        QTemporaryDir d;
        const QString in = d.filePath("in");
        QDir().mkpath(in);
        Membri primo;
        for (int i = 1; i <= 4; ++i)
            primo.push_back({QStringLiteral("m%1.xml").arg(i), TestoVario(300 * 1024, quint32(i))});
        primo.push_back({"leggimi.txt", "non una fattura"});
        primo.push_back({"m5.xml", "<a/>"});
        QVERIFY(ScriviZip(in + "/a.zip", primo));
        QVERIFY(ScriviZip(in + "/b.zip", {{"m6.xml", "<b/>"}}));
        const QByteArray sciolta = TestoVario(700 * 1024, 9);
        QVERIFY(prova::Scrivi(in + "/c.xml", sciolta));

        const auto r = importazione::RaccogliFile({in}, Fatture(kMB));
        QCOMPARE(Nomi(r), QStringList({"m1.xml", "m2.xml", "m3.xml", "m4.xml!", "m5.xml!", "m6.xml!", "c.xml"}));
        qint64 estratti = 0;
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(r[i].dati, primo[i].second);
            estratti += r[i].dati.size();
        }
        QVERIFY(estratti <= kMB);
        for (size_t i = 3; i < 6; ++i) {
            QVERIFY(r[i].dati.isEmpty());
            QVERIFY2(r[i].errore.startsWith(QStringLiteral("il file %1 non \u00E8 stato letto").arg(r[i].nome)),
                     qPrintable(r[i].errore));
            QVERIFY(r[i].errore.contains(QStringLiteral("superano in tutto i 1 MB")));
        }
        QVERIFY(r[5].origine.endsWith("b.zip:m6.xml"));
        QCOMPARE(r[6].dati, sciolta);

        // A bundle refused whole takes nothing from the bound.
        Membri troppi;
        for (int i = 0; i <= raccolta::kFattureMassime; ++i)
            troppi.push_back({QStringLiteral("f%1.xml").arg(i), TestoVario(200, quint32(i))});
        QVERIFY(ScriviZip(d.filePath("troppi.zip"), troppi));
        QVERIFY(ScriviZip(d.filePath("dopo.zip"), {{"m7.xml", TestoVario(900 * 1024, 5)}}));
        const auto t = importazione::RaccogliFile({d.filePath("troppi.zip"), d.filePath("dopo.zip")}, Fatture(kMB));
        QCOMPARE(Nomi(t), QStringList({"troppi.zip!", "m7.xml"}));
        QVERIFY(t[0].errore.contains("5000"));
    }

    // The bundles of the hostile example: members of 19 MB of blanks, some
    // packed as tight as deflate goes, others packed loosely enough to pass
    // for invoices, 760 MB when inflated. The gathering holds about its bound
    // and no more, refuses each member beyond it by name, and still reads the
    // invoice among them.
    void memoriaLimitata()
    {
        QTemporaryDir d;
        const QByteArray spazi(19 * kMB, ' ');
        Membri bombe{{"buona.xml", Fattura("1")}};
        for (int i = 0; i < 10; ++i)
            bombe.push_back({QStringLiteral("bomba%1.xml").arg(i), spazi});
        Membri larghi;
        for (int i = 0; i < 30; ++i)
            larghi.push_back({QStringLiteral("largo%1.xml").arg(i), spazi});
        QVERIFY(ScriviZip(d.filePath("a.zip"), bombe));
        QVERIFY(ScriviZip(d.filePath("b.zip"), larghi, "zip:compression-level=1"));
        const qint64 estrattiInTutto = 40 * spazi.size();
        const int presi = int(importazione::kEstrattiMassimi / spazi.size());

        const int esito = guasti::NelFiglio(
            [&] {
                const qint64 prima = MassimoResidente();
                const auto r = importazione::RaccogliFile({d.filePath("a.zip"), d.filePath("b.zip")}, Fatture());
                const qint64 crescita = MassimoResidente() - prima;
                std::printf("memoria cresciuta di %lld MB per %lld MB estratti\n", crescita / kMB,
                            estrattiInTutto / kMB);
                std::fflush(stdout);
                if (r.size() != 41 || r[0].errore != QString() || r[0].dati != Fattura("1"))
                    return 1;
                for (int i = 1; i <= 10; ++i)
                    if (!r[size_t(i)].errore.contains(QStringLiteral("il file bomba%1.xml si espande").arg(i - 1)))
                        return 2;
                qint64 tenuti = 0;
                for (int i = 0; i < 30; ++i) {
                    const auto &f = r[size_t(11 + i)];
                    const bool letto = f.errore.isEmpty() && f.dati.size() == spazi.size();
                    const bool rifiutato = f.dati.isEmpty()
                                           && f.errore.startsWith(QStringLiteral("il file largo%1.xml non").arg(i))
                                           && f.errore.contains(QStringLiteral("256 MB"));
                    if (i < presi ? !letto : !rifiutato)
                        return 3;
                    tenuti += f.dati.size();
                }
                if (tenuti > importazione::kEstrattiMassimi)
                    return 4;
                // What the gathering holds, plus a member being read and the
                // buffers of the inflater.
                return crescita < importazione::kEstrattiMassimi + 64 * kMB ? 0 : 5;
            },
            120000);
        QCOMPARE(esito, 0);
    }

    // Bundles as mail and the exchange system hand them out: zips inside
    // zips (down to a bound), a folder with a link to nothing, the same file
    // named twice; messages in Italian only.
    void raccolteAnnidateECartelle()
    {
        QTemporaryDir d;
        const QByteArray interna = prova::Zip({{"dentro/IT01_B.xml", Fattura("2")}});
        const QByteArray media = prova::Zip({{"IT01_C.xml", Fattura("3")}, {"lotto.zip", interna}});
        QVERIFY(ScriviZip(d.filePath("posta.zip"), {{"IT01_A.xml", Fattura("1")}, {"allegato.zip", media}}));
        auto r = importazione::RaccogliFile({d.filePath("posta.zip")}, Fatture());
        QCOMPARE(Nomi(r), QStringList({"IT01_A.xml", "IT01_C.xml", "IT01_B.xml"}));
        QVERIFY(r[2].origine.endsWith("posta.zip:allegato.zip:lotto.zip:dentro/IT01_B.xml"));
        QCOMPARE(r[2].dati, Fattura("2"));

        // Past the bound of levels the bundle is named, not read.
        QByteArray z = prova::Zip({{"ultima.xml", Fattura("9")}});
        for (int i = 1; i < importazione::kLivelliRaccolte; ++i)
            z = prova::Zip({{QStringLiteral("livello%1.zip").arg(i), z}});
        QCOMPARE(Nomi(importazione::DaZip(z, "profonda.zip", Fatture())).size(), 1);
        const auto troppo = importazione::DaZip(prova::Zip({{"cima.zip", z}}), "profonda.zip", Fatture());
        QCOMPARE(troppo.size(), size_t(1));
        QVERIFY2(troppo[0].errore.contains("non letta"), qPrintable(troppo[0].errore));

        // A damaged bundle is told in Italian.
        const auto rotta = importazione::DaZip(media.left(media.size() - 40), "rotta.zip", Fatture());
        QVERIFY(!rotta.empty());
        for (const auto &f : rotta)
            QVERIFY2(!f.errore.contains("ZIP") && !f.errore.contains("failed"), qPrintable(f.errore));

        QVERIFY(prova::Scrivi(d.filePath("cartella/IT01_D.xml"), Fattura("4")));
        QVERIFY(QFile::link(d.filePath("manca.xml"), d.filePath("cartella/IT01_E.xml")));
        r = importazione::RaccogliFile({d.filePath("cartella"), d.filePath("cartella/IT01_D.xml")}, Fatture());
        QCOMPARE(r.size(), size_t(2));
        QVERIFY2(r[0].errore.contains("non esiste") && r[0].origine.endsWith("IT01_E.xml"), qPrintable(r[0].errore));
        QCOMPARE(r[1].dati, Fattura("4"));
    }

    // The bank statements are gathered the same way, with their own names:
    // a statement in a zip inside a zip, the other files of the bundles left
    // out, a file named twice and met again in its folder read once.
    void estrattiComeLeFatture()
    {
        QTemporaryDir d;
        const QByteArray camt = "<Document><BkToCstmrStmt/></Document>";
        const QByteArray csv = "Data;Importo\n01/02/2026;10,00\n";
        const QByteArray interna = prova::Zip({{"banca/estratto.xml", camt}, {"contratto.pdf", "%PDF"}});
        QVERIFY(ScriviZip(d.filePath("posta.zip"), {{"movimenti.csv", csv}, {"lotto.zip", interna}, {".nascosto.csv", csv}}));
        QVERIFY(prova::Scrivi(d.filePath("cartella/conto.ofx"), "OFXHEADER:100"));
        QVERIFY(prova::Scrivi(d.filePath("cartella/note.doc"), "altro"));
        const auto r = importazione::RaccogliFile({d.filePath("posta.zip"), d.filePath("cartella/conto.ofx"),
                                               d.filePath("cartella"), d.filePath("posta.zip")},
                                              banca::NomeDiEstratto);
        QCOMPARE(Nomi(r), QStringList({"movimenti.csv", "estratto.xml", "conto.ofx"}));
        QCOMPARE(r[0].dati, csv);
        QCOMPARE(r[1].dati, camt);
        QVERIFY(r[1].origine.endsWith("posta.zip:lotto.zip:banca/estratto.xml"));
        QCOMPARE(r[2].origine, d.filePath("cartella/conto.ofx"));

        // A file that is not there, and one beyond the format's size, in the
        // invoices' words.
        importazione::Formato piccolo = Estratti();
        piccolo.dimensioneMassima = kMB;
        QVERIFY(prova::Scrivi(d.filePath("grande.csv"), QByteArray(kMB + 1, ';')));
        const auto e = importazione::RaccogliFile({d.filePath("manca.xml"), d.filePath("grande.csv")}, piccolo);
        QCOMPARE(Nomi(e), QStringList({"manca.xml!", "grande.csv!"}));
        QCOMPARE(e[0].errore, QStringLiteral("il file non esiste"));
        QCOMPARE(e[1].errore, QStringLiteral("il file supera i 1 MB"));
    }

    // A bundle with more of a format's files than it takes is refused whole,
    // named with the format's own word.
    void troppiFileInUnaRaccolta_data()
    {
        QTest::addColumn<bool>("fatture");
        QTest::addColumn<QString>("errore");
        QTest::newRow("fatture") << true << "la raccolta contiene pi\u00F9 di 3 fatture";
        QTest::newRow("estratti") << false << "la raccolta contiene pi\u00F9 di 3 file";
    }
    void troppiFileInUnaRaccolta()
    {
        QFETCH(bool, fatture);
        QFETCH(QString, errore);
        importazione::Formato f = fatture ? Fatture() : Estratti();
        f.membriMassimi = 3;
        Membri quattro;
        for (int i = 1; i <= 4; ++i)
            quattro.push_back({QStringLiteral("f%1.xml").arg(i), "<a/>"});
        const auto r = importazione::DaZip(prova::Zip(quattro), "quattro.zip", f);
        QCOMPARE(Nomi(r), QStringList({"quattro.zip!"}));
        QCOMPARE(r[0].errore, errore);
        quattro.pop_back();
        QCOMPARE(Nomi(importazione::DaZip(prova::Zip(quattro), "tre.zip", f)).size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestRaccolta)
#include "test_raccolta.moc"
