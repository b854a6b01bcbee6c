#include "base/cartella.h"
#include "settings/impostazioni.h"
#include "fatturediprova.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "archivi.h"
#include "processo.h"

namespace {

using processo::Esito;

Esito Esegui(const QStringList &args) { return processo::Esegui(FINORDA_CLI, args); }

QStringList Righe(const QString &testo, const QString &inizio)
{
    QStringList r;
    for (const QString &l : testo.split('\n', Qt::SkipEmptyParts))
        if (l.startsWith(inizio))
            r << l;
    return r;
}

// "Campo: valore" of card n, by the tool itself.
QMap<QString, QString> Scheda(const QString &cartella, int n)
{
    QMap<QString, QString> m;
    const Esito e = Esegui({"--cartella", cartella, "scheda", "2024", QString::number(n)});
    for (const QString &l : e.out.split('\n', Qt::SkipEmptyParts))
        m[l.section(": ", 0, 0)] = l.section(": ", 1);
    return m;
}

QByteArray Leggi(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestFattureCli : public QObject
{
    Q_OBJECT
private slots:
    void ditta_data()
    {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<int>("stato");
        QTest::addColumn<QString>("uscita"); // part of what is printed then by "ditta"
        QTest::addColumn<QString>("errore"); // part of standard error
        QTest::newRow("partita IVA e nome") << QStringList{"12345678903", "Rossi Caff\u00E8"} << 0
                                             << "Denominazione: Rossi Caff\u00E8\nPartita IVA: 12345678903\nCodice fiscale: \n" << "";
        QTest::newRow("cifra sbagliata: avviso") << QStringList{"12345678900"} << 0 << "Partita IVA: 12345678900"
                                                  << "cifra di controllo";
        QTest::newRow("codice fiscale") << QStringList{"rssmra85t10a562s", "Mario Rossi"} << 0
                                        << "Codice fiscale: RSSMRA85T10A562S" << "";
        QTest::newRow("caratteri non ammessi") << QStringList{"12 34"} << 1 << "" << "da 1 a 28";
        QTest::newRow("troppo lungo") << QStringList{QString(29, '1')} << 1 << "" << "da 1 a 28";
        QTest::newRow("troppi argomenti") << QStringList{"1", "a", "b"} << 2 << "" << "argomento in pi\u00F9: b";
    }
    void ditta()
    {
        QFETCH(QStringList, argomenti);
        QFETCH(int, stato);
        QFETCH(QString, uscita);
        QFETCH(QString, errore);
        QTemporaryDir d;
        const Esito prima = Esegui({"--cartella", d.path(), "ditta"});
        QCOMPARE(prima.stato, 1);
        QVERIFY(prima.err.contains("non sono impostati"));
        const Esito e = Esegui(QStringList{"--cartella", d.path(), "ditta"} + argomenti);
        QCOMPARE(e.stato, stato);
        QVERIFY2(e.err.contains(errore), qPrintable(e.err));
        const Esito dopo = Esegui({"--cartella", d.path(), "ditta"});
        if (stato == 0) {
            QCOMPARE(dopo.stato, 0);
            QVERIFY2(dopo.out.contains(uscita), qPrintable(dopo.out));
            QCOMPARE(QFileInfo(d.filePath("finorda.ini")).permissions() & 0x0FFF,
                     QFile::ReadUser | QFile::WriteUser); // mode 0600: nobody else
        } else {
            QCOMPARE(dopo.stato, 1);
            QVERIFY(!QFileInfo::exists(d.filePath("finorda.ini")));
        }
    }

    void senzaDittaNienteImporto()
    {
        QTemporaryDir d;
        QVERIFY(prova::Scrivi(d.filePath("in/a.xml"), prova::Utf8(prova::Fattura{})));
        const Esito e = Esegui({"--cartella", d.path(), "importa", "2024", d.filePath("in")});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.err.contains("ditta"));
        QVERIFY(!QFileInfo::exists(d.filePath("2024.eur")));
        QCOMPARE(Esegui({"--cartella", d.path(), "importa", "2024"}).stato, 2);
        QCOMPARE(Esegui({"--cartella", d.path(), "importa", d.filePath("in"), "--anno", "24"}).stato, 2);
    }

    // The category and the days of notice remembered by the import screen
    // are the command's too.
    void laSceltaRicordataValeAncheQui()
    {
        QTemporaryDir d;
        QVERIFY(Esegui({"--cartella", d.path(), "ditta", prova::kDitta, "Rossi"}).stato == 0);
        QVERIFY(impostazioni::ScriviScelta(CartellaProgramma(d.path()), {QStringLiteral("Consulenze"), QStringLiteral("7")}));
        QVERIFY(prova::Scrivi(d.filePath("a/fattura.xml"), prova::Utf8(prova::Fattura{})));
        QCOMPARE(Esegui({"--cartella", d.path(), "importa", d.filePath("a/fattura.xml")}).stato, 0);
        const Esito e = Esegui({"--cartella", d.path(), "scheda", "2024", "1"});
        QVERIFY2(e.out.contains("Categoria: Consulenze") || e.out.contains("Categoria\tConsulenze"), qPrintable(e.out));
        QVERIFY2(e.out.contains("Preavviso: 7") || e.out.contains("Preavviso\t7"), qPrintable(e.out));
    }

    // The same invoice (seller, number, date) sent again with another amount
    // is listed, not imported, and the command warns; imported only when asked.
    void fatturaGiaImportataConImportoDiverso()
    {
        QTemporaryDir d;
        QVERIFY(Esegui({"--cartella", d.path(), "ditta", prova::kDitta, "Rossi"}).stato == 0);
        prova::Fattura prima;
        QVERIFY(prova::Scrivi(d.filePath("a/fattura.xml"), prova::Utf8(prima)));
        QCOMPARE(Esegui({"--cartella", d.path(), "importa", d.filePath("a/fattura.xml")}).stato, 0);
        QCOMPARE(Esegui({"--cartella", d.path(), "conta", "2024"}).out, QString("1\n"));
        prova::Fattura corretta;
        corretta.corpi[0].rate[0].importo = QStringLiteral("132.00");
        QVERIFY(prova::Scrivi(d.filePath("b/fattura.xml"), prova::Utf8(corretta)));
        Esito e = Esegui({"--cartella", d.path(), "importa", d.filePath("b/fattura.xml")});
        QCOMPARE(e.stato, 1);
        QVERIFY2(e.out.startsWith(QString::fromUtf8("fattura già importata con importo diverso: ")), qPrintable(e.out));
        QVERIFY2(e.err.contains("--anche-importo-diverso"), qPrintable(e.err));
        QCOMPARE(Esegui({"--cartella", d.path(), "conta", "2024"}).out, QString("1\n"));
        // The very same file again is only "già importata".
        e = Esegui({"--cartella", d.path(), "importa", d.filePath("a/fattura.xml")});
        QCOMPARE(e.stato, 0);
        QVERIFY(e.out.startsWith(QString::fromUtf8("già importata: ")));
        // Asked for: imported.
        e = Esegui({"--cartella", d.path(), "importa", d.filePath("b/fattura.xml"), "--anche-importo-diverso"});
        QCOMPARE(e.stato, 0);
        QVERIFY2(e.out.startsWith("nuova: "), qPrintable(e.out));
        QCOMPARE(Esegui({"--cartella", d.path(), "conta", "2024"}).out, QString("2\n"));
    }

    // Good files beside hostile ones: each hostile one is refused with its
    // reason, the good ones are imported, and a second import adds nothing.
    void buoniECattivi()
    {
        QTemporaryDir d;
        QVERIFY(Esegui({"--cartella", d.path(), "ditta", prova::kDitta, "Rossi"}).stato == 0);
        prova::Firmatario firmatario;
        QVERIFY(firmatario.Pronto());
        prova::Fattura tre;
        tre.corpi[0].rate = {prova::Rata{"MP05", "40.00", "2024-04-30", {}, {}, "IT60X0542811101000000123456"},
                             prova::Rata{"MP12", "40.00", {}, "2024-03-31", "60", {}},
                             prova::Rata{"MP01", "42.00"}};
        tre.cedente.denominazione = QStringLiteral("\u00C0lfa Caff\u00E8");
        const QByteArray buona = prova::Codificata(tre, "windows-1252");
        prova::Fattura firmata;
        firmata.corpi[0].numero = QStringLiteral("77");
        const QByteArray der = firmatario.Firma(prova::Utf8(firmata));
        QByteArray alterata = der;
        alterata[alterata.indexOf("Alfa Forniture")] = 'E';
        prova::Fattura altrui;
        altrui.cessionario.codice = prova::kCliente;
        prova::Fattura lotto;
        lotto.corpi.push_back(prova::Corpo{});
        lotto.corpi[0].numero = QStringLiteral("L1");
        lotto.corpi[1].numero = QStringLiteral("L2");
        QByteArray caso(3000, '\0');
        QRandomGenerator g(7);
        qInfo("seme 7");
        for (char &c : caso)
            c = static_cast<char>(g.bounded(256));

        const QString in = d.filePath("in");
        QVERIFY(prova::Scrivi(in + "/buona.xml", buona));
        QVERIFY(prova::Scrivi(in + "/firmata.xml.p7m", prova::Base64(der, 76, "\r\n")));
        QVERIFY(prova::Scrivi(in + "/alterata.xml.p7m", alterata));
        QVERIFY(prova::Scrivi(in + "/tagliata.xml", buona.left(buona.size() / 2)));
        QVERIFY(prova::Scrivi(in + "/caso.xml", caso));
        QVERIFY(prova::Scrivi(in + "/vuota.xml", ""));
        QVERIFY(prova::Scrivi(in + "/nonfattura.xml", "<?xml version=\"1.0\"?><elenco/>"));
        QVERIFY(prova::Scrivi(in + "/bomba.xml", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"aaaa\">"
                                                 "<!ENTITY b \"&a;&a;&a;&a;\">]><a>&b;</a>"));
        QVERIFY(prova::Scrivi(in + "/altrui.xml", prova::Utf8(altrui)));
        QVERIFY(prova::Scrivi(d.filePath("pacco.zip"), prova::Zip({{"x/y/lotto.xml", prova::Utf8(lotto)}})));

        const QStringList args = {"--cartella", d.path(), "importa", "2024", in, d.filePath("pacco.zip")};
        const Esito anteprima = Esegui(args + QStringList{"--anteprima"});
        QCOMPARE(anteprima.stato, 1);
        QCOMPARE(Righe(anteprima.out, "nuova: ").size(), 6);
        QVERIFY(!QFileInfo::exists(d.filePath("2024.eur")));
        QVERIFY(!QFileInfo::exists(d.filePath("Documenti_Allegati")));

        const Esito e = Esegui(args);
        QCOMPARE(e.stato, 1);
        const QStringList nuove = Righe(e.out, "nuova: ");
        QCOMPARE(nuove, Righe(anteprima.out, "nuova: "));
        QCOMPARE(nuove.size(), 6);
        for (const char *rifiutato : {"alterata.xml.p7m", "tagliata.xml", "caso.xml", "vuota.xml", "nonfattura.xml",
                                      "bomba.xml", "altrui.xml"})
            QVERIFY2(e.err.contains(QString::fromLatin1(rifiutato) + ": "), rifiutato);
        QCOMPARE(Righe(e.err, "finorda-cli: ").size(), 7);
        QVERIFY(e.err.contains("la fattura non riguarda la ditta"));
        QCOMPARE(Esegui({"--cartella", d.path(), "conta", "2024"}).out, QString("6\n"));

        // Cards in the order of the files: buona (three installments), firmata, then the lot.
        const auto uno = Scheda(d.path(), 1);
        QCOMPARE(uno["Uscita"], QString("S\u00EC"));
        QCOMPARE(uno["Beneficiario"], QString("\u00C0lfa Caff\u00E8"));
        QCOMPARE(uno["Causale"], QString("Fattura n. 123 del 18/03/2024 - rata 1 di 3"));
        QCOMPARE(uno["Importo"], QString("40,00"));
        QCOMPARE(uno["DataSca"], QString("30/04/2024"));
        QCOMPARE(uno["Pagamento"], QString("Bonifico - IBAN IT60X0542811101000000123456"));
        QCOMPARE(uno["File01"], QString("buona.xml"));
        QCOMPARE(Scheda(d.path(), 2)["DataSca"], QString("30/05/2024"));
        QCOMPARE(Scheda(d.path(), 2)["Pagamento"], QString("RIBA"));
        const auto quattro = Scheda(d.path(), 4);
        QCOMPARE(quattro["Causale"], QString("Fattura n. 77 del 18/03/2024"));
        QCOMPARE(quattro["File01"], QString("firmata.xml.p7m"));
        QCOMPARE(Scheda(d.path(), 6)["Causale"], QString("Fattura n. L2 del 18/03/2024"));
        QCOMPARE(Scheda(d.path(), 6)["File01"], QString("lotto.xml"));
        // The attached files byte for byte: the signed file as received.
        QCOMPARE(Leggi(d.filePath("Documenti_Allegati/buona.xml")), buona);
        QCOMPARE(Leggi(d.filePath("Documenti_Allegati/firmata.xml.p7m")), prova::Base64(der, 76, "\r\n"));
        QCOMPARE(Leggi(d.filePath("Documenti_Allegati/lotto.xml")), prova::Utf8(lotto));
        QCOMPARE(QDir(d.filePath("Documenti_Allegati")).entryList(QDir::Files | QDir::Hidden).size(), 3);

        const Esito ancora = Esegui(args);
        QCOMPARE(ancora.stato, 1);
        QCOMPARE(Righe(ancora.out, "nuova: ").size(), 0);
        QCOMPARE(Righe(ancora.out, "gi\u00E0 importata: ").size(), 6);
        QCOMPARE(Esegui({"--cartella", d.path(), "conta", "2024"}).out, QString("6\n"));

        // Only good files: status 0.
        const Esito buone = Esegui({"--cartella", d.path(), "importa", "2024", in + "/buona.xml"});
        QCOMPARE(buone.stato, 0);
        QCOMPARE(Righe(buone.out, "gi\u00E0 importata: ").size(), 3);
    }

    // An import that refuses files ends with what it did in one line; a
    // preview, or an import that refuses nothing, does not.
    void riepilogoDeiRifiuti_data()
    {
        QTest::addColumn<QStringList>("prima");   // imported beforehand
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<bool>("anteprima");
        QTest::addColumn<int>("stato");
        QTest::addColumn<QString>("riepilogo"); // the last line of the output; empty: none
        QTest::newRow("nuove e un rifiuto") << QStringList{} << QStringList{"a.xml", "rotta.xml"} << false << 1
                                            << "Schede nuove: 2, gi\u00E0 importate: 0, file rifiutati: 1";
        QTest::newRow("anteprima") << QStringList{} << QStringList{"a.xml", "rotta.xml"} << true << 1 << "";
        QTest::newRow("nessun rifiuto") << QStringList{} << QStringList{"a.xml", "b.xml"} << false << 0 << "";
        QTest::newRow("gi\u00E0 importate, nuove e una bomba")
            << QStringList{"a.xml"} << QStringList{"a.xml", "b.xml", "rotta.xml", "pacco.zip"} << false << 1
            << "Schede nuove: 2, gi\u00E0 importate: 2, file rifiutati: 2";
        QTest::newRow("solo rifiuti") << QStringList{} << QStringList{"rotta.xml"} << false << 1
                                      << "Schede nuove: 0, gi\u00E0 importate: 0, file rifiutati: 1";
    }
    void riepilogoDeiRifiuti()
    {
        QFETCH(QStringList, prima);
        QFETCH(QStringList, file);
        QFETCH(bool, anteprima);
        QFETCH(int, stato);
        QFETCH(QString, riepilogo);
        QTemporaryDir d;
        QVERIFY(Esegui({"--cartella", d.path(), "ditta", prova::kDitta}).stato == 0);
        prova::Fattura a; // two installments: two cards
        a.corpi[0].rate = {prova::Rata{"MP05", "40.00"}, prova::Rata{"MP05", "82.00"}};
        prova::Fattura b, c;
        b.corpi[0].numero = QStringLiteral("2");
        c.corpi[0].numero = QStringLiteral("3");
        QVERIFY(prova::Scrivi(d.filePath("a.xml"), prova::Utf8(a)));
        QVERIFY(prova::Scrivi(d.filePath("b.xml"), prova::Utf8(b)));
        QVERIFY(prova::Scrivi(d.filePath("rotta.xml"), "<a>"));
        // A member of blanks packed a thousand to one beside an invoice.
        QVERIFY(prova::Scrivi(d.filePath("pacco.zip"),
                              prova::Zip({{"bomba.xml", QByteArray(8 * 1024 * 1024, ' ')}, {"c.xml", prova::Utf8(c)}})));
        const auto percorsi = [&](const QStringList &nomi) {
            QStringList p;
            for (const QString &n : nomi)
                p << d.filePath(n);
            return p;
        };
        if (!prima.isEmpty())
            QCOMPARE(Esegui(QStringList{"--cartella", d.path(), "importa", "2024"} + percorsi(prima)).stato, 0);
        const int schedePrima = Esegui({"--cartella", d.path(), "conta", "2024"}).out.trimmed().toInt();

        const Esito e = Esegui(QStringList{"--cartella", d.path(), "importa", "2024"} + percorsi(file)
                               + (anteprima ? QStringList{"--anteprima"} : QStringList{}));
        QCOMPARE(e.stato, stato);
        const QStringList righe = e.out.split('\n', Qt::SkipEmptyParts);
        if (riepilogo.isEmpty()) {
            QCOMPARE(Righe(e.out, "Schede nuove").size(), 0);
        } else {
            QVERIFY(!righe.isEmpty());
            QCOMPARE(righe.last(), riepilogo);
            QCOMPARE(Righe(e.out, "Schede nuove").size(), 1);
            // The new cards told are those the year now holds beyond its old ones.
            const int nuove = riepilogo.section(": ", 1, 1).section(',', 0, 0).toInt();
            QCOMPARE(Esegui({"--cartella", d.path(), "conta", "2024"}).out.trimmed().toInt(), schedePrima + nuove);
        }
        if (file.contains("pacco.zip"))
            QVERIFY2(e.err.contains("pacco.zip:bomba.xml: il file bomba.xml si espande"), qPrintable(e.err));
    }

    void ilLatoDelCedente()
    {
        // The same invoice imported by the seller: incomes, the buyer pays.
        QTemporaryDir d;
        QVERIFY(Esegui({"--cartella", d.path(), "ditta", prova::kFornitore}).stato == 0);
        QVERIFY(prova::Scrivi(d.filePath("f.xml"), prova::Utf8(prova::Fattura{})));
        const Esito e = Esegui({"--cartella", d.path(), "importa", "2024", d.filePath("f.xml")});
        QCOMPARE(e.stato, 0);
        QCOMPARE(Righe(e.out, "nuova: Entrata 18/03/2024 scad. 18/03/2024 da Rossi Caff\u00E8 S.n.c. 122,00").size(), 1);
        const auto s = Scheda(d.path(), 1);
        QCOMPARE(s["Pagatore"], QString("Rossi Caff\u00E8 S.n.c."));
        QCOMPARE(s["PartitaIva"], prova::kDitta);
        QCOMPARE(s["ImportoSegnato"], QString("+122,00"));
    }
    // Two imports on the same day make exactly one automatic copy of the
    // year, before the first of them changes it; an import that writes
    // nothing makes none.
    void dueImportazioniUnaCopia()
    {
        QTemporaryDir d;
        QVERIFY(Esegui({"--cartella", d.path(), "ditta", prova::kFornitore}).stato == 0);
        // A year that already holds a card: the copy keeps it as it was.
        const QByteArray anno = archivi::Record({{"Causale", "gia' presente"}});
        QVERIFY(archivi::ScriviFile(d.filePath("2024.eur"), anno));
        const auto automatiche = [&] {
            return QDir(d.filePath("Copie")).entryList({"Finorda-*-automatica*.tar.zst"}, QDir::Files);
        };
        prova::Fattura prima;
        QVERIFY(prova::Scrivi(d.filePath("prima.xml"), prova::Utf8(prima)));
        const Esito anteprima = Esegui({"--cartella", d.path(), "importa", "2024", d.filePath("prima.xml"), "--anteprima"});
        QVERIFY2(anteprima.stato == 0, qPrintable(anteprima.err));
        QCOMPARE(automatiche().size(), 0);
        QCOMPARE(Esegui({"--cartella", d.path(), "importa", "2024", d.filePath("prima.xml")}).stato, 0);
        QCOMPARE(automatiche().size(), 1);
        prova::Fattura seconda;
        seconda.corpi[0].numero = QStringLiteral("124");
        QVERIFY(prova::Scrivi(d.filePath("seconda.xml"), prova::Utf8(seconda)));
        QCOMPARE(Esegui({"--cartella", d.path(), "importa", "2024", d.filePath("seconda.xml")}).stato, 0);
        QCOMPARE(Esegui({"--cartella", d.path(), "conta", "2024"}).out, QString("3\n"));
        QCOMPARE(automatiche().size(), 1);
    }

    // fattura FILE [--pdf OUT]: the invoice as a person reads it.
    void fatturaComeSiLegge()
    {
        const QString file = QStringLiteral(FATTURE_DATI "/IT01234567897_0A1B2.xml");
        const Esito e = Esegui({"fattura", file});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.err, QString());
        QVERIFY(e.out.startsWith("Fattura n. FT/2025/0412 del 28/11/2025\n"));
        QCOMPARE(Righe(e.out, "Totale documento: ").value(0), QString("Totale documento: 1512,80 EUR"));
        QCOMPARE(Righe(e.out, "Bonifico\t").size(), 2);
        QTemporaryDir d;
        QVERIFY(prova::Scrivi(d.filePath("rc.xml"), "<RicevutaConsegna><IdentificativoSdI>1</IdentificativoSdI></RicevutaConsegna>"));
        const Esito rc = Esegui({"fattura", d.filePath("rc.xml")});
        QCOMPARE(rc.stato, 1);
        QVERIFY2(rc.err.contains("ricevuta di consegna"), qPrintable(rc.err));
        const Esito manca = Esegui({"fattura", d.filePath("manca.xml")});
        QCOMPARE(manca.stato, 1);
        QVERIFY2(manca.err.contains("non esiste"), qPrintable(manca.err));
        QCOMPARE(Esegui({"fattura"}).stato, 2);
        const processo::Esito pdf = processo::Esegui(FINORDA_CLI, {"fattura", file, "--pdf", d.filePath("f.pdf")},
                                                     processo::InAmbiente(processo::SenzaDisplay()));
        QVERIFY2(pdf.stato == 0, qPrintable(pdf.err));
        QFile stampata(d.filePath("f.pdf"));
        QVERIFY(stampata.open(QIODevice::ReadOnly));
        QVERIFY(stampata.readAll().startsWith("%PDF"));
    }

    // Invoices of several years at once: each into its own year, or with
    // --anno only those of that year, the others listed.
    void fattureDiPiuAnni()
    {
        QTemporaryDir d;
        QVERIFY(Esegui({"--cartella", d.path(), "ditta", prova::kDitta}).stato == 0);
        for (const auto &[nome, data] : {std::pair{"a.xml", "2023-12-20"}, std::pair{"b.xml", "2024-01-10"}}) {
            prova::Fattura f;
            f.corpi[0].data = QString::fromLatin1(data);
            QVERIFY(prova::Scrivi(d.filePath(QStringLiteral("in/") + nome), prova::Utf8(f)));
        }
        const Esito solo = Esegui({"--cartella", d.path(), "importa", d.filePath("in"), "--anno", "2024"});
        QCOMPARE(solo.stato, 0);
        QCOMPARE(Righe(solo.out, "altro anno: Uscita 20/12/2023").size(), 1);
        QCOMPARE(Righe(solo.out, "nuova: Uscita 10/01/2024").size(), 1);
        QVERIFY(!QFileInfo::exists(d.filePath("2023.eur")));
        const Esito tutte = Esegui({"--cartella", d.path(), "importa", d.filePath("in")});
        QCOMPARE(tutte.stato, 0);
        QCOMPARE(Righe(tutte.out, "nuova: Uscita 20/12/2023").size(), 1);
        QCOMPARE(Righe(tutte.out, "gi\u00E0 importata: Uscita 10/01/2024").size(), 1);
        QCOMPARE(Esegui({"--cartella", d.path(), "conta", "2023"}).out, QString("1\n"));
        QCOMPARE(Esegui({"--cartella", d.path(), "conta", "2024"}).out, QString("1\n"));
    }
};

QTEST_GUILESS_MAIN(TestFattureCli)
#include "test_fatture_cli.moc"
