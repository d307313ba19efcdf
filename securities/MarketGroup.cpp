/*
 * Keeps the list of market definitions and security kinds, and stores both in one archive file.
 * Load reads the file or falls back to built-in defaults, then rebuilds m_arrVisible, a list of
 * bare pointers to the definitions whose code has no '$'. That list has to be cleared before
 * definitions are deleted and rebuilt after they are added or sorted. m_dwOrderCounter supplies
 * order numbers for new markets. In the serializers, the storing and loading branches must name
 * the same fields in the same order, since the archive is read back purely by position.
 */
#include "securities/MarketGroup.h"

#include "platform/core/Archive.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Gbk.h"
#include "securities/DefaultMarkets.h"

#include <algorithm>
#include <memory>
#include <numeric>

QV_IMPLEMENT_DYNCREATE(CSecKindObj, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CSecKindGroup, CQVObjGroup)
QV_IMPLEMENT_DYNCREATE(CMarketGroup, CQVObjGroup)

// ---- kinds ------------------------------------------------------------------

void CSecKindObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_dwId << m_strName << m_dwValue;
    else
        ar >> m_dwId >> m_strName >> m_dwValue;
}

CSecKindGroup::~CSecKindGroup()
{
    DeleteAll();
}

void CSecKindGroup::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << GetHeaderCount();
        SerializeChildren(ar, [] { return new CSecKindObj; });
        return;
    }
    ar >> m_dwCount;
    SerializeChildren(ar, [] { return new CSecKindObj; });
}

void CSecKindGroup::BuildDefaults()
{
    // The position in this list becomes the kind's id, so 指数 is 1 and 期货 is 8. Reordering would
    // renumber the kinds, and the loop's 11 has to match the number of names.
    static const char* const kNames[] = {"其它证券", "指数", "A股", "B股", "基金", "权证",
                                         "债券",     "其它股票", "期货", "期权", "外汇"};
    DeleteAll();
    for (uint32_t id = 0; id < 11; ++id)
        Add(new CSecKindObj(id, kNames[id], 1));
}

void CSecKindGroup::SortById()
{
    // Stable, so kinds with equal ids keep their relative order.
    std::stable_sort(m_arrObjects.begin(), m_arrObjects.end(), [](const CQVObject* a, const CQVObject* b) {
        return static_cast<const CSecKindObj*>(a)->m_dwId < static_cast<const CSecKindObj*>(b)->m_dwId;
    });
    SetModified();
}

CSecKindObj* CSecKindGroup::FindByName(const std::string& name) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (CSecKindObj* k = GetKind(i); k && k->m_strName == name)
            return k;
    return nullptr;
}

// ---- market records -----------------------------------------------------------

namespace {

// A text preceded by its GBK length as u32; the text itself only when not empty.
void StoreCountedText(CArchive& ar, const std::string& text)
{
    // The length counts GBK bytes, not those of the UTF-8 text in memory: 指数 counts 4 here, though
    // it takes 6 in UTF-8.
    const std::string gbk = Utf8ToGbk(text);
    ar << static_cast<uint32_t>(gbk.size());
    if (!gbk.empty())
        ar.WriteRawString(gbk);
}

std::string LoadCountedText(CArchive& ar)
{
    uint32_t length = 0;
    ar >> length;
    // The length only tells whether a string follows. For an empty text nothing was written after
    // the 0, and reading a string there would consume the next field.
    return length > 0 ? ar.ReadString() : std::string();
}

} // namespace

void SerializeOpenCloseTime(CArchive& ar, COpenCloseTime& t)
{
    if (ar.IsStoring()) {
        ar << t.m_dwTimeZone << t.m_dwTotalMinutes << t.m_dwWeekdays << t.m_tAuctionOpenStart << t.m_tAuctionOpenEnd
           << t.m_tAuctionCloseStart << t.m_tAuctionCloseEnd;
        ar << static_cast<uint32_t>(t.m_arrSessions.size());
        // Times go out as u32 and are cast back to int32 on loading, which preserves negative
        // values as well.
        for (const SSessionHHMM& s : t.m_arrSessions)
            ar << static_cast<uint32_t>(s.open) << static_cast<uint32_t>(s.close);
        ar << static_cast<uint32_t>(t.m_arrTodaySessions.size());
        for (const SSessionTime& s : t.m_arrTodaySessions)
            ar << s.open << s.close;
        return;
    }
    ar >> t.m_dwTimeZone >> t.m_dwTotalMinutes >> t.m_dwWeekdays >> t.m_tAuctionOpenStart >> t.m_tAuctionOpenEnd >>
        t.m_tAuctionCloseStart >> t.m_tAuctionCloseEnd;
    uint32_t n = 0;
    ar >> n;
    t.m_arrSessions.clear();
    for (uint32_t i = 0; i < n; ++i) { // each read throws at the end of the file
        uint32_t open, close;
        ar >> open >> close;
        t.m_arrSessions.push_back({static_cast<int32_t>(open), static_cast<int32_t>(close)});
    }
    ar >> n;
    t.m_arrTodaySessions.clear();
    for (uint32_t i = 0; i < n; ++i) {
        SSessionTime s;
        ar >> s.open >> s.close;
        t.m_arrTodaySessions.push_back(s);
    }
}

void SerializeMarketBlockObj(CArchive& ar, CMarketBlockObj& b)
{
    // The currency follows lot and kind in the file.
    if (ar.IsStoring())
        ar << b.m_dwId << b.m_strName << b.m_wLot << b.m_wKind << b.m_wCurrency << b.m_wDecimals << b.m_fLimitUp
           << b.m_fLimitDown << b.m_strMasks;
    else
        ar >> b.m_dwId >> b.m_strName >> b.m_wLot >> b.m_wKind >> b.m_wCurrency >> b.m_wDecimals >> b.m_fLimitUp >>
            b.m_fLimitDown >> b.m_strMasks;
}

void SerializeMarketObj(CArchive& ar, CMarketObj& m)
{
    if (ar.IsStoring()) {
        ar << m.m_wSubVersion << m.m_wVersion << static_cast<uint32_t>(m.GetHeaderCount()) << m.m_dwOrder;
        ar << m.m_strCode << m.m_strName << m.m_strIndexCode << m.m_strShortName;
        ar << m.m_wBidAskLevels << m.m_wCodeLength << m.m_wNameLength << m.m_b24Hour << m.m_bSplitOnHour;
        StoreCountedText(ar, m.m_strBlockedCodes);
        StoreCountedText(ar, m.m_strReserved1);
        StoreCountedText(ar, m.m_strReserved2);
        SerializeOpenCloseTime(ar, m.m_OpenClose);
        for (int i = 0; i < m.GetKindBlockCount(); ++i)
            if (CMarketBlockObj* b = m.GetKindBlock(i))
                SerializeMarketBlockObj(ar, *b);
        return;
    }
    // The block count comes near the front of the record but the blocks come last, after the
    // trading hours, so it is held here until then.
    uint32_t blocks = 0;
    ar >> m.m_wSubVersion >> m.m_wVersion >> blocks >> m.m_dwOrder;
    ar >> m.m_strCode >> m.m_strName >> m.m_strIndexCode >> m.m_strShortName;
    ar >> m.m_wBidAskLevels >> m.m_wCodeLength >> m.m_wNameLength >> m.m_b24Hour >> m.m_bSplitOnHour;
    m.m_strBlockedCodes = LoadCountedText(ar);
    m.m_strReserved1 = LoadCountedText(ar);
    m.m_strReserved2 = LoadCountedText(ar);
    SerializeOpenCloseTime(ar, m.m_OpenClose);
    // Drops blocks the object already had, so loading replaces them and does not add to them.
    m.DeleteAll();
    for (uint32_t i = 0; i < blocks; ++i) {
        // Held by a unique_ptr while it is read, because a read past the end throws; the market
        // takes the block over only once it is complete.
        auto b = std::make_unique<CMarketBlockObj>();
        SerializeMarketBlockObj(ar, *b);
        m.Add(b.release());
    }
    // Filling the market from the file does not count as an edit.
    m.SetModified(false);
}

// ---- the group ----------------------------------------------------------------

CMarketGroup::CMarketGroup()
{
    m_wKindId = QVKIND_MARKETGROUP;
}

CMarketGroup::~CMarketGroup()
{
    // The visible list points at the definitions, so it is emptied before they are deleted.
    m_arrVisible.clear();
    DeleteAll();
}

void CMarketGroup::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        m_Kinds.Serialize(ar);
        ar << m_dwSeparateCount;
        for (int i = 0; i < GetCount(); ++i)
            if (CMarketObj* m = GetDefinitionAt(i))
                SerializeMarketObj(ar, *m);
        return;
    }
    // Kept and put back at the end, so that loading leaves the group's modified state as it was.
    const uint32_t modified = m_bModified;
    // A file of another kind still gives its kinds, but no markets.
    const bool ownKind = SerializeFileHeader(ar, true);
    // Taken right after the header is read, before the deletions and additions below change the
    // group.
    const uint32_t marketCount = m_dwCount;
    m_Kinds.Serialize(ar);
    m_arrVisible.clear();
    DeleteAll();
    if (ownKind) {
        ar >> m_dwSeparateCount;
        m_dwOrderCounter = 0;
        for (uint32_t i = 0; i < marketCount; ++i) {
            auto m = std::make_unique<CMarketObj>();
            SerializeMarketObj(ar, *m);
            // Visible markets are renumbered by their place in the file, whatever number was
            // stored. Codes AA, $B, CC give AA 0 and CC 1, while $B keeps its stored number and
            // does not advance the counter.
            if (m->m_strCode.find('$') == std::string::npos)
                m->m_dwOrder = m_dwOrderCounter++;
            Add(m.release());
        }
    }
    m_bModified = modified;
}

std::string CMarketGroup::FilePath(const std::string& systemFolder)
{
    std::string folder = systemFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + kFileName;
}

bool CMarketGroup::Load(const std::string& systemFolder)
{
    const bool loaded = LoadFile(FilePath(systemFolder)) == 1;
    // A failed load is no error for the caller: the default kinds and markets take over and are
    // marked modified, since they did not come from the file. The result is therefore true either
    // way.
    if (!loaded) {
        m_arrVisible.clear();
        DeleteAll();
        m_Kinds.BuildDefaults();
        BuildDefaultMarkets();
        SetModified();
    }
    // Needed after a successful load too, because Serialize leaves the visible list empty.
    RebuildVisibleList();
    return true;
}

std::vector<const CMarketObj*> CMarketGroup::GetRunningDefinitions() const
{
    std::vector<const CMarketObj*> out = GetDefinitions();
    // Definitions stored before the custom indexes had markets of their
    // own run with them too; the stored file is left as it was.
    if (m_indexMarkets.empty()) {
        // Turns China's current day number back into the UTC second at which that day begins
        // there: the day times 86400 gives midnight UTC, and China's midnight comes earlier by its
        // offset.
        const uint32_t today =
            static_cast<uint32_t>(ChinaDayNumber(CurrentTimeSeconds()) * 86400 - kChinaUtcOffsetSeconds);
        // Built on first use and then kept by the group, because the caller receives bare pointers
        // to these definitions.
        m_indexMarkets = BuildIndexMarketDefinitions(NextFreeOrder(), today);
    }
    for (const auto& m : m_indexMarkets)
        if (!FindMarket(m->m_strCode))
            out.push_back(m.get());
    return out;
}

bool CMarketGroup::Save(const std::string& systemFolder)
{
    return SaveFile(FilePath(systemFolder)) == 1;
}

void CMarketGroup::RebuildVisibleList()
{
    m_arrVisible.clear();
    // Definitions with '$' stay in the group but not in this list, so an index for GetMarketAt may
    // name a different market in GetDefinitionAt.
    for (int i = 0; i < GetCount(); ++i)
        if (CMarketObj* m = GetDefinitionAt(i); m && m->m_strCode.find('$') == std::string::npos)
            m_arrVisible.push_back(m);
}

CMarketObj* CMarketGroup::GetMarketAt(int index) const
{
    if (index < 0 || index >= GetMarketCount())
        return nullptr;
    return m_arrVisible[static_cast<size_t>(index)];
}

std::vector<const CMarketObj*> CMarketGroup::GetDefinitions() const
{
    std::vector<const CMarketObj*> out;
    for (int i = 0; i < GetCount(); ++i)
        if (const CMarketObj* m = GetDefinitionAt(i))
            out.push_back(m);
    return out;
}

CMarketObj* CMarketGroup::FindMarket(const std::string& code) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (CMarketObj* m = GetDefinitionAt(i); m && m->m_strCode == code)
            return m;
    return nullptr;
}

void CMarketGroup::SortByOrder()
{
    // A stable sort keeps every definition once, whatever the numbers are.
    std::stable_sort(m_arrObjects.begin(), m_arrObjects.end(), [](const CQVObject* a, const CQVObject* b) {
        return static_cast<const CMarketObj*>(a)->m_dwOrder < static_cast<const CMarketObj*>(b)->m_dwOrder;
    });
    // The visible list copies the order of the definitions and would otherwise keep the old one.
    RebuildVisibleList();
}

void CMarketGroup::SwapOrder(CMarketObj* a, CMarketObj* b)
{
    if (!a || !b || a == b)
        return;
    // Only the numbers change places; the definitions stay where they are until SortByOrder runs.
    std::swap(a->m_dwOrder, b->m_dwOrder);
    SetModified();
}

bool CMarketGroup::IsOrderNumberFree(uint32_t order, const CMarketObj* self) const
{
    // self is skipped, so a market does not block its own number.
    for (int i = 0; i < GetCount(); ++i)
        if (const CMarketObj* m = GetDefinitionAt(i); m && m != self && m->m_dwOrder == order)
            return false;
    return true;
}

uint32_t CMarketGroup::NextFreeOrder() const
{
    // Searches upward from the counter and ignores gaps below it: with the counter at 5 and
    // numbers 5 and 6 taken, it gives 7 even if 2 is free. The number is not reserved.
    uint32_t n = m_dwOrderCounter;
    while (!IsOrderNumberFree(n))
        ++n;
    return n;
}

void CMarketGroup::AddMarket(CMarketObj* market)
{
    if (!market)
        return;
    // A market keeps the number it brings unless another one has it.
    if (!IsOrderNumberFree(market->m_dwOrder, market))
        market->m_dwOrder = NextFreeOrder();
    // Moves the counter past the number just used: adding 12 while the counter is 8 makes it 13.
    if (market->m_dwOrder >= m_dwOrderCounter)
        m_dwOrderCounter = market->m_dwOrder + 1;
    Add(market);
    RebuildVisibleList();
}

void CMarketGroup::BuildDefaultMarkets()
{
    const uint32_t today = static_cast<uint32_t>(ChinaDayNumber(CurrentTimeSeconds()) * 86400 - kChinaUtcOffsetSeconds);
    for (auto& m : BuildDefaultMarketDefinitions(m_dwOrderCounter, today)) {
        // The index markets are not stored: every run adds them (GetRunningDefinitions).
        if (m->m_strCode.find('$') != std::string::npos)
            continue;
        // Numbered after the skip above, so the index markets left out make no gaps in the
        // sequence.
        m->m_dwOrder = m_dwOrderCounter++;
        Add(m.release());
    }
    RebuildVisibleList();
}
