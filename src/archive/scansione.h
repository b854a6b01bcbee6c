#pragma once
// The raw scan of an annual archive: every record in file order, straight from
// a reused read buffer, its fields handed out as byte views (Windows-1252,
// length byte clamped to the capacity). Nothing is decoded unless asked for,
// so a scan of a hundred thousand cards costs little more than reading them.
#include "archive/scheda.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <atomic>
#include <functional>
#include <span>

// The 28 fields in record order.
enum class Campo : int {
    Entrata, Uscita, Data, Causale, Promemoria, DataSca, Preavviso, Importo, ImportoSegnato,
    Pagatore, RecapitoPag, CodFisc, PartitaIva, Categoria, Email, Pagamento, Beneficiario,
    RecapitoBen, Ricevuta, Note, Tariffa, Saldato, File01, File02, File03, Desc01, Desc02, Desc03
};

namespace scansione {

// Capacity of each field, in record order; the offsets follow from them.
inline constexpr std::array<int, 28> kCapacita = {2, 2, 10, 250, 250, 10, 3, 15, 15, 50, 50, 16, 11, 50,
                                                  50, 250, 50, 50, 250, 250, 250, 2, 250, 250, 250, 250,
                                                  250, 250};
inline constexpr std::array<int, 28> kOffset = [] {
    std::array<int, 28> o{};
    int p = 0;
    for (int i = 0; i < 28; ++i) {
        o[i] = p;
        p += kCapacita[i] + 1;
    }
    return o;
}();
static_assert(kOffset[27] + kCapacita[27] + 1 == TSchedaMovimento::kDimensione);

// Records read per call: about 1 MiB.
inline constexpr int kSchedePerLettura = (1 << 20) / TSchedaMovimento::kDimensione;

// Bytes 0..32 are the blanks and control characters that trimming removes.
inline QByteArrayView Rifila(QByteArrayView v)
{
    const char *b = v.data();
    const char *e = b + v.size();
    while (b < e && static_cast<unsigned char>(*b) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(e[-1]) <= 32)
        --e;
    return QByteArrayView(b, e - b);
}

// Work a user may stop, run on a helper thread beside a screen: while one of
// these lives on a thread, every scan of that thread ends, as a scan that
// failed, once *fermo is true (it looks every few thousand cards).
class Fermabile
{
public:
    explicit Fermabile(const std::atomic<bool> *fermo);
    ~Fermabile();
    Fermabile(const Fermabile &) = delete;
    Fermabile &operator=(const Fermabile &) = delete;
    // True when the work of this thread was asked to stop.
    static bool Fermata();

private:
    const std::atomic<bool> *m_prima;
};

} // namespace scansione

class RecordGrezzo
{
public:
    qint64 numero = 0;           // the card's number, from 1
    const char *dati = nullptr;  // TSchedaMovimento::kDimensione bytes

    // The field's bytes as the record holds them, the length byte clamped to the capacity.
    QByteArrayView Intero(Campo c) const
    {
        const int i = static_cast<int>(c);
        const char *p = dati + scansione::kOffset[i];
        int len = static_cast<unsigned char>(*p);
        if (len > scansione::kCapacita[i])
            len = scansione::kCapacita[i];
        return QByteArrayView(p + 1, len);
    }
    // The same, trimmed of bytes 0..32 at both ends: the value as a card shows it.
    QByteArrayView Valore(Campo c) const { return scansione::Rifila(Intero(c)); }
    // The whole card decoded (untrimmed, as TSchedaMovimento::Decodifica gives it).
    TSchedaMovimento Scheda() const { return TSchedaMovimento::Decodifica(dati); }
};

namespace scansione {

// Asks the memory now for the start of the `campi` of the card `avanti`
// places after `r` in the scan: a card's fields lie far apart, and a reader
// that looks at a few of each card otherwise waits for every one of them.
// Only a hint: past the last card it asks for nothing that is read (a
// prefetch never faults).
template <size_t N>
inline void Anticipa(const RecordGrezzo &r, const std::array<Campo, N> &campi, int avanti = 3)
{
    // An address, never a pointer past the cards read: it is only asked for.
    const std::uintptr_t dopo =
        reinterpret_cast<std::uintptr_t>(r.dati) + std::uintptr_t(avanti) * TSchedaMovimento::kDimensione;
    for (const Campo c : campi)
        __builtin_prefetch(reinterpret_cast<const void *>(dopo + std::uintptr_t(kOffset[static_cast<size_t>(c)])));
}

} // namespace scansione

// Field `c` of the record at `dati` made `valore`, as a card encodes it: the
// length, the text in Windows-1252 cut to the field, zeros after it.
void ScriviCampo(char *dati, Campo c, QStringView valore);

// Reads every record in file order; `fai` returns false to stop early.
// The archive is opened as the frame opens it: for reading and writing, a
// missing file created empty when `creaSeManca`; otherwise it is opened for
// reading only and a missing file is an empty archive, not created. Only a
// regular file is opened (a FIFO or a device is refused without blocking), and
// an existing file that cannot be opened is never replaced. `totale`, when
// given, receives the number of whole cards as soon as the file is open.
// Returns false when the archive cannot be opened, read or closed.
bool ScandisciArchivio(const QString &percorso, const std::function<bool(const RecordGrezzo &)> &fai,
                       bool creaSeManca = true, qint64 *totale = nullptr);

// Reads the raw bytes of card n (from 1) into `dati`, opening the archive the
// same way. False when the archive cannot be opened or has no card n.
bool LeggiRecordGrezzo(const QString &percorso, qint64 n, QByteArray &dati, bool creaSeManca = true);

// Reads cards `numeri` (from 1, in the order given) under one hold of the
// archive, as ScandisciArchivio hands them: a few cards of a large year
// without reading the rest. A card the archive does not hold ends the
// reading there (the caller sees fewer cards than it asked for). False when
// the archive cannot be opened or read.
bool LeggiRecordGrezzi(const QString &percorso, std::span<const qint64> numeri,
                       const std::function<bool(const RecordGrezzo &)> &fai, bool creaSeManca = true);
