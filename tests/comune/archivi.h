#pragma once
// One archive builder for every test: records written byte by byte, apart from
// the program's own encoder, as another program that declares the record
// natively would write them.
#include <QByteArray>
#include <QFile>
#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <array>
#include <initializer_list>
#include <utility>

namespace archivi {

inline constexpr int kRecord = 3414;

// Field names and capacities in record order.
inline constexpr std::array<std::pair<const char *, int>, 28> kCampi{{
    {"Entrata", 2}, {"Uscita", 2}, {"Data", 10}, {"Causale", 250}, {"Promemoria", 250},
    {"DataSca", 10}, {"Preavviso", 3}, {"Importo", 15}, {"ImportoSegnato", 15},
    {"Pagatore", 50}, {"RecapitoPag", 50}, {"CodFisc", 16}, {"PartitaIva", 11},
    {"Categoria", 50}, {"Email", 50}, {"Pagamento", 250}, {"Beneficiario", 50},
    {"RecapitoBen", 50}, {"Ricevuta", 250}, {"Note", 250}, {"Tariffa", 250}, {"Saldato", 2},
    {"File01", 250}, {"File02", 250}, {"File03", 250}, {"Desc01", 250}, {"Desc02", 250},
    {"Desc03", 250}}};

// Byte offset of a field's length byte.
inline int Offset(const char *nome)
{
    int o = 0;
    for (const auto &[n, cap] : kCampi) {
        if (QByteArray(n) == nome)
            return o;
        o += cap + 1;
    }
    return -1;
}

// A record from its 28 values (Windows-1252 bytes), filler bytes after every text.
inline QByteArray RecordNativo(const QList<QByteArray> &valori, char riempitivo = '\0')
{
    QByteArray r;
    for (int i = 0; i < 28; ++i) {
        const int cap = kCampi[i].second;
        const QByteArray v = valori.value(i).left(cap);
        r += char(v.size());
        r += v;
        r += QByteArray(cap - v.size(), riempitivo);
    }
    return r;
}

// A record from named values; every other field is empty.
inline QByteArray Record(std::initializer_list<std::pair<const char *, QByteArray>> campi,
                         char riempitivo = '\0')
{
    QList<QByteArray> v(28);
    for (const auto &[nome, valore] : campi)
        for (int i = 0; i < 28; ++i)
            if (QByteArray(kCampi[i].first) == nome)
                v[i] = valore;
    return RecordNativo(v, riempitivo);
}

// Every field of a full sample card; the causale ends with n.
inline QList<QByteArray> ValoriEsempio(int n)
{
    QList<QByteArray> v;
    v << "S\xEC" << "No" << "07/03/2021" << "Affitto \xE0 \xE8 \xE9 \xEC \xF2 \xF9 \x80 " + QByteArray::number(n)
      << "  promemoria  " << "31/03/2021" << "5" << "1250,00" << "+1250,00" << "Mario Rossi" << "Via Po 1"
      << "RSSMRA80A01H501U" << "01234560587" << "Casa" << "m@example.it" << "Bonifico" << "Luigi Bianchi"
      << "Roma" << "CRO 123" << "note" << "tariffa" << "No" << "a.pdf" << "b.pdf" << "" << "Contratto" << ""
      << "fine";
    return v;
}

// A varied card for random tests: causali, names and notes drawn from short
// lists with capitals, blanks and accented letters, dates around `oggi`, signed
// amounts in cents, settled or not; now and then a text with & < > or a
// control character, and fields padded with blanks as another program might
// leave them.
inline QByteArray RecordCasuale(QRandomGenerator &g, const QDate &oggi)
{
    const auto scegli = [&](const QList<QByteArray> &l) { return l[g.bounded(int(l.size()))]; };
    const auto data = [&](int da, int a) { return oggi.addDays(g.bounded(da, a + 1)).toString("dd/MM/yyyy").toLatin1(); };
    const QList<QByteArray> causali = {"Affitto", "affitto ufficio", "AFFITTO", "Aff\xECtto", "Luce", "luce e gas",
                                       "Bollette", "Caff\xE8 & Co.", "Quota <soci>", " Stipendio", "\x80 rimborso",
                                       "Manutenzione caldaia", "Zucchero", "_varie", "\xC8 tutto"};
    const QList<QByteArray> nomi = {"Rossi", "Mario ROSSI", "Bianchi", "Nicol\xF2 Verdi", "", "  Neri  ",
                                    "Societ\xE0 \x93" "Alfa\x94", "Rossi & Figli", "gialli\tsrl"};
    const bool entrata = g.bounded(2) == 0;
    const qint64 centesimi = g.bounded(1, 2000000);
    const QByteArray importo = QByteArray::number(centesimi / 100) + "," + QByteArray::number(centesimi % 100).rightJustified(2, '0');
    const int preavviso = g.bounded(0, 16);
    return Record({{"Entrata", entrata ? "S\xEC" : "No"},
                   {"Uscita", entrata ? "No" : "S\xEC"},
                   {"Data", data(-200, 60)},
                   {"Causale", scegli(causali)},
                   {"Promemoria", scegli({"", "rata 1/03/", "ROSSI chiede", "nota \xE8"})},
                   {"DataSca", data(-40, 40)},
                   {"Preavviso", g.bounded(10) == 0 ? " " + QByteArray::number(preavviso) : QByteArray::number(preavviso)},
                   {"Importo", importo},
                   {"ImportoSegnato", (entrata ? "+" : "-") + importo},
                   {"Pagatore", scegli(nomi)},
                   {"Categoria", scegli({"Casa", "casa", "Ufficio", ""})},
                   {"Beneficiario", scegli(nomi)},
                   {"Ricevuta", scegli({"CRO 123", "cro 77", "", "Ricevuta n. 5"})},
                   {"Note", scegli({"", "urgente", "Urgente!", "</table>", "vedi \xE8"})},
                   {"Tariffa", scegli({"", "T1", "t2"})},
                   {"PartitaIva", "01234560587"},
                   {"Saldato", scegli({"No", "No", "S\xEC", "no", " No "})}},
                  char(g.bounded(256)));
}

inline bool ScriviFile(const QString &p, const QByteArray &b)
{
    QFile f(p);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

inline QByteArray LeggiFile(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A field read straight from the bytes of an archive, apart from the program's reader.
inline QByteArray CampoGrezzo(const QByteArray &archivio, int scheda, const char *nome)
{
    const int base = (scheda - 1) * kRecord + Offset(nome);
    return archivio.mid(base + 1, static_cast<unsigned char>(archivio[base]));
}

} // namespace archivi
