#pragma once
// What every fuzz run shares: the seed and the number of inputs, fixed unless
// the environment says otherwise and always printed, so that any failure can be
// run again; the failing input kept on disk.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <QtGlobal>

namespace fuzz {

struct Corsa {
    quint32 seme;
    int iterazioni;
};

// FINORDA_FUZZ_SEME and FINORDA_FUZZ_ITERAZIONI, or the defaults.
inline Corsa Impostazioni(quint32 seme, int iterazioni)
{
    bool ok = false;
    const quint32 s = qEnvironmentVariable("FINORDA_FUZZ_SEME").toUInt(&ok);
    if (ok)
        seme = s;
    const int n = qEnvironmentVariableIntValue("FINORDA_FUZZ_ITERAZIONI", &ok);
    if (ok && n > 0)
        iterazioni = n;
    qInfo("seme casuale: %u, input: %d (FINORDA_FUZZ_SEME, FINORDA_FUZZ_ITERAZIONI)", seme, iterazioni);
    return {seme, iterazioni};
}

// Where a run keeps its files: a file system in memory when the machine has
// one, since a run writes (and syncs) thousands of files; else the temporary
// folder.
inline QString CartellaDiLavoro()
{
    const QFileInfo memoria(QStringLiteral("/dev/shm"));
    const QString base = memoria.isDir() && memoria.isWritable() ? memoria.filePath() : QDir::tempPath();
    qInfo("files in %s", qPrintable(base));
    return base + QStringLiteral("/finorda-fuzz-XXXXXX");
}

// Writes an input as a new file (never by truncating the old one, which some
// file systems flush to disk at once).
inline bool Scrivi(const QString &p, const QByteArray &dati)
{
    QFile::remove(p);
    QFile f(p);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(dati) == dati.size();
}

// Keeps a failing input beside the test, named after the run and the input.
inline QString Conserva(const char *nome, quint32 seme, int k, const QByteArray &dati)
{
    const QString p = QDir::current().filePath(QStringLiteral("%1-%2-%3.bin").arg(QLatin1String(nome)).arg(seme).arg(k));
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(dati);
    return p;
}

inline QByteArray Casuali(QRandomGenerator &g, int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(g.bounded(256));
    return b;
}

// Small changes to a valid input: bytes overwritten, inserted or removed.
inline void Muta(QRandomGenerator &g, QByteArray &b, const QByteArray &alfabeto = {})
{
    const int volte = int(g.bounded(1, 9));
    for (int v = 0; v < volte; ++v) {
        const char c = !alfabeto.isEmpty() && g.bounded(2) ? alfabeto[g.bounded(int(alfabeto.size()))]
                                                            : char(g.bounded(256));
        const int dove = b.isEmpty() ? 0 : int(g.bounded(int(b.size())));
        switch (g.bounded(4)) {
        case 0:
        case 1:
            if (!b.isEmpty())
                b[dove] = c;
            break;
        case 2:
            b.insert(dove, c);
            break;
        default:
            if (!b.isEmpty())
                b.remove(dove, int(g.bounded(1, 4)));
            break;
        }
    }
}

} // namespace fuzz
