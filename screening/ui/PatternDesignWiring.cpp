/*
 * Ties the pattern collections, three command ids and the formula tree's service hooks to the
 * pattern design dialog. InstallPatternMatch loads and publishes both collections before it
 * registers handlers, because the handlers look the patterns up through GetPatternMatches when
 * they run. The commands start from bars of the active chart, while the tree hooks start from an
 * untyped pointer that must first be found in the collection.
 */
#include "screening/ui/PatternDesignWiring.h"

#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartMarks.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "foundation/profile/UserInfoManager.h"
#include "marketdata/BarList.h"
#include "platform/core/MessageBox.h"
#include "screening/PatternFolder.h"
#include "screening/PatternMatch.h"
#include "screening/ui/PatternDesignDlg.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalObjectTable.h"
#include "shell/workspace/LogicChildWindow.h"

#include <memory>

namespace {

constexpr unsigned kFrameDesignCommand = 32895;
constexpr unsigned kChartDesignCommand = 23168;
constexpr unsigned kChartScreenCommand = 23169;
constexpr uint16_t kChartChildWindow = 2;

CMainChartWnd* ActiveMainChart()
{
    CMainFrame* frame = GetMainFrame();
    CLogicChildWindow* child = frame ? frame->GetActiveChildWindow() : nullptr;
    auto* view = child ? dynamic_cast<CChartLogicView*>(child->m_pLogicView) : nullptr;
    return view ? view->MainChart() : nullptr;
}

// Judges by the child window's kind, not by its view as ActiveMainChart does.
bool ActiveChildIsChart()
{
    CMainFrame* frame = GetMainFrame();
    CLogicChildWindow* child = frame ? frame->GetActiveChildWindow() : nullptr;
    return child && child->GetChildWindowKind() == kChartChildWindow;
}

// A pattern of the active chart's bars (its selection, or its last 50), an
// actual-K-lines pattern; null without a chart with bars.
std::unique_ptr<CPatternMatch> PatternOfActiveChart(bool selection)
{
    CMainChartWnd* chart = ActiveMainChart();
    std::unique_ptr<SPatternBars> bars = chart ? chart->CreatePatternFromBars(selection) : nullptr;
    // Also keeps GetCount() - 1 below from becoming -1 on an empty list.
    if (!bars || !bars->security || bars->bars.GetCount() == 0)
        return nullptr;
    auto pattern = std::make_unique<CPatternMatch>();
    pattern->m_wKind = PATTERN_KIND_BARS;
    pattern->m_pSecurity = bars->security;
    pattern->m_pBars = std::make_unique<SHisDataList>();
    // Fills a list the pattern owns, as bars is destroyed on return. The arguments are first and
    // last index, so 50 bars are 0 to 49.
    bars->bars.CopyTo(*pattern->m_pBars, 0, bars->bars.GetCount() - 1);
    pattern->m_dwFirstBarTime = bars->firstTime;
    pattern->m_dwLastBarTime = bars->lastTime;
    return pattern;
}

// Compares addresses only and never dereferences the argument, so a pointer to a pattern already
// removed can be passed in.
const CPatternMatch* InCollection(const void* pattern)
{
    CPatternMatchGroup* group = GetPatternMatches();
    if (!group || !pattern)
        return nullptr;
    for (int i = 0; i < group->GetCount(); ++i)
        if (group->GetPattern(i) == pattern)
            return group->GetPattern(i);
    return nullptr;
}

int PatternCount()
{
    return GetPatternMatches() ? GetPatternMatches()->GetCount() : 0;
}

} // namespace

void InstallPatternMatch(SMoraineGlobals& globals)
{
    // Set ahead of the two LoadAll calls, so they run with the profile's folder. An empty profile
    // value leaves the folder as it was.
    if (globals.profile && !globals.profile->m_strPatternFolder.empty())
        SetPatternFolder(globals.profile->m_strPatternFolder);
    globals.patternConditions.Create().LoadAll();
    globals.patternMatches.Create().LoadAll();
    SetPatternCollections(globals.patternConditions.Get(), globals.patternMatches.Get());

    // Without a usable chart the pattern is null and the dialog starts on a new one. The local may
    // own the pattern because the call returns only when the dialog closes.
    RegisterSubsystemCommand(kFrameDesignCommand, [](unsigned, CSecurities*) {
        std::unique_ptr<CPatternMatch> pattern = PatternOfActiveChart(false);
        RunPatternDesignDialog(pattern.get(), false, false, GetMainFrame());
        return true;
    });
    // Both ids share one handler and use the chart's selection; the id passed in decides the mode,
    // 23169 for screening and 23168 for design.
    for (unsigned id : {kChartDesignCommand, kChartScreenCommand})
        RegisterSubsystemCommand(id, [](unsigned command, CSecurities*) {
            std::unique_ptr<CPatternMatch> pattern = PatternOfActiveChart(true);
            RunPatternDesignDialog(pattern.get(), command == kChartScreenCommand, false, GetMainFrame());
            return true;
        });

    SFormulaToolServices& services = FormulaToolServices();
    services.listPatterns = [] {
        std::vector<SFormulaTreeSectionEntry> entries;
        if (CPatternMatchGroup* group = GetPatternMatches())
            for (int i = 0; i < group->GetCount(); ++i)
                entries.push_back({group->GetPattern(i)->m_strName, group->GetPattern(i)});
        return entries;
    };
    services.designPattern = [](const void* pattern, bool screening, CWnd* parent) {
        const int before = PatternCount();
        const CPatternMatch* stored = InCollection(pattern);
        // A null pattern passes, as it asks for a new one; only a non-null pointer missing from
        // the collection is turned down.
        if (pattern && !stored)
            return false; // gone meanwhile
        // The dialog closes itself after a run only when screening was started with no chart
        // window active.
        RunPatternDesignDialog(stored, screening, screening && !ActiveChildIsChart(), parent);
        // Design always reports true, since an edit can leave the count as it was. Screening does
        // so only if the count moved: 7 before and 8 after gives true, 7 and 7 gives false.
        return PatternCount() != before || !screening;
    };
    services.deletePattern = [](const void* pattern, CWnd*) {
        const CPatternMatch* stored = InCollection(pattern);
        if (!stored)
            return false;
        const std::string question = "确定删除公式\"" + stored->m_strName + "\"吗";
        if (QVMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        GetPatternMatches()->RemovePattern(const_cast<CPatternMatch*>(stored));
        return true;
    };
}

// Takes the handlers and hooks out before the collections are withdrawn, so none of them is left
// registered without its data. The collection objects in the globals are not destroyed here.
void RemovePatternMatch()
{
    for (unsigned id : {kFrameDesignCommand, kChartDesignCommand, kChartScreenCommand})
        RegisterSubsystemCommand(id, nullptr);
    SFormulaToolServices& services = FormulaToolServices();
    services.listPatterns = nullptr;
    services.designPattern = nullptr;
    services.deletePattern = nullptr;
    SetPatternCollections(nullptr, nullptr);
}
