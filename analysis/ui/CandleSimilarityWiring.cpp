/*
 * Loads the candle templates and the correlation object from the user folder and ties them to the
 * chart commands, the formula binding and the tool windows. One static record holds what the
 * installation made or borrowed, so that removal can undo it in order. The correlation, table and
 * sorting windows take their object from that record when they are ensured, so installing comes
 * before opening them. The Find functions reach the dialogs through the frame's host and give null
 * while there is none.
 */
#include "analysis/ui/CandleSimilarityWiring.h"

#include "analysis/CandleCorrSearch.h"
#include "analysis/CorrAnaObj.h"
#include "analysis/CorrTemplObj.h"
#include "analysis/TemplateFormulaServices.h"
#include "analysis/ui/CandleCorrDlg.h"
#include "analysis/ui/CorrAnaDlg.h"
#include "analysis/ui/CorrAnaSortDlg.h"
#include "analysis/ui/CorrTabDlg.h"
#include "analysis/ui/TimeRangeStatDlg.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/commands/SubsystemCommands.h"
#include "foundation/profile/UserInfoManager.h"
#include "securities/SecuritiesList.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/formulabinding/FormulaDataBinding.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/startup/GlobalObjectTable.h"

#include <memory>

namespace {

constexpr unsigned kTimeRangeStatCommand = 22939;

constexpr unsigned kCorrTableCommand = 23110;

// The two raw pointers are borrowed: correlation from the program's globals, binding from the
// program. Only services is owned here, and it stays null when there was no formula binding at
// installation.
struct SCandleSimilarityInstalled {
    CCorrAnaObj* correlation = nullptr;
    CFormulaDataBinding* binding = nullptr;
    std::unique_ptr<CTemplateFormulaServices> services;
};

SCandleSimilarityInstalled& CandleSimilarityInstalled()
{
    static SCandleSimilarityInstalled installed;
    return installed;
}

using CCandleCorrToolWindow = CDialogToolWindow<CCandleCorrDlg>;

// Null without a frame, without an active child, or when the child in front shows something other
// than a chart, since the dynamic_cast then fails. Callers pass the null on to their dialogs.
CSecurities* ActiveChartSecurity()
{
    CMainFrame* frame = GetMainFrame();
    CLogicChildWindow* child = frame ? frame->GetActiveChildWindow() : nullptr;
    auto* view = child ? dynamic_cast<CChartLogicView*>(child->m_pLogicView) : nullptr;
    return view ? view->GetCurrentSecurity() : nullptr;
}

// "相关表": each opening shows the table of the security in front.
class CCorrTabToolWindow : public IToolWindow {
public:
    // The object is handed over on every call, not just the first, so the dialog gets the pointer
    // the record holds now.
    bool EnsureWindow() override
    {
        m_dialog.SetObject(CandleSimilarityInstalled().correlation);
        return m_dialog.EnsureCreated() != FALSE;
    }
    void Restore() override
    {
        if (!m_dialog.IsWindow())
            return;
        // The table is switched to the security in front before the window is shown.
        m_dialog.ShowSecurity(ActiveChartSecurity());
        m_dialog.ShowWindow(SW_RESTORE);
    }
    void DestroyWindow() override
    {
        if (m_dialog.IsWindow())
            m_dialog.DestroyWindow();
    }
    CCorrTabDlg& Dialog() { return m_dialog; }

private:
    CCorrTabDlg m_dialog;
};

// "相关性分析": made on first use with the security of the chart in front,
// shown restored on every command.
class CCorrAnaToolWindow : public IToolWindow {
public:
    bool EnsureWindow() override
    {
        // Object and opening security are set only while there is no window. With the window
        // already open, the command leaves the base the user has chosen alone.
        if (!m_dialog.IsWindow()) {
            m_dialog.SetObject(CandleSimilarityInstalled().correlation);
            m_dialog.SetOpeningSecurity(ActiveChartSecurity());
        }
        return m_dialog.EnsureCreated() != FALSE;
    }
    void Restore() override
    {
        if (m_dialog.IsWindow())
            m_dialog.ShowWindow(SW_RESTORE);
    }
    void DestroyWindow() override
    {
        if (m_dialog.IsWindow())
            m_dialog.DestroyWindow();
    }
    CCorrAnaDlg& Dialog() { return m_dialog; }

private:
    CCorrAnaDlg m_dialog;
};

// "相关性排序": each opening shows the pairs of the last cross analysis.
class CCorrAnaSortToolWindow : public IToolWindow {
public:
    bool EnsureWindow() override
    {
        m_dialog.SetObject(CandleSimilarityInstalled().correlation);
        return m_dialog.EnsureCreated() != FALSE;
    }
    void Restore() override
    {
        if (!m_dialog.IsWindow())
            return;
        // Rebuilt on each opening, because a new cross analysis may have run since the last one.
        m_dialog.Rebuild();
        m_dialog.ShowWindow(SW_RESTORE);
    }
    void DestroyWindow() override
    {
        if (m_dialog.IsWindow())
            m_dialog.DestroyWindow();
    }
    CCorrAnaSortDlg& Dialog() { return m_dialog; }

private:
    CCorrAnaSortDlg m_dialog;
};

} // namespace

// Without a profile or a user folder it returns before anything is loaded or registered, and the
// record's correlation stays null.
void InstallCandleSimilarity(SMoraineGlobals& globals)
{
    const std::string user = globals.profile ? globals.profile->m_strUserFolder : std::string();
    if (user.empty())
        return;
    // The slash is added only where it is missing: "User" and "User/" both give "User/cantempl/".
    auto group = std::make_unique<CCorrTemplGroup>(user + (user.back() == '/' ? "" : "/") + "cantempl/",
                                                   CSecuritiesList::GetGlobal());
    group->LoadAll();
    SetCorrTemplGroup(std::move(group));
    // The correlation analysis with the tables saved from it (User/corrana).
    globals.correlationAnalysis.Create(user + (user.back() == '/' ? "" : "/") + "corrana/", CSecuritiesList::GetGlobal())
        .LoadTables();
    CandleSimilarityInstalled().correlation = globals.correlationAnalysis.Get();
    // The chart's "相关表" opens the frame's window.
    RegisterSubsystemCommand(kCorrTableCommand, [](unsigned, CSecurities*) {
        CFrameCommandHost* host = GetFrameCommandHost();
        return host && host->ToolWindows().Show(ToolWindowKind::CorrTab);
    });
    // The chart's "时段统计" over its marked bars, whence a stretch becomes a template.
    RegisterSubsystemCommand(kTimeRangeStatCommand, [](unsigned, CSecurities*) {
        ShowTimeRangeStatForActiveChart();
        return true; // without a chart with bars nothing happens
    });
    // CORRTPL and the template functions read the templates through the formula binding.
    if (CFormulaDataBinding* binding = GetProgramFormulaBinding()) {
        SCandleSimilarityInstalled& s = CandleSimilarityInstalled();
        s.binding = binding;
        // The new service is built around the one the binding uses now, so it has to be made
        // before SetDataServices replaces that one. It gets its templates before the binding can
        // see it.
        s.services = std::make_unique<CTemplateFormulaServices>(binding->DataServices(), StoreCandleBarLoader());
        s.services->SetTemplates(GetCorrTemplGroup());
        binding->SetDataServices(s.services.get());
    }
}

void RemoveCandleSimilarity()
{
    SCandleSimilarityInstalled& s = CandleSimilarityInstalled();
    // The service is taken out only if the program still has the same binding and that binding
    // still uses ours. Otherwise restoring Rest() would overwrite what someone else has set since.
    if (s.services && s.binding && GetProgramFormulaBinding() == s.binding &&
        s.binding->DataServices() == s.services.get()) {
        // The binding gets its earlier service back first; after the reset it would point to a
        // destroyed one.
        s.binding->SetDataServices(s.services->Rest());
        s.services.reset();
    }
    s.binding = nullptr;
    RegisterSubsystemCommand(kTimeRangeStatCommand, nullptr);
    RegisterSubsystemCommand(kCorrTableCommand, nullptr);
    s.correlation = nullptr;
    // The templates go last, after the service that was given a plain pointer to them.
    SetCorrTemplGroup(nullptr);
}

void TemplatesChanged()
{
    if (CandleSimilarityInstalled().services)
        CandleSimilarityInstalled().services->SetTemplates(GetCorrTemplGroup());
}

// Only the makers are stored here; a window object comes into being when its maker runs. Each kind
// must make the class that the matching Find function names.
void RegisterCandleCorrToolWindow(CToolWindowSingletons& tools)
{
    tools.RegisterMaker(ToolWindowKind::CandleCorr, [] { return std::make_unique<CCandleCorrToolWindow>(); });
    tools.RegisterMaker(ToolWindowKind::CorrTab, [] { return std::make_unique<CCorrTabToolWindow>(); });
    tools.RegisterMaker(ToolWindowKind::CorrAna, [] { return std::make_unique<CCorrAnaToolWindow>(); });
    tools.RegisterMaker(ToolWindowKind::CorrAnaSort, [] { return std::make_unique<CCorrAnaSortToolWindow>(); });
}

CCorrTabDlg* FindCorrTabDlg()
{
    CFrameCommandHost* host = GetFrameCommandHost();
    return host ? host->ToolWindows().FindDialog<CCorrTabToolWindow>(ToolWindowKind::CorrTab) : nullptr;
}

CCorrAnaDlg* FindCorrAnaDlg()
{
    CFrameCommandHost* host = GetFrameCommandHost();
    return host ? host->ToolWindows().FindDialog<CCorrAnaToolWindow>(ToolWindowKind::CorrAna) : nullptr;
}

CCorrAnaSortDlg* FindCorrAnaSortDlg()
{
    CFrameCommandHost* host = GetFrameCommandHost();
    return host ? host->ToolWindows().FindDialog<CCorrAnaSortToolWindow>(ToolWindowKind::CorrAnaSort) : nullptr;
}

CCandleCorrDlg* FindCandleCorrDlg()
{
    CFrameCommandHost* host = GetFrameCommandHost();
    return host ? host->ToolWindows().FindDialog<CCandleCorrToolWindow>(ToolWindowKind::CandleCorr) : nullptr;
}
