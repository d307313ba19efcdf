/*
 * Builds and copies an alert condition's list of watched securities, freezes its formula or trend
 * line for a check pass, tests lightning alerts, and reads and writes the condition's record.
 * Securities enter through AddSecurity, directly or by way of SetSecuritiesFromBlock, while
 * CopyFrom and loading add their items themselves. Loading restores names and codes but no
 * pointers, so CAlertSys::ResolveCondition has to follow before the condition can be evaluated.
 * The two Take methods must run before a pass, which reads their copies instead of the live
 * formula and drawing.
 */
#include "alerts/AlertCondition.h"

#include "alerts/AlertKindTests.h"
#include "alerts/AlertTrendLine.h"
#include "formula/FormulaObject.h"
#include "platform/core/Archive.h"
#include "resources/StringTable.h"
#include "securities/FieldIds.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <memory>

namespace {

// The captions lie in kind order from here: kind 1 is string 62351 and kind 8 is string 62358.
constexpr unsigned kKindCaptionBase = 62350;
// The smallest stored item: versions, an empty code and two words.
constexpr uint64_t kMinItemBytes = 2 + 2 + 1 + 4 + 4;

uint32_t FloatBits(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Adding through AddSecurity means a security found in both a block and its child block is watched
// once, at the place where it was first met.
void AddBlockMembers(CAlertCondition& condition, const CSecBlock& block, bool withChildBlocks)
{
    for (CSecurities* member : block.Members())
        condition.AddSecurity(member);
    if (withChildBlocks)
        for (const CSecBlock* child : block.Children())
            if (child)
                AddBlockMembers(condition, *child, true);
}

} // namespace

std::string AlertKindCaption(uint16_t kind)
{
    if (kind < ALERT_KIND_PRICE || kind > ALERT_KIND_LIGHTNING)
        return {};
    return LoadResString(kKindCaptionBase + kind);
}

CAlertMonitorItem::CAlertMonitorItem(CSecurities* security) : m_pSecurity(security) {}

void CAlertMonitorItem::CopyFrom(const CAlertMonitorItem& other)
{
    m_pSecurity = other.m_pSecurity;
    m_strFullCode = other.m_strFullCode;
    m_dwReserved = other.m_dwReserved;
    m_tLastEvaluation = other.m_tLastEvaluation;
}

std::string CAlertMonitorItem::FullCode() const
{
    return m_pSecurity ? m_pSecurity->GetFullCode() : m_strFullCode;
}

CAlertCondition::CAlertCondition()
{
    m_bVersioned = 1;
}

CAlertCondition::~CAlertCondition()
{
    DeleteAll();
}

CAlertMonitorItem* CAlertCondition::AddSecurity(CSecurities* security)
{
    if (!security)
        return nullptr;
    // A security already watched gives back its existing item, so its last evaluation time
    // survives a second add. Items whose code was never resolved hold null and cannot match here.
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->m_pSecurity == security)
            return GetItem(i);
    auto* item = new CAlertMonitorItem(security);
    Add(item);
    return item;
}

void CAlertCondition::TakeFormulaCopy()
{
    // Without a formula the earlier copy is dropped, so the next pass cannot run a formula that is
    // gone.
    if (!m_pFormula) {
        m_pPassFormula.reset();
        return;
    }
    m_pPassFormula = CopyFormulaForRun(*m_pFormula);
}

void CAlertCondition::TakeTrendLineCopy()
{
    // Cleared first, so a condition without a drawing ends with a null security, which means no
    // line.
    m_passLine = STrendLineCopy{};
    if (!m_pDrawing)
        return;
    m_passLine.security = m_pDrawing->Security();
    for (int i = 0; i < 2; ++i) {
        m_passLine.times[i] = m_pDrawing->AnchorTime(i);
        m_passLine.prices[i] = m_pDrawing->AnchorPrice(i);
    }
}

bool CAlertCondition::SetSecuritiesFromBlock(const CSecBlock* block, bool withChildBlocks, bool append)
{
    if (!block)
        return false;
    if (!append) {
        // The shortcut compares counts, not members: 30 members against 30 items leaves the items
        // untouched. An empty block does not take it, so the list is emptied. ResolveCondition
        // passes withChildBlocks and therefore always rebuilds.
        const int members = block->GetSecurityCount(false);
        if (members == GetCount() && !withChildBlocks && members > 0)
            return true;
        // This discards the evaluation stamps too; a caller that needs them must save them first
        // and put them back, as ResolveCondition does.
        DeleteAll();
    }
    AddBlockMembers(*this, *block, withChildBlocks);
    return true;
}

void CAlertCondition::CopyFrom(const CAlertCondition& other)
{
    // Copying onto itself must stop here, since DeleteAll below would destroy the items about to
    // be copied.
    if (this == &other)
        return;
    m_wKind = other.m_wKind;
    m_wPeriod = other.m_wPeriod;
    m_dwFlags = other.m_dwFlags;
    m_strSourceName = other.m_strSourceName;
    m_strMonitorBlockName = other.m_strMonitorBlockName;
    m_strName = other.m_strName;
    m_strSoundFile = other.m_strSoundFile;
    m_strOutputBlockName = other.m_strOutputBlockName;
    m_nParamCount = other.m_nParamCount;
    m_fParams = other.m_fParams;
    m_pFormula = other.m_pFormula;
    // Both conditions now share one formula copy; this holds because a copy is replaced by
    // TakeFormulaCopy, not changed.
    m_pPassFormula = other.m_pPassFormula;
    m_bHasComposite = other.m_bHasComposite;
    m_passComposite = other.m_passComposite;
    m_pDrawing = other.m_pDrawing;
    m_passLine = other.m_passLine;
    m_Blot = other.m_Blot;
    m_pMonitorBlock = other.m_pMonitorBlock;
    m_pOutputBlock = other.m_pOutputBlock;
    m_bMonitorBlock = other.m_bMonitorBlock;
    m_dwMark = other.m_dwMark;
    m_bRestoreOutputBlock = other.m_bRestoreOutputBlock;
    m_bSellAlertT0 = other.m_bSellAlertT0;
    m_bFired = other.m_bFired;
    m_nAlertCount = other.m_nAlertCount;
    m_dwSpriteKind = other.m_dwSpriteKind;
    m_dwReserved = other.m_dwReserved;
    m_nWindowStart = other.m_nWindowStart;
    m_nWindowEnd = other.m_nWindowEnd;
    m_bUnresolved = other.m_bUnresolved;
    DeleteAll();
    for (int i = 0; i < other.GetCount(); ++i) {
        auto* item = new CAlertMonitorItem;
        item->CopyFrom(*other.GetItem(i));
        Add(item);
    }
}

float CAlertCondition::Param(int index) const
{
    // The count is clamped before use, so a count of 20 still limits the index to 15; any other
    // index yields 0.
    return index >= 0 && index < std::clamp(m_nParamCount, 0, kMaxAlertParams) ? m_fParams[size_t(index)] : 0.0f;
}

CSecurities* CAlertCondition::FirstSecurity() const
{
    return GetCount() > 0 ? GetItem(0)->m_pSecurity : nullptr;
}

bool CAlertCondition::TestLightning(const CAlertCondition* condition)
{
    if (!condition || condition->m_wKind != ALERT_KIND_LIGHTNING || condition->GetCount() != 1)
        return false;
    CSecurities* security = condition->FirstSecurity();
    if (!security)
        return false;
    const CBlotAlertItem& blot = condition->m_Blot;
    // A security without a trade today shows a price of 0: that is neither a
    // fall nor a rise, of its price, its rise or its turnover.
    const float price = security->GetRealFieldValue(kLastPriceField);
    // Written as a negated comparison so that a NaN price is rejected as well.
    if (!(price >= FLT_MIN))
        return false;
    float value = 0;
    if (!LightningValue(blot.m_dwKind, price, blot.m_fBasePrice, security->GetRealFieldValue(kTurnoverField), &value))
        return false;
    // Equality fires in both directions: with a threshold of 5, a value of exactly 5 meets "at or
    // above" and "at or below".
    return blot.m_dwDirection ? value >= blot.m_fThreshold : value <= blot.m_fThreshold;
}

// Both halves must keep the same field order, because the record carries no field names; a change
// to one side needs the same change to the other.
void CAlertCondition::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        // The clamped number serves as both the stored count and the loop limit, so the count
        // always matches the values that follow it.
        const int32_t params = std::clamp(m_nParamCount, 0, kMaxAlertParams);
        ar << m_wKind << m_wPeriod << m_dwFlags;
        ar << m_bMonitorBlock << m_dwMark << m_bRestoreOutputBlock << m_bSellAlertT0 << m_dwSpriteKind
           << m_dwReserved << static_cast<uint32_t>(m_nWindowStart) << static_cast<uint32_t>(m_nWindowEnd);
        ar << m_strSourceName << m_strMonitorBlockName << m_strName << m_strSoundFile << m_strOutputBlockName;
        ar << static_cast<uint32_t>(params) << m_bFired;
        for (int i = 0; i < params; ++i)
            ar << m_fParams[size_t(i)];
        ar << static_cast<uint32_t>(GetCount());
        for (int i = 0; i < GetCount(); ++i) {
            const CAlertMonitorItem* item = GetItem(i);
            // The two leading words stand where loading calls the item's CQVArchiveObj::Serialize.
            // FullCode writes the kept code when no security is linked, so an unknown security is
            // not lost by saving.
            ar << uint16_t(1) << uint16_t(1) << item->FullCode() << item->m_dwReserved << item->m_tLastEvaluation;
        }
        if (m_wKind == ALERT_KIND_LIGHTNING)
            ar << m_Blot.m_dwKind << m_Blot.m_dwDirection << FloatBits(m_Blot.m_fThreshold)
               << FloatBits(m_Blot.m_fBasePrice);
        return;
    }
    DeleteAll();
    uint32_t windowStart = 0, windowEnd = 0;
    ar >> m_wKind >> m_wPeriod >> m_dwFlags;
    ar >> m_bMonitorBlock >> m_dwMark >> m_bRestoreOutputBlock >> m_bSellAlertT0 >> m_dwSpriteKind >> m_dwReserved
        >> windowStart >> windowEnd;
    m_nWindowStart = static_cast<int32_t>(windowStart);
    m_nWindowEnd = static_cast<int32_t>(windowEnd);
    ar >> m_strSourceName >> m_strMonitorBlockName >> m_strName >> m_strSoundFile >> m_strOutputBlockName;
    // The count comes from the file, so it is checked against the bytes left before the loop. The
    // product is taken in 64 bits because 0x40000000 times 4 would wrap to 0 in 32.
    uint32_t params = 0;
    ar >> params >> m_bFired;
    // Every stored value is read so the next field is where it should be;
    // only the first sixteen are kept.
    if (uint64_t(params) * 4 > ar.RemainingBytes())
        throw CArchiveException(CArchiveException::endOfFile, ar.FileName());
    // Clears values left from before, as the file may hold fewer than sixteen.
    m_fParams.fill(0);
    for (uint32_t i = 0; i < params; ++i) {
        float v;
        ar >> v;
        if (i < uint32_t(kMaxAlertParams))
            m_fParams[i] = v;
    }
    m_nParamCount = static_cast<int32_t>(std::min<uint32_t>(params, kMaxAlertParams));
    uint32_t items = 0;
    ar >> items;
    // Each item takes at least 13 bytes, so a count of 100 needs 1300 bytes left; a larger claim
    // is refused before anything is allocated.
    if (uint64_t(items) * kMinItemBytes > ar.RemainingBytes())
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    for (uint32_t i = 0; i < items; ++i) {
        // The pointer owns the item until it is fully read, so an exception from the archive frees
        // it; release then hands it to the group.
        auto item = std::make_unique<CAlertMonitorItem>();
        item->CQVArchiveObj::Serialize(ar);
        ar >> item->m_strFullCode >> item->m_dwReserved >> item->m_tLastEvaluation;
        Add(item.release());
    }
    // Depends on m_wKind having been read at the start of the record, as other kinds store no such
    // fields.
    if (m_wKind == ALERT_KIND_LIGHTNING) {
        uint32_t threshold = 0, base = 0;
        ar >> m_Blot.m_dwKind >> m_Blot.m_dwDirection >> threshold >> base;
        m_Blot.m_fThreshold = BitsFloat(threshold);
        m_Blot.m_fBasePrice = BitsFloat(base);
    }
}
