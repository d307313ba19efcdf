/*
 * Carries out a chosen candidate according to its kind and, for commands, the code cut from its
 * caption. DispatchKeyboardItem cuts the code, settles whether a chart or a list asked, and calls
 * the frame, the chart or the list, with RunChartCode and RunListChoice handling the finer
 * choices. The target is a number or a pointer depending on the kind, so the captions and targets
 * made while gathering must agree with the cases here.
 */
#include "shell/keyboard/KeyboardDispatch.h"

#include "shell/keyboard/KeyboardCandidates.h"
#include "shell/keyboard/NumberedEntries.h"

namespace {

// Borrowed and not deleted here: whoever registers a frame must set null before destroying it,
// since ExecuteKeyboardChoice reads this at each choice.
IKeyboardFrame* g_frame = nullptr;

// The cast is unchecked, so the kind must be tested first: blocks hold a CSecBlock, securities a
// CSecurities.
template <typename T>
T* TargetAs(const SKeyboardItem& item)
{
    return reinterpret_cast<T*>(item.target);
}

// The quick command of "03", "04" and "06"; 0 for other codes.
unsigned QuickCommandOfCode(const std::string& code)
{
    if (code == "03")
        return ID_QUICK_SHANGHAI_INDEX;
    if (code == "04")
        return ID_QUICK_SHENZHEN_INDEX;
    if (code == "06")
        return ID_QUICK_MY_STOCKS;
    return 0;
}

bool IsChartStyleCode(const std::string& code)
{
    return code == "TPO" || code == "TOW" || code == "PRICE" || code == "BAR" || code == "GBL" || code == "YSX" ||
           code == "K";
}

void RunChartCode(const std::string& code, const SKeyboardItem& item, IKeyboardFrame* frame, IKeyboardChartView& chart)
{
    // One-character commands are cycles with the cycle number as target, so "M" carries 15. "K" is
    // a chart style of the same length and must pass on to the style test.
    if (code.size() == 1 && code != "K") {
        chart.SetCycle(static_cast<int>(item.target));
        return;
    }
    if (const unsigned quick = QuickCommandOfCode(code)) {
        if (frame)
            frame->OnQuickCommand(quick);
        return;
    }
    if (code == "00")
        chart.OnMultiChartCommand(ID_MULTI_CHART_SWITCH);
    else if (code == "01")
        chart.ToggleTickList();
    else if (code == "02")
        chart.ShowSheetRegionOfKind(8);
    else if (code == "05")
        chart.SetCycle(0);
    else if (code == "08")
        chart.SwitchToNextCycle();
    else if (code == "10")
        chart.ShowBaseInfoPage();
    else if (code == "16")
        chart.ShowInfoMine();
    else if (IsChartStyleCode(code))
        chart.PostViewCommand(static_cast<unsigned>(item.target));
}

void RunListChoice(const SKeyboardItem& item, IKeyboardListView& list)
{
    if (item.kind == KEYBOARD_ITEM_BLOCK) {
        list.ShowBlockSorted(TargetAs<CSecBlock>(item));
        return;
    }
    list.SetBusy(true);
    // 30 to 34 go to the owner as commands 23326 to 23330 (23296 + 30 to 34); other numbers are
    // shown by the list itself.
    if (item.target >= 30 && item.target <= 34)
        list.SendOwnerCommand(ID_RANKING_COMMAND_BASE + static_cast<unsigned>(item.target));
    else
        list.ShowQuickList(static_cast<int>(item.target));
    list.SetBusy(false);
}

} // namespace

IKeyboardFrame* GetKeyboardFrame() { return g_frame; }
void SetKeyboardFrame(IKeyboardFrame* frame) { g_frame = frame; }

void DispatchKeyboardItem(uint16_t source, const SKeyboardItem& item, IKeyboardFrame* frame,
                          IKeyboardChartView* chart, IKeyboardListView* list)
{
    const size_t split = FindCaptionSplit(item.caption);
    if (split == std::string::npos || split == 0)
        return;
    const std::string code = item.caption.substr(0, split);
    // fromChart implies a non-null chart, but fromList says nothing about list, so the list cases
    // test that pointer too.
    const bool fromChart = source == KEYBOARD_SOURCE_CHART && chart;
    const bool fromList = source == KEYBOARD_SOURCE_LIST;
    switch (item.kind) {
    case KEYBOARD_ITEM_FULL_SCREEN:
        if (frame)
            frame->PostFrameCommand(static_cast<unsigned>(item.target));
        break;
    case KEYBOARD_ITEM_WEB_LINK:
        if (frame && item.target)
            frame->ShowWebPanel(item.target);
        break;
    case KEYBOARD_ITEM_QUOTE_LIST:
    case KEYBOARD_ITEM_BLOCK: {
        IKeyboardListView* target = fromChart ? chart->BackToQuoteList() : fromList ? list : nullptr;
        if (target)
            RunListChoice(item, *target);
        break;
    }
    case KEYBOARD_ITEM_SECURITY:
        if (fromList && list)
            list->OpenChart(TargetAs<CSecurities>(item));
        else if (fromChart)
            chart->ChangeSecurity(TargetAs<CSecurities>(item));
        break;
    case KEYBOARD_ITEM_COMMAND:
        if (fromChart)
            RunChartCode(code, item, frame, *chart);
        else if (fromList && frame)
            if (const unsigned quick = QuickCommandOfCode(code))
                frame->OnQuickCommand(quick);
        break;
    case KEYBOARD_ITEM_FORMULA:
        if (fromChart && frame)
            frame->ShowFormulaInActiveChart(code, static_cast<int>(item.target));
        break;
    case KEYBOARD_ITEM_CHART_LAYOUT:
        // The layout name ends before the first parenthesis; without one, find gives npos and the
        // whole caption is passed.
        if (fromChart)
            chart->RunLayoutItem(item.caption.substr(0, item.caption.find('(')), item.target);
        break;
    default: break;
    }
    // Rankings reach the default case above and are handled here, whichever view asked.
    if (item.kind == KEYBOARD_ITEM_RANKING && frame)
        frame->ShowRankingOfQuickList(static_cast<int>(item.target));
}

void ExecuteKeyboardChoice(uint16_t source, const SKeyboardItem& item, IKeyboardChartView* chart,
                           IKeyboardListView* list)
{
    DispatchKeyboardItem(source, item, GetKeyboardFrame(), chart, list);
}
