#pragma once
// The view of a chart window: a view of the view base whose logic is the
// chart logic view. It is made for its child window (the maker registered
// for chart windows), binds that window at its initial update, and hands
// the wheel to the logic, which steps the security when no region takes it.

#include "shell/ui/BaseView.h"

#include <memory>

class CChartLogicView;
class CLogicChildWindow;
class CLogicViewAdapter;
class CMainChartWnd;

class CSecChartView : public CBaseView {
public:
    // mainChart: see CChartLogicView.
    explicit CSecChartView(CLogicChildWindow* window, std::unique_ptr<CMainChartWnd> mainChart = nullptr);
    ~CSecChartView() override;

    CChartLogicView& Logic() const;

protected:
    // The paint hands the logic the parts to paint, so a crosshair move
    // copies its strips of the picture, not the box around them.
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;

private:
    class CAdapter;
    std::unique_ptr<CAdapter> m_adapter;
};
