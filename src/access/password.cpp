/*
 * Keeps the program's password in one key of a settings file. A typed password is reduced to its
 * stored form and checked against the length and character limits. It is then scrambled with
 * EncodePassword and written. Reading unscrambles the value and trims it. Only the typed side of a
 * login comparison is upper-cased, so the case of a..z never matters at login. The new password
 * and its confirmation, however, compare with case.
 */
#include "access/password.h"

#include "access/crypt.h"
#include "base/ini.h"
#include "base/testo.h"

#include <QDir>

namespace password {

namespace {
const QString kSezione = QStringLiteral("Accesso");
const QString kChiave = QStringLiteral("Valore");
constexpr int kLunghezzaMassima = 255;
} // namespace

QString FormaMemorizzata(const QString &digitata)
{
    // For example, " chiave " becomes "CHIAVE".
    return testo::Trimmed(testo::UpperAscii(digitata));
}

std::optional<QString> LeggiMemorizzata(const CartellaProgramma &cartella)
{
    const auto valore = ini::Leggi(cartella.FilePassword(), kSezione, kChiave, ini::kFilePassword);
    if (!valore)
        return std::nullopt;
    // A value not made of hexadecimal pairs also gives nullopt, the same as a file the read
    // refuses.
    const auto chiaro = DecodePassword(*valore);
    if (!chiaro)
        return std::nullopt;
    return testo::Trimmed(*chiaro);
}

bool Corrisponde(const QString &digitata, const QString &memorizzata)
{
    // The stored side is only trimmed, since it was already upper-cased when it was written.
    return FormaMemorizzata(digitata) == testo::Trimmed(memorizzata);
}

bool ConfermaValida(const QString &nuova, const QString &conferma)
{
    return testo::Trimmed(nuova) == testo::Trimmed(conferma);
}

EsitoScrittura VerificaLimiti(const QString &digitata)
{
    const QString forma = FormaMemorizzata(digitata);
    // The stored form is measured, so 255 characters followed by a trailing space still pass.
    if (forma.size() > kLunghezzaMassima)
        return EsitoScrittura::TroppoLunga;
    for (QChar c : forma)
        if (c.unicode() > 0xFF)
            return EsitoScrittura::CarattereNonAmmesso;
    return EsitoScrittura::Scritta;
}

EsitoScrittura Scrivi(const CartellaProgramma &cartella, const QString &digitata)
{
    const EsitoScrittura limiti = VerificaLimiti(digitata);
    if (limiti != EsitoScrittura::Scritta)
        return limiti;
    const QString valore = testo::Trimmed(EncodePassword(FormaMemorizzata(digitata)));
    return ini::Scrivi(cartella.FilePassword(), kSezione, kChiave, valore, ini::kFilePassword)
               ? EsitoScrittura::Scritta
               : EsitoScrittura::ErroreScrittura;
}

bool AncoraIniziale(const CartellaProgramma &cartella)
{
    const std::optional<QString> m = LeggiMemorizzata(cartella);
    // Without a stored value the result is false, and so is an empty stored value, which cannot
    // match.
    return m && Corrisponde(kPasswordIniziale, *m);
}

} // namespace password
