/*
 * Builds the tree of security blocks in memory, answers lookups by name, and takes blocks or
 * securities out of every holder before their pointers go stale. A list stores the blocks by
 * value, while two maps, keyed by name, keep leaves and kinds apart; the other lists, the markets
 * and the securities only borrow pointers. Init opens the file and runs the builders in a fixed
 * order; Rebuild runs them again over the same blocks, adding to what exists. Deletion goes from
 * the name maps through UnlinkBlockEverywhere to the erase from the list, and only then is the
 * document saved.
 */
#include "securities/SecBlockManager.h"

#include "foundation/util/Pinyin.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "resources/StringTable.h"
#include "securities/BlkSetGroup.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Borrowed, never deleted here; whoever calls SetGlobal keeps ownership.
CSecBlockManager* g_pBlockManager = nullptr;

const char kLastScreening[] = "上次选股";
// Not a stored kind: GetBlocksOfKind tests for this name and fills the caller's block with the
// leaves instead.
const char kAllBlocks[] = "全部板块";
// The kind that takes over the children of a deleted kind, provided it exists; DeleteBlockKind
// does not create it.
const char kOtherBlocks[] = "其它板块";
// This name and the next must equal the names of the loaded kinds exactly, since
// LinkIndustryRegionBlocks finds them only by name; without a match the securities' links stay
// null.
const char kIndustryKind[] = "行业";
const char kRegionKind[] = "地域";

std::string SelfSelectedName()
{
    return LoadResString(62800); // "自选股"
}

} // namespace

// The index is the kind number of SSecKindInfo, so the order is fixed: moving an entry would put
// securities under another kind's name.
const char* const SecurityKindBlockNames[11] = {"其它证券", "指数", "A股",   "B股",  "基金", "权证",
                                                "债券",     "其它股票", "期货", "期权", "外汇"};

CSecBlockManager* CSecBlockManager::GetGlobal()
{
    return g_pBlockManager;
}

void CSecBlockManager::SetGlobal(CSecBlockManager* manager)
{
    g_pBlockManager = manager;
}

// Only stores the list and the path; no block exists until Init runs.
CSecBlockManager::CSecBlockManager(CSecuritiesList* list, const std::string& blockFolder)
    : m_pList(list), m_strFilePath(blockFolder + "Block.xml")
{
}

// The list must still be alive here, because its securities and markets are visited. The body runs
// before the members are destroyed, so the block addresses handed to the block sets are still
// valid.
CSecBlockManager::~CSecBlockManager()
{
    // Cleared only if it is this manager, so that another one registered in the meantime stays.
    if (g_pBlockManager == this)
        g_pBlockManager = nullptr;
    // Securities and block sets may outlive the tree: let go of every pointer into it.
    if (m_pList) {
        for (CSecurities& s : m_pList->GetSecurities()) {
            s.SetIndustryBlock(nullptr);
            s.SetRegionBlock(nullptr);
        }
        for (int i = 0; i < m_pList->GetMarketCount(); ++i)
            m_pList->GetMarketAt(i)->KindBlocks().clear();
        if (m_pList->GetBlockHooks() == this)
            m_pList->SetBlockHooks(nullptr);
    }
    for (CSecBlock& b : m_lstBlocks)
        CBlkSetGroup::ForgetBlockEverywhere(&b);
}

// The GBK bytes come first so that the maps iterate in GBK order. The UTF-8 name breaks ties: two
// names that convert to the same bytes still get separate entries. ASCII names skip the
// conversion.
CSecBlockManager::NameKey CSecBlockManager::KeyOf(const std::string& name)
{
    return {IsAscii(name) ? name : Utf8ToGbk(name), name};
}

// ---- build --------------------------------------------------------------------

int CSecBlockManager::Init()
{
    const int read = OpenBlockFile();
    RunBuilders();
    return read;
}

// The order matters. GetOrCreateBlock returns an existing block with its flags unchanged, so the
// built-in names are claimed before the user's blocks load. EnsureSelfSelectedBlocks must follow
// LoadUserBlocks, or it would find no self-selected block and add the numbered defaults beside the
// user's own. The links come last because they read the children and members of the finished
// kinds.
void CSecBlockManager::RunBuilders()
{
    BuildResultBlocks();
    BuildMarketKindBlocks();
    BuildSecurityKindBlocks();
    LoadUserBlocks();
    EnsureSelfSelectedBlocks();
    LoadOftenBlocks();
    LoadColorSets();
    LinkIndustryRegionBlocks();
}

// Blocks are not cleared first. The builders look a name up before creating it and AddSecurity
// refuses duplicates, so existing blocks, and the pointers to them, survive a rebuild.
void CSecBlockManager::Rebuild()
{
    RunBuilders();
    if (m_pHooks)
        m_pHooks->RebuildTabList();
}

void CSecBlockManager::Reload()
{
    OpenBlockFile();
    Rebuild();
}

void CSecBlockManager::BuildResultBlocks()
{
    const std::pair<uint16_t, std::string> resultBlocks[] = {
        {BLOCK_FLAG_SCREENING, kLastScreening},
        {BLOCK_FLAG_SCREENING, LoadResString(62327)}, // 条件选股
        {BLOCK_FLAG_ALERT, LoadResString(62749)},     // 系统预警
    };
    // A new block takes its flag on creation. One already known by that name but not yet listed
    // gets the flag added to those it has, and on a later rebuild a listed one is left alone.
    for (const auto& [flag, name] : resultBlocks) {
        CSecBlock* block = FindBlock(name);
        if (!block) {
            block = GetOrCreateBlock({flag, name}, 1);
            if (block)
                m_arrSystemBlocks.push_back(block);
        } else if (std::find(m_arrSystemBlocks.begin(), m_arrSystemBlocks.end(), block) == m_arrSystemBlocks.end()) {
            block->SetFlags(flag);
            m_arrSystemBlocks.push_back(block);
        }
    }
}

void CSecBlockManager::BuildMarketKindBlocks()
{
    if (!m_pList)
        return;
    // This one block is filled by security kind rather than by its own kind record: it receives
    // every A share of the market, including those whose record has a different name.
    const std::string szA = LoadResString(62343); // 深圳A股
    for (int m = 0; m < m_pList->GetMarketCount(); ++m) {
        CSecMarket* market = m_pList->GetMarketAt(m);
        const std::vector<SSecKindInfo>& infos = market->GetKindInfos();
        // One pass over the market in code order gives each kind record its
        // securities, and the stocks for 深圳A股.
        std::vector<std::vector<CSecurities*>> byRecord(infos.size());
        std::vector<CSecurities*> stocks;
        for (const auto& [code, sec] : market->GetCodeMap()) {
            const SSecKindInfo* info = sec->GetKindInfo();
            if (!info)
                continue;
            // A security's record may lie outside this market's array, and then the subtraction
            // below would give a meaningless index. The range check also ensures that the array is
            // not empty before its ends are taken.
            if (!infos.empty() && info >= &infos.front() && info <= &infos.back())
                byRecord[info - &infos.front()].push_back(sec);
            if (info->kind == SECKIND_ASHARE)
                stocks.push_back(sec);
        }
        std::vector<CSecBlock*>& kindBlocks = market->KindBlocks();
        for (size_t k = 0; k < infos.size(); ++k) {
            const std::string& name = infos[k].name;
            CSecBlock* block = FindBlock(name);
            // Records of the same name, in one market or several, share one block, which then
            // collects the securities of them all; the search in kindBlocks keeps it listed once
            // per market.
            if (!block || !block->HasFlags(BLOCK_FLAG_GENERATED)) {
                block = GetOrCreateBlock({BLOCK_FLAG_GENERATED, name}, 1);
                if (block && std::find(kindBlocks.begin(), kindBlocks.end(), block) == kindBlocks.end())
                    kindBlocks.push_back(block);
            } else if (std::find(kindBlocks.begin(), kindBlocks.end(), block) == kindBlocks.end()) {
                kindBlocks.push_back(block);
            }
            if (!block)
                continue;
            // False means this is not a user change, so filling the block neither marks it
            // modified nor asks for a save.
            for (CSecurities* sec : name == szA ? stocks : byRecord[k])
                block->AddSecurity(sec, false);
        }
    }
}

// Gathers the securities of all markets by kind in one pass, then makes one block per kind. Kind
// numbers above 10 have no slot in the array and are skipped.
void CSecBlockManager::BuildSecurityKindBlocks()
{
    std::vector<CSecurities*> byKind[11];
    if (m_pList)
        for (int m = 0; m < m_pList->GetMarketCount(); ++m)
            for (const auto& [code, sec] : m_pList->GetMarketAt(m)->GetCodeMap())
                if (const SSecKindInfo* info = sec->GetKindInfo())
                    if (info->kind <= 10)
                        byKind[info->kind].push_back(sec);
    const std::string format = LoadResString(62812); // "%s板块"
    // Puts kind 0, the catch-all, last in the system list: i = 1 gives k = 1, i = 10 gives k = 10,
    // and i = 11 gives k = 0.
    for (int i = 1; i <= 11; ++i) {
        const int k = i % 11; // 1 .. 10, then 0
        // For k = 2 the name is "A股" put into "%s板块", that is "A股板块".
        const std::string name = Format(format.c_str(), SecurityKindBlockNames[k]);
        CSecBlock* block = FindBlock(name);
        if (!block)
            block = GetOrCreateBlock({BLOCK_FLAG_SECKIND | BLOCK_FLAG_GENERATED, name}, 1);
        if (!block)
            continue;
        if (std::find(m_arrSystemBlocks.begin(), m_arrSystemBlocks.end(), block) == m_arrSystemBlocks.end())
            m_arrSystemBlocks.push_back(block);
        for (CSecurities* sec : byKind[k])
            block->AddSecurity(sec, false);
    }
}

void CSecBlockManager::EnsureSelfSelectedBlocks()
{
    const std::string self = SelfSelectedName();
    // Taken before anything is created, because the creation further down depends on what the
    // loaded tree held.
    const bool selfExisted = FindBlock(self) != nullptr;
    bool found = false;
    for (CSecBlock& b : m_lstBlocks) {
        if (b.IsGroup())
            continue;
        // A block counts as self-selected by its flag or by having the word anywhere in its name,
        // so "我的自选股" qualifies and gains the flag below.
        if (!b.HasFlags(BLOCK_FLAG_SELF) && b.m_strName.find(self) == std::string::npos)
            continue;
        b.SetFlags(BLOCK_FLAG_SELF);
        if (std::find(m_arrSelfBlocks.begin(), m_arrSelfBlocks.end(), &b) == m_arrSelfBlocks.end())
            m_arrSelfBlocks.push_back(&b);
        found = true;
    }
    if (!selfExisted)
        if (CSecBlock* b = GetOrCreateBlock({BLOCK_FLAG_SELF, self}, 1))
            if (std::find(m_arrSelfBlocks.begin(), m_arrSelfBlocks.end(), b) == m_arrSelfBlocks.end())
                m_arrSelfBlocks.push_back(b);
    // True only when the loop saw no self-selected block; the one just created does not count. An
    // empty tree thus ends with six: "自选股" and the numbers 1, 2, 3, 5 and 6.
    if (!found) {
        const std::string format = LoadResString(62813); // "自选股%d"
        for (int n : {1, 2, 3, 5, 6}) {
            const std::string name = Format(format.c_str(), n);
            CSecBlock* b = FindBlock(name);
            if (!b)
                b = GetOrCreateBlock({BLOCK_FLAG_SELF, name}, 1);
            if (b && std::find(m_arrSelfBlocks.begin(), m_arrSelfBlocks.end(), b) == m_arrSelfBlocks.end())
                m_arrSelfBlocks.push_back(b);
        }
    }
    // CreateBlockKind rather than NewBlockKind, so this kind can be found by name but does not
    // appear in m_arrKinds. AddChild skips names already present, which makes repeated runs
    // harmless.
    CSecBlock* kind = CreateBlockKind(self, 0);
    kind->SetFlags(BLOCK_FLAG_GENERATED);
    for (CSecBlock* b : m_arrSelfBlocks)
        kind->AddChild(b, 0);
}

void CSecBlockManager::LinkIndustryRegionBlocks()
{
    if (!m_pList)
        return;
    // Old links are wiped first, so a security that has left its industry or region does not keep
    // the former block. If it belongs to several children of one kind, the last child in order
    // wins.
    for (CSecurities& s : m_pList->GetSecurities()) {
        s.SetIndustryBlock(nullptr);
        s.SetRegionBlock(nullptr);
    }
    if (CSecBlock* kind = GetBlocksOfKind(kIndustryKind))
        for (CSecBlock* child : kind->Children())
            for (CSecurities* s : child->Members())
                s->SetIndustryBlock(child);
    if (CSecBlock* kind = GetBlocksOfKind(kRegionKind))
        for (CSecBlock* child : kind->Children())
            for (CSecurities* s : child->Members())
                s->SetRegionBlock(child);
}

// ---- lookups and changes ------------------------------------------------------

CSecBlock* CSecBlockManager::FindBlock(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    auto it = m_mapNames.find(KeyOf(name));
    return it == m_mapNames.end() ? nullptr : it->second;
}

CSecBlock* CSecBlockManager::FindKind(const std::string& name) const
{
    auto it = m_mapKinds.find(KeyOf(name));
    return it == m_mapKinds.end() ? nullptr : it->second;
}

CSecBlock* CSecBlockManager::AppendBlock(const std::string& name, uint16_t flags)
{
    // The list never moves its elements, so the returned address holds until the block is erased.
    // The caller must enter it in the right name map.
    m_lstBlocks.emplace_back(name, flags);
    m_lstBlocks.back().m_pPendingSave = &m_save;
    return &m_lstBlocks.back();
}

CSecBlock* CSecBlockManager::GetOrCreateBlock(const SBlockSpec& wanted, uint32_t modifiedValue)
{
    // Kinds live in a separate map and are made by CreateBlockKind, so a leaf and a kind may share
    // a name, as "自选股" does.
    if (wanted.name.empty() || (wanted.flags & BLOCK_FLAG_GROUP))
        return nullptr;
    if (CSecBlock* existing = FindBlock(wanted.name))
        return existing;
    CSecBlock* block = AppendBlock(wanted.name, wanted.flags ? wanted.flags : uint16_t(BLOCK_FLAG_USER));
    if (block->m_strPinyin.empty())
        block->m_strPinyin = GetPinyinInitials(wanted.name);
    if (block->m_strShortName.empty())
        block->m_strShortName = block->m_strPinyin;
    m_mapNames[KeyOf(wanted.name)] = block;
    // Applies to new blocks only; an existing one returned above keeps its own modified state.
    block->m_dwModified = modifiedValue;
    return block;
}

CSecBlock* CSecBlockManager::GetBlocksOfKind(const std::string& kindName, CSecBlock* outKind) const
{
    if (kindName == kAllBlocks) {
        if (!outKind)
            return nullptr;
        // Emptied first so that a reused block does not keep old children. The group flag must be
        // set before the loop, because AddChild refuses a parent that is not a kind.
        outKind->ClearChildren();
        outKind->SetFlags(BLOCK_FLAG_GROUP);
        for (const auto& [key, block] : m_mapNames)
            if (!block->IsGroup())
                outKind->AddChild(block, 0);
        return outKind;
    }
    return FindKind(kindName);
}

CSecBlock* CSecBlockManager::CreateBlockKind(const std::string& name, uint32_t modifiedValue)
{
    if (CSecBlock* kind = FindKind(name))
        return kind;
    CSecBlock* kind = AppendBlock(name, BLOCK_FLAG_GROUP);
    m_mapKinds[KeyOf(name)] = kind;
    kind->m_dwModified = modifiedValue;
    return kind;
}

// Differs from CreateBlockKind in that a newly made kind is also listed in m_arrKinds and starts
// out modified. A kind that already exists is returned without being listed.
CSecBlock* CSecBlockManager::NewBlockKind(const std::string& name)
{
    if (CSecBlock* kind = FindKind(name))
        return kind;
    CSecBlock* kind = CreateBlockKind(name, 1);
    m_arrKinds.push_back(kind);
    return kind;
}

int CSecBlockManager::AddBlockDeletingListener(std::function<void(CSecBlock&)> listener)
{
    // Ids only count up, so the id of a removed listener does not come to mean a later one.
    const int id = m_nNextListener++;
    m_deletingListeners.emplace_back(id, std::move(listener));
    return id;
}

void CSecBlockManager::RemoveBlockDeletingListener(int id)
{
    std::erase_if(m_deletingListeners, [id](const auto& l) { return l.first == id; });
}

// The block is still intact throughout, so hooks and listeners can read its name and members. The
// name maps are not touched here; the callers erase those entries themselves.
void CSecBlockManager::UnlinkBlockEverywhere(CSecBlock* block)
{
    if (m_pHooks)
        m_pHooks->OnBlockDeleting(*block);
    // A listener may remove itself (or another) while it hears the notice.
    const auto listeners = m_deletingListeners;
    // Walks the copy, but checks the live list before each call, so a listener removed by an
    // earlier one is not called. One added during the notice is not in the copy and does not hear
    // of this block.
    for (const auto& [id, listener] : listeners)
        if (std::any_of(m_deletingListeners.begin(), m_deletingListeners.end(),
                        [id = id](const auto& l) { return l.first == id; }))
            listener(*block);
    CBlkSetGroup::ForgetBlockEverywhere(block);
    for (CSecBlock& b : m_lstBlocks)
        if (b.IsGroup())
            b.ForgetChild(block);
    std::erase(m_arrSystemBlocks, block);
    std::erase(m_arrKinds, block);
    std::erase(m_arrSelfBlocks, block);
    std::erase(m_arrOftenBlocks, block);
    for (SBlockColorSet& set : m_ColorSets)
        if (set.block == block) {
            // The slot stays in place with its colour; it is only unbound and switched off, so the
            // positions of the other sets do not shift.
            set.block = nullptr;
            set.enabled = 0;
        }
    if (m_pList) {
        for (int i = 0; i < m_pList->GetMarketCount(); ++i)
            std::erase(m_pList->GetMarketAt(i)->KindBlocks(), block);
        for (CSecurities& s : m_pList->GetSecurities()) {
            if (s.GetIndustryBlock() == block)
                s.SetIndustryBlock(nullptr);
            if (s.GetRegionBlock() == block)
                s.SetRegionBlock(nullptr);
        }
    }
}

void CSecBlockManager::DestroyBlock(CSecBlock* block)
{
    UnlinkBlockEverywhere(block);
    // Searched by address, since a leaf and a kind can have the same name.
    auto it = std::find_if(m_lstBlocks.begin(), m_lstBlocks.end(), [block](const CSecBlock& b) { return &b == block; });
    if (it != m_lstBlocks.end())
        m_lstBlocks.erase(it);
}

void CSecBlockManager::DeleteBlock(const std::string& name)
{
    CSecBlock* block = FindBlock(name);
    // Kinds, generated blocks and system blocks cannot be deleted this way; the call returns
    // without any change.
    if (!block || block->IsGroup() || block->HasFlags(BLOCK_FLAG_GENERATED) ||
        std::find(m_arrSystemBlocks.begin(), m_arrSystemBlocks.end(), block) != m_arrSystemBlocks.end())
        return;
    std::vector<CSecBlock*> changedKinds;
    for (const auto& [key, kind] : m_mapKinds)
        if (kind->RemoveChild(name)) {
            kind->m_dwModified = 1;
            changedKinds.push_back(kind);
        }
    // Runs after the block has left its kinds, so a security that is also in another industry or
    // region block is linked to that one instead of to none.
    LinkIndustryRegionBlocks();
    RemoveOftenBlock(block);
    if (m_pHooks)
        m_pHooks->ReplaceListBlock(name);
    m_mapNames.erase(KeyOf(name));
    DestroyBlock(block); // colour sets, self-selected list and every other holder let go first

    // Gathers the save requests of the kinds and of the element removal below into one write, made
    // when the hold leaves scope. The kinds no longer list the block by then.
    CSaveHold hold(*this);
    for (CSecBlock* kind : changedKinds)
        SaveBlockKind(kind);
    if (EnterContainer("Blocks", false) && FindNamedElem("Block", name)) {
        m_doc.RemoveElem();
        SaveDocument();
    }
}

void CSecBlockManager::DeleteBlockKind(const std::string& name)
{
    // Called without an output block, so the name "全部板块" gives null and nothing is deleted.
    CSecBlock* kind = GetBlocksOfKind(name);
    if (!kind)
        return;
    // Only the grouping goes; the child blocks themselves stay. The test against kind matters:
    // adding to the very vector being walked would invalidate the loop.
    if (CSecBlock* other = FindKind(kOtherBlocks); other && other != kind)
        for (CSecBlock* child : kind->Children())
            other->AddChild(child, 1);
    m_mapKinds.erase(KeyOf(name));
    DestroyBlock(kind);
    if (EnterContainer("BlockKinds", false) && FindNamedElem("BlockKind", name)) {
        m_doc.RemoveElem();
        SaveDocument();
    }
}

// Market blocks come first, in market order, then the result and security-kind blocks. Previous
// contents of out are dropped.
void CSecBlockManager::GetSystemBlocks(std::vector<CSecBlock*>& out) const
{
    out.clear();
    if (m_pList)
        for (int i = 0; i < m_pList->GetMarketCount(); ++i) {
            const auto& blocks = m_pList->GetMarketAt(i)->KindBlocks();
            out.insert(out.end(), blocks.begin(), blocks.end());
        }
    out.insert(out.end(), m_arrSystemBlocks.begin(), m_arrSystemBlocks.end());
}

// Returns true whether or not any block held the security.
bool CSecBlockManager::RemoveSecurityFromSystemBlocks(CSecurities* security)
{
    std::vector<CSecBlock*> blocks;
    GetSystemBlocks(blocks);
    for (CSecBlock* b : blocks)
        b->RemoveSecurity(security);
    return true;
}

void CSecBlockManager::MoveSecurityTo(CSecBlock* block, CSecurities* security, int newIndex)
{
    if (block && block->MoveMemberTo(security, newIndex))
        SaveBlock(block, true);
}

void CSecBlockManager::MoveSecurityBefore(CSecBlock* block, CSecurities* security, CSecurities* other)
{
    if (!block)
        return;
    const int index = block->IndexOfSecurity(other);
    if (index >= 0)
        MoveSecurityTo(block, security, index);
}

void CSecBlockManager::AddOftenBlock(CSecBlock* block)
{
    if (block && IndexOfOftenBlock(block) < 0)
        m_arrOftenBlocks.push_back(block);
}

int CSecBlockManager::IndexOfOftenBlock(const CSecBlock* block) const
{
    if (!block)
        return -1;
    auto it = std::find(m_arrOftenBlocks.begin(), m_arrOftenBlocks.end(), block);
    return it == m_arrOftenBlocks.end() ? -1 : static_cast<int>(it - m_arrOftenBlocks.begin());
}

void CSecBlockManager::RemoveOftenBlock(const CSecBlock* block)
{
    const int i = IndexOfOftenBlock(block);
    if (i >= 0)
        m_arrOftenBlocks.erase(m_arrOftenBlocks.begin() + i);
}

// Works as a toggle: a listed block is taken off, an unlisted leaf is added. A refused kind
// returns early, so the market tree is refreshed only after a change.
void CSecBlockManager::AddOftenBlockChecked(CSecBlock* block)
{
    if (!block)
        return;
    if (IndexOfOftenBlock(block) >= 0) {
        RemoveOftenBlock(block);
    } else if (block->IsGroup()) {
        QVMessageBox(LoadResString(63657), MB_OK | MB_ICONWARNING); // 板块种类不能加入常用板块
        return;
    } else {
        AddOftenBlock(block);
    }
    if (m_pHooks)
        m_pHooks->RefreshMarketTree();
}

void CSecBlockManager::AddKeyboardItems(char typed, std::vector<SKeyboardItem>& items) const
{
    for (const CSecBlock& b : m_lstBlocks) {
        if (b.m_strPinyin.empty() || b.m_strPinyin[0] != typed)
            continue;
        // At most six initials are shown: "ABCDEFGH" gives "ABCDEF", two spaces, the name and the
        // suffix.
        std::string caption = b.m_strPinyin.substr(0, 6) + "  " + b.m_strName + "(板块)";
        // The item carries the block's address as a number, so it must not be used after that
        // block is deleted.
        items.emplace_back(KEYBOARD_ITEM_BLOCK, std::move(caption),
                           reinterpret_cast<uintptr_t>(const_cast<CSecBlock*>(&b)));
    }
}

std::vector<CSecBlock*> CSecBlockManager::GetBlocksByName() const
{
    std::vector<CSecBlock*> out;
    out.reserve(m_mapNames.size());
    for (const auto& [key, b] : m_mapNames)
        out.push_back(b);
    return out;
}

std::vector<CSecBlock*> CSecBlockManager::GetKindsByName() const
{
    std::vector<CSecBlock*> out;
    for (const auto& [key, b] : m_mapKinds)
        out.push_back(b);
    return out;
}

// The colour is written only on a match, so the caller has to test the result before using it.
bool CSecBlockManager::FindBlockColor(const CSecurities* security, const CSecBlock* excluded, uint32_t& color) const
{
    for (const SBlockColorSet& set : m_ColorSets)
        if (set.enabled && set.block && !set.block->IsGroup() && set.block != excluded &&
            set.block->Contains(security)) {
            color = set.color;
            return true;
        }
    return false;
}

// ---- the securities' hooks ----------------------------------------------------

void CSecBlockManager::AddToNamedBlock(const std::string& blockName, CSecurities& security)
{
    // An unknown name is ignored; no block is created for it.
    if (CSecBlock* b = FindBlock(blockName))
        b->AddSecurity(&security, false);
}

void CSecBlockManager::RemoveFromNamedBlock(const std::string& blockName, CSecurities& security)
{
    if (CSecBlock* b = FindBlock(blockName))
        b->RemoveSecurity(&security);
}

void CSecBlockManager::RemoveSecurityFromSystemBlocks(CSecurities& security)
{
    RemoveSecurityFromSystemBlocks(&security);
}

void CSecBlockManager::ForgetSecurity(CSecurities& security)
{
    // The security is destroyed, not removed by the user: the blocks' file
    // content changes only when the user next changes them.
    for (CSecBlock& b : m_lstBlocks)
        b.ForgetSecurity(&security);
    // Block sets hold copies of their own, which the loop over this manager's list does not reach.
    CBlkSetGroup::ForgetSecurityEverywhere(&security);
    security.SetIndustryBlock(nullptr);
    security.SetRegionBlock(nullptr);
}

// Three answers: -1 for no such block, 0 for not a member, 1 for a member. Do not test it as a
// boolean, since -1 would count as true.
int CSecBlockManager::BlockHoldsSecurity(const std::string& blockName, const CSecurities& security)
{
    const CSecBlock* b = FindBlock(blockName);
    if (!b)
        return -1;
    return b->Contains(&security) ? 1 : 0;
}

// Leaf blocks only, in the map's GBK name order, separated by commas; empty when no block holds
// the security.
std::string CSecBlockManager::GetBlockNames(const CSecurities& security)
{
    std::string out;
    for (const auto& [key, b] : m_mapNames)
        if (b->Contains(&security)) {
            if (!out.empty())
                out += ',';
            out += b->m_strName;
        }
    return out;
}
