/*
 * Keeps the tab items a user assembles and turns them into pages of blocks. Candidates lists what
 * a source offers and drops what Used finds among the items. Add and AddTo both build a member
 * through MakeMember, which stores its source and name and lets RefreshMember look up the blocks.
 * TabPages then gathers those blocks per item. Members hold plain block pointers that belong to
 * others, so the name is the lasting part and the pointers can be resolved from it again.
 */
#include "quotelists/MarketSetItems.h"

#include "platform/text/Format.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"

#include <algorithm>

namespace {

constexpr const char kKindBlockFormat[] = "%s板块";

// Turns a kind "X" into "X板块", the name under which its block is looked up and its member is
// stored.
std::string KindBlockName(const std::string& kind) { return Format(kKindBlockFormat, kind.c_str()); }

// Markets a list may show: those whose code holds no "$" (the program's own).
std::vector<CSecMarket*> ListedMarkets(const CSecuritiesList& securities)
{
    std::vector<CSecMarket*> out;
    for (int i = 0; i < securities.GetMarketCount(); ++i)
        if (CSecMarket* m = securities.GetMarketAt(i); m && m->GetCode().find('$') == std::string::npos)
            out.push_back(m);
    return out;
}

} // namespace

CMarketSetModel::CMarketSetModel(const CSecuritiesList& securities, const CSecBlockManager& blocks)
    : m_securities(securities), m_blocks(blocks)
{
}

// A group and a plain block of the same name do not hide each other, because groups are compared
// only with group members. Picking a group therefore leaves its child blocks on offer.
bool CMarketSetModel::Used(int source, const SMarketSetCandidate& candidate) const
{
    for (const MarketSetListItem& item : m_items)
        for (const SMarketSetItem& m : item) {
            if (source == MSS_BLOCK && candidate.group) {
                if (m.blockGroup && m.name == candidate.text)
                    return true;
                continue;
            }
            if (m.source != source || m.blockGroup)
                continue;
            // Kind candidates carry the bare kind, while members store the block name, so the
            // candidate is converted before comparing.
            if (source == MSS_KIND ? m.name == KindBlockName(candidate.text) : m.name == candidate.text)
                return true;
        }
    return false;
}

std::vector<SMarketSetCandidate> CMarketSetModel::Candidates(int source) const
{
    std::vector<SMarketSetCandidate> all;
    switch (source) {
    case MSS_MARKET:
        for (CSecMarket* m : ListedMarkets(m_securities))
            all.push_back({m->GetName(), false});
        break;
    case MSS_SUBCLASS:
        for (CSecMarket* m : ListedMarkets(m_securities))
            for (CSecBlock* b : m->KindBlocks())
                if (b)
                    all.push_back({b->GetName(), false});
        break;
    case MSS_BLOCK:
        for (CSecBlock* group : m_blocks.GetKindsByName()) {
            if (!group)
                continue;
            all.push_back({group->GetName(), true});
            for (CSecBlock* child : group->Children())
                if (child)
                    all.push_back({child->GetName(), false});
        }
        break;
    case MSS_KIND:
        for (const char* kind : SecurityKindBlockNames)
            all.push_back({kind, false});
        break;
    // An unknown source gives an empty list.
    default: break;
    }
    std::vector<SMarketSetCandidate> out;
    for (SMarketSetCandidate& c : all)
        if (!Used(source, c))
            out.push_back(std::move(c));
    return out;
}

// The old blocks are dropped before the lookup, so a member that no longer resolves ends up with
// none instead of stale pointers. The lookup depends on source, blockGroup and name, which must be
// set beforehand.
bool CMarketSetModel::RefreshMember(SMarketSetItem& member) const
{
    member.blocks.clear();
    if (member.name.empty())
        return false;
    switch (member.source) {
    case MSS_MARKET:
        if (CSecMarket* m = m_securities.FindMarket(member.name, true))
            for (CSecBlock* b : m->KindBlocks())
                if (b)
                    member.blocks.push_back(b);
        break;
    case MSS_SUBCLASS:
    case MSS_BLOCK:
    case MSS_KIND: {
        CSecBlock* block = member.blockGroup ? m_blocks.GetBlocksOfKind(member.name) : m_blocks.FindBlock(member.name);
        if (!block)
            break;
        // A group stands for its children and a plain block for itself. A group without children
        // adds nothing, and the member then counts as not found.
        if (block->IsGroup() || !block->Children().empty()) {
            for (CSecBlock* child : block->Children())
                if (child)
                    member.blocks.push_back(child);
        } else {
            member.blocks.push_back(block);
        }
        break;
    }
    default: break;
    }
    return !member.blocks.empty();
}

CMarketSetModel::EResult CMarketSetModel::MakeMember(int source, const SMarketSetCandidate& candidate,
                                                     SMarketSetItem& member) const
{
    if (source < 0 || source >= kMarketSetSourceCount || candidate.text.empty())
        return EResult::Nothing;
    member.source = static_cast<uint16_t>(source);
    // Only the block source can yield a group member; the group flag of a candidate from another
    // source is ignored.
    member.blockGroup = source == MSS_BLOCK && candidate.group;
    member.name = source == MSS_KIND ? KindBlockName(candidate.text) : candidate.text;
    if (!RefreshMember(member))
        // A kind without its "%s板块" block adds nothing; a block that cannot be read asks for another.
        return source == MSS_SUBCLASS || source == MSS_BLOCK ? EResult::NotABlock : EResult::Nothing;
    return EResult::Added;
}

CMarketSetModel::EResult CMarketSetModel::Add(int source, const SMarketSetCandidate& candidate)
{
    // The limit counts items, not members, so AddTo does not check it.
    if (m_items.size() >= kMaxMarketSetItems)
        return EResult::TooMany;
    SMarketSetItem member;
    const EResult made = MakeMember(source, candidate, member);
    if (made != EResult::Added)
        return made;
    // The id is taken only after the member resolved, so a refused candidate uses none up. Ids
    // start at 1, which leaves parentId 0 free to mean "first member".
    member.id = m_nextId++;
    m_items.push_back({std::move(member)});
    return EResult::Added;
}

CMarketSetModel::EResult CMarketSetModel::AddTo(size_t item, int source, const SMarketSetCandidate& candidate)
{
    if (item >= m_items.size() || m_items[item].empty())
        return EResult::Nothing;
    SMarketSetItem member;
    const EResult made = MakeMember(source, candidate, member);
    if (made != EResult::Added)
        return made;
    // The parent is the item's first member, not the one added last, so an item is one level deep
    // however many members it has.
    member.parentId = m_items[item].front().id;
    member.id = m_nextId++;
    member.role = 1;
    m_items[item].push_back(std::move(member));
    return EResult::Added;
}

void CMarketSetModel::Remove(size_t item, size_t member)
{
    if (item >= m_items.size() || member >= m_items[item].size())
        return;
    // The other members name the first one as their parent, so they go with it. Remaining ids are
    // not renumbered.
    if (member == 0)
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(item));
    else
        m_items[item].erase(m_items[item].begin() + static_cast<std::ptrdiff_t>(member));
}

// Empty items and those past the limit are skipped. An item of two members followed by an item of
// one gets ids 1, 2, 3 and parent ids 0, 1, 0. The argument must not be the vector Items()
// returns, because m_items is cleared before it is read.
void CMarketSetModel::SetItems(const std::vector<MarketSetListItem>& items)
{
    m_items.clear();
    m_nextId = 1;
    for (const MarketSetListItem& in : items) {
        if (in.empty() || m_items.size() >= kMaxMarketSetItems)
            continue;
        MarketSetListItem out;
        for (SMarketSetItem m : in) {
            m.id = m_nextId++;
            m.parentId = out.empty() ? 0 : out.front().id;
            m.role = out.empty() ? 0 : 1;
            // The result is ignored on purpose of keeping the member: one whose name finds nothing
            // stays in the item with no blocks.
            RefreshMember(m);
            out.push_back(std::move(m));
        }
        m_items.push_back(std::move(out));
    }
}

std::vector<SecBlockPage> CMarketSetModel::TabPages() const
{
    std::vector<SecBlockPage> pages;
    for (const MarketSetListItem& item : m_items) {
        SecBlockPage page;
        for (const SMarketSetItem& m : item) {
            // Beside other members a group goes in as one entry, looked up by name again; alone,
            // it falls through to the loop below, which offers its resolved children.
            if (m.blockGroup && item.size() > 1) {
                if (CSecBlock* group = m_blocks.GetBlocksOfKind(m.name))
                    page.push_back(group);
                continue;
            }
            // A block that an earlier member already put on the page is not added a second time.
            for (CSecBlock* b : m.blocks)
                if (std::find(page.begin(), page.end(), b) == page.end())
                    page.push_back(b);
        }
        // Because empty pages are dropped, a page's index can be lower than the index of its item.
        if (!page.empty())
            pages.push_back(std::move(page));
    }
    return pages;
}
