#pragma once
// The maker of Finorda: its name, e-mail address and web site, in one place.
#include <QString>

namespace produttore {

inline const QString kNome = QStringLiteral("Orda Software");
inline const QString kEmail = QStringLiteral("info@ordasoftware.it");
inline const QString kSito = QStringLiteral("https://www.ordasoftware.it");

// The text handed to the shell to write an e-mail to the maker, quoted.
QString ComandoEmail();

} // namespace produttore
