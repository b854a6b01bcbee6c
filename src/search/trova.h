#pragma once
// Finding movements by up to ten filters at once: a card is listed when at
// least as many filters occur in its fields as there are filters filled in.
#include "lists/elenco.h"

#include <QString>

#include <array>

namespace trova {

// The filters as typed, in the order of the find screen: Data, DataSca,
// Causale, Promemoria, Pagatore, Categoria, Beneficiario, Ricevuta, Tariffa, Note.
using Filtri = std::array<QString, 10>;
// The card field that each filter is compared with.
inline constexpr std::array<Campo, 10> kCampi = {Campo::Data,         Campo::DataSca,  Campo::Causale,
                                                 Campo::Promemoria,   Campo::Pagatore, Campo::Categoria,
                                                 Campo::Beneficiario, Campo::Ricevuta, Campo::Tariffa,
                                                 Campo::Note};
// objectName of each filter field on the find screen.
inline const std::array<QString, 10> kControlli = {
    QStringLiteral("txtData"),       QStringLiteral("txtDataSca"),      QStringLiteral("txtCausale"),
    QStringLiteral("txtPromemoria"), QStringLiteral("txtPagatore"),     QStringLiteral("txtCategoria"),
    QStringLiteral("txtBeneficiario"), QStringLiteral("txtRicevuta"),   QStringLiteral("txtTariffa"),
    QStringLiteral("txtNote")};

// The number of filters whose text, trimmed, is not empty.
int Conta(const Filtri &f);

// Lists the matching cards of the archive at `percorso`, sorted. Each filter
// is taken as typed (not trimmed) and compared, folded A..Z to small letters,
// with the card's field as the record holds it, folded the same way; an empty
// filter, or one that Windows-1252 cannot hold, never scores. False when the
// archive cannot be opened or read (lines found until then kept, sorted).
bool Cerca(const QString &percorso, const Filtri &f, elenco::Righe &righe, bool creaSeManca = true);

// "Il presente riepilogo contiene N schede."
QString TestoConteggio(qsizetype n);

inline const QString kTitolo = QStringLiteral("Riepilogo movimenti in archivio");
inline const QString kDidascalia = QStringLiteral(" Trova movimenti in archivio");
inline const QString kConteggioIniziale = QStringLiteral("Il presente elenco contiene 0 schede.");
inline const QString kAttendere = QStringLiteral("Ricerca schede in corso. Attendere...");

} // namespace trova
