/*
 * Holds one extended-data definition and carries out its update. Update resolves the securities,
 * CalculateAll runs the linked formula over them, and the results are either written as one column
 * per security or folded across securities into one statistic series. m_arrRunSecurities and
 * m_arrResults run in parallel: entry i of one belongs to entry i of the other, from the job to
 * the store, so neither may be reordered alone. A stored update empties both at its end, and one
 * without storing leaves them for the caller. Progress and the catalogue lock are optional parts
 * of the env.
 */
#include "marketdata/ExtDefineData.h"

#include "foundation/util/DateForms.h"
#include "foundation/util/NumberFormat.h"
#include "marketdata/ExtDataRecord.h"
#include "marketdata/ExtSeriesValues.h"
#include "marketdata/HisDataManager.h"
#include "platform/core/Archive.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "resources/StringTable.h"
#include "securities/BlockUnion.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>

QV_IMPLEMENT_DYNCREATE(CExtDefineData, CQVArchiveObj)

float ExtNoValue() { return std::bit_cast<float>(kEmptyExtValueBits); }
// Compares bits, not values, so exactly one pattern counts as empty and a NaN or zero does not.
bool IsExtNoValue(float v) { return std::bit_cast<uint32_t>(v) == kEmptyExtValueBits; }

namespace {

// One update at a time: the progress windows pump messages, and a second
// update started from them would share the item's results.
std::atomic<bool> g_updating{false};

struct SUpdateGuard {
    bool owned = false;
    // exchange returns the former value, so only the guard that found the flag clear owns it. A
    // nested guard owns nothing, and its destructor must not clear the flag while the outer update
    // still runs.
    SUpdateGuard() { owned = !g_updating.exchange(true); }
    ~SUpdateGuard()
    {
        if (owned)
            g_updating.store(false);
    }
};

bool Ask(const std::string& text) { return QVMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES; }

} // namespace

// Clears the definition but keeps what ties the item to its place: index, statistic flag, value
// kind and owner kind. A statistic series already held also stays; the group's ClearItem replaces
// that separately.
void CExtDefineData::Reset()
{
    m_wPeriod = 8;
    m_wOutputLine = 0;
    m_dwFormulaClass = 0;
    m_dwParamCount = 0;
    m_dwExRights = 0;
    m_dwRankForm = 0;
    m_dwNoDataFill = 0;
    std::fill(std::begin(m_fParams), std::end(m_fParams), 0.0f);
    m_fDefault = 1.0f;
    m_dwIntraday = 0;
    m_dwAdjusted = 0;
    m_dwRank = 0;
    m_dwReserved = 0;
    m_dwUsesQuote = 0;
    m_strName.clear();
    m_strFormulaName.clear();
    m_strRange.clear();
    m_strTitle.clear();
    m_dwUpdateStart = 0;
    m_dwEarliest = 0;
    m_dwLatest = 0;
    // The run's securities are held only while a run goes on (a security
    // may be gone since): nothing of theirs is touched here.
    m_arrRunSecurities.clear();
    m_arrResults.clear();
}

void CExtDefineData::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strName << m_wPeriod << uint32_t(m_nValueKind) << uint32_t(m_nIndex) << m_strFormulaName;
        // The parameters, output line and formula class are in the file only when a formula is
        // linked. Reading tests the same name, which is why the name must come before them.
        if (!m_strFormulaName.empty()) {
            const uint32_t n = std::min<uint32_t>(m_dwParamCount, kExtParamCount);
            ar << n;
            for (uint32_t i = 0; i < n; ++i)
                ar << m_fParams[i];
            ar << m_wOutputLine << m_dwFormulaClass;
        }
        ar << m_dwExRights << m_dwRankForm << m_dwNoDataFill << m_dwStatistic << m_fDefault << m_dwIntraday
           << m_dwAdjusted << m_dwRank << m_dwReserved << m_dwUsesQuote << m_strRange << m_strTitle;
        return;
    }
    uint32_t valueKind = 0, index = 0;
    ar >> m_strName >> m_wPeriod >> valueKind >> index >> m_strFormulaName;
    m_nValueKind = int32_t(valueKind);
    m_nIndex = int32_t(index);
    m_dwParamCount = 0;
    std::fill(std::begin(m_fParams), std::end(m_fParams), 0.0f);
    if (!m_strFormulaName.empty()) {
        uint32_t n = 0;
        ar >> n;
        // Checked before the loop so that a damaged count cannot make it run on: with 100 bytes
        // left, more than 25 floats are refused.
        if (n > ar.RemainingBytes() / 4)
            throw CArchiveException(CArchiveException::badIndex, ar.FileName());
        for (uint32_t i = 0; i < n; ++i) {
            float v = 0;
            ar >> v;
            // Parameters beyond the array are still read, which keeps the stream in step for the
            // fields that follow, but are dropped.
            if (i < kExtParamCount)
                m_fParams[i] = v;
        }
        m_dwParamCount = std::min<uint32_t>(n, kExtParamCount);
        ar >> m_wOutputLine >> m_dwFormulaClass;
    }
    ar >> m_dwExRights >> m_dwRankForm >> m_dwNoDataFill >> m_dwStatistic >> m_fDefault >> m_dwIntraday
       >> m_dwAdjusted >> m_dwRank >> m_dwReserved >> m_dwUsesQuote >> m_strRange >> m_strTitle;
}

void CExtDefineData::SetParams(int count, const float* values)
{
    // A count outside the array is clamped and a null pointer gives zeros. Slots from n on keep
    // their former values.
    const int n = std::clamp(count, 0, kExtParamCount);
    for (int i = 0; i < n; ++i)
        m_fParams[i] = values ? values[i] : 0.0f;
    m_dwParamCount = uint32_t(n);
}

// Rebuilds m_strTitle at each call, because the formula may have been deleted or changed since.
// The parameter count comes from the formula, not from the item: two parameters give
// "name(a,b)[period]", none gives "name[period]".
std::string CExtDefineData::GetTitle(IExtDataCalculator* calculator)
{
    const int params = calculator && HasFormula() ? calculator->FormulaParamCount(m_strFormulaName, m_dwFormulaClass) : -1;
    if (params < 0) {
        m_strTitle = "未设置";
        return m_strTitle;
    }
    std::string paramText;
    for (int i = 0; i < params; ++i) {
        paramText += i == 0 ? "(" : "";
        paramText += FormatValueByPrecision(i < kExtParamCount ? m_fParams[i] : 0.0f, false);
        paramText += i + 1 < params ? "," : ")";
    }
    // The period names are consecutive strings, so period 8 loads 62301; a period outside 1 to 16
    // leaves the brackets empty.
    const std::string period = m_wPeriod >= 1 && m_wPeriod <= 16 ? LoadResString(62293 + m_wPeriod) : std::string();
    m_strTitle = m_strFormulaName + paramText + "[" + period + "]";
    return m_strTitle;
}

// Empty parts are skipped, so the trailing comma that SetRangeBlockNames leaves does no harm:
// "A,B," gives A and B. The comma is the separator, so a block name must not contain one.
std::vector<std::string> CExtDefineData::RangeBlockNames() const
{
    std::vector<std::string> names;
    for (std::string& n : SplitOn(m_strRange, ','))
        if (!n.empty())
            names.push_back(std::move(n));
    return names;
}

void CExtDefineData::SetRangeBlockNames(const std::vector<std::string>& names)
{
    m_strRange.clear();
    for (const std::string& n : names)
        if (!n.empty())
            m_strRange += n + ",";
}

std::vector<CSecurities*> CExtDefineData::ResolveRunSecurities(const SExtDataEnv& env) const
{
    const std::vector<std::string> names = RangeBlockNames();
    // An empty range means every security of the list. A range whose names are not found is a
    // different case: it goes to BlockUnion without blocks and does not widen to the whole list.
    if (names.empty()) {
        std::vector<CSecurities*> all;
        if (env.securities)
            for (CSecurities& s : env.securities->GetSecurities())
                all.push_back(&s);
        return all;
    }
    std::vector<const CSecBlock*> blocks;
    if (env.blocks)
        for (const std::string& n : names)
            if (const CSecBlock* b = env.blocks->FindBlock(n))
                blocks.push_back(b);
    return BlockUnion(blocks, true);
}

uint32_t CExtDefineData::Now(const SExtDataEnv& env) const
{
    return env.now ? env.now() : uint32_t(CurrentTimeSeconds());
}

SExtCalcJob CExtDefineData::MakeJob(IExtDataCalculator& calculator, bool wholeSeries) const
{
    SExtCalcJob job;
    job.formulaName = m_strFormulaName;
    job.formulaClass = m_dwFormulaClass;
    // The formula decides how many values are passed. A missing formula's -1 becomes 0, and the
    // upper bound keeps the copy inside m_fParams.
    const int params = std::clamp(calculator.FormulaParamCount(m_strFormulaName, m_dwFormulaClass), 0, kExtParamCount);
    job.params.assign(m_fParams, m_fParams + params);
    job.period = m_wPeriod;
    job.outputLine = m_wOutputLine;
    job.adjusted = m_dwAdjusted != 0;
    job.wholeSeries = wholeSeries;
    job.securities = m_arrRunSecurities;
    return job;
}

// Returns 0 without touching the item when the formula is gone or another update is running. Only
// whether updateStart is zero decides what a per-security item stores: 0 replaces the whole
// series, anything else stores just the latest value.
int CExtDefineData::Update(uint32_t updateStart, bool store, SExtDataEnv& env)
{
    if (!env.calculator || !HasFormula() || env.calculator->FormulaParamCount(m_strFormulaName, m_dwFormulaClass) < 0)
        return 0;
    SUpdateGuard guard;
    if (!guard.owned)
        return 0;
    // Both must be set before the branch below: the calculation takes its securities from the
    // member, and storing looks at the update start.
    m_arrRunSecurities = ResolveRunSecurities(env);
    m_dwUpdateStart = updateStart;
    const int result = m_dwStatistic ? UpdateStatistic(env, store) : UpdatePerSecurity(env, store);
    if (store) {
        m_arrResults.clear();
        m_arrRunSecurities.clear();
    }
    return result;
}

bool CExtDefineData::CalculateAll(SExtDataEnv& env)
{
    m_arrResults.clear();
    if (!env.calculator)
        return false;
    IExtProgress* progress = env.progress;
    const std::string title = m_wOwnerKind == 2 ? Format("计算自定义数据-%s", m_strName.c_str())
                                                : Format("计算%s", m_strName.c_str());
    if (progress) {
        progress->SetTitle(title);
        progress->SetRange(int(m_arrRunSecurities.size()));
        progress->SetPos(0);
    }
    const SExtCalcJob job = MakeJob(*env.calculator, m_nValueKind != 0);
    // The callback gets the number of securities done, so the name shown is that of entry n - 1;
    // returning false stops the run.
    const bool done = env.calculator->Run(job, m_arrResults, [&](size_t n) {
        if (!progress)
            return true;
        progress->SetPos(int(n));
        if (n > 0 && n <= m_arrRunSecurities.size() && m_arrRunSecurities[n - 1])
            progress->SetText(m_arrRunSecurities[n - 1]->GetName());
        return !progress->Cancelled();
    });
    // Results are matched to securities by index alone, so a result list of another length is
    // discarded like a stopped run.
    if (!done || m_arrResults.size() != m_arrRunSecurities.size()) {
        m_arrResults.clear();
        return false;
    }
    // The limits start reversed so that the first non-empty series sets both. Taking only front
    // and back relies on each series being in ascending time order; if all are empty, the limits
    // stay reversed.
    m_dwEarliest = uint32_t(kUpperTimeLimit);
    m_dwLatest = uint32_t(kLowerTimeLimit);
    for (const auto& s : m_arrResults)
        if (!s.empty()) {
            m_dwEarliest = std::min(m_dwEarliest, s.front().time);
            m_dwLatest = std::max(m_dwLatest, s.back().time);
        }
    return true;
}

int CExtDefineData::UpdatePerSecurity(SExtDataEnv& env, bool store)
{
    m_dwReserved = 0;
    // The question comes up only for periods up to 3 and a full update. A yes makes the start
    // non-zero, which turns this run into one that stores the latest value only.
    if (m_wPeriod <= 3 && m_dwUpdateStart == 0 && Ask("是否只刷新最新交易日数据?"))
        m_dwUpdateStart = Now(env);
    if (!CalculateAll(env))
        return 0;
    const int result = store ? StorePerSecurity(env) : 1;
    m_dwReserved = 0;
    return result;
}

int CExtDefineData::StorePerSecurity(SExtDataEnv& env)
{
    IExtProgress* progress = env.progress;
    // Ranking works on the results of all securities together, so it has to come before the loop
    // that writes them one by one. Stopping here leaves the stored data as it was, since nothing
    // has been written yet.
    if (m_dwRank) {
        if (progress) {
            progress->SetText(m_wOwnerKind == 2 ? LoadResString(63738) : std::string("正在进行扩展数据排名..."));
            progress->SetPos(0);
        }
        const bool ranked = RankExtResults(m_arrResults, m_dwEarliest, m_dwLatest, m_dwRankForm, [&](int day, int days) {
            if (!progress)
                return true;
            // The number of days is known only inside the callback, so the range is set at the
            // first day.
            if (day == 0)
                progress->SetRange(days);
            progress->SetPos(day);
            return !progress->Cancelled();
        });
        if (!ranked) {
            m_arrResults.clear();
            return 0;
        }
    }
    if (progress) {
        progress->SetTitle(Format("更新扩展数据:%s", m_strName.c_str()));
        progress->SetRange(int(m_arrRunSecurities.size()));
    }
    // The index picks the value slot and is clamped to 0..18, so a record is never written outside
    // its array.
    const int column = std::clamp(m_nIndex, 0, kExtItemCount - 1);
    SExtDataRecord blank;
    // The other 18 values carry the marker, not the zeros a new record starts with, which would
    // read as real values.
    std::fill(std::begin(blank.value), std::end(blank.value), ExtNoValue());
    std::vector<SExtDataRecord> records;
    int result = 1;
    // The writes of one market's file share their commits.
    std::vector<CHisDataManager*> batched;
    // Ends each batch on every way out, whether the loop finishes, the user stops it or a write
    // throws. It is declared after batched and so destroyed before it, while the list still
    // exists.
    struct SEndBatches {
        std::vector<CHisDataManager*>& managers;
        ~SEndBatches()
        {
            for (CHisDataManager* m : managers)
                m->EndBatch();
        }
    } endBatches{batched};
    for (size_t i = 0; i < m_arrRunSecurities.size() && i < m_arrResults.size(); ++i) {
        CSecurities* security = m_arrRunSecurities[i];
        if (progress) {
            if (progress->Cancelled()) {
                // A yes ends the loop, and the securities already written keep their new values
                // while the rest keep the old ones. A no must call ResumeAfterCancel so that the
                // progress window goes on.
                if (Ask("取消扩展数据更新可能导致该数据异常，是否继续")) {
                    result = 0;
                    break;
                }
                progress->ResumeAfterCancel();
            }
            progress->SetText(security ? security->GetName() : std::string());
            progress->SetPos(int(i) + 1);
        }
        const std::vector<SExtValue>& values = m_arrResults[i];
        CSecMarket* market = security ? security->GetMarket() : nullptr;
        auto* manager = market ? dynamic_cast<CHisDataManager*>(market->GetDataManager(10)) : nullptr;
        if (!manager || values.empty())
            continue;
        // Each manager is entered once, so every BeginBatch gets exactly one EndBatch, even when
        // securities of several markets alternate.
        if (std::find(batched.begin(), batched.end(), manager) == batched.end()) {
            manager->BeginBatch();
            batched.push_back(manager);
        }
        records.clear();
        // A series of 250 values is stored from index 0 in a full update and from index 249
        // otherwise. Empty series were skipped above, so the subtraction cannot wrap.
        const size_t from = m_dwUpdateStart == 0 ? 0 : values.size() - 1;
        for (size_t k = from; k < values.size(); ++k) {
            SExtDataRecord r = blank;
            r.time = values[k].time;
            r.value[column] = values[k].value;
            records.push_back(r);
        }
        manager->WriteRecords(*security, records.data(), int(records.size()),
                              m_dwUpdateStart == 0 ? HISWRITE_REPLACE : HISWRITE_REPLACE_FROM_DAY, column, 1,
                              DataCycle(m_wPeriod));
        security->FreeExtData();
    }
    m_arrResults.clear();
    return result;
}

int CExtDefineData::UpdateStatistic(SExtDataEnv& env, bool store)
{
    // Every security's whole series, whatever the value kind.
    const int32_t kind = m_nValueKind;
    // CalculateAll asks for whole series unless the kind is 0, so -1 forces them; the item's own
    // kind is put back before the result is looked at.
    m_nValueKind = -1;
    const bool calculated = CalculateAll(env);
    m_nValueKind = kind;
    if (!calculated)
        return 1; // the cached series and the stored entry stay as they were
    if (env.progress) {
        env.progress->SetText("正在生成横向统计数据...");
        if (env.progress->Cancelled())
            return 1;
    }
    // Weights match the results by index. Form 2 weighs by float lots and form 3 by total shares;
    // the other forms, and a null security, keep a weight of 1.
    std::vector<float> weights(m_arrRunSecurities.size(), 1.0f);
    if (m_dwRankForm == 2 || m_dwRankForm == 3)
        for (size_t i = 0; i < m_arrRunSecurities.size(); ++i)
            if (const CSecurities* s = m_arrRunSecurities[i])
                weights[i] = m_dwRankForm == 2 ? s->GetFloatLots() : s->GetTotalShares();
    std::vector<SExtValue> folded = FoldExtStatistic(m_arrResults, weights, m_dwRankForm, m_dwNoDataFill);
    // The excess comes off the front: with 10 entries too many, the first 10 are dropped and the
    // last ones kept.
    if (folded.size() > kEstDataEntryCapacity)
        folded.erase(folded.begin(), folded.end() - std::ptrdiff_t(kEstDataEntryCapacity));
    {
        // The lock covers only the exchange of the series, not the long calculation before it.
        // Without a catalogueLock in the env the lock object stays empty.
        std::unique_lock<std::mutex> lock;
        if (env.catalogueLock)
            lock = std::unique_lock<std::mutex>(*env.catalogueLock);
        SetStatSeries(std::move(folded));
    }
    if (store && env.securities)
        env.securities->WriteEstData(m_pStatSeries->data(), uint32_t(m_pStatSeries->size()), m_nIndex, 0);
    return 1;
}

void CExtDefineData::SetStatSeries(std::vector<SExtValue> series)
{
    // Puts a new vector in place of the old one, so pointers handed out earlier by GetStatSeries
    // are no longer valid.
    m_pStatSeries = std::make_unique<std::vector<SExtValue>>(std::move(series));
    m_bStatSeriesRead = true;
}

const std::vector<SExtValue>* CExtDefineData::GetStatSeries(CSecuritiesList* securities, int /*perSecurityCount*/)
{
    // The stored entry is read at most once, and an empty result counts as read. Without a list
    // nothing is marked, so a later call that has one can still read it.
    if (!m_pStatSeries && !m_bStatSeriesRead && securities) {
        auto series = std::make_unique<std::vector<SExtValue>>();
        securities->ReadEstData(series.get(), m_nIndex);
        m_pStatSeries = std::move(series);
        m_bStatSeriesRead = true;
    }
    return m_pStatSeries && !m_pStatSeries->empty() ? m_pStatSeries.get() : nullptr;
}
