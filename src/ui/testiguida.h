#pragma once
// The help texts shown by the help screen: paragraphs joined by CR LF CR LF.
#include <QString>

namespace testiguida {

inline const QString kTitoloGenerale = QStringLiteral("Uno sguardo a Finorda.");
inline const QString kTitoloRegistro = QStringLiteral("Applicazione Registro Movimenti.");

// Paragraphs of a help text kept one per block, blocks parted by empty lines.
QString Unisci(const QString &sorgente);
QString Generale();
QString Registro();

} // namespace testiguida
