#pragma once
// A set of pointers for one pass over a batch: open addressing in a table
// that keeps its room between batches, so that filling and clearing it
// allocates nothing once it has grown to the batch's size.

#include <cstddef>
#include <cstdint>
#include <vector>

class CPointerSet {
public:
    // Empties the set and makes room for n pointers.
    void Reset(size_t n)
    {
        size_t room = 16;
        while (room < 2 * n)
            room *= 2;
        if (room > m_slots.size())
            m_slots.assign(room, nullptr);
        else
            std::fill(m_slots.begin(), m_slots.end(), nullptr);
        m_size = 0;
    }
    // True when p was not in the set yet. At most the n of Reset pointers go in.
    bool Insert(const void* p)
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = Hash(p) & mask;
        while (m_slots[i]) {
            if (m_slots[i] == p)
                return false;
            i = (i + 1) & mask;
        }
        m_slots[i] = p;
        ++m_size;
        return true;
    }
    // Asks for the memory where Insert(p) would look first.
    void Prefetch(const void* p) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[Hash(p) & (m_slots.size() - 1)], 1);
    }
    size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }

private:
    static size_t Hash(const void* p)
    {
        uint64_t x = reinterpret_cast<uintptr_t>(p);
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return static_cast<size_t>(x);
    }

    std::vector<const void*> m_slots;
    size_t m_size = 0;
};
