// The one reader of outside XML: the tree as built while the parser goes,
// text in the document's order, attributes as written, what a DOCTYPE
// declares never expanded, the limits, and HTML tables read into the same tree.
#include "base/xml.h"

#include <QTest>

namespace {

// The first element named `nome` in document order, or -1.
int Cerca(const xml::Albero &a, QStringView nome)
{
    // A linear scan over `nodi` in index order, which is document order, so the first match wins.
    for (size_t i = 0; i < a.nodi.size(); ++i)
        if (a.nodi[i].nome == nome)
            return int(i);
    return -1;
}

} // namespace

class TestXml : public QObject
{
    Q_OBJECT
private slots:
    void testo_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("proprio");
        QTest::addColumn<QString>("intero");
        // `proprio` is the node's own text, trimmed. `intero` is TestoIntero, which joins the text
        // of the node and its descendants in order and collapses each run of whitespace into one
        // blank. In the mixed row, the own text keeps the gaps where the children stood, and no
        // blank is added between "tre" and "quattro".
        QTest::newRow("foglia") << QByteArray("<r>  uno\n  due </r>") << "uno\n  due" << "uno due";
        QTest::newRow("misto, nell'ordine") << QByteArray("<r>uno <b>due</b>  tre<i>quattro</i>!</r>")
                                            << "uno   tre!" << "uno due trequattro!";
        QTest::newRow("già semplice") << QByteArray("<r>uno due</r>") << "uno due" << "uno due";
        QTest::newRow("spazio unicode e tabulazione")
            << QByteArray("<r>a\xC2\xA0" "b\tc</r>") << "a\u00A0b\tc" << "a b c";
        QTest::newRow("annidato") << QByteArray("<r><a><b>x</b></a><c>y</c></r>") << "" << "xy";
        QTest::newRow("CDATA ed entità predefinite")
            << QByteArray("<r>A &amp; <![CDATA[<B>]]> &#67;</r>") << "A & <B> C" << "A & <B> C";
    }
    void testo()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, proprio);
        QFETCH(QString, intero);
        xml::Albero a;
        // Leggi returns an empty string on success and the error text otherwise.
        QCOMPARE(xml::Leggi(xml, a), QString());
        QCOMPARE(a[0].testo.trimmed(), proprio);
        QCOMPARE(a.TestoIntero(0), intero);
    }

    void alberoEPercorsi()
    {
        xml::Albero a;
        // Names are stored without their prefix, so d:Doc becomes Doc. Spazio gives the namespace
        // URI bound to the prefix, and unprefixed elements take the default namespace urn:altro.
        QCOMPARE(xml::Leggi("<d:Doc xmlns:d=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\" xmlns=\"urn:altro\">"
                            "<d:Acct><Id><IBAN> IT60X </IBAN></Id></d:Acct><Amt Ccy=\"EUR\" q=\"a &amp; b&#38;c\">1</Amt>"
                            "<Amt>2</Amt></d:Doc>",
                            a),
                 QString());
        QCOMPARE(a[0].nome, QStringLiteral("Doc"));
        QCOMPARE(a.Spazio(0), QStringLiteral("urn:iso:std:iso:20022:tech:xsd:camt.053.001.02"));
        // Percorso follows slash-separated names from a node and gives -1 at the first step that
        // misses. Testo trims its result and gives an empty string when the start node is -1.
        const int iban = a.Percorso(0, u"Acct/Id/IBAN");
        QVERIFY(iban > 0);
        QCOMPARE(a.Spazio(iban), QStringLiteral("urn:altro"));
        QCOMPARE(a[a[iban].padre].nome, QStringLiteral("Id"));
        QCOMPARE(a.Testo(0, u"Acct/Id/IBAN"), QStringLiteral("IT60X"));
        QCOMPARE(a.Percorso(0, u"Acct/Id/BIC"), -1);
        QCOMPARE(a.Testo(-1, u"Acct"), QString());
        // Figli lists every direct child with that name, in order. Attributo decodes entity and
        // character references and gives an empty string for an absent attribute.
        const std::vector<int> importi = a.Figli(0, u"Amt");
        QCOMPARE(importi.size(), size_t(2));
        QCOMPARE(a.Attributo(importi[0], u"Ccy"), QStringLiteral("EUR"));
        QCOMPARE(a.Attributo(importi[0], u"q"), QStringLiteral("a & b&c"));
        QCOMPARE(a.Attributo(importi[1], u"Ccy"), QString());
        QCOMPARE(a.TestoIntero(importi[1]), QStringLiteral("2"));
    }

    // Refused where the rules say so; else read, and nothing it declares
    // reaches the text or the attributes.
    void doctype()
    {
        const QByteArray x = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"SEGRETO\">"
                             "<!ENTITY f SYSTEM \"file:///etc/hostname\">]>\n<r a=\"1&e;2\">x&e;y&f;z</r>";
        xml::Albero a;
        // The default limits refuse a DOCTYPE with kNoDoctype and leave the tree empty.
        QCOMPARE(xml::Leggi(x, a), xml::kNoDoctype);
        QVERIFY(a.nodi.empty());
        xml::Limiti ammesso;
        ammesso.doctype = true;
        QCOMPARE(xml::Leggi(x, a, ammesso), QString());
        // Once a DOCTYPE is allowed, references to the declared entities are dropped instead of
        // expanded: "x&e;y&f;z" reads as "xyz" and "1&e;2" reads as "12".
        QCOMPARE(a.TestoIntero(0), QStringLiteral("xyz"));
        QCOMPARE(a.Attributo(0, u"a"), QStringLiteral("12"));
    }

    void errori_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("profondita");
        QTest::addColumn<int>("nodi");
        QTest::addColumn<QString>("errore");
        // Three elements nested three deep. Limits of 3 and 3 pass, while a depth of 2 or a node
        // count of 2 fails with the same message.
        const QByteArray tre = "<a><b><c/></b></a>";
        QTest::newRow("entro i limiti") << tre << 3 << 3 << "";
        QTest::newRow("troppo profondo") << tre << 2 << 100 << "il file XML \u00E8 troppo complesso";
        QTest::newRow("troppi nodi") << tre << 10 << 2 << "il file XML \u00E8 troppo complesso";
        QTest::newRow("non chiuso") << QByteArray("<a>\n<b></a>") << 10 << 10
                                    << "XML rotto: elemento non chiuso, riga 2";
        QTest::newRow("vuoto") << QByteArray() << 10 << 10 << "XML rotto: documento vuoto, riga 1";
    }
    void errori()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, profondita);
        QFETCH(int, nodi);
        QFETCH(QString, errore);
        xml::Limiti l;
        l.profondita = profondita;
        l.nodi = nodi;
        l.nonValido = QStringLiteral("XML rotto: %1, riga %2");
        xml::Albero a;
        QCOMPARE(xml::Leggi(xml, a, l), errore);
        // Any error leaves no nodes behind.
        QCOMPARE(a.nodi.empty(), !errore.isEmpty());
    }

    void html()
    {
        xml::Albero a;
        // The HTML reader adds a root named "html", lower-cases tag names, closes an open td or tr
        // when the next one starts, decodes named HTML entities such as `&egrave;`, and skips
        // comments.
        QCOMPARE(xml::LeggiHtml("<p>Movimenti<TABLE><TR><TD>01/02/2026<TD>Bonifico <B>da</B> Rossi &egrave;"
                                "<tr><th>Totale</table><!-- fine -->",
                                a),
                 QString());
        QCOMPARE(a[0].nome, QStringLiteral("html"));
        const int riga = Cerca(a, u"tr");
        QVERIFY(riga > 0);
        const std::vector<int> celle = a.Figli(riga, u"td");
        QCOMPARE(celle.size(), size_t(2));
        QCOMPARE(a.TestoIntero(celle[1]), QStringLiteral("Bonifico da Rossi \u00E8"));
        // The first row's `prossimo` leads to the second row, whose th holds "Totale".
        QCOMPARE(a.TestoIntero(a.Figlio(a[riga].prossimo, u"th")), QStringLiteral("Totale"));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication without widgets.
QTEST_GUILESS_MAIN(TestXml)
#include "test_xml.moc"
