#pragma once
// The code index of a history file in memory: the entry offset of each code,
// looked up for every read. An open-addressed table whose slots hold the
// codes' bytes themselves (an entry's code is at most 10 bytes), so that a
// lookup reads one slot or a few neighbouring ones and follows no pointer.
// A longer code (one a writer was given; a file never holds one) is kept
// beside the table.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CHisCodeIndex {
public:
    void Clear();
    // Room for n codes without growing.
    void Reserve(size_t n);
    // The code's entry offset; 0 when it has none.
    uint32_t Find(std::string_view code) const;
    // Asks for the memory where Find(code) and Set(code) look first, to
    // have it by the time they run: a batch looks up thousands of codes, each
    // slot elsewhere in the table.
    void Prefetch(std::string_view code) const;
    // The code's entry offset becomes entry (a later one replaces an earlier).
    void Set(std::string_view code, uint32_t entry);
    // The code's entry offset when it has one; else it is given entry,
    // which is returned. One lookup for both.
    uint32_t FindOrAdd(std::string_view code, uint32_t entry);
    size_t Size() const { return m_nCount + m_long.size(); }
    // Every code with its entry offset, in no particular order.
    std::vector<std::pair<std::string, uint32_t>> Entries() const;

private:
    struct SKey {
        uint64_t low = 0;  // bytes 0-7 of the code, zero past its end
        uint16_t high = 0; // bytes 8-9
        uint8_t length = 0;
        bool operator==(const SKey&) const = default;
    };
    struct SSlot {
        SKey key;
        bool used = false;
        uint32_t entry = 0;
    };
    static bool MakeKey(std::string_view code, SKey& key);
    // The slot holding the key, or the free one where it would go.
    size_t SlotOf(const SKey& key) const;
    void Rehash(size_t slots);

    std::vector<SSlot> m_slots; // a power of two in size, at most half in use
    size_t m_nCount = 0;
    std::map<std::string, uint32_t, std::less<>> m_long;
};
