// The :86: field of MT940 movements: see mt940informazioni.h.
#include "bank/mt940informazioni.h"

#include "bank/iban.h"
#include "bank/testolibero.h"

#include <QRegularExpression>

namespace banca::mt940 {

// True for an empty reference and for the placeholders NONREF and NOTPROVIDED, in any case. The
// comparison is exact, so the value must already be trimmed: " NONREF" counts as a real reference.
bool Nessuno(const QString &riferimento)
{
    return riferimento.isEmpty() || riferimento.compare(QLatin1String("NONREF"), Qt::CaseInsensitive) == 0
           || riferimento.compare(QLatin1String("NOTPROVIDED"), Qt::CaseInsensitive) == 0;
}

namespace {

// The SEPA keywords German banks write inside the remittance of :86:.
void ParoleSepa(const QString &remittenza, Riga &r, QString &testo)
{
    // A keyword counts only at the start, or after a character that is not a capital letter, and
    // only when it is followed by "+". So "12EREF+" is taken but "XEREF+" is not.
    static const QRegularExpression kParola(
        QStringLiteral("(?:^|(?<=\\s)|(?<=[^A-Z]))(EREF|KREF|MREF|CRED|DEBT|OAMT|COAM|SVWZ|ABWA|ABWE|IBAN|BIC)\\+"));
    QRegularExpressionMatchIterator it = kParola.globalMatch(remittenza);
    struct Pezzo {
        QString parola;
        qsizetype inizio, fine;
    };
    std::vector<Pezzo> pezzi;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        pezzi.push_back({m.captured(1), m.capturedStart(), m.capturedEnd()});
    }
    if (pezzi.empty()) {
        testo = remittenza;
        return;
    }
    QStringList fuori;
    if (pezzi.front().inizio > 0)
        fuori << remittenza.left(pezzi.front().inizio).trimmed();
    QString svwz;
    // Each value runs from just after its "+" to the start of the next keyword. KREF, CRED, DEBT,
    // OAMT, COAM, ABWA, ABWE and BIC serve only to end the value before them; their own values are
    // dropped.
    for (size_t k = 0; k < pezzi.size(); ++k) {
        const qsizetype fine = k + 1 < pezzi.size() ? pezzi[k + 1].inizio : remittenza.size();
        const QString valore = remittenza.mid(pezzi[k].fine, fine - pezzi[k].fine).trimmed();
        // A later EREF replaces an earlier one. Traced: "EREF+ABC SVWZ+Rata 3" gives endToEnd
        // "ABC" and text "Rata 3".
        if (pezzi[k].parola == QLatin1String("EREF")) {
            if (!Nessuno(valore))
                r.endToEnd = valore;
        } else if (pezzi[k].parola == QLatin1String("MREF")) {
            r.mandato = valore;
        } else if (pezzi[k].parola == QLatin1String("SVWZ")) {
            svwz = valore;
        } else if (pezzi[k].parola == QLatin1String("IBAN")) {
            // An IBAN already on the line is kept, such as one read from the second line of :61:.
            if (r.ibanControparte.isEmpty() && FormaIban(Iban(valore)))
                r.ibanControparte = Iban(valore);
        }
    }
    fuori.removeAll(QString());
    // SVWZ wins as the text, then the words before the first keyword. When both are empty, as with
    // "EREF+X" alone, the whole remittance is kept.
    testo = !svwz.isEmpty() ? svwz : fuori.join(QLatin1Char(' '));
    if (testo.isEmpty())
        testo = remittenza;
}

// :86: with the German subfields: a three-digit code, then "?NN" fields
// (00 the posting text, 20-29 and 60-63 the remittance, 31 or 38 the
// counterparty's IBAN, 32-33 its name). The lines only wrap the text.
void Sottocampi(const QString &tutto, Riga &r)
{
    // Each "?NN" marker opens subfield NN, which runs to the next marker. The three-digit code
    // before the first marker is not kept.
    static const QRegularExpression kSotto(QStringLiteral("\\?(\\d{2})"));
    QMap<int, QString> campi;
    QRegularExpressionMatchIterator it = kSotto.globalMatch(tutto);
    std::vector<std::pair<int, std::pair<qsizetype, qsizetype>>> posizioni;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        posizioni.push_back({m.captured(1).toInt(), {m.capturedStart(), m.capturedEnd()}});
    }
    for (size_t k = 0; k < posizioni.size(); ++k) {
        const qsizetype da = posizioni[k].second.second;
        const qsizetype a = k + 1 < posizioni.size() ? posizioni[k + 1].second.first : tutto.size();
        // A subfield number written twice gets both pieces appended, in order.
        campi[posizioni[k].first] += tutto.mid(da, a - da);
    }
    QString remittenza;
    // Pieces are joined with no blank, because a subfield is cut only where its line ran out.
    // simplified() then tidies the result before the keyword scan.
    for (int n : {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 60, 61, 62, 63})
        remittenza += campi.value(n);
    QString testo;
    ParoleSepa(remittenza.simplified(), r, testo);
    // The name from 32 and 33 replaces any name already set, but only when it is not empty.
    const QString nome = (campi.value(32) + campi.value(33)).simplified();
    if (!nome.isEmpty())
        r.controparte = nome;
    // Subfield 38 is tried before 31, and either one only when no IBAN was found earlier, on the
    // :61: line or after "IBAN+".
    for (int n : {38, 31}) {
        const QString i = Iban(campi.value(n));
        if (r.ibanControparte.isEmpty() && FormaIban(i))
            r.ibanControparte = i;
    }
    QStringList parti;
    // The text is the SEPA text, then the posting text ?00, then the text already taken from :61:,
    // with empty parts and exact repeats left out. For example "Miete Januar" and "DAUERAUFTRAG"
    // give "Miete Januar DAUERAUFTRAG".
    for (const QString &p : {testo.simplified(), campi.value(0).simplified(), r.testo})
        if (!p.isEmpty() && !parti.contains(p))
            parti << p;
    r.testo = parti.join(QLatin1Char(' '));
}

// :86: written with SWIFT's codes between slashes ("/NAME/.../REMI/...").
bool Codici(const QString &tutto, Riga &r)
{
    // The code must be followed by "/", so "/NAMEX" is not a code. That slash stays at the head of
    // the value and is removed below.
    static const QRegularExpression kCodice(
        QStringLiteral("/(TRTP|IBAN|BIC|NAME|REMI|EREF|MARF|CSID|ORDP|BENM|CNTP|PREF|RTRN|ADDR|ISDT|CDTRREFTP|CDTRREF"
                       "|PURP|ULTC|ULTD|SVCL|USTD|STRD)(?=/)"));
    QRegularExpressionMatchIterator it = kCodice.globalMatch(tutto);
    std::vector<std::pair<QString, std::pair<qsizetype, qsizetype>>> pos;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        pos.push_back({m.captured(1), {m.capturedStart(), m.capturedEnd()}});
    }
    // At least two codes are needed, the first at the very start. Otherwise the caller reads the
    // field as free text.
    if (pos.size() < 2 || pos.front().second.first != 0)
        return false;
    QString nome, iban, remi, eref, marf, ordp, trtp;
    for (size_t k = 0; k < pos.size(); ++k) {
        const qsizetype da = pos[k].second.second;
        const qsizetype a = k + 1 < pos.size() ? pos[k + 1].second.first : tutto.size();
        QString grezzo = tutto.mid(da, a - da);
        if (grezzo.startsWith(u'/'))
            grezzo.remove(0, 1);
        // Traced: "/NAME/Mario Rossi/REMI/Fattura 12/" gives NAME "Mario Rossi" and REMI "Fattura
        // 12", each with its slashes trimmed at both ends.
        QString v = grezzo.simplified();
        while (v.startsWith(u'/'))
            v.remove(0, 1);
        while (v.endsWith(u'/'))
            v.chop(1);
        const QString &c = pos[k].first;
        // The first NAME, IBAN and ORDP or BENM are kept; later ones are ignored. REMI and USTD
        // pieces are added together, and for EREF, MARF and TRTP the last one wins.
        if (c == QLatin1String("NAME") && nome.isEmpty())
            nome = v;
        else if (c == QLatin1String("IBAN") && iban.isEmpty())
            iban = v;
        else if (c == QLatin1String("REMI") || c == QLatin1String("USTD"))
            remi = (remi + QLatin1Char(' ') + v).simplified();
        else if (c == QLatin1String("EREF"))
            eref = v;
        else if (c == QLatin1String("MARF"))
            marf = v;
        else if ((c == QLatin1String("ORDP") || c == QLatin1String("BENM")) && ordp.isEmpty())
            ordp = v;
        else if (c == QLatin1String("TRTP"))
            trtp = v;
        else if (c == QLatin1String("CNTP")) {
            // IBAN/BIC/NAME/CITY.
            const QStringList p = grezzo.split(u'/');
            // CNTP fills the IBAN and the name only where no earlier code has set them. The field
            // is split on the raw text, so empty parts keep their place in the order IBAN, BIC,
            // NAME, CITY.
            if (iban.isEmpty())
                iban = p.value(0).trimmed();
            if (nome.isEmpty())
                nome = p.value(2).trimmed();
        }
    }
    // The counterparty is always overwritten: the NAME or CNTP name, else ORDP or BENM, else
    // empty.
    r.controparte = !nome.isEmpty() ? nome : ordp;
    // An IBAN of the right shape replaces any IBAN already on the line.
    if (FormaIban(Iban(iban)))
        r.ibanControparte = Iban(iban);
    if (!Nessuno(eref))
        r.endToEnd = eref;
    if (!marf.isEmpty())
        r.mandato = marf;
    QStringList parti;
    for (const QString &p : {remi, trtp, r.testo})
        if (!p.isEmpty() && !parti.contains(p))
            parti << p;
    r.testo = parti.join(QLatin1Char(' '));
    return true;
}

// :86: into the line just read.
} // namespace

void Informazioni(const QStringList &righe, Riga &r)
{
    // The German subfield form is told by a three-digit code followed by "?", or by a field that
    // opens with ?00 or ?20.
    static const QRegularExpression kTedesco(QStringLiteral("^\\d{3}\\?"));
    const QString unito = righe.join(QString());
    if (kTedesco.match(unito).hasMatch() || unito.startsWith(QLatin1String("?00"))
        || unito.startsWith(QLatin1String("?20"))) {
        Sottocampi(unito, r);
        return;
    }
    // A line of free text filled to the last of its 65 characters was cut
    // where the space ran out, maybe inside a word or an invoice number
    // ("17/" then "A"): it goes on with the next line as it is. A shorter
    // line ended where its writer ended it.
    QString libero;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        libero += righe[i];
        // Traced: a 65-character line ending in "Fattura 17/" and a next line "A" give "Fattura
        // 17/A". A 40-character line gets a blank after it before the next line.
        if (i + 1 < righe.size() && righe[i].size() < 65)
            libero += QLatin1Char(' ');
    }
    libero = libero.simplified();
    // Codici reads the lines joined with no blank, not the free text built above. When it returns
    // false, the free text is used instead.
    if (libero.startsWith(u'/') && Codici(righe.join(QString()), r))
        return;
    // Free text, as Italian banks write it: the counterparty where the text names it.
    if (!libero.contains(r.testo))
        r.testo = (libero + QLatin1Char(' ') + r.testo).simplified();
    else
        r.testo = libero;
    // A name already set is kept. nomeDalTesto is set whenever this branch runs, whatever
    // ControparteNelTesto returns.
    if (r.controparte.isEmpty()) {
        r.controparte = ControparteNelTesto(r.testo);
        r.nomeDalTesto = true;
    }
}

} // namespace banca::mt940
