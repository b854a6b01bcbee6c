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
inline QStringList Scadenze(const QList<Scheda> &schede, const QDate &oggi)
{
    QStringList righe;
    for (const Scheda &s : schede) {
        const auto scad = Data(V(s, "DataSca"));
        if (!scad)
            break;
        const QString p = V(s, "Preavviso");
        QString cifre = p;
        if (cifre.startsWith('+') || cifre.startsWith('-'))
            cifre.remove(0, 1);
        bool ok = !cifre.isEmpty();
        for (QChar c : cifre)
            ok = ok && c.isDigit() && c.unicode() < 128;
        if (!ok)
            break;
        if (scad->addDays(-p.toInt()) > oggi)
            continue;
        if (V(s, "Saldato") != QStringLiteral("No"))
            continue;
        righe << RigaScadenza(s);
    }
    return Ordinate(righe);
}

} // namespace modello
