// finorda-cli estratto: its output contract (one tab-separated line per bank
// line, in order), what it writes and its exit codes; the same statement as
// camt.053, as a CBI fixed-width file and as a bank's CSV gives the same states.
#include "archive/scansione.h"
#include "archive/scrittore.h"
#include "bank/riconciliazione.h"
#include "base/cartella.h"

#include "estrattidiprova.h"
#include "processo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the command-line program at FINORDA_CLI with the given arguments, in the environment that
// processo::SenzaDisplay sets up, so no display is used; the tests read the exit status from stato
// and the captured streams from out and err.
processo::Esito Cli(const QStringList &a) { return processo::Esegui(FINORDA_CLI, a, processo::InAmbiente(processo::SenzaDisplay())); }

// Builds an unsettled card that a bank line can match: exactly one of Entrata and Uscita is kSi,
// and ImportoSegnato carries the sign, so entrata=false with "800,00" gives "-800,00". The
// counterparty goes to Pagatore for money in and to Beneficiario for money out.
TSchedaMovimento Scheda(bool entrata, const QString &importo, const QString &scadenza, const QString &controparte,
                        const QString &causale)
{
    TSchedaMovimento s;
    s.Entrata = entrata ? kSi : kNo;
    s.Uscita = entrata ? kNo : kSi;
    s.Data = QStringLiteral("02/01/2026");
    s.DataSca = scadenza;
    s.Preavviso = QStringLiteral("0");
    s.Importo = importo;
    s.ImportoSegnato = (entrata ? QStringLiteral("+") : QStringLiteral("-")) + importo;
    (entrata ? s.Pagatore : s.Beneficiario) = controparte;
    s.Causale = causale;
    s.Saldato = kNo;
    return s;
}

// True only when the file opens for writing and every byte is written, so a short write counts as
// a failure.
bool Scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
}

// A path that cannot be opened yields an empty array instead of an error.
QByteArray Contenuto(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A year with invoices, a rent and a purchase.
void Semina(const CartellaProgramma &c)
{
    // Cards are numbered in the order they are added, and the tests rely on that: Rossi is 2026/1,
    // the rent 2026/2 and the 45,99 purchase 2026/3. The statement's ENEL line has no card here,
    // so when it is registered it becomes 2026/4.
    const std::vector<TSchedaMovimento> s = {
        Scheda(true, QStringLiteral("1220,00"), QStringLiteral("04/02/2026"), QStringLiteral("Rossi Srl"),
               QStringLiteral("Fattura n. 17/A del 05/01/2026")),
        Scheda(false, QStringLiteral("800,00"), QStringLiteral("10/01/2026"), QStringLiteral("Immobiliare Sole S.r.l."),
               QStringLiteral("Affitto gennaio")),
        Scheda(false, QStringLiteral("45,99"), QStringLiteral("20/01/2026"), QStringLiteral("Ferramenta Gialli"),
               QStringLiteral("Materiale")),
    };
    // The archive of year 2026 inside the program folder, the same one the CLI reads through
    // --cartella.
    QCOMPARE(archivio::AggiungiSchede(*c.Archivio(QStringLiteral("2026")), s), archivio::Esito::Riuscito);
}

// The statement of the tests, the same lines in each format.
struct Linea {
    const char *data; // dd/mm/yyyy
    // Signed cents, negative for money out: -4599 is 45,99 paid.
    qint64 centesimi;
    // An empty string means the line has no counterparty; each generator tests *controparte to
    // decide whether to add the counterparty prefix.
    const char *controparte;
    const char *testo;
};
// Every test expects its output in this order, one output line per entry. The POS line has no
// counterparty, so only its amount can match card 2026/3.
const Linea kLinee[] = {
    {"20/01/2026", 122000, "ROSSI SRL", "SALDO FATTURA N. 17/A DEL 05/01/2026"},
    {"12/01/2026", -80000, "IMMOBILIARE SOLE SRL", "CANONE GENNAIO"},
    {"21/01/2026", -4599, "", "PAGAMENTO POS 4411"},
    {"23/01/2026", -1500, "ENEL ENERGIA", "BOLLETTA GENNAIO"},
};

// Booking and value dates are the same ISO date. The amount is unsigned and the direction goes in
// segno: -4599 gives "45.99" with DBIT.
QByteArray Camt()
{
    prova::Camt x;
    int k = 0;
    for (const Linea &l : kLinee) {
        prova::Voce v;
        const QDate d = QDate::fromString(QString::fromLatin1(l.data), QStringLiteral("dd/MM/yyyy"));
        v.contabile = v.valuta = d.toString(Qt::ISODate);
        v.importo = QString::number(std::abs(l.centesimi) / 100.0, 'f', 2);
        v.segno = l.centesimi < 0 ? QStringLiteral("DBIT") : QStringLiteral("CRDT");
        v.controparte = QString::fromLatin1(l.controparte);
        v.testo = QString::fromLatin1(l.testo);
        // Pre-increment, so the references run R1 to R4.
        v.riferimento = QStringLiteral("R%1").arg(++k);
        x.voci.push_back(v);
    }
    return prova::Xml(x);
}

QByteArray Rh()
{
    std::vector<prova::MovimentoCbi> m;
    for (const Linea &l : kLinee) {
        prova::MovimentoCbi x;
        const QString d = QString::fromLatin1(l.data);
        // Builds the six-digit ddmmyy date from the dd/mm/yyyy one: "20/01/2026" gives "20" + "01"
        // + "26" = "200126".
        x.contabile = x.valuta = d.left(2) + d.mid(3, 2) + d.right(2);
        x.segno = l.centesimi < 0 ? u'D' : u'C';
        x.centesimi = std::abs(l.centesimi);
        x.riferimento = QString();
        x.descrizione = l.centesimi < 0 ? QStringLiteral("DISPOSIZIONE") : QStringLiteral("BONIFICO A VOSTRO FAVORE");
        QString t = QString::fromLatin1(l.testo);
        // The counterparty is put inside the free text, as "ORD: " for money in or "BEN: " for
        // money out, followed by " CAUS: " and the text. A line without a counterparty keeps its
        // text alone.
        if (*l.controparte)
            t = (l.centesimi < 0 ? QStringLiteral("BEN: ") : QStringLiteral("ORD: ")) + QString::fromLatin1(l.controparte)
                + QStringLiteral(" CAUS: ") + t;
        x.altre = {t};
        m.push_back(x);
    }
    return prova::Rh(m);
}

// A bank-style CSV with CR LF line ends: an account line first, then the column header. Money in
// and money out go in separate columns.
QByteArray Csv()
{
    QByteArray c = "Conto corrente n. 1000/123\r\nData Operazione;Data Valuta;Entrate;Uscite;Descrizione;Descrizione Completa;Stato\r\n";
    for (const Linea &l : kLinee) {
        // Comma decimals: 122000 becomes "1220.00" and then "1220,00".
        const QString importo = QString::number(std::abs(l.centesimi) / 100.0, 'f', 2).replace(u'.', u',');
        QString testo = QString::fromLatin1(l.testo);
        if (*l.controparte)
            testo = (l.centesimi < 0 ? QStringLiteral("BONIFICO A FAVORE DI ") : QStringLiteral("BONIFICO DA "))
                    + QString::fromLatin1(l.controparte) + QStringLiteral(" PER ") + testo;
        // %1 fills both the operation date and the value date. A credit fills Entrate and a debit
        // fills Uscite with a leading "-", and the other column stays empty.
        c += QStringLiteral("%1;%1;%2;%3;Movimento;%4;Contabilizzato\r\n")
                 .arg(QString::fromLatin1(l.data), l.centesimi > 0 ? importo : QString(),
                      l.centesimi < 0 ? QStringLiteral("-") + importo : QString(), testo)
                 .toUtf8();
    }
    return c;
}

// The statement as an MT940 file, as Italian banks write it: CR LF, the
// SWIFT blocks, the counterparty in the free text of :86:.
QByteArray Mt940()
{
    // Opening balance line :60F: is a credit of 1000,00 EUR, matching the 100000 cents that saldo
    // starts from below.
    QString t = QStringLiteral("{1:F01BPMOIT22AXXX0000000000}{2:O9401800260131BPMOIT22AXXX00000000002601311800N}{4:\r\n"
                               ":20:260131\r\n:25:05428/11101/000000123456\r\n:28C:1/1\r\n:60F:C251231EUR1000,00\r\n");
    // Running balance in cents, used for the closing :62F: line: 100000 + 122000 - 80000 - 4599 -
    // 1500 = 135901, written as "1359,01".
    qint64 saldo = 100000;
    int k = 0;
    for (const Linea &l : kLinee) {
        const QDate d = QDate::fromString(QString::fromLatin1(l.data), QStringLiteral("dd/MM/yyyy"));
        const qint64 a = std::abs(l.centesimi);
        saldo += l.centesimi;
        // The first .arg fills %1 to %3, and each later .arg fills the lowest placeholder left.
        // For the POS line this gives "260121", "0121", "D", "45", "99" and "MT3", that is
        // ":61:2601210121D45,99NTRFNONREF//MT3".
        t += QStringLiteral(":61:%1%2%3%4,%5NTRFNONREF//MT%6\r\n")
                 .arg(d.toString(QStringLiteral("yyMMdd")), d.toString(QStringLiteral("MMdd")),
                      l.centesimi < 0 ? QStringLiteral("D") : QStringLiteral("C"))
                 .arg(a / 100)
                 .arg(a % 100, 2, 10, QLatin1Char('0'))
                 .arg(++k);
        QString info = QString::fromLatin1(l.testo);
        if (*l.controparte)
            info = (l.centesimi < 0 ? QStringLiteral("BEN: ") : QStringLiteral("ORD: ")) + QString::fromLatin1(l.controparte)
                   + QStringLiteral(" CAUS: ") + info;
        // The :86: text uses the same ORD:/BEN: ... CAUS: layout as the CBI records.
        t += QStringLiteral(":86:%1\r\n").arg(info);
    }
    // The closing balance is always written as a credit, and "-}" closes block 4.
    t += QStringLiteral(":62F:C260131EUR%1,%2\r\n-}\r\n").arg(saldo / 100).arg(saldo % 100, 2, 10, QLatin1Char('0'));
    return t.toUtf8();
}

// Takes the i-th tab-separated field of every non-empty output line, so one column can be compared
// across all bank lines at once. A line with fewer fields gives an empty string.
QStringList Colonna(const QString &out, int i)
{
    QStringList r;
    for (const QString &l : out.split(u'\n', Qt::SkipEmptyParts))
        r << l.section(u'\t', i, i);
    return r;
}

} // namespace

class TestEstrattoCli : public QObject
{
    Q_OBJECT

private slots:
    // A preview first, then two real runs: the first registers the lines, and the second must
    // recognise them as already imported.
    void anteprimaERegistrazione()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        Semina(c);
        const QString file = d.filePath(QStringLiteral("gennaio.xml"));
        QVERIFY(Scrivi(file, Camt()));
        // Archive bytes before the preview, kept to prove the preview changes nothing.
        const QByteArray prima = Contenuto(*c.Archivio(QStringLiteral("2026")));

        processo::Esito e = Cli({"--cartella", d.path(), "estratto", file, "--anteprima"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.err, QString());
        const QStringList righe = e.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(righe.size(), 4);
        // Six fields per line: state, date, signed amount, counterparty, card settled, and a note.
        QCOMPARE(righe[0], QStringLiteral("saldata\t20/01/2026\t+1220,00\tROSSI SRL\t2026/1\tfattura n. 17/A"));
        QCOMPARE(righe[1].section(u'\t', 0, 4), QStringLiteral("saldata\t12/01/2026\t-800,00\tIMMOBILIARE SOLE SRL\t2026/2"));
        // Only the amount links the POS line to a card, so it is left to confirm with no
        // counterparty or card, and its note names the candidate 2026/3.
        QCOMPARE(righe[2].section(u'\t', 0, 4), QStringLiteral("da confermare\t21/01/2026\t-45,99\t-\t-"));
        QVERIFY2(righe[2].section(u'\t', 5).contains(QStringLiteral("2026/3")), qPrintable(righe[2]));
        QCOMPARE(righe[3].section(u'\t', 0, 4), QStringLiteral("nuova\t23/01/2026\t-15,00\tENEL ENERGIA\t-"));
        for (const QString &r : righe)
            QCOMPARE(r.count(u'\t'), 5);
        QCOMPARE(Contenuto(*c.Archivio(QStringLiteral("2026"))), prima); // the preview writes nothing

        // Registering settles 2026/1 and 2026/2 and makes card 2026/4 for ENEL. The POS line stays
        // unregistered.
        e = Cli({"--cartella", d.path(), "estratto", file});
        QCOMPARE(e.stato, 0);
        QCOMPARE(Colonna(e.out, 4), (QStringList{"2026/1", "2026/2", "-", "2026/4"}));
        e = Cli({"--cartella", d.path(), "estratto", file});
        QCOMPARE(e.stato, 0);
        // The POS line was never registered, so it comes back to confirm again, while the other
        // three are recognised.
        QCOMPARE(Colonna(e.out, 0), (QStringList{"già importata", "già importata", "da confermare", "già importata"}));
        QCOMPARE(Colonna(e.out, 4), (QStringList{"-", "-", "-", "-"}));
        QCOMPARE(Colonna(e.out, 5)[3], QStringLiteral("riga già importata (scheda 2026/4)"));
    }

    // The same statement in three formats: the same states, nothing settled
    // on the amount alone, one new card.
    void treFormati_data()
    {
        // Each row gives the statement bytes and the file name they are saved under.
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("nome");
        QTest::newRow("camt.053") << Camt() << "estratto.xml";
        QTest::newRow("CBI RH") << Rh() << "MOVIMENTI.TXT";
        QTest::newRow("CSV Fineco") << Csv() << "movimenti.csv";
        QTest::newRow("MT940") << Mt940() << "estratto.sta";
    }
    // Whatever the format, the states after matching, the cards after registration and the
    // recognition on a second run must all be the same.
    void treFormati()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QString, nome);
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        Semina(c);
        const QString file = d.filePath(nome);
        QVERIFY(Scrivi(file, dati));
        processo::Esito e = Cli({"--cartella", d.path(), "estratto", file});
        QVERIFY2(e.stato == 0, qPrintable(e.err));
        QCOMPARE(Colonna(e.out, 0), (QStringList{"saldata", "saldata", "da confermare", "nuova"}));
        QCOMPARE(Colonna(e.out, 4), (QStringList{"2026/1", "2026/2", "-", "2026/4"}));
        e = Cli({"--cartella", d.path(), "estratto", file});
        QCOMPARE(Colonna(e.out, 0), (QStringList{"già importata", "già importata", "da confermare", "già importata"}));
    }

    // An MT940 file gives the six fields of every line, like the other formats.
    void mt940()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        Semina(c);
        // The same file name that the CBI row uses, so this run passes only if the MT940 content
        // is recognised apart from the name.
        const QString file = d.filePath(QStringLiteral("MOVIMENTI.TXT"));
        QVERIFY(Scrivi(file, Mt940()));
        const processo::Esito e = Cli({"--cartella", d.path(), "estratto", file, "--anteprima"});
        QVERIFY2(e.stato == 0, qPrintable(e.err));
        QCOMPARE(e.err, QString());
        const QStringList righe = e.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(righe.size(), 4);
        for (const QString &r : righe)
            QCOMPARE(r.count(u'\t'), 5);
        QCOMPARE(righe[0], QStringLiteral("saldata\t20/01/2026\t+1220,00\tROSSI SRL\t2026/1\tfattura n. 17/A"));
        QCOMPARE(righe[1].section(u'\t', 0, 4), QStringLiteral("saldata\t12/01/2026\t-800,00\tIMMOBILIARE SOLE SRL\t2026/2"));
        QCOMPARE(righe[2].section(u'\t', 0, 4), QStringLiteral("da confermare\t21/01/2026\t-45,99\t-\t-"));
        QCOMPARE(righe[3].section(u'\t', 0, 4), QStringLiteral("nuova\t23/01/2026\t-15,00\tENEL ENERGIA\t-"));
    }

    // A statement in dollars beside the euro one in the same file: left out and named, exit 1, the euro
    // statement's lines listed all the same.
    void mt940ConUnContoInDollari()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        Semina(c);
        const QString file = d.filePath(QStringLiteral("MOVIMENTI.TXT"));
        // A dollar statement with LF line ends, placed before the euro one in the same file.
        const QByteArray dollari = ":20:USD1\n:25:US12345678\n:28C:00001/001\n:60F:C260101USD1000,00\n"
                                   ":61:2601150115C20,00NTRFNONREF\n:86:ALTRO CONTO\n:62F:C260115USD1020,00\n-\n";
        QVERIFY(Scrivi(file, dollari + Mt940()));
        const processo::Esito e = Cli({"--cartella", d.path(), "estratto", file, "--anteprima"});
        // Exit 1 for the statement that was left out, yet the euro statement's four lines are
        // still printed.
        QCOMPARE(e.stato, 1);
        QVERIFY2(e.err.contains(QStringLiteral("USD")) && e.err.contains(QStringLiteral("euro")), qPrintable(e.err));
        QCOMPARE(e.out.split(u'\n', Qt::SkipEmptyParts).size(), 4);
    }

    // A profile saved in the settings file names the columns of an unknown download.
    void profilo()
    {
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        const QString file = d.filePath(QStringLiteral("banca.csv"));
        // The header is separated by '|' and the rows by ';', so no known header matches and the
        // file is refused without a profile.
        QVERIFY(Scrivi(file, "Giorno|Cosa|Euro\n15/01/2026;Pagamento;-7,00\n"));
        processo::Esito e = Cli({"--cartella", d.path(), "estratto", file, "--anteprima"});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.err.contains(QStringLiteral("intestazione delle colonne non riconosciuta")));
        banca::Profilo p;
        p.nome = QStringLiteral("Banca del paese");
        // Column numbers count from 1: column 1 holds "15/01/2026".
        p.data = 1;
        p.descrizione = 2;
        p.importo = 3;
        QVERIFY(banca::ScriviProfilo(c, p));
        e = Cli({"--cartella", d.path(), "estratto", file, "--profilo", "Banca del paese", "--anteprima"});
        QCOMPARE(e.stato, 0);
        // Semina was not called in this test, so no open card exists and the line is new.
        QCOMPARE(e.out, QStringLiteral("nuova\t15/01/2026\t-7,00\t-\t-\tnessuna scheda aperta corrisponde\n"));
        // The same profile made from the command line, and read back.
        e = Cli({"--cartella", d.path(), "profilo", "Paese", "--data", "1", "--descrizione", "2", "--importo", "3"});
        QCOMPARE(e.stato, 0);
        // The fields are printed as data, importo, descrizione whatever order the options were
        // given in.
        QCOMPARE(Cli({"--cartella", d.path(), "profilo", "Paese"}).out, QStringLiteral("data\t1\nimporto\t3\ndescrizione\t2\n"));
        e = Cli({"--cartella", d.path(), "estratto", file, "--profilo", "Paese", "--anteprima"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.out, QStringLiteral("nuova\t15/01/2026\t-7,00\t-\t-\tnessuna scheda aperta corrisponde\n"));
        // A profile with the column of each line's currency: a statement in francs is left out.
        const QString franchi = d.filePath(QStringLiteral("franchi.csv"));
        // No header line; the fourth column carries each line's currency.
        QVERIFY(Scrivi(franchi, "15/01/2026;Pagamento;-7,00;CHF\n"));
        e = Cli({"--cartella", d.path(), "profilo", "Svizzera", "--data", "1", "--descrizione", "2", "--importo", "3",
                 "--divisa", "4"});
        QCOMPARE(e.stato, 0);
        QCOMPARE(Cli({"--cartella", d.path(), "profilo", "Svizzera"}).out,
                 QStringLiteral("data\t1\nimporto\t3\ndescrizione\t2\ndivisa\t4\n"));
        e = Cli({"--cartella", d.path(), "estratto", franchi, "--profilo", "Svizzera", "--anteprima"});
        QCOMPARE(e.stato, 1);
        QVERIFY2(e.err.contains(QStringLiteral("in CHF")), qPrintable(e.err));
        QCOMPARE(e.out, QString());
        // A profile without an amount column is refused, a missing one told; so is one column named twice.
        QCOMPARE(Cli({"--cartella", d.path(), "profilo", "Vuoto", "--data", "1"}).stato, 2);
        QCOMPARE(Cli({"--cartella", d.path(), "profilo", "Doppia", "--data", "1", "--importo", "1"}).stato, 2);
        QCOMPARE(Cli({"--cartella", d.path(), "profilo", "Doppia"}).stato, 1);
        QCOMPARE(Cli({"--cartella", d.path(), "profilo", "Nessuno"}).stato, 1);
    }

    // Exit 2 for command-line mistakes, exit 1 for file problems. "@" stands for the good
    // statement and "@name" for name.xml in the test folder.
    void codiciDUscita_data()
    {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<int>("stato");
        QTest::addColumn<QString>("errore");
        QTest::newRow("nessun percorso") << QStringList{"estratto"} << 2 << "manca l'argomento PERCORSO";
        QTest::newRow("solo l'anteprima") << QStringList{"estratto", "--anteprima"} << 2 << "manca l'argomento PERCORSO";
        QTest::newRow("profilo senza nome") << QStringList{"estratto", "@", "--profilo"} << 2
                                            << "l'opzione --profilo vuole un valore (NOME)";
        // An unknown profile is a usage error (2) here, while the profilo command reports one with
        // 1.
        QTest::newRow("profilo sconosciuto") << QStringList{"estratto", "@", "--profilo", "Nessuno"} << 2 << "Nessuno";
        QTest::newRow("opzione sconosciuta") << QStringList{"estratto", "@", "--forza"} << 2
                                             << "opzione sconosciuta: --forza";
        // One missing file does not stop the other file from being registered.
        QTest::newRow("un file che manca, l'altro registrato") << QStringList{"estratto", "/non/esiste.xml", "@"} << 1
                                                               << "/non/esiste.xml: il file non esiste";
        QTest::newRow("un file illeggibile") << QStringList{"estratto", "@rotto"} << 1 << "XML non valido";
        QTest::newRow("in dollari") << QStringList{"estratto", "@usd"} << 1 << "solo estratti in euro";
    }
    void codiciDUscita()
    {
        QFETCH(QStringList, argomenti);
        QFETCH(int, stato);
        QFETCH(QString, errore);
        QTemporaryDir d;
        const CartellaProgramma c(d.path());
        Semina(c);
        const QString buono = d.filePath(QStringLiteral("buono.xml"));
        QVERIFY(Scrivi(buono, Camt()));
        // A truncated XML document.
        QVERIFY(Scrivi(d.filePath(QStringLiteral("rotto.xml")), "<Document><Stmt>"));
        prova::Camt usd;
        usd.divisaConto = QStringLiteral("USD");
        // A statement in dollars holding one default entry.
        usd.voci = {prova::Voce{}};
        QVERIFY(Scrivi(d.filePath(QStringLiteral("usd.xml")), prova::Xml(usd)));
        // The bare "@" is tested first, because it also starts with '@'.
        for (QString &a : argomenti)
            if (a == QLatin1String("@"))
                a = buono;
            else if (a.startsWith(u'@'))
                a = d.filePath(a.mid(1) + QStringLiteral(".xml"));
        const processo::Esito e = Cli(QStringList{"--cartella", d.path()} + argomenti);
        QCOMPARE(e.stato, stato);
        QVERIFY2(e.err.contains(errore), qPrintable(e.err));
        // Even when the run exits 1, the good file's four lines must still be printed with their
        // usual states.
        if (argomenti.contains(buono) && stato == 1)
            QCOMPARE(Colonna(e.out, 0), (QStringList{"saldata", "saldata", "da confermare", "nuova"}));
    }
};

// A test main without a GUI application.
QTEST_GUILESS_MAIN(TestEstrattoCli)
#include "test_estratto_cli.moc"
