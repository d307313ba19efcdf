#pragma once
// The table of a quote list: one row per security of the list, one column
// per quote field of its page, on the program's grid base. The grid has no
// data of its own: it runs in virtual mode, its row count covers the whole
// list (so the scroll bar shows its length) and it asks its list only for
// the rows on screen, which it keeps with their resolved colours.
//
// Every change arms the one-shot fill timer, so a burst of changes gives one
// fill. Realtime changes fill at most once per throttle interval; such a
// fill repaints only the cells whose text or colours changed, and a value
// that changed is highlighted for five steps of the highlight delay. Header
// clicks sort (first descending, then flip), a header dragged to another
// column moves the column (number, code and name stay), and rows dragged in
// a self-selected list are moved in front of the row they are dropped on.

#include "quotelists/ui/QVGridCtrlBase.h"
#include "quotelists/ui/RefreshThrottle.h"
#include "quotelists/ui/ReportGridData.h"

#include <string>
#include <vector>

class CSecurities;

class CQVReportGridCtrl : public CQVGridCtrlBase {
public:
    // Timer ids of the grid window.
    enum : UINT_PTR { kFlashTimer = 100, kFillTimer = 200, kAutoPageTimer = 205 };
    // Highlight steps after a fill that found changed values.
    static constexpr int kFlashSteps = 5;

    explicit CQVReportGridCtrl(IReportGridData* data);
    ~CQVReportGridCtrl() override;

    // Fills from the list (the visible rows only); FALSE when hidden, without
    // list, or when the list has nothing to load.
    BOOL FillGrid();
    // Arms the fill: at once (user actions) or throttled (realtime changes).
    void RequestFill(bool realtime = false);
    // The next fill selects and shows this row.
    void SetPendingRow(int row);
    void ToggleAutoPage();
    BOOL IsAutoPage() const { return m_bAutoPage; }

    CSecurities* GetFocusSecurity() const;
    // The security of the grid row; null when that row is not loaded.
    CSecurities* GetRowSecurity(int row) const;
    // The distinct selected rows' securities, from the last collected row to the first.
    void GetSelectedSecurities(std::vector<CSecurities*>* out) const;
    // Shows the security's row; FALSE when the list does not hold it.
    BOOL LocateSecurity(CSecurities* security);

    BOOL OnColumnWidthChanged(int col, int width) override;
    void DrawCellExtra(CDC* dc, int col, int row, int x, int y, int right, int bottom) override;
    bool HasListData() const override { return m_data != nullptr; }

    // What the last fill did, for those who watch the painting.
    struct SFillStats {
        int requestedFirst = 0;   // first row asked of the list
        int requestedCount = 0;   // rows asked of the list
        int repaintedCells = 0;   // cells invalidated one by one
        bool fullRepaint = false; // the whole grid invalidated
    };
    const SFillStats& LastFill() const { return m_lastFill; }
    int FlashStep() const { return m_nFlashStep; }
    int FlashCount() const { return static_cast<int>(m_flashItems.size()); }
    // The colours a grid cell shows now; false when it is not loaded.
    bool GetShownColors(int row, int col, COLORREF* text, COLORREF* back) const;

    // Timer handling, also for tests that step the timers.
    void OnTimer(UINT_PTR id) override;

protected:
    int OnCreate() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnVScroll(UINT code, UINT pos, CWnd* bar) override;
    void OnHScroll(UINT code, UINT pos, CWnd* bar) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    struct SShownCell {
        std::string text;
        UINT format = 0;
        COLORREF fg = 0;
        COLORREF bg = 0;
        uint32_t state = 0;
        bool operator==(const SShownCell&) const = default;
    };
    struct SShownRow {
        int position = 0;
        CSecurities* security = nullptr;
        std::vector<SShownCell> cells; // by grid column, the number column first
    };
    struct SFlashItem {
        int row = 0;
        int col = 0;
        COLORREF restoreFg = 0;
        COLORREF restoreBg = 0;
    };

    static BOOL DisplayCallback(GridDispInfo* info, LPARAM param);
    void FillItem(GridItem& item) const;
    const SShownRow* ShownRow(int row) const;
    SShownCell* ShownCell(int row, int col);
    void StepFlash();
    void TurnPage();
    // True when rows moved.
    bool FinishRowDrag(UINT flags, CPoint point);
    void OpenFocusRow();

    IReportGridData* m_data;
    std::vector<SShownRow> m_shown;
    std::vector<SShownCell> m_header;
    std::vector<SFlashItem> m_flashItems;
    int m_nFlashStep = 0;
    BOOL m_bAutoPage = 0;
    int m_nPageSeconds = 10;
    int m_nCodeColumn = -1;
    CSecurities* m_pClickedSecurity = nullptr;
    CSecurities* m_pDragSecurity = nullptr;
    BOOL m_bColumnResizePress = 0;
    BOOL m_bHeaderPress = 0;
    BOOL m_bRowDragArmed = 0;
    BOOL m_bMouseDown = 0;
    CCellID m_pressCell;
    CPoint m_pressPoint;
    CRefreshThrottle m_throttle;
    bool m_bFillArmed = false;
    bool m_bFilling = false;
    SFillStats m_lastFill;
};
