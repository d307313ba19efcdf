/*
 * Back-tests one security at a time with a formula and leaves the outcome in a CTradeSysEstItem.
 * TestSecurity picks the bars, finds the tested range and runs the formula on a pooled
 * interpreter; MarkSignals then turns the output lines into one word of signal bits per bar, which
 * Simulate receives before the statistics are derived. A tester is used again for many securities,
 * so its interpreter and buffers are kept between calls while the state of a single security is
 * reset.
 */
#include "tradesystest/TradeSysTester.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/interp/ActionPerformer.h"
#include "screening/ConditionEvaluation.h"
#include "screening/ScreenRun.h"
#include "tradesystest/TradeSysEstItem.h"

#include <algorithm>
#include <cctype>

// Compares without regard to case. 0 means the name is not a signal name, which MarkSignals takes
// as no change of signal.
int TradeSignalBitOfName(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "ENTERLONG" || upper == "BUY")
        return TRADE_SIGNAL_ENTER_LONG;
    if (upper == "ENTERSHORT")
        return TRADE_SIGNAL_ENTER_SHORT;
    if (upper == "EXITLONG" || upper == "SELL")
        return TRADE_SIGNAL_EXIT_LONG;
    if (upper == "EXITSHORT")
        return TRADE_SIGNAL_EXIT_SHORT;
    return 0;
}

CTradeSysTester::CTradeSysTester(const STradeTestSettings* settings, CFormulaObject* formula, IScreenBarSource* source)
    : m_set(settings), m_pFormula(formula), m_pSource(source)
{
}

CTradeSysTester::~CTradeSysTester() = default;

void CTradeSysTester::RequestCancel()
{
    if (m_performer)
        m_performer->RequestCancel();
}

// The pointer is stored because the interpreter is taken only in TestSecurity, which hands it on;
// one that already exists gets it at once.
void CTradeSysTester::CancelWhen(const std::atomic<bool>* cancel)
{
    m_pCancel = cancel;
    if (m_performer)
        m_performer->CancelWhen(cancel);
}

uint32_t CTradeSysTester::TimeOf(int bar) const
{
    const int count = m_pBars->GetCount();
    if (count == 0)
        return 0;
    // With 10 bars, bar 12 gives the time of bar 9.
    return m_pBars->GetTimeAt(std::clamp(bar, 0, count - 1));
}

const SHisDataList* CTradeSysTester::DayBars()
{
    if (m_set->m_buyCondition.m_wPeriod == kConditionDefaultPeriod)
        return m_pBars;
    // Loaded at most once per security: the flag goes up before the load, so a failed one leaves
    // an empty list and isn't tried again until TestSecurity lowers the flag.
    if (!m_bDayBarsLoaded) {
        m_bDayBarsLoaded = true;
        m_dayBars.Clear();
        CSecurities* security = m_pItem ? m_pItem->m_pSecurity : nullptr;
        IScreenBarSource& source = m_pSource ? *m_pSource : GetProgramBarSource();
        if (!security || !source.LoadBars(*security, kConditionDefaultPeriod, m_dayBars))
            m_dayBars.Clear();
    }
    return &m_dayBars;
}

// Returns false when there was nothing to test: no security, no bars or no usable range between
// the dates. A formula that fails still returns true, with the error left in m_nRunResult.
bool CTradeSysTester::TestSecurity(CTradeSysEstItem* item, int securityNumber, const SHisDataList* bars)
{
    m_pItem = item;
    m_nSecurityNumber = securityNumber;
    m_bDayBarsLoaded = false;
    m_nRunResult = 0;
    if (!item || !item->m_pSecurity)
        return false;
    const uint16_t period = m_set->m_buyCondition.m_wPeriod;
    if (bars) {
        m_pBars = bars;
    } else {
        m_pBars = &m_bars;
        m_bars.Clear();
        IScreenBarSource& source = m_pSource ? *m_pSource : GetProgramBarSource();
        if (!source.LoadBars(*item->m_pSecurity, period, m_bars))
            m_bars.Clear();
        if (m_bars.GetCycle() == 0)
            m_bars.SetCycle(period);
    }
    const int count = m_pBars->GetCount();
    if (count == 0)
        return false;
    // The buffers only grow and keep equal lengths. Words of an earlier security may remain in
    // them, so the tested range is cleared before marking.
    if (m_signals.size() < size_t(std::max(count, kTradeSignalCapacity))) {
        m_signals.assign(size_t(std::max(count, kTradeSignalCapacity)), 0);
        m_scratch.assign(m_signals.size(), 0);
    }

    m_dwLastTradeTime = 0;
    // Runs of wins and losses are those of one security, as the report names them.
    m_nConsecutiveWins = m_nConsecutiveLosses = 0;
    item->ResetSimulationState();
    const int first = m_pBars->FindTime(m_set->m_dwStartDate, false, 0);
    const int last = m_pBars->FindTime(m_set->m_dwEndDate, false, 1);
    if (first < 0 || last < first || last >= count)
        return false;

    item->m_nStartBar = first;
    item->m_nEndBar = last;
    // The times of the bars found replace the requested dates, so the test days cover only the
    // range that has bars.
    item->m_dwStartTime = m_pBars->GetTimeAt(first);
    item->m_dwEndTime = m_pBars->GetTimeAt(last);
    // Both ends count: bars 10 to 19 are 10 bars.
    item->Int(TS_TEST_BARS) = last - first + 1;
    item->Float(TS_INVESTMENT) = float(m_set->m_nInitialCapital);
    const float startClose = m_pBars->GetBar(first)->close;
    if (startClose > 0)
        item->Float(TS_HOLD_RETURN) = (m_pBars->GetBar(last)->close - startClose) / startClose * 100.0f;

    if (!m_pFormula) {
        m_nRunResult = FML_RUN_ERROR;
        ComputeTradeStats(item);
        return true;
    }
    // Taken and set up once, on the first security that gets this far, then reused. Only security,
    // bars and parameters change per call.
    if (!m_performer) {
        m_performer = TakePooledPerformerScoped();
        m_performer->SetRunLimits(FormulaRunLimits::ForWorker());
        m_performer->CancelWhen(m_pCancel);
        m_performer->KeepOwnOutputLines(true);
        m_performer->SetFormula(m_pFormula);
    }
    // The test's own period: the formula computes on the bars it is given.
    m_performer->SetSecurity(item->m_pSecurity, period, 0, 0);
    m_performer->SetDataList(const_cast<SHisDataList*>(m_pBars));
    m_performer->SetParamValues(m_pFormula->GetParamCount(), m_pParamValues ? m_pParamValues : m_set->m_fParamValues);
    m_nRunResult = m_performer->Run();
    if (m_nRunResult != 0) {
        ComputeTradeStats(item);
        return true;
    }

    m_fCash = float(m_set->m_nInitialCapital);
    std::fill(m_signals.begin() + first, m_signals.begin() + last + 1, 0);
    MarkSignals(first, last);
    if (m_set->m_wMarketModel == 0)
        Simulate(m_signals.data(), first, last, m_set->m_buyCondition.m_nKind == COND_KIND_TRADESYS);
    ComputeTradeStats(item);
    return true;
}

void CTradeSysTester::MarkSignals(int first, int last)
{
    const CCondition& buy = m_set->m_buyCondition;
    const int lineCount = int(m_pFormula->Outputs().size());
    std::vector<CFormulaResultObj*> lines;
    for (int k = 0; k < lineCount; ++k)
        lines.push_back(m_performer->GetOutputLine(k));
    // Null for a line that can't signal: index out of range, missing, not a value line or without
    // a valid value. The cases below then mark nothing for it.
    auto values = [&](int k) -> const CDataObjArr* {
        const CFormulaResultObj* line = k >= 0 && k < lineCount ? lines[size_t(k)] : nullptr;
        if (!line || line->m_wKind != FML_LINE_VALUES || !line->m_pValues || line->m_pValues->GetFirstValid() < 0)
            return nullptr;
        return line->m_pValues.get();
    };
    int* words = m_signals.data();
    switch (buy.m_nKind) {
    case COND_KIND_INDICATOR: {
        const CDataObjArr* series = values(buy.m_test.m_wLineIndex);
        if (!series)
            break;
        const int from = std::max(first, series->GetFirstValid());
        if (from <= last)
            EvaluateConditionSeries(buy.m_test, words, series, from, last, lineCount, lines.data(), 0, 0);
        break;
    }
    case COND_KIND_SCREENING:
        if (const CDataObjArr* series = values(0))
            MarkConditionBars(words, series, first, last, 0, 0);
        break;
    case COND_KIND_TRADESYS: {
        int bit = TRADE_SIGNAL_ENTER_LONG;
        for (int k = 0; k < lineCount; ++k) {
            // An unnamed or otherwise named line keeps the bit of the line before it. Lines BUY, X
            // and SELL mark enter, enter and exit long; until a signal name is met the bit is
            // enter long.
            if (const int named = TradeSignalBitOfName(lines[size_t(k)] ? lines[size_t(k)]->m_strName : std::string()))
                bit = named;
            const CDataObjArr* series = values(k);
            if (!series)
                continue;
            // Scratch is cleared for each line and its marks are added with OR, so a bar can carry
            // bits from several lines.
            std::fill(m_scratch.begin() + first, m_scratch.begin() + last + 1, 0);
            MarkConditionBars(m_scratch.data(), series, first, last, 0, 0);
            for (int i = first; i <= last; ++i)
                if (m_scratch[size_t(i)])
                    words[i] |= bit;
        }
        break;
    }
    default: break;
    }
}
