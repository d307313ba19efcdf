// alert.dat: the header, the two pass flags, the conditions, the trend-line
// settings condition and the results. What the file names and this run
// cannot find is kept (unresolved conditions, orphan items and results) and
// written back unchanged, so a formula, block or market that is missing for
// one run loses no alert.

#include "alerts/AlertSys.h"

#include "platform/core/Archive.h"

#include <filesystem>
#include <map>
#include <memory>
#include <utility>

namespace {

// The smallest stored condition: versions, the fixed words, five empty
// texts and the two counts.
constexpr uint64_t kMinConditionBytes = 2 + 2 + 2 + 2 + 4 + 8 * 4 + 5 + 4 + 4 + 4;
constexpr int kScreeningClass = 1;
constexpr int kTradingSystemClass = 2;

} // namespace

std::string CAlertSys::FilePath() const
{
    return m_strUserFolder + "alert.dat";
}

bool CAlertSys::Load()
{
    const int read = LoadFile(FilePath());
    if (!read) {
        // A damaged file was told and set aside whole: the system starts
        // empty rather than with a part of it.
        auto hold = HoldAgainstPass();
        DeleteAll();
        m_Results.DeleteAll();
        m_pTrendLineSettings = std::make_unique<CAlertCondition>();
        m_pTrendLineSettings->m_wKind = ALERT_KIND_TREND_LINE;
        m_bUninterrupted = 0;
        m_bBlockOutput = 0;
    }
    return read != 0;
}

bool CAlertSys::Save()
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(FilePath()).parent_path(), ec);
    m_save.Saved();
    return SaveFile(FilePath()) != 0;
}

void CAlertSys::ResolveCondition(CAlertCondition& condition)
{
    for (int i = 0; i < condition.GetCount(); ++i) {
        CAlertMonitorItem* item = condition.GetItem(i);
        if (!item->m_strFullCode.empty() && m_links.findSecurity)
            item->m_pSecurity = m_links.findSecurity(item->m_strFullCode);
    }
    if (condition.m_bRestoreOutputBlock && !condition.m_strOutputBlockName.empty() && m_links.findBlock)
        condition.m_pOutputBlock = m_links.findBlock(condition.m_strOutputBlockName);
    if (condition.m_bMonitorBlock && !condition.m_strMonitorBlockName.empty()) {
        CSecBlock* block = m_links.findBlock ? m_links.findBlock(condition.m_strMonitorBlockName) : nullptr;
        if (block) {
            // The block's members are the watched securities; those that
            // stay keep their stamps.
            std::map<CSecurities*, std::pair<uint32_t, uint32_t>> kept;
            for (int i = 0; i < condition.GetCount(); ++i)
                if (CAlertMonitorItem* item = condition.GetItem(i); item->m_pSecurity)
                    kept.emplace(item->m_pSecurity, std::make_pair(item->m_dwReserved, item->m_tLastEvaluation));
            condition.m_pMonitorBlock = block;
            condition.SetSecuritiesFromBlock(block, true, false);
            for (int i = 0; i < condition.GetCount(); ++i) {
                CAlertMonitorItem* item = condition.GetItem(i);
                if (auto it = kept.find(item->m_pSecurity); it != kept.end())
                    std::tie(item->m_dwReserved, item->m_tLastEvaluation) = it->second;
            }
        } else {
            condition.m_bMonitorBlock = 0;
        }
    }
    ResolveSource(condition);
}

void CAlertSys::ResolveSource(CAlertCondition& condition)
{
    switch (condition.m_wKind) {
    case ALERT_KIND_SCREENING:
    case ALERT_KIND_TRADING_SYSTEM: {
        const int formulaClass = condition.m_wKind == ALERT_KIND_SCREENING ? kScreeningClass : kTradingSystemClass;
        condition.m_pFormula =
            m_links.findFormula ? m_links.findFormula(condition.m_strSourceName, formulaClass) : nullptr;
        condition.m_bUnresolved = condition.m_pFormula == nullptr;
        break;
    }
    case ALERT_KIND_COMPOSITE:
        condition.m_bHasComposite = m_links.hasComposite && m_links.hasComposite(condition.m_strSourceName);
        condition.m_bUnresolved = !condition.m_bHasComposite;
        break;
    case ALERT_KIND_TREND_LINE:
        // Waits for the drawing list to link its line again.
        condition.m_bUnresolved = condition.m_pDrawing == nullptr;
        break;
    default:
        break;
    }
}

void CAlertSys::ResolveSources()
{
    auto hold = HoldAgainstPass();
    for (int i = 0; i < GetCount(); ++i)
        ResolveSource(*GetCondition(i));
}

void CAlertSys::TakePassCopies()
{
    auto hold = HoldAgainstPass();
    for (int i = 0; i < GetCount(); ++i) {
        CAlertCondition& condition = *GetCondition(i);
        if (condition.m_wKind == ALERT_KIND_SCREENING || condition.m_wKind == ALERT_KIND_TRADING_SYSTEM)
            condition.TakeFormulaCopy();
        else if (condition.m_wKind == ALERT_KIND_TREND_LINE)
            condition.TakeTrendLineCopy();
        else if (condition.m_wKind == ALERT_KIND_COMPOSITE)
            condition.m_passComposite =
                m_links.compositeForPass ? m_links.compositeForPass(condition.m_strSourceName) : nullptr;
    }
}

void CAlertSys::ReadResults(CArchive& ar)
{
    m_Results.Serialize(ar);
    for (int i = 0; i < m_Results.GetCount(); ++i) {
        CAlertResultItem* result = m_Results.GetResult(i);
        if (!result->m_strFullCode.empty() && m_links.findSecurity)
            result->m_pSecurity = m_links.findSecurity(result->m_strFullCode);
        result->m_pCondition = FindCondition(result->m_strConditionName);
    }
}

void CAlertSys::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    auto hold = HoldAgainstPass(); // a running pass stamps the items
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, true);
        ar << m_bUninterrupted.load() << m_bBlockOutput;
        for (int i = 0; i < GetCount(); ++i)
            GetCondition(i)->Serialize(ar);
        m_pTrendLineSettings->Serialize(ar);
        m_Results.Serialize(ar);
        return;
    }
    DeleteAll();
    m_Results.DeleteAll();
    if (!SerializeFileHeader(ar, true))
        return;
    uint32_t uninterrupted = 0;
    ar >> uninterrupted >> m_bBlockOutput;
    m_bUninterrupted = uninterrupted;
    const uint32_t count = m_dwCount;
    if (uint64_t(count) * kMinConditionBytes > ar.RemainingBytes())
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    for (uint32_t i = 0; i < count; ++i) {
        auto condition = std::make_unique<CAlertCondition>();
        condition->Serialize(ar);
        ResolveCondition(*condition);
        InsertLoaded(condition.release());
    }
    auto settings = std::make_unique<CAlertCondition>();
    settings->Serialize(ar);
    m_pTrendLineSettings = std::move(settings);
    ReadResults(ar);
    m_bModified = 0;
}
