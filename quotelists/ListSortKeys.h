#pragma once
// The sort keys of one list, kept from one load to the next. Re-sorting a
// list by the same field over the same block reuses what does not change
// with quotes: the GBK bytes of the codes (the order of the rows without a
// value) and of the text keys (names, industries), and the previous order as
// the starting order, so a stable sort keeps equal rows where they were.
// Values are read afresh on every sort.

#include <cstdint>
#include <string>
#include <vector>

class CRealDataCtrlManager;
class CSecBlock;
class CSecurities;
struct SListRowItem;

struct SListSortRange {
    bool on = false; // range-statistics texts over [start, end]
    uint32_t start = 0;
    uint32_t end = 0;
};

class CListSortKeys {
public:
    // Appends one row per member of the block in the order of the field
    // (order 16 ascending, any other descending); see CRealDataCtrlManager::SortSecurities.
    void Order(const CRealDataCtrlManager& cells, uint32_t fieldId, uint32_t order, const CSecBlock& block,
               const SListSortRange& range, std::vector<SListRowItem>& rows);
    // Forgets every key (the next sort builds them again).
    void Clear();

    // True for the fields that sort by their text: code, name, industry, region.
    static bool IsTextField(uint32_t fieldId);

private:
    struct SKey {
        CSecurities* security = nullptr;
        std::string codeGbk;   // tie order of the rows without a value
        std::string textUtf8;  // text fields: the text the GBK key was made from
        std::string textGbk;
        float value = 0;
        bool missing = false;
    };
    bool Matches(uint32_t fieldId, const CSecBlock& block, const SListSortRange& range) const;
    void Rebuild(uint32_t fieldId, const CSecBlock& block, const SListSortRange& range);

    const CSecBlock* m_pBlock = nullptr;
    size_t m_nMembers = 0;
    uint32_t m_fieldId = 0;
    SListSortRange m_range;
    std::vector<SKey> m_keys;        // in block order
    std::vector<uint32_t> m_order;   // key indexes in the last order
    std::vector<uint32_t> m_scratch;
};
