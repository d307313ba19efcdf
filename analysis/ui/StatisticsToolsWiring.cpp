/*
 * Hooks the statistics tools into the program's command and region tables. Most commands just
 * forward to their tool, while the pane command first gathers its input from the active chart: the
 * indicator, a date and the current block. InstallStatisticsTools also hands over the shared
 * calculator and the forecast folder, and RemoveStatisticsTools withdraws the registrations before
 * it clears the calculator.
 */
#include "analysis/ui/StatisticsToolsWiring.h"

#include "analysis/ui/ArbitAnaDlg.h"
#include "analysis/ui/DistriStatDlg.h"
#include "analysis/ui/ForecastDesignDlg.h"
#include "analysis/ui/ForecastDlg.h"
#include "analysis/ui/IndexOfferChartRegion.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "foundation/profile/UserInfoManager.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "formula/FormulaObject.h"
#include "screening/Condition.h"
#include "securities/SecBlock.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/document/MoraineDoc.h"
#include "shell/formulabinding/ExtDataCalculator.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalObjectTable.h"
#include "shell/workspace/LogicChildWindow.h"

namespace {

constexpr unsigned kDistriStatCommand = 22989;
constexpr unsigned kForecastListCommand = 23060;
constexpr unsigned kSpreadCommand = 23114;

CBaseChartRegion* MakeIndexOfferRegion(uintptr_t) { return new CIndexOfferChartRegion; }

// Gives null when there is no frame, no active child or a view of another type; the cast also
// accepts a null view pointer.
CChartLogicView* ActiveChartView()
{
    CMainFrame* frame = GetMainFrame();
    CLogicChildWindow* child = frame ? frame->GetActiveChildWindow() : nullptr;
    return child ? dynamic_cast<CChartLogicView*>(child->m_pLogicView) : nullptr;
}

// The pane's first indicator on the chart's period, at the bar under the cursor.
bool OpenForActivePane()
{
    CChartLogicView* view = ActiveChartView();
    CMainChartWnd* chart = view ? view->MainChart() : nullptr;
    CIndicatorRegion* pane = chart ? chart->ActivePane() : nullptr;
    // Groups() is tested for emptiness before the first element is read.
    CObjArrGroup* group = pane && !pane->Groups().empty() ? pane->Groups()[0] : nullptr;
    if (!group || !group->m_pFormula)
        return true; // a pane without an indicator: nothing to spread
    CCondition indicator;
    indicator.SetFormula(group->m_pFormula, chart->GetDataCycle());
    // The parameters come from the pane's group, so the spread uses the values the pane itself
    // holds. They are set after the formula they belong to.
    indicator.SetParams(group->m_nParamCount, group->m_fParamValues);
    indicator.m_test.m_wLineIndex = 0;
    uint32_t date = 0;
    const SChartDataList& bars = chart->DataList();
    int bar = chart->GetCursorBarIndex();
    // A cursor outside the data falls back to the last bar: with 200 bars, -1 becomes 199. If no
    // item comes back for the index, the date stays 0.
    if (bar < 0 || bar >= bars.GetCount())
        bar = bars.GetCount() - 1;
    if (const SChartBarItem* item = bars.GetBarItem(bar))
        date = item->time;
    // The name stays empty when there is no document or no current block.
    std::string block;
    if (g_pMoraineDoc && g_pMoraineDoc->m_pCurrentBlock)
        block = g_pMoraineDoc->m_pCurrentBlock->GetName();
    ShowDistriStat(indicator, date, block);
    return true;
}

} // namespace

void InstallStatisticsTools(SMoraineGlobals& globals)
{
    // Only a plain pointer is passed on and the globals keep ownership, so RemoveStatisticsTools
    // has to clear it before the calculator goes away.
    SetDistriStatCalculator(globals.extCalculator.get());
    RegisterSubsystemCommand(kDistriStatCommand, [](unsigned, CSecurities*) { return OpenForActivePane(); });
    // The forecast designs of User/forecast, and the chart's list of them.
    const std::string user = globals.profile ? globals.profile->m_strUserFolder : std::string();
    // The separator is added only when missing: "user" and "user/" both give "user/forecast/". The
    // emptiness test above also protects back(), which is undefined on an empty string.
    if (!user.empty())
        SetForecastFolder(user + (user.back() == '/' ? "" : "/") + "forecast/");
    RegisterSubsystemCommand(kForecastListCommand, [](unsigned, CSecurities*) { return ShowForecastListForActiveChart(); });
    RegisterRegionKind(CIndexOfferChartRegion::kKind, &MakeIndexOfferRegion);
    // The one command here that uses the security passed to it.
    RegisterSubsystemCommand(kSpreadCommand, [](unsigned, CSecurities* security) { return ShowArbitAnaForSecurity(security); });
}

// The forecast folder is not reset here; the next install overwrites it if the profile names a
// user folder.
void RemoveStatisticsTools()
{
    RegisterSubsystemCommand(kDistriStatCommand, nullptr);
    RegisterSubsystemCommand(kForecastListCommand, nullptr);
    RegisterRegionKind(CIndexOfferChartRegion::kKind, nullptr);
    RegisterSubsystemCommand(kSpreadCommand, nullptr);
    SetDistriStatCalculator(nullptr);
}
