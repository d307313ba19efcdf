/*
 * Keeps an ordered stack of chart panes, of which the first count are shown, and converts between
 * it and a ';' list of formula names. CreatePanes builds the stack from the list; SetPaneCount
 * grows it through AddPanes or hides panes, and both finish by activating the last shown indicator
 * pane. Adding or deleting panes leaves the list as it was until UpdateIndicatorList is called.
 */
#include "chartwindows/PaneStack.h"

#include <algorithm>

std::vector<std::string> SplitIndicatorList(const std::string& list)
{
    std::vector<std::string> names;
    size_t start = 0;
    // "A;;B" keeps an empty middle name, so later names hold their positions; after "A;" start
    // equals the size and the loop ends.
    while (start < list.size()) {
        const size_t end = list.find(';', start);
        if (end == std::string::npos) {
            names.push_back(list.substr(start));
            break;
        }
        names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string JoinIndicatorList(const std::vector<std::string>& names)
{
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i)
            list += ';';
        list += names[i];
    }
    return list;
}

// Reports through used the formula really taken, the fallback included, so that AddPanes can
// repeat it; used is left alone when no pane results.
std::unique_ptr<IChartPane> CPaneStack::MakeNamed(IChartPaneMaker& maker, const std::string& name, std::string* used)
{
    std::string formula = name;
    if (!maker.HasIndicator(formula))
        formula = kFallbackIndicator;
    if (!maker.HasIndicator(formula))
        return nullptr;
    std::unique_ptr<IChartPane> pane = maker.MakeIndicatorPane(m_bIntraday, formula);
    if (pane && used)
        *used = formula;
    return pane;
}

void CPaneStack::MakeLastShownActive()
{
    // Cleared before the new flag is set: old and new index may be the same pane, which would
    // otherwise end up inactive.
    if (IChartPane* old = Pane(activeIndex))
        old->SetActiveFlag(false);
    activeIndex = count >= 2 ? count - 1 : 0;
    if (activeIndex > 0)
        m_panes[activeIndex]->SetActiveFlag(true);
}

void CPaneStack::CreatePanes(IChartPaneMaker& maker)
{
    m_panes.clear();
    activeIndex = 0;
    zoomed = false;
    zoomPane = 0;
    std::vector<std::string> names = SplitIndicatorList(indicatorList);
    // The loop below reads names[i] unchecked, so the list must hold at least count names; two
    // names with a count of 3 fall back to the main pane alone.
    if (count <= 0 || count > static_cast<int>(names.size())) {
        count = 1;
        names.clear();
        // An intraday chart without a list names its main pane "N/A".
        indicatorList = m_bIntraday ? kNoIndicator : "";
    }
    // A stored count past what the chart lays out shows the first panes only.
    count = std::min(count, kMaxPanes);
    std::string mainIndicator;
    if (!m_bIntraday && !names.empty() && indicatorList != kNoIndicator && maker.HasIndicator(names[0]))
        mainIndicator = names[0];
    m_panes.push_back(maker.MakeMainPane(m_bIntraday, mainIndicator));
    for (int i = 1; i < count; ++i) {
        if (std::unique_ptr<IChartPane> pane = MakeNamed(maker, names[i], nullptr))
            m_panes.push_back(std::move(pane));
    }
    // Panes that could not be made were skipped and later ones moved up, so the count is taken
    // from what exists.
    count = Size();
    activeIndex = 0;
    MakeLastShownActive();
}

int CPaneStack::AddPanes(IChartPaneMaker& maker, int n)
{
    n = std::min(n, kMaxPanes);
    const std::vector<std::string> names = SplitIndicatorList(indicatorList);
    std::string previous = kFallbackIndicator;
    int added = 0;
    // The number of attempts is fixed up front and p advances even after a failure, so every
    // position tries its own list name once: from 2 panes to 5, positions 2, 3 and 4.
    for (int p = Size(), attempts = n - Size(); attempts > 0; --attempts, ++p) {
        const std::string& wanted = p < static_cast<int>(names.size()) ? names[p] : previous;
        std::string used;
        std::unique_ptr<IChartPane> pane = MakeNamed(maker, wanted, &used);
        if (!pane)
            continue; // no formula at all: the position is left out
        previous = used;
        m_panes.push_back(std::move(pane));
        ++added;
    }
    return added;
}

void CPaneStack::SetPaneCount(IChartPaneMaker& maker, int n)
{
    zoomed = false;
    zoomPane = 0;
    n = std::clamp(n, 1, kMaxPanes);
    // Compared with the panes held, not those shown: with 5 held and 2 shown, asking for 4
    // uncovers two and makes none.
    if (n > Size()) {
        const int before = Size();
        count = before + AddPanes(maker, n);
    } else {
        count = n;
    }
    MakeLastShownActive();
}

bool CPaneStack::DeletePane(int i)
{
    if (i < 1 || i >= Size())
        return false;
    // Erasing shifts later panes down, so the index follows its pane: active 3 becomes 2 when pane
    // 2 goes. Deleting the active pane leaves none active.
    if (activeIndex == i)
        activeIndex = 0;
    else if (activeIndex > i)
        --activeIndex;
    m_panes.erase(m_panes.begin() + i);
    // Removing a hidden pane does not change how many are shown.
    if (i < count)
        --count;
    zoomed = false;
    zoomPane = 0;
    return true;
}

void CPaneStack::UpdateIndicatorList()
{
    std::vector<std::string> names = SplitIndicatorList(indicatorList);
    for (int i = 0; i < count && i < Size(); ++i) {
        std::string name = m_panes[i]->FirstFormulaName();
        if (name.empty())
            name = kNoIndicator;
        if (i < static_cast<int>(names.size()))
            names[i] = name;
        else
            names.push_back(name);
    }
    indicatorList = JoinIndicatorList(names);
}

bool CPaneStack::SelectPane(int i)
{
    if (count < 2)
        return false;
    // With a count of 4, index 4 wraps to 1 and 0 wraps to 3. The count must not exceed Size(),
    // since m_panes[i] is read unchecked below.
    if (i > count - 1)
        i = 1;
    if (i < 1)
        i = count - 1;
    if (i == activeIndex)
        return false;
    if (IChartPane* old = Pane(activeIndex))
        old->SetActiveFlag(false);
    activeIndex = i;
    m_panes[i]->SetActiveFlag(true);
    return true;
}
