#include "import/chiavi.h"

#include <QRegularExpression>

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

QString NotaConChiave(const QString &nota, const QString &aggiunta, int capacita)
{
    static const QRegularExpression kChiaveFinale(QStringLiteral("\\[[A-Z]{2,4} [^\\[\\]]*\\]$"));
    QString testo = nota.trimmed();
    QString coda;
    // Only a note ending with "]" can end with a key.
    const QRegularExpressionMatch m =
        testo.endsWith(u']') ? kChiaveFinale.match(testo) : QRegularExpressionMatch();
    if (m.hasMatch()) {
        coda = m.captured(0);
        testo = testo.left(m.capturedStart()).trimmed();
    }
    // The words of the addition apart from its key.
    QString parole = aggiunta.trimmed();
    QString chiave;
    if (const QRegularExpressionMatch k = parole.endsWith(u']') ? kChiaveFinale.match(parole) : QRegularExpressionMatch();
        k.hasMatch()) {
        chiave = k.captured(0);
        parole = parole.left(k.capturedStart()).trimmed();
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
