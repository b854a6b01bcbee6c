#pragma once
// The maker of Finorda: its name, e-mail address and web site, in one place.
#include <QString>

namespace produttore {

inline const QString kNome = QStringLiteral("Orda Software");
inline const QString kEmail = QStringLiteral("info@ordasoftware.it");
inline const QString kSito = QStringLiteral("https://www.ordasoftware.it");

// What --version and the information screen say about the rights.
inline const QString kCopyright = QStringLiteral("Copyright \u00A9 2026 Orda Software");
inline const QString kLicenza =
    QStringLiteral("Licenza GPLv3+: GNU GPL versione 3 o successiva <https://gnu.org/licenses/gpl.html>.");
inline const QString kGaranzia = QStringLiteral(
    "Questo \u00E8 software libero: lo si pu\u00F2 modificare e ridistribuire. Non c'\u00E8 ALCUNA GARANZIA, "
    "nei limiti permessi dalla legge.");

// The text handed to the shell to write an e-mail to the maker, quoted.
QString ComandoEmail();

} // namespace produttore
