// The finance and ex-rights blocks of the data driver and of the file imports.
// Their counts come from the data, so every read is bounded by the block's length.

#include "securities/SecuritiesList.h"

#include "securities/ExRightsAdjust.h"
#include "securities/ExRightsData.h"
#include "securities/FixedGbkField.h"

#include <cstring>

namespace {

constexpr uint16_t kFinanceBlockId = 511;
constexpr uint16_t kExRightsBlockId = 510;
constexpr size_t kFullCodeWidth = 12;
constexpr size_t kFinanceEntrySize = 224;

uint16_t ReadU16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The full code of an entry; byte 11 is taken as the terminator.
std::string EntryCode(const unsigned char* p)
{
    return ReadFixedGbkField(p, kFullCodeWidth - 1);
}

} // namespace

uint32_t CSecuritiesList::ImportFinanceBlock(const void* block, size_t length, CSecuritiesList* list)
{
    if (!list)
        list = GetGlobal();
    const auto* p = static_cast<const unsigned char*>(block);
    if (!list || !p || length < 4 || ReadU16(p) != kFinanceBlockId)
        return 0;
    const uint16_t n = ReadU16(p + 2);
    size_t pos = 4;
    for (uint16_t i = 0; i < n; ++i, pos += kFinanceEntrySize) {
        if (pos + kFinanceEntrySize > length)
            return 0;
        const unsigned char* e = p + pos;
        CSecurities* sec = list->FindSecurity(EntryCode(e));
        if (ReadU32(e + 12) != kCapitalFieldCount || ReadU32(e + 84) != kFinanceFieldCount)
            return 0;
        if (!sec)
            continue;
        std::memcpy(sec->Capital().data(), e + 16, kCapitalFieldCount * 4);
        sec->SetDataModified(9, true);
        std::memcpy(sec->Finance().data(), e + 88, kFinanceFieldCount * 4);
        sec->SetDataModified(8, true);
    }
    return n;
}

uint32_t CSecuritiesList::ImportExRightsBlock(const void* block, size_t length, CSecuritiesList* list)
{
    if (!list)
        list = GetGlobal();
    const auto* p = static_cast<const unsigned char*>(block);
    if (!list || !p || length < 4 || ReadU16(p) != kExRightsBlockId)
        return 0;
    const uint16_t n = ReadU16(p + 2);
    size_t pos = 4;
    uint32_t applied = 0;
    for (uint16_t i = 0; i < n; ++i) {
        if (pos + kFullCodeWidth + 4 > length)
            break;
        const unsigned char* e = p + pos;
        const uint32_t m = ReadU32(e + kFullCodeWidth);
        pos += kFullCodeWidth + 4;
        if (m == 0)
            continue;
        if (m > (length - pos) / sizeof(SExRightsData))
            break; // the entry claims more records than the block holds
        std::vector<SExRightsData> records(m);
        std::memcpy(records.data(), p + pos, m * sizeof(SExRightsData));
        pos += m * sizeof(SExRightsData);
        SortExRightsRecords(records);
        if (CSecurities* sec = list->FindSecurity(EntryCode(e))) {
            // Also drops the adjusted caches, so charts are not left adjusted by the old list.
            ReplaceExRightsList(*sec, std::move(records));
            applied += m;
        }
    }
    return applied;
}
