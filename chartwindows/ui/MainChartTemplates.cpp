// The main chart's pane sets as templates: the strip's template and
// common-indicator tabs of both modes, filling a template from the panes,
// applying one, and the two default templates that bring the last pane set
// of each mode back at the next start.

#include "chartwindows/ui/MainChartWnd.h"

#include "chartwindows/ui/IndiTemplSaveDlg.h"

#include "chartcore/RegionOwner.h"

#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/PaneStackLayout.h"
#include "chartcore/series/ObjArrGroup.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTemplManager.h"
#include "foundation/util/FolderUtil.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"

#include <algorithm>
#include <memory>

namespace {

// Returns the table itself, not a copy: ApplyTemplate writes through it, and LayoutKLine reads the
// K-line table to divide the pane area.
CPaneWeights& WeightsOf(bool realMode)
{
    return realMode ? RealPaneWeights() : KLinePaneWeights();
}

} // namespace

CCommonFmlGroup& CMainChartWnd::CommonIndicators(bool realMode)
{
    return realMode ? *m_realCommonBar : *m_klineCommonBar;
}

CFormulaTemplGroup& CMainChartWnd::TemplateTabs(bool realMode)
{
    return realMode ? *m_realTemplBar : *m_klineTemplBar;
}

// Copies the group into the chart's own bar and restarts keyboard cycling at entry 0. That index
// is shared by both modes, so filling one mode's bar resets it for the other too.
void CMainChartWnd::SetCommonIndicators(const CCommonFmlGroup& group, bool realMode)
{
    CommonIndicators(realMode).CopyFrom(group);
    m_commonFmlIndex = 0;
}

void CMainChartWnd::SetTemplateTabs(const CFormulaTemplGroup& group, bool realMode)
{
    TemplateTabs(realMode).CopyFrom(group);
}

void CMainChartWnd::ResetTemplateTabs()
{
    m_klineTemplBar->SelectDefaultTab();
    m_realTemplBar->SelectDefaultTab();
}

// Fills the tabs and stored pane sets of both modes without building panes, because the
// constructor calls this before OnCreate creates them. With a null manager the pane lists set
// earlier stay as they are.
void CMainChartWnd::UseTemplateManager(CFormulaTemplManager* manager)
{
    m_pTemplates = manager;
    if (!manager)
        return;
    for (bool realMode : {false, true}) {
        SetTemplateTabs(manager->Templates(realMode), realMode);
        ApplyTemplate(&manager->DefaultTemplate(realMode), realMode, false);
    }
    ReloadCommonIndicators();
}

void CMainChartWnd::ReloadCommonIndicators()
{
    if (!m_pTemplates)
        return;
    SetCommonIndicators(m_pTemplates->CommonFormulas(false), false);
    SetCommonIndicators(m_pTemplates->CommonFormulas(true), true);
}

// Rebuilds the item from the panes of either mode, on screen or not. Of each pane only the first
// group is recorded, with its formula and parameters.
BOOL CMainChartWnd::FillTemplate(CFormulaTemplItem& item, bool realMode)
{
    CPaneStack& s = realMode ? m_real : m_kline;
    item.Clear();
    item.m_dwChartKind = realMode ? 1 : 0;
    const int count = std::clamp(s.count, 0, static_cast<int>(CFormulaTemplItem::kMaxPanes));
    item.m_dwPaneCount = static_cast<uint32_t>(count);
    // A stack can hold more panes than its count, the surplus being hidden by LayoutKLine, so
    // count limits the record to the panes in use. The Size() test covers the opposite case, such
    // as panes not built yet.
    for (int i = 0; i < count && i < s.Size(); ++i) {
        CIndicatorRegion* pane = StackPane(s, i);
        CFormulaTemplObj* obj = item.AddPane();
        obj->m_dwPane = static_cast<uint32_t>(i);
        if (!pane->Groups().empty() && pane->Groups().front()->m_pFormula) {
            const CObjArrGroup& first = *pane->Groups().front();
            obj->m_pFormula = first.m_pFormula;
            obj->m_strName = first.m_pFormula->m_strName;
            obj->m_dwClass = first.m_pFormula->GetKind();
            // The clamped count also sets the length of the copy below: a count of -1 copies
            // nothing, and one above kMaxParams is cut to it.
            obj->m_dwParamCount = static_cast<uint32_t>(std::clamp(first.m_nParamCount, 0, CObjArrGroup::kMaxParams));
            std::copy(first.m_fParamValues, first.m_fParamValues + obj->m_dwParamCount, obj->m_fParams);
        }
        if (i == 0) {
            // No overlays, screening, trading or colour-candle groups are
            // held by this chart's price pane: the extras stay "N/A".
            obj->m_bPricePane = 1;
            obj->m_dwPriceValue = 1;
        }
    }
    // Weights are kept per pane count, so a set of three panes reads the entries filed under 3.
    // With fewer than two panes there is no split to record.
    if (count >= 2)
        for (int i = 0; i < static_cast<int>(CFormulaTemplItem::kMaxPanes); ++i)
            item.m_fWeights[size_t(i)] = WeightsOf(realMode).Get(count, i);
    return TRUE;
}

// Works in two stages: it stores the formula list, count and weights, then changes the live panes
// if apply is set and the mode is the one on screen. FALSE means nothing was touched; TRUE may
// mean only the first stage ran.
BOOL CMainChartWnd::ApplyTemplate(const CFormulaTemplItem* item, bool realMode, bool apply)
{
    if (m_fixedPanes || !item || item->IsEmpty())
        return FALSE;
    CPaneStack& s = realMode ? m_real : m_kline;
    const int count = static_cast<int>(std::min(item->m_dwPaneCount, CFormulaTemplItem::kMaxPanes));
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const CFormulaTemplObj* obj = item->FindPane(static_cast<uint32_t>(i));
        names.push_back(obj ? obj->m_strName : kTemplateNoFormula);
    }
    // Panes added later take their names from the built-in default.
    const CFormulaTemplItem* system = nullptr;
    if (m_pTemplates && m_pTemplates->SystemTemplates(realMode).GetCount() > 0)
        system = m_pTemplates->SystemTemplates(realMode).Item(0);
    // For a template of two panes the loop starts at p = 2 and stays below kMaxPanes. s.count is
    // still 2, so the extra names do not raise the number of panes.
    for (int p = count; system && p < static_cast<int>(CFormulaTemplItem::kMaxPanes); ++p)
        if (const CFormulaTemplObj* obj = system->FindPane(static_cast<uint32_t>(p)))
            names.push_back(obj->m_strName);
    s.indicatorList = JoinIndicatorList(names) + ";";
    s.count = count;
    if (count >= 2)
        for (int i = 0; i < static_cast<int>(CFormulaTemplItem::kMaxPanes); ++i)
            WeightsOf(realMode).Set(count, i, item->m_fWeights[size_t(i)]);
    if (!apply)
        return TRUE;

    // Comes before the mode test, so a change to the set of the mode not on screen is noted as
    // well.
    PaneSetChanged();
    const bool wasReal = IsRealMode();
    if (realMode != wasReal)
        return TRUE; // the other mode's panes take the list when next shown
    // The panes have to exist before the loop below can give them their formulas.
    CurrentStack().SetPaneCount(*this, count);
    CIndicatorRegion* main = StackPane(s, 0);
    for (int i = 0; i < s.count; ++i) {
        const CFormulaTemplObj* obj = item->FindPane(static_cast<uint32_t>(i));
        if (obj && obj->m_pFormula)
            SetIndicator(obj->m_pFormula, StackPane(s, i), false, obj->m_dwParamCount ? obj->m_fParams : nullptr,
                         false);
    }
    const CFormulaTemplObj* first = item->FindPane(0);
    // A K-line template without a formula for pane 0 means bare candles, so groups left from the
    // previous set must go. Index 0 is removed until the list is empty, as the rest move down each
    // time.
    if (!realMode && main && (!first || !first->m_pFormula)) {
        while (!main->Groups().empty())
            main->RemoveIndicator(0);
        RecomputePane(main);
    }
    UpdateIndicatorList();
    // Hands the data list to panes that may be new and recalculates only those that changed. It
    // precedes RecalcLayout, whose scaling takes its ranges from the calculated series.
    BindKLinePanes(false);
    RecalcLayout();
    Invalidate();
    return TRUE;
}

void CMainChartWnd::SaveDefaultTemplates()
{
    if (m_fixedPanes || !m_pTemplates)
        return;
    for (bool realMode : {true, false}) {
        CFormulaTemplItem& item = m_pTemplates->DefaultTemplate(realMode);
        FillTemplate(item, realMode);
        m_pTemplates->SaveDefaultTemplate(item, realMode);
    }
}

BOOL CMainChartWnd::SaveAsTemplate()
{
    if (!m_pTemplates || m_fixedPanes)
        return FALSE;
    CSecurities* security = GetSecurity();
    CIndiTemplSaveDlg dialog(security, GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    const bool realMode = IsRealMode();
    auto item = std::make_unique<CFormulaTemplItem>();
    item->m_strName = dialog.m_strName;
    item->m_dwScope = uint32_t(dialog.m_nType);
    item->m_dwChartKind = realMode ? 1 : 0;
    if (security && dialog.m_nType == CIndiTemplSaveDlg::TEMPLATE_KIND)
        item->m_strScopeKey = security->GetKindInfo() ? security->GetKindInfo()->name : std::string();
    else if (security && dialog.m_nType == CIndiTemplSaveDlg::TEMPLATE_SECURITY)
        item->m_strScopeKey = security->GetFullCode();
    // The name becomes a file name: one that cannot be one inside the folder is refused.
    const std::string path = item->BuildFilePath(m_pTemplates->Folder());
    if (path.empty()) {
        QVMessageBox(Format("模板名称\"%s\"不能作为文件名", item->m_strName.c_str()), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    if (FileExists(path) == 1) {
        if (QVMessageBox(Format("模板\"%s\"已经存在，是否覆盖", item->m_strName.c_str()), MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
            return FALSE;
        // The chart's tabs and the manager's group each hold their own item, so the replaced
        // template leaves both; otherwise its name would stand twice once the new one is added.
        for (CFormulaTemplGroup* group : {&TemplateTabs(realMode), &m_pTemplates->Templates(realMode)})
            if (CFormulaTemplItem* old = group->FindByName(item->m_strName))
                group->RemoveTemplate(old);
    }
    FillTemplate(*item, realMode);
    item->SetFilePath(path);
    // Only a template that was written to its file goes on to become a tab.
    if (item->Save() != 1)
        return FALSE;
    // The program's group too, so that other charts and the next start have it.
    auto shared = std::make_unique<CFormulaTemplItem>();
    // A separate copy, because release() hands each group an item of its own; the same pointer
    // must not go to both.
    shared->CopyFrom(*item);
    m_pTemplates->Templates(realMode).Add(shared.release());
    AddTemplateTab(item.release(), true);
    return TRUE;
}
