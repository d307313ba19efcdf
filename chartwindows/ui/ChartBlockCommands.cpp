// The chart's block commands for the security it shows: into a self-selected
// list the user picks, and out of the block the quote lists show.

#include "chartwindows/ui/ChartLogicView.h"

#include "chartwindows/ui/ChartWindowServices.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/ui/SecuritiesCommands.h"
#include "shell/document/MoraineDoc.h"

void CChartLogicView::AddToSelfSelected()
{
    if (CSecurities* security = GetCurrentSecurity())
        AddSecuritiesToSelfSelected({security}, false, m_pView);
}

void CChartLogicView::RemoveFromListBlock()
{
    // Taken before the chart steps on: the step changes the current security.
    CSecurities* security = GetCurrentSecurity();
    CMoraineDoc* doc = ChartWindowServices().document;
    CSecBlock* block = doc ? doc->m_pCurrentBlock : nullptr;
    if (!security || !block || block->HasFlags(BLOCK_FLAG_GENERATED) || !block->Contains(security))
        return;
    if (QVMessageBox(Format("确认将证券[%s]从板块[%s]中删除吗", security->GetName().c_str(), block->GetName().c_str()),
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (block->Members().size() > 1)
        StepSecurity(true);
    block->RemoveSecurity(security);
    doc->NotifyAllViews(false, false);
}
