/*
 * Tests for the codice fiscale and partita IVA checks. Fixed examples compare both the kind and
 * the text of the Messaggio that Verdetto returns. Randomised loops compare the library against
 * independent rewrites of the check-digit rules: 15-character strings for the codice fiscale,
 * 11-digit numbers for the partita IVA. Both loops use printed fixed seeds. The office table is
 * checked by trying every three-digit code.
 */
#include "checks/codicefiscale.h"
#include "checks/partitaiva.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The published rule, written another way: a digit counts as the letter in
// the same place from A; odd positions use the order of the string below.
QChar ControlloPubblicato(const QString &c)
{
    // Worked through for fifteen zeros: each '0' becomes 'A'. The eight even indices each add
    // indexOf('A') = 1, and the seven odd indices each add 0. The sum is 8, which gives 'I',
    // matching the "zeros and I" row.
    static const QString dispari = "BAKPLCQDREVOSFTGUHMINJWZYX";
    int somma = 0;
    for (int i = 0; i < 15; ++i) {
        QChar ch = c.at(i);
        if (ch.isDigit())
            ch = QChar('A' + ch.digitValue());
        // The index is zero-based, so `i % 2 == 0` picks the odd positions counted from one.
        somma += (i % 2 == 0) ? int(dispari.indexOf(ch)) : ch.unicode() - 'A';
    }
    return QChar('A' + somma % 26);
}

bool PivaPubblicata(const QString &n)
{
    int x = 0, y = 0;
    // Digits at even indices are added as they are. Digits at odd indices are doubled, with 9
    // taken off any result above 9. Worked for 01234560587: x = 0+2+4+6+5 = 17, y = 2+6+1+0+7 =
    // 16, and (10 − 33 % 10) % 10 = 7, which is the eleventh digit.
    for (int i = 0; i < 10; i += 2)
        x += n.at(i).digitValue();
    for (int i = 1; i < 10; i += 2) {
        const int d = 2 * n.at(i).digitValue();
        y += d > 9 ? d - 9 : d;
    }
    return (10 - (x + y) % 10) % 10 == n.at(10).digitValue();
}

// Ten digits, then the 26 capital letters: 36 characters, the range drawn by `bounded(36)`.
const QString kAlfabeto = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

} // namespace

class TestControlli : public QObject
{
    Q_OBJECT
private slots:
    void codiceFiscaleExamples_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("testo");
        // The kinds are held as int so they can go into a data column and be compared with
        // QCOMPARE.
        const int info = int(TipoMessaggio::Informazione), avviso = int(TipoMessaggio::Avviso);
        const QString valido = QString::fromUtf8("Il codice fiscale digitato è VALIDO.");
        const QString errato = QString::fromUtf8("Attenzione: il codice fiscale digitato è ERRATO.");
        const QString lunghezza = "Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici.";
        QTest::newRow("valid") << "RSSMRA80A01H501U" << info << valido;
        QTest::newRow("wrong control") << "RSSMRA80A01H501A" << avviso << errato;
        // Lower case is accepted and gives the same verdict as upper case.
        QTest::newRow("lower case") << "rssmra80a01h501u" << info << valido;
        QTest::newRow("zeros and I") << "000000000000000I" << info << valido;
        QTest::newRow("sixteen zeros") << "0000000000000000" << avviso << errato;
        QTest::newRow("fifteen") << "RSSMRA80A01H501" << avviso << lunghezza;
        QTest::newRow("seventeen") << "RSSMRA80A01H501UU" << avviso << lunghezza;
        QTest::newRow("empty") << "" << avviso << lunghezza;
        // Still 16 characters, so the blank is judged as content (ERRATO) rather than as a length
        // error.
        QTest::newRow("blank inside") << "RSSMRA 0A01H501U" << avviso << errato;
        QTest::newRow("accented") << QString::fromUtf8("RSSMRÀ80A01H501U") << avviso << errato;
        QTest::newRow("above Z") << "RSSMRA80A01H501~" << avviso << errato;
        QTest::newRow("code 58-64 count 0") << "::::::::::::::::" << avviso << errato;
        QTest::newRow("colon prefix valid") << "@@@@@@@@@@@@@@@A" << info << valido;
    }
    void codiceFiscaleExamples()
    {
        QFETCH(QString, codice);
        QFETCH(int, tipo);
        QFETCH(QString, testo);
        const Messaggio m = codicefiscale::Verdetto(codice);
        QCOMPARE(int(m.tipo), tipo);
        QCOMPARE(m.testo, testo);
    }
    void codiceFiscaleAgreesWithThePublishedRule()
    {
        // A fixed seed, printed so that a failure can be reproduced.
        const quint32 seme = 20261202;
        qInfo("seme casuale: %u", seme);
        QRandomGenerator generatore(seme);
        auto *rng = &generatore;
        for (int k = 0; k < 20000; ++k) {
            QString c;
            for (int i = 0; i < 15; ++i)
                c += kAlfabeto.at(int(rng->bounded(36)));
            const QChar giusto = ControlloPubblicato(c);
            QCOMPARE(codicefiscale::CarattereDiControllo(c).value(), giusto);
            QVERIFY(codicefiscale::Valido(c + giusto));
            // The offset runs from 1 to 25, so `altro` is always a letter other than `giusto`. For
            // example, 'Z' with offset 1 wraps to 'A'.
            const QChar altro = QChar('A' + (giusto.unicode() - 'A' + 1 + rng->bounded(25)) % 26);
            QVERIFY(!codicefiscale::Valido(c + altro));
        }
    }
    void digitsOnlyOpensTheVatCheck()
    {
        QVERIFY(codicefiscale::SoloCifre("01234560587"));
        QVERIFY(!codicefiscale::SoloCifre("0123456058A"));
        QVERIFY(!codicefiscale::SoloCifre(""));
    }
    void partitaIvaExamples_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QString>("testo");
        const QString ok = "Il numero di partita IVA digitato risulta VALIDO.\r\n\r\nE' stato rilasciato dall'Ufficio IVA del Comune di ";
        const QString errato = QString::fromUtf8("Attenzione: il numero di partita IVA digitato risulta ERRATO!\r\n\r\nNon è quindi possibile fornire informazioni relative all'Ufficio IVA che lo ha rilasciato.");
        const QString lunghezza = "Attenzione: la partita IVA deve essere composta da 11 caratteri numerici.";
        QTest::newRow("Roma 1") << "01234560587" << true << ok + "Roma 1.";
        QTest::newRow("wrong digit") << "01234560588" << false << errato;
        // The office is read from the eighth to tenth digits, so 11111111206 gives 120.
        QTest::newRow("Bologna 2 by 120") << "11111111206" << true << ok + "Bologna 2.";
        // The check digit alone is not enough: an office that does not exist,
        // or a holder of seven zeros, is no partita IVA (python-stdnum's rule).
        const QString erratoUfficio = QString::fromUtf8("Attenzione: il numero di partita IVA digitato risulta ERRATO!\r\n\r\n"
                                                        "Il codice dell'Ufficio IVA (%1) non corrisponde a nessun ufficio.");
        QTest::newRow("no office") << "12345671502" << false << erratoUfficio.arg("150");
        QTest::newRow("office 000") << "12345670009" << false << erratoUfficio.arg("000");
        QTest::newRow("all zeros") << "00000000000" << false
                                   << QString::fromUtf8("Attenzione: il numero di partita IVA digitato risulta ERRATO!\r\n\r\n"
                                                        "Le prime sette cifre, che identificano il contribuente, non possono "
                                                        "essere tutte zero.");
        QTest::newRow("the revenue agency's own") << "12345679992" << true
                                                  << QString("Il numero di partita IVA digitato risulta VALIDO.\r\n\r\n"
                                                             "E' stato attribuito direttamente dall'Agenzia delle Entrate "
                                                             "(codice ufficio 999).");
        QTest::newRow("ten digits") << "0123456058" << false << lunghezza;
        QTest::newRow("letter") << "0123456058A" << false << errato;
        // The leading blank makes 11 characters, so the length test passes and the number is
        // refused as ERRATO.
        QTest::newRow("blank counts in length") << " 0123456058" << false << errato;
    }
    void partitaIvaExamples()
    {
        QFETCH(QString, numero);
        QFETCH(bool, valida);
        QFETCH(QString, testo);
        // `v` starts at the opposite of the expected value, so the comparison proves that Verdetto
        // wrote it.
        bool v = !valida;
        const Messaggio m = partitaiva::Verdetto(numero, &v);
        QCOMPARE(v, valida);
        QCOMPARE(m.testo, testo);
        QCOMPARE(m.tipo, valida ? TipoMessaggio::Informazione : TipoMessaggio::Avviso);
    }
    void partitaIvaAgreesWithThePublishedRule()
    {
        // A fixed seed, printed so that a failure can be reproduced.
        const quint32 seme = 20261203;
        qInfo("seme casuale: %u", seme);
        QRandomGenerator generatore(seme);
        auto *rng = &generatore;
        for (int k = 0; k < 20000; ++k) {
            QString n;
            for (int i = 0; i < 11; ++i)
                n += QChar('0' + rng->bounded(10));
            // Random digits often land on codes absent from the office table, so this comparison
            // holds Valida to the check digit alone.
            QCOMPARE(partitaiva::Valida(n), PivaPubblicata(n));
        }
    }
    void officeTable()
    {
        int voci = 0;
        // Each code from 0 to 999 is padded to three digits, 7 becoming "007", and the codes with
        // a name are counted.
        for (int c = 0; c < 1000; ++c)
            if (!partitaiva::Ufficio(QString("%1").arg(c, 3, 10, QChar('0'))).isEmpty())
                ++voci;
        QCOMPARE(voci, 104);
        const std::pair<const char *, const char *> campioni[] = {
            {"001", "Torino"}, {"010", "Genova 1"}, {"040", "Forlì"}, {"058", "Roma 1"},
            {"066", "Aquila"}, {"096", "Monza (Milano 2)"}, {"099", "Chiavari (Genova 2)"},
            {"101", "Bologna 2"}, {"102", "Napoli 2"}, {"120", "Bologna 2"}, {"121", "Napoli 2"},
            {"000", ""}, {"103", ""}, {"119", ""}, {"122", ""}, {"58", ""}, {" 58", ""},
        };
        for (auto [codice, nome] : campioni)
            QCOMPARE(partitaiva::Ufficio(codice), QString::fromUtf8(nome));
    }
};

QTEST_APPLESS_MAIN(TestControlli)
#include "test_controlli.moc"
