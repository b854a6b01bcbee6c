/*
 * Keeps the text unchanged for text() and shows it with every carriage return removed.
 */
#include "ui/testoguida.h"

void TestoGuida::setPlainText(const QString &testo)
{
    m_testo = testo;
    QString mostrato = testo;
    mostrato.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    mostrato.remove(QLatin1Char('\r'));
    QPlainTextEdit::setPlainText(mostrato);
}
