#pragma once
// How the process asks the C library for memory. Scanning a year and reading
// a statement make and drop hundreds of thousands of small strings; with the
// allocator's "fast bins" on, each later release of a large block first
// merges every one of them (a reconciliation of 10,000 lines spent a tenth of
// its time there). Small blocks still go through the per-thread caches.
#include <malloc.h>

namespace memoria {

inline void Prepara() { ::mallopt(M_MXFAST, 0); }

// Reading a file above this size on a helper thread leaves its text freed in
// that thread's part of the heap: some times the file, worth giving back.
inline constexpr long long kGrandeLettura = 1LL << 20;
// Gives the memory freed in every part of the heap back to the system.
inline void RestituisciLiberata() { ::malloc_trim(0); }

} // namespace memoria
