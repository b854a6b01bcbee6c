/*
 * Reads a bank statement file into a Lettura by choosing a reader from the file's first bytes,
 * with the name only as a fallback, then applying the checks every format shares. Leggi first
 * looks for UTF-16 text and sends OFX or XML found there to its reader. Otherwise it tries, in
 * order: spreadsheets, OFX, HTML, other XML, MT940, CBI RH, and finally CSV. Verifica then keeps
 * the euro statements and warns when the balances do not add up. The amount, date and IBAN parsers
 * below are the helpers shared by the readers.
 */
#include "bank/estratto.h"
#include "archive/valori.h"

#include <QRegularExpression>

namespace banca {

// The text loses its blanks, parentheses, currency and sign, must then hold only ASCII digits, '.'
// and ',', and at most one separator is taken as decimal. Example "(1.234,567)": the comma comes
// last so it is decimal, giving interi "1234" and frazione "567". That is 123400+50+6, plus 1
// because the third digit is 5 or more, negated to -123457.
std::optional<qint64> CentesimiDaTesto(const QString &testo, bool virgola)
{
    QString t = testo.trimmed();
    // Both spaces are dropped inside the number too, so they can serve as thousands separators.
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    bool meno = false;
    // Parentheses and an inner sign combine, so "(-5)" reads as +5.
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        meno = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    // A currency written beside the number.
    for (const QString &v : {QStringLiteral("EUR"), QStringLiteral("\u20AC")}) {
        if (t.endsWith(v, Qt::CaseInsensitive))
            t.chop(v.size());
        else if (t.startsWith(v, Qt::CaseInsensitive))
            t.remove(0, v.size());
        t = t.trimmed();
    }
    // Only one sign is taken, trailing first: "-12-" keeps its leading '-' and fails the character
    // check below.
    if (t.endsWith(u'-')) {
        meno = !meno;
        t.chop(1);
    } else if (t.startsWith(u'-') || t.startsWith(u'+')) {
        meno = meno != (t[0] == u'-');
        t.remove(0, 1);
    }
    t.remove(u' ');
    t.remove(u'\'');
    if (t.isEmpty())
        return std::nullopt;
    // The `<= '9'` keeps only ASCII digits, since isDigit also accepts digits of other scripts.
    for (const QChar c : t)
        if (!(c.isDigit() && c <= u'9') && c != u'.' && c != u',')
            return std::nullopt;
    const qsizetype punto = t.lastIndexOf(u'.'), virg = t.lastIndexOf(u',');
    QChar decimale;
    // With both separators present the later one is decimal: "1,234.56" uses '.'.
    if (punto >= 0 && virg >= 0) {
        decimale = punto > virg ? u'.' : u',';
    } else if (punto >= 0 || virg >= 0) {
        // With one kind of separator: repeated means thousands; once with other than three digits
        // after means decimal ("1234,5"); once with exactly three digits is settled by `virgola`.
        // With virgola true, "1,234" is 123 cents and "1.234" is 123400.
        const QChar s = punto >= 0 ? u'.' : u',';
        const qsizetype p = std::max(punto, virg);
        const bool unico = t.count(s) == 1;
        const qsizetype dopo = t.size() - p - 1;
        if (!unico)
            decimale = QChar(); // "1.234.567": thousands only
        else if (dopo != 3)
            decimale = s;
        else
            decimale = (s == u',') == virgola ? s : QChar();
    }
    QString interi = t, frazione;
    if (!decimale.isNull()) {
        const qsizetype p = t.lastIndexOf(decimale);
        interi = t.left(p);
        frazione = t.mid(p + 1);
        const QChar migliaia = decimale == u'.' ? u',' : u'.';
        // A second decimal separator, or a thousands separator after the decimal one, makes the
        // text no number.
        if (interi.contains(decimale) || frazione.contains(migliaia) || frazione.contains(decimale))
            return std::nullopt;
        interi.remove(migliaia);
    } else {
        // Only thousands separators: groups of three after the first.
        const QChar s = punto >= 0 ? u'.' : u',';
        // "1.234.567" passes; "12.34.567" fails at "34", and ".123" read as thousands fails
        // because its first group is empty.
        const QStringList gruppi = t.split(s);
        for (qsizetype i = 1; i < gruppi.size(); ++i)
            if (gruppi[i].size() != 3)
                return std::nullopt;
        if (!gruppi.isEmpty() && gruppi[0].isEmpty() && gruppi.size() > 1)
            return std::nullopt;
        interi.remove(s);
    }
    // An empty integer part with a fraction is allowed (",5" gives 50). At most 13 digits keeps
    // the value times 100 inside qint64.
    if ((interi.isEmpty() && frazione.isEmpty()) || interi.size() > 13)
        return std::nullopt;
    qint64 c = 0;
    for (const QChar d : interi)
        c = c * 10 + (d.unicode() - u'0');
    c *= 100;
    if (frazione.size() >= 1)
        c += (frazione[0].unicode() - u'0') * 10;
    if (frazione.size() >= 2)
        c += frazione[1].unicode() - u'0';
    if (frazione.size() >= 3 && frazione[2] >= u'5')
        c += 1;
    return meno ? -c : c;
}

// The patterns are tried in a fixed order, and the first that matches decides: day first
// ("01/02/2026" is 1 February), year first with a repeated separator, day and an Italian
// three-letter month, then eight compact digits. A serial number is tried only when `seriale` is
// set. Two-digit years below 70 become 20xx, the others 19xx. Out-of-range parts match but give an
// invalid QDate.
QDate DataDaTesto(const QString &testo, bool seriale)
{
    const QString t = testo.trimmed();
    static const QRegularExpression kGma(QStringLiteral("^(\\d{1,2})[/.\\-](\\d{1,2})[/.\\-](\\d{2}|\\d{4})(?:[ T].*)?$"));
    static const QRegularExpression kAmg(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})(?:[ T].*)?$"));
    // "15 gen 2026", "15-GEN-26", "15 gennaio 2026".
    static const QRegularExpression kMese(QStringLiteral("^(\\d{1,2})[ ./-]?([A-Za-z]{3})[a-z]*[ ./-]?(\\d{2}|\\d{4})$"));
    // The eight digits may be followed by six more and a tail beginning with '.' or '['.
    static const QRegularExpression kCompatta(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:\\d{6})?(?:[.\\[].*)?$"));
    static const QRegularExpression kSeriale(QStringLiteral("^(\\d{5})(?:\\.\\d+)?$"));
    QRegularExpressionMatch m = kGma.match(t);
    if (m.hasMatch()) {
        int a = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            a += a < 70 ? 2000 : 1900;
        return QDate(a, m.captured(2).toInt(), m.captured(1).toInt());
    }
    m = kAmg.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    m = kMese.match(t);
    if (m.hasMatch()) {
        static const QStringList kMesi = {QStringLiteral("gen"), QStringLiteral("feb"), QStringLiteral("mar"),
                                          QStringLiteral("apr"), QStringLiteral("mag"), QStringLiteral("giu"),
                                          QStringLiteral("lug"), QStringLiteral("ago"), QStringLiteral("set"),
                                          QStringLiteral("ott"), QStringLiteral("nov"), QStringLiteral("dic")};
        // An unknown abbreviation such as "jan" gives an invalid date rather than trying the later
        // patterns.
        const qsizetype mese = kMesi.indexOf(m.captured(2).toLower());
        if (mese < 0)
            return {};
        int a = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            a += a < 70 ? 2000 : 1900;
        return QDate(a, int(mese) + 1, m.captured(1).toInt());
    }
    m = kCompatta.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Serials of 60 or less give an invalid date; 46022 is 30/12/1899 plus 46022 days, 31/12/2025.
    if (seriale) {
        m = kSeriale.match(t);
        // Spreadsheet days from 30/12/1899 (1900 system, past its false leap day).
        if (m.hasMatch() && m.captured(1).toInt() > 60)
            return QDate(1899, 12, 30).addDays(m.captured(1).toInt());
    }
    return {};
}

// The result is folded only, not checked: "it60 x054-2811" gives "IT60X0542811".
QString Iban(const QString &testo)
{
    QString r;
    r.reserve(testo.size());
    for (const QChar c : testo)
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            r += c;
        else if (c >= u'a' && c <= u'z')
            r += c.toUpper();
    return r;
}

namespace {

// The same three leading bytes that TestoCsv strips before UTF-8 are skipped, then any blanks, so
// a blank first line does not hide "<" or "OFXHEADER".
bool Inizia(const QByteArray &dati, const char *con)
{
    qsizetype i = dati.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < dati.size() && (dati[i] == ' ' || dati[i] == '\t' || dati[i] == '\r' || dati[i] == '\n'))
        ++i;
    return QByteArrayView(dati).sliced(i).startsWith(con);
}

// Only the first four bytes are compared, with or without one leading space or those three bytes.
bool PareRh(const QByteArray &dati)
{
    const QByteArray inizio = dati.left(4);
    return inizio.startsWith(" RH") || inizio.startsWith("RH") || inizio.startsWith(" EC") || inizio.startsWith("EC")
           || inizio.startsWith(" 61") || inizio.startsWith("\xEF\xBB\xBF RH") || inizio.startsWith("\xEF\xBB\xBF EC");
}

// The checks every statement gets, whatever its format.
void Verifica(Lettura &l)
{
    // A reading that was refused is returned as it is.
    if (!l.Letta())
        return;
    // A statement in another currency is left out alone: a file of several
    // accounts keeps its euro ones. One of them all: the file is refused.
    std::vector<Estratto> inEuro;
    QStringList altre;
    // Each euro statement is moved out; the emptied ones left in l.estratti are replaced at the
    // assignment below or cleared with the error.
    for (Estratto &e : l.estratti) {
        if (e.divisaIgnota)
            altre << QStringLiteral("l'estratto conto %1 non dice in quale valuta sono gli importi e il conto non è di "
                                    "un paese dell'euro: sono accettati solo estratti in euro (un profilo di colonne "
                                    "può indicare la colonna della valuta)")
                         .arg(e.iban);
        else if (!e.divisa.isEmpty() && e.divisa.compare(QLatin1String("EUR"), Qt::CaseInsensitive) != 0)
            altre << QStringLiteral("l'estratto conto %1 è in %2: sono accettati solo estratti in euro")
                         .arg(e.iban.isEmpty() ? QString() : e.iban + QLatin1Char(' '), e.divisa)
                         .replace(QStringLiteral("  "), QStringLiteral(" "));
        else
            inEuro.push_back(std::move(e));
    }
    // The file is refused only when every statement was left out; a reading with no statements at
    // all and no error passes on.
    if (inEuro.empty() && !altre.isEmpty()) {
        l.errore = altre.join(QStringLiteral("; "));
        l.estratti.clear();
        return;
    }
    l.estratti = std::move(inEuro);
    l.scartati = altre;
    // For example: opening 100,00, lines +50,00 and -20,00, closing 120,00. The sum is 130,00, so
    // the warning shows a difference of -10,00. A line with an error skips the check, and pending
    // lines are not added.
    for (const Estratto &e : l.estratti) {
        if (!e.iniziale.presente || !e.finale.presente)
            continue;
        qint64 somma = e.iniziale.centesimi;
        bool tutte = true;
        for (const Riga &r : e.righe) {
            if (!r.errore.isEmpty())
                tutte = false;
            else if (!r.inAttesa)
                somma += r.centesimi;
        }
        if (tutte && somma != e.finale.centesimi)
            l.avvisi << QStringLiteral("il saldo iniziale %1 più i movimenti (%2) non dà il saldo finale %3: "
                                       "differenza %4")
                            .arg(valori::TestoConSegno(e.iniziale.centesimi), valori::TestoConSegno(somma - e.iniziale.centesimi),
                                 valori::TestoConSegno(e.finale.centesimi), valori::TestoConSegno(e.finale.centesimi - somma));
    }
}

} // namespace

// The order of the tests matters. UTF-16 text comes first because its bytes match none of the
// signatures below. HTML is checked before generic XML because both start with '<'. A ".ofx" or
// ".qfx" name wins over the later content tests.
Lettura Leggi(QByteArray dati, const QString &nome, const Profilo *profilo)
{
    Lettura l;
    const QString n = nome.toLower();
    if (dati.isEmpty()) {
        l.errore = QStringLiteral("il file è vuoto");
        return l;
    }
    // Text saved as UTF-16 (as Windows programs save "Unicode" text): an OFX
    // or an XML statement goes to its reader, which reads UTF-16; a table to
    // the table reader, which does too.
    if (const auto codifica = CodificaUtf16(dati)) {
        // Only the first 8192 bytes are decoded to tell the kind; UTF-16 text that is neither OFX
        // nor XML falls through to the tests below and, failing them, to the CSV reader.
        const QString testo = QStringDecoder(*codifica, QStringDecoder::Flag::Stateless).decode(dati.left(8192));
        QStringView testa = QStringView(testo).trimmed();
        if (testa.startsWith(QChar(0xFEFF)))
            testa = testa.sliced(1).trimmed();
        if (testa.startsWith(QLatin1String("OFXHEADER")) || testa.contains(QLatin1String("<OFX>"))
            || testa.contains(QLatin1String("<?OFX"))) {
            l = LeggiOfx(dati);
            Verifica(l);
            return l;
        }
        if (testa.startsWith(u'<')) {
            l = LeggiCamt(dati);
            Verifica(l);
            return l;
        }
    }
    if (dati.startsWith("PK\x03\x04")) {
        l = LeggiXlsx(dati, profilo);
    } else if (dati.startsWith("\xD0\xCF\x11\xE0")) {
        l = LeggiXls(dati, profilo);
    } else if (Inizia(dati, "OFXHEADER") || dati.left(4096).contains("<OFX>") || dati.left(4096).contains("<?OFX")
               || n.endsWith(QLatin1String(".ofx")) || n.endsWith(QLatin1String(".qfx"))) {
        l = LeggiOfx(dati);
    } else if (Inizia(dati, "<") && PareHtml(dati)) {
        l = LeggiHtml(dati, profilo);
    } else if (Inizia(dati, "<")) {
        l = LeggiCamt(dati);
    } else if (PareMt940(dati) || n.endsWith(QLatin1String(".sta")) || n.endsWith(QLatin1String(".mt940"))
               || n.endsWith(QLatin1String(".940"))) {
        l = LeggiMt940(dati);
    } else if (PareRh(dati)) {
        l = LeggiCbiRh(dati);
    } else {
        l = LeggiCsv(std::move(dati), profilo); // its bytes given back once decoded
    }
    Verifica(l);
    return l;
}

} // namespace banca
