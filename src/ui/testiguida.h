#pragma once
// The help texts shown by the help screen: paragraphs joined by CR LF CR LF.
#include <QString>

namespace testiguida {

inline const QString kTitoloGenerale = QStringLiteral("Uno sguardo a Finorda.");
inline const QString kTitoloRegistro = QStringLiteral("Applicazione Registro Movimenti.");

// Paragraphs of a help text kept one per block, blocks parted by empty lines.
QString Unisci(const QString &sorgente);
// The help text kept in the resource `risorsa` (":/help/...txt"), its
// paragraphs joined; empty when there is none.
QString DaRisorsa(const QString &risorsa);
QString Generale();
QString Registro();

} // namespace testiguida
