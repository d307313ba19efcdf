/*
 * Registers block analysis with the program and takes it out again. Installing creates the default
 * object, puts a day-bar source in front of the field text services, and registers region kinds,
 * the window's view and the command. The command reaches the live workspace through the record
 * kept by BlockAnalysisInstalled. Removal closes the ways in first, then saves, then restores the
 * services before their wrapper is destroyed.
 */
#include "analysis/ui/BlockAnalysisWiring.h"

#include "analysis/BlkAnaObj.h"
#include "analysis/DayBarFieldTexts.h"
#include "analysis/ui/BlockAnalysisView.h"
#include "analysis/ui/RelateSecChartRegion.h"
#include "analysis/ui/ReportAnalRegion.h"
#include "analysis/ui/ReportHisDataRegion.h"
#include "analysis/ui/ReportListChartRegion.h"
#include "analysis/ui/ReportRangeStatRegion.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/UserInfoManager.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/mainframe/ChildViewFactory.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/startup/GlobalObjectTable.h"
#include "shell/workspace/ChildWindowHost.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"

#include <memory>
#include <string>

namespace {

constexpr unsigned kBlockAnalysisCommand = 23426; // "板块分析"

// One maker for each region class; the integer argument is ignored, and the new region belongs to
// whoever called.
template <typename Region>
CBaseChartRegion* Make(uintptr_t)
{
    return new Region;
}

// What installing leaves for the command and for removal. The workspace manager is borrowed, while
// the day-bar source is owned here.
struct SBlockAnalysisInstalled {
    CWorkSpaceManager* workspaces = nullptr;
    std::string userFolder;
    std::unique_ptr<CDayBarFieldTexts> dayBars;
};

SBlockAnalysisInstalled& BlockAnalysisInstalled()
{
    static SBlockAnalysisInstalled installed;
    return installed;
}

// The block-analysis window of the live workspace, brought forward; opened when there is none.
bool OpenBlockAnalysisWindow()
{
    CWorkSpaceManager* workspaces = BlockAnalysisInstalled().workspaces;
    CLogicWorkSpace* live = workspaces ? workspaces->GetLiveWorkSpace() : nullptr;
    // With no workspace live the command reports false and opens nothing.
    if (!live)
        return false;
    CLogicChildWindow* window = live->FindFirstOfKind(CWK_BLOCK_ANALYSIS);
    if (!window) {
        if (!live->OpenChildWindow(CWK_BLOCK_ANALYSIS))
            return false;
        // Opening is tested just for success, so the new window is looked up again by its kind.
        window = live->FindFirstOfKind(CWK_BLOCK_ANALYSIS);
    }
    // Without a host the frame cannot be brought forward, yet the result is still true when the
    // window exists.
    if (IChildWindowHost* host = live->GetHost(); host && window)
        host->ShowChildFrame(window, true);
    return window != nullptr;
}

} // namespace

void InstallBlockAnalysis(SMoraineGlobals& globals)
{
    // The default object is made from its standard items at every start; its file is only written.
    g_blkAnaObj.Create().Initialize();
    // Without a profile the folder stays empty, and removal then skips the save.
    BlockAnalysisInstalled().userFolder = globals.profile ? globals.profile->m_strUserFolder : std::string();
    BlockAnalysisInstalled().workspaces = globals.globalManagers ? &globals.globalManagers->WorkSpaces() : nullptr;
    // The range reports' figures come from the day bars of the history stores.
    BlockAnalysisInstalled().dayBars = std::make_unique<CDayBarFieldTexts>(GetFieldTextServices());
    // The services current at this moment were handed to the new source above, so the order of
    // these two steps matters.
    SetFieldTextServices(BlockAnalysisInstalled().dayBars.get());
    RegisterRegionKind(CReportAnalRegion::kKind, &Make<CReportAnalRegion>);
    RegisterRegionKind(CReportListChartRegion::kKind, &Make<CReportListChartRegion>);
    RegisterRegionKind(CReportRangeStatRegion::kKind, &Make<CReportRangeStatRegion>);
    RegisterRegionKind(CRelateSecChartRegion::kKind, &Make<CRelateSecChartRegion>);
    RegisterRegionKind(CReportHisDataRegion::kKind, &Make<CReportHisDataRegion>);
    RegisterChildViewMaker(CWK_BLOCK_ANALYSIS, [](CLogicChildWindow* window) { return new CBlockAnalysisView(window); });
    RegisterSubsystemCommand(kBlockAnalysisCommand, [](unsigned, CSecurities*) { return OpenBlockAnalysisWindow(); });
}

void RemoveBlockAnalysis()
{
    // A null handler withdraws the command, so it cannot open a window while the rest is taken
    // down.
    RegisterSubsystemCommand(kBlockAnalysisCommand, nullptr);
    RegisterChildViewMaker(CWK_BLOCK_ANALYSIS, nullptr);
    RegisterRegionKind(CRelateSecChartRegion::kKind, nullptr);
    RegisterRegionKind(CReportHisDataRegion::kKind, nullptr);
    RegisterRegionKind(CReportRangeStatRegion::kKind, nullptr);
    RegisterRegionKind(CReportListChartRegion::kKind, nullptr);
    RegisterRegionKind(CReportAnalRegion::kKind, nullptr);
    // Saving comes before Reset, which gives up the object, and needs a changed object and a known
    // folder.
    if (g_blkAnaObj && g_blkAnaObj->IsModified() && !BlockAnalysisInstalled().userFolder.empty())
        g_blkAnaObj->SaveToFile(BlockAnalysisInstalled().userFolder);
    g_blkAnaObj.Reset();
    // The services are put back just when this source is still the current one; if another has
    // been set since, that one stays.
    if (BlockAnalysisInstalled().dayBars && GetFieldTextServices() == BlockAnalysisInstalled().dayBars.get())
        SetFieldTextServices(BlockAnalysisInstalled().dayBars->Rest());
    // Clearing the record destroys the day-bar source, so it must follow the check above, and the
    // folder was needed for the save.
    BlockAnalysisInstalled() = {};
}
