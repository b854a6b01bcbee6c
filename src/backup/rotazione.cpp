#include "backup/rotazione.h"

#include "backup/filecopie.h"
#include "backup/motore.h"
#include "backup/nomi.h"
#include "backup/registro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <tuple>

namespace copie {

std::vector<bool> DaTenere(const QList<QDateTime> &automatiche, const QDate &oggi, const QStringList &gruppi)
{
    std::vector<bool> tenere(size_t(automatiche.size()), false);
    const auto giorno = [&](qsizetype i) { return std::min(automatiche[i].date(), oggi); };
    const auto momento = [&](qsizetype i) {
        return automatiche[i].date() > oggi ? QDateTime(oggi, QTime(23, 59, 59)) : automatiche[i];
    };
    // The newest copy of each group and week, and of each group and month, by its index.
    using Chiave = std::tuple<QString, int, int>;
    std::map<Chiave, qsizetype> settimane, mesi;
    const auto piuRecente = [&](std::map<Chiave, qsizetype> &insiemi, std::pair<int, int> periodo, qsizetype i) {
        const Chiave chiave{i < gruppi.size() ? gruppi[i] : QString(), periodo.first, periodo.second};
        const auto g = insiemi.find(chiave);
        if (g == insiemi.end() || momento(g->second) < momento(i))
            insiemi[chiave] = i;
    };
    const QDate limiteGiorni = oggi.addDays(-13); // today and the 13 days before
    const QDate limiteSettimane = oggi.addDays(-13 - 8 * 7);
    const QDate limiteMesi = oggi.addMonths(-12);
    for (qsizetype i = 0; i < automatiche.size(); ++i) {
        const QDate d = giorno(i);
        if (d >= limiteGiorni) {
            tenere[size_t(i)] = true;
        } else if (d >= limiteSettimane) {
            int annoSettimana = 0;
            const int settimana = d.weekNumber(&annoSettimana);
            piuRecente(settimane, {annoSettimana, settimana}, i);
        } else if (d >= limiteMesi) {
            piuRecente(mesi, {d.year(), d.month()}, i);
        }
    }
    for (const auto &g : settimane)
        tenere[size_t(g.second)] = true;
    for (const auto &g : mesi)
        tenere[size_t(g.second)] = true;
    return tenere;
}

QStringList Ruota(const QString &cartellaCopie, const QDate &oggi)
{
    Registro registro = Registro::Leggi(cartellaCopie);
    QStringList nomi, gruppi;
    QList<QDateTime> quando;
    for (const QString &n : Nomi(cartellaCopie)) {
        const auto d = LeggiNome(n);
        if (!d || d->tipo != Tipo::Automatica)
            continue;
        QString gruppo = d->anno;
        if (gruppo.isEmpty()) {
            // Named before the year went into names: its year as recorded,
            // or else learnt once from its first member and recorded.
            const auto anni = registro.Anni(n);
            if (anni && anni->size() == 1) {
                gruppo = anni->first();
            } else if (!anni) {
                gruppo = AnnoDelPrimoMembro(file::Unisci(cartellaCopie, n));
                if (!gruppo.isEmpty())
                    registro.SegnaAnno(n, gruppo);
            }
            if (gruppo.isEmpty())
                continue; // kept: which year it holds is not known
        }
        QDateTime q = d->quando;
        if (q.date() > oggi) {
            // Named by a clock that ran ahead: made, as far as the rotation
            // can tell, the first day it was seen so.
            const std::optional<QDate> vista = registro.Vista(n);
            if (!vista || *vista > oggi)
                registro.SegnaVista(n, oggi);
            q = QDateTime(registro.Vista(n).value_or(oggi), QTime(0, 0));
        }
        nomi << n;
        quando << q;
        gruppi << gruppo;
    }
    const std::vector<bool> tenere = DaTenere(quando, oggi, gruppi);
    QStringList tolte;
    for (qsizetype i = 0; i < nomi.size(); ++i)
        if (!tenere[size_t(i)] && QFile::remove(file::Unisci(cartellaCopie, nomi[i]))) {
            tolte << nomi[i];
            registro.Togli(nomi[i]);
        }
    registro.Scrivi();
    // What a copy stopped midway (the program killed, the machine off) left
    // behind: a copy never takes days.
    const QFileInfoList parziali = QDir(cartellaCopie).entryInfoList({QStringLiteral(".Finorda-copia-*.parziale")},
                                                                     QDir::Files | QDir::Hidden);
    for (const QFileInfo &f : parziali)
        if (f.lastModified().date() < oggi.addDays(-2) && QFile::remove(f.filePath()))
            tolte << f.fileName();
    return tolte;
}

} // namespace copie
