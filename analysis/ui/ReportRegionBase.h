#pragma once
// What the report regions of chart-style windows share (the hot-sector list,
// the related-securities list, the dynamic quote board, the range statistics
// and the history report): a sheet region that paints its table itself.
//
// The caption row holds the column headers in the title rectangle, the
// settings icon (the region's caption menu) and the glyph of the link group
// "①".."⑩" (its menu, commands 23197-23206). Headers sort by a click (the
// cycle is the kind's) and change width by a drag at their left edge; the
// wheel and the scroll bar page the rows. Regions with a worker own a small
// progress bar on the view: the worker posts to it and its end comes back to
// the region on the GUI thread; stopping clears the running flag and joins.
// Regions with an auto refresh run a timer of their own id.

#include "analysis/ReportRegionRules.h"
#include "analysis/ui/ReportProgressBar.h"
#include "panels/ui/SheetRegionBaseWnd.h"

#include <memory>
#include <string>
#include <vector>

class CMenu;

class CReportRegionBase : public CSheetRegionBaseWnd {
public:
    static constexpr UINT kFirstLinkGroupCommand = 23197; // "第一组" .. 23206 "第十组"
    static constexpr int kLinkGroups = 10;
    static constexpr UINT kProgressBarId = 100;

    // columnSlots 30 (hot-sector list) or 18 (list regions); header widths
    // from minWidth to maxWidth while dragged.
    CReportRegionBase(uint16_t kind, int columnSlots, int minWidth, int maxWidth);
    ~CReportRegionBase() override;

    // The sheet base's creation (a report region in a block-analysis window
    // follows no main chart), then the hidden progress bar on the view.
    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    // The region's rectangle (the container's area inside a sheet
    // container): caption row, data area, scroll bar, caption rectangles,
    // header rectangles and the progress bar in the middle.
    void RecalcLayout() override;
    BOOL OnMouseWheel(UINT flags, short delta, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnRButtonUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    // The link-group commands; 0 for any other id.
    BOOL OnCommand(UINT id) override;
    void OnTimer(UINT_PTR id) override;

    int LinkGroup() const { return m_nSettingIndex % kLinkGroups; }
    const SReportSort& Sort() const { return m_sort; }
    bool AutoRefresh() const { return m_bAutoRefresh; }
    uint32_t RefreshInterval() const { return m_nRefreshInterval; }
    UINT_PTR TimerId() const { return m_nTimerId; }
    const std::vector<int>& ColumnWidths() const { return m_arrColumnWidths; }
    const std::vector<CRect>& ColumnRects() const { return m_arrColumnRects; }
    const CRect& TitleRect() const { return m_rcTitle; }
    const CRect& SettingsRect() const { return m_rcSettings; }
    const CRect& GroupRect() const { return m_rcGroup; }
    const CRect& ListRect() const { return m_rcList; }
    CReportProgressBar& ProgressBar() { return m_progress; }

    // The auto-refresh command: off kills the timer; on asks the interval
    // in seconds ("设置自动刷新时间") and runs the timer (cancelling the
    // question leaves the refresh off).
    void ToggleAutoRefresh();
    // Runs the timer when the loaded flag is on.
    void ResumeAutoRefresh();
    static std::string LinkGroupGlyph(int group);

    // A layout cell of its own keeps the region's settings in its property
    // record of the region's kind; in a sheet container the container keeps them.
    void SetLayoutItem(CLayoutItemObj* record) override;
    BOOL SaveLayout(CLayoutItemObj* record) override;

protected:
    // A click on header column (1-based); the kind sorts and refreshes.
    virtual void OnHeaderClicked(int column) = 0;
    // A press on row first + k of the page (k 0-based), or -1 on no row.
    virtual void OnRowPressed(int row) {}
    // The rows of the visible page (for the hit test).
    virtual int PageRowCount() const { return m_nRowCount; }
    // The settings icon was pressed: the caption menu.
    virtual void ShowCaptionMenu(int x, int y) {}
    // The worker's end arrived (kind, computed).
    virtual void OnWorkerDone(bool computed) {}
    // The refresh timer fired.
    virtual void OnRefreshTimer() {}

    // The headers laid out over the title rectangle from column 0.
    void LayoutColumns(int count);
    // Menu chosen at the view point; the region carries the command out.
    void TrackRegionMenu(CMenu& menu, int x, int y);
    void ShowLinkGroupMenu(int x, int y);
    // Caption fill, lines, the settings icon and the link-group glyph.
    void DrawCaptionParts(CDC* dc);
    // The progress bar shown (the worker starts) or hidden (it ended).
    void ShowProgress(bool show);
    CWnd* ViewWnd() const;
    // The scroll position became the first row: the region loads again.
    void ScrollTo(int position);

    uint16_t m_wKind;
    int m_nColumnSlots;
    int m_nMinWidth, m_nMaxWidth;
    SReportSort m_sort;
    std::vector<int> m_arrColumnWidths;
    std::vector<CRect> m_arrColumnRects;
    CRect m_rcTitle, m_rcSettings, m_rcGroup, m_rcList;
    int m_nDragColumn = -1;
    int m_nTopReserve = 0; // rows above the caption row that the kind draws itself
    bool m_bAutoRefresh = false;
    uint32_t m_nRefreshInterval = 60000;
    UINT_PTR m_nTimerId;
    std::string m_strHint;
    CReportProgressBar m_progress;
};
