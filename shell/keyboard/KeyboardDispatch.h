#pragma once
// Carrying out a chosen keyboard candidate for the view it came from: a
// quote-list view (source 1) or a chart view (source 2). The views and the
// main frame implement the interfaces below.

#include "shell/keyboard/KeyboardItemKinds.h"

#include <string>

class CSecBlock;
class CSecurities;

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

// What the choices need of the main frame.
class IKeyboardFrame {
public:
    virtual ~IKeyboardFrame() = default;
    virtual void PostFrameCommand(unsigned id) = 0;
    // Quick commands 10002 (Shenzhen index), 10003 (Shanghai index), 10004 (my stocks).
    virtual void OnQuickCommand(unsigned id) = 0;
    virtual void ShowWebPanel(uintptr_t link) = 0;
    // The comprehensive ranking of quick list n's default block.
    virtual void ShowRankingOfQuickList(int n) = 0;
    // The formula of the class, found by name, in the active chart's main pane.
    virtual void ShowFormulaInActiveChart(const std::string& name, int formulaClass) = 0;
};

// The main frame's registration; null while there is none.
IKeyboardFrame* GetKeyboardFrame();
void SetKeyboardFrame(IKeyboardFrame* frame);

// Carries the choice out. chart is the asking view for source 2, list the
// view's quote grid for source 1; either may be null (nothing of its own
// then happens). A caption without two spaces (or starting with them) does nothing.
void DispatchKeyboardItem(uint16_t source, const SKeyboardItem& item, IKeyboardFrame* frame,
                          IKeyboardChartView* chart, IKeyboardListView* list);

constexpr unsigned ID_QUICK_SHENZHEN_INDEX = 10002;
constexpr unsigned ID_QUICK_SHANGHAI_INDEX = 10003;
constexpr unsigned ID_QUICK_MY_STOCKS = 10004;
constexpr unsigned ID_RANKING_COMMAND_BASE = 23296;
