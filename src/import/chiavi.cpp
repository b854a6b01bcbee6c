#include "import/chiavi.h"


namespace importazione {

void ChiaviNellaNota(QByteArrayView nota, QByteArrayView prefisso, const std::function<void(QByteArrayView)> &fai)
{
    qsizetype i = 0;
    while (i < nota.size()) {
        const qsizetype a = nota.indexOf('[', i);
        if (a < 0)
            return;
        const qsizetype b = nota.indexOf(']', a);
        if (b < 0)
            return;
        const QByteArrayView k = nota.sliced(a, b - a + 1);
        if (k.size() > prefisso.size() + 2 && k.sliced(1).startsWith(prefisso) && k[prefisso.size() + 1] == ' ')
            fai(k);
        i = a + 1;
    }
}

QByteArrayView PrimaChiave(QByteArrayView nota, QByteArrayView prefisso)
{
    // Called for every card of a year: no callback, no copy.
    for (qsizetype a = nota.indexOf('['); a >= 0; a = nota.indexOf('[', a + 1)) {
        const QByteArrayView resto = nota.sliced(a + 1);
        if (!resto.startsWith(prefisso) || resto.size() <= prefisso.size() || resto[prefisso.size()] != ' ')
            continue;
        const qsizetype b = nota.indexOf(']', a);
        if (b < 0)
            return {};
        return nota.sliced(a, b - a + 1);
    }
    return {};
}

namespace {

// Where the key that ends `t` begins ("[EC 2025...]": two to four capital
// letters, a blank, no bracket up to the closing one at the very end), or -1.
qsizetype InizioChiaveFinale(const QString &t)
{
    if (!t.endsWith(u']'))
        return -1;
    const qsizetype i = t.lastIndexOf(u'[');
    if (i < 0 || QStringView(t).sliced(i + 1, t.size() - i - 2).contains(u']'))
        return -1;
    qsizetype k = i + 1;
    while (k < t.size() && k - i - 1 < 4 && t[k] >= u'A' && t[k] <= u'Z')
        ++k;
    return k - i - 1 >= 2 && k < t.size() - 1 && t[k] == u' ' ? i : -1;
}

} // namespace

QString NotaConChiave(const QString &nota, const QString &aggiunta, int capacita)
{
    QString testo = nota.trimmed();
    QString coda;
    if (const qsizetype i = InizioChiaveFinale(testo); i >= 0) {
        coda = testo.mid(i);
        testo = testo.left(i).trimmed();
    }
    // The words of the addition apart from its key.
    QString parole = aggiunta.trimmed();
    QString chiave;
    if (const qsizetype i = InizioChiaveFinale(parole); i >= 0) {
        chiave = parole.mid(i);
        parole = parole.left(i).trimmed();
    }
    QString chiavi = chiave;
    if (!coda.isEmpty())
        chiavi += (chiavi.isEmpty() ? QString() : QStringLiteral(" ")) + coda;
    const auto unisci = [](const QStringList &pezzi) {
        QStringList pieni;
        for (const QString &p : pezzi)
            if (!p.isEmpty())
                pieni << p;
        return pieni.join(QLatin1Char(' '));
    };
    // The room the addition's words have, after the note's text and the keys.
    const qsizetype fisso = unisci({testo, chiavi}).size();
    const qsizetype spazio = capacita - fisso - (fisso > 0 ? 1 : 0);
    if (parole.size() > spazio) {
        parole = spazio > 0 ? parole.left(spazio) : QString();
        // Cut at a word's end, not inside one.
        if (!parole.isEmpty() && aggiunta.trimmed().size() > parole.size()
            && !aggiunta.trimmed().at(parole.size()).isSpace())
            parole = parole.left(std::max<qsizetype>(0, parole.lastIndexOf(u' ')));
        parole = parole.trimmed();
    }
    const QString risultato = unisci({testo, parole, chiavi});
    if (risultato.size() <= capacita)
        return risultato;
    // No room even for the keys beside the note's text: the text gives way.
    const qsizetype resta = capacita - chiavi.size() - 1;
    if (resta <= 0)
        return chiavi.right(capacita);
    return unisci({testo.left(resta).trimmed(), chiavi});
}

} // namespace importazione
