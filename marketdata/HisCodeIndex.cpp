/*
 * Maps codes to entry offsets by linear probing in a power-of-two table. MakeKey packs a code of
 * up to 10 bytes into a fixed key and SlotOf finds its place; longer codes go to the map m_long.
 * Set and FindOrAdd grow the table before they probe, so at least half the slots stay free.
 */
#include "marketdata/HisCodeIndex.h"

#include "marketdata/HisFileLayout.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(kHisCodeBytes == 10, "a key holds the 10 bytes of an entry's code");

namespace {

size_t Hash(uint64_t low, uint16_t high, uint8_t length)
{
    uint64_t h = (low ^ (uint64_t(high) << 48 | uint64_t(length) << 40)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    // Callers keep only the low bits, so the high half is folded into them.
    return size_t(h ^ (h >> 32));
}

} // namespace

bool CHisCodeIndex::MakeKey(std::string_view code, SKey& key)
{
    if (code.size() > size_t(kHisCodeBytes))
        return false;
    // The zero fill gives equal codes equal keys; the length tells a short code from one that ends
    // in zero bytes.
    unsigned char bytes[kHisCodeBytes] = {};
    std::memcpy(bytes, code.data(), code.size());
    std::memcpy(&key.low, bytes, 8);
    std::memcpy(&key.high, bytes + 8, 2);
    key.length = uint8_t(code.size());
    return true;
}

size_t CHisCodeIndex::SlotOf(const SKey& key) const
{
    const size_t mask = m_slots.size() - 1;
    size_t at = Hash(key.low, key.high, key.length) & mask;
    // Stops only at the key or a free slot, so the table must be neither empty nor full.
    while (m_slots[at].used && !(m_slots[at].key == key))
        at = (at + 1) & mask;
    return at;
}

void CHisCodeIndex::Clear()
{
    std::fill(m_slots.begin(), m_slots.end(), SSlot());
    m_nCount = 0;
    m_long.clear();
}

void CHisCodeIndex::Reserve(size_t n)
{
    // 100 codes ask for 200 slots and get 256, which keeps the table at most half full.
    const size_t slots = std::bit_ceil(std::max<size_t>(2 * n, 16));
    if (slots > m_slots.size())
        Rehash(slots);
}

void CHisCodeIndex::Rehash(size_t slots)
{
    std::vector<SSlot> old(slots);
    // After the swap SlotOf probes the new table, since a key's place changes with the mask.
    old.swap(m_slots);
    for (const SSlot& s : old)
        if (s.used)
            m_slots[SlotOf(s.key)] = s;
}

uint32_t CHisCodeIndex::Find(std::string_view code) const
{
    SKey key;
    if (!MakeKey(code, key)) {
        const auto it = m_long.find(code);
        return it == m_long.end() ? 0 : it->second;
    }
    if (m_slots.empty())
        return 0;
    const SSlot& s = m_slots[SlotOf(key)];
    return s.used ? s.entry : 0;
}

void CHisCodeIndex::Prefetch(std::string_view code) const
{
    SKey key;
    if (!m_slots.empty() && MakeKey(code, key))
        __builtin_prefetch(&m_slots[Hash(key.low, key.high, key.length) & (m_slots.size() - 1)]);
}

void CHisCodeIndex::Set(std::string_view code, uint32_t entry)
{
    SKey key;
    if (!MakeKey(code, key)) {
        m_long.insert_or_assign(std::string(code), entry);
        return;
    }
    // Growing comes first, as Rehash would leave the slot reference dangling. With 16 slots, the
    // ninth code gives 18 > 16 and doubles them.
    if (2 * (m_nCount + 1) > m_slots.size())
        Rehash(std::max<size_t>(16, 2 * m_slots.size()));
    SSlot& s = m_slots[SlotOf(key)];
    if (!s.used) {
        s.used = true;
        s.key = key;
        ++m_nCount;
    }
    s.entry = entry;
}

uint32_t CHisCodeIndex::FindOrAdd(std::string_view code, uint32_t entry)
{
    SKey key;
    if (!MakeKey(code, key)) {
        // An offset already stored is kept, unlike in Set.
        return m_long.try_emplace(std::string(code), entry).first->second;
    }
    if (2 * (m_nCount + 1) > m_slots.size())
        Rehash(std::max<size_t>(16, 2 * m_slots.size()));
    SSlot& s = m_slots[SlotOf(key)];
    if (s.used)
        return s.entry;
    s.used = true;
    s.key = key;
    s.entry = entry;
    ++m_nCount;
    return entry;
}

std::vector<std::pair<std::string, uint32_t>> CHisCodeIndex::Entries() const
{
    std::vector<std::pair<std::string, uint32_t>> entries(m_long.begin(), m_long.end());
    entries.reserve(Size());
    for (const SSlot& s : m_slots) {
        if (!s.used)
            continue;
        char bytes[kHisCodeBytes];
        std::memcpy(bytes, &s.key.low, 8);
        std::memcpy(bytes + 8, &s.key.high, 2);
        // The stored length cuts off the zero padding.
        entries.emplace_back(std::string(bytes, s.key.length), s.entry);
    }
    return entries;
}
