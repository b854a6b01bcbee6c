// Matching bank lines to open cards, and the reconciliation written through
// the year's writer: settled on a reference or on amount, due date and name;
// asked, never settled, on an amount alone or a partial payment; new cards for
// what pays nothing known; nothing twice after a second import.
#include "archive/scansione.h"
#include "archive/valori.h"
#include "archive/scrittore.h"
#include "bank/riconciliazione.h"
#include "planning/avvisi.h"
#include "search/scadenze.h"
#include "base/cartella.h"
#include "import/chiavi.h"

#include "archivi.h"
#include "estrattidiprova.h"

#include <QTemporaryDir>
#include <QTest>

using namespace banca;

namespace {

// Builds an open card as the matcher sees it: the amount in cents, the due date, the party's name
// and the invoice numbers and dates read from the causale. The year defaults to the one the other
// tests use, so only the cross-year row passes its own.
SchedaAperta Aperta(bool entrata, qint64 centesimi, const QDate &scadenza, const QString &nome,
                    const QString &causale = QString(), const QString &iban = QString(), const QString &anno = QStringLiteral("2026"))
{
    SchedaAperta s;
    s.anno = anno;
    s.entrata = entrata;
    s.centesimi = centesimi;
    s.scadenza = scadenza;
    s.nome = nome;
    // Fills the card's numbers and invoice dates from the causale text. A causale such as a plain
    // rent text yields no number, so such a card can only be matched on amount, due date and name
    // or IBAN.
    NumeriFattura(causale, s.numeri, s.dateFattura);
    // An empty IBAN leaves the list empty, so the IBAN rule can never pick this card.
    if (!iban.isEmpty())
        s.iban << iban;
    return s;
}

// Builds a bank line with the same booking and value date. The sign of the cents gives the
// direction: positive is money in, negative money out, and only a card of the same direction can
// be matched.
Riga Linea(qint64 centesimi, const QDate &data, const QString &controparte, const QString &testo,
           const QString &iban = QString())
{
    Riga r;
    r.centesimi = centesimi;
    r.contabile = data;
    r.valuta = data;
    r.controparte = controparte;
    r.testo = testo;
    r.ibanControparte = iban;
    return r;
}

using Aperte = std::vector<SchedaAperta>;
using Righe = std::vector<Riga>;
using Indici = std::vector<int>;

// Reference day for every matching row; due dates are given as offsets from it, so the window
// limits below read as day counts.
const QDate kGiorno(2026, 1, 15);

// A card as an import or the card screen writes it.
TSchedaMovimento Scheda(bool entrata, const QString &importo, const QString &data, const QString &scadenza,
                        const QString &controparte, const QString &causale, const QString &note = QString(),
                        const QString &categoria = QString())
{
    // Builds a card as it is stored, with all amounts as text in the comma-decimal form the
    // archive uses.
    TSchedaMovimento s;
    // Entrata and Uscita are always opposite, so a card is read as exactly one direction.
    s.Entrata = entrata ? kSi : kNo;
    s.Uscita = entrata ? kNo : kSi;
    s.Data = data;
    s.DataSca = scadenza;
    // No advance notice, so reminder logic has nothing of its own to add to these cards.
    s.Preavviso = QStringLiteral("0");
    s.Importo = importo;
    // The signed amount repeats the plain one with its sign, for example "-800,00" for an outgoing
    // rent. The later checks on split cards and edited amounts compare this field as well.
    s.ImportoSegnato = (entrata ? QStringLiteral("+") : QStringLiteral("-")) + importo;
    (entrata ? s.Pagatore : s.Beneficiario) = controparte;
    (entrata ? s.Beneficiario : s.Pagatore) = QStringLiteral("Ditta Prova Srl");
    s.Causale = causale;
    s.Note = note;
    s.Categoria = categoria;
    // Every card starts open. Tests that need a settled card set Saldato afterwards.
    s.Saldato = kNo;
    return s;
}

// Returns every record of an archive file in file order. Element i is card number i+1, which the
// later checks rely on when they index by a card's number.
std::vector<TSchedaMovimento> Leggi(const QString &percorso)
{
    std::vector<TSchedaMovimento> r;
    // Returning true from the callback keeps the scan going to the last record.
    ScandisciArchivio(percorso, [&r](const RecordGrezzo &g) {
        r.push_back(g.Scheda());
        return true;
    }, false);
    return r;
}

// A camt entry of the statements of these tests.
prova::Voce Movimento(const char *importo, const char *segno, const char *data, const char *nome, const char *testo)
{
    prova::Voce v;
    v.importo = QString::fromLatin1(importo);
    v.segno = QString::fromLatin1(segno);
    v.contabile = v.valuta = QString::fromLatin1(data);
    v.controparte = QString::fromUtf8(nome);
    v.testo = QString::fromUtf8(testo);
    return v;
}

// Renders each reviewed line as its state text, a blank, and the cards the preview ties to it. The
// expectations show "-" when there are none, for example "nuova -" or "saldata 2026/1".
QStringList Stati(const Anteprima &a)
{
    QStringList r;
    for (const VoceRevisione &v : a.voci)
        r << TestoStato(v.stato) + QLatin1Char(' ') + a.Schede(v);
    return r;
}

} // namespace

// Each slot builds its own temporary program folder, so the archives written by one test never
// reach another.
class TestRiconciliazione : public QObject
{
    Q_OBJECT

private slots:
    // Pairs of names with the verdict expected in both directions. Legal forms, accents, case,
    // word order and a bank's truncation or abbreviation are ignored; a different word, an extra
    // given name or a lone surname is not.
    void nomi_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("simili");
        // Dots and case in the legal form do not count: "S.R.L." and "SRL" are the same word.
        QTest::newRow("forma societaria") << "Rossi S.R.L." << "ROSSI SRL" << true;
        QTest::newRow("ordine delle parole") << "Mario Rossi" << "ROSSI MARIO" << true;
        QTest::newRow("accenti") << "Caffè Nicolò" << "CAFFE NICOLO" << true;
        // The shorter name wholly contained at the start of the longer one still counts when the
        // longer one only adds further words of a company name.
        QTest::newRow("parte di un nome più lungo") << "Bianchi Costruzioni" << "BIANCHI COSTRUZIONI EDILI SPA" << true;
        QTest::newRow("nome troncato dalla banca") << "Immobiliare Sole e Luna di Verdi" << "IMMOBILIARE SOLE E LUNA D" << true;
        QTest::newRow("parole abbreviate") << "Costruzioni Edili Verdi S.r.l." << "COSTRUZ. EDILI VERDI" << true;
        // A given name that only shares its first letters with the other one makes the pair
        // different.
        QTest::newRow("nome di persona cambiato") << "Bianchi Luca" << "BIANCHI LUCIANO" << false;
        QTest::newRow("un cognome solo") << "Rossi" << "ROSSI MARIO" << false;
        QTest::newRow("altri nomi") << "Rossi Mario" << "Rossi Maria" << false;
        // Once the legal form is dropped nothing is left to compare, and an empty name is never
        // alike.
        QTest::newRow("solo forma societaria") << "S.r.l." << "SRL" << false;
        QTest::newRow("vuoto") << "" << "ROSSI" << false;
        // Names alike are the same words, not words that begin alike.
        QTest::newRow("Lucia non è Luciano") << "Ferri Lucia" << "FERRI LUCIANO" << false;
        QTest::newRow("SPA non è SRL") << "Colombo Srl" << "COLOMBO SPA" << false;
        // One name more on one side is a different person, unlike the company case above.
        QTest::newRow("un nome in più") << "Rossi Mario" << "ROSSI MARIO LUIGI" << false;
        QTest::newRow("tagliato tra due parole") << "Bianchi Giovanni" << "BIANCHI GIOVANNI MARIA" << false;
        // A legal form present on one side only is ignored, which keeps this pair alike.
        QTest::newRow("la forma societaria solo da una parte") << "Colombo" << "COLOMBO SRL" << true;
    }
    // Both argument orders are checked, so NomiSimili must give the same answer whichever side is
    // the card's name and whichever is the bank's.
    void nomi()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, simili);
        QCOMPARE(NomiSimili(a, b), simili);
        QCOMPARE(NomiSimili(b, a), simili);
    }

    // The names a folder or a zip is searched for: every format read, any case.
    void nomiDiEstratto()
    {
        // Every extension listed here must be accepted, in any case, including the numeric and
        // mt940-style ones.
        for (const char *n : {"a.xml", "A.XML", "e.csv", "e.txt", "e.cbi", "e.rh", "e.ofx", "e.qfx", "e.xlsx", "e.xls",
                              "e.053", "e.052", "e.054", "e.sta", "E.STA", "e.mt940", "e.940"})
            QVERIFY2(NomeDiEstratto(QString::fromLatin1(n)), n);
        // Rejected: formats not read, a bare name with no dot, an extension that is only the start
        // of an accepted one, and a backup whose last extension is not a statement format.
        for (const char *n : {"e.pdf", "e.zip", "sta", "e.mt94", "e.docx", "e.xml.bak"})
            QVERIFY2(!NomeDiEstratto(QString::fromLatin1(n)), n);
    }

    // Checks how invoice numbers and dates are taken from a causale, the data the reference rule
    // then looks for in a bank text.
    void numeriFattura()
    {
        QStringList n, d;
        // The number follows "n." and the date follows "del"; the instalment words after them give
        // no second number.
        NumeriFattura(QStringLiteral("Fattura n. 17/A del 05/01/2026 - rata 1 di 2"), n, d);
        QCOMPARE(n, QStringList{QStringLiteral("17/A")});
        QCOMPARE(d, QStringList{QStringLiteral("05/01/2026")});
        n.clear(), d.clear();
        // A prefix and the number after it are joined with the blank dropped, so a bank text that
        // writes them together still finds it.
        NumeriFattura(QStringLiteral("Nota di credito n. FPR 12/26 del 31/12/2025"), n, d);
        QCOMPARE(n, QStringList{QStringLiteral("FPR12/26")});
        n.clear(), d.clear();
        // With no "n." marker nothing is taken, so the card can only be matched by amount.
        NumeriFattura(QStringLiteral("Affitto gennaio"), n, d);
        QVERIFY(n.isEmpty());
    }

    // The matching rules in their order, each with what must and must not happen.
    void abbina_data()
    {
        // Each row gives the open cards, the bank lines in import order, the state expected per
        // line, and the card indices expected per line.
        QTest::addColumn<Aperte>("aperte");
        QTest::addColumn<Righe>("righe");
        QTest::addColumn<QStringList>("stati");
        QTest::addColumn<QList<Indici>>("schede"); // settled, or the candidates of a line to confirm

        const QDate d = kGiorno;
        // Income of 1220.00 due five days before the reference day, for invoice 17/A.
        const SchedaAperta f17 = Aperta(true, 122000, d.addDays(-5), QStringLiteral("Rossi Srl"),
                                        QStringLiteral("Fattura n. 17/A del 05/01/2026"));
        // A second invoice of the same party, 500.00, used for the sum and pick-one rows.
        const SchedaAperta f18 = Aperta(true, 50000, d.addDays(-5), QStringLiteral("Rossi Srl"),
                                        QStringLiteral("Fattura n. 18/A del 06/01/2026"));
        // Number, amount and a name alike: settled at once.
        QTest::newRow("riferimento") << Aperte{f17} << Righe{Linea(122000, d, "ROSSI SRL", "SALDO FT 17/A")}
                                     << QStringList{"saldata"} << QList<Indici>{{0}};
        // The same number of another party's invoice: asked, never settled.
        QTest::newRow("riferimento di un'altra controparte")
            << Aperte{f17} << Righe{Linea(122000, d, "BETA LOGISTICA SRL", "PAGAMENTO FATTURA 17/A")}
            << QStringList{"da confermare"} << QList<Indici>{{0}};
        // The reference and the amount fit, but the line names no one and its IBAN is not the
        // card's: only asked, never settled.
        QTest::newRow("riferimento, IBAN diverso e nessun nome")
            << Aperte{Aperta(true, 122000, d.addDays(-5), QStringLiteral("Rossi Srl"),
                             QStringLiteral("Fattura n. 17/A del 05/01/2026"), QStringLiteral("IT60X0542811101000000123456"))}
            << Righe{Linea(122000, d, "", "SALDO FT 17/A", "IT02A0301503200000003517230")}
            << QStringList{"da confermare"} << QList<Indici>{{0}};
        // Best first: a later line naming the card by number takes it from an
        // earlier one that only fits its amount and name.
        QTest::newRow("il riferimento prima dell'importo")
            << Aperte{f17} << Righe{Linea(122000, d.addDays(-2), "ROSSI SRL", "BONIFICO"), Linea(122000, d, "ROSSI SRL", "SALDO FT 17/A")}
            << QStringList{"nuova", "saldata"} << QList<Indici>{{}, {0}};
        // The number glued to abbreviations and dots is still found.
        QTest::newRow("riferimento attaccato") << Aperte{f17} << Righe{Linea(122000, d, "", "PAG.FATT.N.17/A")}
                                               << QStringList{"saldata"} << QList<Indici>{{0}};
        // A number attached to a degree sign after "NR" is found as well.
        QTest::newRow("numero attaccato con segno") << Aperte{f17} << Righe{Linea(122000, d, "", "BONIFICO NR\u00B017/A")}
                                                   << QStringList{"saldata"} << QList<Indici>{{0}};
        // Blank after the degree sign and a bracket after the number: found.
        QTest::newRow("numero dopo N\u00B0") << Aperte{f17} << Righe{Linea(122000, d, "", "SALDO N\u00B0 17/A (GENNAIO)")}
                                              << QStringList{"saldata"} << QList<Indici>{{0}};
        // "FTR" is not a prefix written apart, yet the number glued to it is still read.
        QTest::newRow("parola che comincia come un prefisso")
            << Aperte{f17} << Righe{Linea(122000, d, "", "NOLEGGIO FTR17/A")} << QStringList{"saldata"} << QList<Indici>{{0}};
        // Two invoices named in one text whose amounts add up (122000 + 50000 = 172000 cents):
        // both cards are settled by the one line.
        QTest::newRow("somma di due fatture") << Aperte{f17, f18} << Righe{Linea(172000, d, "", "FATTURE 17/A E 18/A")}
                                              << QStringList{"saldata"} << QList<Indici>{{0, 1}};
        // 600.00 against a 1220.00 invoice is a partial payment: asked, never settled.
        QTest::newRow("pagamento parziale") << Aperte{f17} << Righe{Linea(60000, d, "ROSSI SRL", "ACCONTO FATTURA 17/A")}
                                            << QStringList{"da confermare"} << QList<Indici>{{0}};
        // Both invoices are named, but 50000 cents equals only the second card, so only index 1 is
        // settled.
        QTest::newRow("una delle fatture nominate") << Aperte{f17, f18} << Righe{Linea(50000, d, "", "FT 17/A 18/A")}
                                                    << QStringList{"saldata"} << QList<Indici>{{1}};
        // An outgoing line cannot settle an income card even when it names its number; it becomes
        // a new card.
        QTest::newRow("riferimento in uscita non salda un'entrata")
            << Aperte{f17} << Righe{Linea(-122000, d, "", "FT 17/A")} << QStringList{"nuova"} << QList<Indici>{{}};
        // An invoice with a bare number and no prefix, due 100 days before the reference day: far
        // outside the window of the amount rule, so only its reference can settle it.
        const SchedaAperta f3 = Aperta(true, 10000, d.addDays(-100), QStringLiteral("Verdi"),
                                       QStringLiteral("Fattura n. 3 del 02/10/2025"));
        // A bare number counts when "fattura" stands before it.
        QTest::newRow("numero nudo dopo 'fattura'") << Aperte{f3} << Righe{Linea(10000, d, "", "PAGAMENTO FATTURA 3 DEL 02/10/2025")}
                                                    << QStringList{"saldata"} << QList<Indici>{{0}};
        // A bare number without that word could be anything ("3 RATE"), so the line is only asked.
        QTest::newRow("numero nudo senza parola") << Aperte{f3} << Righe{Linea(10000, d, "", "BONIFICO 3 RATE")}
                                                  << QStringList{"da confermare"} << QList<Indici>{{0}};
        // Two instalments of one invoice with the same amount: the one due first (index 1, the day
        // before) is settled, not the later one listed first.
        QTest::newRow("rate uguali: la prima")
            << Aperte{Aperta(true, 5000, d.addDays(30), "Rossi", "Fattura n. 9 del 01/12/2025 - rata 2 di 2"),
                      Aperta(true, 5000, d.addDays(-1), "Rossi", "Fattura n. 9 del 01/12/2025 - rata 1 di 2")}
            << Righe{Linea(5000, d, "", "FATTURA N. 9")} << QStringList{"saldata"} << QList<Indici>{{1}};

        // Outgoing rent of 800.00 due ten days before the line, with an IBAN and no invoice
        // number.
        const SchedaAperta affitto = Aperta(false, 80000, d.addDays(-10), QStringLiteral("Immobiliare Sole S.r.l."),
                                            QStringLiteral("Affitto gennaio"), QStringLiteral("IT60X0542811101000000123456"));
        // Amount, due date in the window and a name alike settle without a reference.
        QTest::newRow("importo, scadenza, nome") << Aperte{affitto} << Righe{Linea(-80000, d, "IMMOBILIARE SOLE SRL", "AFFITTO")}
                                                 << QStringList{"saldata"} << QList<Indici>{{0}};
        // The line's IBAN, written in groups with blanks, equals the card's once the blanks go, so
        // it settles even though the name differs.
        QTest::newRow("importo, scadenza, IBAN") << Aperte{affitto}
                                                 << Righe{Linea(-80000, d, "SOLE GESTIONI", "CANONE", "IT60 X054 2811 1010 0000 0123 456")}
                                                 << QStringList{"saldata"} << QList<Indici>{{0}};
        // No counterparty field, but the card's name appears in the text: settled.
        QTest::newRow("nome nel testo") << Aperte{affitto} << Righe{Linea(-80000, d, "", "BONIFICO A IMMOBILIARE SOLE CANONE")}
                                        << QStringList{"saldata"} << QList<Indici>{{0}};
        // A name guessed from the text (the file has no field for it) that is
        // not the card's: the card's name written whole in the text still counts;
        // a name the file gives in its own field does not give way to the text.
        Riga indovinata = Linea(-80000, d, "GESTIONE CONDOMINI", "A FAVORE DI GESTIONE CONDOMINI PER IMMOBILIARE SOLE SRL");
        // Marks the counterparty as guessed from the text, which lets the card's full name found
        // in the text outweigh it.
        indovinata.nomeDalTesto = true;
        QTest::newRow("nome indovinato dal testo, il nome della scheda nel testo")
            << Aperte{affitto} << Righe{indovinata} << QStringList{"saldata"} << QList<Indici>{{0}};
        // The same text, but the name comes from the file's own field and differs: only asked.
        QTest::newRow("nome del file diverso, il nome della scheda nel testo")
            << Aperte{affitto} << Righe{Linea(-80000, d, "GESTIONE CONDOMINI", "PER IMMOBILIARE SOLE SRL")}
            << QStringList{"da confermare"} << QList<Indici>{{0}};
        // A due date 60 days before the line is still inside the window and settles.
        QTest::newRow("scadenza 60 giorni prima")
            << Aperte{Aperta(false, 80000, d.addDays(-60), "Immobiliare Sole")} << Righe{Linea(-80000, d, "IMMOBILIARE SOLE", "")}
            << QStringList{"saldata"} << QList<Indici>{{0}};
        // One day more, 61, falls outside and is only asked.
        QTest::newRow("scadenza 61 giorni prima")
            << Aperte{Aperta(false, 80000, d.addDays(-61), "Immobiliare Sole")} << Righe{Linea(-80000, d, "IMMOBILIARE SOLE", "")}
            << QStringList{"da confermare"} << QList<Indici>{{0}};
        // After the line the window is shorter: 20 days later settles.
        QTest::newRow("scadenza 20 giorni dopo")
            << Aperte{Aperta(false, 80000, d.addDays(20), "Immobiliare Sole")} << Righe{Linea(-80000, d, "IMMOBILIARE SOLE", "")}
            << QStringList{"saldata"} << QList<Indici>{{0}};
        // 21 days later is outside: asked.
        QTest::newRow("scadenza 21 giorni dopo")
            << Aperte{Aperta(false, 80000, d.addDays(21), "Immobiliare Sole")} << Righe{Linea(-80000, d, "IMMOBILIARE SOLE", "")}
            << QStringList{"da confermare"} << QList<Indici>{{0}};
        // Two cards that fit equally well are both offered as candidates rather than one being
        // chosen.
        QTest::newRow("due schede simili: chiesto")
            << Aperte{Aperta(true, 30000, d, "Bianchi Mario"), Aperta(true, 30000, d.addDays(5), "Mario Bianchi")}
            << Righe{Linea(30000, d, "BIANCHI MARIO", "")} << QStringList{"da confermare"} << QList<Indici>{{0, 1}};
        // Amount alone with no name or IBAN (a card payment) is only asked.
        QTest::newRow("solo l'importo (POS)") << Aperte{Aperta(false, 4599, d, "Ferramenta Gialli")}
                                              << Righe{Linea(-4599, d, "", "PAGAMENTO POS 1234")}
                                              << QStringList{"da confermare"} << QList<Indici>{{0}};
        // Another name on the line with the right amount: asked, not settled.
        QTest::newRow("un altro nome") << Aperte{Aperta(false, 4599, d, "Ferramenta Gialli")}
                                       << Righe{Linea(-4599, d, "SUPERMERCATO", "")} << QStringList{"da confermare"}
                                       << QList<Indici>{{0}};
        // Same amount and name but the opposite direction: no candidate at all, so the line is
        // new.
        QTest::newRow("altra direzione") << Aperte{Aperta(true, 4599, d, "Gialli")} << Righe{Linea(-4599, d, "GIALLI", "")}
                                         << QStringList{"nuova"} << QList<Indici>{{}};
        // No open card of that amount: a new card.
        QTest::newRow("niente") << Aperte{affitto} << Righe{Linea(-1200, d, "ENEL", "BOLLETTA")} << QStringList{"nuova"}
                                << QList<Indici>{{}};
        // A card is taken once: the second, identical line a day later finds nothing left and
        // becomes new.
        QTest::newRow("una scheda, due righe") << Aperte{affitto}
                                               << Righe{Linea(-80000, d, "IMMOBILIARE SOLE", ""),
                                                        Linea(-80000, d.addDays(1), "IMMOBILIARE SOLE", "")}
                                               << QStringList{"saldata", "nuova"} << QList<Indici>{{0}, {}};
        // A year of rents alike, the download newest first: each month settles its own card.
        Aperte affitti;
        // Six monthly rent cards, each due on the 10th, and lines paid on the 12th, listed newest
        // first. The line paid in the sixth month also has the fifth month's card 33 days back,
        // inside the 60-day window, yet each line must get the card of its own month.
        Righe canoni;
        QList<Indici> mesi;
        for (int m = 1; m <= 6; ++m)
            affitti.push_back(Aperta(false, 80000, QDate(2026, m, 10), QStringLiteral("Immobiliare Sole")));
        for (int m = 6; m >= 1; --m) {
            canoni.push_back(Linea(-80000, QDate(2026, m, 12), "IMMOBILIARE SOLE", "CANONE"));
            // The expected card for the line of month m is index m-1, in the order the cards were
            // pushed.
            mesi.push_back({m - 1});
        }
        QTest::newRow("affitti dal più recente") << affitti << canoni << QStringList(6, QStringLiteral("saldata")) << mesi;
        // A card kept in the previous year's archive and paid in the next year's first month is
        // still settled: open cards of both years are matched.
        QTest::newRow("fattura di dicembre pagata a gennaio")
            << Aperte{Aperta(true, 24400, QDate(2025, 12, 31), "Neri Luca", "Fattura n. 120 del 15/12/2025", {}, "2025")}
            << Righe{Linea(24400, QDate(2026, 1, 10), "NERI LUCA", "")} << QStringList{"saldata"} << QList<Indici>{{0}};
    }
    // Runs Abbina on each row and checks the state and the cards line by line, in the order the
    // lines were given.
    void abbina()
    {
        QFETCH(Aperte, aperte);
        QFETCH(Righe, righe);
        QFETCH(QStringList, stati);
        QFETCH(QList<Indici>, schede);
        // Abbina takes pointers, so righe must outlive the call; it does, being a local of this
        // slot.
        std::vector<const Riga *> p;
        for (const Riga &r : righe)
            p.push_back(&r);
        const std::vector<Abbinamento> a = Abbina(p, aperte);
        // Exactly one result per line, in the same order.
        QCOMPARE(a.size(), righe.size());
        for (size_t i = 0; i < a.size(); ++i) {
            QCOMPARE(TestoStato(a[i].stato), stati[qsizetype(i)]);
            Indici atteso = schede[qsizetype(i)];
            // An asked line is judged by its candidates, any other state by the cards it settles;
            // a new line has neither.
            Indici ottenuto = a[i].stato == Stato::DaConfermare ? a[i].candidati : a[i].schede;
            // Sorted so that the expectation does not depend on the order in which the matcher
            // lists the cards.
            std::sort(ottenuto.begin(), ottenuto.end());
            QCOMPARE(ottenuto, atteso);
            // Every result, new lines included, must carry a reason for the review screen.
            QVERIFY(!a[i].motivo.isEmpty());
        }
    }

    // Checks the import keys that later find a line already imported.
    void chiavi()
    {
        Estratto e;
        e.iban = QStringLiteral("IT02L1234512345123456789012");
        // Three lines of one day and amount; the third differs from the other two only by an
        // accent.
        e.righe = {Linea(100, kGiorno, "", "CAFFE"), Linea(100, kGiorno, "", "CAFFE"), Linea(100, kGiorno, "", "CAFFÈ")};
        const std::vector<QByteArray> k = ChiaviRighe(e);
        // Equal lines of one day get different keys from their rank: 1 for the first, 2 for the
        // second.
        QVERIFY(k[0] != k[1]);    // two equal lines of one day: their rank tells them apart
        // With the accent folded, the third line counts as the third of the same kind (rank 3), so
        // its key differs from both others.
        QVERIFY(k[2] != k[0] && k[2] != k[1]); // "CAFFÈ" folds as "CAFFE": the third of its kind
        // The keys depend only on the statement's content: reckoned twice, they are the same.
        QCOMPARE(ChiaviRighe(e), k); // the same statement, the same keys
        Estratto altro = e;
        // An older line placed first shifts every index by one, but the rank counts only equal
        // lines, so the same lines keep their keys.
        altro.righe.insert(altro.righe.begin(), Linea(5, kGiorno.addDays(-1), "", "X"));
        const std::vector<QByteArray> k2 = ChiaviRighe(altro);
        QCOMPARE(k2[1], k[0]); // a download that starts a day earlier keys the same lines alike
        QCOMPARE(k2[2], k[1]);
        // The key's text form is "[EC ", 16 hex digits and "]": 4 + 16 + 1 = 21 characters.
        QVERIFY(k[0].startsWith("[EC ") && k[0].endsWith("]") && k[0].size() == 21);
        Riga conRif = e.righe[0];
        conRif.riferimentoBanca = QStringLiteral("R1");
        Riga conRif2 = Linea(999, kGiorno.addDays(3), "", "ALTRO");
        conRif2.riferimentoBanca = QStringLiteral("R1");
        // With a bank reference the key depends on the account and the reference alone: amount,
        // date and text are ignored.
        QCOMPARE(ChiaveRiga(e.iban, conRif, 1), ChiaveRiga(e.iban, conRif2, 1)); // the bank's reference alone
        // The account is part of the key, so the same reference on another account is another
        // line.
        QVERIFY(ChiaveRiga(e.iban, conRif, 1) != ChiaveRiga(QStringLiteral("IT99"), conRif, 1));
        // Keys are kept on cards: they never change from one version to the
        // next. The first 16 hex digits of the SHA-1 of the key's text,
        // reckoned apart (Python's hashlib).
        Riga rif = Linea(100, kGiorno, "", "X");
        // Blanks around the reference, and a lower-case IBAN written in groups, must give the same
        // fixed key as the bare forms; the key is stored on cards, so it must not change.
        rif.riferimentoBanca = QStringLiteral(" REF1 ");
        QCOMPARE(ChiaveRiga(QStringLiteral("it60 x054 2811 1010 0000 0123 456"), rif, 1), QByteArray("[EC 33820ad18dbf4df7]"));
        Estratto fisso;
        fisso.iban = QStringLiteral("IT60X0542811101000000123456");
        fisso.righe = {Linea(-12050, QDate(2026, 1, 15), "Immobiliare Sole", "Canone gennaio")};
        // A second fixed key, for a line without a reference, where date, amount, text and name
        // all feed the key.
        QCOMPARE(ChiaviRighe(fisso).at(0), QByteArray("[EC bcc09a1b8c5af350]"));
    }

    // A long statement goes through the work split in two halves (keys,
    // the words of the texts, the new cards): every line must come out as it
    // would alone. Keys are checked against ChiaveRiga with the ranks reckoned
    // here; each new card against its line.
    void estrattoLungo()
    {
        // Writes 300 cards, alternating income and outgoing, where card i is 100+i euros and names
        // invoice i/B; each is then paid by number by one of the first 300 lines.
        QTemporaryDir dir;
        const CartellaProgramma c(dir.path());
        std::vector<TSchedaMovimento> aperte;
        for (int i = 0; i < 300; ++i)
            aperte.push_back(Scheda(i % 2 == 0, QStringLiteral("%1,00").arg(100 + i), QStringLiteral("02/01/2026"),
                                    QStringLiteral("20/01/2026"), QStringLiteral("Cliente %1").arg(i),
                                    QStringLiteral("Fattura n. %1/B del 02/01/2026").arg(i)));
        // The cards are numbered 1 to 300 in push order, which the check on settled cards relies
        // on.
        QCOMPARE(archivio::AggiungiSchede(*c.Archivio(QStringLiteral("2026")), aperte), archivio::Esito::Riuscito);
        prova::Camt x;
        x.saldi = false;
        Estratto e;
        e.iban = QStringLiteral("IT60X0542811101000000123456");
        // 1500 lines spread over 20 days, so equal days and equal lines recur many times.
        for (int i = 0; i < 1500; ++i) {
            prova::Voce v;
            const int giorno = 5 + i % 20;
            v.contabile = v.valuta = QStringLiteral("2026-01-%1").arg(giorno, 2, 10, QLatin1Char('0'));
            v.iban = QString();
            // The first 300 lines each pay invoice i with its amount, its direction (even i is
            // income), its own reference and its name.
            if (i < 300) { // pays its invoice by number
                v.importo = QStringLiteral("%1.00").arg(100 + i);
                v.segno = i % 2 == 0 ? QStringLiteral("CRDT") : QStringLiteral("DBIT");
                v.riferimento = QStringLiteral("R%1").arg(i);
                v.controparte = QStringLiteral("CLIENTE %1").arg(i);
                v.testo = QStringLiteral("SALDO FATTURA %1/B").arg(i);
            } else { // pays nothing known; every third repeats the line before it on the same day
                const int base = i % 3 == 2 ? i - 1 : i;
                v.importo = QStringLiteral("%1.%2").arg(7 + base % 50).arg(base % 100, 2, 10, QLatin1Char('0'));
                v.segno = QStringLiteral("DBIT");
                // Every fifth line carries the same reference, so repeated references are
                // exercised across the whole file.
                v.riferimento = i % 5 == 0 ? QStringLiteral("RIP") : QString(); // a reference repeated
                v.controparte = QStringLiteral("NEGOZIO %1").arg(base % 40);
                v.testo = QStringLiteral("ACQUISTO %1 CAFFÈ").arg(base);
                // The repeat also takes the day of the line before it, which would otherwise
                // differ (5 + i % 20).
                if (i % 3 == 2)
                    v.contabile = v.valuta = x.voci.back().contabile;
            }
            x.voci.push_back(v);
        }
        // Builds the review from the one file; the counts below need every one of the 1500 entries
        // to come through.
        Anteprima a = PreparaDa({{QStringLiteral("lungo.xml"), prova::Xml(x)}}, c);
        QCOMPARE(a.voci.size(), size_t(1500));
        // The keys, reckoned one line at a time.
        QHash<QString, int> uguali, riferimenti;
        for (const VoceRevisione &v : a.voci) {
            const Riga &r = v.riga;
            QByteArray attesa;
            if (r.riferimentoBanca.isEmpty()) {
                const int rango = ++uguali[r.contabile.toString(Qt::ISODate) + '|' + QString::number(r.centesimi) + '|'
                                           + r.testo + '|' + r.controparte];
                // The account comes from the first reviewed line; all lines share one statement.
                attesa = ChiaveRiga(a.voci[0].iban, r, rango);
            } else {
                const int rango = ++riferimenti[r.riferimentoBanca];
                Riga x2 = r;
                // A repeated reference gets "#" and its rank appended before hashing, so the
                // second use of a reference keys apart from the first.
                if (rango > 1)
                    x2.riferimentoBanca += '#' + QString::number(rango);
                attesa = ChiaveRiga(a.voci[0].iban, x2, rango);
            }
            QCOMPARE(v.chiave, attesa);
        }
        int saldate = 0, nuove = 0;
        for (size_t i = 0; i < a.voci.size(); ++i) {
            const VoceRevisione &v = a.voci[i];
            if (i < 300) {
                QCOMPARE(v.stato, Stato::Saldata);
                QCOMPARE(a.Schede(v), QStringLiteral("2026/%1").arg(i + 1));
                ++saldate;
            } else if (v.stato == Stato::Nuova) {
                // A new card is built from its line alone: text as causale, counterparty as payee,
                // booking day as its date, and a note ending in the line's key.
                const TSchedaMovimento n = a.SchedaNuova(v);
                QCOMPARE(n.Causale, v.riga.testo);
                QCOMPARE(n.Beneficiario, v.riga.controparte);
                QCOMPARE(n.Data, v.riga.contabile.toString(QStringLiteral("dd/MM/yyyy")));
                // These lines are all debits, so the signed amount must read as an outgoing one.
                QCOMPARE(n.ImportoSegnato, valori::TestoConSegno(v.riga.centesimi).replace(u'+', u'-'));
                QVERIFY(n.Note.endsWith(QString::fromLatin1(v.chiave)));
                ++nuove;
            } else {
                // Besides new lines, only lines sharing a bank reference are left, and they must
                // show as already imported.
                QCOMPARE(v.stato, Stato::GiaImportata); // a line repeated with the same reference
            }
        }
        QCOMPARE(saldate, 300);
        // 1200 lines pay nothing known; more than 900 of them must still become cards.
        QVERIFY(nuove > 900);
        // Written, the new cards (made on two threads beside the writer) are
        // each the card its line makes alone, and the settled ones are settled.
        const EsitoRegistrazione esito = Registra(a, c, QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
        QVERIFY(esito.riuscito);
        QCOMPARE(esito.saldate, 300);
        QCOMPARE(esito.nuove, nuove);
        const std::vector<TSchedaMovimento> scritte = Leggi(*c.Archivio(QStringLiteral("2026")));
        // New cards are appended after the 300 existing ones, nothing else.
        QCOMPARE(scritte.size(), size_t(300 + nuove));
        for (size_t i = 0; i < 300; ++i)
            QCOMPARE(scritte[i].Saldato, kSi);
        for (const VoceRevisione &v : a.voci)
            if (v.stato == Stato::Nuova) {
                // A new card's number is 1-based and comes after the 300 seeded cards; element
                // number-1 of the scan is that card.
                QVERIFY(v.numeroNuova > 300);
                // The written card must be byte-for-byte the one the review showed for that line.
                QVERIFY(scritte[size_t(v.numeroNuova - 1)] == a.SchedaNuova(v));
            }
    }

    // NotaConChiave adds "Saldata [EC 1]" to a note; rows cover where it goes, what counts as a
    // key already present, and how the 250-character limit is met.
    void notaConChiave_data()
    {
        QTest::addColumn<QString>("nota");
        QTest::addColumn<QString>("attesa");
        // An empty note becomes just the added text.
        QTest::newRow("vuota") << "" << "Saldata [EC 1]";
        QTest::newRow("testo") << "nota" << "nota Saldata [EC 1]";
        // An invoice key ending the note stays last; the bank's text goes before it.
        QTest::newRow("prima della chiave della fattura") << "Fattura elettronica a.xml [FE IT1|17|2026-01-05|1]"
                                                          << "Fattura elettronica a.xml Saldata [EC 1] [FE IT1|17|2026-01-05|1]";
        // What ends a note is a key only as the keys are written: capitals, a blank, no bracket inside.
        QTest::newRow("chiave vuota") << "nota [EC ]" << "nota Saldata [EC 1] [EC ]";
        // Brackets the user wrote are not keys: lower case, five letters, a bracket inside, not at
        // the end, or one letter.
        QTest::newRow("parentesi dell'utente") << "vedi [allegato 2]" << "vedi [allegato 2] Saldata [EC 1]";
        QTest::newRow("cinque lettere") << "nota [ABCDE 1]" << "nota [ABCDE 1] Saldata [EC 1]";
        QTest::newRow("parentesi dentro") << "nota [FE a]b]" << "nota [FE a]b] Saldata [EC 1]";
        QTest::newRow("non alla fine") << "[FE 1] nota" << "[FE 1] nota Saldata [EC 1]";
        QTest::newRow("una lettera") << "nota [E 1]" << "nota [E 1] Saldata [EC 1]";
        // The user's words are never cut while the key fits: the settlement's words give way.
        QTest::newRow("nota quasi piena") << QString(240, u'x') << QString(240, u'x') + QStringLiteral(" [EC 1]");
        // 235 + 15 = 250 fits exactly, so the word is kept.
        QTest::newRow("spazio per una parola") << QString(235, u'x') << QString(235, u'x') + QStringLiteral(" Saldata [EC 1]");
        // A note long enough that adding the whole text would pass 250 keeps all of its own words,
        // and gets the key alone.
        QTest::newRow("nota con referente")
            << QStringLiteral("Contratto annuale, referente sig.ra Bianchi tel. 333 1234567, ") + QString(180, u'y')
            << QStringLiteral("Contratto annuale, referente sig.ra Bianchi tel. 333 1234567, ") + QString(180, u'y')
                   + QStringLiteral(" [EC 1]");
        // Only a note that leaves no room even for the key gives way, at its end.
        QTest::newRow("nota piena") << QString(250, u'x') << QString(243, u'x') + QStringLiteral(" [EC 1]");
    }
    // Each result must stay within 250 characters, and the bank key must be found in it as the
    // first "EC" key.
    void notaConChiave()
    {
        QFETCH(QString, nota);
        QFETCH(QString, attesa);
        const QString n = importazione::NotaConChiave(nota, QStringLiteral("Saldata [EC 1]"));
        QCOMPARE(n, attesa);
        QVERIFY(n.size() <= 250);
        // PrimaChiave works on bytes, so the note is converted to Latin-1 first.
        const QByteArray b = n.toLatin1();
        QCOMPARE(importazione::PrimaChiave(b, "EC"), QByteArrayView("[EC 1]"));
    }

    // The same month downloaded as camt and then as CSV (other keys): every
    // movement already made into a card is "già importata", each card standing
    // for one line only, so a third coffee of the same day is still new; the
    // two files chosen together make each movement once.
    void stessoMeseInDueFormati()
    {
        // The same movements come in two files with different keys, so duplicates must be found by
        // content, not by key.
        QTemporaryDir dir;
        const CartellaProgramma c(dir.path());
        prova::Camt x;
        const auto voce = Movimento;
        // In the camt file: two equal coffee payments and one refund.
        x.voci = {voce("1.20", "DBIT", "2026-01-12", "BAR SPORT", "PAGAMENTO POS BAR SPORT MILANO"),
                  voce("1.20", "DBIT", "2026-01-12", "BAR SPORT", "PAGAMENTO POS BAR SPORT MILANO"),
                  voce("150.00", "CRDT", "2026-01-13", "ROSSI MARIO", "RIMBORSO SPESE CONDOMINIO")};
        // The CSV holds the same two coffees plus a third on the same day, the same refund, and a
        // card payment of 150.00 out that only shares the refund's amount.
        const QByteArray csv = "Data;Descrizione;Importo\n"
                               "12/01/2026;PAGAMENTO POS 12/01 BAR SPORT MILANO CARTA 1234;-1,20\n"
                               "12/01/2026;PAGAMENTO POS 12/01 BAR SPORT MILANO CARTA 1234;-1,20\n"
                               "12/01/2026;PAGAMENTO POS 12/01 BAR SPORT MILANO CARTA 1234;-1,20\n"
                               "13/01/2026;BONIFICO SEPA DA ROSSI MARIO RIMBORSO SPESE CONDOMINIO;150,00\n"
                               "13/01/2026;PAGAMENTO POS FARMACIA CENTRALE;-150,00\n";
        {
            // Chosen together: the three camt lines are new; in the CSV two coffees and the refund
            // are already covered, while the third coffee and the outgoing 150.00 are new.
            Anteprima insieme = PreparaDa({{QStringLiteral("gennaio.xml"), prova::Xml(x)},
                                           {QStringLiteral("gennaio.csv"), csv}}, c);
            QStringList stati;
            for (const VoceRevisione &v : insieme.voci)
                stati << TestoStato(v.stato);
            QCOMPARE(stati, (QStringList{"nuova", "nuova", "nuova", "già importata", "già importata", "nuova",
                                         "già importata", "nuova"}));
            // An already-imported line names the file that already provides it.
            QVERIFY(insieme.voci[3].motivo.contains("gennaio.xml"));
        }
        // Only the camt file is written: its three lines make three new cards.
        Anteprima a = PreparaDa({{QStringLiteral("gennaio.xml"), prova::Xml(x)}}, c);
        const EsitoRegistrazione e = Registra(a, c, QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
        QVERIFY2(e.riuscito, qPrintable(e.errori.join(u'|')));
        QCOMPARE(e.nuove, 3);
        // The CSV alone then finds cards 1, 2 and 3 by content, each card standing for one line
        // only, so the third coffee and the outgoing 150.00 remain new.
        Anteprima b = PreparaDa({{QStringLiteral("gennaio.csv"), csv}}, c);
        QCOMPARE(Stati(b), (QStringList{"già importata 2026/1", "già importata 2026/2", "nuova -",
                                        "già importata 2026/3", "nuova -"}));
        const EsitoRegistrazione f = Registra(b, c, QDateTime(QDate(2026, 2, 2), QTime(9, 0)));
        QVERIFY2(f.riuscito, qPrintable(f.errori.join(u'|')));
        QCOMPARE(f.nuove, 2);
    }

    // A line that pays a card already settled (by hand, or by another
    // statement) is "già saldata": nothing written, never a new card that
    // would count the income twice. A month's rent after is a new payment.
    void unaRigaDiUnaSchedaGiaSaldata()
    {
        QTemporaryDir dir;
        const CartellaProgramma c(dir.path());
        const QString p = *c.Archivio(QStringLiteral("2026"));
        // An invoice settled by hand before any statement arrives.
        TSchedaMovimento fattura = Scheda(true, QStringLiteral("732,00"), QStringLiteral("05/01/2026"),
                                          QStringLiteral("20/01/2026"), QStringLiteral("Alfa Forniture Srl"),
                                          QStringLiteral("Fattura n. 40 del 05/01/2026"));
        fattura.Saldato = kSi; // settled by hand
        // A rent card settled as well, whose month's line is in the statement.
        TSchedaMovimento affitto = Scheda(false, QStringLiteral("800,00"), QStringLiteral("01/01/2026"),
                                          QStringLiteral("10/01/2026"), QStringLiteral("Immobiliare Sole"),
                                          QStringLiteral("Affitto gennaio"));
        affitto.Saldato = kSi;
        // An open card of the same party and amount: the line names invoice 40, not this one.
        const TSchedaMovimento altra = Scheda(true, QStringLiteral("732,00"), QStringLiteral("06/01/2026"),
                                              QStringLiteral("21/01/2026"), QStringLiteral("Alfa Forniture Srl"),
                                              QStringLiteral("Fattura n. 41 del 06/01/2026"));
        QVERIFY(archivio::Aggiungi(p, std::vector<TSchedaMovimento>{fattura, affitto, altra}).Riuscito());
        // The raw file before the import, to prove afterwards that the existing records were not
        // rewritten.
        const QByteArray prima = archivi::LeggiFile(p);
        prova::Camt x;
        const auto voce = Movimento;
        // The first two lines pay the settled cards; the third is the next month's rent, for which
        // no card exists.
        x.voci = {voce("732.00", "CRDT", "2026-01-22", "ALFA FORNITURE SRL", "SALDO FATTURA 40"),
                  voce("800.00", "DBIT", "2026-01-12", "IMMOBILIARE SOLE", "CANONE"),
                  voce("800.00", "DBIT", "2026-02-10", "IMMOBILIARE SOLE", "CANONE FEBBRAIO")};
        Anteprima a = PreparaDa({{QStringLiteral("e.xml"), prova::Xml(x)}}, c);
        // The lines paying settled cards are "già saldata" with their card; the other is new.
        QCOMPARE(Stati(a), (QStringList{"già saldata 2026/1", "già saldata 2026/2", "nuova -"}));
        // The reason names the invoice the line paid, taken from its causale.
        QVERIFY(a.voci[0].motivo.contains("fattura n. 40"));
        const EsitoRegistrazione e = Registra(a, c, QDateTime(QDate(2026, 2, 11), QTime(9, 0)));
        QVERIFY2(e.riuscito, qPrintable(e.errori.join(u'|')));
        // Nothing is settled: both cards already were.
        QCOMPARE(e.saldate, 0);
        QCOMPARE(e.nuove, 1);
        const QByteArray dopo = archivi::LeggiFile(p);
        // The bytes of the three earlier records are unchanged; only one record, the new card, is
        // appended.
        QCOMPARE(dopo.left(prima.size()), prima); // the settled cards and the open one untouched
        QCOMPARE(dopo.size(), prima.size() + TSchedaMovimento::kDimensione);
        // The user may still say a line is a new payment.
        Anteprima b = PreparaDa({{QStringLiteral("e.xml"), prova::Xml(x)}}, c);
        // Turning a "già saldata" line into a new payment is allowed on the review.
        RendiNuova(b, 1);
        QCOMPARE(TestoStato(b.voci[1].stato), QStringLiteral("nuova"));
    }

    // A line left out stays out when a later statement repeats it (it can
    // still be taken back on the review); nothing is written for it.
    void unaRigaEsclusaRestaEsclusa()
    {
        QTemporaryDir dir;
        const CartellaProgramma c(dir.path());
        prova::Camt x;
        // Two lines of a fresh statement, neither matching a card, so both are new.
        x.voci = {Movimento("3.00", "DBIT", "2026-01-12", "BANCA", "COMMISSIONI"),
                  Movimento("45.00", "DBIT", "2026-01-13", "BAR CENTRALE", "POS")};
        Anteprima a = PreparaDa({{QStringLiteral("e.xml"), prova::Xml(x)}}, c);
        QCOMPARE(Stati(a), (QStringList{"nuova -", "nuova -"}));
        Escludi(a, 0);
        const EsitoRegistrazione e = Registra(a, c, QDateTime(QDate(2026, 1, 20), QTime(9, 0)));
        QVERIFY2(e.riuscito, qPrintable(e.errori.join(u'|')));
        // Only the second line becomes a card.
        QCOMPARE(e.nuove, 1);
        // The same lines again, and one more: the left-out line is out again, the written one already imported.
        x.voci.push_back(Movimento("7.00", "DBIT", "2026-01-15", "EDICOLA", "GIORNALI"));
        Anteprima b = PreparaDa({{QStringLiteral("e2.xml"), prova::Xml(x)}}, c);
        // The left-out line is recognised and stays left out.
        QCOMPARE(TestoStato(b.voci[0].stato), QStringLiteral("esclusa"));
        QCOMPARE(TestoStato(b.voci[1].stato), QStringLiteral("già importata"));
        QCOMPARE(TestoStato(b.voci[2].stato), QStringLiteral("nuova"));
        // It can be brought back on the review as a new line.
        RendiNuova(b, 0);
        QCOMPARE(TestoStato(b.voci[0].stato), QStringLiteral("nuova"));
    }

    // An advance accepted on an invoice splits its card: the part paid
    // settled, the rest open with the same due date and reference, in one
    // change; the due list then shows the rest. The whole card is never
    // settled on part of its amount.
    void unAccontoAccettatoDivideLaScheda()
    {
        QTemporaryDir dir;
        const CartellaProgramma c(dir.path());
        const QString p = *c.Archivio(QStringLiteral("2026"));
        // One income card of 1220.00 whose note holds the user's words and an invoice key.
        QVERIFY(archivio::Aggiungi(p, std::vector<TSchedaMovimento>{
                                          Scheda(true, QStringLiteral("1220,00"), QStringLiteral("05/01/2026"),
                                                 QStringLiteral("04/02/2026"), QStringLiteral("Rossi Srl"),
                                                 QStringLiteral("Fattura n. 21 del 05/01/2026"),
                                                 QStringLiteral("referente Anna [FE IT01|21|2026-01-05|1]"))})
                    .Riuscito());
        prova::Camt x;
        prova::Voce v;
        // A line of 500.00 that names invoice 21: a partial payment, so only asked.
        v.importo = QStringLiteral("500.00");
        v.segno = QStringLiteral("CRDT");
        v.controparte = QStringLiteral("ROSSI SRL");
        v.testo = QStringLiteral("ACCONTO FATTURA 21");
        x.voci = {v};
        // The card put off on the reminders' panel until 10/02.
        avvisi::Avviso rinviata;
        rinviata.anno = QStringLiteral("2026");
        rinviata.numero = 1;
        QVERIFY(avvisi::Rinvia(c, rinviata, QDate(2026, 2, 3), 7));
        Anteprima a = PreparaDa({{QStringLiteral("e.xml"), prova::Xml(x)}}, c);
        // Asked, with the one invoice it names as its only candidate.
        QCOMPARE(Stati(a), QStringList{"da confermare -"});
        // Accepting a partial payment is what makes the split happen on writing.
        QVERIFY(Conferma(a, 0, a.voci[0].candidati.at(0)));
        const EsitoRegistrazione e = Registra(a, c, QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
        QVERIFY2(e.riuscito, qPrintable(e.errori.join(u'|')));
        // The split is counted apart from settled and new cards.
        QCOMPARE(e.parziali, 1);
        // The reason names both the paid part (card 1) and the rest (card 2).
        QVERIFY2(a.voci[0].motivo.contains("2026/1") && a.voci[0].motivo.contains("2026/2"), qPrintable(a.voci[0].motivo));
        const std::vector<TSchedaMovimento> dopo = Leggi(p);
        QCOMPARE(dopo.size(), size_t(2));
        // Card 1 becomes the paid part, 500.00, settled; card 2 is the rest, 1220.00 - 500.00 =
        // 720.00, still open.
        QCOMPARE(dopo[0].Importo, QStringLiteral("500,00"));
        QCOMPARE(dopo[0].ImportoSegnato, QStringLiteral("+500,00"));
        QCOMPARE(dopo[0].Saldato, kSi);
        QCOMPARE(dopo[1].Importo, QStringLiteral("720,00"));
        QCOMPARE(dopo[1].ImportoSegnato, QStringLiteral("+720,00"));
        QCOMPARE(dopo[1].Saldato, kNo);
        // The rest keeps the due date, causale, party and invoice key of the original.
        QCOMPARE(dopo[1].DataSca, QStringLiteral("04/02/2026"));
        QCOMPARE(dopo[1].Causale, dopo[0].Causale);
        QCOMPARE(dopo[1].Pagatore, QStringLiteral("Rossi Srl"));
        QVERIFY(dopo[1].Note.contains("[FE IT01|21|2026-01-05|1]"));
        // The paid part keeps the user's words at the start of its note.
        QVERIFY(dopo[0].Note.startsWith("referente Anna"));
        // The rest says where it comes from, keeps the user's note, and stays put off as the card was.
        QVERIFY2(dopo[1].Note.startsWith("referente Anna Resto della scheda 2026/1 dopo un pagamento parziale di 500,00"),
                 qPrintable(dopo[1].Note));
        // The rest inherits the put-off of the card it came from.
        QCOMPARE(avvisi::RinviataFino(c, QStringLiteral("2026"), 2), QDate(2026, 2, 10));
        // The due list shows the rest alone.
        elenco::Righe righe;
        // Only card 2 is due, since card 1 is now settled.
        QVERIFY(scadenze::Elenco(p, QDate(2026, 2, 10), righe, false));
        QCOMPARE(righe.size(), size_t(1));
        QCOMPARE(righe[0].scheda, qint64(2));
        // The same statement again: the line is already imported, nothing changes.
        Anteprima b = PreparaDa({{QStringLiteral("e.xml"), prova::Xml(x)}}, c);
        // Re-reading the statement finds its line already imported against card 1, so nothing is
        // split again.
        QCOMPARE(Stati(b), QStringList{"già importata 2026/1"});
    }

    // A seeded year reconciled from one statement, then the same statement
    // again and a download that overlaps it: nothing twice.
    void riconciliazione()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const CartellaProgramma c(dir.path());
        // Last year's cards: an invoice due at year end, and a bill of 12.00 whose category
        // "Utenze" a new card will later borrow.
        const std::vector<TSchedaMovimento> anno2025 = {
            Scheda(true, QStringLiteral("244,00"), QStringLiteral("15/12/2025"), QStringLiteral("31/12/2025"),
                   QStringLiteral("Neri Luca"), QStringLiteral("Fattura n. 120 del 15/12/2025"),
                   QStringLiteral("Fattura elettronica x.xml [FE IT01|120|2025-12-15|1]")),
            Scheda(false, QStringLiteral("12,00"), QStringLiteral("10/11/2025"), QStringLiteral("10/11/2025"),
                   QStringLiteral("Enel Energia"), QStringLiteral("Bolletta"), QString(), QStringLiteral("Utenze")),
        };
        // This year's cards: an invoice with reference 17/A, a rent, a hardware bill of 45.99 and
        // an invoice of 500.00.
        std::vector<TSchedaMovimento> anno2026 = {
            Scheda(true, QStringLiteral("1220,00"), QStringLiteral("05/01/2026"), QStringLiteral("04/02/2026"),
                   QStringLiteral("Rossi Srl"), QStringLiteral("Fattura n. 17/A del 05/01/2026"),
                   QStringLiteral("Fattura elettronica a.xml [FE IT01|17/A|2026-01-05|1]")),
            Scheda(false, QStringLiteral("800,00"), QStringLiteral("01/01/2026"), QStringLiteral("10/01/2026"),
                   QStringLiteral("Immobiliare Sole S.r.l."), QStringLiteral("Affitto gennaio")),
            Scheda(false, QStringLiteral("45,99"), QStringLiteral("10/01/2026"), QStringLiteral("20/01/2026"),
                   QStringLiteral("Ferramenta Gialli"), QStringLiteral("Materiale")),
            Scheda(true, QStringLiteral("500,00"), QStringLiteral("02/01/2026"), QStringLiteral("01/03/2026"),
                   QStringLiteral("Bianchi"), QStringLiteral("Fattura n. 3 del 02/01/2026")),
        };
        // Both years are written before the import, so the matcher has to read both archives.
        QCOMPARE(archivio::AggiungiSchede(*c.Archivio(QStringLiteral("2025")), anno2025), archivio::Esito::Riuscito);
        QCOMPARE(archivio::AggiungiSchede(*c.Archivio(QStringLiteral("2026")), anno2026), archivio::Esito::Riuscito);

        prova::Camt x;
        // Another camt layout than the defaults, so this test exercises those parse paths.
        x.versione = 8;
        x.stsConCodice = true;
        x.partiConPty = true;
        // Each line gets its own bank reference, a status (booked unless given) and the same
        // counterparty IBAN, which is none of the cards'.
        const auto voce = [](const char *importo, const char *segno, const char *data, const char *rif, const char *nome,
                             const char *testo, const char *stato = "BOOK") {
            prova::Voce v = Movimento(importo, segno, data, nome, testo);
            v.riferimento = QString::fromLatin1(rif);
            v.stato = QString::fromLatin1(stato);
            v.iban = QStringLiteral("IT11A0000000000000000000001");
            return v;
        };
        // What each line must do, in order: settle by reference; settle by amount, due date and
        // name; be asked on amount alone; settle last year's invoice with the name reversed; be
        // asked as a partial payment of invoice 3 by another name; pay nothing known, its amount
        // differing from the 12.00 bill; and, still pending, wait.
        x.voci = {voce("1220.00", "CRDT", "2026-01-20", "R1", "ROSSI S.R.L.", "SALDO FATTURA N. 17/A DEL 05/01/2026"),
                  voce("800.00", "DBIT", "2026-01-12", "R2", "IMMOBILIARE SOLE SRL", "CANONE"),
                  voce("45.99", "DBIT", "2026-01-21", "R3", "", "PAGAMENTO POS 4411"),
                  voce("244.00", "CRDT", "2026-01-08", "R4", "LUCA NERI", "BONIFICO"),
                  voce("300.00", "CRDT", "2026-01-22", "R5", "VERDI SPA", "FATTURA N. 3 ACCONTO"),
                  voce("15.00", "DBIT", "2026-01-23", "R6", "ENEL ENERGIA", "BOLLETTA GENNAIO"),
                  voce("9.90", "DBIT", "2026-01-30", "R7", "BAR", "POS", "PDNG")};
        const QByteArray file = prova::Xml(x);
        Anteprima a = PreparaDa({{QStringLiteral("gennaio.xml"), file}}, c);
        // The preview confirms it read the archives, so its states reflect them.
        QVERIFY(a.archivioLetto);
        QCOMPARE(Stati(a), (QStringList{"saldata 2026/1", "saldata 2026/2", "da confermare -", "saldata 2025/1",
                                        "da confermare -", "nuova -", "in attesa -"}));
        // Only invoice 3 is named, so the partial payment has one candidate.
        QCOMPARE(a.voci[4].candidati.size(), size_t(1)); // the partial payment names invoice 3
        const EsitoRegistrazione e = Registra(a, c, QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
        QVERIFY2(e.riuscito, qPrintable(e.errori.join(u'|')));
        // Three settled (two this year, one last year) and one new card.
        QCOMPARE(e.saldate, 3);
        QCOMPARE(e.nuove, 1);
        // The new card is appended as number 5, after the four seeded cards.
        QCOMPARE(a.Schede(a.voci[5]), QStringLiteral("2026/5"));

        const std::vector<TSchedaMovimento> dopo2026 = Leggi(*c.Archivio(QStringLiteral("2026")));
        const std::vector<TSchedaMovimento> dopo2025 = Leggi(*c.Archivio(QStringLiteral("2025")));
        QCOMPARE(dopo2026.size(), size_t(5));
        QCOMPARE(dopo2026[0].Saldato, kSi);
        QCOMPARE(dopo2026[1].Saldato, kSi);
        // The 45.99 card matched only by amount and the invoice paid in part are still open.
        QCOMPARE(dopo2026[2].Saldato, kNo); // an amount alone settles nothing
        QCOMPARE(dopo2026[3].Saldato, kNo); // nor does a partial payment
        QCOMPARE(dopo2025[0].Saldato, kSi);
        // The 12.00 bill stays open: a line of 15.00 from the same supplier is not its payment.
        QCOMPARE(dopo2025[1].Saldato, kNo);
        // The invoice's key stays last on its note, the bank's goes before it.
        QVERIFY2(dopo2026[0].Note.endsWith(QStringLiteral("[FE IT01|17/A|2026-01-05|1]")), qPrintable(dopo2026[0].Note));
        QVERIFY(dopo2026[0].Note.contains(QString::fromLatin1(a.voci[0].chiave)));
        // Everything else on a settled card is as it was.
        TSchedaMovimento prima = anno2026[1], ora = dopo2026[1];
        prima.Saldato = ora.Saldato;
        prima.Note = ora.Note;
        QCOMPARE(TSchedaMovimento::Decodifica(ora.Codifica().constData()),
                 TSchedaMovimento::Decodifica(prima.Codifica().constData()));
        // The new card: an Uscita, settled, the text as causale, the category of the counterparty's last card.
        const TSchedaMovimento &n = dopo2026[4];
        QCOMPARE(n.Uscita, kSi);
        QCOMPARE(n.Saldato, kSi);
        QCOMPARE(n.Importo, QStringLiteral("15,00"));
        QCOMPARE(n.Data, QStringLiteral("23/01/2026"));
        QCOMPARE(n.Causale, QStringLiteral("BOLLETTA GENNAIO"));
        QCOMPARE(n.Beneficiario, QStringLiteral("ENEL ENERGIA"));
        QCOMPARE(n.Categoria, QStringLiteral("Utenze"));
        QVERIFY(n.Note.endsWith(QString::fromLatin1(a.voci[5].chiave)));

        // The same file again: every written line is already imported.
        Anteprima b = PreparaDa({{QStringLiteral("gennaio.xml"), file}}, c);
        QCOMPARE(Stati(b), (QStringList{"già importata 2026/1", "già importata 2026/2", "da confermare -",
                                        "già importata 2025/1", "da confermare -", "già importata 2026/5", "in attesa -"}));
        QVERIFY(Registra(b, c, QDateTime(QDate(2026, 2, 1), QTime(9, 5))).riuscito);
        // Writing that review again adds no card.
        QCOMPARE(Leggi(*c.Archivio(QStringLiteral("2026"))).size(), size_t(5));

        // A download that overlaps it: its old lines found, its new one matched.
        prova::Camt y = x;
        // Drops the first three lines and adds the next month's rent; the rent card is already
        // settled, so that line finds no open card and is new.
        y.voci.erase(y.voci.begin(), y.voci.begin() + 3);
        y.voci.push_back(voce("800.00", "DBIT", "2026-02-10", "R8", "IMMOBILIARE SOLE SRL", "CANONE FEBBRAIO"));
        Anteprima s = PreparaDa({{QStringLiteral("febbraio.xml"), prova::Xml(y)}}, c);
        QCOMPARE(Stati(s), (QStringList{"già importata 2025/1", "da confermare -", "già importata 2026/5", "in attesa -",
                                        "nuova -"}));
    }

    // One change per year: a card changed since it was read, in what the
    // matching looked at, stops the whole year's change, new cards included.
    // A change elsewhere on the card (a reminder note) is kept, and the card
    // settled with it.
    // The IBAN a card names in its payment or its note, as the year's scan
    // finds it: a line of another name paid from that account settles the
    // card; text that only looks like the start of one does not.
    void ibanDelleSchede_data()
    {
        // Each row gives the card's payment field and note, and the state expected for a line of
        // another name paid from the card's account.
        QTest::addColumn<QString>("pagamento");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("attesa");
        const QString iban = QStringLiteral("IT60X0542811101000000123456");
        // An IBAN written in lower case with blanks between its groups is still found.
        QTest::newRow("in the payment, with blanks")
            << "Bonifico su IBAN it60 x054 2811 1010 0000 0123 456" << "" << "saldata 2026/1";
        // Found in the note after other words.
        QTest::newRow("in the note") << "Bonifico" << "Conto del locatore: " + iban << "saldata 2026/1";
        // Glued to a preceding word, it is not an IBAN.
        QTest::newRow("glued to a word") << "" << "conto" + iban << "da confermare -";
        // Text that only begins like one (two letters, two digits) but runs too short is ignored.
        QTest::newRow("two letters, two digits, too short") << "" << "IVA al 22% su 1234 euro" << "da confermare -";
        // A double blank inside breaks the grouping, so it is not read.
        QTest::newRow("two blanks inside") << "" << "IT60 X054  2811 1010 0000 0123 456" << "da confermare -";
        QTest::newRow("none") << "Contanti" << "" << "da confermare -";
    }
    // The line has the card's amount and direction and is paid within the window, but its name is
    // another, so only the card's IBAN can settle it.
    void ibanDelleSchede()
    {
        QFETCH(QString, pagamento);
        QFETCH(QString, note);
        QFETCH(QString, attesa);
        QTemporaryDir dir;
        const CartellaProgramma c(dir.path());
        TSchedaMovimento s = Scheda(false, QStringLiteral("650,00"), QStringLiteral("01/01/2026"),
                                    QStringLiteral("10/01/2026"), QStringLiteral("Immobiliare Sole"),
                                    QStringLiteral("Affitto gennaio"), note);
        s.Pagamento = pagamento;
        QCOMPARE(archivio::AggiungiSchede(*c.Archivio(QStringLiteral("2026")), std::vector<TSchedaMovimento>{s}),
                 archivio::Esito::Riuscito);
        prova::Camt x;
        prova::Voce v;
        v.importo = QStringLiteral("650.00");
        v.segno = QStringLiteral("DBIT");
        v.contabile = v.valuta = QStringLiteral("2026-01-09");
        v.controparte = QStringLiteral("STUDIO NOTARILE BIANCHI");
        v.testo = QStringLiteral("CANONE");
        // The line's account is written without blanks, so a match needs the card's IBAN to be
        // normalised the same way.
        v.iban = QStringLiteral("IT60X0542811101000000123456");
        x.voci = {v};
        const Anteprima a = PreparaDa({{QStringLiteral("e.xml"), prova::Xml(x)}}, c);
        QCOMPARE(Stati(a), QStringList{attesa});
        // When settled, the reason must cite the IBAN rule.
        if (attesa.startsWith(QLatin1String("saldata")))
            QCOMPARE(a.voci[0].motivo, QStringLiteral("stesso importo, scadenza vicina, stesso IBAN"));
    }

    void cambiataNelFrattempo_data()
    {
        // Which field of the card is edited after the review was read, and whether that must stop
        // the writing.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("ferma");
        // Amount, party name, settled flag and note are fields the matching looked at, so any
        // change to them stops the year's change.
        QTest::newRow("importo") << "Importo" << true;
        QTest::newRow("nome") << "Beneficiario" << true;
        QTest::newRow("saldata a mano") << "Saldato" << true;
        QTest::newRow("note") << "Note" << true;
        // A reminder note or category change is kept, and the card is settled with it.
        QTest::newRow("promemoria") << "Promemoria" << false;
        QTest::newRow("categoria") << "Categoria" << false;
    }
    // Between the review and its writing, the card is edited through the archive; then the writing
    // is checked for stopping or going through.
    void cambiataNelFrattempo()
    {
        QFETCH(QString, campo);
        QFETCH(bool, ferma);
        QTemporaryDir dir;
        const CartellaProgramma c(dir.path());
        const QString p = *c.Archivio(QStringLiteral("2026"));
        QCOMPARE(archivio::AggiungiSchede(p, std::vector<TSchedaMovimento>{
                                                 Scheda(false, QStringLiteral("800,00"), QStringLiteral("01/01/2026"),
                                                        QStringLiteral("10/01/2026"), QStringLiteral("Immobiliare Sole"),
                                                        QStringLiteral("Affitto"))}),
                 archivio::Esito::Riuscito);
        prova::Camt x;
        // The first line settles the card by amount, due date and name.
        prova::Voce v1;
        v1.importo = QStringLiteral("800.00");
        v1.segno = QStringLiteral("DBIT");
        v1.controparte = QStringLiteral("IMMOBILIARE SOLE");
        v1.testo = QStringLiteral("CANONE");
        prova::Voce v2;
        // The second line has a reference and pays nothing known, so it becomes a new card; this
        // shows a stop also holds back new cards.
        v2.riferimento = QStringLiteral("REF9");
        v2.importo = QStringLiteral("1.00");
        v2.testo = QStringLiteral("INTERESSI");
        v2.controparte = QString();
        x.voci = {v1, v2};
        Anteprima a = PreparaDa({{QStringLiteral("e.xml"), prova::Xml(x)}}, c);
        QCOMPARE(Stati(a), (QStringList{"saldata 2026/1", "nuova -"}));
        // Someone edits the card meanwhile.
        QByteArray letta;
        // Reads card 1's raw record; the same bytes are passed to the overwrite below as the
        // record being replaced.
        QVERIFY(LeggiRecordGrezzo(p, 1, letta, false));
        TSchedaMovimento m = TSchedaMovimento::Decodifica(letta.constData());
        // Looks up the field by name in the table of card fields; its member pointer lets one code
        // path edit whichever field the row names.
        const auto membro = std::find_if(kCampiScheda.begin(), kCampiScheda.end(),
                                         [&](const CampoScheda &f) { return campo == QLatin1String(f.nome); });
        QVERIFY(membro != kCampiScheda.end());
        // The amount becomes 801,00, the settled flag yes, and any other field the text
        // "cambiata".
        m.*membro->membro = campo == QLatin1String("Importo") ? QStringLiteral("801,00")
                            : campo == QLatin1String("Saldato") ? kSi
                                                                : QStringLiteral("cambiata");
        if (campo == QLatin1String("Importo"))
            m.ImportoSegnato = QStringLiteral("-801,00"); // as the card screen saves a new amount
        QCOMPARE(archivio::SovrascriviScheda(p, 1, letta, m), archivio::Esito::Riuscito);
        const EsitoRegistrazione e = Registra(a, c, QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
        // When the field doesn't stop the writing: the new card is written, card 1 is settled, and
        // the edit survives.
        if (!ferma) {
            QVERIFY(e.riuscito);
            QCOMPARE(Leggi(p).size(), size_t(2));
            QCOMPARE(Leggi(p)[0].Saldato, kSi);
            QCOMPARE(Leggi(p)[0].*membro->membro, QStringLiteral("cambiata"));
            return;
        }
        // When it stops: the result reports the change, nothing is written (not even the new
        // card), and the user's edit stands.
        QVERIFY(!e.riuscito);
        QVERIFY(e.cambiata);
        QCOMPARE(Leggi(p).size(), size_t(1));
        QCOMPARE(Leggi(p)[0].*membro->membro, m.*membro->membro);
        if (campo == QLatin1String("Saldato"))
            return; // settled by hand: nothing left for the statement to settle
        QCOMPARE(Leggi(p)[0].Saldato, kNo);
        // Read again, it goes through (the card as it is now).
        Anteprima b = PreparaDa({{QStringLiteral("e.xml"), prova::Xml(x)}}, c);
        QVERIFY(Registra(b, c, QDateTime(QDate(2026, 2, 1), QTime(9, 0))).riuscito);
        // Another amount: the line now pays nothing known and makes its card.
        QCOMPARE(Leggi(p).size(), size_t(campo == QLatin1String("Importo") ? 3 : 2));
        // An edited note still settles on re-reading, and the user's text stays at the start of
        // it.
        if (campo == QLatin1String("Note")) {
            QCOMPARE(Leggi(p)[0].Saldato, kSi);
            QVERIFY(Leggi(p)[0].Note.startsWith(QStringLiteral("cambiata")));
        }
    }

    // Two reviews of the same statement registered one after the other (two
    // programs): the second finds the year changed since its reading, looks
    // for the keys again under the writer's lock and adds nothing twice.
    void dueRegistrazioniInsieme()
    {
        QTemporaryDir dir;
        const CartellaProgramma c(dir.path());
        const QString p = *c.Archivio(QStringLiteral("2026"));
        // One card already in the year, so the file has a known length of one record when the
        // reviews read it.
        QCOMPARE(archivio::AggiungiSchede(p, std::vector<TSchedaMovimento>{
                                                 Scheda(true, QStringLiteral("1,00"), QStringLiteral("01/01/2026"),
                                                        QStringLiteral("01/01/2026"), QStringLiteral("X"), QStringLiteral("Y"))}),
                 archivio::Esito::Riuscito);
        prova::Camt x;
        // Two lines with references, matching no card, so each review proposes two new cards.
        prova::Voce a, b;
        a.importo = QStringLiteral("12.00");
        a.riferimento = QStringLiteral("N1");
        a.controparte = QStringLiteral("UNO");
        b.importo = QStringLiteral("13.00");
        b.riferimento = QStringLiteral("N2");
        b.controparte = QStringLiteral("DUE");
        x.voci = {a, b};
        // Both reviews read the year before either is written, as two programs would.
        Anteprima prima = PreparaDa({{QStringLiteral("e.xml"), prova::Xml(x)}}, c);
        Anteprima seconda = PreparaDa({{QStringLiteral("e.xml"), prova::Xml(x)}}, c);
        QCOMPARE(Stati(prima), (QStringList{"nuova -", "nuova -"}));
        // The review records the length of the year's file as it read it: one record.
        QVERIFY(prima.chiaviAnni.at(QStringLiteral("2026")).first.lunghezza == TSchedaMovimento::kDimensione);
        // The first review writes its two new cards.
        QVERIFY(Registra(prima, c, QDateTime(QDate(2026, 2, 1), QTime(9, 0))).riuscito);
        // The second finds the year longer than it read, looks for its keys again, and finds them
        // already written.
        const EsitoRegistrazione e = Registra(seconda, c, QDateTime(QDate(2026, 2, 1), QTime(9, 1)));
        QVERIFY(e.riuscito);
        QCOMPARE(e.nuove, 0);
        // Its lines are updated to already imported; no card number is shown for them.
        QCOMPARE(Stati(seconda), (QStringList{"già importata -", "già importata -"}));
        // One seeded card plus two new ones, not four.
        QCOMPARE(Leggi(p).size(), size_t(3));
    }

    void conferma()
    {
        QTemporaryDir dir;
        const CartellaProgramma c(dir.path());
        const QString p = *c.Archivio(QStringLiteral("2026"));
        // A card of 45.99 that a nameless line can match only by amount.
        QCOMPARE(archivio::AggiungiSchede(p, std::vector<TSchedaMovimento>{
                                                 Scheda(false, QStringLiteral("45,99"), QStringLiteral("10/01/2026"),
                                                        QStringLiteral("20/01/2026"), QStringLiteral("Ferramenta"),
                                                        QStringLiteral("Materiale"))}),
                 archivio::Esito::Riuscito);
        prova::Camt x;
        prova::Voce v;
        v.importo = QStringLiteral("45.99");
        v.segno = QStringLiteral("DBIT");
        v.controparte = QString();
        v.testo = QStringLiteral("POS");
        x.voci = {v};
        // Amount alone leaves the line to confirm.
        Anteprima a = PreparaDa({{QStringLiteral("e.xml"), prova::Xml(x)}}, c);
        QCOMPARE(a.voci[0].stato, Stato::DaConfermare);
        // An index that is not among the line's candidates is refused.
        QVERIFY(!Conferma(a, 0, 5));
        // Confirming a real candidate makes the writing settle that card.
        QVERIFY(Conferma(a, 0, a.voci[0].candidati[0]));
        QVERIFY(Registra(a, c, QDateTime(QDate(2026, 2, 1), QTime(9, 0))).riuscito);
        QCOMPARE(Leggi(p)[0].Saldato, kSi);
    }
};

// Tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestRiconciliazione)
#include "test_riconciliazione.moc"
