#pragma once
// Work split over the two processors that the machines the program runs on
// have at least.
#include <cstddef>
#include <thread>

namespace paralleli {

// Runs fai(da, a) over [0, n) in two halves, the first on a helper thread; a
// short list all in this thread. `fai` must touch nothing the other half
// touches.
template <class F>
void InDueMeta(size_t n, const F &fai)
{
    if (n < 512) {
        fai(size_t(0), n);
        return;
    }
    const size_t meta = n / 2;
    std::thread prima([&] { fai(size_t(0), meta); });
    fai(meta, n);
    prima.join();
}

} // namespace paralleli
