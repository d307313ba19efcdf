/*
 * Drives a back-test over a list of securities and numbers the parameter combinations of an
 * optimisation. Binding a formula or a bar source builds a fresh tester that writes its trades
 * into the model's list. A run then goes through PrepareRun, TestSecurity for each security's item
 * and Summarize, which sorts the trades and fills the total. The optimisation methods share one
 * numbering, in which the flagged parameters act as digits and the lowest parameter changes
 * fastest.
 */
#include "tradesystest/TradeSysBaseModel.h"

#include "formula/FormulaObject.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/WorkerThreads.h"
#include "tradesystest/TradeSysTester.h"

#include <algorithm>
#include <cfloat>

QV_IMPLEMENT_DYNCREATE(CTradeSysBaseModel, CQVObjGroup)

void SortTradesByTime(std::vector<STradeRecord>& trades)
{
    const auto earlier = [](const STradeRecord& a, const STradeRecord& b) { return a.time < b.time; };
    if (std::is_sorted(trades.begin(), trades.end(), earlier))
        return;
    if (trades.size() < 4096) {
        std::stable_sort(trades.begin(), trades.end(), earlier);
        return;
    }
    // A stable radix sort, 11 bits of the time a pass: a whole market's
    // actions (a million and more) in a few passes over them.
    std::vector<STradeRecord> other(trades.size());
    std::vector<STradeRecord>* from = &trades;
    std::vector<STradeRecord>* to = &other;
    for (int shift = 0; shift < 32; shift += 11) {
        // Each count is stored one slot up, so that after the running sum counts[d] is the first
        // position of digit d. For digits 5, 3, 5 the start of 3 is 0 and of 5 is 1; the 5s land
        // at 1 and 2 in their old order.
        size_t counts[2049] = {};
        for (const STradeRecord& r : *from)
            ++counts[((r.time >> shift) & 2047u) + 1];
        for (int d = 0; d < 2048; ++d)
            counts[d + 1] += counts[d];
        for (const STradeRecord& r : *from)
            (*to)[counts[(r.time >> shift) & 2047u]++] = r;
        std::swap(from, to);
    }
    // Shifts 0, 11 and 22 make three passes, an odd number, so the sorted records end up in the
    // second buffer and are swapped back.
    if (from != &trades)
        trades.swap(*from);
}

CTradeSysBaseModel::CTradeSysBaseModel()
    : m_tester(std::make_unique<CTradeSysTester>(this, nullptr, nullptr))
{
    m_tester->SetTradeSink(&m_arrTrades);
}

CTradeSysBaseModel::~CTradeSysBaseModel()
{
    // The tester goes before the items because it was handed pointers to this model, its trade
    // list and its items.
    m_tester.reset();
    DeleteItems();
}

void CTradeSysBaseModel::DeleteItems()
{
    DeleteAll();
    // The total is itself one of the group's items, and GetSecurityItem takes its index offset
    // from this pointer, so it must not outlive them.
    m_pTotalItem = nullptr;
}

bool CTradeSysBaseModel::BindFormula(const CFormulaTree* tree)
{
    m_buyCondition.GetDescription(m_strBuyDescription, false, true, tree);
    return BindFormula(m_buyCondition.FindSource(tree));
}

bool CTradeSysBaseModel::BindFormula(const CFormulaObject* formula)
{
    m_pFormula.reset();
    if (formula) {
        m_pFormula.reset(CFormulaObject::CreateOfKind(*formula, uint16_t(formula->GetKind())));
        if (m_pFormula) {
            // Asked once here, so that the runs on other threads never write
            // these answers into the shared copy.
            PooledPerformer probe = TakePooledPerformerScoped();
            probe->SetFormula(m_pFormula.get());
            probe->HasCodeKind(0);
            m_pFormula->GetStringConstant(0);
            // The performer goes back to a shared pool, so it must not keep a pointer to this
            // model's formula.
            probe->SetFormula(nullptr);
        }
    }
    // The tester is given a raw pointer to the copy, so a new copy needs a new tester, with the
    // trade sink set again. Cash, bars or a current item set on the old tester are not carried
    // over.
    m_tester = std::make_unique<CTradeSysTester>(this, m_pFormula.get(), m_pBarSource);
    m_tester->SetTradeSink(&m_arrTrades);
    return m_pFormula != nullptr;
}

void CTradeSysBaseModel::SetBarSource(IScreenBarSource* source)
{
    m_pBarSource = source;
    m_tester = std::make_unique<CTradeSysTester>(this, m_pFormula.get(), m_pBarSource);
    m_tester->SetTradeSink(&m_arrTrades);
}

int CTradeSysBaseModel::PrepareRun()
{
    ClearTrades();
    DeleteItems();
    if (m_arrSecurities.size() > 1) {
        m_pTotalItem = new CTradeSysEstItem;
        m_pTotalItem->m_dwStartTime = m_dwStartDate;
        m_pTotalItem->m_dwEndTime = m_dwEndDate;
        Add(m_pTotalItem);
    }
    for (CSecurities* security : m_arrSecurities) {
        auto* item = new CTradeSysEstItem;
        item->m_pSecurity = security;
        item->m_dwStartTime = m_dwStartDate;
        item->m_dwEndTime = m_dwEndDate;
        Add(item);
    }
    return 1;
}

int CTradeSysBaseModel::TestSecurity(CTradeSysEstItem* item)
{
    const int index = IndexOf(item);
    // With a total at index 0, the item at index 2 is security 1. An item outside the group leaves
    // the last security number in place.
    if (index >= 0)
        m_nSecurityNumber = index - (m_pTotalItem ? 1 : 0);
    const bool tested = m_tester->TestSecurity(item, m_nSecurityNumber);
    m_nRunResult = m_tester->RunResult();
    return tested ? 1 : 0;
}

void CTradeSysBaseModel::Simulate(const int* words, int firstBar, int lastBar, int tradingSystem)
{
    m_tester->Simulate(words, firstBar, lastBar, tradingSystem != 0);
}

void CTradeSysBaseModel::AddTrade(uint32_t time, uint32_t kind, float price, float shares)
{
    m_tester->AddTrade(time, kind, price, shares);
}

int CTradeSysBaseModel::Summarize()
{
    SortTradesByTime(m_arrTrades);
    if (m_pTotalItem) {
        // Starting from cleared results keeps a second call from adding the securities twice.
        m_pTotalItem->ResetResults();
        m_pTotalItem->m_dwStartTime = m_dwStartDate;
        m_pTotalItem->m_dwEndTime = m_dwEndDate;
        for (int i = 0; i < GetCount(); ++i)
            if (CTradeSysEstItem* item = GetItem(i); item && item != m_pTotalItem)
                m_pTotalItem->AddInto(*item);
        ComputeTradeStats(m_pTotalItem);
    }
    return 1;
}

int CTradeSysBaseModel::ClearTrades()
{
    m_arrTrades.clear();
    return 1;
}

int CTradeSysBaseModel::ParamCount() const
{
    return m_pFormula ? std::clamp(m_pFormula->GetParamCount(), 0, kTradeParamCount) : 0;
}

int CTradeSysBaseModel::GetParamValueCount(int p) const
{
    if (p < 0 || p >= kTradeParamCount)
        return 1;
    const STradeParamRange& r = m_paramRanges[p];
    if (!(r.step > 0) || !(r.maximum >= r.minimum))
        return 1;
    const double q = double(r.maximum - r.minimum) / double(r.step) + 1.0;
    if (q > 1e6)
        return 1000000;
    // A partial last step counts as one more value: 1 to 10 by 4 gives 3.25, hence 4 values, 1, 5,
    // 9 and 10, the last one cut to the maximum by GetRunParams.
    int n = int(q);
    if (q - double(n) > double(FLT_MIN))
        ++n;
    return std::max(n, 1);
}

int CTradeSysBaseModel::GetOptimizeRunCount() const
{
    const int params = ParamCount();
    if (params == 0)
        return 1;
    long long runs = 1;
    for (int p = 0; p < params; ++p)
        if (m_bOptimiseFlags[p])
            runs = std::min<long long>(runs * GetParamValueCount(p), 1LL << 30);
    return int(runs);
}

// Splits the run number into one digit per flagged parameter, and GetRunIndex is the reverse. With
// 3 and 4 values, run 7 gives positions 1 (7 % 3) and 2 (7 / 3), and 1 + 2 * 3 is 7 again.
// Unflagged parameters take their fixed value and use up no digit.
int CTradeSysBaseModel::GetRunParams(float* values, int run) const
{
    const int params = ParamCount();
    if (!values || params == 0)
        return 0;
    for (int p = 0; p < params; ++p) {
        const STradeParamRange& r = m_paramRanges[p];
        if (!m_bOptimiseFlags[p]) {
            values[p] = r.value;
            continue;
        }
        // The same value count as the run count takes, so that every run
        // number names one combination.
        const int n = GetParamValueCount(p);
        float v = r.minimum;
        if (run > 0) {
            v = std::min(float(r.minimum + float(run % n) * r.step), r.maximum);
            run /= n;
        }
        values[p] = v;
    }
    return 1;
}

int CTradeSysBaseModel::GetRunIndex(const int* positions) const
{
    const int params = ParamCount();
    if (!positions || params == 0)
        return 0;
    int index = 0, scale = 1;
    for (int p = 0; p < params; ++p) {
        if (!m_bOptimiseFlags[p])
            continue;
        index += positions[p] * scale;
        scale *= GetParamValueCount(p);
    }
    return index;
}

// Packs the numbers of the flagged parameters to the front and fills up with -1: flags on 1 and 3
// give 1, 3, -1 and so on.
int CTradeSysBaseModel::BuildOptimizeIndex()
{
    const int params = ParamCount();
    int k = 0;
    for (int p = 0; p < params; ++p)
        if (m_bOptimiseFlags[p])
            m_nOptimisedParams[k++] = p;
    for (int i = k; i < kTradeParamCount; ++i)
        m_nOptimisedParams[i] = -1;
    return params == 0 ? 0 : 1;
}

// Fetch this again after BindFormula or SetBarSource, since both replace the tester it is read
// from.
const std::vector<int>& CTradeSysBaseModel::SignalWords() const
{
    return m_tester->Signals();
}

const SHisDataList& CTradeSysBaseModel::BarList() const
{
    return m_tester->Bars();
}

void CTradeSysBaseModel::SetBarList(const SHisDataList* bars)
{
    m_tester->SetBars(bars);
}

void CTradeSysBaseModel::SetCurrentItem(CTradeSysEstItem* item)
{
    m_tester->SetCurrentItem(item);
}

void CTradeSysBaseModel::SetCash(float cash)
{
    m_tester->SetCash(cash);
}

float CTradeSysBaseModel::GetCash() const
{
    return m_tester->Cash();
}
