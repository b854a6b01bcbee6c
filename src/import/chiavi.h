#pragma once
// Keys of what an import already brought into a year. Each import keeps its
// key at the end of the card's note, "[<prefix> <key>]"; a card can carry the
// keys of more than one import (an invoice's card settled by a bank line), so
// a new key goes in before one already at the end, which stays last.
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace importazione {

// Every key "[<prefisso> ...]" in a note, in order (the brackets included).
void ChiaviNellaNota(QByteArrayView nota, QByteArrayView prefisso, const std::function<void(QByteArrayView)> &fai);
// The first key with that prefix, or empty.
QByteArrayView PrimaChiave(QByteArrayView nota, QByteArrayView prefisso);

// The note with `aggiunta` (words ending with a key) put in: before the key
// that ends the note, if one does, else at the end. Keys are kept whole, and
// the note's own text (what the user wrote) is never cut while the keys fit:
// the words of `aggiunta` shorten first, down to its key alone. Only a note
// that leaves no room even for the keys is cut, at its end. `capacita`: the
// field's size.
QString NotaConChiave(const QString &nota, const QString &aggiunta, int capacita = 250);

} // namespace importazione
