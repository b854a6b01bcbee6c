/*
 * Reads cards of an annual archive as raw bytes, and writes single fields into a record.
 * ScandisciArchivio walks every card in file order, either straight from a mapping of the file or
 * through one reused block buffer, and hands each card to a callback as a RecordGrezzo.
 * LeggiRecordGrezzo and LeggiRecordGrezzi fetch chosen cards instead. A per-thread stop flag,
 * installed by Fermabile, lets a long scan on that thread end early.
 */
#include "archive/scansione.h"

#include "archive/archivio.h"
#include "base/cp1252.h"

#include <cstring>
#include <memory>

void ScriviCampo(char *dati, Campo c, QStringView valore)
{
    const auto i = static_cast<size_t>(c);
    const int capacita = scansione::kCapacita[i];
    char *d = dati + scansione::kOffset[i];
    const QStringView v = valore.left(capacita);
    // Zeroes the length byte and the whole text area (capacity + 1 bytes), so nothing a longer
    // earlier value left stays behind; for Data (capacity 10, offset 6) that is bytes 6 to 16.
    std::memset(d, 0, size_t(capacita) + 1);
    d[0] = static_cast<char>(v.size());
    cp1252::CodificaIn(v, d + 1);
}

#include <cstring>

namespace {
// Holds the flag of the innermost live Fermabile on this thread; while it is null, Fermata is
// false.
thread_local const std::atomic<bool> *g_fermo = nullptr;
} // namespace

// Saves the flag of any enclosing Fermabile and puts it back on destruction, so nested ones on a
// thread stack.
scansione::Fermabile::Fermabile(const std::atomic<bool> *fermo) : m_prima(g_fermo) { g_fermo = fermo; }
scansione::Fermabile::~Fermabile() { g_fermo = m_prima; }
bool scansione::Fermabile::Fermata() { return g_fermo && g_fermo->load(std::memory_order_relaxed); }

bool ScandisciArchivio(const QString &percorso, const std::function<bool(const RecordGrezzo &)> &fai,
                       bool creaSeManca, qint64 *totale)
{
    // Held shared for the whole scan: no card is read while it is being saved.
    ArchivioAnnuale a;
    switch (a.ApriPer(percorso, creaSeManca)) {
    case fileregolare::Apertura::Errore:
        return false;
    // An archive missing and not created reads as empty: zero cards, success.
    case fileregolare::Apertura::Manca:
        if (totale)
            *totale = 0;
        return true;
    case fileregolare::Apertura::Aperto:
        break;
    }
    constexpr qint64 kDim = TSchedaMovimento::kDimensione;
    const qint64 schede = a.Conta();
    if (totale)
        *totale = schede;
    if (schede > 0) {
        a.LetturaSequenziale();
        // Mapped, the cards are read where the system keeps them, all in one
        // block and without a copy; otherwise a block at a time into a buffer.
        const fileregolare::Mappatura m = a.Mappa(schede);
        // A mapped archive is walked in a single pass; an unmapped one in blocks of
        // kSchedePerLettura cards (307 at 3414 bytes), so 1000 cards go as 307, 307, 307 and 79.
        const qint64 perLettura = m.dati() ? schede : std::min<qint64>(scansione::kSchedePerLettura, schede);
        std::unique_ptr<char[]> buf;
        if (!m.dati())
            buf.reset(new char[static_cast<size_t>(perLettura * kDim)]);
        RecordGrezzo r;
        qint64 lette = 0;
        while (lette < schede) {
            const qint64 quante = std::min(perLettura, schede - lette);
            const char *blocco = m.dati() ? m.dati() + lette * kDim : buf.get();
            if (!m.dati() && a.LeggiBlocco(buf.get(), quante) != quante)
                return false;
            for (qint64 i = 0; i < quante; ++i) {
                r.numero = ++lette;
                r.dati = blocco + i * kDim;
                // The counter is raised first, so the flag is checked on cards 8192, 16384 and so
                // on; a stop reports failure.
                if ((lette & 0x1FFF) == 0 && scansione::Fermabile::Fermata()) {
                    a.Chiudi();
                    return false;
                }
                if (!fai(r))
                    return a.Chiudi();
            }
        }
    }
    return a.Chiudi();
}

bool LeggiRecordGrezzo(const QString &percorso, qint64 n, QByteArray &dati, bool creaSeManca)
{
    ArchivioAnnuale a;
    if (a.ApriPer(percorso, creaSeManca) != fileregolare::Apertura::Aperto)
        return false;
    dati.resize(TSchedaMovimento::kDimensione);
    // Short-circuiting reads nothing unless the seek succeeds and n is within the cards counted.
    return a.Posiziona(n) && n <= a.Conta() && a.LeggiBlocco(dati.data(), 1) == 1 && a.Chiudi();
}

bool LeggiRecordGrezzi(const QString &percorso, std::span<const qint64> numeri,
                       const std::function<bool(const RecordGrezzo &)> &fai, bool creaSeManca)
{
    ArchivioAnnuale a;
    switch (a.ApriPer(percorso, creaSeManca)) {
    case fileregolare::Apertura::Errore:
        return false;
    case fileregolare::Apertura::Manca:
        return true; // no card to read
    case fileregolare::Apertura::Aperto:
        break;
    }
    char dati[TSchedaMovimento::kDimensione];
    RecordGrezzo r;
    const qint64 conta = a.Conta();
    // Mapped as the scan maps it (the cards read where the system keeps
    // them), else each card read at its place.
    const fileregolare::Mappatura m = conta > 0 ? a.Mappa(conta) : fileregolare::Mappatura();
    for (const qint64 n : numeri) {
        // The first number out of range ends the reading, and the numbers after it are skipped.
        if (n < 1 || n > conta)
            break;
        if (m.dati()) {
            r.dati = m.dati() + (n - 1) * TSchedaMovimento::kDimensione;
        } else {
            if (!a.Posiziona(n) || a.LeggiBlocco(dati, 1) != 1)
                return false;
            // All unmapped cards share this one buffer, so r.dati holds only until the next card
            // is read.
            r.dati = dati;
        }
        r.numero = n;
        if (!fai(r))
            break;
    }
    return a.Chiudi();
}
