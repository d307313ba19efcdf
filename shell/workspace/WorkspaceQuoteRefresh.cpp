/*
 * Passes a realtime batch on to the chart windows of the live workspace, in child order.
 */
#include "shell/workspace/WorkspaceQuoteRefresh.h"

#include "shell/workspace/ChartListLink.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"

void CWorkspaceQuoteRefresh::OnRealtimeBatch(const SRealtimeBatch& batch)
{
    CLogicWorkSpace* live = m_workSpaces.GetLiveWorkSpace();
    if (!live)
        return;
    // A chart's refresh may open or close windows.
    live->VisitChildren([&batch](CLogicChildWindow* child) {
        // A chart without a refresh target is skipped, and returning true either way keeps the
        // walk going to the later charts.
        if (child && child->m_wKind == CWK_CHART && child->m_pRefreshTarget)
            child->m_pRefreshTarget->TakeNewQuotes(batch);
        return true;
    });
}
