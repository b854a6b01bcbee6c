/*
 * Writes CSV lines for exported lists and turns archive bytes into the texts they hold: dates,
 * signed amounts, and a card's columns for the lists of due payments and found cards. Riga joins
 * the fields with commas, quotes them where needed and ends each line with CR LF. A flag set by
 * ImpostaDateIso makes Riga rewrite date fields as ISO 8601 for every line until the flag is set
 * again.
 */
#include "search/csv.h"
#include "archive/valori.h"

#include "base/cp1252.h"
#include "lists/elenco.h"
#include "search/esporta.h"

namespace csv {

namespace {

void AccodaCampo(QByteArray &riga, const QString &campo)
{
    QString t;
    t.reserve(campo.size());
    for (QChar ch : campo) {
        const ushort u = ch.unicode();
        // Bytes below 0x20 other than tab, LF and CR, and those from 0x7F to 0x9F, become \xHH
        // with two lowercase hex digits. An escape character (0x1B) is written as the four
        // characters \x1b.
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || (u >= 0x7F && u < 0xA0))
            t += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            t += ch;
    }
    const bool virgolette = t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"'))
                            || t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'));
    if (!virgolette) {
        riga += t.toUtf8();
        return;
    }
    // Quotes inside the field are doubled before the whole field is wrapped, so a"b becomes
    // "a""b".
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    riga += '"' + t.toUtf8() + '"';
}

QString Testo(QByteArrayView v) { return cp1252::Decodifica(v.data(), v.size()); }

} // namespace

namespace {
// One flag shared by every caller in the program, not kept per file; it stays as set until
// changed.
bool g_iso = false;
} // namespace

void ImpostaDateIso(bool iso) { g_iso = iso; }
bool DateIso() { return g_iso; }

QString CampoIso(const QString &campo)
{
    // Only texts of 8 to 10 characters with exactly two slashes are tried as dates. "12/3/45" (7
    // characters) or "1/2/3/4" (three slashes) comes back unchanged without parsing.
    if (campo.size() < 8 || campo.size() > 10 || campo.count(QLatin1Char('/')) != 2)
        return campo;
    const std::optional<QDate> d = valori::Data(campo.toLatin1());
    return d ? d->toString(Qt::ISODate) : campo;
}

QByteArray Riga(const QStringList &campi)
{
    QByteArray r;
    for (qsizetype i = 0; i < campi.size(); ++i) {
        if (i > 0)
            r += ',';
        // The ISO rewrite applies to every field, so a text field that holds only a date is
        // rewritten too.
        AccodaCampo(r, g_iso ? CampoIso(campi[i]) : campi[i]);
    }
    return r + "\r\n";
}

QString Data(QByteArrayView valore)
{
    const QByteArrayView v = scansione::Rifila(valore);
    if (const std::optional<QDate> d = valori::Data(v))
        return d->toString(QStringLiteral("dd/MM/yyyy"));
    return Testo(v);
}


QString Importo(QByteArrayView segnato)
{
    if (const std::optional<qint64> c = valori::CentesimiSegnati(segnato))
        return valori::TestoCentesimi(*c);
    return Testo(scansione::Rifila(segnato));
}

QStringList IntestazioneScheda()
{
    return {QStringLiteral("Scheda"),   QStringLiteral("Tipo"),       QStringLiteral("Data"),
            QStringLiteral("Scadenza"), QStringLiteral("Causale"),    QStringLiteral("Pagatore"),
            QStringLiteral("Beneficiario"), QStringLiteral("Categoria"), QStringLiteral("Importo"),
            QStringLiteral("Saldato")};
}

QStringList CampiScheda(const RecordGrezzo &r)
{
    const auto valore = [&r](Campo c) { return Testo(r.Valore(c)); };
    return {QString::number(r.numero),
            Testo(esporta::Tipo(r)),
            Data(r.Intero(Campo::Data)),
            Data(r.Intero(Campo::DataSca)),
            valore(Campo::Causale),
            valore(Campo::Pagatore),
            valore(Campo::Beneficiario),
            valore(Campo::Categoria),
            Importo(r.Intero(Campo::ImportoSegnato)),
            valore(Campo::Saldato)};
}

} // namespace csv
