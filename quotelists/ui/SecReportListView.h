#pragma once
// The view of a quote-list child window ("动态显示牌"): a view of the view
// base whose logic is the report logic view; it routes the view's messages
// and commands to it and holds no data of its own. The workspace gives it
// the child window whose quote list region it shows.

#include "shell/ui/BaseView.h"

#include <memory>

class CReportLogicView;
class IRegionChildWindow;

class CSecReportListView : public CBaseView {
    QV_DECLARE_DYNAMIC(CSecReportListView)
public:
    CSecReportListView();
    ~CSecReportListView() override;

    // The child window bound at the initial update (set before it).
    void SetChildWindow(IRegionChildWindow* childWindow) { m_pChildWindow = childWindow; }
    CReportLogicView* GetReportLogic() const { return m_pOwnLogicView.get(); }

protected:
    int OnCreate() override;
    void OnDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    class CLogicBridge;
    std::unique_ptr<CReportLogicView> m_pOwnLogicView;
    std::unique_ptr<CLogicBridge> m_bridge;
    IRegionChildWindow* m_pChildWindow = nullptr;
};
