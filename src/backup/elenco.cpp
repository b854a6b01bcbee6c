/*
 * Lists a folder's copies with their verdicts, checks one copy, deletes one, and turns a verdict
 * or a size into text. `Elenco` works in two passes. The first takes each name from `Nomi`, keeps
 * a recorded verdict as it is under `Controllo::Nuove`, and queues every other copy with its size
 * added to a running total. The second reads the queued copies one by one through `Esamina` and
 * records each result. The folder's record is then limited to the listed names and written back,
 * and `Verifica` and `Elimina` also update that record.
 */
#include "backup/elenco.h"

#include "backup/filecopie.h"
#include "backup/registro.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace copie {

QList<InfoCopia> Elenco(const QString &cartellaCopie, const Avanzamento &avanzamento, Controllo controllo)
{
    const QStringList nomi = Nomi(cartellaCopie);
    Registro registro = Registro::Leggi(cartellaCopie);
    QList<InfoCopia> elenco;
    QList<qsizetype> daLeggere;
    qint64 totale = 0;
    for (const QString &n : nomi) {
        const QString percorso = file::Unisci(cartellaCopie, n);
        const std::optional<InfoCopia> noto = registro.Verdetto(percorso);
        if (noto && controllo == Controllo::Nuove) {
            elenco << *noto;
            continue;
        }
        // Until it is read: its recorded verdict, if any (kept when the
        // check is stopped first), or none.
        InfoCopia info;
        if (noto) {
            info = *noto;
        } else {
            info.percorso = percorso;
            info.nome = n;
            info.dati = *LeggiNome(n);
            info.dimensione = QFileInfo(percorso).size();
            info.difetto = QStringLiteral("non controllata");
        }
        // The index is taken before the append, so it points at the entry added just below.
        daLeggere << elenco.size();
        totale += info.dimensione;
        elenco << info;
    }
    qint64 prima = 0;
    bool fermato = false;
    for (qsizetype i : daLeggere) {
        if (fermato)
            break;
        // Progress runs over all the copies being read: the bytes of the copies already read are
        // added in front and the per-copy total is ignored. With copies of 100 and 50 bytes, the
        // total is 150, and 20 bytes into the second copy this reports 120 of 150.
        const Avanzamento parte = [&](qint64 fatti, qint64) {
            fermato = avanzamento && !avanzamento(prima + fatti, totale);
            return !fermato;
        };
        const qint64 dimensione = elenco[i].dimensione;
        const InfoCopia letta = Esamina(elenco[i].percorso, parte);
        // A copy stopped midway keeps its earlier entry and is not recorded, and the copies after
        // it are not read.
        if (fermato)
            break;
        elenco[i] = letta;
        registro.Segna(letta);
        // The offset grows by the listed size, the same value that went into `totale`.
        prima += dimensione;
    }
    registro.Limita(nomi);
    registro.Scrivi();
    return elenco;
}

InfoCopia Verifica(const QString &percorso, const Avanzamento &avanzamento)
{
    const InfoCopia info = Esamina(percorso, avanzamento);
    // A stopped check has no valid `controllata`, so it is returned but never recorded.
    if (info.controllata.isValid())
        Registra(info);
    return info;
}

bool Elimina(const QString &percorso, QString &errore)
{
    const QFileInfo f(percorso);
    // A copy's name with nothing behind it gets "non esiste". `exists` follows links, so a
    // dangling symlink falls through to the next test and is refused there as not a copy, like any
    // other name, non-file or link.
    if (LeggiNome(f.fileName()) && !f.exists() && !f.isSymLink()) {
        errore = QStringLiteral("Impossibile eliminare la copia %1: non esiste.").arg(f.fileName());
        return false;
    }
    if (!LeggiNome(f.fileName()) || !f.isFile() || f.isSymLink()) {
        errore = QStringLiteral("%1 non è una copia.").arg(f.fileName());
        return false;
    }
    if (!QFile::remove(percorso)) {
        errore = QStringLiteral("Impossibile eliminare la copia %1: %2.").arg(f.fileName(), file::Sistema());
        return false;
    }
    // The record is touched only once the file is gone; a failed removal leaves it as it was.
    Registro registro = Registro::Leggi(f.absolutePath());
    registro.Togli(f.fileName());
    registro.Scrivi();
    return true;
}

QString TestoStato(const InfoCopia &copia)
{
    if (!copia.controllata.isValid())
        return QStringLiteral("non controllata");
    return copia.integra ? QStringLiteral("integra") : QStringLiteral("danneggiata");
}

QString TestoDimensione(qint64 byte)
{
    // Each step divides by 1024, and the loop stops at TB. For 3,500,000 bytes: 3417.97 KB, then
    // 3.34 MB, shown as "3,3 MB" with a decimal comma.
    if (byte < 1024)
        return QStringLiteral("%1 byte").arg(byte);
    const char *unita[] = {"KB", "MB", "GB", "TB"};
    double v = double(byte) / 1024.0;
    int u = 0;
    while (v >= 1024.0 && u < 3) {
        v /= 1024.0;
        ++u;
    }
    return QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char(' ')
           + QLatin1String(unita[u]);
}

} // namespace copie
