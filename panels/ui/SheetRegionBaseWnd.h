#pragma once
// The base of every sheet region: a small panel drawn inside a tabbed sheet
// container (CSheetRegionContainer) of a chart-style view. The container
// gives it its rectangle and the window's main chart, which tells it the
// security to show. The base supplies what all kinds share: a caption row of
// one row height, the data area below it, an optional 12-pixel scroll bar at
// the right with row paging, a selected row, three titles (full, short for
// a wide tab, one letter for a narrow tab) and a setting index 0..50 that
// the container keeps in the region's layout record.

#include "chartcore/BaseChartRegion.h"
#include "chartcore/ui/QVScrollCtrl.h"

#include <string>

class CMainChartWnd;
class CSavePropObj;
class CSheetRegionContainer;
class CWnd;

class CSheetRegionBaseWnd : public CBaseChartRegion {
    QV_DECLARE_DYNAMIC(CSheetRegionBaseWnd)
public:
    // A region that did not name its kind; a container never takes it in.
    static constexpr uint16_t kNoSheetKind = 1000;
    static constexpr int kBaseRowHeight = 21;
    static constexpr int kScrollBarWidth = 12;
    static constexpr int kBottomMargin = 10;
    static constexpr int kMaxSettingIndex = 50;

    explicit CSheetRegionBaseWnd(CSheetRegionContainer* container = nullptr);
    ~CSheetRegionBaseWnd() override;

    // Creates the scroll bar (when the kind has one) and takes the
    // container's main chart; -1 when the bar cannot be made, or when the
    // region follows the main chart and there is none.
    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    // The container's region area; caption row, data area, scroll bar and,
    // in list mode, the rows per page and the first row kept inside the rows.
    void RecalcLayout() override;
    // The page's security, else the current security of the main chart's view.
    CSecurities* GetSecurity() override;
    // Row height 21, or the chart font's "证" height + 3 when larger.
    void OnOptionsChanged() override;

    // Nonzero when the kind showed its own menu at the screen point.
    virtual BOOL ShowPopupMenu(CWnd* owner, int x, int y) { return FALSE; }
    // Asks the main chart's view for a tip (nothing for an empty text).
    virtual void ShowTip(int x, int y, const std::string& text);
    // Nonzero when the kind carried the command out.
    virtual BOOL OnCommand(UINT id) { return FALSE; }
    // Takes the setting index from the record (0..50; other values are
    // ignored) and remembers itself in it; 0 for a null record.
    virtual BOOL LoadProps(CSavePropObj* record);
    virtual BOOL SaveProps(CSavePropObj* record);
    // The container shows the region again when it is the shown one.
    void NotifyOwner();

    // The scroll bar takes its part of the mouse; a click on a row selects it.
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnRButtonDown(UINT, int, int) override {}
    void OnMouseMove(UINT flags, int x, int y) override;
    // The point lies in the caption row (edges included).
    bool IsInCaption(int x, int y) const;

    void SetContainer(CSheetRegionContainer* container) { m_pContainer = container; }
    CSheetRegionContainer* GetContainer() const { return m_pContainer; }
    void SetMainChart(CMainChartWnd* chart) { m_pMainChart = chart; }
    CMainChartWnd* GetMainChart() const { return m_pMainChart; }

    uint16_t SheetKind() const { return m_wSheetKind; }
    const std::string& Title() const { return m_strTitle; }
    const std::string& ShortTitle() const { return m_strShortTitle; }
    const std::string& IconLetter() const { return m_strIconLetter; }
    bool IsFullPanelRegion() const { return m_bFullPanel; }
    int RowHeight() const { return m_nRowHeight; }
    int FirstRow() const { return m_nFirstRow; }
    int RowsPerPage() const { return m_nRowsPerPage; }
    int RowCount() const { return m_nRowCount; }
    int SelectedRow() const { return m_nSelectedRow; }
    int SettingIndex() const { return m_nSettingIndex; }
    const CRect& CaptionRect() const { return m_rcCaption; }
    const CRect& DataRect() const { return m_rcData; }
    CQVScrollCtrl& ScrollBar() { return m_scrollBar; }

    // Position in the container's list; the container renumbers.
    int m_nContainerIndex = -1;

protected:
    // Draws the scroll bar when the kind has one.
    void DrawScrollBar(CDC* dc);

    CMainChartWnd* m_pMainChart = nullptr;       // borrowed
    CSheetRegionContainer* m_pContainer = nullptr; // borrowed
    CQVScrollCtrl m_scrollBar;
    CRect m_rcCaption;
    CRect m_rcData;
    CRect m_rcScrollBar;
    uint16_t m_wSheetKind = kNoSheetKind;
    bool m_bHasScrollBar = false;
    bool m_bListMode = true;
    bool m_bBottomMargin = false;
    bool m_bFullPanel = false;
    bool m_bFollowsMainChart = true;
    std::string m_strTitle = "A";
    std::string m_strShortTitle = "A";
    std::string m_strIconLetter = "A";
    int m_nRowHeight = kBaseRowHeight;
    int m_nFirstRow = 0;
    int m_nRowsPerPage = 0;
    int m_nRowCount = 0;
    int m_nSelectedRow = -1;
    int m_nSettingIndex = 0;
};

// The row height of the sheet regions: 21, or the chart font's text
// height + 3 when that is larger (measured through the text-metrics provider).
int SheetRowHeight();
