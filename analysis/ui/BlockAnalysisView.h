#pragma once
// The view of the block-analysis window: its logic view lays out and paints
// the regions of the window's page (the hot-sector list), takes the wheel to
// the region under the pointer and runs the regions' timers.

#include "shell/ui/BaseView.h"

#include <memory>

class CLogicChildWindow;
class CLogicViewAdapter;
class CReportAnalLogicView;

class CBlockAnalysisView : public CBaseView {
public:
    explicit CBlockAnalysisView(CLogicChildWindow* window);
    ~CBlockAnalysisView() override;

    void OnInitialUpdate() override;
    // The logic view as its own type; null before OnInitialUpdate.
    CReportAnalLogicView* GetReportAnalLogic() const { return m_pReportLogic; }

protected:
    void OnTimer(UINT_PTR id) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;

private:
    std::unique_ptr<CLogicViewAdapter> m_adapter;
    CReportAnalLogicView* m_pLogic = nullptr;
    CReportAnalLogicView* m_pReportLogic = nullptr;
};
