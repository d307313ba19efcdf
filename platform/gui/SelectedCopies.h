#pragma once
// The pens, brushes or fonts a context has had selected, one copy of each
// value for the life of the context: what SelectObject hands back and what
// GetCurrentPen() names is one of these, never a caller's object, so it
// stays good however soon the caller's object goes away.

#include <cstddef>
#include <deque>
#include <unordered_map>

template <class T, class Hash>
class CSelectedCopies {
public:
    // The context's copy of value (made the first time this value is seen).
    T* Keep(const T& value)
    {
        const std::size_t h = Hash{}(value);
        if (m_last && m_lastHash == h && *m_last == value)
            return m_last;
        auto [it, end] = m_byHash.equal_range(h);
        for (; it != end; ++it)
            if (*it->second == value)
                return Remember(h, it->second);
        T* copy = &m_copies.emplace_back(value);
        m_byHash.emplace(h, copy);
        return Remember(h, copy);
    }

private:
    T* Remember(std::size_t h, T* copy)
    {
        m_last = copy;
        m_lastHash = h;
        return copy;
    }

    std::deque<T> m_copies; // a deque keeps its elements in place as it grows
    std::unordered_multimap<std::size_t, T*> m_byHash;
    T* m_last = nullptr;
    std::size_t m_lastHash = 0;
};
