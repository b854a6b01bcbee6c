#pragma once
// Work split over the two processors that the machines the program runs on
// have at least.
#include <cstddef>
#include <thread>
#include <utility>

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

// Work run on a helper thread beside the caller, waited for when the object
// goes (or at Attendi): the one way the program starts such a helper.
class Accanto
{
public:
    template <class F>
    explicit Accanto(F &&fai) : m_t(std::forward<F>(fai))
    {
    }
    Accanto(Accanto &&) = default;
    Accanto &operator=(Accanto &&) = delete;
    Accanto(const Accanto &) = delete;
    ~Accanto() { Attendi(); }
    void Attendi()
    {
        if (m_t.joinable())
            m_t.join();
    }

private:
    std::thread m_t;
};

// `cosa` freed beside the caller (thousands of small strings take long to
// give back one by one), by the time the returned helper is waited for.
template <class T>
Accanto LiberaAccanto(T &&cosa)
{
    return Accanto([c = std::move(cosa)]() mutable { T via = std::move(c); });
}

} // namespace paralleli
