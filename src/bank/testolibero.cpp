#include "bank/testolibero.h"

#include <QRegularExpression>

namespace banca {

QString ControparteNelTesto(const QString &testo)
{
    // The words that open a name (blanks between them of any length: the
    // records of a fixed-width file are joined by two).
    static const QRegularExpression kInizio(
        QStringLiteral("(?:\\bORDINANTE\\s*:?|\\bORD\\s*[:.]|\\bBENEFICIARIO\\s*:?|\\bBENEF\\s*[:.]|\\bBEN\\s*:"
                       "|\\bA\\s+FAVORE\\s+DI\\b|\\bA\\s+(?:VOSTRO|VS\\.?)\\s+FAVORE\\s+DA\\b"
                       "|\\bBONIFICO\\s+(?:SEPA\\s+)?(?:RICEVUTO\\s+|IN\\s+ENTRATA\\s+|ISTANTANEO\\s+)?DA\\b(?!\\s+(?:VOI|NOI|VS|NS)\\b)"
                       "|\\bBON\\.\\s*DA\\b|\\bDISPOSTO\\s+DA\\b|\\bDA\\s*:|\\bA\\s*:"
                       "|\\bMITTENTE\\s*:?|\\bDEBITORE\\s*:?|\\bCREDITORE\\s*:?|\\bSDD\\s+(?:CORE\\s+|B2B\\s+)?"
                       // A card's payment: the shop after the day, the hour and the card
                       // (its number, masked or not), each a word of its own.
                       "|\\bPAGAMENTO\\s+POS\\b(?:\\s+(?:\\d{1,2}[/.]\\d{1,2}(?:[/.]\\d{2,4})?|\\d{1,2}[:.]\\d{2}"
                       "|(?:ORE|ALLE|CARTA|PRESSO|N\\.?)(?=\\s|$)|(?:DEL|IL)(?=\\s+\\d)|(?=[\\dX*]{4,}(?:\\s|$))\\d*[X*]+\\d*|\\d{4,})(?=\\s|$))*)\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    // A shop named after "presso": only where no other words open a name.
    static const QRegularExpression kPresso(QStringLiteral("\\bPRESSO\\b\\s*"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kFine(
        QStringLiteral("\\s+(?:[A-Z]{2,12}\\s*:|CAUS\\b|CAUSALE\\b|RIF\\b|IBAN\\b|CRO\\b|TRN\\b|INFO\\b|DATA\\b|"
                       "PER\\b|NOTE\\b|ID\\b|BIC\\b|COMM\\b|COMMISSIONI\\b|SALDO\\b|ACCONTO\\b|PAGAMENTO\\b|PAG\\b|FATT|FT\\b|N\\.|/|"
                       "CARTA\\b|PRESSO\\b|OPERAZIONE\\b|"
                       "CANONE\\b|AFFITTO\\b|BOLLETTA\\b|RATA\\b|STIPENDIO\\b|RIMBORSO\\b|COMPENSO\\b|ORDINE\\b|"
                       "CONTRATTO\\b|MANDATO\\b|MESE\\b|GENNAIO\\b|FEBBRAIO\\b|MARZO\\b|APRILE\\b|MAGGIO\\b|GIUGNO\\b|"
                       "LUGLIO\\b|AGOSTO\\b|SETTEMBRE\\b|OTTOBRE\\b|NOVEMBRE\\b|DICEMBRE\\b)|\\s{2,}|$"),
        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = kInizio.match(testo);
    if (!m.hasMatch())
        m = kPresso.match(testo);
    if (!m.hasMatch())
        return {};
    QString resto = testo.mid(m.capturedEnd());
    // What stands between the opening words and the name: a direct debit's
    // SEPA creditor identifier ("da IT97ZZZ0000012345678901"), "fattura a
    // Vs carico ... da".
    static const QRegularExpression kPrima(
        QStringLiteral("^(?:DA\\s+|[A-Z]{2}[0-9]{2}[A-Z0-9]{3}[A-Z0-9]{5,28}\\s+|FATTURA\\s+A\\s+VS\\.?\\s+CARICO\\b(?:.*?\\bDA\\b|\\s*N\\.?\\s*\\S+)?\\s*)+"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch p = kPrima.match(resto); p.hasMatch())
        resto = resto.mid(p.capturedEnd());
    const QRegularExpressionMatch f = kFine.match(resto);
    QString nome = resto.left(f.hasMatch() ? f.capturedStart() : resto.size()).trimmed();
    while (nome.endsWith(u',') || nome.endsWith(u';') || nome.endsWith(u'-'))
        nome.chop(1);
    return nome.left(70).trimmed();
}

} // namespace banca
