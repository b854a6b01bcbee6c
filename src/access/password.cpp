#include "password.h"

#include "crypt.h"
#include "inifile.h"
#include "ui/testo.h"

#include <QDir>

namespace password {

namespace {
const QString kSezione = QStringLiteral("Accesso");
const QString kChiave = QStringLiteral("Valore");
constexpr int kLunghezzaMassima = 255;
} // namespace

QString PercorsoFile(const QString &cartellaProgramma)
{
    return QDir(cartellaProgramma).filePath(kNomeFile);
}

QString FormaMemorizzata(const QString &digitata)
{
    return testo::Trimmed(testo::UpperAscii(digitata));
}

std::optional<QString> LeggiMemorizzata(const QString &cartellaProgramma)
{
    const QString valore = ini::Leggi(PercorsoFile(cartellaProgramma), kSezione, kChiave);
    const auto chiaro = DecodePassword(valore);
    if (!chiaro)
        return std::nullopt;
    return testo::Trimmed(*chiaro);
}

EsitoScrittura VerificaLimiti(const QString &digitata)
{
    const QString forma = FormaMemorizzata(digitata);
    if (forma.size() > kLunghezzaMassima)
        return EsitoScrittura::TroppoLunga;
    for (QChar c : forma)
        if (c.unicode() > 0xFF)
            return EsitoScrittura::CarattereNonAmmesso;
    return EsitoScrittura::Scritta;
}

EsitoScrittura Scrivi(const QString &cartellaProgramma, const QString &digitata)
{
    const EsitoScrittura limiti = VerificaLimiti(digitata);
    if (limiti != EsitoScrittura::Scritta)
        return limiti;
    const QString valore = testo::Trimmed(EncodePassword(FormaMemorizzata(digitata)));
    return ini::Scrivi(PercorsoFile(cartellaProgramma), kSezione, kChiave, valore)
               ? EsitoScrittura::Scritta
               : EsitoScrittura::ErroreScrittura;
}

} // namespace password
