#pragma once
// The rotation of the day's automatic copies: which to keep, decided by their
// names (and, for copies named before the year went into names, the year the
// records hold).
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace copie {

// Which automatic copies to keep on `oggi`, one answer per copy: every copy
// of the last 14 days, then the newest of each week for 8 weeks, then the
// newest of each month for 12 months; nothing older. Copies of different
// groups (`gruppi`, one per copy, or none: one group) are counted apart. A
// copy dated after `oggi` counts as made on `oggi`.
std::vector<bool> DaTenere(const QList<QDateTime> &automatiche, const QDate &oggi, const QStringList &gruppi = {});

// Deletes the automatic copies of the folder that DaTenere lets go, each
// year's copies counted apart; copies of the other kinds are never touched.
// The year of a copy is in its name; for a copy named before the year went
// into names it is the one its record holds, or else the one its first member
// tells (the start of the copy read once, the year then recorded); a copy
// whose year cannot be told is kept. A copy named with a date after `oggi`
// counts as made on the day the rotation first saw it so (kept in the
// folder's records), and ages from there. Temporary files of copies stopped
// midway, older than two days, go too. A copy named with its year is never
// opened. Returns the names deleted.
QStringList Ruota(const QString &cartellaCopie, const QDate &oggi);

} // namespace copie
