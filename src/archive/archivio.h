#pragma once
// The annual archive "<anno>.eur": cards of TSchedaMovimento back to back, no
// header. Every operation opens the file, works and closes it again.
#include "archive/scheda.h"

#include <QFile>
#include <QString>

#include <functional>

class ArchivioAnnuale
{
public:
    ArchivioAnnuale() = default;
    ~ArchivioAnnuale() { Chiudi(); }
    ArchivioAnnuale(const ArchivioAnnuale &) = delete;
    ArchivioAnnuale &operator=(const ArchivioAnnuale &) = delete;

    // Opens for reading and writing; a missing file is created empty. An
    // existing file that cannot be opened is never replaced. Only a regular
    // file is opened: a FIFO or a device in its place is refused at once.
    bool Apri(const QString &percorso);
    // Opens an existing archive for reading only; a missing one is not created.
    bool ApriInLettura(const QString &percorso);
    // Takes the archive for this copy of the program alone while it writes, so
    // that two copies saving at the same moment never append over each other.
    // Gives up after `attesaMs` milliseconds. Released by Chiudi.
    bool Riserva(int attesaMs = 3000);
    // Closes; false when pending data could not be written.
    bool Chiudi();
    bool Aperto() const { return m_file.isOpen(); }

    // Number of whole cards in the file.
    qint64 Conta() const;
    // Positions at card n (from 1); n = Conta() + 1 is the end. Anything else fails.
    bool Posiziona(qint64 n);
    // Reads the whole card at the current position and moves on by one.
    bool Leggi(TSchedaMovimento &scheda);
    // Writes the whole card at the current position (over a card, or appended
    // at the end) and moves on by one.
    bool Scrivi(const TSchedaMovimento &scheda);
    // Cuts the archive back to its first `schede` cards.
    bool Tronca(qint64 schede);
    // Reads up to `quante` whole cards as raw bytes into buf; returns how many.
    qint64 LeggiBlocco(char *buf, qint64 quante);
    // Whole cards before the current position.
    qint64 Posizione() const;
    bool FineFile() const { return Posizione() >= Conta(); }

private:
    // Takes over a descriptor from fileregolare::Apri (-1: failed).
    bool Adotta(int fd, QIODevice::OpenMode modo);
    QFile m_file;
    bool m_scritto = false;
    bool m_riservato = false;
};

// Reads every card from the first to the last, streaming through a buffer.
// The callback gets the card and its number and returns false to stop early.
// Returns false when the archive cannot be opened or read.
bool LeggiTutteLeSchede(const QString &percorso,
                        const std::function<bool(const TSchedaMovimento &, qint64)> &fai,
                        bool creaSeManca = true);
