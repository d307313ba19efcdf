// The star field's menu (508: sub-menu 0 in the star field window, 1 in a
// chart, with the chart's layout-cell menu) and its commands 23374-23381.

#include "analysis/StarFieldGroup.h"
#include "analysis/ui/StarFieldListDlg.h"
#include "analysis/ui/StarFieldRegion.h"
#include "analysis/ui/StarViewSetDlg.h"

#include "chartwindows/ui/ChartLogicView.h"
#include "controls/ui/TextInputDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Messages.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "resources/StringTable.h"
#include "securities/ui/SecuritiesCommands.h"

namespace {

// Builds the star field's context menu, runs the commands chosen from it, and ends a right-button
// drag either in a zoom or in that menu. A right release goes through ShowPopupMenu to
// OnContextMenu, which sends ids 23374 to 23381 to OnCommand and posts other ids to the owner
// window. Save works on the region's current definition, while open and settings put another one
// in its place through ApplyDefinition.
enum : UINT {
    kCmdNew = 23374, kCmdSave = 23375, kCmdOpen = 23376, kCmdCancelZoom = 23377, kCmdAddToBlock = 23378,
    kCmdAutoRefresh = 23379, kCmdFilter = 23380, kCmdSettings = 23381,
};
constexpr UINT kStarMenuId = 508;
constexpr UINT kLayoutCellMenuId = 367;
constexpr UINT kCmdRedesign = 23237;
constexpr unsigned kStringLayoutCell = 62901, kStringCancelDrag = 63700, kStringNamePrompt = 63650,
                   kStringSaveCaption = 63637, kStringOverwrite = 63652, kStringSaved = 62592;

void RegisterStarMenu()
{
    // The static initializer runs once, at the first context menu, so the resource is registered
    // before LoadMenu asks for it and is not registered again.
    static const bool done = [] {
        RegisterMenuResource(kStarMenuId, {
            {0, MF_POPUP, 0, "星空图"},
            {1, MF_STRING, kCmdCancelZoom, "取消放大"},
            {1, MF_STRING, kCmdAddToBlock, "加入到板块"},
            {1, MF_SEPARATOR, 0, ""},
            {1, MF_STRING, kCmdNew, "新建"},
            {1, MF_STRING, kCmdOpen, "打开"},
            {1, MF_STRING, kCmdSave, "保存"},
            {1, MF_SEPARATOR, 0, ""},
            {1, MF_STRING, kCmdAutoRefresh, "自动刷新"},
            {1, MF_STRING, kCmdFilter, "从结果中筛选"},
            {1, MF_SEPARATOR, 0, ""},
            {1, MF_STRING, kCmdSettings, "设       置"},
            {0, MF_POPUP, 0, "星空图"},
            {1, MF_STRING, kCmdCancelZoom, "取消放大"},
            {1, MF_STRING, kCmdAddToBlock, "加入到板块"},
            {1, MF_SEPARATOR, 0, ""},
            {1, MF_STRING, kCmdAutoRefresh, "自动刷新"},
            {1, MF_STRING, kCmdFilter, "从结果中筛选"},
            {1, MF_STRING, kCmdSettings, "设       置"},
        });
        return true;
    }();
    (void)done;
}

// The text box of a save's name: a name that cannot be one file name of the
// star-field folder (a separator, "..", a control character, nothing left
// after trimming) is refused there with a message and the box stays open,
// so no file outside the folder is ever written.
class CStarNameInputDlg : public CTextInputDlg {
public:
    using CTextInputDlg::CTextInputDlg;
    void OnOK() override
    {
        UpdateData(TRUE);
        const std::string name = Trim(m_strValue);
        if (!CStarFieldObj::IsFileName(name)) {
            QVMessageBox("星空图名称不能用作文件名，请换一个名称", MB_OK | MB_ICONWARNING);
            return;
        }
        // The trimmed name goes back into the control as well, so field and control agree when the
        // base class handles OK.
        m_strValue = name;
        UpdateData(FALSE);
        CTextInputDlg::OnOK();
    }
};

} // namespace

BOOL CStarFieldRegion::ShowPopupMenu(CWnd*, int x, int y)
{
    // The drag state must be read before the reset below, which ends the drag whichever way this
    // method returns.
    const bool rightDrag = m_bDragging && m_bRightDrag;
    const bool shown = rightDrag && m_bBandShown;
    m_bDragging = m_bBandShown = m_bRightDrag = false;
    m_band = {};
    HideTip();
    const CRect grown = PlotGrown();
    // A release more than 5 pixels outside the plot drops the band and opens no menu.
    if (x < grown.left || x > grown.right || y < grown.top || y > grown.bottom) {
        Invalidate();
        return FALSE;
    }
    m_ptEnd = ClampToPlot(x, y);
    // Only a right drag that showed a band and ended away from its anchor counts as a zoom; a
    // plain right click goes on to the menu. TRUE is returned even when the band is refused for
    // zooming, so such a drag does not open the menu.
    if (shown && m_ptEnd != m_ptAnchor) {
        if (ZoomStarPlotToBand(m_plot, {m_ptAnchor.x, m_ptAnchor.y}, {m_ptEnd.x, m_ptEnd.y})) {
            m_bZoomed = true;
            RecalcLayout();
            Refresh();
        }
        Invalidate();
        return TRUE;
    }
    Invalidate();
    OnContextMenu(0, x, y);
    return TRUE;
}

void CStarFieldRegion::OnRButtonUp(UINT, int x, int y)
{
    ShowPopupMenu(m_pOwner ? m_pOwner->GetOwnerWnd() : nullptr, x, y);
}

void CStarFieldRegion::OnContextMenu(UINT, int x, int y)
{
    RegisterStarMenu();
    CMenu resource;
    if (!resource.LoadMenu(kStarMenuId))
        return;
    const int which = m_bHostedInChart ? 1 : 0;
    CMenu* sub = resource.GetSubMenu(which);
    if (!sub)
        return;
    m_nLastMenu = which;
    CMenu menu;
    menu.CreatePopupMenu();
    // The items are copied into a fresh popup, so the check mark, the greying and the layout-cell
    // part below are applied to this copy.
    for (const MenuItem& item : sub->Items())
        menu.AppendMenu(item.flags, item.id, item.text);
    menu.CheckMenuItem(kCmdAutoRefresh, m_definition.m_bAutoRefresh ? MF_CHECKED : MF_UNCHECKED);
    menu.EnableMenuItem(kCmdCancelZoom, m_bZoomed ? MF_ENABLED : MF_GRAYED);
    // Blocks shown as points cannot be added to a block: AddToBlock goes on only for
    // STAR_POINTS_SECURITIES.
    menu.EnableMenuItem(kCmdAddToBlock, m_definition.m_wPointKind == STAR_POINTS_BLOCKS ? MF_GRAYED : MF_ENABLED);
    // Filtering the result is not settled: the item shows, greyed.
    menu.EnableMenuItem(kCmdFilter, MF_GRAYED);
    auto* chart = m_bHostedInChart ? dynamic_cast<CChartLogicView*>(m_pOwner) : nullptr;
    if (m_bHostedInChart) {
        CMenu cells;
        if (cells.LoadMenu(kLayoutCellMenuId))
            if (CMenu* first = cells.GetSubMenu(0))
                if (CMenu* cell = first->GetSubMenu(0)) {
                    // Only the text changes while a cell is being dragged; the id stays the same,
                    // so the owner gets the same command either way.
                    if (chart && chart->IsDraggingCell())
                        cell->ModifyMenu(kCmdRedesign, MF_BYCOMMAND | MF_STRING, kCmdRedesign,
                                         LoadResString(kStringCancelDrag));
                    menu.AppendMenu(MF_SEPARATOR);
                    const std::string caption = LoadResString(kStringLayoutCell);
                    menu.AppendMenu(MF_POPUP, cell, caption.empty() ? std::string("图形单元") : caption);
                }
    }
    CWnd* owner = m_pOwner ? m_pOwner->GetOwnerWnd() : nullptr;
    // The position is relative to the owner window, but TrackPopupMenu takes screen coordinates.
    CPoint screen(x, y);
    if (owner && owner->IsWindow())
        owner->ClientToScreen(&screen);
    // With TPM_RETURNCMD the chosen id comes back as the result, and 0 means the menu was closed
    // without a choice.
    const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, screen.x, screen.y, owner);
    if (chosen == 0)
        return;
    // The range test relies on the eight ids being consecutive: 23377 is handled here, while 23237
    // from the layout-cell menu lies outside and is posted.
    if (chosen >= kCmdNew && chosen <= kCmdSettings) {
        OnCommand(chosen);
        return;
    }
    // The layout-cell commands belong to the chart around the region.
    if (owner && owner->IsWindow())
        owner->PostMessage(WM_COMMAND, chosen, 0);
}

BOOL CStarFieldRegion::OnCommand(UINT id)
{
    switch (id) {
    case kCmdNew: NewDefinition(); break;
    case kCmdSave: SaveDefinition(); break;
    case kCmdOpen: OpenDefinition(); break;
    case kCmdCancelZoom: CancelZoom(); break;
    case kCmdAddToBlock: AddToBlock(); break;
    case kCmdAutoRefresh: ToggleAutoRefresh(); break;
    case kCmdSettings: EditSettings(); break;
    default: break;
    }
    return TRUE;
}

void CStarFieldRegion::NewDefinition()
{
    // The handler is a hook set elsewhere; with none set the command does nothing.
    if (NewStarFieldHandler())
        NewStarFieldHandler()();
}

// Offers the two axis captions joined by a hyphen and fills the name only after OK. The dialog has
// already refused unusable names; the check at the end makes the result itself depend on that
// rule, so true means the name can be a file name.
bool CStarFieldRegion::AskSaveName(std::string& name)
{
    CStarNameInputDlg dialog(m_pOwner ? m_pOwner->GetOwnerWnd() : nullptr);
    dialog.m_strLabel = LoadResString(kStringNamePrompt);
    dialog.m_strCaption = LoadResString(kStringSaveCaption);
    dialog.m_strValue = Format("%s-%s", m_strXCaption.c_str(), m_strYCaption.c_str());
    if (dialog.DoModal() != IDOK)
        return false;
    name = dialog.m_strValue;
    return CStarFieldObj::IsFileName(name);
}

void CStarFieldRegion::SaveDefinition()
{
    std::string name = m_definition.m_strName;
    // A name that cannot name a file (say, one read from someone else's
    // layout) is asked for again like a missing one.
    if (name.empty() || !CStarFieldObj::IsFileName(name))
        if (!AskSaveName(name))
            return;
    CStarFieldGroup* group = GetStarFieldGroup();
    // The question also comes when a definition is saved again under its own name, since the group
    // then holds that name too. Without a group nothing is asked.
    if (group && group->FindByName(name) &&
        QVMessageBox(Format(LoadResString(kStringOverwrite).c_str(), name.c_str()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // SaveToFile takes no name, so the definition must carry the new one before the call. On
    // failure the previous name goes back, so the region does not keep a name it was not saved
    // under.
    const std::string previous = m_definition.m_strName;
    m_definition.m_strName = name;
    if (!m_definition.SaveToFile()) {
        m_definition.m_strName = previous;
        QVMessageBox("星空图保存失败", MB_OK | MB_ICONWARNING);
        return;
    }
    // The group is updated only after the save has succeeded, so a failed save leaves its entry as
    // it was.
    if (group)
        group->AddOrUpdate(m_definition, true);
    Invalidate();
    QVMessageBox(LoadResString(kStringSaved), MB_OK | MB_ICONINFORMATION);
}

void CStarFieldRegion::OpenDefinition()
{
    CStarFieldListDlg dialog(GetStarFieldGroup(), m_pOwner ? m_pOwner->GetOwnerWnd() : nullptr);
    if (dialog.DoModal() != IDOK || !dialog.Chosen())
        return;
    ApplyDefinition(*dialog.Chosen());
}

void CStarFieldRegion::AddToBlock()
{
    if (m_definition.m_wPointKind != STAR_POINTS_SECURITIES || m_definition.m_points.empty())
        return;
    std::vector<CSecurities*> securities;
    securities.reserve(m_definition.m_points.size());
    // Points without a security are left out, so three points of which one is null pass two
    // securities on.
    for (const SStarPoint& p : m_definition.m_points)
        if (p.security)
            securities.push_back(p.security);
    AddSecuritiesToChosenBlock(securities, "加入到板块", m_pOwner ? m_pOwner->GetOwnerWnd() : nullptr);
}

void CStarFieldRegion::ToggleAutoRefresh()
{
    // The flag flips between 0 and 1 and the timer gets the new state at once, which keeps the two
    // in step.
    m_definition.m_bAutoRefresh = m_definition.m_bAutoRefresh ? 0 : 1;
    SetRefreshTimer(m_definition.m_bAutoRefresh != 0);
}

void CStarFieldRegion::EditSettings()
{
    // The dialog is given a pointer to this local copy, which is declared first and so outlives
    // it; cancelling leaves the current definition untouched.
    CStarFieldObj copy;
    copy.Copy(m_definition);
    CStarViewSetDlg dialog(m_pOwner ? m_pOwner->GetOwnerWnd() : nullptr);
    dialog.SetDefinition(&copy);
    if (dialog.DoModal() != IDOK)
        return;
    ApplyDefinition(copy);
}
