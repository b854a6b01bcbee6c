#pragma once
// An independent model of the list rules, written from the rules themselves
// on decoded text (QString), never from the program's byte-level code: the
// expected values of the list, due-payment, find, export and primanota tests.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "archivi.h"

namespace modello {

// Windows-1252, byte by byte; the five undefined bytes stand for the control
// characters of the same code.
inline QString Decodifica(const QByteArray &b)
{
    static const char16_t alti[32] = {0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F,
                                      0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
    QString s;
    for (char c : b) {
        const auto u = static_cast<unsigned char>(c);
        s += QChar(u >= 0x80 && u < 0xA0 ? alti[u - 0x80] : char16_t(u));
    }
    return s;
}

inline QString Rifila(const QString &s)
{
    QString r = s;
    while (!r.isEmpty() && r.front().unicode() <= 32)
        r.remove(0, 1);
    while (!r.isEmpty() && r.back().unicode() <= 32)
        r.chop(1);
    return r;
}

inline QString Colonna(const QString &s, int n) { return s.leftJustified(n, QLatin1Char(' '), true); }

inline QString Minuscole(const QString &s)
{
    QString r;
    for (QChar c : s)
        r += (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() | 0x20) : c;
    return r;
}

inline QString Maiuscole(const QString &s)
{
    QString r;
    for (QChar c : s)
        r += (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() & ~0x20) : c;
    return r;
}

// A card as the list rules see it: every field decoded (not trimmed).
using Scheda = QMap<QString, QString>;

inline Scheda DaRecord(const QByteArray &rec)
{
    Scheda s;
    for (const auto &[nome, cap] : archivi::kCampi) {
        const int o = archivi::Offset(nome);
        const int len = std::min<int>(static_cast<unsigned char>(rec[o]), cap);
        s[QString::fromLatin1(nome)] = Decodifica(rec.mid(o + 1, len));
    }
    return s;
}

inline QList<Scheda> DaArchivio(const QByteArray &archivio)
{
    QList<Scheda> l;
    for (qsizetype p = 0; p + archivi::kRecord <= archivio.size(); p += archivi::kRecord)
        l << DaRecord(archivio.mid(p, archivi::kRecord));
    return l;
}

inline QString V(const Scheda &s, const char *campo) { return Rifila(s.value(QString::fromLatin1(campo))); }

// The line of the due-payments and find lists.
inline QString RigaScadenza(const Scheda &s)
{
    return Colonna(V(s, "Causale"), 40) + "  Scad. " + Colonna(V(s, "DataSca"), 10) + "  Da: "
        + Colonna(V(s, "Pagatore"), 30) + "  A: " + Colonna(V(s, "Beneficiario"), 30) + "  Importo: "
        + V(s, "ImportoSegnato");
}

// Control characters shown as escapes on a terminal: \n \r \t, the other
// C0 controls, DEL and the C1 controls as \xHH.
inline QString Visibile(const QString &s)
{
    QString r;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u == '\n')
            r += "\\n";
        else if (u == '\r')
            r += "\\r";
        else if (u == '\t')
            r += "\\t";
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            r += QString("\\x%1").arg(u, 2, 16, QChar('0')).toUpper().replace("\\X", "\\x");
        else
            r += c;
    }
    return r;
}

// The list order: whole text by character code, a..z as capitals; stable.
inline QStringList Ordinate(QStringList righe)
{
    std::stable_sort(righe.begin(), righe.end(),
                     [](const QString &a, const QString &b) { return Maiuscole(a) < Maiuscole(b); });
    return righe;
}

// "d/m/yyyy" with one or two digits for day and month.
inline std::optional<QDate> Data(const QString &t)
{
    const QStringList p = Rifila(t).split(QLatin1Char('/'));
    if (p.size() != 3 || p[0].isEmpty() || p[0].size() > 2 || p[1].isEmpty() || p[1].size() > 2 || p[2].size() != 4)
        return std::nullopt;
    for (const QString &x : p)
        for (QChar c : x)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
    const QDate d(p[2].toInt(), p[1].toInt(), p[0].toInt());
    if (!d.isValid() || d.year() < 1)
        return std::nullopt;
    return d;
}

// The due-payments summary of an archive, in list order.
// Cards left out of the due list: not settled with a due date or notice days
// that cannot be read, or due with a settled flag that is neither "Sì" nor "No".
inline int ScadenzeEscluse(const QList<Scheda> &schede, const QDate &oggi)
{
    int fuori = 0;
    for (const Scheda &s : schede) {
        const QString saldato = V(s, "Saldato");
        if (saldato == QStringLiteral("S\u00EC"))
            continue;
        const auto scad = Data(V(s, "DataSca"));
        bool ok = scad.has_value();
        const QString p = V(s, "Preavviso");
        QString cifre = p;
        if (cifre.startsWith('+') || cifre.startsWith('-'))
            cifre.remove(0, 1);
        ok = ok && !cifre.isEmpty();
        for (QChar c : cifre)
            ok = ok && c.isDigit() && c.unicode() < 128;
        if (!ok)
            ++fuori;
        else if (scad->addDays(-p.toInt()) <= oggi && saldato != QStringLiteral("No"))
            ++fuori;
    }
    return fuori;
}

inline QStringList Scadenze(const QList<Scheda> &schede, const QDate &oggi)
{
    QStringList righe;
    for (const Scheda &s : schede) {
        if (V(s, "Saldato") == QStringLiteral("S\u00EC"))
            continue; // a settled card is never due, whatever its dates
        const auto scad = Data(V(s, "DataSca"));
        if (!scad)
            continue;
        const QString p = V(s, "Preavviso");
        QString cifre = p;
        if (cifre.startsWith('+') || cifre.startsWith('-'))
            cifre.remove(0, 1);
        bool ok = !cifre.isEmpty();
        for (QChar c : cifre)
            ok = ok && c.isDigit() && c.unicode() < 128;
        if (!ok)
            continue;
        if (scad->addDays(-p.toInt()) > oggi)
            continue;
        if (V(s, "Saldato") != QStringLiteral("No"))
            continue;
        righe << RigaScadenza(s);
    }
    return Ordinate(righe);
}

// Finding movements: filters in the order Data, DataSca, Causale,
// Promemoria, Pagatore, Categoria, Beneficiario, Ricevuta, Tariffa, Note.
inline QStringList Trova(const QList<Scheda> &schede, const QStringList &filtri)
{
    static const char *const campi[10] = {"Data",     "DataSca",      "Causale",  "Promemoria", "Pagatore",
                                          "Categoria", "Beneficiario", "Ricevuta", "Tariffa",    "Note"};
    int richiesti = 0;
    for (const QString &f : filtri)
        richiesti += Rifila(f).isEmpty() ? 0 : 1;
    QStringList righe;
    for (const Scheda &s : schede) {
        int punti = 0;
        for (int i = 0; i < 10; ++i) {
            const QString f = filtri.value(i);
            if (!f.isEmpty() && Minuscole(s.value(QString::fromLatin1(campi[i]))).contains(Minuscole(f)))
                ++punti;
        }
        if (punti >= richiesti)
            righe << RigaScadenza(s);
    }
    return Ordinate(righe);
}

// Windows-1252 encoding, the inverse of Decodifica; "?" for the rest.
inline QByteArray Codifica(const QString &s)
{
    static const QMap<char16_t, char> inversa = [] {
        QMap<char16_t, char> m;
        for (int i = 0; i < 256; ++i)
            m[Decodifica(QByteArray(1, char(i))).at(0).unicode()] = char(i);
        return m;
    }();
    QByteArray b;
    for (QChar c : s)
        b += inversa.value(c.unicode(), '?');
    return b;
}

// The export document of a list of grid rows (each 20 cells, columns 1 to 20).
inline QByteArray Documento(const QList<QStringList> &righe)
{
    QStringList pezzi = {
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
        "xmlns=\"http://www.w3.org/TR/REC-html40\">",
        "<head>", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
        "<!--[if gte mso 9]><xml>", "<x:ExcelWorkbook>", "<x:ExcelWorksheets>", "<x:ExcelWorksheet>",
        "<x:Name>Riepilogo annuale movimenti</x:Name>", "<x:WorksheetOptions>", "<x:Selected/>", "<x:Panes>",
        "<x:Pane>", "<x:Number>1</x:Number>", "<x:ActiveRow>3</x:ActiveRow>", "</x:Pane>", "</x:Panes>",
        "<x:ProtectContents>False</x:ProtectContents>", "<x:ProtectObjects>False</x:ProtectObjects>",
        "<x:ProtectScenarios>False</x:ProtectScenarios>", "</x:WorksheetOptions>", "</x:ExcelWorksheet>",
        "</x:ExcelWorksheets>", "</x:ExcelWorkbook>", "</xml><![endif]-->", "</head>", "<body>", "<table x:str>",
        "<tr>"};
    const QList<QPair<QString, int>> intestazioni = {
        {"Tipo movimento", 150}, {"Data operazione", 180}, {"Causale", 300}, {"Promemoria", 300},
        {"Data scadenza", 180}, {"Giorni preavviso", 150}, {"Importo in euro", 150}, {"Pagatore", 250},
        {"Recapito", 250}, {"Codice fiscale", 200}, {"Partita IVA", 180}, {"Categoria", 250}, {"E-mail", 250},
        {QString::fromUtf8("Modalità pagamento"), 250}, {"Beneficiario", 250}, {"Recapito", 250},
        {"CRO o Ricevuta n.", 250}, {"Note", 300}, {"Tariffa applicata", 250}, {"Saldato", 120}};
    for (const auto &[t, w] : intestazioni)
        pezzi << QString("<td style=\"text-align: left; font-weight: bold;\" width=%1>%2</td>").arg(w).arg(t);
    pezzi << "</tr>";
    for (const QStringList &r : righe) {
        pezzi << "<tr>";
        for (const QString &c : r) {
            QString t = Rifila(c);
            t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
            pezzi << "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">" + t + "</td>";
        }
        pezzi << "</tr>";
    }
    pezzi << "</table>" << "</body>" << "</html>";
    return Codifica(pezzi.join(QString()));
}

// The grid row of a card, columns 1 to 20.
inline QStringList RigaGriglia(const Scheda &s)
{
    const QString e = V(s, "Entrata");
    QStringList r{e == QString::fromUtf8("Sì") ? "Entrata" : e == "No" ? "Uscita" : ""};
    for (const char *c : {"Data", "Causale", "Promemoria", "DataSca", "Preavviso", "ImportoSegnato", "Pagatore",
                          "RecapitoPag", "CodFisc", "PartitaIva", "Categoria", "Email", "Pagamento", "Beneficiario",
                          "RecapitoBen", "Ricevuta", "Note", "Tariffa", "Saldato"})
        r << V(s, c);
    return r;
}

// The primanota, step by step as the rules tell it.
struct Primanota {
    QStringList righe;
    QString entrate, uscite, bilancio, intervallo;
    bool completo = true;
};

// The five completion steps of a total, then " €".
inline QString CompletaTotale(QString t)
{
    if (!t.contains(','))
        t += ",00";
    if (Rifila(t) == ",")
        t = "0,00";
    if (t.startsWith(','))
        t = "0" + Rifila(t);
    if (t.endsWith(','))
        t = Rifila(t) + "00";
    if (t.size() >= 2 && t[t.size() - 2] == ',' && t.back() >= '0' && t.back() <= '9')
        t = Rifila(t) + "0";
    return Rifila(t) + QString::fromUtf8(" €");
}

// General format of a sum, for the ordinary range of amounts: 15 significant
// digits, no trailing zeros, comma.
inline QString Generale(double x)
{
    return QString::number(x, 'g', 15).replace('.', ',');
}

// A total in euro and cents: the sum of cents, "-1234,56 €".
inline QString TotaleInEuro(long long centesimi)
{
    const QString segno = centesimi < 0 ? "-" : "";
    const unsigned long long v = centesimi < 0 ? 0ULL - (unsigned long long)centesimi : (unsigned long long)centesimi;
    return segno + QString::number(v / 100) + "," + QString::number(v % 100).rightJustified(2, '0')
           + QString::fromUtf8(" €");
}

inline Primanota CalcolaPrimanota(const QList<Scheda> &schede, const QString &causale, const QDate &dal,
                                  const QDate &al)
{
    Primanota p;
    const bool filtro = !Rifila(causale).isEmpty();
    long long entrate = 0, uscite = 0, bilancio = 0; // cents
    for (const Scheda &s : schede) {
        if (filtro && !Minuscole(s.value("Causale")).contains(Minuscole(causale)))
            continue;
        // A card whose date or signed amount cannot be read is left out.
        const auto d = Data(V(s, "Data"));
        if (!d)
            continue;
        if (*d < dal || *d > al)
            continue;
        const QString segnato = V(s, "ImportoSegnato");
        const QString tipo = segnato.startsWith('+') ? "ENTRATA  " : segnato.startsWith('-') ? "USCITA   " : "";
        if (tipo.isEmpty())
            continue;
        // The amount: sign, digits, comma and decimals; exactly to long double.
        QString numero = segnato;
        bool forma = !numero.isEmpty() && !numero.contains('.');
        numero.replace(',', '.');
        int cifre = 0;
        for (int i = 0; i < numero.size(); ++i) {
            const QChar c = numero[i];
            if (c.isDigit())
                ++cifre;
            else if (!((c == '+' || c == '-') && i == 0) && c != '.')
                forma = false;
        }
        if (!forma || cifre == 0 || numero.count('.') > 1)
            continue;
        p.righe << tipo + Colonna(V(s, "Causale"), 40) + "  Data: " + Colonna(V(s, "Data"), 10) + "  Da: "
                       + Colonna(V(s, "Pagatore"), 28) + "  A: " + Colonna(V(s, "Beneficiario"), 28)
                       + "  Importo: " + segnato;
        const long long v = std::llroundl(std::strtold(numero.toLatin1().constData(), nullptr) * 100.0L);
        if (tipo.startsWith('E'))
            entrate += v;
        else if (tipo.startsWith('U'))
            uscite += v;
        bilancio += v;
    }
    if (!p.completo) {
        p.entrate = p.uscite = p.bilancio = "0,00";
        p.intervallo = "Dal gg/mm/aaaa al gg/mm/aaaa";
        return p;
    }
    p.entrate = TotaleInEuro(entrate);
    p.uscite = TotaleInEuro(uscite);
    p.bilancio = TotaleInEuro(bilancio);
    p.intervallo = "Dal   " + dal.toString("dd/MM/yyyy") + "   al   " + al.toString("dd/MM/yyyy");
    return p;
}

inline QStringList StampaPrimanota(const Primanota &p)
{
    return p.righe + QStringList{"- - - - - - - - - - - - - - - -", "INTERVALLO SELEZIONATO :      " + p.intervallo,
                                 "TOTALE ENTRATE :              " + p.entrate,
                                 "TOTALE USCITE :               " + p.uscite,
                                 "BILANCIO ENTRATE E USCITE :   " + p.bilancio};
}

} // namespace modello
