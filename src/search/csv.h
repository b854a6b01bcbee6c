#pragma once
// Lists for other programs: CSV as RFC 4180 writes it (fields separated by
// commas, quoted when they hold a comma, a quote or a line break, lines ended
// by CR LF), in UTF-8, with a header line; dates as GG/MM/AAAA and amounts as
// "1234,56" (no thousands separator, a minus sign in front).
#include "archive/scansione.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace csv {

// Dates written as AAAA-MM-GG (ISO 8601) instead of GG/MM/AAAA in every line
// that follows: a field that is a date as a whole ("5/1/2026", "05/01/2026").
void ImpostaDateIso(bool iso);
bool DateIso();
// `campo` as ISO 8601 when it is a date as a whole; else as it is.
QString CampoIso(const QString &campo);

// One line of fields, with its CR LF. Control characters other than tab and
// line breaks are made visible (\xHH), so that nothing reaches a terminal as
// a command.
QByteArray Riga(const QStringList &campi);

// A date field of a card as GG/MM/AAAA; its text as it is when it is no date.
QString Data(QByteArrayView valore);
// A signed amount field ("+1.234,56") as "1234,56"; its text as it is when
// it cannot be read.
QString Importo(QByteArrayView segnato);
// Cents as "1234,56".

// The columns of a card in the lists of due payments and of found cards.
QStringList IntestazioneScheda();
QStringList CampiScheda(const RecordGrezzo &r);

} // namespace csv
