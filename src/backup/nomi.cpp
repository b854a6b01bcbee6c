/*
 * Builds and parses the file names of copies, and lists a folder's copies by them. A single table
 * ties each Tipo to its file-name word and its display text: Suffisso and Descrizione look a kind
 * up in it, ComponiNome writes a name from it, and LeggiNome maps the word back through it. Nomi
 * keeps only the files that LeggiNome accepts and orders them by the parsed fields, without
 * opening any file.
 */
#include "backup/nomi.h"

#include "base/cartella.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace copie {

namespace {

// Each kind of copy: the word of its file name, then its name on the screens.
struct NomiDelTipo
{
    Tipo tipo;
    const char *suffisso;
    const char *descrizione;
};
constexpr NomiDelTipo kTipi[] = {{Tipo::Completa, "completa", "Completa"},
                                 {Tipo::Automatica, "automatica", "Automatica"},
                                 {Tipo::PrimaDelRipristino, "prima-del-ripristino", "Prima del ripristino"}};

// A linear scan of the three entries. A Tipo with no entry gives nullptr, so Suffisso and
// Descrizione return an empty string for it.
const NomiDelTipo *NomiDi(Tipo tipo)
{
    for (const NomiDelTipo &n : kTipi)
        if (n.tipo == tipo)
            return &n;
    return nullptr;
}

} // namespace

QString Suffisso(Tipo tipo)
{
    const NomiDelTipo *n = NomiDi(tipo);
    return n ? QString::fromLatin1(n->suffisso) : QString();
}

QString Descrizione(Tipo tipo)
{
    const NomiDelTipo *n = NomiDi(tipo);
    return n ? QString::fromLatin1(n->descrizione) : QString();
}

QString ComponiNome(const QDateTime &quando, Tipo tipo, int progressivo, const QString &anno)
{
    QString n = QStringLiteral("Finorda-") + quando.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Progressivo 1 adds nothing and 3 adds "-3", so the first copy of a second has the shorter
    // name. LeggiNome reads both forms back.
    if (progressivo > 1)
        n += QLatin1Char('-') + QString::number(progressivo);
    n += QLatin1Char('-') + Suffisso(tipo);
    // The year is added only when anno::Valido accepts it, so an automatic copy given no year gets
    // the older name without one.
    if (tipo == Tipo::Automatica && anno::Valido(anno))
        n += QLatin1Char('-') + anno;
    return n + QStringLiteral(".tar.zst");
}

std::optional<Nome> LeggiNome(const QString &nomeFile)
{
    static const QRegularExpression forma(
        QStringLiteral("^Finorda-(\\d{8}-\\d{6})(?:-([1-9]\\d{0,5}))?-(completa|automatica|prima-del-ripristino)"
                       "(?:-(\\d{4}))?\\.tar\\.zst$"));
    const QRegularExpressionMatch m = forma.match(nomeFile);
    if (!m.hasMatch())
        return std::nullopt;
    Nome n;
    n.quando = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
    // A stamp that matches the digit pattern but is no real time, such as month 13, is rejected.
    if (!n.quando.isValid())
        return std::nullopt;
    n.progressivo = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    // The regex admits only the three words, so exactly one entry matches and sets n.tipo.
    for (const NomiDelTipo &t : kTipi)
        if (m.captured(3) == QLatin1String(t.suffisso))
            n.tipo = t.tipo;
    n.anno = m.captured(4);
    // Only the day's automatic copy of a year carries one.
    if (!n.anno.isEmpty() && n.tipo != Tipo::Automatica)
        return std::nullopt;
    return n;
}

QStringList Nomi(const QString &cartellaCopie)
{
    QList<std::pair<Nome, QString>> trovati;
    // The glob only narrows the candidates. LeggiNome then applies the strict form, and files it
    // rejects are left out.
    const QStringList nomi = QDir(cartellaCopie).entryList({QStringLiteral("Finorda-*.tar.zst")}, QDir::Files);
    for (const QString &n : nomi)
        if (const auto d = LeggiNome(n))
            trovati.append({*d, n});
    // Order is newest time first, then the higher progressivo first. The file name breaks any
    // remaining tie, such as two kinds sharing one stamp and number.
    std::sort(trovati.begin(), trovati.end(), [](const auto &x, const auto &y) {
        if (x.first.quando != y.first.quando)
            return x.first.quando > y.first.quando;
        if (x.first.progressivo != y.first.progressivo)
            return x.first.progressivo > y.first.progressivo;
        return x.second < y.second;
    });
    QStringList risultato;
    for (const auto &t : trovati)
        risultato << t.second;
    return risultato;
}

} // namespace copie
