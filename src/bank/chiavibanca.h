#pragma once
// The keys a statement's lines leave on cards, and those of the lines the
// user left out, as the settings file holds them.
#include "bank/riconciliazione.h"
#include "archive/scansione.h"
#include "base/cartella.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <map>
#include <set>
#include <vector>

namespace banca {

// The settings section of the lines left out, by their keys.
const QString &SezioneEscluse();
// "[EC 0123abcd...]" -> "0123abcd...": a key the settings file holds as it is.
QString ChiaveEsclusa(const QByteArray &chiave);

} // namespace banca
