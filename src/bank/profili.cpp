// The column profiles of bank tables, kept in the settings file.
#include "bank/riconciliazione.h"



#include "base/ini.h"

#include <QRegularExpression>
#include <QSet>

#include <thread>
#include <unordered_map>

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <array>
#include <bitset>
#include <map>
#include <optional>
#include <set>


namespace banca {

namespace {

// The settings section of a profile, named by its trimmed name, so reading and writing find the
// same section even when the name arrives with blanks around it.
QString Sezione(const QString &nome) { return QStringLiteral("Estratto conto: ") + nome.trimmed(); }

// A profile's keys in the settings file, each with the column it names.
struct ColonnaProfilo {
    const char *chiave;
    // The profile's column this key is read into and written from.
    int Profilo::*colonna;
};
// One table drives both reading and writing, so a column added here is read and written alike.
constexpr ColonnaProfilo kColonne[] = {
    {"data", &Profilo::data},           {"valuta", &Profilo::valuta},
    {"importo", &Profilo::importo},     {"addebiti", &Profilo::addebiti},
    {"accrediti", &Profilo::accrediti}, {"descrizione", &Profilo::descrizione},
    {"controparte", &Profilo::controparte}, {"stato", &Profilo::stato}, {"segno", &Profilo::segno},
    {"divisa", &Profilo::divisa}};

} // namespace

std::optional<Profilo> LeggiProfilo(const CartellaProgramma &cartella, const QString &nome)
{
    Profilo p;
    p.nome = nome.trimmed();
    const QString file = cartella.FileImpostazioni();
    // A missing or non-numeric key reads as an empty string or text that toInt turns into 0.
    for (const ColonnaProfilo &c : kColonne)
        p.*c.colonna = ini::Leggi(file, Sezione(nome), QString::fromLatin1(c.chiave), ini::kFileImpostazioni)
                           .value_or(QString())
                           .toInt();
    if (!p.Valido())
        return std::nullopt;
    return p;
}

// A ']' or line break in the name would end or split the bracketed section header of the settings
// file.
bool NomeProfiloValido(const QString &nome)
{
    return !nome.trimmed().isEmpty() && !nome.contains(u']') && !nome.contains(u'\n') && !nome.contains(u'\r');
}

bool ScriviProfilo(const CartellaProgramma &cartella, const Profilo &p)
{
    // Nothing is written for a profile that could not be read back or that gives two columns the
    // same number.
    if (!NomeProfiloValido(p.nome) || !p.Valido() || !p.ColonneDistinte())
        return false;
    QList<std::pair<QString, QString>> valori;
    for (const ColonnaProfilo &c : kColonne)
        valori.append({QString::fromLatin1(c.chiave), QString::number(p.*c.colonna)});
    return ini::Scrivi(cartella.FileImpostazioni(), Sezione(p.nome), valori, ini::kFileImpostazioni);
}

} // namespace banca
