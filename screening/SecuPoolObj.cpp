/*
 * Implements the objects of a securities pool diagram: their handles, cursors and tips, the
 * securities they stand for, and their archive form. The base class handles geometry and hovering,
 * and calls the virtual UpdateTipText for the words to show. Blocks, securities and formulas are
 * looked up through the owner; the range and state objects fall back on the global lists when
 * there is none. Each Serialize writes and reads the same fields in the same order with no tags
 * between them, so both branches have to change together.
 */
#include "screening/SecuPoolObj.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>

QV_IMPLEMENT_DYNCREATE(CSecuPoolObj, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CSecuPoolRangeObj, CSecuPoolObj)
QV_IMPLEMENT_DYNCREATE(CSecuPoolCondObj, CSecuPoolObj)
QV_IMPLEMENT_DYNCREATE(CSecuPoolStateObj, CSecuPoolObj)
QV_IMPLEMENT_DYNCREATE(CSecuPoolGarbageObj, CSecuPoolObj)
QV_IMPLEMENT_DYNCREATE(CSecuPoolFlowObj, CSecuPoolObj)

namespace {

// The first of kKeepUnitCount consecutive string ids; the keep unit is added to it as an offset,
// so unit 1 loads 63187.
constexpr unsigned kIdsKeepUnitFirst = 63186; // 天, 小时, 分钟, 秒
constexpr int kKeepUnitCount = 4;

// A count read from an archive that cannot fit in what is left of it.
void CheckCount(CArchive& ar, uint32_t count, uint64_t bytesEach)
{
    // The product is formed in 64 bits. In 32 bits a count of 0x40000000 at 4 bytes each would
    // wrap to 0 and pass the check.
    if (uint64_t(count) * bytesEach > ar.RemainingBytes())
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
}

// Stores a 32-bit flag and then the text, which is left out when empty. Loading replaces the old
// text in both cases, so a flag of 0 clears it.
void SerializeOptionalString(CArchive& ar, std::string& text)
{
    if (ar.IsStoring()) {
        const uint32_t present = text.empty() ? 0 : 1;
        ar << present;
        if (present)
            ar << text;
        return;
    }
    uint32_t present = 0;
    ar >> present;
    text = present ? ar.ReadString() : std::string();
}

} // namespace

SPoolObjectColours& PoolObjectColours()
{
    // One set of colours for the program, handed out by reference. The constructors copy from it,
    // so a change reaches only objects created afterwards.
    static SPoolObjectColours colours;
    return colours;
}

SPoolLookup ISecuPoolOwner::PoolLookup() const
{
    // Only the blocks and securities are filled in here; formulas keeps the default of the struct.
    SPoolLookup lookup;
    lookup.blocks = CSecBlockManager::GetGlobal();
    lookup.securities = CSecuritiesList::GetGlobal();
    return lookup;
}

// ---- the plain object ----------------------------------------------------

CSecuPoolObj::CSecuPoolObj()
{
    m_crColor = PoolObjectColours().fill;
    m_crLine = PoolObjectColours().line;
}

CSecuPoolObj::~CSecuPoolObj() = default;

void CSecuPoolObj::Serialize(CArchive& ar)
{
    // Kind, rectangle, colours and font are not written at this level. The derived classes call
    // this first, so the base words lead each object's record.
    CQVArchiveObj::Serialize(ar);
}

void CSecuPoolObj::SetFont(const LOGFONT* font)
{
    // Null leaves the present font as it is. Otherwise the struct is copied, so the caller's need
    // not live on.
    if (!font)
        return;
    m_font = *font;
    m_bHasFont = true;
}

// Computes the handle points from m_rect and the kind. They are stored, not derived on use, so
// this has to run again after either changes; SetKind does not call it. The number of points set
// per kind (2, 3 or 8) must agree with the handle count that SetKind gives.
void CSecuPoolObj::LayoutHandles()
{
    const SPoolRect& r = m_rect;
    if (m_wKind == POOL_LINE) {
        m_ptHandles[0] = {r.left, r.top};
        m_ptHandles[1] = {r.right, r.bottom};
        return;
    }
    if (m_wKind == POOL_FLOW) {
        // An arrow from its start through its middle to its end.
        m_ptHandles[0] = {r.left, r.top};
        m_ptHandles[1] = {r.left + r.Width() / 2, r.top + r.Height() / 2};
        m_ptHandles[2] = {r.right, r.bottom};
        return;
    }
    // Handles 0-2 run down the left side, 3 and 4 are the top and bottom middles, and 5-7 run down
    // the right side. Halves are cut to whole units: a width of 61 from left 10 puts midX at 40.
    const int32_t midY = r.top + r.Height() / 2;
    const int32_t midX = r.left + r.Width() / 2;
    m_ptHandles[0] = {r.left, r.top};
    m_ptHandles[1] = {r.left, midY};
    m_ptHandles[2] = {r.left, r.bottom};
    m_ptHandles[3] = {midX, r.top};
    m_ptHandles[4] = {midX, r.bottom};
    m_ptHandles[5] = {r.right, r.top};
    m_ptHandles[6] = {r.right, midY};
    m_ptHandles[7] = {r.right, r.bottom};
}

bool CSecuPoolObj::EditProperties()
{
    // False without an owner or when the owner's editor returns false. The overrides apply their
    // follow-up work only on true.
    return m_pOwner && m_pOwner->EditPoolObject(*this);
}

bool CSecuPoolObj::UpdateTipText()
{
    // The plain object has no tip, and false keeps OnHover from showing one.
    return false;
}

int CSecuPoolObj::HitTestHandle(int x, int y) const
{
    // The clamp keeps the loop inside m_ptHandles whatever the count says. Each handle answers
    // within a square whose borders count as inside; where squares overlap on a small object, the
    // lowest index wins.
    const int count = std::clamp(m_nHandleCount, 0, kMaxHandles);
    for (int i = 0; i < count; ++i) {
        const SPoolPoint& p = m_ptHandles[i];
        if (x >= p.x - kHandleReach && x <= p.x + kHandleReach && y >= p.y - kHandleReach && y <= p.y + kHandleReach)
            return i;
    }
    return -1;
}

uint16_t CSecuPoolObj::GetHandleCursor(int x, int y)
{
    // An unselected object gets the arrow without a hit test, and m_nCurHandle then keeps its
    // earlier value. Otherwise the handle under the point is remembered there, -1 for none.
    if (!m_bSelected)
        return POOL_CURSOR_ARROW;
    m_nCurHandle = HitTestHandle(x, y);
    switch (m_nCurHandle) {
    case 0:
    case 7: return POOL_CURSOR_NWSE;
    case 1:
    case 6: return POOL_CURSOR_NESW;
    case 2:
    case 5: return POOL_CURSOR_NS;
    case 3:
    case 4: return POOL_CURSOR_WE;
    default: return POOL_CURSOR_ARROW;
    }
}

void CSecuPoolObj::OnHover(int x, int y)
{
    if (!m_pOwner)
        return;
    m_pOwner->SetPoolCursor(GetHandleCursor(x, y));
    // The tip is built anew on each hover, so it follows changes to the object without any notice
    // being sent.
    if (UpdateTipText())
        m_pOwner->ShowPoolTip(x, y, m_strTipTitle, m_strTipText);
}

SPoolPoint CSecuPoolObj::DefaultSize(uint16_t kind)
{
    switch (kind) {
    case POOL_RANGE: return {30, 60};
    case POOL_COND: return {40, 40};
    case POOL_FLOW: return {60, 60};
    case POOL_STATE: return {100, 100};
    case POOL_GARBAGE: return {140, 200};
    default: return {20, 20};
    }
}

// Sets the kind together with what depends on it. The default size is stored as halves: a range
// object of 30 by 60 gets 15 and 30. The rectangle and the handle points are left alone.
void CSecuPoolObj::SetKind(uint16_t kind)
{
    m_wKind = kind;
    const SPoolPoint size = DefaultSize(kind);
    m_nHalfWidth = size.x / 2;
    m_nHalfHeight = size.y / 2;
    m_nHandleCount = kind == POOL_LINE ? 2 : kind == POOL_FLOW ? 3 : 8;
}

// ---- candidate securities ------------------------------------------------

CSecuPoolRangeObj::CSecuPoolRangeObj() = default;

SPoolLookup CSecuPoolRangeObj::Lookup() const
{
    if (m_pOwner)
        return m_pOwner->PoolLookup();
    SPoolLookup lookup;
    lookup.blocks = CSecBlockManager::GetGlobal();
    lookup.securities = CSecuritiesList::GetGlobal();
    return lookup;
}

namespace {

// Finds a market's kind block by exact name, the first one if names repeat. Null when there is no
// list, no such market or no such block.
CSecBlock* FindMarketKindBlock(const CSecuritiesList* list, const std::string& market, const std::string& name)
{
    CSecMarket* m = list ? list->FindMarket(market) : nullptr;
    if (!m)
        return nullptr;
    for (CSecBlock* block : m->KindBlocks())
        if (block && block->GetName() == name)
            return block;
    return nullptr;
}

} // namespace

CSecBlock* CSecuPoolRangeObj::FindBlock(const SPoolRangeItem& item) const
{
    if (!item.isBlock)
        return nullptr;
    const SPoolLookup lookup = Lookup();
    // The market code decides where the name is looked up: with one, only among that market's kind
    // blocks; without one, only in the block manager. Neither falls back on the other.
    if (!item.market.empty())
        return FindMarketKindBlock(lookup.securities, item.market, item.key);
    return lookup.blocks ? lookup.blocks->FindBlock(item.key) : nullptr;
}

// The reverse of FindBlock: builds the item that leads back to the given block. A null block gives
// an item with an empty key, and a block found in neither place keeps an empty market.
SPoolRangeItem CSecuPoolRangeObj::ItemOfBlock(const CSecBlock* block) const
{
    SPoolRangeItem item{block ? block->GetName() : std::string(), 1, {}};
    const SPoolLookup lookup = Lookup();
    // The pointers are compared, not just the names. A market's kind block that shares its name
    // with a block of the manager therefore still goes on to the search and gets its market code.
    if (!block || (lookup.blocks && lookup.blocks->FindBlock(item.key) == block) || !lookup.securities)
        return item;
    for (int i = 0; i < lookup.securities->GetMarketCount(); ++i)
        if (CSecMarket* m = lookup.securities->GetMarketAt(i)) {
            const auto& kinds = m->KindBlocks();
            if (std::find(kinds.begin(), kinds.end(), block) != kinds.end()) {
                item.market = m->m_strCode;
                break;
            }
        }
    return item;
}

CSecurities* CSecuPoolRangeObj::FindSecurity(const SPoolRangeItem& item) const
{
    const SPoolLookup lookup = Lookup();
    return !item.isBlock && lookup.securities ? lookup.securities->FindSecurity(item.key) : nullptr;
}

std::string CSecuPoolRangeObj::ItemName(const SPoolRangeItem& item) const
{
    if (item.isBlock)
        return item.key;
    const CSecurities* security = FindSecurity(item);
    // A security that cannot be found is shown by its key, so the tip line is not left blank.
    return security ? security->GetName() : item.key;
}

bool CSecuPoolRangeObj::EditProperties()
{
    if (!CSecuPoolObj::EditProperties())
        return false;
    ResolveSecurities();
    return true;
}

// Rebuilds m_securities from the items, in item order. The outcome is a snapshot: members added to
// a block later appear only after the next call. An item that does not resolve adds nothing but
// stays in m_items.
void CSecuPoolRangeObj::ResolveSecurities()
{
    m_securities.clear();
    for (const SPoolRangeItem& item : m_items) {
        if (item.isBlock) {
            if (const CSecBlock* block = FindBlock(item)) {
                SecurityVector members(block->Members().begin(), block->Members().end());
                AppendUniqueSecurities(m_securities, members);
            }
        } else if (CSecurities* security = FindSecurity(item)) {
            AddUniqueSecurity(m_securities, security);
        }
    }
}

void CSecuPoolRangeObj::Serialize(CArchive& ar)
{
    CSecuPoolObj::Serialize(ar);
    if (ar.IsStoring()) {
        // The market code of a block is not stored, only the flag and the key; loading has to find
        // the market again by name.
        ar << m_nReloadMode << uint32_t(m_items.size());
        for (const SPoolRangeItem& item : m_items)
            ar << item.isBlock << item.key;
        return;
    }
    uint32_t count = 0;
    ar >> m_nReloadMode >> count;
    CheckCount(ar, count, 5); // a flag and at least the text's length byte
    m_items.clear();
    for (uint32_t i = 0; i < count; ++i) {
        SPoolRangeItem item;
        ar >> item.isBlock;
        item.key = ar.ReadString();
        if (item.isBlock && !FindBlock(item)) {
            // Not the manager's: the first market's kind block of the name.
            const SPoolLookup lookup = Lookup();
            // The loop ends as soon as a market is set, so the order of the markets decides
            // between blocks of the same name.
            for (int m = 0; lookup.securities && m < lookup.securities->GetMarketCount() && item.market.empty(); ++m)
                if (const CSecMarket* market = lookup.securities->GetMarketAt(m);
                    market && FindMarketKindBlock(lookup.securities, market->m_strCode, item.key))
                    item.market = market->m_strCode;
        }
        // Unresolved and repeated items are dropped, so the list can end up shorter than the
        // stored count: three items with one unknown key leave two, and the next save writes two.
        const bool resolves = item.isBlock ? FindBlock(item) != nullptr : FindSecurity(item) != nullptr;
        if (resolves && std::find(m_items.begin(), m_items.end(), item) == m_items.end())
            m_items.push_back(std::move(item));
    }
    ResolveSecurities();
}

bool CSecuPoolRangeObj::UpdateTipText()
{
    m_strTipTitle = "备选证券控件";
    m_strTipText.clear();
    if (m_items.empty())
        return true;
    // The heading counts all the items, also those that the limit of kTipItems leaves out below
    // it.
    std::string text = Format("备选证券，共%d类", int(m_items.size())) + "\r\n";
    const size_t shown = std::min(m_items.size(), size_t(kTipItems));
    for (size_t i = 0; i < shown; ++i) {
        if (i)
            text += "\r\n";
        text += "   " + ItemName(m_items[i]);
    }
    if (m_items.size() > size_t(kTipItems))
        text = Format("%s等...", text.c_str());
    m_strTipText = std::move(text);
    return true;
}

// ---- transfer condition --------------------------------------------------

CSecuPoolCondObj::CSecuPoolCondObj() : m_pFormula(CFormulaObject::NewOfKind(COND_KIND_SCREENING))
{
    m_crCondition = RGB(255, 0, 0);
}

CSecuPoolCondObj::~CSecuPoolCondObj() = default;

bool CSecuPoolCondObj::EditProperties()
{
    if (!CSecuPoolObj::EditProperties())
        return false;
    // Only an accepted edit marks the condition as configured. Until then the tip is just the
    // title and the archive record ends after the settings.
    m_bConfigured = 1;
    return true;
}

// The record is a fixed row of settings, then, if configured, a flag saying whether a condition
// follows, then the condition itself. Source 0 uses the single formula condition, other values the
// composed one.
void CSecuPoolCondObj::Serialize(CArchive& ar)
{
    CSecuPoolObj::Serialize(ar);
    const CFormulaTree* tree = m_pOwner ? m_pOwner->PoolLookup().formulas : nullptr;
    if (ar.IsStoring()) {
        // m_bConfigured goes out twice, in the middle of the row and at its end. The loading
        // branch reads the second one into a local to stay in step with the stream.
        ar << m_wSource << m_bKeepInSource << m_bClearDestination << m_bOutputConstituents << m_bConfigured
           << m_nTransferMode << m_nSortEnd << m_nCount << m_bConfigured;
        if (!m_bConfigured)
            return;
        if (m_wSource == 0) {
            const uint32_t has = m_pFormula ? 1 : 0;
            ar << has;
            if (has) {
                // m_condition is set from the current formula and period just before it is
                // written, so that it carries the latest edits.
                m_condition.SetFormula(m_pFormula.get(), m_wPeriod);
                m_condition.Serialize(ar);
            }
        } else {
            const CCondition* first = m_compose.GetFirstCondition();
            // A composed condition is stored only if its first part is a formula condition with a
            // name; otherwise the 0 tells the reader that nothing follows.
            const uint32_t has = first && IsFormulaConditionKind(first->m_nKind) && !first->m_strName.empty() ? 1 : 0;
            ar << has;
            if (has)
                m_compose.Serialize(ar);
        }
        return;
    }
    uint32_t configuredAgain = 0;
    ar >> m_wSource >> m_bKeepInSource >> m_bClearDestination >> m_bOutputConstituents >> m_bConfigured >>
        m_nTransferMode >> m_nSortEnd >> m_nCount >> configuredAgain;
    if (!m_bConfigured)
        return;
    uint32_t has = 0;
    ar >> has;
    if (!has)
        return;
    if (m_wSource == 0) {
        m_condition.Serialize(ar);
        // The object takes a copy of the formula found in the tree and owns it, so the tree's
        // formula stays untouched. If none is found or the copy fails, the formula held before
        // remains.
        if (const CFormulaObject* found = m_condition.FindSource(tree)) {
            std::unique_ptr<CFormulaObject> copy(CFormulaObject::CreateOfKind(*found, uint16_t(found->GetKind())));
            if (copy)
                m_pFormula = std::move(copy);
        }
        m_wPeriod = m_condition.m_wPeriod;
    } else {
        m_compose.Serialize(ar);
    }
}

bool CSecuPoolCondObj::UpdateTipText()
{
    m_strTipTitle = "转移条件";
    m_strTipText.clear();
    if (!m_bConfigured)
        return true;
    std::string text;
    if (m_wSource == 1) {
        std::string description;
        const CFormulaTree* tree = m_pOwner ? m_pOwner->PoolLookup().formulas : nullptr;
        text += "满足条件转移" + m_compose.GetDescription(description, tree) + "\r\n";
    } else {
        text += "满足自设定公式条件\r\n";
    }
    if (m_bKeepInSource)
        text += "不删源状态中证券\r\n";
    if (m_bClearDestination)
        text += "转移前先情空目的状态\r\n";
    if (m_bOutputConstituents)
        text += "输出成分股\r\n";
    m_strTipText = std::move(text);
    // The plain title set above gives way to one that names the mode. With m_nSortEnd set and a
    // count of 10 it reads "转移选定指标排序后10名的证券"; with m_nSortEnd 0 it has "前" in place of "后".
    if (m_nTransferMode == 0)
        m_strTipTitle = "转移满足指标条件的证券";
    else
        m_strTipTitle = Format("转移选定指标排序%s%d名的证券", m_nSortEnd ? "后" : "前", int(m_nCount));
    return true;
}

// ---- pool state ----------------------------------------------------------

const std::vector<uint32_t>& CSecuPoolStateObj::DefaultColumns()
{
    // Built once and shared. Each state object copies the list in its constructor, so changing one
    // object's columns leaves the defaults alone.
    static const std::vector<uint32_t> columns = {2, 551, 552, 553, 15, 42, 17, 18, 54, 59};
    return columns;
}

CSecuPoolStateObj::CSecuPoolStateObj() : m_columns(DefaultColumns()) {}

void CSecuPoolStateObj::Serialize(CArchive& ar)
{
    CSecuPoolObj::Serialize(ar);
    // Storing and loading both walk this array, so its order is the order of the flags in the
    // archive; moving an entry changes the layout.
    uint32_t* const flags[] = {&m_bHighlightNew, &m_bRecordTrack, &m_bShowOverview, &m_bPlaySound,
                               &m_bPopupAlert,   &m_bScrollBar,   &m_bPrevStateYield, &m_bYieldAnalysis};
    const SPoolLookup lookup = m_pOwner ? m_pOwner->PoolLookup()
                                        : SPoolLookup{CSecBlockManager::GetGlobal(), CSecuritiesList::GetGlobal(), nullptr};
    if (ar.IsStoring()) {
        for (uint32_t* flag : flags)
            ar << *flag;
        SerializeOptionalString(ar, m_strName);
        SerializeOptionalString(ar, m_strDescription);
        SerializeOptionalString(ar, m_strSoundFile);
        ar << m_nYieldLimit << m_nKeepTime << m_nKeepUnit << uint32_t(m_columns.size());
        for (uint32_t id : m_columns)
            ar << id;
        SerializeSecurityList(ar, m_securities, lookup.securities);
        return;
    }
    for (uint32_t* flag : flags)
        ar >> *flag;
    SerializeOptionalString(ar, m_strName);
    SerializeOptionalString(ar, m_strDescription);
    SerializeOptionalString(ar, m_strSoundFile);
    uint32_t count = 0;
    ar >> m_nYieldLimit >> m_nKeepTime >> m_nKeepUnit >> count;
    // Checked before the vector is sized, so a damaged count throws instead of asking for a huge
    // allocation. Each id takes 4 bytes.
    CheckCount(ar, count, 4);
    m_columns.assign(count, 0);
    for (uint32_t& id : m_columns)
        ar >> id;
    SerializeSecurityList(ar, m_securities, lookup.securities);
}

bool CSecuPoolStateObj::UpdateTipText()
{
    m_strTipTitle = "状态池";
    std::string text;
    if (!m_strName.empty())
        text += m_strName + "\r\n";
    // A negative unit means no line about the keeping time. A unit of kKeepUnitCount or more still
    // shows the number, but with no unit after it.
    if (m_nKeepUnit >= 0) {
        const std::string unit = m_nKeepUnit < kKeepUnitCount ? LoadResString(kIdsKeepUnitFirst + unsigned(m_nKeepUnit)) : "";
        text += Format("证券进入后保持%d%s", int(m_nKeepTime), unit.c_str()) + "\r\n";
    }
    // This order is only that of the tip lines and is independent of the archive order in
    // Serialize. The yield analysis stands apart because its line also carries a number.
    const std::pair<uint32_t, const char*> flags[] = {
        {m_bRecordTrack, "进入时记录历史轨迹"}, {m_bHighlightNew, "高亮显示新加入证券"}, {m_bShowOverview, "显示到股票池总览"},
        {m_bPlaySound, "发出声音"},             {m_bPopupAlert, "弹出预警框"},         {m_bScrollBar, "输出到滚动信息栏"},
        {m_bPrevStateYield, "基于前一状态计算收益"}};
    for (const auto& [set, caption] : flags)
        if (set)
            text += std::string(caption) + "\r\n";
    if (m_bYieldAnalysis)
        text += Format("收益分析，最多证券数%d只", int(m_nYieldLimit)) + "\r\n";
    m_strTipText = std::move(text);
    return true;
}

// ---- bin -----------------------------------------------------------------

CSecuPoolGarbageObj::CSecuPoolGarbageObj()
{
    // Runs after the base constructor and replaces the common line colour it set; the fill colour
    // stays the common one.
    m_crLine = PoolObjectColours().bin;
}
