/*
 * Builds every path of the program folder by joining one root with file names fixed here. It first
 * checks the texts that become names: a year must be four ASCII digits and an attachment a bare
 * name. PercorsoGuida tries three places for the guide in turn, and Anni lists the archives by
 * scanning the root.
 */
#include "base/cartella.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The names of the program folder's files, each written here once.
const QString kEstensioneArchivio = QStringLiteral(".eur");
const QString kGuida = QStringLiteral("Guida.pdf");
const QString kPassword = QStringLiteral("unins000.dll");
const QString kAllegati = QStringLiteral("Documenti_Allegati");
} // namespace

QString PercorsoGuida(const QString &cartellaEseguibile, const QString &cartellaDati)
{
    const QString accanto = QDir(cartellaEseguibile).filePath(kGuida);
    const QString installata =
        QDir::cleanPath(QDir(cartellaEseguibile).filePath(QStringLiteral("../share/finorda/") + kGuida));
    const QString dati = CartellaProgramma(cartellaDati).Guida();
    // Checked in this order, so a guide beside the executable wins over an installed one, and both
    // win over the data folder's copy.
    for (const QString &p : {accanto, installata, dati})
        if (QFileInfo(p).isFile())
            return p;
    // When none exists, an executable in a folder named "bin" points to the installed place, and
    // any other to the one beside it.
    return QFileInfo(cartellaEseguibile).fileName() == QLatin1String("bin") ? installata : accanto;
}

bool anno::Valido(const QString &testo)
{
    if (testo.size() != 4)
        return false;
    for (const QChar c : testo)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString anno::NomeArchivio(const QString &a) { return a + kEstensioneArchivio; }

std::optional<QString> anno::DelNome(const QString &nome)
{
    // Only names of exactly eight characters pass: "2025.eur" gives "2025", while "12025.eur" or
    // "abcd.eur" give nullopt.
    if (nome.size() != 4 + kEstensioneArchivio.size() || !nome.endsWith(kEstensioneArchivio) || !Valido(nome.left(4)))
        return std::nullopt;
    return nome.left(4);
}

QString CartellaProgramma::NomeGuida() { return kGuida; }

QString CartellaProgramma::File(const QString &nome) const
{
    QString c = m_radice;
    // An empty root leaves the bare name, relative to the working folder; "/dati" and "/dati/"
    // both give "/dati/2025.eur", with no doubled slash.
    if (!c.isEmpty() && !c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    return c + nome;
}

std::optional<QString> CartellaProgramma::Archivio(const QString &a) const
{
    if (!anno::Valido(a))
        return std::nullopt;
    return File(anno::NomeArchivio(a));
}

QStringList CartellaProgramma::Anni() const
{
    QStringList anni;
    // Without this, QDir with an empty path would list the current folder.
    if (m_radice.isEmpty())
        return anni;
    // Sorting by name is sorting by year, since DelNome keeps only four-digit names.
    for (const QString &nome :
         QDir(m_radice).entryList({QLatin1Char('*') + kEstensioneArchivio}, QDir::Files, QDir::Name))
        if (const std::optional<QString> a = anno::DelNome(nome))
            anni << *a;
    return anni;
}

QString CartellaProgramma::FilePassword() const { return File(kPassword); }
QString CartellaProgramma::Allegati() const { return File(kAllegati); }
QString CartellaProgramma::Esportazione() const { return File(QStringLiteral("Movimenti.xls")); }
QString CartellaProgramma::EsportazioneXlsx() const { return File(QStringLiteral("Movimenti.xlsx")); }
QString CartellaProgramma::Guida() const { return File(kGuida); }
QString CartellaProgramma::FileImpostazioni() const { return File(QStringLiteral("finorda.ini")); }
QString CartellaProgramma::Copie() const { return File(QStringLiteral("Copie")); }

QString CartellaProgramma::NomeFilePassword() { return kPassword; }
QString CartellaProgramma::NomeAllegati() { return kAllegati; }
QString CartellaProgramma::EstensioneArchivio() { return kEstensioneArchivio; }

bool CartellaProgramma::NomeSemplice(const QString &nome)
{
    return !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..")
           && !nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\'))
           && !nome.contains(QChar(0));
}

std::optional<QString> CartellaProgramma::Allegato(const QString &nome) const
{
    if (!NomeSemplice(nome))
        return std::nullopt;
    return Allegati() + QLatin1Char('/') + nome;
}
