// Finding a chart for a caller that needs one (the formula editor shows its
// formula there): the active chart, the workspace's first chart, or a new one.

#include "shell/mainframe/MainFrame.h"

#include "securities/SecuritiesList.h"
#include "shell/workspace/ChartListLink.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"

namespace {

constexpr const char* kFirstChartSecurity = "SH600000";

} // namespace

CLogicChildWindow* CMainFrame::GetOrOpenChartWindow(bool open)
{
    CLogicWorkSpace* live = LiveWorkSpace();
    if (!live)
        return nullptr;
    CLogicChildWindow* active = GetActiveChildWindow();
    if (active && active->m_wKind == CWK_CHART)
        return active;
    if (CLogicChildWindow* chart = live->FindFirstOfKind(CWK_CHART))
        return chart;
    if (!open || !live->OpenChildWindow(CWK_CHART))
        return nullptr;
    CLogicChildWindow* chart = live->FindFirstOfKind(CWK_CHART);
    CSecuritiesList* list = m_ctx.securities;
    CSecurities* security = list ? list->FindSecurity(kFirstChartSecurity) : nullptr;
    if (!security && list)
        security = list->GetFirstSecurity();
    if (chart && security) {
        if (chart->m_pChartTarget)
            chart->m_pChartTarget->ShowSecurity(security, -1, false);
        else
            chart->m_pSecurity = security;
    }
    return chart;
}
