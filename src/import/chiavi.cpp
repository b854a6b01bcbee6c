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
    QString fine = aggiunta.trimmed();
    if (!coda.isEmpty())
        fine += QLatin1Char(' ') + coda;
    const qsizetype spazio = capacita - fine.size() - (testo.isEmpty() ? 0 : 1);
    if (spazio < 0)
        return fine.right(capacita);
    if (testo.size() > spazio)
        testo = testo.left(spazio).trimmed();
    return testo.isEmpty() ? fine : testo + QLatin1Char(' ') + fine;
}

} // namespace importazione
