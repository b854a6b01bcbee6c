#include "access/inifile.h"

#include "archive/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace ini {
namespace {

struct Riga {
    QByteArray testo; // without the line end
    QByteArray fine;  // "\r\n", "\n", "\r" or empty for the last line
};

std::vector<Riga> Righe(const QByteArray &dati)
{
    std::vector<Riga> r;
    qsizetype i = 0;
    while (i < dati.size()) {
        qsizetype j = i;
        while (j < dati.size() && dati[j] != '\n' && dati[j] != '\r')
            ++j;
        Riga riga{dati.mid(i, j - i), {}};
        if (j < dati.size()) {
            const qsizetype k = (dati[j] == '\r' && j + 1 < dati.size() && dati[j + 1] == '\n') ? 2 : 1;
            riga.fine = dati.mid(j, k);
            j += k;
        }
        r.push_back(riga);
        i = j;
    }
    return r;
}

QString Testo(const QByteArray &b) { return cp1252::Decodifica(b).trimmed(); }

bool NomeSezione(const Riga &r, QString *nome)
{
    const QString t = Testo(r.testo);
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype fine = t.indexOf(QLatin1Char(']'));
    *nome = (fine < 0 ? t.mid(1) : t.mid(1, fine - 1)).trimmed();
    return true;
}

// Key name of a "key=value" line, or empty.
QString NomeChiave(const Riga &r)
{
    const QString t = Testo(r.testo);
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return {};
    const qsizetype uguale = t.indexOf(QLatin1Char('='));
    return uguale <= 0 ? QString() : t.left(uguale).trimmed();
}

struct Posto {
    int sezione = -1; // line of the section header
    int ultima = -1;  // last non-blank line of the section
    int chiave = -1;  // line of the key
};

Posto Trova(const std::vector<Riga> &righe, const QString &sezione, const QString &chiave)
{
    Posto p;
    bool dentro = false;
    for (int i = 0; i < static_cast<int>(righe.size()); ++i) {
        QString nome;
        if (NomeSezione(righe[i], &nome)) {
            if (dentro)
                break; // only the first section of that name counts
            dentro = nome.compare(sezione, Qt::CaseInsensitive) == 0;
            if (dentro)
                p.sezione = p.ultima = i;
            continue;
        }
        if (!dentro)
            continue;
        if (!Testo(righe[i].testo).isEmpty())
            p.ultima = i;
        if (p.chiave < 0 && NomeChiave(righe[i]).compare(chiave, Qt::CaseInsensitive) == 0)
            p.chiave = i;
    }
    return p;
}

} // namespace

QString Leggi(const QString &percorso, const QString &sezione, const QString &chiave)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const auto righe = Righe(f.readAll());
    const Posto p = Trova(righe, sezione, chiave);
    if (p.chiave < 0)
        return {};
    const QString t = Testo(righe[static_cast<size_t>(p.chiave)].testo);
    QString v = t.mid(t.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                          || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        v = v.mid(1, v.size() - 2);
    return v;
}

bool Scrivi(const QString &percorso, const QString &sezione, const QString &chiave,
            const QString &valore)
{
    QByteArray dati;
    const QFileInfo info(percorso);
    if (info.exists()) {
        QFile f(percorso);
        if (!info.isFile() || !info.isWritable() || !f.open(QIODevice::ReadOnly))
            return false;
        dati = f.readAll();
    }
    auto righe = Righe(dati);
    QByteArray eol = dati.contains("\r\n") || !dati.contains('\n') ? QByteArray("\r\n") : QByteArray("\n");
    const Posto p = Trova(righe, sezione, chiave);
    const QByteArray nuovaChiave = cp1252::Codifica(chiave + QLatin1Char('=') + valore);
    if (p.chiave >= 0) {
        Riga &r = righe[static_cast<size_t>(p.chiave)];
        // Keep the key as it is written and whatever precedes it.
        const qsizetype uguale = r.testo.indexOf('=');
        r.testo = r.testo.left(uguale + 1) + cp1252::Codifica(valore);
    } else if (p.sezione >= 0) {
        Riga &ultima = righe[static_cast<size_t>(p.ultima)];
        if (ultima.fine.isEmpty())
            ultima.fine = eol;
        righe.insert(righe.begin() + p.ultima + 1, Riga{nuovaChiave, eol});
    } else {
        if (!righe.empty() && righe.back().fine.isEmpty())
            righe.back().fine = eol;
        righe.push_back(Riga{cp1252::Codifica(QLatin1Char('[') + sezione + QLatin1Char(']')), eol});
        righe.push_back(Riga{nuovaChiave, eol});
    }
    QByteArray out;
    for (const Riga &r : righe)
        out += r.testo + r.fine;
    QSaveFile f(percorso);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(out) != out.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace ini
