#pragma once
// The manual page finorda-cli(1), written from the same commands that the
// usage text lists, so that the two always say the same.
#include <QList>
#include <QString>

struct VoceManuale {
    QString sintassi;    // "finorda-cli [--cartella DIR] conta ANNO"
    QString descrizione; // "numero di schede dell'archivio ANNO.eur"
};

// The commands of a usage text laid out in two columns: the syntax (one or
// more lines, the first beginning with the program's name) and, after at
// least two blanks or on a line of its own, the description.
QList<VoceManuale> VociDaUso(const QString &uso);

// The page in troff (man macros), Italian, for `versione`.
QString PaginaManuale(const QList<VoceManuale> &voci, const QString &versione);

// A text as troff prints it literally: backslashes doubled, hyphens as minus
// signs, a leading dot or quote kept from being read as a request.
QString TestoTroff(const QString &testo);
