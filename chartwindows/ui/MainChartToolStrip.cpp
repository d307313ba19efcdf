// The main chart's tool strip: its place under the panes, its painting, the
// presses on its two buttons and its tabs (a common indicator into the
// active pane, a template applied, "存为模板" saving the panes as a new
// template), the menu of a template tab, and the template bound to the
// current security.

#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/RegionOwner.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/ChartTemplateMenu.h"
#include "chartwindows/ui/ChartToolStrip.h"
#include "formula/FormulaTemplManager.h"
#include "formula/TemplBindGroup.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Wnd.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"

// Only stores the flag. It takes effect at the next RecalcLayout, which passes it to the strip's
// Layout.
void CMainChartWnd::OnOptionsChanged()
{
    m_showIndicatorBar = GetMirrorSetting(SET_SHOW_INDICATOR_TOOLBAR) != 0;
}

// Rebuilds the captions of both modes from the indicator and template groups. It runs before
// painting and before a press is resolved, so that a tab number on the strip means the same entry
// in its group.
void CMainChartWnd::SyncToolStripTabs()
{
    for (const bool realMode : {false, true}) {
        CChartToolStrip::SetCaptions(m_strip->Tabs(realMode, false), CommonIndicators(realMode).SetupTabs(),
                                     m_strip->Tabs(realMode, false).GetCurSel());
        // For templates the group holds the chosen tab and the strip follows it, whereas the
        // indicator tabs above keep the strip's own current tab.
        CFormulaTemplGroup& templates = TemplateTabs(realMode);
        CChartToolStrip::SetCaptions(m_strip->Tabs(realMode, true), templates.SetupTabs(GetSecurity()),
                                     templates.SelectedTab());
    }
}

void CMainChartWnd::DrawToolStrip(CDC* dc)
{
    if (!m_strip->IsShown())
        return;
    SyncToolStripTabs();
    m_strip->Draw(dc, IsRealMode(), Paint());
}

// Static, so the chart travels as the context value set in OnToolStripLButtonDown. The tab number
// is read back from the strip, not from the click data.
void CMainChartWnd::ToolStripTabEvent(uintptr_t context, UINT message, const STabClick*, const CPoint*)
{
    auto* self = reinterpret_cast<CMainChartWnd*>(context);
    if (message == CQVTabRegion::kMsgTabClicked)
        self->OnToolStripTab(self->m_strip->ShownTabs(self->IsRealMode()).GetCurSel());
}

// Returns false only when the point misses the strip, which leaves the press to the caller. The
// two buttons switch which tabs are shown without applying anything.
bool CMainChartWnd::OnToolStripLButtonDown(UINT flags, int x, int y)
{
    const CChartToolStrip::EHit hit = m_strip->HitTest(CPoint(x, y));
    if (hit == CChartToolStrip::HIT_NONE)
        return false;
    const bool realMode = IsRealMode();
    if (hit == CChartToolStrip::HIT_COMMON_BUTTON) {
        m_strip->SetShowsTemplates(realMode, false);
    } else if (hit == CChartToolStrip::HIT_TEMPLATE_BUTTON) {
        m_strip->SetShowsTemplates(realMode, true);
        // Puts the template groups of both modes back on their default tab, not just the mode on
        // screen.
        ResetTemplateTabs();
    } else {
        SyncToolStripTabs();
        CQVTabRegion& tabs = m_strip->ShownTabs(realMode);
        // The callback is set for the length of this one press, so the tabs do not keep a pointer
        // to the chart afterwards.
        tabs.SetCallback(&CMainChartWnd::ToolStripTabEvent, reinterpret_cast<uintptr_t>(this));
        tabs.OnLButtonDown(flags, x, y);
        tabs.SetCallback(nullptr, 0);
    }
    Invalidate();
    return true;
}

void CMainChartWnd::OnToolStripTab(int tab)
{
    const bool realMode = IsRealMode();
    if (!m_strip->ShowsTemplates(realMode)) {
        const CCommonFmlGroup& common = CommonIndicators(realMode);
        // The captions come from the group, but the number is checked again before it indexes an
        // entry.
        if (tab < 0 || tab >= common.GetCount())
            return;
        // Keyboard cycling goes on from the tab chosen.
        m_commonFmlIndex = tab;
        SetIndicator(common.Entry(tab)->m_pFormula, nullptr, false, nullptr, true);
        return;
    }
    CFormulaTemplGroup& templates = TemplateTabs(realMode);
    // Template tabs are numbered from 0, so with four of them they are 0 to 3 and tab 4 is the
    // save action. The strip has already moved to it and is set back to the group's choice.
    if (tab == templates.TemplateTabCount()) {
        // The last tab is an action, not a template: the chosen one stays chosen.
        m_strip->ShownTabs(realMode).SetCurSel(templates.SelectedTab());
        SaveAsTemplate();
        return;
    }
    templates.SelectTab(tab);
    // A tab without a template is still selected but leaves the panes alone.
    if (CFormulaTemplItem* item = templates.TabTemplate(tab))
        ApplyTemplate(item, realMode, true);
}

bool CMainChartWnd::OnToolStripRButtonUp(UINT flags, int x, int y)
{
    if (m_strip->HitTest(CPoint(x, y)) != CChartToolStrip::HIT_TABS)
        return false;
    // A right press that began over a pane leaves nothing behind.
    m_valueAxisDrag = m_timeAxisDrag = m_timeAxisZoomDrag = false;
    CancelBand();
    const bool realMode = IsRealMode();
    // The indicator tabs have no menu, yet the click is reported as handled because it fell on the
    // strip.
    if (!m_strip->ShowsTemplates(realMode))
        return true;
    SyncToolStripTabs();
    CQVTabRegion& tabs = m_strip->ShownTabs(realMode);
    CFormulaTemplGroup& templates = TemplateTabs(realMode);
    const int tab = CChartToolStrip::TabAt(tabs, CPoint(x, y));
    if (!GetSecurity() || !templates.TabTemplate(tab))
        return true;
    // The menu's commands act on the selected template: the one clicked.
    templates.SelectTab(tab);
    // Group and strip are both moved, so the highlighted tab agrees with the one
    // SelectedTemplateTab will report to the menu. The template itself is not applied by a right
    // click.
    tabs.SetCurSel(tab);
    Invalidate();
    ShowTemplateTabMenu(x, y);
    return true;
}

void CMainChartWnd::ShowTemplateTabMenu(int x, int y)
{
    CSecurities* security = GetSecurity();
    CFormulaTemplItem* item = SelectedTemplateTab();
    CWnd* wnd = GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr;
    if (!security || !item || !wnd)
        return;
    STemplateMenuFacts facts;
    facts.bindingAllowed = GetMirrorSetting(SET_ALLOW_TEMPLATE_BINDING) != 0;
    facts.securityName = security->GetName();
    facts.kindName = security->GetKindInfo() ? security->GetKindInfo()->name : std::string();
    facts.templateName = item->m_strName;
    CTemplBindObject* binding = nullptr;
    // Called for the binding it reports through the pointer; the returned template is not needed
    // here.
    FindBoundTemplate(&binding);
    if (binding) {
        facts.bound = true;
        // A binding to the security is shown by the security's name, and a binding of another kind
        // by its key.
        facts.boundName = binding->m_wKind == CTemplBindObject::BIND_SECURITY ? security->GetName() : binding->m_strKey;
        facts.boundTemplateName = binding->m_strTemplateName;
    }
    CMenu menu;
    menu.CreatePopupMenu();
    // Entries with id 0 are separators; the others carry the command id that is sent when they are
    // chosen.
    for (const STemplateMenuItem& entry : TemplateTabMenu(facts))
        if (entry.id == 0)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING | (entry.checked ? UINT(MF_CHECKED) : 0u), entry.id, entry.text);
    CPoint at(x, y);
    // The click is in client coordinates while TrackPopupMenu expects screen coordinates.
    wnd->ClientToScreen(&at);
    // The commands go to the chart window, which acts on the selected tab.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, wnd);
}

CFormulaTemplItem* CMainChartWnd::SelectedTemplateTab()
{
    CFormulaTemplGroup& templates = TemplateTabs(IsRealMode());
    // The visible list depends on the security, so it is rebuilt before the selection is read. The
    // result can be null, which ShowTemplateTabMenu checks.
    templates.BuildVisibleList(GetSecurity());
    return templates.SelectedTemplate();
}

// ---- the template bound to the security

CFormulaTemplItem* CMainChartWnd::FindBoundTemplate(CTemplBindObject** binding)
{
    // Cleared before the early return, so a caller such as ShowTemplateTabMenu can test the
    // pointer even without a security or bindings.
    if (binding)
        *binding = nullptr;
    CSecurities* security = GetSecurity();
    const CTemplBindGroup* bindings = GetTemplBindGroup();
    if (!security || !bindings)
        return nullptr;
    // The mode is passed as 1 for intraday and 0 for K-line, the numbers FillTemplate stores as
    // the chart kind. The search runs over this chart's own tabs.
    return bindings->FindBoundTemplate(security, IsRealMode() ? 1 : 0, TemplateTabs(IsRealMode()), binding);
}

// FALSE covers binding switched off, no bound template, and a template that ApplyTemplate refuses,
// for example on a chart with fixed panes.
BOOL CMainChartWnd::ApplyBoundTemplate()
{
    if (GetMirrorSetting(SET_ALLOW_TEMPLATE_BINDING) == 0)
        return FALSE;
    const CFormulaTemplItem* item = FindBoundTemplate(nullptr);
    return item && ApplyTemplate(item, IsRealMode(), true);
}

void CMainChartWnd::AddTemplateTab(CFormulaTemplItem* item, bool refresh)
{
    if (!item)
        return;
    // The group receives the raw pointer that SaveAsTemplate released, so the caller must not free
    // it afterwards. It lands in the tabs of the mode on screen.
    TemplateTabs(IsRealMode()).Add(item);
    if (refresh)
        Invalidate();
}
