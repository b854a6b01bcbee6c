// Counterparties' names folded and compared: the same words, legal forms
// apart, one name cut short as banks cut long names.
#include "bank/nomi.h"
#include "bank/riconciliazione.h"




#include <QRegularExpression>
#include <QSet>

#include <thread>
#include <unordered_map>

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <array>
#include <bitset>
#include <map>
#include <optional>
#include <set>


namespace banca {

namespace {

// The legal forms of a firm's name (folded: "S.r.l." -> "SRL").
const QSet<QString> &FormeGiuridiche()
{
    static const QSet<QString> f = {
        QStringLiteral("SRL"),  QStringLiteral("SRLS"),  QStringLiteral("SPA"),  QStringLiteral("SNC"),
        QStringLiteral("SAS"),  QStringLiteral("SS"),    QStringLiteral("SCARL"), QStringLiteral("SCRL"),
        QStringLiteral("SAPA"), QStringLiteral("ONLUS"), QStringLiteral("LTD"),  QStringLiteral("GMBH"),
        QStringLiteral("SA"),   QStringLiteral("AG"),    QStringLiteral("COOP")};
    return f;
}

// The words of a name already in upper case (Maiuscolo), legal forms and
// joining words left out, sorted, once each.
QStringList ParoleDa(const QString &maiuscolo)
{
    static const QSet<QString> kVuote = {
        QStringLiteral("SOC"), QStringLiteral("DI"), QStringLiteral("E"), QStringLiteral("DEL"),
        QStringLiteral("DELLA"), QStringLiteral("DEI"), QStringLiteral("SIG"), QStringLiteral("SIGRA"),
        QStringLiteral("DOTT"), QStringLiteral("DR")};
    QStringList r;
    for (const QString &p : maiuscolo.split(u' ', Qt::SkipEmptyParts))
        if (!kVuote.contains(p) && !FormeGiuridiche().contains(p))
            r << p;
    r.sort();
    r.removeDuplicates();
    return r;
}

} // namespace

// Upper-case ASCII letters and digits, accents taken off, everything else a blank.
QString Maiuscolo(const QString &t)
{
    QString r;
    r.reserve(t.size());
    const bool ascii = std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 128; });
    for (const QChar c : ascii ? t : t.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            r += c;
        else if (u >= u'a' && u <= u'z')
            r += QChar(u - 32);
        else if (u == u'.' || u == u'\'')
            continue;
        else
            r += u' ';
    }
    return r.simplified();
}

NomePiegato Piega(const QString &nome)
{
    NomePiegato n;
    n.maiuscolo = Maiuscolo(nome);
    n.parole = ParoleDa(n.maiuscolo);
    for (const QString &p : n.maiuscolo.split(u' ', Qt::SkipEmptyParts))
        if (FormeGiuridiche().contains(p))
            n.forme.insert(p);
    // A word followed by a point, with no point inside it.
    static const QRegularExpression abbreviata(QStringLiteral("(?<![\\w.])(\\w{4,})\\.(?![\\w])"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    if (nome.contains(u'.'))
        for (auto it = abbreviata.globalMatch(nome); it.hasNext();)
            n.abbreviate.insert(Maiuscolo(it.next().captured(1)));
    return n;
}

// Two names alike: the same words (a word the bank wrote short with a
// point, four letters at least, standing for the word it begins), no more and
// no fewer ("Ferri Lucia" is not "FERRI LUCIANO", "Rossi Mario" not "ROSSI
// MARIO LUIGI"); the legal forms, where both name one, the same ("Colombo
// Spa" is not "COLOMBO SRL"); or one cut short by the bank in the middle of a
// word, twelve characters at least.
bool Simili(const NomePiegato &a, const NomePiegato &b)
{
    const QStringList &pa = a.parole, &pb = b.parole;
    if (pa.isEmpty() || pb.isEmpty())
        return false;
    if (!a.forme.isEmpty() && !b.forme.isEmpty() && !a.forme.intersects(b.forme))
        return false;
    if (pa == pb)
        return true;
    // Every word of the shorter name in the longer one: the same number of
    // words for persons; a firm (a legal form named) may be named in full by
    // one and in part by the other, two words at least.
    const bool ditta = !a.forme.isEmpty() || !b.forme.isEmpty();
    const bool aCorta = pa.size() <= pb.size();
    const NomePiegato &corta = aCorta ? a : b, &lunga = aCorta ? b : a;
    if (pa.size() == pb.size() || (ditta && corta.parole.size() >= 2)) {
        const auto stessa = [&](const QString &x, const QString &y) {
            return x == y || (corta.abbreviate.contains(x) && y.startsWith(x))
                   || (lunga.abbreviate.contains(y) && x.startsWith(y));
        };
        std::vector<char> presa(size_t(lunga.parole.size()), 0);
        bool tutte = true;
        for (const QString &x : corta.parole) {
            bool trovata = false;
            for (qsizetype j = 0; j < lunga.parole.size() && !trovata; ++j)
                if (!presa[size_t(j)] && stessa(x, lunga.parole[j]))
                    presa[size_t(j)] = trovata = true;
            tutte = tutte && trovata;
        }
        if (tutte)
            return true;
    }
    // A name cut short by the bank: one the beginning of the other, cut
    // inside a word (a cut between words may leave out a given name).
    const QString &sa = a.maiuscolo.size() <= b.maiuscolo.size() ? a.maiuscolo : b.maiuscolo;
    const QString &sb = a.maiuscolo.size() <= b.maiuscolo.size() ? b.maiuscolo : a.maiuscolo;
    return sa.size() >= 12 && sa.size() < sb.size() && sb.startsWith(sa) && sb.at(sa.size()) != u' ';
}


QStringList ParoleNome(const QString &nome) { return ParoleDa(Maiuscolo(nome)); }

bool NomiSimili(const QString &a, const QString &b) { return Simili(Piega(a), Piega(b)); }

QString ChiaveNome(const QString &nome) { return ParoleNome(nome).join(QLatin1Char(' ')); }

// Two texts of one movement as two formats write it: at least half the words
// of the shorter are in the other (names folded, legal forms left out).
bool TestiSimili(const QString &a, const QString &b)
{
    const QStringList pa = ParoleNome(a), pb = ParoleNome(b);
    if (pa.isEmpty() || pb.isEmpty())
        return false;
    const QSet<QString> sb(pb.begin(), pb.end());
    qsizetype comuni = 0;
    for (const QString &p : pa)
        comuni += sb.contains(p);
    return comuni > 0 && comuni * 2 >= std::min(pa.size(), pb.size());
}

} // namespace banca
