#include "base/ini.h"

#include "base/cp1252.h"
#include "base/fileregolare.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

#include <vector>

namespace ini {
namespace {

// One line of the file as it stands: every byte is kept.
struct Riga {
    QByteArray testo; // without the line end
    QByteArray fine;  // "\r\n", "\n", "\r" or empty for the last line
};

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

const QByteArray kBom("\xEF\xBB\xBF");

// Takes the byte-order mark off the front of the file's bytes and returns it.
QByteArray TogliBom(QByteArray &dati)
{
    if (!dati.startsWith(kBom))
        return {};
    dati.remove(0, kBom.size());
    return kBom;
}

QString Decodifica(const QByteArray &b, Codifica c)
{
    return c == Codifica::Utf8 ? QString::fromUtf8(b) : cp1252::Decodifica(b);
}

QByteArray Codificato(const QString &s, Codifica c)
{
    return c == Codifica::Utf8 ? s.toUtf8() : cp1252::Codifica(s);
}

// A line as text, trimmed.
QString Testo(const QByteArray &b, Codifica c) { return Decodifica(b, c).trimmed(); }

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

// Where a key stands: the line of its section's header (-1: none), the last
// non-blank line of that section, and the key's line (-1: none).
struct Posto {
    int sezione = -1;
    int ultima = -1;
    int chiave = -1;
};

Posto Trova(const std::vector<Riga> &righe, const QString &sezione, const QString &chiave, Codifica c)
{
    Posto p;
    bool dentro = false;
    for (int i = 0; i < static_cast<int>(righe.size()); ++i) {
        if (righe[i].testo.isEmpty())
            continue;
        const QString t = Testo(righe[i].testo, c);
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

bool TraVirgolette(const QString &v)
{
    return v.size() >= 2
           && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
               || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\''))));
}

// The value of a "key=value" line.
QString Valore(const QString &riga)
{
    const QString v = riga.mid(riga.indexOf(QLatin1Char('=')) + 1).trimmed();
    return TraVirgolette(v) ? v.mid(1, v.size() - 2) : v;
}

// A value as it is written after the "=": on its one line, and read back as given.
QString Scritto(const QString &valore)
{
    QString v = valore;
    for (QChar &c : v)
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    v = v.trimmed();
    return TraVirgolette(v) ? QLatin1Char('"') + v + QLatin1Char('"') : v;
}

bool EUnCollegamento(const QString &percorso)
{
    struct stat st;
    return ::lstat(QFile::encodeName(percorso).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The file to read for `percorso`: itself, or the file a link in its place
// leads to when the format allows; empty when there is none to read.
QString DaLeggere(const QString &percorso, Collegamento collegamento)
{
    if (collegamento == Collegamento::Segui || !EUnCollegamento(percorso))
        return percorso;
    const QFileInfo info(percorso);
    const QString vero = info.canonicalFilePath();
    const QString cartella = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (vero.isEmpty() || cartella.isEmpty())
        return {};
    const QString dentro = cartella.endsWith(QLatin1Char('/')) ? cartella : cartella + QLatin1Char('/');
    return vero.startsWith(dentro) ? vero : QString();
}

// The file to write for `percorso`: past every link when the format follows
// them (as far as the links go, even to a file not there yet), never through
// one otherwise (empty: refused).
QString DaScrivere(const QString &percorso, Collegamento collegamento)
{
    if (collegamento == Collegamento::SoloNellaCartella)
        return EUnCollegamento(percorso) ? QString() : percorso;
    QFileInfo f(percorso);
    for (int passi = 0; passi < 128 && f.isSymLink(); ++passi)
        f.setFile(f.symLinkTarget());
    return f.isSymLink() ? percorso : f.filePath();
}

} // namespace

std::optional<QString> Leggi(const QString &percorso, const QString &sezione, const QString &chiave, Formato formato)
{
    const QString file = DaLeggere(percorso, formato.collegamento);
    if (file.isEmpty())
        return QString();
    QByteArray dati;
    switch (fileregolare::LeggiTutto(file, kDimensioneMassima, dati)) {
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
    const Posto p = Trova(righe, sezione, chiave, formato.codifica);
    if (p.chiave < 0)
        return QString();
    return Valore(Testo(righe[static_cast<size_t>(p.chiave)].testo, formato.codifica));
}

QHash<QString, QString> LeggiSezione(const QString &percorso, const QString &sezione, Formato formato)
{
    QHash<QString, QString> valori;
    const QString file = DaLeggere(percorso, formato.collegamento);
    QByteArray dati;
    if (file.isEmpty() || fileregolare::LeggiTutto(file, kDimensioneMassima, dati) != fileregolare::Lettura::Letta)
        return valori;
    TogliBom(dati);
    bool dentro = false;
    for (const auto &r : Righe(dati)) {
        if (r.testo.isEmpty())
            continue;
        const QString t = Testo(r.testo, formato.codifica);
        if (t.isEmpty())
            continue;
        QString nome;
        if (NomeSezione(t, &nome)) {
            if (dentro)
                break; // only the first section of that name counts, as Leggi reads it
            dentro = nome.compare(sezione, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!dentro || !t.contains(QLatin1Char('=')))
            continue;
        const QString chiave = NomeChiave(t).toLower();
        if (!valori.contains(chiave))
            valori.insert(chiave, Valore(t));
    }
    return valori;
}

bool Scrivi(const QString &percorso, const QString &sezione, const QList<QPair<QString, QString>> &valori,
            Formato formato)
{
    const QString file = DaScrivere(percorso, formato.collegamento);
    if (file.isEmpty())
        return false;
    QByteArray dati;
    switch (fileregolare::LeggiTutto(file, kDimensioneMassima, dati)) {
    case fileregolare::Lettura::Letta:
        // Never replaced behind the back of its read-only mode.
        if (!QFileInfo(file).isWritable()) {
            errno = EACCES;
            return false;
        }
        break;
    case fileregolare::Lettura::Manca:
        break;
    case fileregolare::Lettura::Illeggibile:
    case fileregolare::Lettura::TroppoGrande:
        return false;
    }
    const Codifica c = formato.codifica;
    const QByteArray bom = TogliBom(dati);
    auto righe = Righe(dati);
    const QByteArray eol = dati.contains("\r\n") || !dati.contains('\n') ? QByteArray("\r\n") : QByteArray("\n");
    for (const auto &[chiave, valore] : valori) {
        const Posto p = Trova(righe, sezione, chiave, c);
        const QByteArray scritto = Codificato(Scritto(valore), c);
        if (p.chiave >= 0) {
            // The key as it is written and whatever precedes it stay.
            Riga &r = righe[static_cast<size_t>(p.chiave)];
            r.testo = r.testo.left(r.testo.indexOf('=') + 1) + scritto;
        } else if (p.sezione >= 0) {
            Riga &ultima = righe[static_cast<size_t>(p.ultima)];
            if (ultima.fine.isEmpty())
                ultima.fine = eol;
            righe.insert(righe.begin() + p.ultima + 1, Riga{Codificato(chiave, c) + '=' + scritto, eol});
        } else {
            if (!righe.empty() && righe.back().fine.isEmpty())
                righe.back().fine = eol;
            righe.push_back(Riga{Codificato(QLatin1Char('[') + sezione + QLatin1Char(']'), c), eol});
            righe.push_back(Riga{Codificato(chiave, c) + '=' + scritto, eol});
        }
    }
    QByteArray out = bom;
    for (const Riga &r : righe)
        out += r.testo + r.fine;
    // A file the reader would take for a damaged one is never written.
    if (out.size() > kDimensioneMassima)
        return false;
    // Never in place: a write cut off by a full disk would leave a cut-off
    // file. Readable by its owner alone, whatever the umask and the old mode:
    // the password file keeps a password, the settings file the firm's data.
    return fileregolare::ScriviIntero(file, out, 0600);
}

} // namespace ini
