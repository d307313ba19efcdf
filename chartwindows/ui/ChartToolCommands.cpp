// The chart window's tools and formula commands: the quick tool bar on and
// off, history replay, the price pane's system indications, drawing copy
// mode, the indicator picker and the common indicators, and the template
// bindings of the current security.

#include "chartwindows/ui/ChartLogicView.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartwindows/ChartFormulaRules.h"
#include "chartwindows/HistoryReplay.h"
#include "chartwindows/ui/ChartFormulaServices.h"
#include "chartwindows/ui/ChartToolBar.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "chartwindows/ui/SpaceChannelDlg.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTemplManager.h"
#include "formula/FormulaTree.h"
#include "formula/TemplBindGroup.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/DataCycle.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Wnd.h"
#include "platform/text/Format.h"
#include "securities/ui/SmallPickers.h"
#include "shell/document/DocumentView.h"
#include "shell/document/MoraineDoc.h"

#include <string>
#include <utility>
#include <vector>

// One shared instance, created at the first call. Its members are callbacks that may be unset, so
// each use here tests the callback first and shows a "not provided" message if it is empty.
SChartFormulaServices& ChartFormulaServices()
{
    static SChartFormulaServices services;
    return services;
}

namespace {

// Tree modes of the formula picker.
constexpr uint16_t kPickIndicator = 5, kPickSystem = 3;
// "显示常用指标工具栏": the tool strip under every main chart on or off.
constexpr UINT kCmdToggleIndicatorStrip = 23274;

} // namespace

// True means the id belongs to this group, even if nothing could be done, for instance without a
// price pane or formula. False leaves the command to the caller. m_mainChart must exist, as it is
// dereferenced at once.
bool CChartLogicView::RunChartToolCommand(UINT id)
{
    CMainChartWnd& chart = *m_mainChart;
    switch (id) {
    case CChartToolBar::kCmdToggleBar:
        SetMirrorSetting(SET_SHOW_QUICK_TOOLBAR, MirrorSettingOn(SET_SHOW_QUICK_TOOLBAR) ? 0 : 1);
        BroadcastLayout();
        return true;
    case kCmdToggleIndicatorStrip:
        // Every chart lays its panes out again, with or without the strip.
        SetMirrorSetting(SET_SHOW_INDICATOR_TOOLBAR, MirrorSettingOn(SET_SHOW_INDICATOR_TOOLBAR) ? 0 : 1);
        BroadcastLayout();
        return true;
    case 23170: ToggleHistoryReplay(0); return true;
    // Shares its on/off state with 23170, so while a replay is running either command ends it.
    case 23389: ToggleHistoryReplay(1, true); return true;
    case 23051: ToggleAreaStat(); return true;
    case 23226:
        if (CCandleChartRegion* price = chart.PricePane()) {
            // Takes off one group at a time: the trade signals if there are any, otherwise the
            // colour candles. Command 23227 takes off all special groups together.
            price->RemoveSpecialGroup(price->GetTradeGroup() ? CCandleChartRegion::kTradeSignalGroup
                                                             : CCandleChartRegion::kColourCandleGroup);
            Repaint();
        }
        return true;
    case 23227:
        if (CCandleChartRegion* price = chart.PricePane()) {
            price->RemoveSpecialGroups();
            Repaint();
        }
        return true;
    case 22841: chart.ToggleDrawingCopyMode(); return true;
    case 32849: PickIndicator(); return true;
    case 32886: {
        const auto& pick = ChartFormulaServices().pickFormula;
        if (!pick) {
            ShowNotProvided("系统指示");
            return true;
        }
        // The picker gives null when nothing is chosen, and the chart then stays as it is. Neither
        // parameter values nor a condition are passed, so the formula's kind alone decides how it
        // is shown.
        if (CFormulaObject* formula = pick(m_pView, kPickSystem))
            TestFormulaOnChart(formula, nullptr, nullptr);
        return true;
    }
    case 22984:
    case 22985: {
        const auto& open = id == 22984 ? ChartFormulaServices().editFormula : ChartFormulaServices().exportFormula;
        CIndicatorRegion* pane = chart.ActivePane();
        // The formula of the active pane's first group is the one meant. With no active pane or an
        // empty one it is null, and the command does nothing.
        CFormulaObject* formula = pane && !pane->Groups().empty() ? pane->Groups()[0]->m_pFormula : nullptr;
        if (!open)
            ShowNotProvided(id == 22984 ? "修改公式" : "导出公式");
        else if (formula)
            open(formula, m_pView);
        return true;
    }
    case 23230: {
        const auto& edit = ChartFormulaServices().editEntryRule;
        CIndicatorRegion* pane = chart.ActivePane();
        CFormulaObject* formula = pane && !pane->Groups().empty() ? pane->Groups()[0]->m_pFormula : nullptr;
        // Trading rules are opened just for indicator formulas; a formula of another kind is
        // passed over without a message.
        if (!edit)
            ShowNotProvided("设定买卖规则");
        else if (formula && formula->GetKind() == FML_KIND_INDICATOR)
            edit(formula, m_pView);
        return true;
    }
    case 32857: AddToSelfSelected(); return true;
    case 22972: chart.ShowDayRecall(false); return true;
    case 22962: RemoveFromListBlock(); return true;
    case 22986: ToggleCommonIndicator(); return true;
    case 23271: AddCommonIndicator(); return true;
    case 23272: RemoveCommonIndicators(); return true;
    case 23209: SetMirrorSetting(SET_ALLOW_TEMPLATE_BINDING, MirrorSettingOn(SET_ALLOW_TEMPLATE_BINDING) ? 0 : 1); return true;
    case 23210: BindTemplate(CTemplBindObject::BIND_SECURITY); return true;
    case 23211: BindTemplate(CTemplBindObject::BIND_KIND); return true;
    case 23212: DeleteTemplate(); return true;
    case 23323: UnbindTemplate(); return true;
    default: return false;
    }
}

// Sets ticks and greying for the same command ids that RunChartToolCommand carries out. Ids
// without a case keep the state they came with.
void CChartLogicView::UpdateChartToolCommand(CCmdUI* ui)
{
    const CMainChartWnd& chart = *m_mainChart;
    const bool kline = !chart.IsRealMode();
    switch (ui->m_nID) {
    // The tick follows this view's m_bShowQuickBar, whereas the command flips the stored setting
    // and then broadcasts the layout.
    case CChartToolBar::kCmdToggleBar: ui->SetCheck(m_bShowQuickBar ? 1 : 0); break;
    case kCmdToggleIndicatorStrip: ui->SetCheck(MirrorSettingOn(SET_SHOW_INDICATOR_TOOLBAR) ? 1 : 0); break;
    case 23170:
    case 23389: ui->SetCheck(ReplayState().replayOn ? 1 : 0); break;
    case 23051:
        ui->Enable(kline ? TRUE : FALSE);
        ui->SetCheck(chart.ShowsAreaStat() ? 1 : 0);
        break;
    case 22841: ui->SetCheck(chart.DrawingCopyMode() ? 1 : 0); break;
    case 32886: ui->Enable(kline ? TRUE : FALSE); break;
    // The day recall shows the minutes of a day bar.
    case 22972: ui->Enable(chart.GetRegionCycle() == CYCLE_DAY ? TRUE : FALSE); break;
    case 23209: ui->SetCheck(MirrorSettingOn(SET_ALLOW_TEMPLATE_BINDING) ? 1 : 0); break;
    default: break;
    }
}

// ---- area statistics

void CChartLogicView::ToggleAreaStat()
{
    CMainChartWnd& chart = *m_mainChart;
    // Switching off comes before the intraday test, so statistics that are already shown can be
    // switched off on either chart kind.
    if (chart.ShowsAreaStat()) {
        chart.ShowAreaStat(false);
        Repaint();
        return;
    }
    // Shaded K-lines: an intraday chart has none to shade.
    if (chart.IsRealMode())
        return;
    IChartAreaStat* stat = chart.AreaStat(true);
    if (!stat) {
        ShowNotProvided("区间状态");
        return;
    }
    // Cancel leaves the function off.
    if (!stat->Edit(m_pView, chart.GetRegionCycle()))
        return;
    // The figures are worked out for the range just edited before the repaint draws them.
    chart.ShowAreaStat(true);
    chart.RecalcAreaStat();
    Repaint();
}

// ---- the quick tool bar

void CChartLogicView::ReloadQuickToolsEverywhere()
{
    // Without a document there is no list of views to go through, so just this chart is renewed.
    CMoraineDoc* doc = ChartWindowServices().document;
    if (!doc) {
        m_quickBar->ReloadUserTools();
        RelayoutClient();
        Repaint();
        return;
    }
    doc->Views().ForEach([](IDocumentView& view) {
        // The document may hold views of other kinds, and the cast skips them. For each chart the
        // order matters: the copied tools get their rectangles from the new layout, and the
        // repaint then draws them there.
        if (auto* chart = dynamic_cast<CSecChartView*>(&view)) {
            CChartLogicView& logic = chart->Logic();
            logic.m_quickBar->ReloadUserTools();
            logic.RelayoutClient();
            logic.Repaint();
        }
    });
}

// ---- history replay

void CChartLogicView::ToggleHistoryReplay(uint32_t mode, bool simulated)
{
    // The replay state is shared and not kept per view, so a replay started from one chart can be
    // ended from another.
    SReplayState& state = ReplayState();
    CSpaceChannelDlg& dialog = CSpaceChannelDlg::Instance();
    // There is one replay window for the program, so it is pointed at this chart and its security
    // before anything else happens.
    dialog.SetChart(this, GetCurrentSecurity(), ChartWindowServices().document);
    state.replayOn = !state.replayOn;
    state.mode = mode;
    if (CMoraineDoc* doc = ChartWindowServices().document)
        doc->m_bHistoryReplay = state.replayOn ? 1 : 0;
    // Switching off ends here: the window is destroyed, and simulatedBarsOn keeps its last value
    // until the next start sets it.
    if (!state.replayOn) {
        dialog.DestroyDialog();
        return;
    }
    // The frame's "模拟K线" opens the window with the simulated K-lines on.
    state.simulatedBarsOn = simulated;
    // An existing window is used again. SW_RESTORE also brings it back if it was minimised.
    if (!dialog.IsWindow())
        dialog.Create(FALSE);
    dialog.ShowWindow(SW_RESTORE);
}

void CChartLogicView::OnReplayChanged(bool ended)
{
    // Overlays are taken off a K-line chart while the replay goes on. When it has ended, or on an
    // intraday chart, they stay and the regions are just refreshed.
    if (!m_mainChart->IsRealMode() && ReplayState().replayOn && !ended)
        m_mainChart->RemoveOverlays(false, -1);
    RefreshRegions();
    Repaint();
}

// ---- formulas on the chart

void CChartLogicView::ShowScreenTest(const CComposeCondition* condition, int32_t period, uint32_t mode, float target)
{
    // Screening marks need K-lines: an intraday chart shows none.
    if (!condition || m_mainChart->IsRealMode())
        return;
    // Tested after the guards above, so an intraday chart or a missing condition returns quietly
    // and does not bring up the message.
    const auto& show = ChartFormulaServices().showScreenTest;
    if (!show) {
        ShowNotProvided("选股测试");
        return;
    }
    show(*m_mainChart, condition, period, mode, target);
    Repaint();
}

// Shows a formula in one of three ways. Kinds 2 and 3 are set on the chart as indicators, on
// intraday charts too. For other kinds a given condition goes to ShowScreenTest, and without one
// the testFormula service runs, in both cases only on K-lines.
void CChartLogicView::TestFormulaOnChart(CFormulaObject* formula, const float* values,
                                         const CComposeCondition* condition)
{
    if (!formula)
        return;
    const uint32_t kind = formula->GetKind();
    if (kind == 2 || kind == 3) {
        m_mainChart->SetIndicator(formula, nullptr, false, values, true);
        return;
    }
    if (condition) {
        // Period, mode and target are all passed as -1; in the unsigned mode this arrives as
        // 4294967295.
        ShowScreenTest(condition, -1, static_cast<uint32_t>(-1), -1.0f);
        return;
    }
    if (m_mainChart->IsRealMode())
        return;
    const auto& test = ChartFormulaServices().testFormula;
    if (!test) {
        ShowNotProvided("选股测试");
        return;
    }
    test(*m_mainChart, formula, values);
    Repaint();
}

void CChartLogicView::PickIndicator()
{
    const auto& pick = ChartFormulaServices().pickFormula;
    if (!pick) {
        ShowNotProvided("分析指标");
        return;
    }
    if (CFormulaObject* formula = pick(m_pView, kPickIndicator))
        m_mainChart->SetIndicator(formula, nullptr, false, nullptr, true);
}

namespace {

// The formula joins or leaves the chart kind's common list, and every chart
// shows the list anew.
void SetCommon(CFormulaObject* formula, bool intraday, bool on)
{
    CFormulaTree* tree = ChartWindowServices().formulas;
    if (!tree || !formula)
        return;
    // The tree is changed first, because the manager then loads the common lists anew. Callers
    // still have to call ReloadCommonIndicators on their own chart.
    tree->SetCommonListMember(formula, on, intraday ? 1 : 0, true);
    if (CFormulaTemplManager* manager = GetFormulaTemplManager())
        manager->LoadCommonFormulas(false);
}

} // namespace

void CChartLogicView::AddCommonIndicator()
{
    const auto& pick = ChartFormulaServices().pickFormula;
    if (!pick) {
        ShowNotProvided("新增常用指标");
        return;
    }
    CFormulaObject* formula = pick(m_pView, kPickIndicator);
    if (!formula)
        return;
    // Intraday and K-line charts have separate common lists, so the same formula can be on one and
    // still be added to the other.
    const bool intraday = m_mainChart->IsRealMode();
    // A formula already on the list brings up the refusal and is not set on the chart either.
    if (IsCommonIndicator(*formula, intraday)) {
        QVMessageBox(CommonIndicatorRefusal(formula->m_strName, intraday), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The list is changed before the chart reloads it, and the new indicator is shown after that.
    SetCommon(formula, intraday, true);
    m_mainChart->ReloadCommonIndicators();
    m_mainChart->SetIndicator(formula, nullptr, false, nullptr, true);
}

void CChartLogicView::RemoveCommonIndicators()
{
    // The rows are the chart kind's list as the chart shows it; each entry's
    // formula is looked up again by name, since the list only names them.
    CFormulaTree* tree = ChartWindowServices().formulas;
    const bool intraday = m_mainChart->IsRealMode();
    const CCommonFmlGroup& common = m_mainChart->CommonIndicators(intraday);
    std::vector<SOftenFormulaRow> rows;
    std::vector<std::pair<std::string, int>> names; // name and formula class of each row
    for (int i = 0; i < common.GetCount(); ++i) {
        const CCommonFormulaObj* entry = common.Entry(i);
        const CFormulaObject* formula =
            entry && tree ? tree->FindFormula(entry->m_strName, static_cast<int>(entry->m_dwClass)) : nullptr;
        // A skipped entry is left out of both rows and names, so that they keep the same index. If
        // the second of three entries is not found, row 1 of the dialog is the third entry in
        // both.
        if (!formula)
            continue;
        rows.push_back({formula->m_strName, formula->m_strDescription});
        names.emplace_back(formula->m_strName, static_cast<int>(entry->m_dwClass));
    }
    CSelOftenFmlDLg dialog(intraday ? 1 : 0, std::move(rows), m_pView);
    // OK with nothing ticked ends like Cancel.
    if (dialog.DoModal() != IDOK || dialog.m_arrChecked.empty())
        return;
    // Each SetCommon changes the common list, so the loop goes by the copied names and looks each
    // formula up again instead of using positions in the list. Without a tree names is empty, and
    // the size test then keeps the null tree from being used.
    for (size_t row : dialog.m_arrChecked)
        if (row < names.size())
            SetCommon(tree->FindFormula(names[row].first, names[row].second), intraday, false);
    m_mainChart->ReloadCommonIndicators();
    Repaint();
}

void CChartLogicView::ToggleCommonIndicator()
{
    CIndicatorRegion* pane = m_mainChart->ActivePane();
    CFormulaObject* formula = pane && !pane->Groups().empty() ? pane->Groups()[0]->m_pFormula : nullptr;
    if (!formula)
        return;
    const bool intraday = m_mainChart->IsRealMode();
    // The new state is the opposite of the formula's present membership in this chart kind's list,
    // so the same command adds and removes.
    SetCommon(formula, intraday, !IsCommonIndicator(*formula, intraday));
    m_mainChart->ReloadCommonIndicators();
    Repaint();
}

// ---- template bindings

void CChartLogicView::BindTemplate(uint16_t mode)
{
    CTemplBindGroup* bindings = GetTemplBindGroup();
    CSecurities* security = GetCurrentSecurity();
    // The selected tab names a template of those the strip shows for the security.
    const CFormulaTemplItem* item = m_mainChart->SelectedTemplateTab();
    const uint16_t cycle = m_mainChart->GetRegionCycle();
    // A template already bound in this mode is not bound twice. The test goes by the chart kind of
    // the cycle, while AddBinding is given the cycle itself.
    if (!bindings || !security || !item ||
        bindings->HasBinding(security, mode, CTemplBindGroup::ChartKindOfCycle(cycle), item->m_strName))
        return;
    bindings->AddBinding(security, mode, cycle, item->m_strName);
}

void CChartLogicView::UnbindTemplate()
{
    CTemplBindGroup* bindings = GetTemplBindGroup();
    CFormulaTemplManager* manager = GetFormulaTemplManager();
    CSecurities* security = GetCurrentSecurity();
    if (!bindings || !manager || !security)
        return;
    CTemplBindObject* binding = nullptr;
    const bool intraday = m_mainChart->IsRealMode();
    // Called for the binding it hands back; the returned template is not used. The pointer stays
    // null when no binding applies, and nothing is removed then.
    bindings->FindBoundTemplate(security, intraday ? 1 : 0, manager->Templates(intraday), &binding);
    if (!binding)
        return;
    // The binding is deleted by this call and must not be used afterwards. The group is then
    // marked as modified.
    bindings->RemoveAndDelete(binding);
    bindings->SetModified();
}

void CChartLogicView::DeleteTemplate()
{
    CFormulaTemplManager* manager = GetFormulaTemplManager();
    const bool intraday = m_mainChart->IsRealMode();
    CFormulaTemplItem* shown = m_mainChart->SelectedTemplateTab();
    if (!manager || !shown)
        return;
    // The name is copied because the tab item is not used again after the question. The template
    // is looked up anew by this name in the program's own group, which is a separate step from the
    // tab on the chart.
    const std::string name = shown->m_strName;
    if (QVMessageBox(Format("确定删除模板\"%s\"吗", name.c_str()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The program's template (and its file) goes; the charts take the tabs anew.
    CFormulaTemplGroup& program = manager->Templates(intraday);
    // If the name is not found, nothing is removed, but the tabs are still set again below from
    // the program's current list.
    if (CFormulaTemplItem* item = program.FindByName(name))
        program.RemoveTemplate(item);
    // Must follow the removal, since the tabs are filled from the group as it stands now. The
    // chart kind was read before the question, so the list and the tabs belong to the same kind.
    m_mainChart->SetTemplateTabs(program, intraday);
    RefreshRegions();
    Repaint();
}
