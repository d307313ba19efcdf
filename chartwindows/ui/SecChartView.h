#pragma once
// The view of a chart window: a view of the view base whose logic is the
// chart logic view. It is made for its child window (the maker registered
// for chart windows), binds that window at its initial update, and hands
// the wheel to the logic, which steps the security when no region takes it.

#include "shell/keyboard/KeyboardSources.h"
#include "shell/ui/BaseView.h"

// Sent to chart views: the formulas changed, the indicators are made again.
constexpr UINT WM_CHART_FORMULAS_CHANGED = 0x479;
// Sent to a chart view: every region of the page refreshes.
constexpr UINT WM_CHART_REFRESH_REGIONS = 0x47A;

#include <memory>

class CChartLogicView;
class CLogicChildWindow;
class CLogicViewAdapter;
class CMainChartWnd;

class CSecChartView : public CBaseView, public IKeyboardChartOwner {
public:
    // mainChart: see CChartLogicView.
    explicit CSecChartView(CLogicChildWindow* window, std::unique_ptr<CMainChartWnd> mainChart = nullptr);
    ~CSecChartView() override;

    CChartLogicView& Logic() const;

    // IDocumentView: the document reaches chart windows as charts.
    Kind GetDocumentViewKind() const override { return Kind::Chart; }
    void RefreshChartRegions() override;
    std::string GetSchemeName() const override;
    std::string GetPageName() const override;
    void ApplyScheme(const std::string& scheme, const std::string& page) override;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The chart's commands answer for their check marks (the frame's tool bars ask).
    void OnUpdateCmdUI(CCmdUI* cmdUI) override;
    // "画面" in the frame's menu bar while the chart is in front.
    UINT GetFrameMenuId() const override;
    // IKeyboardChartOwner: the keyboard wizard offers the chart's page entries.
    bool HasChartLogicView() const override { return true; }
    const IKeyboardItemSource* GetLayoutItems() const override;
    void SetCycle(int cycle) override;

protected:
    // The paint hands the logic the parts to paint, so a crosshair move
    // copies its strips of the picture, not the box around them.
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    class CAdapter;
    class CLayoutItems;
    std::unique_ptr<CAdapter> m_adapter;
    std::unique_ptr<CLayoutItems> m_layoutItems;
};
