#pragma once
// Copies of the data, by part:
//   nomi.h        the names of the copies
//   rotazione.h   which automatic copies are kept
//   motore.h      the copy engine and its check
//   registro.h    the verdicts recorded beside the copies
//   elenco.h      the list of a folder's copies, deleting a copy
//   ripristino.h  the restore through the year's writer
//   automatica.h  the day's automatic copy before the first change
#include "backup/automatica.h"
#include "backup/elenco.h"
#include "backup/motore.h"
#include "backup/nomi.h"
#include "backup/registro.h"
#include "backup/ripristino.h"
#include "backup/rotazione.h"
