/*
 * Registers a command that opens the data manager, and supplies a default distribution window for
 * it. ShowItemDistribution turns an item's indicator link into a condition and shows it over the
 * block that DistributionBlock picks; without a link or a block nothing opens.
 */
#include "analysis/ui/SelfDataWiring.h"

#include "analysis/ui/DistriStatDlg.h"
#include "marketdata/SelfDefineData.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/GuiApp.h"
#include "screening/Condition.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/document/MoraineDoc.h"

namespace {

constexpr unsigned kCmdSelfDataManager = 23457;

// The item's first block, else "A股板块", else the block the quote list
// showed last; empty when there is none.
std::string DistributionBlock(const CSelfDefineData& item)
{
    const CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    // Names that the block manager does not know are skipped, so a deleted block does not end the
    // search.
    for (const std::string& name : item.RangeBlockNames())
        if (blocks && blocks->FindBlock(name))
            return name;
    if (blocks && blocks->FindBlock("A股板块"))
        return "A股板块";
    if (g_pMoraineDoc && g_pMoraineDoc->m_pCurrentBlock)
        return g_pMoraineDoc->m_pCurrentBlock->GetName();
    return {};
}

void ShowItemDistribution(CSelfDefineData* item)
{
    if (!item || !item->HasFormula())
        return;
    const std::string block = DistributionBlock(*item);
    if (block.empty())
        return;
    CCondition indicator;
    indicator.m_nKind = int32_t(item->m_dwFormulaClass);
    indicator.m_strName = item->m_strFormulaName;
    // The count is capped at kExtParamCount before it is used to pass the parameters on.
    indicator.m_nParamCount = int32_t(std::min<uint32_t>(item->m_dwParamCount, kExtParamCount));
    indicator.SetParams(indicator.m_nParamCount, item->m_fParams);
    indicator.m_wPeriod = item->m_wPeriod;
    indicator.m_test.m_wLineIndex = item->m_wOutputLine;
    ShowDistriStat(indicator, uint32_t(CurrentTimeSeconds()), block);
}

} // namespace

void InstallSelfDataManager(SSelfDataManServices services)
{
    if (!services.showDistribution)
        services.showDistribution = &ShowItemDistribution;
    // The handler keeps its own copy of the services, but their pointers are shared: the objects
    // must live until RemoveSelfDataManager replaces the handler with an empty one.
    RegisterSubsystemCommand(kCmdSelfDataManager, [services](unsigned, CSecurities*) {
        if (!services.group)
            return false;
        CSelfDataManDlg dialog(services, AfxGetMainWnd());
        dialog.DoModal();
        return true;
    });
}

void RemoveSelfDataManager() { RegisterSubsystemCommand(kCmdSelfDataManager, {}); }
