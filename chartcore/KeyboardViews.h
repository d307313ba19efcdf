#pragma once
// What the chart framework's views offer a keyboard-wizard choice, and how
// the choice is carried out for them: the shell, which owns the wizard and
// knows the main frame, registers the executor at start-up; without one a
// choice does nothing.

#include <cstdint>
#include <string>

class CSecBlock;
class CSecurities;
struct SKeyboardItem;

// Which kind of view carries out a choice.
enum : uint16_t {
    KEYBOARD_SOURCE_LIST = 1,
    KEYBOARD_SOURCE_CHART = 2,
};

// The list region of a quote grid.
class IKeyboardListView {
public:
    virtual ~IKeyboardListView() = default;
    // The list region's busy flag, set while a choice is carried out.
    virtual void SetBusy(bool busy) = 0;
    // WM_COMMAND to the list region's owner window (the ranking commands).
    virtual void SendOwnerCommand(unsigned id) = 0;
    // The default block of quick list n.
    virtual void ShowQuickList(int n) = 0;
    // The block, sort unchanged.
    virtual void ShowBlockSorted(CSecBlock* block) = 0;
    // The view opens the security's chart.
    virtual void OpenChart(CSecurities* security) = 0;
};

// A chart logic view.
class IKeyboardChartView {
public:
    virtual ~IKeyboardChartView() = default;
    // Goes back to the frame's quote list; its grid's list region, or null
    // when that fails or the list has no grid.
    virtual IKeyboardListView* BackToQuoteList() = 0;
    virtual void ChangeSecurity(CSecurities* security) = 0; // the cycle kept
    // 0 toggles between the intraday and the day cycle.
    virtual void SetCycle(int cycle) = 0;
    virtual void OnMultiChartCommand(unsigned id) = 0;
    // Brings up the tick list (the full list of a maximised sheet, else kind 7) and toggles its full list.
    virtual void ToggleTickList() = 0;
    virtual void ShowSheetRegionOfKind(int kind) = 0;
    virtual void SwitchToNextCycle() = 0;
    virtual void ShowBaseInfoPage() = 0;
    virtual void ShowInfoMine() = 0;
    // WM_COMMAND posted to the view window (chart styles).
    virtual void PostViewCommand(unsigned id) = 0;
    virtual void RunLayoutItem(const std::string& name, uintptr_t target) = 0;
};

using KeyboardItemExecutor = void (*)(uint16_t source, const SKeyboardItem& item, IKeyboardChartView* chart,
                                      IKeyboardListView* list);
void SetKeyboardItemExecutor(KeyboardItemExecutor executor);
KeyboardItemExecutor GetKeyboardItemExecutor();
