#pragma once
// Work split over the two processors that the machines the program runs on
// have at least.
#include <chrono>
#include <cstddef>
#include <future>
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

// A result made on a helper thread while the caller goes on (a screen stays
// alive): Pronto() asks, Prendi() takes it once made. The helper is waited for
// when the object goes.
template <class T>
class Futuro
{
public:
    template <class F>
    explicit Futuro(F &&fai) : m_f(std::async(std::launch::async, std::forward<F>(fai)))
    {
    }
    // Made within `ms` milliseconds (0: now).
    bool Pronto(int ms = 0) const { return m_f.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready; }
    T Prendi() { return m_f.get(); }

private:
    std::future<T> m_f;
};

} // namespace paralleli
