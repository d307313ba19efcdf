/*
 * Builds, lays out, draws and answers the mouse for the strip of quick tools above the chart.
 * LoadItems comes first, since it copies the definition rows and hands each item the view and bar
 * it works with. RecalcLayout then turns the bar's rectangle into rectangles for the items, the
 * user's tools and the three squares, and drawing, tips and clicks all read those same rectangles.
 * A click ends as a WM_COMMAND to the view or the main frame, as a popup menu over the view, or in
 * the settings dialog. An empty rectangle means the part is not shown and cannot be hit.
 */
#include "chartwindows/ui/ChartToolBar.h"

#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartToolBarMenus.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "controls/popups/QVTipWnd.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/DataCycle.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Wnd.h"
#include "securities/ExRightsAdjust.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"
#include "shell/settings/ui/SetAccelToolsDlg.h"

#include <algorithm>

namespace {

// Scheme colour slots: the chart's background, its text and its axis lines.
constexpr int kBackgroundSlot = 0, kTextSlot = 1, kLineSlot = 2;

// The scheme is read at each call, so a changed scheme shows at the next Draw without any reset
// here.
COLORREF Scheme(int slot)
{
    return CurrentSchemeDrawObjects().SchemeColor(slot);
}

// LineTo leaves out its end point, so the row at bottom is not painted. The old pen goes back
// before the local one is destroyed, as a pen must not be deleted while selected.
void VerticalLine(CDC* dc, int x, int top, int bottom, COLORREF colour)
{
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x, top);
    dc->LineTo(x, bottom);
    dc->SelectObject(old);
}

// SendMessage returns only once the target has handled the command, so callers go on with its
// effects already in place. Id 0 stands for no command.
void SendCommand(CWnd* target, UINT id)
{
    if (target && target->IsWindow() && id != 0)
        target->SendMessage(WM_COMMAND, id, 0);
}

} // namespace

// ---------------------------------------------------------------- items

void CChartToolItem::Draw(CDC* dc)
{
    if (!dc || !m_pDef || m_rect.IsRectEmpty())
        return;
    CRect text = m_rect;
    const COLORREF line = Scheme(kLineSlot);
    // With m_rect from 100 to 160 and an arrow width of 16, the marker starts at 144 and the
    // caption is centred in 100 to 144. In an item narrower than the arrow the marker starts at
    // m_rect.left and takes the whole width.
    if (m_pDef->isMenu) {
        // The drop-down marker at the right end, parted from the caption.
        const int markerLeft = std::max(m_rect.left, m_rect.right - static_cast<int>(m_dwArrowWidth));
        VerticalLine(dc, markerLeft, m_rect.top + 2, m_rect.bottom - 2, line);
        CRect marker(markerLeft, m_rect.top, m_rect.right, m_rect.bottom);
        const COLORREF old = dc->SetTextColor(CChartToolBar::kMarkerColour);
        dc->DrawText("▼", &marker, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        dc->SetTextColor(old);
        text.right = markerLeft;
    }
    const COLORREF old = dc->SetTextColor(Scheme(kTextSlot));
    dc->DrawText(m_pDef->caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->SetTextColor(old);
    VerticalLine(dc, m_rect.right - 1, m_rect.top, m_rect.bottom, line);
}

void CChartToolItem::OnClick(int x, int y)
{
    if (!m_bEnabled || m_rect.IsRectEmpty() || !m_pDef)
        return;
    // The bar passes a point inside m_rect, so from there a menu item opens its menu. A call with
    // a point outside sends the item's own command instead.
    if (!m_pDef->isMenu || !m_rect.PtInRect(CPoint(x, y))) {
        SendCommand(m_pView, m_pDef->commandId);
        return;
    }
    std::unique_ptr<CMenu> menu = m_pBar ? m_pBar->PrepareMenu(m_pDef->menuId) : nullptr;
    if (!menu) {
        ShowNotProvided(m_pDef->caption);
        return;
    }
    if (!m_pView || !m_pView->IsWindow())
        return;
    // x and y are client coordinates of the view, while TrackPopupMenu wants screen coordinates.
    CPoint at(x, y);
    m_pView->ClientToScreen(&at);
    // The chosen command comes back to the view as WM_COMMAND.
    menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, m_pView);
}

// Writes into the bar's copied row, so it has to run after m_pDef is set and before RecalcLayout
// reads the width.
void CWebUrlToolItem::Init()
{
    if (m_pDef)
        m_pDef->width = 300;
}

// ---------------------------------------------------------------- the bar

CChartToolBar::CChartToolBar() = default;

CChartToolBar::~CChartToolBar() = default;

void CChartToolBar::LoadItems(CWnd* view, CChartLogicView* logic)
{
    m_pView = view;
    m_pLogic = logic;
    m_items.clear();
    for (int i = 0; i < kChartToolDefCount; ++i) {
        m_defs[i] = ChartToolDefinitions()[i];
        // Items keep a pointer to this row. m_defs is a fixed array inside a bar that cannot be
        // copied, so the address holds as long as the bar lives.
        SChartToolDef& def = m_defs[i];
        std::unique_ptr<CChartToolItem> item;
        if (std::string(def.caption) == kWebUrlCaption)
            item = std::make_unique<CWebUrlToolItem>();
        else
            item = std::make_unique<CChartToolItem>();
        item->m_bEnabled = 1;
        item->m_pDef = &def;
        item->m_dwArrowWidth = kChartToolArrowWidth;
        item->m_pBar = this;
        item->m_pView = view;
        item->Init();
        m_items.push_back(std::move(item));
    }
    ReloadUserTools();
}

void CChartToolBar::ReloadUserTools()
{
    // Without a program list the copy is emptied, so no outdated tools stay on the bar. The new
    // tools need a RecalcLayout before they are drawn or clicked.
    if (const CAccelToolGroup* program = GetAccelToolGroup())
        m_userTools.CopyFrom(*program);
    else
        m_userTools.DeleteAll();
    // Set after the copy, so the tools ask this chart for their state whatever CopyFrom did.
    m_userTools.m_pChart = this;
}

bool CChartToolBar::IsIntraday() const
{
    return m_pLogic && m_pLogic->MainChart() && m_pLogic->MainChart()->IsRealMode();
}

// Just the two named modes can hide a tool; a tool with another mode value works on both chart
// kinds.
bool CChartToolBar::ToolHiddenOnChart(const CAccelToolItem& tool, bool intraday)
{
    return (tool.m_dwChartMode == CAccelToolItem::MODE_NOT_INTRADAY && intraday) ||
           (tool.m_dwChartMode == CAccelToolItem::MODE_INTRADAY_ONLY && !intraday);
}

void CChartToolBar::RecalcLayout()
{
    // The specs go in the order of m_items and m_userTools, and the layout's answers are read back
    // by the same index, so neither list may be reordered in between.
    std::vector<SChartToolItemSpec> items;
    for (const auto& item : m_items)
        items.push_back({item->m_bEnabled != 0, item->m_pDef && item->m_pDef->fixedWidth != 0,
                         item->m_pDef ? static_cast<int>(item->m_pDef->width) : 0});
    std::vector<SQuickToolSpec> tools;
    for (int i = 0; i < m_userTools.GetCount(); ++i) {
        const CAccelToolItem* tool = m_userTools.GetItem(i);
        tools.push_back({tool->m_bUseIcon != 0, tool->m_strShortName, tool->m_dwChartMode});
    }
    const SChartToolBarLayout layout = LayoutChartToolBar(m_rect, items, tools, IsIntraday());
    if (m_rect.IsRectEmpty() || m_items.empty())
        return;
    for (size_t i = 0; i < m_items.size(); ++i) {
        m_items[i]->m_rect = layout.items[i];
        if (!layout.items[i].IsRectEmpty())
            m_items[i]->OnLayout();
    }
    m_closeRect = layout.closeRect;
    m_infoRect = layout.infoRect;
    m_settingsRect = layout.settingsRect;
    for (int i = 0; i < m_userTools.GetCount(); ++i)
        m_userTools.GetItem(i)->m_rect = layout.tools[static_cast<size_t>(i)];
}

void CChartToolBar::Draw(CDC* dc)
{
    if (!dc || m_rect.IsRectEmpty())
        return;
    dc->FillSolidRect(m_rect, Scheme(kBackgroundSlot));
    const COLORREF line = Scheme(kLineSlot);
    DrawRectLines(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, FALSE, line, TRUE);
    // Transparent text keeps the background just filled; the former mode is put back at the end.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    for (const auto& item : m_items)
        item->Draw(dc);

    for (const CRect* square : {&m_settingsRect, &m_infoRect, &m_closeRect})
        if (!square->IsRectEmpty())
            VerticalLine(dc, square->left, square->top, square->bottom, line);
    if (!m_infoRect.IsRectEmpty()) {
        // Up while the chart shares the view with the other cells.
        const bool maximised = m_pLogic && m_pLogic->MainChart() &&
                               m_pLogic->GetMaximizedRegion() == m_pLogic->MainChart();
        DrawVertArrowBox(dc, m_infoRect, maximised ? FALSE : TRUE, Scheme(kTextSlot), 5);
    }
    if (!m_closeRect.IsRectEmpty())
        DrawCrossBox(dc, m_closeRect, Scheme(kTextSlot), 6);
    if (!m_settingsRect.IsRectEmpty()) {
        const COLORREF old = dc->SetTextColor(kSettingsColour);
        CRect r = m_settingsRect;
        dc->DrawText("设", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        dc->SetTextColor(old);
    }
    // The user's tools draw with this line pen selected, and it is deselected before it goes out
    // of scope.
    CPen pen(PS_SOLID, 1, line);
    CPen* oldPen = dc->SelectObject(&pen);
    for (int i = 0; i < m_userTools.GetCount(); ++i)
        m_userTools.GetItem(i)->Draw(dc);
    dc->SelectObject(oldPen);
    dc->SetBkMode(oldMode);
}

// The squares are tested first, then the user's tools. The fixed items have no tip and give an
// empty string.
std::string CChartToolBar::TipAt(int x, int y) const
{
    const CPoint p(x, y);
    if (m_closeRect.PtInRect(p))
        return "显示/关闭快速工具栏";
    if (m_infoRect.PtInRect(p))
        return "显示/隐藏证券信息";
    if (m_settingsRect.PtInRect(p))
        return "设置快速工具栏";
    for (int i = 0; i < m_userTools.GetCount(); ++i) {
        const CAccelToolItem* tool = m_userTools.GetItem(i);
        if (tool->m_rect.PtInRect(p))
            return tool->m_strDescription.empty() ? tool->m_strCaption : tool->m_strDescription;
    }
    return {};
}

bool CChartToolBar::OnMouseMove(UINT, int x, int y)
{
    if (!m_rect.PtInRect(CPoint(x, y)))
        return false;
    CQVTipWnd* tip = m_pLogic ? m_pLogic->TipWindow() : nullptr;
    const std::string text = TipAt(x, y);
    if (tip && !text.empty()) {
        tip->m_bEnabled = TRUE;
        tip->RequestTip(x, y, "", text);
    }
    return true;
}

bool CChartToolBar::OnLButtonDown(UINT, int x, int y)
{
    const CPoint p(x, y);
    if (!m_rect.PtInRect(p))
        return false;
    // Hidden before the click is acted on, because a menu or the settings dialog may hold control
    // until it closes.
    if (CQVTipWnd* tip = m_pLogic ? m_pLogic->TipWindow() : nullptr)
        tip->Hide();
    if (m_closeRect.PtInRect(p)) {
        SendCommand(m_pView, kCmdToggleBar);
        return true;
    }
    if (m_infoRect.PtInRect(p)) {
        SendCommand(m_pView, kCmdSecurityInfo);
        return true;
    }
    if (m_settingsRect.PtInRect(p)) {
        OpenSettings();
        return true;
    }
    for (const auto& item : m_items)
        if (item->m_rect.PtInRect(p)) {
            // Returning straight after OnClick keeps the loop off m_items once a command has run
            // that may have changed them.
            item->OnClick(x, y);
            return true;
        }
    for (int i = 0; i < m_userTools.GetCount(); ++i) {
        const CAccelToolItem* tool = m_userTools.GetItem(i);
        if (!tool->m_rect.PtInRect(p))
            continue;
        // A tool hidden on this chart kind swallows the click without sending its command.
        if (ToolHiddenOnChart(*tool, IsIntraday()))
            return true;
        SendCommand(tool->m_bRouteToFrame ? AfxGetMainWnd() : m_pView, tool->m_dwCommand);
        // Checked again because the command has already run and may have closed the view. The
        // repaint shows the tools' new switched-on state.
        if (m_pView && m_pView->IsWindow())
            m_pView->Invalidate(FALSE);
        return true;
    }
    return true;
}

void CChartToolBar::OpenSettings()
{
    CSetAccelToolsDlg dialog(m_pView);
    if (dialog.DoModal() != IDOK)
        return;
    // Every chart window takes the new tools and lays itself out again.
    if (m_pLogic)
        m_pLogic->ReloadQuickToolsEverywhere();
}

std::unique_ptr<CMenu> CChartToolBar::PrepareMenu(UINT menuId)
{
    return PrepareChartToolMenu(menuId, *this);
}

// ---- what the quick tools show as switched on

int CChartToolBar::CurrentDrawingTool() const
{
    return m_pLogic && m_pLogic->MainChart() ? m_pLogic->MainChart()->CurrentDrawingTool() : 0;
}

bool CChartToolBar::IsCrosshairOn() const
{
    return m_pLogic && m_pLogic->MainChart() && m_pLogic->MainChart()->CrosshairOn();
}

// Page cycling belongs to the logic view, so this answer needs no main chart.
bool CChartToolBar::IsAutoPageTurning() const
{
    return m_pLogic && m_pLogic->PageCycling();
}

bool CChartToolBar::IsPanMode() const
{
    return m_pLogic && m_pLogic->MainChart() && m_pLogic->MainChart()->PanMode();
}

bool CChartToolBar::IsMeasureMode() const
{
    return m_pLogic && m_pLogic->MainChart() && m_pLogic->MainChart()->MeasureMode();
}

// Comes from a free function and not from this bar's chart, so it is the same with or without a
// chart.
int CChartToolBar::ExRightsAdjustFlags() const
{
    return static_cast<int>(GetExRightsAdjustFlags());
}
