// The stop page (117): five stops with their edits and close proportions,
// and the prices a stop is judged and closed at.
#include "tradesystest/ui/TradeSysTestPages.h"

#include "formula/FormulaKinds.h"
#include "platform/core/MessageBox.h"
#include "resources/StringTable.h"
#include "screening/Condition.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/ui/TradePageFields.h"

#include <cmath>
#include <cstdlib>

using namespace tradepage;

namespace {

// The smallest positive normal float. Comparing with it refuses zero and negative entries but lets
// any ordinary positive number pass.
constexpr float kTiny = 1.1754944e-38f;

using P = CTradeSysTestPctj;
// Per stop, in the model's order: its check, its edits and its proportion edit.
struct SStopControls {
    UINT check;
    UINT first;
    UINT second;
};
// A row's position is also its index into the model's stop arrays, so rows cannot be reordered
// alone. A 0 as second edit means there is none. The proportion edits are not listed: their ids
// follow IDC_PROPORTION in the same order.
constexpr SStopControls kStops[kTradeStopCount] = {
    {P::IDC_TARGET_PERIOD, P::IDC_PERIOD, 0},
    {P::IDC_TARGET_PROFIT, P::IDC_PROFIT, 0},
    {P::IDC_MAX_LOSS, P::IDC_LOSS, 0},
    {P::IDC_DRAWDOWN, P::IDC_DRAWDOWN_BARS, P::IDC_DRAWDOWN_RATE},
    {P::IDC_SIDEWAYS, P::IDC_SIDEWAYS_BARS, P::IDC_SIDEWAYS_RISE},
};

// A proportion as typed; false when it is no whole number.
bool ReadProportion(const CWnd& page, UINT id, long& value)
{
    // The whole text must be consumed: "50" is accepted, while "50%" and an empty text fail. The
    // range is left to the caller.
    const std::string text = page.GetDlgItemText(id);
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0';
}

} // namespace

CTradeSysTestPctj::CTradeSysTestPctj(CWnd* parent) : CTradeSysTestPage((RegisterTradeSysTestPageTemplates(), IDD), parent) {}

BOOL CTradeSysTestPctj::OnInitDialog()
{
    CTradeSysTestPage::OnInitDialog();
    // Both lists start at the same text, so rows 0 and 1 mean the same in both; the closing price
    // has one more choice.
    FillCombo(*this, IDC_CONDITION_PRICE, ResStrings(62397, 2));
    FillCombo(*this, IDC_CLOSING_PRICE, ResStrings(62397, 3));
    return TRUE;
}

// The model holds fractions and the edits percentages, so rates and proportions are multiplied by
// 100 here and divided by 100 in Save.
void CTradeSysTestPctj::Load()
{
    if (!m_pModel || !IsWindow())
        return;
    const CTradeSysBaseModel& m = *m_pModel;
    for (int s = 0; s < kTradeStopCount; ++s) {
        Check(*this, kStops[s].check, m.m_nStopFlags[s] != 0);
        // The small addition makes up for float error before the cut: 28.999998 becomes 29 instead
        // of 28.
        SetDlgItemInt(IDC_PROPORTION + UINT(s), int(m.m_fCloseProportion[s] * 100 + 0.001f));
    }
    SetDlgItemInt(IDC_PERIOD, m.m_nTargetPeriod);
    ShowFloat(*this, IDC_PROFIT, m.m_fTargetProfit * 100);
    ShowFloat(*this, IDC_LOSS, m.m_fMaxLoss * 100);
    SetDlgItemInt(IDC_DRAWDOWN_BARS, m.m_nDrawdownBars);
    ShowFloat(*this, IDC_DRAWDOWN_RATE, m.m_fDrawdown * 100);
    SetDlgItemInt(IDC_SIDEWAYS_BARS, m.m_nSidewaysBars);
    ShowFloat(*this, IDC_SIDEWAYS_RISE, m.m_fSidewaysRise * 100);
    SetComboIndex(*this, IDC_CONDITION_PRICE, m.m_nStopConditionPrice);
    SetComboIndex(*this, IDC_CLOSING_PRICE, m.m_nStopClosingPrice);
    UpdateControls();
}

// Reads and checks everything in locals first and writes the model only at the end, so a refusal
// changes nothing.
BOOL CTradeSysTestPctj::Save()
{
    if (!m_pModel || !IsWindow())
        return FALSE;
    CTradeSysBaseModel& m = *m_pModel;
    bool on[kTradeStopCount];
    for (int s = 0; s < kTradeStopCount; ++s)
        on[s] = Checked(*this, kStops[s].check);
    // The locals start with the model's values, in percent where the edits use percent. A stop
    // that is switched off is not read and so keeps its earlier settings.
    int period = m.m_nTargetPeriod, drawdownBars = m.m_nDrawdownBars, sidewaysBars = m.m_nSidewaysBars;
    float profit = m.m_fTargetProfit * 100, loss = m.m_fMaxLoss * 100, drawdown = m.m_fDrawdown * 100,
          rise = m.m_fSidewaysRise * 100;
    if (on[TRADE_STOP_TARGET_PERIOD] && !ReadInt(*this, IDC_PERIOD, 1, 1000, period))
        return FALSE;
    if (on[TRADE_STOP_TARGET_PROFIT] && !ReadFloat(*this, IDC_PROFIT, 0, 1000, profit))
        return FALSE;
    if (on[TRADE_STOP_MAX_LOSS] && !ReadFloat(*this, IDC_LOSS, 0, 80, loss))
        return FALSE;
    // The bar counts are let through from -1 so that 0 or -1 reaches the checks below and is
    // refused there with the stop's own message. The sideways stop works the same way.
    if (on[TRADE_STOP_DRAWDOWN] && (!ReadInt(*this, IDC_DRAWDOWN_BARS, -1, 100, drawdownBars) ||
                                    !ReadFloat(*this, IDC_DRAWDOWN_RATE, 0, 80, drawdown)))
        return FALSE;
    if (on[TRADE_STOP_SIDEWAYS] && (!ReadInt(*this, IDC_SIDEWAYS_BARS, -1, 100, sidewaysBars) ||
                                    !ReadFloat(*this, IDC_SIDEWAYS_RISE, 0, 20, rise)))
        return FALSE;
    // The stop checks, in their order; the first failure is told.
    if (on[TRADE_STOP_TARGET_PROFIT] && profit < kTiny)
        return Refuse(62435);
    if (on[TRADE_STOP_MAX_LOSS] && loss < kTiny)
        return Refuse(62436);
    // The rate is judged before the bar count, so if both are wrong only message 62437 is shown.
    if (on[TRADE_STOP_DRAWDOWN] && drawdown < kTiny)
        return Refuse(62437);
    if (on[TRADE_STOP_DRAWDOWN] && drawdownBars < 1)
        return Refuse(62439);
    if (on[TRADE_STOP_SIDEWAYS] && rise < kTiny)
        return Refuse(62438);
    if (on[TRADE_STOP_SIDEWAYS] && sidewaysBars < 1)
        return Refuse(62440);
    // At least one stop is required unless the buy condition is a trading system, which may be
    // saved without any.
    const bool anyStop = on[0] || on[1] || on[2] || on[3] || on[4];
    if (m.m_buyCondition.m_nKind != COND_KIND_TRADESYS && !anyStop)
        return Refuse(62434);
    long proportions[kTradeStopCount] = {};
    for (int s = 0; s < kTradeStopCount; ++s) {
        if (!on[s]) {
            // The proportion of an inactive stop is taken from the model, so whatever stands in
            // its greyed edit cannot cause a refusal.
            proportions[s] = long(m.m_fCloseProportion[s] * 100 + 0.001f);
            continue;
        }
        // The typed number must lie between 1 and 100; the range is tested only after the text was
        // read as a number.
        if (!ReadProportion(*this, IDC_PROPORTION + UINT(s), proportions[s]) || proportions[s] <= 0 ||
            proportions[s] > 100)
            return Refuse(62441);
    }
    // All checks have passed from here on. A proportion of 50 is stored as 0.5.
    for (int s = 0; s < kTradeStopCount; ++s) {
        m.m_nStopFlags[s] = on[s] ? 1 : 0;
        m.m_fCloseProportion[s] = float(proportions[s]) / 100.0f;
    }
    m.m_nTargetPeriod = period;
    m.m_fTargetProfit = profit / 100;
    m.m_fMaxLoss = loss / 100;
    m.m_nDrawdownBars = drawdownBars;
    m.m_fDrawdown = drawdown / 100;
    m.m_nSidewaysBars = sidewaysBars;
    m.m_fSidewaysRise = rise / 100;
    m.m_nStopConditionPrice = std::max(0, ComboIndex(*this, IDC_CONDITION_PRICE));
    m.m_nStopClosingPrice = std::max(0, ComboIndex(*this, IDC_CLOSING_PRICE));
    return TRUE;
}

// The edits of each stop, including its proportion, are enabled only while its check box is set.
void CTradeSysTestPctj::UpdateControls()
{
    for (int s = 0; s < kTradeStopCount; ++s) {
        const bool on = Checked(*this, kStops[s].check);
        Enable(*this, {kStops[s].first, IDC_PROPORTION + UINT(s)}, on);
        if (kStops[s].second)
            Enable(*this, {kStops[s].second}, on);
    }
}

BOOL CTradeSysTestPctj::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Only the five check boxes change what is enabled, so notifications of edits and combos go to
    // the base class.
    for (const SStopControls& s : kStops)
        if (id == s.check) {
            UpdateControls();
            return TRUE;
        }
    return CTradeSysTestPage::OnCommand(wParam, lParam);
}
