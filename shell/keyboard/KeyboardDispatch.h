#pragma once
// Carrying out a chosen keyboard candidate for the view it came from: a
// quote-list view (source 1) or a chart view (source 2). The views implement
// the interfaces of chartcore/KeyboardViews.h, the main frame the one below.

#include "chartcore/KeyboardViews.h"
#include "shell/keyboard/KeyboardItemKinds.h"

#include <string>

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
// The same with the main frame's registration: what the chart framework's
// views reach through SetKeyboardItemExecutor.
void ExecuteKeyboardChoice(uint16_t source, const SKeyboardItem& item, IKeyboardChartView* chart,
                           IKeyboardListView* list);

constexpr unsigned ID_QUICK_SHENZHEN_INDEX = 10002;
constexpr unsigned ID_QUICK_SHANGHAI_INDEX = 10003;
constexpr unsigned ID_QUICK_MY_STOCKS = 10004;
constexpr unsigned ID_RANKING_COMMAND_BASE = 23296;
