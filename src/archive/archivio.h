#pragma once
// The annual archive "<anno>.eur": cards of TSchedaMovimento back to back, no
// header. Every operation opens the file, works and closes it again.
//
// Readers and writers coordinate through the archive's lock: a reader holds it
// shared while it reads (one card, or the scan of a list), a writer holds it
// alone while it writes, so a reader never sees half a card being saved and
// two programs appending at once never write over each other. Where the file
// system has no locks, a lock file beside the archive stands in for them.
// Writing is reachable only through the writer (archive/scrittore.h).
#include "archive/presa.h"
#include "archive/scheda.h"
#include "base/fileregolare.h"

#include <QString>

#include <functional>

// A year archive as readers see it: opened for reading only and held shared
// (archive/presa.h). Changes go through the writer (archive/scrittore.h).
class ArchivioAnnuale
{
public:
    ArchivioAnnuale() = default;
    ~ArchivioAnnuale() { Chiudi(); }
    ArchivioAnnuale(const ArchivioAnnuale &) = delete;
    ArchivioAnnuale &operator=(const ArchivioAnnuale &) = delete;

    // Opens for reading; a missing file is created empty. An existing file
    // that cannot be opened is never replaced. Only a regular file is opened:
    // a FIFO or a device in its place is refused at once. The archive is held
    // shared until Chiudi, waiting up to `attesaMs` for a writer; false when
    // it could not be had (Occupato() tells that case, Motivo() why).
    bool Apri(const QString &percorso, int attesaMs = archivio::kAttesa);
    // Opens an existing archive for reading; a missing one is not created.
    bool ApriInLettura(const QString &percorso, int attesaMs = archivio::kAttesa);
    // The same, telling a missing file apart when it is not to be created
    // (`crea` false): Manca, and nothing opened.
    fileregolare::Apertura ApriPer(const QString &percorso, bool crea, int attesaMs = archivio::kAttesa);
    // Takes the archive for this program alone, as a writer would, until
    // Chiudi (nothing is written through it). Gives up after `attesaMs`.
    bool Riserva(int attesaMs = archivio::kAttesa);
    // Closes; false when the file could not be closed cleanly.
    bool Chiudi();
    bool Aperto() const { return m_presa.Aperta(); }
    // The last opening or reservation failed because another program held the archive.
    bool Occupato() const { return m_presa.Occupato(); }
    // Why the last opening failed, in Italian.
    const QString &Motivo() const { return m_presa.Motivo(); }

    // Number of whole cards in the file.
    qint64 Conta() const;
    // Positions at card n (from 1); n = Conta() + 1 is the end. Anything else fails.
    bool Posiziona(qint64 n);
    // Reads the whole card at the current position and moves on by one.
    bool Leggi(TSchedaMovimento &scheda);
    // Reads up to `quante` whole cards as raw bytes into buf; returns how many.
    qint64 LeggiBlocco(char *buf, qint64 quante);
    // Tells the system that the archive will be read from start to end.
    void LetturaSequenziale();
    // The first `quante` cards mapped into memory for reading, while the
    // archive is held through the system's lock (no writer can then shorten
    // it). Empty when not so held or when the system cannot map the file:
    // the caller reads the cards instead.
    fileregolare::Mappatura Mappa(qint64 quante) const;
    // Whole cards before the current position.
    qint64 Posizione() const { return m_posizione; }
    bool FineFile() const { return Posizione() >= Conta(); }

    // Where no lock could be had (a read-only folder): the year read whole
    // into memory, again until its length and time stand still around the
    // reading, so that every card is whole and of one moment.
    bool LeggiSenzaBlocco();
    // A read-only folder read without a lock: said once (empty otherwise).
    const QString &Avviso() const { return m_presa.Avviso(); }
    // Read without a lock from a read-only folder.
    bool SolaLettura() const { return m_presa.SenzaBlocco(); }
    // Bytes after the last whole card: a torn tail (0: none).
    qint64 Avanzo() const;

private:
    archivio::Presa m_presa;
    qint64 m_posizione = 0;
    QByteArray m_istantanea; // the year read whole, without a lock
};

// Reads every card from the first to the last, streaming through a buffer.
// The callback gets the card and its number and returns false to stop early.
// Returns false when the archive cannot be opened or read.
bool LeggiTutteLeSchede(const QString &percorso,
                        const std::function<bool(const TSchedaMovimento &, qint64)> &fai,
                        bool creaSeManca = true);
