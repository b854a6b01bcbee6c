#pragma once
// The password file "unins000.dll" in the program folder: key "Valore" of
// section "Accesso", holding the scrambled stored password.
#include "base/cartella.h"

#include <QString>
#include <optional>

namespace password {

inline const QString kPasswordIniziale = QStringLiteral("chiaveingresso");

// What is compared with the stored password: upper case (a..z only), trimmed.
QString FormaMemorizzata(const QString &digitata);

// A typed password opens the program when its stored form equals the stored
// password (trimmed).
bool Corrisponde(const QString &digitata, const QString &memorizzata);
// The new password and its confirmation agree: trimmed, letter case included.
bool ConfermaValida(const QString &nuova, const QString &conferma);

// True while the stored password is still the first one (kPasswordIniziale):
// the login then tells how to log in the first time and how to change it.
bool AncoraIniziale(const CartellaProgramma &cartella);
inline const QString kSuggerimentoPrimoAccesso = QStringLiteral(
    "Primo accesso: la password \u00E8 \u00ABchiaveingresso\u00BB. Dopo l'accesso sceglietene una vostra con "
    "\u00ABCambia password\u00BB.");

// The stored password (unscrambled, trimmed); empty when the file, section or
// key is missing or the file cannot be read; nullopt when the file is damaged:
// longer than any password file, or a value not made of hexadecimal pairs.
std::optional<QString> LeggiMemorizzata(const CartellaProgramma &cartella);

enum class EsitoScrittura { Scritta, TroppoLunga, CarattereNonAmmesso, ErroreScrittura };

// At most 255 characters, none above U+00FF: beyond these a password would
// not read back as typed.
EsitoScrittura VerificaLimiti(const QString &digitata);

// Checks the limits, then writes the stored form of the new password.
EsitoScrittura Scrivi(const CartellaProgramma &cartella, const QString &digitata);

} // namespace password
