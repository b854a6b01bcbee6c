// OFX and QFX statements: 1.x, an SGML text whose leaf elements need not be
// closed, and 2.x, XML. Both are read by one tokenizer of tags and values,
// which takes what a statement needs and ignores every other element.
#include "base/cp1252.h"
#include "bank/estratto.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace banca {

namespace {

// The file's text: UTF-16 where it is saved so, else UTF-8, else Windows-1252.
QString Testo(const QByteArray &dati)
{
    if (const auto codifica = CodificaUtf16(dati)) {
        QString t = QStringDecoder(*codifica, QStringDecoder::Flag::Stateless).decode(dati);
        if (t.startsWith(QChar(0xFEFF)))
            t.remove(0, 1);
        return t;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = utf8.decode(dati);
    if (!utf8.hasError())
        return t;
    return cp1252::Decodifica(dati);
}

// The entities, each read once: "&amp;lt;" is "&lt;", not "<". Characters
// by number, "&#233;" or "&#xE9;", as XML writers put them, too.
QString Entita(const QString &v)
{
    if (!v.contains(u'&'))
        return v.simplified();
    static const QRegularExpression kEntita(
        QStringLiteral("&(?:#[xX]([0-9A-Fa-f]{1,6})|#([0-9]{1,7})|(lt|gt|quot|apos|nbsp|amp));"));
    QString r;
    qsizetype da = 0;
    for (auto it = kEntita.globalMatch(v); it.hasNext();) {
        const auto m = it.next();
        r += QStringView(v).sliced(da, m.capturedStart() - da);
        da = m.capturedEnd();
        const QString nome = m.captured(3);
        if (!nome.isEmpty()) {
            r += nome == QLatin1String("lt")     ? QStringLiteral("<")
                 : nome == QLatin1String("gt")   ? QStringLiteral(">")
                 : nome == QLatin1String("quot") ? QStringLiteral("\"")
                 : nome == QLatin1String("apos") ? QStringLiteral("'")
                 : nome == QLatin1String("nbsp") ? QStringLiteral(" ")
                                                 : QStringLiteral("&");
            continue;
        }
        bool ok = false;
        const uint c = m.capturedLength(1) ? m.captured(1).toUInt(&ok, 16) : m.captured(2).toUInt(&ok, 10);
        if (ok && c > 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
            const char32_t u = c;
            r += QString::fromUcs4(&u, 1);
        } else {
            r += m.captured();
        }
    }
    r += QStringView(v).sliced(da);
    return r.simplified();
}

// "20251231", "20251231120000[+1:CET]": the date part.
QDate DataOfx(const QString &t)
{
    if (t.size() < 8)
        return {};
    return QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
}

std::optional<qint64> ImportoOfx(const QString &t)
{
    static const QRegularExpression kNumero(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    if (!kNumero.match(t).hasMatch())
        return std::nullopt;
    QString n = t;
    n.replace(u',', u'.');
    return CentesimiDaTesto(n, false);
}

} // namespace

Lettura LeggiOfx(const QByteArray &dati)
{
    Lettura l;
    const QString t = Testo(dati);
    const qsizetype inizio = t.indexOf(QLatin1String("<OFX"), 0, Qt::CaseInsensitive);
    if (inizio < 0) {
        l.errore = QStringLiteral("non è un file OFX");
        return l;
    }
    QStringList pila;
    Estratto *e = nullptr;
    std::optional<Riga> riga;
    QString nome, memo, payee, fitid, refnum, checknum, trntype, data;
    int numero = 0;
    bool importo = false; // the line being read gave its amount (an empty TRNAMT is none)
    bool titoli = false; // an investment statement was seen (not read)
    struct {
        QString codice, messaggio;
        bool grave = false;
    } stato;
    QString erroreBanca; // what the bank answered instead of a statement
    const auto chiudiRiga = [&] {
        if (!riga || !e)
            return;
        Riga r = *riga;
        r.controparte = !payee.isEmpty() ? payee : nome;
        QStringList testo;
        for (const QString &s : {nome, memo})
            if (!s.isEmpty() && !testo.contains(s))
                testo << s;
        if (!checknum.isEmpty())
            testo << QStringLiteral("assegno ") + checknum;
        r.testo = testo.join(QLatin1Char(' '));
        r.riferimentoBanca = fitid;
        r.endToEnd = refnum;
        r.causaleCbi = trntype;
        if (!importo && r.errore.isEmpty())
            r.errore = QStringLiteral("movimento %1: manca l'importo").arg(numero);
        if (!r.contabile.isValid() && r.errore.isEmpty())
            r.errore = data.isEmpty() ? QStringLiteral("movimento %1: manca la data").arg(numero)
                                      : QStringLiteral("movimento %1: data non valida: \"%2\"").arg(numero).arg(data);
        e->righe.push_back(r);
        riga.reset();
    };
    const auto dentro = [&](const char *n) { return pila.contains(QLatin1String(n)); };
    // Closes aggregate `tag` and every one opened inside it.
    const auto chiudi = [&](const QString &tag) {
        const qsizetype p = pila.lastIndexOf(tag);
        if (p < 0)
            return;
        if (tag == QLatin1String("STMTTRN") || tag == QLatin1String("STMTTRNP"))
            chiudiRiga();
        if (tag == QLatin1String("STMTRS") || tag == QLatin1String("CCSTMTRS")) {
            chiudiRiga();
            e = nullptr;
        }
        pila.resize(p);
    };
    qsizetype i = inizio;
    while (i < t.size()) {
        const qsizetype a = t.indexOf(u'<', i);
        if (a < 0)
            break;
        const qsizetype b = t.indexOf(u'>', a);
        if (b < 0)
            break;
        QString tag = t.mid(a + 1, b - a - 1).trimmed();
        qsizetype c = t.indexOf(u'<', b + 1);
        if (c < 0)
            c = t.size();
        const QString valore = Entita(t.mid(b + 1, c - b - 1));
        i = c;
        if (tag.startsWith(u'?') || tag.startsWith(u'!'))
            continue;
        // An empty element written the XML way, "<NAME/>": nothing to take.
        if (tag.endsWith(u'/'))
            continue;
        const bool chiusura = tag.startsWith(u'/');
        if (chiusura)
            tag = tag.mid(1);
        tag = tag.section(u' ', 0, 0).toUpper();
        if (chiusura) {
            chiudi(tag);
            continue;
        }
        if (valore.isEmpty()) {
            // No aggregate holds one of its own name: one that opens again
            // closes the one left open (SGML files that close none), so that
            // the open ones stay few and the file is read in one pass.
            chiudi(tag);
            // An aggregate opens.
            if (tag == QLatin1String("INVSTMTRS"))
                titoli = true;
            else if (tag == QLatin1String("STATUS"))
                stato = {};
            if (tag == QLatin1String("STMTRS") || tag == QLatin1String("CCSTMTRS")) {
                l.estratti.push_back({});
                e = &l.estratti.back();
                e->formato = QStringLiteral("OFX");
                e->divisa.clear();
            } else if (tag == QLatin1String("STMTTRN") || tag == QLatin1String("STMTTRNP")) {
                // STMTTRNP: a pending line (BANKTRANLISTP), kept apart.
                chiudiRiga();
                riga = Riga{};
                riga->inAttesa = tag == QLatin1String("STMTTRNP");
                ++numero;
                importo = false;
                nome.clear(), memo.clear(), payee.clear(), fitid.clear(), refnum.clear(), checknum.clear(),
                    trntype.clear(), data.clear();
            }
            pila << tag;
            continue;
        }
        // A leaf with its value (closed or not).
        if (dentro("STATUS")) {
            // The answer's status: an error of the bank instead of a statement.
            if (tag == QLatin1String("CODE"))
                stato.codice = valore;
            else if (tag == QLatin1String("SEVERITY"))
                stato.grave = valore.toUpper() == QLatin1String("ERROR");
            else if (tag == QLatin1String("MESSAGE"))
                stato.messaggio = valore;
            if (stato.grave && stato.codice != QLatin1String("0"))
                erroreBanca = stato.messaggio.isEmpty() ? QStringLiteral("codice %1").arg(stato.codice)
                                                        : QStringLiteral("%1 (codice %2)").arg(stato.messaggio, stato.codice);
            continue;
        }
        if (!e)
            continue;
        if (riga && (dentro("STMTTRN") || dentro("STMTTRNP"))) {
            if (tag == QLatin1String("TRNAMT")) {
                importo = true;
                const auto c = ImportoOfx(valore);
                if (!c)
                    riga->errore = QStringLiteral("movimento %1: importo non valido: \"%2\"").arg(numero).arg(valore);
                else
                    riga->centesimi = *c;
            } else if (tag == QLatin1String("DTPOSTED") || (tag == QLatin1String("DTTRAN") && riga->inAttesa)) {
                riga->contabile = DataOfx(valore);
                data = valore;
            } else if (tag == QLatin1String("DTUSER") || tag == QLatin1String("DTAVAIL")) {
                if (!riga->valuta.isValid() || tag == QLatin1String("DTAVAIL"))
                    riga->valuta = DataOfx(valore);
            } else if (tag == QLatin1String("NAME")) {
                if (dentro("PAYEE"))
                    payee = valore;
                else
                    nome = valore;
            } else if (tag == QLatin1String("MEMO")) {
                memo = valore;
            } else if (tag == QLatin1String("FITID")) {
                fitid = valore;
            } else if (tag == QLatin1String("REFNUM")) {
                refnum = valore;
            } else if (tag == QLatin1String("CHECKNUM")) {
                checknum = valore;
            } else if (tag == QLatin1String("TRNTYPE")) {
                trntype = valore;
            } else if (tag == QLatin1String("ACCTID") && (dentro("BANKACCTTO") || dentro("CCACCTTO"))) {
                riga->ibanControparte = valore;
            } else if (tag == QLatin1String("CURSYM") && dentro("CURRENCY") && !dentro("ORIGCURRENCY")) {
                // CURRENCY: the line's amount is in that currency, not the
                // statement's. ORIGCURRENCY only tells what a payment abroad
                // was in; its amount is already in the statement's currency.
                const QString divisa = valore.toUpper();
                const QString conto = e->divisa.isEmpty() ? QStringLiteral("EUR") : e->divisa;
                if (divisa != conto && riga->errore.isEmpty())
                    riga->errore = QStringLiteral("movimento %1: l'importo è in %2, non in %3")
                                       .arg(numero)
                                       .arg(divisa, conto == QLatin1String("EUR") ? QStringLiteral("euro") : conto);
            }
            continue;
        }
        if (tag == QLatin1String("CURDEF")) {
            if (e->divisa.isEmpty())
                e->divisa = valore.toUpper();
        } else if (tag == QLatin1String("ACCTID") && (dentro("BANKACCTFROM") || dentro("CCACCTFROM"))) {
            e->iban = valore;
        } else if (tag == QLatin1String("BALAMT") && dentro("LEDGERBAL")) {
            if (const auto c = ImportoOfx(valore)) {
                e->finale.presente = true;
                e->finale.centesimi = *c;
            }
        } else if (tag == QLatin1String("DTASOF") && dentro("LEDGERBAL")) {
            e->finale.data = DataOfx(valore);
        }
        // A leaf of SGML stays open; one of XML is closed by its own tag.
    }
    chiudiRiga();
    if (l.estratti.empty() && !erroreBanca.isEmpty())
        l.errore = QStringLiteral("il file OFX non contiene estratti conto: la banca ha risposto con un errore, ")
                   + erroreBanca;
    else if (l.estratti.empty())
        l.errore = titoli ? QStringLiteral("il file OFX contiene solo estratti di conti titoli, che non sono letti: "
                                           "scaricare l'estratto del conto corrente o della carta")
                          : QStringLiteral("il file OFX non contiene estratti conto");
    for (Estratto &x : l.estratti)
        if (x.divisa.isEmpty())
            x.divisa = QStringLiteral("EUR");
    return l;
}

} // namespace banca
