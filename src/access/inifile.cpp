#include "access/inifile.h"

#include "archive/cp1252.h"
#include "base/fileregolare.h"

#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <unistd.h>

#include <vector>

namespace ini {

std::vector<Riga> Righe(const QByteArray &dati)
{
    // Shared, not copied: a file of a million empty lines costs no allocation per line.
    static const QByteArray kCrLf("\r\n"), kLf("\n"), kCr("\r");
    std::vector<Riga> r;
    r.reserve(static_cast<size_t>(dati.count('\n')) + 1);
    qsizetype i = 0;
    while (i < dati.size()) {
        qsizetype j = i;
        while (j < dati.size() && dati[j] != '\n' && dati[j] != '\r')
            ++j;
        Riga riga{dati.mid(i, j - i), {}};
        if (j < dati.size()) {
            const qsizetype k = (dati[j] == '\r' && j + 1 < dati.size() && dati[j + 1] == '\n') ? 2 : 1;
            riga.fine = k == 2 ? kCrLf : dati[j] == '\n' ? kLf : kCr;
            j += k;
        }
        r.push_back(riga);
        i = j;
    }
    return r;
}

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// Takes the byte-order mark off the front of the file's bytes and returns it.
QByteArray TogliBom(QByteArray &dati)
{
    if (!dati.startsWith(kBom))
        return {};
    dati.remove(0, kBom.size());
    return kBom;
}

QString Testo(const QByteArray &b) { return cp1252::Decodifica(b).trimmed(); }

// The name of a "[name]" line, trimmed.
bool NomeSezione(const QString &t, QString *nome)
{
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype fine = t.indexOf(QLatin1Char(']'));
    *nome = (fine < 0 ? t.mid(1) : t.mid(1, fine - 1)).trimmed();
    return true;
}

// Key name of a "key=value" line, or empty.
QString NomeChiave(const QString &t)
{
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return {};
    const qsizetype uguale = t.indexOf(QLatin1Char('='));
    return uguale <= 0 ? QString() : t.left(uguale).trimmed();
}

} // namespace

Posto Trova(const std::vector<Riga> &righe, const QString &sezione, const QString &chiave,
            QString (*testo)(const QByteArray &))
{
    Posto p;
    bool dentro = false;
    for (int i = 0; i < static_cast<int>(righe.size()); ++i) {
        if (righe[i].testo.isEmpty())
            continue;
        const QString t = testo(righe[i].testo);
        if (t.isEmpty())
            continue;
        QString nome;
        if (NomeSezione(t, &nome)) {
            if (dentro)
                break; // only the first section of that name counts
            dentro = nome.compare(sezione, Qt::CaseInsensitive) == 0;
            if (dentro)
                p.sezione = p.ultima = i;
            continue;
        }
        if (!dentro)
            continue;
        p.ultima = i;
        if (p.chiave < 0 && NomeChiave(t).compare(chiave, Qt::CaseInsensitive) == 0)
            p.chiave = i;
    }
    return p;
}


std::optional<QString> Leggi(const QString &percorso, const QString &sezione, const QString &chiave)
{
    QByteArray dati;
    switch (fileregolare::LeggiTutto(percorso, kDimensioneMassima, dati)) {
    case fileregolare::Lettura::Letta:
        break;
    case fileregolare::Lettura::TroppoGrande:
        return std::nullopt;
    case fileregolare::Lettura::Manca:
    case fileregolare::Lettura::Illeggibile:
        return QString();
    }
    TogliBom(dati);
    const auto righe = Righe(dati);
    const Posto p = Trova(righe, sezione, chiave, Testo);
    if (p.chiave < 0)
        return QString();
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
    switch (fileregolare::LeggiTutto(percorso, kDimensioneMassima, dati)) {
    case fileregolare::Lettura::Letta:
        if (!QFileInfo(percorso).isWritable())
            return false;
        break;
    case fileregolare::Lettura::Manca:
        break;
    case fileregolare::Lettura::Illeggibile:
    case fileregolare::Lettura::TroppoGrande:
        return false;
    }
    const QByteArray bom = TogliBom(dati);
    auto righe = Righe(dati);
    QByteArray eol = dati.contains("\r\n") || !dati.contains('\n') ? QByteArray("\r\n") : QByteArray("\n");
    const Posto p = Trova(righe, sezione, chiave, Testo);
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
    QByteArray out = bom;
    for (const Riga &r : righe)
        out += r.testo + r.fine;
    // A file the reader would take for a damaged one is never written.
    if (out.size() > kDimensioneMassima)
        return false;

    // A new file beside the old one, which it replaces only once it is whole
    // on disk. Never in place: a write cut off by a full disk would leave a
    // cut-off file, and the password with it.
    QSaveFile f(percorso);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Readable by its owner alone, whatever the umask and the old file's mode:
    // the file keeps a password.
    if (f.write(out) != out.size() || !f.flush() || f.error() != QFileDevice::NoError
        || ::fchmod(f.handle(), S_IRUSR | S_IWUSR) != 0 || ::fsync(f.handle()) != 0) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit())
        return false;
    // The rename itself reaches the disk with the folder.
    const QString vero = QFileInfo(percorso).canonicalFilePath(); // past any symbolic link
    fileregolare::SincronizzaCartella(QFileInfo(vero.isEmpty() ? percorso : vero).absolutePath());
    return true;
}

} // namespace ini
