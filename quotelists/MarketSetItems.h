#pragma once
// The list items a user builds for a quote list's tabs: each item is one tab,
// made of members picked from the markets, the markets' kind blocks, the
// block groups with their blocks, and the security kinds. Candidates already
// used are not offered again; at most 20 items. The dialog shows this model;
// the tabs come out of TabPages.

#include "shell/workspace/QuoteListPages.h"

#include <cstdint>
#include <string>
#include <vector>

class CSecBlock;
class CSecBlockManager;
class CSecuritiesList;

// Where a member was picked: the tabs of the dialog, in order.
enum EMarketSetSource : uint16_t {
    MSS_MARKET = 0,   // "市场及板块"
    MSS_SUBCLASS = 1, // "子类"
    MSS_BLOCK = 2,    // "板块"
    MSS_KIND = 3,     // "券种"
};
constexpr int kMarketSetSourceCount = 4;
constexpr size_t kMaxMarketSetItems = 20;

struct SMarketSetItem {
    uint16_t parentId = 0; // 0 for an item's first member, else that member's id
    uint16_t id = 0;
    uint16_t source = MSS_MARKET;
    uint16_t role = 0;      // 0 first member, 1 added with "叠加到->>"
    std::string name;
    bool blockGroup = false; // a block group: the tab offers the group's blocks
    std::vector<CSecBlock*> blocks; // resolved from the name
};
using MarketSetListItem = std::vector<SMarketSetItem>;

struct SMarketSetCandidate {
    std::string text;
    bool group = false; // a block group (the 板块 tab lists groups before their blocks)
};

class CMarketSetModel {
public:
    CMarketSetModel(const CSecuritiesList& securities, const CSecBlockManager& blocks);

    enum class EResult { Added, TooMany, NotABlock, Nothing };

    // The candidates of a tab, the used ones left out.
    std::vector<SMarketSetCandidate> Candidates(int source) const;
    // A new list item from a candidate ("列表项根结点最多20个" past 20).
    EResult Add(int source, const SMarketSetCandidate& candidate);
    // A member added to list item `item`.
    EResult AddTo(size_t item, int source, const SMarketSetCandidate& candidate);
    // Removes member `member` of list item `item`; the first member takes the whole item.
    void Remove(size_t item, size_t member);
    // Resolves a member's blocks from its name and source again; false when nothing is found.
    bool RefreshMember(SMarketSetItem& member) const;
    // The tabs the items give: per member the blocks of its group (a lone
    // group member offers all of them, else the group itself) or its
    // resolved blocks; an item offering nothing is left out.
    std::vector<SecBlockPage> TabPages() const;
    // Loads items (from a quote board) and resolves every member again; ids renumbered from 1.
    void SetItems(const std::vector<MarketSetListItem>& items);

    const std::vector<MarketSetListItem>& Items() const { return m_items; }

private:
    bool Used(int source, const SMarketSetCandidate& candidate) const;
    EResult MakeMember(int source, const SMarketSetCandidate& candidate, SMarketSetItem& member) const;

    const CSecuritiesList& m_securities;
    const CSecBlockManager& m_blocks;
    std::vector<MarketSetListItem> m_items;
    uint16_t m_nextId = 1;
};
