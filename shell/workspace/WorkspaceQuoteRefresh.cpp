#include "shell/workspace/WorkspaceQuoteRefresh.h"

#include "shell/workspace/ChartListLink.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"

#include <algorithm>
#include <vector>

void CWorkspaceQuoteRefresh::OnRealtimeBatch(const SRealtimeBatch& batch)
{
    CLogicWorkSpace* live = m_workSpaces.GetLiveWorkSpace();
    if (!live)
        return;
    // A copy: a chart's refresh may open or close windows.
    const std::vector<CLogicChildWindow*> children = live->Children();
    for (CLogicChildWindow* child : children) {
        const std::vector<CLogicChildWindow*>& now = live->Children();
        if (!child || std::find(now.begin(), now.end(), child) == now.end())
            continue;
        if (child->m_wKind == CWK_CHART && child->m_pRefreshTarget)
            child->m_pRefreshTarget->TakeNewQuotes(batch);
    }
}
