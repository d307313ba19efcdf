#pragma once
// The tabbed sheet container (window kind 27): an ordered list of sheet
// regions, one shown at a time in its area, switched by a 16-pixel tab strip
// along its bottom that appears with two or more regions. It hands every
// region the window's main chart, passes mouse, key, timer and menu traffic
// to the shown region, offers the region menu on a right click (one entry
// per region kind, checked for the kinds held, toggling them), and builds its
// regions from, and saves their settings into, its layout item.
//
// The container owns its regions. A region taken from another container is
// taken out of that one first, so no container keeps a region it lost.

#include "chartcore/BaseChartRegion.h"
#include "chartcore/ui/QVTabRegion.h"
#include "chartwindows/MainChartFollower.h"
#include "chartwindows/SheetContainerLink.h"

#include <vector>

class CMainChartWnd;
class CSavePropObj;
class CSheetRegionBaseWnd;
class CSheetWndLytObj;

class CSheetRegionContainer : public CBaseChartRegion, public ISheetContainerLink, public IMainChartFollower {
    QV_DECLARE_DYNCREATE(CSheetRegionContainer)
public:
    static constexpr int kTabStripHeight = 16;
    static constexpr int kTabStyleBottom = 1;
    static constexpr int kTabStyleLeft = 0;

    CSheetRegionContainer();
    ~CSheetRegionContainer() override;

    // Refuses (-1) without a page; takes the chart view's main chart and
    // builds the regions of its layout item, showing the stored tab.
    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    // Loads and repaints, then the shown region refreshes.
    void Refresh() override;
    void OnSize(UINT type, int cx, int cy) override;
    void Draw(CDC* dc) override;
    void RecalcLayout() override;
    CSecurities* GetSecurity() override;
    void OnOptionsChanged() override;
    BOOL HandleKey(UINT vk, UINT flags) override;
    CSecurities* GetLinkedSecurity() override;
    // Each record's region writes its settings; the active tab is stored.
    BOOL SaveLayout(CLayoutItemObj* item) override;
    // Shows the region at index (outside the list: the first); null with no regions.
    virtual CSheetRegionBaseWnd* SetActiveRegion(int index, BOOL redraw);

    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnRButtonDown(UINT flags, int x, int y) override;
    // The shown region's own menu, else the region menu.
    void OnRButtonUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    BOOL OnMouseWheel(UINT flags, short delta, int x, int y) override;
    void OnTimer(UINT_PTR id) override;

    // Takes a region in and shows it. Nothing for null, a region already
    // held, kind 1000 or a region still titled "A"; a region whose creation
    // fails is deleted.
    void AddRegion(CSheetRegionBaseWnd* region, BOOL redraw);
    // Takes a held region out and deletes it.
    void RemoveRegion(CSheetRegionBaseWnd* region);
    CSheetRegionBaseWnd* FindRegion(uint16_t kind, int* index = nullptr) const;
    BOOL SelectNextRegion(bool forward, bool noWrap);
    // The shown region's answer to a menu command; 0 with no regions.
    BOOL ForwardCommand(UINT id);
    // The main chart's cursor moved: a full-panel region shows it at once.
    void OnChartCursorMoved();
    // The region menu's command: the region of that kind is added when the
    // container holds none and removed otherwise, but never the last one.
    bool ToggleRegionOfKind(uint16_t kind);
    // A region of that kind from the factory, null when the kind gives no
    // sheet region (a kind not built yet gives its named placeholder).
    static CSheetRegionBaseWnd* MakeSheetRegion(uint16_t kind);

    // ISheetContainerLink
    int FindSheetOfKind(uint16_t kind) const override;
    void ShowSheetAt(int index) override;
    uint16_t ShownSheetKind() const override;
    bool ToggleFullTickList() override;
    int SheetCount() const override { return static_cast<int>(m_regions.size()); }
    uint16_t SheetKindAt(int index) const override;
    int ShownSheetIndex() const override { return m_pShown ? m_nShown : -1; }
    bool ToggleSheetKind(uint16_t kind) override { return ToggleRegionOfKind(kind); }
    // IMainChartFollower
    void FollowMainChart() override { OnChartCursorMoved(); }

    const std::vector<CSheetRegionBaseWnd*>& Regions() const { return m_regions; }
    CSheetRegionBaseWnd* ShownRegion() const { return m_pShown; }
    int ShownIndex() const { return m_nShown; }
    const CRect& RegionArea() const { return m_rcRegionArea; }
    const CRect& TabStripRect() const { return m_rcTabs; }
    CQVTabRegion& Tabs() { return m_tabs; }
    CMainChartWnd* GetMainChart() const { return m_pMainChart; }
    void SetMainChart(CMainChartWnd* chart);

    int m_nTabStyle = kTabStyleBottom;

protected:
    // Tab count and texts: short titles while every tab is wider than
    // "证券" + 2, icon letters otherwise, one "A" with no region.
    void RebuildTabs(bool laidOut);
    // The page's layout item gets copies of the own item's records.
    bool SyncLayoutItem();
    // Takes a region out of the list without deleting it.
    void DetachRegion(CSheetRegionBaseWnd* region);
    void Renumber();
    // Points inside the part of the container the held regions use.
    virtual bool InTabbedArea(int x, int y) const { return true; }
    CSheetWndLytObj* OwnSheetItem() const;
    bool IsShownFullPanel() const;
    // Lays out and paints the shown region again.
    void ShowAgain();

    std::vector<CSheetRegionBaseWnd*> m_regions; // owned, in tab order
    CQVTabRegion m_tabs;
    CMainChartWnd* m_pMainChart = nullptr; // borrowed
    CSheetRegionBaseWnd* m_pShown = nullptr;
    CRect m_rcTabs;
    CRect m_rcRegionArea;
    int m_nShown = 0;

private:
    static void TabCallback(uintptr_t context, UINT message, const STabClick* click, const CPoint* screen);
};
