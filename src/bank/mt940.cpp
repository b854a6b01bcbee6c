// SWIFT MT940 customer statements (and the MT942 interim reports written the
// same way), as Italian and foreign banks hand them out: one or more
// messages, each opened by ":20:", with or without the SWIFT blocks
// "{1:...}{2:...}{4:" ... "-}" around them; CR LF or LF; UTF-8 or
// Windows-1252.
//
// The fields read: :25: the account (an IBAN, "BIC/IBAN", or the Italian
// "ABI/CAB/conto", turned into its IBAN), :60F:/:60M: the opening balance,
// :61: a movement and, on its second line, the bank's supplementary
// details, :86: the information to the account owner (free text, the
// German "?20".."?63" subfields or the "/NAME/.../REMI/..." codes),
// :62F:/:62M: the closing balance. A statement split over several messages
// (:62M: closing one, :60M: opening the next) is one statement.
#include "base/cp1252.h"
#include "bank/estratto.h"
#include "bank/iban.h"
#include "bank/mt940informazioni.h"
#include "bank/testolibero.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace banca {

namespace {

QString Testo(const QByteArray &dati)
{
    const QByteArray d = dati.startsWith("\xEF\xBB\xBF") ? dati.mid(3) : dati;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = utf8.decode(d);
    if (!utf8.hasError())
        return t;
    return cp1252::Decodifica(d);
}

// A field of a message: its tag ("61", "60F"), its lines, where it starts.
struct Campo {
    QString tag;
    QStringList righe;
    int numero = 0;
};
using Messaggio = std::vector<Campo>;

// The messages of a file, the SWIFT blocks and the lines outside any field
// (a bank's own header lines) left out.
std::vector<Messaggio> Messaggi(const QString &testo)
{
    static const QRegularExpression kTag(QStringLiteral("^:(\\d{2}[A-Z]?|NS):"));
    std::vector<Messaggio> m;
    bool aperto = false; // a field is open to continuation lines
    bool finito = true;  // the message before has ended ("-", "-}", a new "{4:")
    int numero = 0;
    for (QString r : testo.split(u'\n')) {
        ++numero;
        if (r.endsWith(u'\r'))
            r.chop(1);
        if (r.trimmed() == QLatin1String("-") || r.startsWith(QLatin1String("-}"))) {
            aperto = false; // the message ends; a trailer and the next headers may follow
            finito = true;
            const qsizetype k = r.indexOf(QLatin1String("{4:"));
            if (k < 0)
                continue;
            r = r.mid(k + 3);
        } else if (const qsizetype k = r.indexOf(QLatin1String("{4:")); k >= 0) {
            aperto = false;
            finito = true;
            r = r.mid(k + 3);
        } else if (r.startsWith(u'{')) {
            aperto = false;
            continue;
        }
        if (r.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch t = kTag.match(r);
        if (t.hasMatch()) {
            const QString tag = t.captured(1);
            if (tag == QLatin1String("20") || finito)
                m.emplace_back();
            finito = false;
            m.back().push_back({tag, {r.mid(t.capturedEnd())}, numero});
            aperto = true;
        } else if (aperto) {
            m.back().back().righe << r;
        }
    }
    return m;
}

// :25: into the account: an IBAN (a currency may follow it), "BIC/IBAN",
// "ABI/CAB/conto"; any other account as the bank writes it. `divisa` gets
// the currency written after the IBAN.
QString Conto(const QString &campo, QString &divisa)
{
    const QString t = campo.simplified();
    const QStringList parti = t.split(u'/');
    for (const QString &p : parti) {
        const QString i = Iban(p);
        if (IbanValido(i))
            return i;
        if (i.size() > 3 && i.back().isUpper() && i.at(i.size() - 3).isUpper() && IbanValido(i.chopped(3))) {
            divisa = i.right(3);
            return i.chopped(3);
        }
    }
    // An IBAN whose check digits do not add up is still the account the bank names.
    for (const QString &p : parti)
        if (FormaIban(Iban(p)) && Iban(p).size() == p.trimmed().size())
            return Iban(p);
    static const QRegularExpression kAbiCab(QStringLiteral("^(\\d{5})[/ -](\\d{5})[/ -]([0-9A-Za-z]{1,12})$"));
    const QRegularExpressionMatch m = kAbiCab.match(t);
    if (m.hasMatch()) {
        const QString iban = IbanItaliano(m.captured(1), m.captured(2), m.captured(3));
        if (!iban.isEmpty())
            return iban;
    }
    return t;
}

// A SWIFT amount: digits, the decimal comma, at most two decimals ("1234,56", "0,", "12,5").
// Some banks' older files write a point ("11.55") or whole units alone ("500").
std::optional<qint64> Importo(const QString &t)
{
    static const QRegularExpression kImporto(QStringLiteral("^(\\d{1,15})(?:[,.](\\d{0,2}))?$"));
    const QRegularExpressionMatch m = kImporto.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QString d = m.captured(2);
    return m.captured(1).toLongLong() * 100 + (d.isEmpty() ? 0 : d.size() == 1 ? d.toInt() * 10 : d.toInt());
}

QDate DataAmg(const QString &t)
{
    if (t.size() != 6)
        return {};
    for (const QChar c : t)
        if (!(c >= u'0' && c <= u'9'))
            return {};
    const int a = t.left(2).toInt();
    return QDate(a < 70 ? 2000 + a : 1900 + a, t.mid(2, 2).toInt(), t.mid(4, 2).toInt());
}

// :60F: and :62F:: "C260131EUR1234,56".
struct SaldoLetto {
    Saldo saldo;
    QString divisa;
    bool valido = false;
};
SaldoLetto LeggiSaldo(const QString &t)
{
    static const QRegularExpression kSaldo(QStringLiteral("^([CD])(\\d{6})([A-Z]{3})([0-9,.]+)\\s*$"));
    SaldoLetto s;
    const QRegularExpressionMatch m = kSaldo.match(t);
    if (!m.hasMatch())
        return s;
    const auto c = Importo(m.captured(4));
    const QDate d = DataAmg(m.captured(2));
    if (!c || !d.isValid())
        return s;
    s.saldo = {true, m.captured(1) == QLatin1String("D") ? -*c : *c, d};
    s.divisa = m.captured(3);
    s.valido = true;
    return s;
}

// A :61: field into `r`; the reason in r.errore when it cannot be read.
void Movimento(const Campo &c, Riga &r)
{
    const QString t = c.righe.value(0).trimmed();
    const QString prefisso = QStringLiteral("riga %1: ").arg(c.numero);
    static const QRegularExpression kInizio(QStringLiteral("^(\\d{6}) *(\\d{4})? *(RC|RD|C|D)([A-Z](?=[^A-Z]))?"));
    const QRegularExpressionMatch m = kInizio.match(t);
    if (!m.hasMatch()) {
        r.errore = prefisso + QStringLiteral("movimento non leggibile: \"%1\"").arg(t);
        return;
    }
    r.valuta = DataAmg(m.captured(1));
    if (!r.valuta.isValid()) {
        r.errore = prefisso + QStringLiteral("data non valida: \"%1\"").arg(m.captured(1));
        return;
    }
    r.contabile = r.valuta;
    if (!m.captured(2).isEmpty()) {
        // The booking date has no year: the one nearest the value date
        // (booked on 2 January for a value of 31 December, and the reverse).
        const int mese = m.captured(2).left(2).toInt(), giorno = m.captured(2).mid(2).toInt();
        QDate migliore;
        for (int a = r.valuta.year() - 1; a <= r.valuta.year() + 1; ++a) {
            const QDate d(a, mese, giorno);
            if (d.isValid() && (!migliore.isValid() || std::abs(d.daysTo(r.valuta)) < std::abs(migliore.daysTo(r.valuta))))
                migliore = d;
        }
        if (!migliore.isValid()) {
            r.errore = prefisso + QStringLiteral("data contabile non valida: \"%1\"").arg(m.captured(2));
            return;
        }
        r.contabile = migliore;
    }
    const QString segno = m.captured(3);
    // The amount runs to the transaction type (a letter and three characters).
    qsizetype i = m.capturedEnd();
    qsizetype j = i;
    while (j < t.size() && !t[j].isLetter() && t[j] != u' ')
        ++j;
    const QString importo = t.mid(i, j - i);
    std::optional<qint64> centesimi = Importo(importo);
    // Whole units alone ("C500NTRF") only where no decimals follow a letter
    // typed for a digit ("C1O,00": not 1 euro).
    if (centesimi && !importo.contains(u',') && !importo.contains(u'.')
        && (t.mid(j, 5).contains(u',') || t.mid(j, 5).contains(u'.')))
        centesimi.reset();
    if (!centesimi) {
        r.errore = prefisso + QStringLiteral("importo non valido: \"%1\"").arg(importo);
        return;
    }
    // RD, the reversal of a debit, is a credit; RC a debit.
    const bool addebito = segno == QLatin1String("D") || segno == QLatin1String("RC");
    r.centesimi = addebito ? -*centesimi : *centesimi;
    while (j < t.size() && t[j] == u' ')
        ++j;
    QString resto = t.mid(j);
    // The transaction type (N, F or S and three characters), where the line
    // has one: a reference written at once ("NONREF") is not one.
    if (resto.size() >= 4 && (resto[0] == u'N' || resto[0] == u'F' || resto[0] == u'S')
        && !resto.startsWith(QLatin1String("NONREF"), Qt::CaseInsensitive)
        && !resto.startsWith(QLatin1String("NOTPROVIDED"), Qt::CaseInsensitive)) {
        r.causaleCbi = resto.left(4);
        resto = resto.mid(4);
    }
    const qsizetype barre = resto.indexOf(QLatin1String("//"));
    const QString cliente = (barre < 0 ? resto : resto.left(barre)).trimmed();
    const QString banca = barre < 0 ? QString() : resto.mid(barre + 2).trimmed();
    if (!mt940::Nessuno(banca))
        r.riferimentoBanca = banca;
    if (!mt940::Nessuno(cliente))
        r.endToEnd = cliente;
    // The supplementary details, on the second line: the counterparty's
    // IBAN (as Dutch banks write it) or a description, unless they are the
    // original amount and charges ("/OCMT/EUR11,85//CHGS/...").
    const QString dettagli = c.righe.value(1).trimmed();
    if (FormaIban(dettagli))
        r.ibanControparte = dettagli;
    else if (!dettagli.isEmpty() && !dettagli.startsWith(u'/'))
        r.testo = dettagli;
}

} // namespace

Lettura LeggiMt940(const QByteArray &dati)
{
    Lettura l;
    const std::vector<Messaggio> messaggi = Messaggi(Testo(dati));
    bool apertoPrima = false; // the message before closed with an intermediate balance (:62M:)
    // A balance field (:60F:/:60M: opening, :62F:/:62M: closing), and true
    // when it is the intermediate one (M) of a statement cut in parts.
    const auto saldo = [&l](const Campo &c, std::optional<SaldoLetto> &letto, const char *quale) {
        letto = LeggiSaldo(c.righe.join(QString()).trimmed());
        if (!letto->valido)
            l.avvisi << QStringLiteral("riga %1: saldo %2 non leggibile: \"%3\"")
                            .arg(c.numero)
                            .arg(QLatin1String(quale), c.righe.value(0).trimmed());
        return c.tag.endsWith(QLatin1Char('M'));
    };
    for (const Messaggio &m : messaggi) {
        QString conto, divisaConto;
        std::optional<SaldoLetto> iniziale, finale;
        bool continua = false, intermedio = false;
        std::vector<Riga> righe;
        Riga *ultima = nullptr;
        bool ha20 = false;
        for (const Campo &c : m) {
            if (c.tag == QLatin1String("20")) {
                ha20 = true;
            } else if (c.tag == QLatin1String("25")) {
                conto = Conto(c.righe.join(QLatin1Char(' ')), divisaConto);
            } else if (c.tag == QLatin1String("60F") || c.tag == QLatin1String("60M")) {
                continua = saldo(c, iniziale, "iniziale");
            } else if (c.tag == QLatin1String("62F") || c.tag == QLatin1String("62M")) {
                intermedio = saldo(c, finale, "finale");
                ultima = nullptr;
            } else if (c.tag == QLatin1String("61")) {
                Riga r;
                Movimento(c, r);
                righe.push_back(r);
                ultima = &righe.back();
            } else if (c.tag == QLatin1String("86")) {
                if (ultima && ultima->errore.isEmpty())
                    mt940::Informazioni(c.righe, *ultima);
                ultima = nullptr;
            } else {
                ultima = nullptr; // :28C:, :64:, :65:, :34F:, :13D:, :90D:, :90C: and the others
            }
        }
        if (!ha20 && righe.empty() && !iniziale && !finale)
            continue;
        Estratto *e = nullptr;
        const bool nuovo = !(continua && apertoPrima && !l.estratti.empty() && l.estratti.back().iban == conto);
        apertoPrima = intermedio;
        if (!nuovo && !l.estratti.empty() && l.estratti.back().iban == conto) {
            // The same statement, carried on from the message before.
            e = &l.estratti.back();
        } else {
            l.estratti.push_back({});
            e = &l.estratti.back();
            e->formato = QStringLiteral("MT940");
            e->iban = conto;
            if (iniziale && iniziale->valido)
                e->iniziale = iniziale->saldo;
        }
        if (finale && finale->valido)
            e->finale = finale->saldo;
        else
            e->finale = {};
        const QString divisa = iniziale && iniziale->valido ? iniziale->divisa
                               : finale && finale->valido   ? finale->divisa
                                                            : divisaConto;
        if (!divisa.isEmpty() && (nuovo || divisa != QLatin1String("EUR")))
            e->divisa = divisa;
        for (Riga &r : righe)
            e->righe.push_back(std::move(r));
    }
    if (l.estratti.empty())
        l.errore = QStringLiteral("non è un file MT940: manca il campo :20: di un estratto");
    return l;
}

bool PareMt940(const QByteArray &dati)
{
    const QByteArray inizio = dati.left(16384).mid(dati.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    static const QRegularExpression kVenti(QStringLiteral("(?:^|\\n|\\{4:)\\r?\\n?:20:"));
    static const QRegularExpression kAltro(QStringLiteral("\\n:(?:25|28C?|60[FM]|61|62[FM]):"));
    const QString t = QString::fromLatin1(inizio);
    const QRegularExpressionMatch m = kVenti.match(t);
    return m.hasMatch() && kAltro.match(t, m.capturedEnd()).hasMatch();
}

} // namespace banca
