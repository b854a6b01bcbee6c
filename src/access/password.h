#pragma once
// The password file "unins000.dll" in the program folder: key "Valore" of
// section "Accesso", holding the scrambled stored password.
#include <QString>
#include <optional>

namespace password {

inline const QString kNomeFile = QStringLiteral("unins000.dll");
inline const QString kPasswordIniziale = QStringLiteral("chiaveingresso");

QString PercorsoFile(const QString &cartellaProgramma);

// What is compared with the stored password: upper case (a..z only), trimmed.
QString FormaMemorizzata(const QString &digitata);

// The stored password (unscrambled, trimmed); empty when the file, section or
// key is missing; nullopt when the value is not made of hexadecimal pairs.
std::optional<QString> LeggiMemorizzata(const QString &cartellaProgramma);

enum class EsitoScrittura { Scritta, TroppoLunga, CarattereNonAmmesso, ErroreScrittura };

// At most 255 characters, none above U+00FF: beyond these a password would
// not read back as typed.
EsitoScrittura VerificaLimiti(const QString &digitata);

// Checks the limits, then writes the stored form of the new password.
EsitoScrittura Scrivi(const QString &cartellaProgramma, const QString &digitata);

} // namespace password
