// The report grid's menus and commands: the field menu over the header row,
// the row menu over the list, and what their items do to the list, its block
// and its securities. Items whose features belong to windows not built yet
// say so.

#include "quotelists/ui/QVReportGridCtrl.h"

#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/ui/Clipboard.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Menu.h"
#include "platform/gui/WebUrlOpener.h"
#include "quotelists/ColumnChooser.h"
#include "quotelists/CustomIndexMenu.h"
#include "quotelists/FieldCatalog.h"
#include "quotelists/ui/CustomColHeadDlg.h"
#include "quotelists/ui/FilterCondDlg.h"
#include "quotelists/ui/NewsPageUrl.h"
#include "quotelists/ui/QuoteListWorkspaceLink.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesListCommands.h"
#include "securities/ui/BatchOperaDlg.h"
#include "securities/ui/BelongBlockDlg.h"
#include "securities/ui/BlockPickers.h"
#include "securities/ui/OftenBlockDlg.h"
#include "securities/ui/SecuritiesCommands.h"
#include "securities/ui/SecurityMarkMenu.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/document/MoraineDoc.h"

#include <QUrl>

#include <algorithm>
#include <set>

namespace {

constexpr const char kChooseSecurityFirst[] = "请先选中一只证券"; // 63600
constexpr const char kChooseSecurity[] = "请选择证券";             // 62444
constexpr const char kBatchQuestion[] =
    "选择批量操作方式\n\n选择[是]操作本报表所有品种,选择[否]仅操作本屏品种"; // 63689
constexpr const char kNoNewsPageBase[] = "尚未设置「大事要闻」的网页地址";
constexpr const char kNewsPageNotOpened[] = "「大事要闻」网页无法打开";
// OnMoveToTop sets this on a block after moving a member to its front.
constexpr uint16_t kBlockFlagPinned = 0x200;

// The grid as the batch dialog's source: the dialog's commands do what the
// same items of the row menu do.
class CGridBatchSource : public IBatchOperaSource {
public:
    explicit CGridBatchSource(CQVReportGridCtrl& grid) : m_grid(grid) {}
    void AddToChosenBlock(const std::vector<CSecurities*>& s) override { m_grid.AddToChosenBlock(s); }
    void AddToSelfSelected(const std::vector<CSecurities*>& s) override { CQVReportGridCtrl::AddToSelfSelected(s); }
    void RemoveFromCurrentBlock(const std::vector<CSecurities*>& s) override { m_grid.RemoveFromCurrentBlock(s); }
    void MarkSecurities(unsigned command, const std::vector<CSecurities*>& s) override
    {
        // Qualified because the bare name would call this override again without end; the grid's
        // function is static and needs no m_grid.
        CQVReportGridCtrl::MarkSecurities(command, s);
    }
    void ClearSecurityMarks(const std::vector<CSecurities*>& s) override { CQVReportGridCtrl::ClearSecurityMarks(s); }

private:
    // Borrowed, so the source must not outlive the grid. OnBatchOperation keeps it on its stack
    // for one modal run.
    CQVReportGridCtrl& m_grid;
};

// A cell's text on one line of the copy: its own tabs and line ends would
// start cells and rows that are not there.
std::string OneCell(std::string text)
{
    // One character becomes one space, so a carriage return and line feed pair leaves two spaces
    // and the length stays the same.
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return text;
}

// False for a null block and also while there is no block manager, so the row menu then shows the
// "设为常用板块" caption.
bool IsOftenBlock(const CSecBlock* block)
{
    const CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    return block && blocks && blocks->IndexOfOftenBlock(block) >= 0;
}

// Commands of windows that later parts of the program own: the frame's
// registry carries them out when one registered, else the user is told.
void RunOrNotProvided(UINT id, CSecurities* security, const char* name)
{
    // The security may be null for commands that need none, such as the rankings and browsing the
    // notes.
    if (!RunRegisteredSubsystemCommand(id, security))
        ShowNotProvided(name);
}

} // namespace

// ---- the menus ------------------------------------------------------------------------------

void CQVReportGridCtrl::OnContextMenu(CWnd*, CPoint screenPoint)
{
    // Hit testing needs client coordinates while the menu is placed in screen coordinates, so the
    // converted point is a copy.
    CPoint point = screenPoint;
    ScreenToClient(&point);
    if (point.y >= 0 && point.y < GetFixedRowHeight()) {
        // Over the header: the field menu for the column under the point;
        // right of the last column a pick adds a column at the end.
        const CCellID cell = GetCellFromPt(point);
        const int columns = m_data ? static_cast<int>(m_data->Columns().size()) : 0;
        // Grid column 0 holds the row positions, so data columns start at grid column 1. A click
        // on grid column 3 stores 2. A click on grid column 0 stores -1, which OnFieldCommand
        // ignores. With 5 columns, a click right of them stores 5, the place of a new last column.
        m_nCurrentColumn = cell.col >= 0 ? cell.col - 1 : columns;
        // TRUE adds the column commands below the field groups; FALSE builds the field model
        // without the pool fields.
        BuildFieldMenu(this, screenPoint.x, screenPoint.y, TRUE, FALSE);
        return;
    }
    const CSecBlock* block = m_data ? m_data->CurrentBlock() : nullptr;
    // Custom index lists are recognised by the name of their block and get a menu of their own
    // instead of the row menu.
    const ECustomIndexList indexes = block ? CustomIndexListOf(block->GetName()) : ECustomIndexList::None;
    // Kept in a member because the commands look at it after the menu has closed. It is null when
    // the point is on no security's row, and the handlers check for that.
    m_pClickedSecurity = GetRowSecurity(GetCellFromPt(point).row);
    m_menuPoint = point;
    CMenu menu;
    if (indexes != ECustomIndexList::None)
        BuildCustomIndexMenu(menu, indexes == ECustomIndexList::BlockIndexes);
    else
        BuildRowMenu(menu);
    // The pick returns to this window as a command and reaches OnGridCommand through OnCommand.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
}

void CQVReportGridCtrl::BuildRowMenu(CMenu& menu)
{
    CSecBlock* block = m_data ? m_data->CurrentBlock() : nullptr;
    // Decides three things below: the caption of the remove item, whether "置顶显示" is greyed, and
    // whether the news item is listed.
    const bool generated = block && block->HasFlags(BLOCK_FLAG_GENERATED);
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_GRID_OPEN, "打开");
    menu.AppendMenu(MF_STRING, ID_GRID_OPEN_NEW_WINDOW, "打开新窗口");
    menu.AppendMenu(MF_STRING, ID_GRID_BASE_INFO, "基本资料(F10)");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_GRID_SELECT_BLOCK, "选择板块");
    menu.AppendMenu(MF_STRING, ID_GRID_SELECT_OFTEN, "选择常用板块");
    menu.AppendMenu(MF_STRING, ID_GRID_BELONG_BLOCKS, "所属板块");
    // Both captions share one command id; the block's place in the often-used list only picks the
    // text.
    menu.AppendMenu(MF_STRING | (block ? 0 : MF_GRAYED), ID_GRID_TOGGLE_OFTEN,
                    IsOftenBlock(block) ? "取消常用板块" : "设为常用板块"); // 63656
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_GRID_ADD_TO_BLOCK, "加入板块");
    menu.AppendMenu(MF_STRING, ID_GRID_ADD_TO_SELF, "加入到自选股");
    // The generated flag is tested first, so a block with both flags offers removal from the
    // system. With no block the text falls through to the plain block caption, and the item is
    // greyed.
    const char* removeText = generated                                   ? "从系统中删除"   // 63314
                             : block && block->HasFlags(BLOCK_FLAG_SELF) ? "从自选股中删除" // 63316
                                                                         : "从板块中删除";  // 63315
    menu.AppendMenu(MF_STRING | (block ? 0 : MF_GRAYED), ID_GRID_REMOVE_FROM_BLOCK, removeText);
    menu.AppendMenu(MF_STRING | (SubsystemCommandEnabled(ID_GRID_ADD_TO_ALERT) ? 0 : MF_GRAYED), ID_GRID_ADD_TO_ALERT,
                    "加入到预警");
    CMenu marks;
    FillSecurityMarkMenu(marks);
    menu.AppendMenu(MF_POPUP, &marks, "标记证券");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_GRID_NEW_NOTE, "新增备忘录");
    menu.AppendMenu(MF_STRING, ID_GRID_BROWSE_NOTES, "浏览备忘录");
    menu.AppendMenu(MF_STRING | (GetMirrorSetting(SET_SHOW_MEMO) != 0 ? MF_CHECKED : 0), ID_GRID_SHOW_NOTES,
                    "显示备忘录");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_GRID_COPY, "复制数据");
    menu.AppendMenu(MF_STRING, ID_GRID_CANCEL_SORT, "取消排序(&ESC)");
    menu.AppendMenu(MF_STRING, ID_GRID_LOCATE, "定位证券(&F2)");
    menu.AppendMenu(MF_STRING | (m_bShowGridLines ? MF_CHECKED : 0), ID_GRID_GRID_LINES, "显示网格线");
    // The same condition as in OnMoveToTop, which checks it again before moving anything.
    menu.AppendMenu(MF_STRING | (block && !generated ? 0 : MF_GRAYED), ID_GRID_TO_TOP, "置顶显示");
    menu.AppendMenu(MF_STRING, ID_GRID_BATCH, "批量操作");
    // A generated block has no news page of its own.
    if (!generated)
        menu.AppendMenu(MF_STRING, ID_GRID_NEWS, "大事要闻");
    // Listed as the menu has always had it, with nothing behind it.
    menu.AppendMenu(MF_STRING | MF_GRAYED, ID_GRID_SMART_SCREEN, "智能筛选");
    if (m_data && m_data->IsRangeStatisticsPage())
        menu.AppendMenu(MF_STRING, ID_GRID_RANGE_STAT, "阶段统计...");
    CMenu ranking;
    ranking.CreatePopupMenu();
    const char* const rankingNames[] = {"上证A股", "上证B股", "深证A股", "深证B股", "沪深A股", "沪深B股", "沪深基金"};
    // The name is picked by the offset from ID_GRID_RANK_FIRST, so the id range must stay as long
    // as the array. An id added without a name would read past its end.
    for (UINT i = 0; i <= ID_GRID_RANK_LAST - ID_GRID_RANK_FIRST; ++i)
        ranking.AppendMenu(MF_STRING, ID_GRID_RANK_FIRST + i, rankingNames[i]);
    menu.AppendMenu(MF_POPUP, &ranking, "综合排名");
}

// Shows the field groups as submenus, with the fixed column commands under them when fromResource
// is set. The picked command goes to owner, which has to pass it on to this grid for the field to
// be applied.
void CQVReportGridCtrl::BuildFieldMenu(CWnd* owner, int x, int y, BOOL fromResource, BOOL withPoolFields)
{
    // The model stays in a member because OnFieldCommand translates the picked command id back to
    // a field with it. Rebuilding it differently between showing the menu and handling the pick
    // would select the wrong field.
    m_fieldMenu = BuildFieldMenuModel(GetFieldCatalog(), withPoolFields != FALSE);
    CMenu menu;
    menu.CreatePopupMenu();
    // The fixed items go in first, led by a separator. The groups are then inserted by position
    // from 0, which pushes them down: with two groups, the groups stand at 0 and 1 and the
    // separator at 2.
    if (fromResource) {
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, ID_GRID_FORMULA_COLUMN, "技术指标...");
        menu.AppendMenu(MF_STRING, ID_GRID_RECALCULATE, "刷新计算");
        menu.AppendMenu(MF_STRING, ID_GRID_CUSTOM_COLUMNS, "定制表头栏目");
        menu.AppendMenu(MF_STRING, ID_GRID_DEFAULT_COLUMNS, "恢复默认表头栏目");
        menu.AppendMenu(MF_STRING, ID_GRID_FILTER, "过滤条件...");
    }
    for (size_t g = 0; g < m_fieldMenu.groups.size(); ++g) {
        const SFieldMenuGroup& group = m_fieldMenu.groups[g];
        CMenu popup;
        popup.CreatePopupMenu();
        // MF_MENUBARBREAK starts a new menu column at this item, which splits a long group into
        // several columns.
        for (const SFieldMenuItem& item : group.items)
            popup.AppendMenu(MF_STRING | (item.columnBreak ? MF_MENUBARBREAK : 0), item.command, item.caption);
        menu.InsertMenu(static_cast<UINT>(g), MF_BYPOSITION | MF_POPUP, &popup, group.caption);
    }
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, owner);
}

// ---- the commands ---------------------------------------------------------------------------

BOOL CQVReportGridCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only the low word is the command id. An id the grid does not take goes on to the base class.
    if (OnGridCommand(LOWORD(wParam)))
        return TRUE;
    return CQVGridCtrlBase::OnCommand(wParam, lParam);
}

// Carries out one command id and returns TRUE when it was taken. FALSE lets OnCommand offer the id
// to the base class. The id ranges are handled before the switch, which deals with single ids.
BOOL CQVReportGridCtrl::OnGridCommand(UINT id)
{
    if (id >= ID_FIELD_MENU_FIRST && id <= ID_FIELD_MENU_LAST) {
        OnFieldCommand(id);
        return TRUE;
    }
    if (id >= ID_MARK_FIRST && id <= ID_MARK_CLEAR) {
        // Marks go to the selected cell range, unlike the block commands, which work on
        // SelectionOrFocus.
        const std::vector<CSecurities*> rows = SelectedRangeSecurities();
        // ID_MARK_CLEAR closes the accepted range but stands for no mark number, so it is split
        // off before MarkSecurities turns the id into one.
        id == ID_MARK_CLEAR ? ClearSecurityMarks(rows) : MarkSecurities(id, rows);
        return TRUE;
    }
    if (IsCustomIndexCommand(id)) {
        OnCustomIndexCommand(id);
        return TRUE;
    }
    if (id >= ID_GRID_RANK_FIRST && id <= ID_GRID_RANK_LAST) {
        RunOrNotProvided(id, nullptr, "综合排名");
        return TRUE;
    }
    CSecBlock* block = m_data ? m_data->CurrentBlock() : nullptr;
    switch (id) {
    case ID_GRID_OPEN:
        OpenFocusRow();
        return TRUE;
    case ID_GRID_OPEN_NEW_WINDOW: OnOpenInNewWindow(); return TRUE;
    case ID_GRID_BASE_INFO:
        if (CSecurities* security = GetFocusSecurity())
            RunOrNotProvided(id, security, "基本资料");
        else
            QVMessageBox(kChooseSecurityFirst, MB_OK | MB_ICONINFORMATION);
        return TRUE;
    case ID_GRID_SELECT_BLOCK: OnSelectBlock(false); return TRUE;
    case ID_GRID_SELECT_OFTEN: OnSelectBlock(true); return TRUE;
    case ID_GRID_BELONG_BLOCKS: {
        // The row under the menu wins over the focused row, which may be a different one.
        CSecurities* security = m_pClickedSecurity ? m_pClickedSecurity : GetFocusSecurity();
        if (!security)
            return FALSE; // the frame answers for a list without rows
        ShowBelongBlocks(security);
        return TRUE;
    }
    case ID_GRID_REMOVE_FROM_BLOCK: RemoveFromCurrentBlock(SelectionOrFocus()); return TRUE;
    case ID_GRID_TOGGLE_OFTEN:
        if (CSecBlockManager* blocks = CSecBlockManager::GetGlobal(); blocks && block)
            blocks->AddOftenBlockChecked(block);
        return TRUE;
    case ID_GRID_ADD_TO_BLOCK: {
        const std::vector<CSecurities*> chosen = SelectionOrFocus();
        // Checked before the dialog opens, so an empty choice is passed on unhandled and the user
        // is not asked for a block in vain.
        if (chosen.empty())
            return FALSE;
        AddToChosenBlock(chosen);
        return TRUE;
    }
    case ID_GRID_ADD_TO_SELF:
        if (SelectionOrFocus().empty())
            return FALSE;
        AddSelectionToSelfSelected();
        return TRUE;
    case ID_GRID_ADD_TO_ALERT: RunOrNotProvided(id, m_pClickedSecurity, "加入到预警"); return TRUE;
    case ID_GRID_NEW_NOTE: RunOrNotProvided(id, GetFocusSecurity(), "新增备忘录"); return TRUE;
    case ID_GRID_BROWSE_NOTES: RunOrNotProvided(id, nullptr, "浏览备忘录"); return TRUE;
    // Any nonzero value counts as on and becomes 0; 0 becomes 1.
    case ID_GRID_SHOW_NOTES:
        // The charts' memo marks follow the shared value.
        SetMirrorSetting(SET_SHOW_MEMO, GetMirrorSetting(SET_SHOW_MEMO) != 0 ? 0 : 1);
        RequestFill();
        return TRUE;
    case ID_GRID_COPY: OnCopyAllRows(); return TRUE;
    case ID_GRID_CANCEL_SORT:
        // Column 0 means unsorted, so a list that is already in its own order is not filled again.
        if (m_data && m_data->SortColumn() != 0) {
            m_data->SetSort(0, kSortAscending);
            RequestFill();
        }
        return TRUE;
    case ID_GRID_LOCATE: OnLocateSecurity(); return TRUE;
    case ID_GRID_GRID_LINES: ToggleGridLines(); return TRUE;
    case ID_GRID_TO_TOP: OnMoveToTop(); return TRUE;
    case ID_GRID_NEWS: OnNewsPage(); return TRUE;
    case ID_GRID_BATCH: OnBatchOperation(); return TRUE;
    case ID_GRID_FORMULA_COLUMN: OnChooseFormulaColumn(); return TRUE;
    // Asks for no fill here: the worker's progress and done messages ask for one as values arrive.
    case ID_GRID_RECALCULATE: RestartIndicatorSort(); return TRUE;
    case ID_GRID_CUSTOM_COLUMNS: OnCustomColumns(); return TRUE;
    case ID_GRID_DEFAULT_COLUMNS: OnDefaultColumns(); return TRUE;
    case ID_GRID_SMART_SCREEN: return TRUE; // greyed in the menu: no action
    case ID_GRID_RANGE_STAT: OnRangeStatistics(); return TRUE;
    case ID_GRID_FILTER: OnFilterCondition(); return TRUE;
    default: return FALSE;
    }
}

void CQVReportGridCtrl::OnFilterCondition()
{
    CFilterCondDlg dialog(this);
    // The column is the one OnContextMenu stored, so it can be -1 or one past the last column.
    dialog.SetColumn(this, m_nCurrentColumn);
    dialog.DoModal();
}

// The selected securities, or the focused one when nothing is selected. The result is empty when
// there is neither, and callers have to allow for that.
std::vector<CSecurities*> CQVReportGridCtrl::SelectionOrFocus() const
{
    std::vector<CSecurities*> chosen;
    GetSelectedSecurities(&chosen);
    if (chosen.empty())
        if (CSecurities* focus = GetFocusSecurity())
            chosen.push_back(focus);
    return chosen;
}

std::vector<CSecurities*> CQVReportGridCtrl::SelectedRangeSecurities() const
{
    // A range reaching past the loaded rows marks the loaded ones only.
    std::vector<CSecurities*> rows;
    const CellRange range = GetSelectedCellRange();
    // A negative first row means there is no selected range.
    if (range.minRow < 0)
        return SelectionOrFocus();
    // Fixed header rows are left out: with one fixed row, a range over rows 0 to 3 yields rows 1,
    // 2 and 3. Rows without a security are passed over.
    for (int row = std::max(range.minRow, GetFixedRowCount()); row <= range.maxRow; ++row)
        if (CSecurities* security = GetRowSecurity(row))
            rows.push_back(security);
    return rows;
}

// Tells the document's views about a change and asks this grid for a fill. The fill is asked for
// even when there is no document.
void CQVReportGridCtrl::NotifyAllViews()
{
    if (g_pMoraineDoc)
        g_pMoraineDoc->NotifyAllViews(true, false);
    RequestFill();
}

void CQVReportGridCtrl::OnOpenInNewWindow()
{
    // Only the row of the last context menu counts here; the focused row is not used as a
    // substitute.
    if (!m_pClickedSecurity) {
        QVMessageBox(kChooseSecurity, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m_data)
        m_data->OpenInNewWindow(m_pClickedSecurity);
}

void CQVReportGridCtrl::OnSelectBlock(bool oftenUsed)
{
    CSecBlock* chosen = nullptr;
    if (oftenUsed) {
        CSelectOftenBlockDlg dialog(this);
        if (dialog.DoModal() == IDOK)
            chosen = dialog.m_pChosen;
    } else {
        CSeleBlksTreeDlg dialog(this);
        if (dialog.DoModal() == IDOK)
            chosen = dialog.m_pChosen;
    }
    // A cancelled dialog leaves chosen null, and a list that cannot show the block returns false.
    // Either way the shown page stays as it is.
    if (chosen && m_data && m_data->ShowBlock(chosen)) {
        // A row number of the old block means nothing in the new one, so the list goes to its
        // first row.
        SetPendingRow(1);
        RequestFill();
    }
}

void CQVReportGridCtrl::OnMoveToTop()
{
    CSecBlock* block = m_data ? m_data->CurrentBlock() : nullptr;
    CSecurities* focus = GetFocusSecurity();
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    // Repeats the menu's condition, because a command id can reach this handler without the menu.
    // It also needs a focused row, which the menu does not check.
    if (!block || !focus || block->HasFlags(BLOCK_FLAG_GENERATED))
        return;
    // Place 0 is the front of the block. With a manager the move goes through it; without one the
    // block reorders its own members.
    if (blocks)
        blocks->MoveSecurityTo(block, focus, 0);
    else
        block->MoveMemberTo(focus, 0);
    block->SetFlags(kBlockFlagPinned);
    RequestFill();
}

// ---- blocks and marks --------------------------------------------------------------------

void CQVReportGridCtrl::AddToChosenBlock(const std::vector<CSecurities*>& securities)
{
    // The dialog opens on the list's own block.
    CSecBlock* chosen = AddSecuritiesToChosenBlock(securities, "加入板块", this, // 63099
                                                   m_data ? m_data->CurrentBlock() : nullptr);
    // After adding, the list switches to the block that was chosen. A null result leaves the
    // current block on screen, though the views are still notified.
    if (chosen && m_data)
        m_data->ShowBlock(chosen);
    NotifyAllViews();
}

// Static, so it can notify the document but cannot ask a grid for a fill.
// AddSelectionToSelfSelected and OnBatchOperation do that after calling it.
void CQVReportGridCtrl::AddToSelfSelected(const std::vector<CSecurities*>& securities)
{
    if (AddSecuritiesToSelfSelected(securities, false) && g_pMoraineDoc)
        g_pMoraineDoc->NotifyAllViews(true, false);
}

void CQVReportGridCtrl::AddSelectionToSelfSelected()
{
    AddToSelfSelected(SelectionOrFocus());
    RequestFill();
}

void CQVReportGridCtrl::RemoveFromCurrentBlock(const std::vector<CSecurities*>& securities)
{
    // The block is read from the list at this moment, so batch commands act on whatever block the
    // list shows when they run.
    CSecBlock* block = m_data ? m_data->CurrentBlock() : nullptr;
    if (securities.empty() || !block)
        return;
    // The shown rows may name securities that leave the program: none of them is kept.
    m_pClickedSecurity = nullptr;
    // The views are told only when the removal reports success; otherwise the grid keeps its page.
    if (RemoveSecuritiesFromBlock(block, securities, CSecBlockManager::GetGlobal()))
        NotifyAllViews();
}

void CQVReportGridCtrl::MarkSecurities(UINT command, const std::vector<CSecurities*>& securities)
{
    // ID_MARK_CLEAR and foreign ids are turned away here, since the subtraction below would make a
    // wrong mark number of them. This matters for the batch dialog, whose commands arrive without
    // passing OnGridCommand.
    if (command < ID_MARK_FIRST || command > ID_MARK_LAST)
        return;
    // Marks count from 0: ID_MARK_FIRST gives mark 0 and ID_MARK_FIRST + 2 gives mark 2.
    SetSecuritiesMark(static_cast<int>(command - ID_MARK_FIRST), securities);
    if (g_pMoraineDoc)
        g_pMoraineDoc->NotifyAllViews(true, false);
}

// Static like MarkSecurities, so it refreshes through the document and leaves a fill of a
// particular grid to the caller.
void CQVReportGridCtrl::ClearSecurityMarks(const std::vector<CSecurities*>& securities)
{
    ClearSecuritiesMark(securities);
    if (g_pMoraineDoc)
        g_pMoraineDoc->NotifyAllViews(true, false);
}

// ---- columns ------------------------------------------------------------------------------

void CQVReportGridCtrl::OnFieldCommand(UINT id)
{
    // Looks the id up in the model of the last menu built. A result of 0 means the id names no
    // field there, and nothing changes.
    const uint32_t field = FieldOfMenuCommand(m_fieldMenu, id);
    // The column is negative after a click on the position column, which has no field to replace.
    if (!field || !m_data || m_nCurrentColumn < 0)
        return;
    // An index equal to the number of columns adds a new one at the end. FollowFormulaColumns has
    // to come after this call, because it reads the page's fields afresh to see which formula
    // columns went or moved.
    m_data->SetColumnField(m_nCurrentColumn, field);
    FollowFormulaColumns();
    RequestFill();
}

void CQVReportGridCtrl::OnCustomColumns()
{
    if (!m_data)
        return;
    // Cancelling leaves the columns, the sort and the widths untouched. On OK the whole set of
    // columns is replaced by the chosen fields, in the dialog's order.
    CCustomColHeadDlg dialog(this);
    dialog.m_pGrid = this;
    if (dialog.DoModal() != IDOK)
        return;
    m_data->SetColumnFields(dialog.m_chosenIds);
    FollowFormulaColumns();
    // As a click on the header cell of the last left press; a press right
    // of the columns that are left sorts nothing.
    int column = std::max(m_pressCell.col, 0);
    // Grid columns count from 1 here, so the column count itself is still valid. With 5 chosen
    // fields, a press on column 5 sorts by it, while one on column 7 falls back to 0, which is no
    // sort.
    if (column > static_cast<int>(dialog.m_chosenIds.size()))
        column = 0;
    // The same column again turns the order round; a different one starts descending.
    if (m_data->SortColumn() == column)
        m_data->SetSort(column, m_data->SortOrder() == kSortAscending ? kSortDescending : kSortAscending);
    else
        m_data->SetSort(column, kSortDescending);
    // The widths were fitted to the columns just replaced, so they no longer count as fitted.
    m_bWidthsFitted = 0;
    SetPendingRow(1);
    RequestFill();
}

void CQVReportGridCtrl::OnDefaultColumns()
{
    if (!m_data)
        return;
    m_data->RestoreDefaultColumns();
    m_bWidthsFitted = 0;
    RequestFill();
}

// ---- copy, locate, news, batch ------------------------------------------------------------

std::string CQVReportGridCtrl::CopyAllRowsText()
{
    if (!m_data)
        return {};
    // The whole list is loaded into the same data object that holds the screen's page, so Rows()
    // then covers all rows. An empty list still asks for one row; if that load succeeds, the text
    // has the header line alone.
    const int rows = m_data->RowCount();
    if (!m_data->LoadRows(1, std::max(rows, 1), std::max(rows, 1)))
        return {};
    // The first cell of a line stands without a tab and each further one brings its own in front.
    // A row of two columns is thus position, tab, cell, tab, cell, line end.
    std::string text = "序号";
    // Captions are copied as shown, so the sorted column's includes its sort mark.
    for (const SReportGridColumn& column : m_data->Columns())
        text += "\t" + OneCell(column.caption);
    text += "\r\n";
    for (const SReportGridRow& row : m_data->Rows()) {
        text += std::to_string(row.position);
        for (const SReportGridCell& cell : row.cells)
            text += "\t" + OneCell(cell.text);
        text += "\r\n";
    }
    // The screen's page again.
    RequestFill();
    return text;
}

void CQVReportGridCtrl::OnCopyAllRows()
{
    const std::string text = CopyAllRowsText();
    // An empty text means nothing was loaded, and the clipboard keeps its contents.
    if (!text.empty())
        CopyTextToClipboard(text);
    Invalidate();
}

void CQVReportGridCtrl::OnLocateSecurity()
{
    IQuoteListWorkspaceLink* link = GetQuoteListWorkspaceLink();
    // Null covers a missing link, a closed wizard and a choice the wizard carried out itself; the
    // list then stays where it is.
    if (CSecurities* chosen = link ? link->PickSecurityWithWizard(this) : nullptr)
        LocateSecurity(chosen);
}

// Writes to url only on success, so a caller must not use it after false. False comes back without
// a block or when no address could be built from the base, the block's name and its members.
bool CQVReportGridCtrl::BuildNewsPageAddress(std::string* url) const
{
    CSecBlock* block = m_data ? m_data->CurrentBlock() : nullptr;
    QUrl address;
    if (!block || !BuildNewsPageUrl(NewsPageBase(), block->GetName(), block->Members(), &address))
        return false;
    *url = address.toString(QUrl::FullyEncoded).toStdString();
    return true;
}

void CQVReportGridCtrl::OnNewsPage()
{
    // Tested first, so that a failure below is not reported as a missing page address when the
    // list merely has no block.
    if (!m_data || !m_data->CurrentBlock())
        return;
    std::string url;
    if (!BuildNewsPageAddress(&url)) {
        QVMessageBox(kNoNewsPageBase, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!OpenWebUrl(url))
        QVMessageBox(kNewsPageNotOpened, MB_OK | MB_ICONWARNING);
}

void CQVReportGridCtrl::OnBatchOperation()
{
    if (!m_data || m_shown.empty())
        return;
    std::vector<CSecurities*> securities;
    // Yes takes the whole list, including rows not loaded; No takes the rows on screen; anything
    // else ends the command.
    switch (QVMessageBox(kBatchQuestion, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: securities = m_data->ListSecurities(); break;
    case IDNO:
        // A shown row can be without a security, and such rows are left out.
        for (const SShownRow& row : m_shown)
            if (row.security)
                securities.push_back(row.security);
        break;
    default: return; // closed without an answer
    }
    if (securities.empty())
        return;
    // Declared before the dialog, so it is destroyed after it: the dialog is given its address.
    CGridBatchSource source(*this);
    CBatchOperaDlg dialog(this);
    // The dialog works on its own vector, so commands that refill the grid and change m_shown do
    // not alter the choice half-way.
    dialog.m_securities = std::move(securities);
    dialog.m_pBlock = m_data->CurrentBlock();
    dialog.SetSource(CBatchOperaDlg::kSourceGrid, &source);
    dialog.DoModal();
    // The static mark and self-selected commands only notify the document, so the grid asks for
    // its own fill once the dialog has closed.
    RequestFill();
}
