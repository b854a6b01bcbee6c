#pragma once
// A program-wide hook: a function that a program or a test sets and the code
// calls. Made on first use, so that it may be set from any static
// initialiser; read and set under its own lock from any thread.
#include <mutex>
#include <utility>

template <class T>
class Gancio
{
public:
    // The hook as set now: a copy, to be called outside the lock.
    T Attuale()
    {
        std::lock_guard<std::mutex> l(m_porta);
        return m_valore;
    }
    // Sets `nuovo`; returns the hook it replaces.
    T Imposta(T nuovo)
    {
        std::lock_guard<std::mutex> l(m_porta);
        std::swap(m_valore, nuovo);
        return nuovo;
    }

private:
    std::mutex m_porta;
    T m_valore{};
};
