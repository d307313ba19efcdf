/*
 * Owns the open child windows and carries them from opening to closing. Opening asks the host for
 * a document and template, builds the window with its regions, adds it to m_children and only then
 * has the host make a frame. Closing ends in the window's destructor, which calls back into
 * RemoveChildWindow to clear what still points at it. Quote lists drive charts through the order
 * of their m_linkedCharts, whose front chart shows the chosen security.
 */
#include "shell/workspace/LogicWorkSpace.h"

#include "securities/SecuritiesList.h"
#include "shell/layout/LayoutTree.h"
#include "shell/workspace/ChildWindowHost.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"

#include <algorithm>

namespace {
// Not owned; while it is null, ShowInitialLayout only stores the security in the chart window.
IInitialLayoutChart* g_initialLayoutChart = nullptr;
}

void SetInitialLayoutChart(IInitialLayoutChart* chart)
{
    g_initialLayoutChart = chart;
}

CLogicWorkSpace::~CLogicWorkSpace()
{
    // Each window is taken off m_children and loses its m_pWorkSpace before the delete, so its
    // destructor does not call RemoveChildWindow while this loop is emptying the vector.
    m_bDeleting = true;
    while (!m_children.empty()) {
        CLogicChildWindow* last = m_children.back();
        m_children.pop_back();
        last->m_pWorkSpace = nullptr;
        delete last;
    }
}

CBaseFrameWnd* CLogicWorkSpace::OpenChildWindow(uint16_t kind)
{
    if (!IsOpenableChildWindowKind(kind) || !m_pHost)
        return nullptr;
    void* document = nullptr;
    int docTemplate = 0;
    // A null document or zero template would make CreateFrame fail, so both are ruled out before a
    // window is built.
    if (!m_pHost->FindDocTemplate(kind, &document, &docTemplate) || !document || !docTemplate)
        return nullptr;
    CLogicChildWindow* window = CreateChildWindow(document, docTemplate, kind, nullptr);
    if (!window->CreateFrame(m_pHost, false, true)) {
        delete window; // leaves the children on its way
        return nullptr;
    }
    m_pHost->RearrangeNewWindow();
    return window->m_pFrameWnd;
}

CLogicChildWindow* CLogicWorkSpace::CreateChildWindow(void* document, int docTemplate, uint16_t kind,
                                                      CLogicChildWindow* existing)
{
    CLogicChildWindow* window = existing;
    // A window passed as existing must not be among the children yet, as AddChildWindow appends
    // without looking for duplicates.
    if (window) {
        window->m_pDocument = document;
        window->m_nDocTemplate = docTemplate;
    } else {
        window = new CLogicChildWindow(document, docTemplate);
    }
    // The order counts: CreateDefaultRegions relies on m_wKind when it updates linked charts, and
    // AddChildWindow reads both the kind and m_bPrimary. A quote list made here therefore replaces
    // the former primary list.
    window->m_wKind = kind;
    window->CreateDefaultRegions(kind);
    window->m_bPrimary = 1;
    AddChildWindow(window);
    return window;
}

void CLogicWorkSpace::AddChildWindow(CLogicChildWindow* window)
{
    m_children.push_back(window);
    window->m_pWorkSpace = this;
    if (window->m_wKind == CWK_QUOTE_LIST) {
        if (window->m_bPrimary)
            m_pPrimaryListWindow = window;
        // The new window is already counted. The first list gives 1 and becomes unclosable; a
        // second gives 2 and keeps its m_bClosable.
        if (GetChildWindowsOfKind(CWK_QUOTE_LIST).size() == 1)
            window->m_bClosable = 0;
    } else if (window->m_wKind == CWK_CHART && m_pPrimaryListWindow) {
        // A chart added while there is no primary list stays unlinked until a list links it, as
        // RelinkCharts does.
        window->LinkToList(m_pPrimaryListWindow);
    }
}

void CLogicWorkSpace::RemoveChildWindow(CLogicChildWindow* window)
{
    if (m_bDeleting)
        return;
    // Only detaches the window; deleting it is up to the caller, usually its own destructor. If it
    // was the primary list, no other list takes its place here.
    m_children.erase(std::remove(m_children.begin(), m_children.end(), window), m_children.end());
    if (m_pActiveWindow == window)
        m_pActiveWindow = nullptr;
    if (m_pPrimaryListWindow == window)
        m_pPrimaryListWindow = nullptr;
    // Nothing keeps pointing at a window that is going.
    for (CLogicChildWindow* child : m_children) {
        child->UnlinkChart(false, window);
        if (child->m_pLinkedListWindow == window) {
            child->m_pLinkedListWindow = nullptr;
            child->m_pLinkedListRegion = nullptr;
        }
    }
    window->m_pWorkSpace = nullptr;
}

std::vector<CLogicChildWindow*> CLogicWorkSpace::GetChildWindowsOfKind(uint16_t kind) const
{
    std::vector<CLogicChildWindow*> out;
    for (CLogicChildWindow* child : m_children)
        if (child->m_wKind == kind)
            out.push_back(child);
    return out;
}

CLogicChildWindow* CLogicWorkSpace::FindFirstOfKind(uint16_t kind) const
{
    for (CLogicChildWindow* child : m_children)
        if (child->m_wKind == kind)
            return child;
    return nullptr;
}

bool CLogicWorkSpace::VisitChildren(const std::function<bool(CLogicChildWindow*)>& visit) const
{
    // Works on a copy so that visit may open or delete windows. One deleted meanwhile is skipped
    // by the check against m_children, and one added meanwhile is not visited.
    const std::vector<CLogicChildWindow*> children = m_children;
    for (CLogicChildWindow* child : children) {
        if (std::find(m_children.begin(), m_children.end(), child) == m_children.end())
            continue;
        if (!visit(child))
            return false;
    }
    return true;
}

bool CLogicWorkSpace::DeleteChildWindow(CLogicChildWindow* window, bool throughFrame)
{
    // Only addresses are compared, so a pointer to a window already gone is turned away without
    // being read.
    if (std::find(m_children.begin(), m_children.end(), window) == m_children.end())
        return false;
    if (throughFrame && m_pHost)
        m_pHost->CloseChildWindow(window);
    else
        delete window;
    return true;
}

bool CLogicWorkSpace::UnlinkChartFromLists(CLogicChildWindow* chart)
{
    // Only the lists forget the chart; its own pointers to the list it followed stay as they are.
    if (chart && chart->m_wKind == CWK_CHART)
        for (CLogicChildWindow* child : m_children)
            if (child->m_wKind == CWK_QUOTE_LIST)
                child->UnlinkChart(false, chart);
    return true;
}

void CLogicWorkSpace::BringChartToFront(CLogicChildWindow* chart)
{
    if (!chart || chart->m_wKind != CWK_CHART)
        return;
    for (CLogicChildWindow* child : m_children) {
        auto& charts = child->m_linkedCharts;
        if (child->m_wKind != CWK_QUOTE_LIST || charts.size() < 2)
            continue;
        // OpenChartFor takes the front chart, so moving one there makes it the list's target. The
        // others keep their order: with A, B, C linked, bringing C forward gives C, A, B.
        auto it = std::find(charts.begin(), charts.end(), chart);
        if (it != charts.end())
            std::rotate(charts.begin(), it, it + 1);
    }
}

CLogicChildWindow* CLogicWorkSpace::OpenChartFor(CLogicChildWindow* list, CSecurities* security, int period)
{
    if (!list || list->m_wKind != CWK_QUOTE_LIST)
        return nullptr;
    // Charts already open are preferred; a new one is opened only if relinking finds none.
    if (list->m_linkedCharts.empty())
        list->RelinkCharts();
    if (list->m_linkedCharts.empty()) {
        if (!OpenChildWindow(CWK_CHART))
            return nullptr;
        // OpenChildWindow returns the frame, not the window, but AddChildWindow appends, so the
        // new chart is the last child. It may have been linked to the primary list on the way and
        // is now linked to the asking one.
        CLogicChildWindow* opened = m_children.back();
        opened->LinkToList(list);
    }
    if (list->m_linkedCharts.empty())
        return nullptr;
    CLogicChildWindow* chart = list->m_linkedCharts.front();
    if (chart->m_pChartTarget)
        chart->m_pChartTarget->ShowSecurity(security, period, false);
    else
        chart->m_pSecurity = security;
    return chart;
}

void CLogicWorkSpace::ShowInitialLayout(const SInitialLayoutOption& option)
{
    CLayoutTree* tree = CLayoutTree::GetGlobal();
    if (!option.on || option.scheme.empty() || option.page.empty() || option.savedSecurity.size() < 2 || !tree)
        return;
    // The first two characters are the market: "AB123" gives "AB". The page must exist for the
    // saved market, even if the last security is shown in the end.
    const std::string savedMarket = option.savedSecurity.substr(0, 2);
    if (!tree->FindPage(option.scheme, savedMarket, option.page))
        return;
    const std::string lastMarket = option.lastSecurity.size() > 2 ? option.lastSecurity.substr(0, 2) : std::string();
    const bool lastUsable = !lastMarket.empty() && tree->FindPage(option.scheme, lastMarket, option.page);
    CLogicChildWindow* chart = FindFirstOfKind(CWK_CHART);
    if (!chart) {
        if (!OpenChildWindow(CWK_CHART))
            return;
        chart = FindFirstOfKind(CWK_CHART);
        if (!chart)
            return;
    }
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    CSecurities* last = list && !option.lastSecurity.empty() ? list->FindSecurity(option.lastSecurity) : nullptr;
    CSecurities* saved = list ? list->FindSecurity(option.savedSecurity) : nullptr;
    CSecurities* security = nullptr;
    // The last security wins if its market has the page, if it shares the saved one's market, or
    // if the saved one is not found. If "CD9" was last, market "CD" lacks the page and the saved
    // "AB1" exists, "AB1" is shown. With neither found, the list's first security is used; without
    // a global list it stays null.
    if (last && (lastUsable || !saved || lastMarket == savedMarket))
        security = last;
    else if (saved)
        security = saved;
    else if (list)
        security = list->GetFirstSecurity();
    if (g_initialLayoutChart)
        g_initialLayoutChart->ShowLayout(chart, option.scheme, option.page, security);
    else
        chart->m_pSecurity = security;
}
