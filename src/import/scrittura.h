#pragma once
// The apply of an import, whatever its format: for each year, the cards to
// write over (with the bytes read from them, or a change to make to each as
// the writer finds it) and the cards to append (with their keys), handed to
// the year's writer as one change, after the day's automatic copy of that
// year.
#include "archive/scrittore.h"
#include "base/cartella.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace importazione {

struct CambioAnno {
    QString anno;
    std::vector<archivio::Sostituzione> sostituzioni;
    // Or, instead of sostituzioni, cards changed as the writer finds them
    // under its lock.
    archivio::Ritocchi ritocchi;
    std::vector<TSchedaMovimento> nuove;
    std::vector<QByteArray> chiavi; // one per new card
    // The keys read from the year at the preview, with its identity then: the
    // writer reads the year's keys again only when it changed since.
    archivio::ChiaviLette lette;
};

struct EsitoAnno {
    QString anno;
    archivio::Risultato risultato;
    QString avvisoCopia; // the day's automatic copy could not be made
};

// Why a year the program folder cannot hold is not written.
QString AnnoNonValido(const QString &anno);

// One transaction per year, in the order given; a year that fails does not
// stop the others. `prima`, when given, is told each year before it is written.
std::vector<EsitoAnno> Applica(const CartellaProgramma &cartella, const std::vector<CambioAnno> &cambi,
                               archivio::ChiaveDellaScheda chiaveDi, const QDateTime &adesso,
                               int attesaMs = archivio::kAttesa,
                               const std::function<void(const QString &anno)> &prima = {});

} // namespace importazione
