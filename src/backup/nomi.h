#pragma once
// The names of the copies. A copy is "Finorda-AAAAMMGG-HHMMSS-<tipo>.tar.zst";
// a day's automatic copy carries its year as well,
// "Finorda-AAAAMMGG-HHMMSS-automatica-ANNO.tar.zst", so that the rotation
// counts each year's copies apart without opening any. A second copy of the
// same second and kind is "Finorda-AAAAMMGG-HHMMSS-2-<tipo>...", and so on.
// Automatic copies named before the year went into the name
// ("...-automatica.tar.zst") are still copies of the list.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace copie {

enum class Tipo { Completa, Automatica, PrimaDelRipristino };

// "completa", "automatica", "prima-del-ripristino": as the file name says it.
QString Suffisso(Tipo tipo);
// "Completa", "Automatica", "Prima del ripristino": as the lists show it.
QString Descrizione(Tipo tipo);

struct Nome {
    QDateTime quando;
    Tipo tipo = Tipo::Completa;
    int progressivo = 1;
    QString anno; // the year of an automatic copy; empty for the other kinds and the older names
};
// `anno` is given for an automatic copy only.
QString ComponiNome(const QDateTime &quando, Tipo tipo, int progressivo = 1, const QString &anno = {});
std::optional<Nome> LeggiNome(const QString &nomeFile);

// The copies of a folder by name, newest first. Files that are not named as
// copies are left out; no copy is opened.
QStringList Nomi(const QString &cartellaCopie);

} // namespace copie
