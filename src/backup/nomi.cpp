#include "backup/nomi.h"

#include "base/cartella.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace copie {

QString Suffisso(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Completa:
        return QStringLiteral("completa");
    case Tipo::Automatica:
        return QStringLiteral("automatica");
    case Tipo::PrimaDelRipristino:
        return QStringLiteral("prima-del-ripristino");
    }
    return {};
}

QString Descrizione(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Completa:
        return QStringLiteral("Completa");
    case Tipo::Automatica:
        return QStringLiteral("Automatica");
    case Tipo::PrimaDelRipristino:
        return QStringLiteral("Prima del ripristino");
    }
    return {};
}

QString ComponiNome(const QDateTime &quando, Tipo tipo, int progressivo, const QString &anno)
{
    QString n = QStringLiteral("Finorda-") + quando.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (progressivo > 1)
        n += QLatin1Char('-') + QString::number(progressivo);
    n += QLatin1Char('-') + Suffisso(tipo);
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
    if (!n.quando.isValid())
        return std::nullopt;
    n.progressivo = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    const QString t = m.captured(3);
    n.tipo = t == QLatin1String("completa")     ? Tipo::Completa
             : t == QLatin1String("automatica") ? Tipo::Automatica
                                                : Tipo::PrimaDelRipristino;
    n.anno = m.captured(4);
    // Only the day's automatic copy of a year carries one.
    if (!n.anno.isEmpty() && n.tipo != Tipo::Automatica)
        return std::nullopt;
    return n;
}

QStringList Nomi(const QString &cartellaCopie)
{
    QList<std::pair<Nome, QString>> trovati;
    const QStringList nomi = QDir(cartellaCopie).entryList({QStringLiteral("Finorda-*.tar.zst")}, QDir::Files);
    for (const QString &n : nomi)
        if (const auto d = LeggiNome(n))
            trovati.append({*d, n});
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
