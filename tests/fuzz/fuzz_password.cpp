// The password file reader on any file: random bytes, lines built from the
// pieces of an INI file, the installed file damaged or torn, byte-order marks,
// files about the length bound. Whatever the file holds, reading leaves it
// byte for byte as it was, finds what a plain reading of the format finds, and
// a value written is read back while every other key keeps its value.
#include "access/crypt.h"
#include "access/password.h"
#include "base/cp1252.h"
#include "base/cartella.h"
#include "base/ini.h"
#include "base/testo.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "archivi.h"
#include "fuzz.h"

using archivi::LeggiFile;

namespace {

const QByteArray kBom = "\xEF\xBB\xBF";
// The bytes the format gives a meaning, NUL and the byte-order mark among them.
constexpr char kSignificativiC[] = "[]=;#\r\n \t\"'\xEF\xBB\xBF\xA0\x85\x00" "AaCcEeOoSsVvLlRr0123456789ABCDEF";
const QByteArray kSignificativi(kSignificativiC, sizeof kSignificativiC - 1);

QByteArray Esadecimale(QRandomGenerator &g, int coppie)
{
    QByteArray b;
    for (int i = 0; i < 2 * coppie; ++i)
        b += "0123456789ABCDEFabcdef"[g.bounded(g.bounded(4) == 0 ? 22 : 16)];
    return b;
}

QByteArray Caso(QRandomGenerator &g, const QByteArray &s)
{
    QByteArray b = s;
    for (char &c : b)
        if (g.bounded(3) == 0)
            c = char(g.bounded(2) ? QChar::toUpper(uchar(c)) : QChar::toLower(uchar(c)));
    return b;
}

// A file of lines made of the pieces an INI file holds.
QByteArray Righe(QRandomGenerator &g)
{
    const QList<QByteArray> fini = {"\r\n", "\n", "\r", "\r\n", "\n\r"};
    QByteArray b = g.bounded(4) == 0 ? kBom : QByteArray();
    const int righe = int(g.bounded(0, 12));
    for (int i = 0; i < righe; ++i) {
        QByteArray r;
        switch (g.bounded(12)) {
        case 0: r = "[" + Caso(g, "Accesso") + "]"; break;
        case 1: r = "  [ " + Caso(g, "accesso") + " ]  ; nota"; break;
        case 2: r = "[" + Caso(g, "Accesso"); break;
        case 3: r = "[Altro]"; break;
        case 4: r = Caso(g, "Valore") + "=" + Esadecimale(g, int(g.bounded(0, 20))); break;
        case 5: r = " \t" + Caso(g, "valore") + " = " + Esadecimale(g, int(g.bounded(0, 8))) + " "; break;
        case 6: r = "Valore=\"" + Esadecimale(g, 3) + (g.bounded(2) ? "\"" : "'"); break;
        case 7: r = QByteArray(g.bounded(2) ? ";" : "#") + " Valore=00"; break;
        case 8: r = g.bounded(2) ? "Altro=x" : "x=1"; break;
        case 9: r = g.bounded(2) ? "=FD" : "Valore"; break;
        case 10: r = fuzz::Casuali(g, int(g.bounded(0, 12))); break;
        default: r = ""; break;
        }
        b += r;
        if (i + 1 < righe || g.bounded(2))
            b += fini[g.bounded(int(fini.size()))];
    }
    return b;
}

QByteArray Input(QRandomGenerator &g, int k, const QByteArray &installato)
{
    if (g.bounded(300) == 0) { // about the length bound
        QByteArray b = "[Accesso]\r\nValore=" + Esadecimale(g, 4) + "\r\n";
        b += QByteArray(int(ini::kDimensioneMassima) - int(b.size()) + int(g.bounded(-2, 3)), g.bounded(2) ? '\n' : ' ');
        return b;
    }
    switch (k % 4) {
    case 0: { // bytes from the ones the format gives a meaning
        QByteArray b;
        const int n = int(g.bounded(0, 200));
        for (int i = 0; i < n; ++i)
            b += g.bounded(8) == 0 ? char(g.bounded(256)) : kSignificativi[g.bounded(int(kSignificativi.size()))];
        return b;
    }
    case 1:
        return Righe(g);
    case 2: { // the installed file, damaged
        QByteArray b = (g.bounded(4) == 0 ? kBom : QByteArray()) + installato;
        fuzz::Muta(g, b, kSignificativi);
        return b;
    }
    default: { // torn: a file cut anywhere
        QByteArray b = g.bounded(2) ? Righe(g) : installato;
        return b.left(int(g.bounded(int(b.size()) + 1)));
    }
    }
}

// A plain reading of the format, apart from the program's reader: lines end at
// CR LF, LF or CR; a leading byte-order mark is no part of them; the first
// section of the name holds the first line of the key; names without case.
QString Riferimento(QByteArray dati, const QString &sezione, const QString &chiave)
{
    if (dati.startsWith(kBom))
        dati.remove(0, 3);
    dati.replace("\r\n", "\n");
    dati.replace('\r', '\n');
    bool dentro = false;
    for (const QByteArray &riga : dati.split('\n')) {
        const QString t = cp1252::Decodifica(riga).trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            if (dentro)
                return {};
            const qsizetype chiusa = t.indexOf(QLatin1Char(']'));
            dentro = t.mid(1, chiusa < 0 ? -1 : chiusa - 1).trimmed().compare(sezione, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!dentro || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype uguale = t.indexOf(QLatin1Char('='));
        if (uguale <= 0 || t.left(uguale).trimmed().compare(chiave, Qt::CaseInsensitive) != 0)
            continue;
        QString v = t.mid(uguale + 1).trimmed();
        for (const QChar q : {QLatin1Char('"'), QLatin1Char('\'')})
            if (v.size() >= 2 && v.startsWith(q) && v.endsWith(q))
                return v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}

// Empty when the reader and the writer behave on the file, else what failed.
QString Verifica(QRandomGenerator &g, const QTemporaryDir &d, const QByteArray &file)
{
    const CartellaProgramma cartella(d.path());
    const QString p = cartella.FilePassword();
    const bool entro = file.size() <= ini::kDimensioneMassima;
    const auto valore = ini::Leggi(p, "Accesso", "Valore");
    if (valore.has_value() != entro)
        return "the length bound";
    if (LeggiFile(p) != file)
        return "changed by reading";
    if (!entro)
        return ini::Scrivi(p, "Accesso", "Valore", "00") || LeggiFile(p) != file ? "written beyond the bound" : QString();
    if (*valore != Riferimento(file, "Accesso", "Valore"))
        return QStringLiteral("read '%1', not '%2'").arg(*valore, Riferimento(file, "Accesso", "Valore"));
    if (valore->contains(QLatin1Char('\n')) || valore->contains(QLatin1Char('\r')))
        return "a line break in the value";

    // The stored password follows from the value.
    const auto memorizzata = password::LeggiMemorizzata(cartella);
    const auto chiaro = DecodePassword(*valore);
    if (memorizzata.has_value() != chiaro.has_value()
        || (chiaro && *memorizzata != testo::Trimmed(*chiaro)))
        return "the stored password";

    // A value written reads back; the other keys keep theirs; the mark stays.
    const QList<QPair<QString, QString>> altre = {{"Altro", "x"}, {"Accesso", "Altro"}, {"altro", "Valore"}};
    QList<QString> prima;
    for (const auto &[s, c] : altre)
        prima << Riferimento(file, s, c);
    const QString nuovo = QString::fromLatin1(Esadecimale(g, int(g.bounded(0, 12)))).toUpper();
    if (!ini::Scrivi(p, "Accesso", "Valore", nuovo)) {
        // Refused only when the new file could pass the bound; then untouched.
        if (file.size() + nuovo.size() + 32 <= ini::kDimensioneMassima)
            return "not written";
        return LeggiFile(p) == file ? QString() : "changed by a refused write";
    }
    const QByteArray scritto = LeggiFile(p);
    if (ini::Leggi(p, "Accesso", "Valore") != nuovo || Riferimento(scritto, "Accesso", "Valore") != nuovo)
        return QStringLiteral("'%1' written, '%2' read").arg(nuovo, ini::Leggi(p, "Accesso", "Valore").value_or("-"));
    for (int i = 0; i < altre.size(); ++i)
        if (Riferimento(scritto, altre[i].first, altre[i].second) != prima[i])
            return QStringLiteral("%1/%2 changed by writing").arg(altre[i].first, altre[i].second);
    if (scritto.startsWith(kBom) != file.startsWith(kBom) || scritto.startsWith(kBom + kBom) != file.startsWith(kBom + kBom))
        return "the byte-order mark";
    const QStringList voci = QDir(d.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (voci != QStringList{"unins000.dll"})
        return "left beside the file: " + voci.join(' ');
    return {};
}

} // namespace

class FuzzPassword : public QObject
{
    Q_OBJECT
private slots:
    void readerOnAnyFile()
    {
        const fuzz::Corsa corsa = fuzz::Impostazioni(20261215, 3000);
        QRandomGenerator g(corsa.seme);
        const QByteArray installato = LeggiFile(FINORDA_PRIMO_FILE_PASSWORD);
        QVERIFY(!installato.isEmpty());
        QTemporaryDir d(fuzz::CartellaDiLavoro());
        QVERIFY(d.isValid());
        const QString p = CartellaProgramma(d.path()).FilePassword();
        int trovati = 0;
        for (int k = 0; k < corsa.iterazioni; ++k) {
            const QByteArray file = Input(g, k, installato);
            QVERIFY(fuzz::Scrivi(p, file));
            const QString errore = Verifica(g, d, file);
            if (!errore.isEmpty())
                QFAIL(qPrintable(QStringLiteral("input %1 (%2 bytes, kept in %3): %4")
                                     .arg(k).arg(file.size()).arg(fuzz::Conserva("password", corsa.seme, k, file), errore)));
            if (!Riferimento(file, "Accesso", "Valore").isEmpty())
                ++trovati;
            if ((k + 1) % 50000 == 0)
                qInfo("%d inputs", k + 1);
        }
        qInfo("%d files held a value", trovati);
        QVERIFY(trovati > corsa.iterazioni / 10);
    }
};

QTEST_APPLESS_MAIN(FuzzPassword)
#include "fuzz_password.moc"
