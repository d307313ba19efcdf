#pragma once
// One of the main chart's two pane stacks (K-line or intraday): pane 0 is
// the main pane (price pane or intraday chart), panes 1.. are indicator
// panes, each named by its first formula in a ';' list ("N/A" for a pane
// without one). The stack may hold more panes than it shows: panes beyond
// the count stay, hidden, with their indicators, and come back unchanged.
// The panes themselves are the chart framework's; the stack reaches them
// through IChartPane and makes them through IChartPaneMaker.

#include <memory>
#include <string>
#include <vector>

class IChartPane {
public:
    virtual ~IChartPane() = default;
    // Name of the pane's first formula; "" when it has none.
    virtual std::string FirstFormulaName() const = 0;
    virtual void SetActiveFlag(bool active) = 0;
    virtual bool ActiveFlag() const = 0;
};

class IChartPaneMaker {
public:
    virtual ~IChartPaneMaker() = default;
    // True when the formula tree has an indicator of that name.
    virtual bool HasIndicator(const std::string& name) const = 0;
    // The main pane of a mode, with the named main-pane indicator when it is
    // not empty and exists.
    virtual std::unique_ptr<IChartPane> MakeMainPane(bool intraday, const std::string& mainIndicator) = 0;
    // An indicator pane showing an existing indicator; null when it cannot be made.
    virtual std::unique_ptr<IChartPane> MakeIndicatorPane(bool intraday, const std::string& indicator) = 0;
};

// The fallback of an indicator pane whose list entry names no formula.
inline constexpr const char* kFallbackIndicator = "VOL";
// A list entry for a pane without a formula.
inline constexpr const char* kNoIndicator = "N/A";

// Splits at ';' (an empty text gives no names, a trailing ';' no empty last name).
std::vector<std::string> SplitIndicatorList(const std::string& list);
std::string JoinIndicatorList(const std::vector<std::string>& names);

class CPaneStack {
public:
    static constexpr int kMaxPanes = 9;

    explicit CPaneStack(bool intraday) : m_bIntraday(intraday) {}

    // Builds the stack from indicatorList and count (both may change): a
    // count of 0 or above the list's names starts over with the main pane
    // alone; every indicator pane takes its list name, else "VOL", and is
    // left out when neither exists.
    void CreatePanes(IChartPaneMaker& maker);
    // Grows the stack to n panes, naming each from the list; past the list
    // a pane takes the formula of the one added before it ("VOL" first).
    // Returns the number added.
    int AddPanes(IChartPaneMaker& maker, int n);
    // Shows n panes: more than the stack holds are added; fewer hide the rest.
    void SetPaneCount(IChartPaneMaker& maker, int n);
    // Removes pane i (1..) and lowers the count; false when i is no indicator pane.
    bool DeletePane(int i);
    // The shown panes' first formulas back into the list ("N/A" for none);
    // entries past the count stay.
    void UpdateIndicatorList();
    // Makes indicator pane i active, wrapping within 1..count-1; false when
    // it was active already or there is no indicator pane.
    bool SelectPane(int i);

    IChartPane* Pane(int i) const { return i >= 0 && i < Size() ? m_panes[i].get() : nullptr; }
    int Size() const { return static_cast<int>(m_panes.size()); }
    bool IsIntraday() const { return m_bIntraday; }

    std::string indicatorList;
    int count = 0;       // shown panes, the main pane included
    int activeIndex = 0; // 0: none
    bool zoomed = false;
    int zoomPane = 0;

private:
    std::unique_ptr<IChartPane> MakeNamed(IChartPaneMaker& maker, const std::string& name, std::string* used);
    void MakeLastShownActive();

    bool m_bIntraday;
    std::vector<std::unique_ptr<IChartPane>> m_panes;
};
