#pragma once
// The live workspace: the open child windows in the order they were added
// (owned), the active one, and the primary quote list that new charts follow.

#include "shell/workspace/ChartListLink.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBaseFrameWnd;
class CLogicChildWindow;
class IChildWindowHost;
struct SInitialLayoutOption;

class CLogicWorkSpace : public IChartListLink {
public:
    CLogicWorkSpace() = default;
    ~CLogicWorkSpace() override;
    CLogicWorkSpace(const CLogicWorkSpace&) = delete;
    CLogicWorkSpace& operator=(const CLogicWorkSpace&) = delete;

    void SetHost(IChildWindowHost* host) { m_pHost = host; }
    IChildWindowHost* GetHost() const { return m_pHost; }

    // Opens a window of an openable kind; its frame part, or null.
    CBaseFrameWnd* OpenChildWindow(uint16_t kind);
    CLogicChildWindow* CreateChildWindow(void* document, int docTemplate, uint16_t kind, CLogicChildWindow* existing);
    void AddChildWindow(CLogicChildWindow* window);
    // Takes the window out of the children without deleting it.
    void RemoveChildWindow(CLogicChildWindow* window);
    std::vector<CLogicChildWindow*> GetChildWindowsOfKind(uint16_t kind) const;
    CLogicChildWindow* FindFirstOfKind(uint16_t kind) const;
    // Through the host (which unlinks and deletes it) or here; false for a stranger.
    bool DeleteChildWindow(CLogicChildWindow* window, bool throughFrame);
    bool UnlinkChartFromLists(CLogicChildWindow* chart);
    void BringChartToFront(CLogicChildWindow* chart);
    void ShowInitialLayout(const SInitialLayoutOption& option);

    // IChartListLink
    CLogicChildWindow* OpenChartFor(CLogicChildWindow* list, CSecurities* security, int period) override;

    const std::vector<CLogicChildWindow*>& Children() const { return m_children; }
    // Visits the children in order over a copy of the list, so that a visit
    // may open or close windows: a child an earlier visit closed is passed
    // over, one it opened is not visited. A visit that returns false ends
    // the walk, which then returns false.
    bool VisitChildren(const std::function<bool(CLogicChildWindow*)>& visit) const;
    CLogicChildWindow* m_pActiveWindow = nullptr;
    CLogicChildWindow* m_pPrimaryListWindow = nullptr;
    std::string m_strName;

private:
    std::vector<CLogicChildWindow*> m_children;
    IChildWindowHost* m_pHost = nullptr;
    bool m_bDeleting = false;
};

// The initial-layout option of the default-layout dialog: the chart opened at
// start-up shows a page of a scheme with the security of that time, or the
// one a chart showed last.
struct SInitialLayoutOption {
    bool on = false;
    std::string scheme;
    std::string page;
    std::string savedSecurity; // full codes, market code first
    std::string lastSecurity;
};

// What the initial layout does with the chart it opened: the page to show,
// then the security (the chart's logic view, registered by the chart window).
class IInitialLayoutChart {
public:
    virtual ~IInitialLayoutChart() = default;
    virtual void ShowLayout(CLogicChildWindow* chart, const std::string& scheme, const std::string& page,
                            CSecurities* security) = 0;
};
void SetInitialLayoutChart(IInitialLayoutChart* chart);
