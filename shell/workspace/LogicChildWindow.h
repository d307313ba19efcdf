#pragma once
// One open child window of the live workspace: its kind, the frame that shows
// it, the document and template it was made from, the regions it owns, and
// the links between quote lists and the charts that follow them.

#include "chartcore/RegionChildWindow.h"
#include "shell/frames/FrameTitle.h"

#include <cstdint>
#include <vector>

class CBaseChartRegion;
class CBaseFrameWnd;
class CBaseLogicView;
class CLogicWorkSpace;
class CSecurities;
class IChartSecurityTarget;
class IChildWindowRefresh;
class IChildWindowHost;

class CLogicChildWindow : public IRegionChildWindow, public IFrameContent {
public:
    CLogicChildWindow(void* document, int docTemplate) : m_pDocument(document), m_nDocTemplate(docTemplate) {}
    ~CLogicChildWindow() override;
    CLogicChildWindow(const CLogicChildWindow&) = delete;
    CLogicChildWindow& operator=(const CLogicChildWindow&) = delete;

    // A frame through the host (once, unless recreate); the previous frame
    // part is kept when recreating. False without document, template or host.
    bool CreateFrame(IChildWindowHost* host, bool recreate, bool show);
    // The regions of the kind's global page (its first item); always true.
    bool CreateDefaultRegions(uint16_t kind);
    // A region of the window kind from the region factory, owned when its
    // ownership flag is set; null when the factory gives none.
    CBaseChartRegion* CreateRegion(uint16_t windowKind, uintptr_t parameter);
    void AddRegion(CBaseChartRegion* region);
    void DeleteRegions();
    CBaseChartRegion* FindRegionByKind(uint16_t windowKind) const;

    // Links a chart to a quote-list window; false for a null list, one of the
    // chart's own kind, one that is no list, or a list without a list region
    // (the chart then stays among its charts).
    bool LinkToList(CLogicChildWindow* list);
    bool IsLinked(const CLogicChildWindow* chart) const;
    void UnlinkChart(bool all, CLogicChildWindow* chart);
    // A closing list: every chart following it forgets it.
    bool UnlinkAllCharts();
    // Links every chart of the workspace anew.
    void RelinkCharts();

    void SetPairedWindow(CLogicChildWindow* other);

    // IRegionChildWindow
    std::vector<CBaseChartRegion*>& GetRegions() override { return m_regions; }
    uint16_t GetChildWindowKind() const override { return m_wKind; }
    CSecurities* GetSecurity() const override { return m_pSecurity; }
    void SetLogicView(CBaseLogicView* view) override { m_pLogicView = view; }
    void Refresh() override;
    void DeleteRegion(CBaseChartRegion* region) override;
    // Whether a change of the security's stored data of that kind (0: any)
    // reaches what the window shows: a chart asks its logic, or compares its
    // security; other windows may show any security.
    bool ShowsDataOf(const CSecurities& security, uint16_t dataKind) const;

    uint32_t m_bPrimary = 0;
    uint16_t m_wKind = 0;
    uint32_t m_bClosable = 1;
    CBaseFrameWnd* m_pFrameWnd = nullptr;
    CBaseFrameWnd* m_pPrevFrameWnd = nullptr;
    void* m_pDocument = nullptr;
    int m_nDocTemplate = 0;
    CBaseChartRegion* m_pActiveRegion = nullptr;
    CBaseChartRegion* m_pLinkedListRegion = nullptr;
    CLogicChildWindow* m_pLinkedListWindow = nullptr;
    CLogicWorkSpace* m_pWorkSpace = nullptr;
    std::vector<CLogicChildWindow*> m_linkedCharts;
    CSecurities* m_pSecurity = nullptr;
    CBaseLogicView* m_pLogicView = nullptr;
    CLogicChildWindow* m_pPairedWindow = nullptr;
    // Set by a chart's logic view: how a list shows a security in it.
    IChartSecurityTarget* m_pChartTarget = nullptr;
    // Set by a logic view that refreshes its regions itself.
    IChildWindowRefresh* m_pRefreshTarget = nullptr;

private:
    // A list whose regions changed: the charts following it take its list
    // region anew (or none), so none keeps one that was deleted.
    void UpdateLinkedListRegions();

    std::vector<CBaseChartRegion*> m_regions; // owned, in creation order
};
