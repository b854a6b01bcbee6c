#pragma once
// The manual page finorda-cli(1), written from the table of commands that
// also makes the usage text, so that the two always say the same.
#include "cli/comandi.h"

#include <QString>

#include <span>

// A command's synopsis as the usage shows it, on one line:
// "finorda-cli [--cartella DIR] conta ANNO".
QString Sintassi(const ComandoCli &c);

// The page in troff (man macros) for `versione`: Italian, or English when
// `inglese`.
QString PaginaManuale(std::span<const ComandoCli> comandi, const QString &versione, bool inglese = false);

// A text as troff prints it literally: backslashes doubled, hyphens as minus
// signs, a leading dot or quote kept from being read as a request.
QString TestoTroff(const QString &testo);
