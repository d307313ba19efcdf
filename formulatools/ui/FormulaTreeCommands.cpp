// The formula tree's menus and what their commands do to the formula tree.

#include "formulatools/FormulaCheckReport.h"
#include "formulatools/FormulaGroupMove.h"
#include "formulatools/FormulaEditPassword.h"
#include "formulatools/ui/FmlEditDlg.h"
#include "formulatools/ui/FmlExportDlg.h"
#include "formulatools/ui/FmlMoveToDlg.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "formulatools/ui/FormulaTreeCtrl.h"

#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "controls/ui/ConfirmDlg.h"
#include "controls/ui/ShowTextDlg.h"
#include "controls/ui/TextInputDlg.h"
#include "formula/FormulaClass.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Menu.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"

#include <QFont>
#include <QTreeWidget>

namespace {

// The tree has its own import id, 32805, which RunCommand turns into the frame's 32897, the id
// InstallFormulaTools registers. ID_FML_SORT is passed to the frame unchanged.
enum : UINT {
    ID_FML_NEW = 32808,
    ID_FML_EDIT = 32809,
    ID_FML_DELETE = 32810,
    ID_FML_EXPAND = 32882,
    ID_FML_COLLAPSE = 32883,
    ID_FML_RENAME_GROUP = 32884,
    ID_FML_IMPORT = 32805,
    ID_FML_EXPORT = 32806,
    ID_FML_FIND = 32885,
    ID_FML_CHECK = 23391,
    ID_FML_SCREEN = 32830,
    ID_FML_SHOW_ON_CHART = 32886,
    ID_FML_SORT = 32887,
    ID_FML_MOVE = 23055,
    ID_FML_DAY_COMMON = 23056,
    ID_FML_INTRADAY_COMMON = 23058,
    ID_COMP_NEW = 32888,
    ID_COMP_EDIT = 32889,
    ID_COMP_DELETE = 32890,
    ID_PATT_NEW = 32895,
    ID_PATT_EDIT = 23039,
    ID_PATT_DELETE = 23040,
    // The main frame's import and export commands.
    ID_FRAME_FORMULA_IMPORT = 32897,
};

// Each mode's command id is kFirstListModeCommand plus its number, so mode 2 gets
// kFirstListModeCommand + 2 and RunCommand finds the mode again by subtraction. The current mode
// carries the check mark.
void ListModeEntries(CMenu& menu, uint16_t current)
{
    for (int m = 0; m < kFormulaListModes; ++m)
        menu.AppendMenu(MF_STRING | (m == current ? MF_CHECKED : 0), kFirstListModeCommand + m, FormulaListModeCaption(m));
}

void Separator(CMenu& menu) { menu.AppendMenu(MF_SEPARATOR); }

UINT Grey(bool enabled) { return enabled ? MF_ENABLED : MF_GRAYED; }

} // namespace

// Fills the menu for the kind of item and returns false for a kind that has none, in which case
// the caller shows nothing. Entries that need an editable tree are greyed rather than left out, so
// a menu keeps its layout in every tree.
bool CFormulaTreeCtrl::BuildContextMenu(HTREEITEM item, CMenu& menu)
{
    const FormulaTreeItemKind kind = GetItemKind(item);
    menu.CreatePopupMenu();
    const bool editable = m_bEditable != 0;
    switch (kind) {
    case FTI_TOP:
        ListModeEntries(menu, m_wListMode);
        Separator(menu);
        menu.AppendMenu(MF_STRING, ID_FML_IMPORT, "导入公式");
        menu.AppendMenu(MF_STRING, ID_FML_EXPORT, "导出公式");
        Separator(menu);
        menu.AppendMenu(MF_STRING, ID_FML_FIND, "查找公式");
        return true;
    case FTI_CLASS:
        // Greyed on the same two conditions that make NewGroup return without doing anything: a
        // tree that is not editable, or a list not arranged by groups.
        menu.AppendMenu(MF_STRING | Grey(editable && m_bGroupBy), ID_FML_NEW, "新建公式组");
        menu.AppendMenu(MF_STRING, ID_FML_EXPAND, "完全展开");
        menu.AppendMenu(MF_STRING, ID_FML_COLLAPSE, "完全缩进");
        Separator(menu);
        ListModeEntries(menu, m_wListMode);
        Separator(menu);
        menu.AppendMenu(MF_STRING, ID_FML_IMPORT, "导入公式");
        menu.AppendMenu(MF_STRING, ID_FML_EXPORT, "导出公式");
        return true;
    case FTI_GROUP: {
        // Date items of list mode 4 are no groups to delete or rename.
        const bool changeable = editable && m_bGroupBy && GetItemText(item) != OtherGroupName();
        menu.AppendMenu(MF_STRING, ID_FML_NEW, "新建公式");
        menu.AppendMenu(MF_STRING | Grey(changeable), ID_FML_DELETE, "删除公式组");
        menu.AppendMenu(MF_STRING | Grey(changeable), ID_FML_RENAME_GROUP, "重命名公式组");
        Separator(menu);
        menu.AppendMenu(MF_STRING, ID_FML_IMPORT, "导入公式");
        menu.AppendMenu(MF_STRING, ID_FML_EXPORT, "导出公式");
        Separator(menu);
        ListModeEntries(menu, m_wListMode);
        Separator(menu);
        menu.AppendMenu(MF_STRING, ID_FML_FIND, "查找公式");
        return true;
    }
    case FTI_FORMULA: {
        const CFormulaObject* f = FormulaOf(item);
        // An item without a formula counts as no indicator, so sorting is greyed instead of
        // reading through a null pointer.
        const bool indicator = f && f->GetKind() == FML_KIND_INDICATOR;
        menu.AppendMenu(MF_STRING, ID_FML_NEW, "新建公式");
        menu.AppendMenu(MF_STRING, ID_FML_EDIT, "编辑公式");
        menu.AppendMenu(MF_STRING, ID_FML_DELETE, "删除公式");
        Separator(menu);
        menu.AppendMenu(MF_STRING | Grey(editable), ID_FML_SCREEN, "条件选股");
        menu.AppendMenu(MF_STRING, ID_FML_SHOW_ON_CHART, "系统指示");
        menu.AppendMenu(MF_STRING | Grey(editable && indicator), ID_FML_SORT, "指标排序");
        Separator(menu);
        menu.AppendMenu(MF_STRING, ID_FML_IMPORT, "导入公式");
        menu.AppendMenu(MF_STRING, ID_FML_EXPORT, "导出公式");
        menu.AppendMenu(MF_STRING, ID_FML_CHECK, "公式检测");
        Separator(menu);
        menu.AppendMenu(MF_STRING, ID_FML_MOVE, "转移到组");
        // The caption names what the click will do: a formula already in the day list is offered
        // its removal. ToggleCommonFormula reads the same flag and flips it.
        menu.AppendMenu(MF_STRING, ID_FML_DAY_COMMON, f && f->m_bInDayList ? "取消K线常用" : "设为K线常用");
        menu.AppendMenu(MF_STRING, ID_FML_INTRADAY_COMMON, f && f->m_bInIntradayList ? "取消分时常用" : "设为分时常用");
        menu.AppendMenu(MF_STRING, ID_FML_FIND, "查找公式");
        return true;
    }
    case FTI_COMPOSITE_SECTION: menu.AppendMenu(MF_STRING, ID_COMP_NEW, "新建组合条件"); return true;
    case FTI_COMPOSITE:
        menu.AppendMenu(MF_STRING, ID_COMP_NEW, "新建组合条件");
        menu.AppendMenu(MF_STRING, ID_COMP_EDIT, "编辑组合条件");
        menu.AppendMenu(MF_STRING, ID_COMP_DELETE, "删除组合条件");
        Separator(menu);
        menu.AppendMenu(MF_STRING | Grey(editable), ID_FML_SCREEN, "条件选股");
        menu.AppendMenu(MF_STRING, ID_FML_SHOW_ON_CHART, "系统指示");
        return true;
    case FTI_PATTERN_SECTION: menu.AppendMenu(MF_STRING, ID_PATT_NEW, "新建模式匹配"); return true;
    case FTI_PATTERN:
        menu.AppendMenu(MF_STRING, ID_PATT_NEW, "新建模式匹配");
        menu.AppendMenu(MF_STRING, ID_PATT_EDIT, "编辑模式匹配");
        menu.AppendMenu(MF_STRING, ID_PATT_DELETE, "删除模式匹配");
        Separator(menu);
        menu.AppendMenu(MF_STRING | Grey(editable), ID_FML_SCREEN, "条件选股");
        return true;
    default: return false;
    }
}

// Shows the menu and runs the choice directly: with TPM_RETURNCMD the chosen id comes back as the
// result instead of being posted as a command, and 0 means the menu was dismissed.
void CFormulaTreeCtrl::OnContextMenu(CWnd*, CPoint screenPoint)
{
    CPoint client = screenPoint;
    ScreenToClient(&client);
    HTREEITEM item = HitTest(client);
    // The item under the mouse is selected before the menu opens, because RunCommand works on the
    // selected item and not on the one that was clicked.
    if (item)
        SelectItem(item);
    CMenu menu;
    if (!BuildContextMenu(item, menu))
        return;
    const UINT id = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, screenPoint.x, screenPoint.y, this);
    if (id)
        RunCommand(id);
}

// The items are built with their states; nothing changes them when the menu opens.
void CFormulaTreeCtrl::OnUpdateCmdUI(CCmdUI*) {}

BOOL CFormulaTreeCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only the low word of wParam is the command id. An id that RunCommand does not know goes on
    // to the base class.
    if (RunCommand(LOWORD(wParam)))
        return TRUE;
    return CBaseTreeCtrl::OnCommand(wParam, lParam);
}

// The one place where commands are carried out, whether from the context menu, from a WM_COMMAND
// or from a double click. True means the id belongs to the tree, not that something was done: an
// edit with no formula selected still returns true, so the command goes no further. False is left
// for unknown ids.
bool CFormulaTreeCtrl::RunCommand(UINT id)
{
    HTREEITEM item = GetSelectedItem();
    const FormulaTreeItemKind kind = GetItemKind(item);
    // List modes form a half-open range of ids. With kFormulaListModes entries the last valid id
    // is kFirstListModeCommand + kFormulaListModes - 1.
    if (id >= kFirstListModeCommand && id < kFirstListModeCommand + kFormulaListModes) {
        SetListMode(static_cast<uint16_t>(id - kFirstListModeCommand));
        return true;
    }
    switch (id) {
    case ID_FML_EXPAND:
    case ID_FML_COLLAPSE: ExpandBelow(item, id == ID_FML_EXPAND); return true;
    // One id serves two menus: on a class it makes a group, on a group or a formula it makes a
    // formula. ID_FML_DELETE below is shared between groups and formulas in the same way.
    case ID_FML_NEW:
        if (kind == FTI_CLASS)
            NewGroup(item);
        else if (kind == FTI_GROUP || kind == FTI_FORMULA)
            NewFormula(item);
        return true;
    case ID_FML_EDIT:
        if (CFormulaObject* f = FormulaOf(item))
            EditFormula(f);
        return true;
    case ID_FML_DELETE:
        if (kind == FTI_GROUP)
            DeleteGroup(item);
        else if (kind == FTI_FORMULA)
            DeleteFormula(item);
        return true;
    case ID_FML_RENAME_GROUP: RenameGroup(item); return true;
    case ID_FML_MOVE: MoveFormula(item); return true;
    case ID_FML_DAY_COMMON:
    case ID_FML_INTRADAY_COMMON:
        if (CFormulaObject* f = FormulaOf(item))
            ToggleCommonFormula(f, id == ID_FML_DAY_COMMON ? 0 : 1);
        return true;
    case ID_FML_IMPORT:
        // The import belongs to the main frame, so the request is sent there under the frame's id.
        // The message about the missing feature appears only when there is no main window to ask.
        if (CWnd* frame = AfxGetMainWnd())
            frame->SendMessage(WM_COMMAND, ID_FRAME_FORMULA_IMPORT, 0);
        else
            SayNotAvailable("导入公式");
        return true;
    case ID_FML_EXPORT:
        // A group name is passed only when the list is arranged by groups and the item found is
        // really a group. For a formula in group X that is its parent's text, X; for a class the
        // name stays empty and the class index alone limits the export; the top item gives class
        // -1.
        if (CFormulaTree* tree = FormulaTree()) {
            // Of a group (a formula's own group), a class, or everything from the top item.
            HTREEITEM group = kind == FTI_FORMULA ? item->parent() : item;
            const bool byGroup = m_bGroupBy && group && GetItemKind(group) == FTI_GROUP;
            RunFormulaExportOf(*tree, kind == FTI_TOP ? -1 : ClassIndexOf(item), byGroup ? GetItemText(group) : "",
                               m_wListMode);
        }
        return true;
    case ID_FML_FIND: ShowSearch(); return true;
    case ID_FML_CHECK: ShowCheckReport(item); return true;
    case ID_FML_SCREEN:
        if (kind == FTI_PATTERN) {
            // The pattern's own screening: the design dialog in its screening mode.
            if (!FormulaToolServices().designPattern)
                SayNotAvailable("模式匹配选股");
            else if (m_pSelPattern)
                FormulaToolServices().designPattern(m_pSelPattern, true, this);
            return true;
        }
        // At most one of the two arguments is set, by the kind of the selected item. On any other
        // kind both are null and ScreenWithSelected returns at once.
        ScreenWithSelected(kind == FTI_FORMULA ? FormulaOf(item) : nullptr,
                           kind == FTI_COMPOSITE ? m_pSelComposite : nullptr);
        return true;
    case ID_FML_SHOW_ON_CHART: ShowSelectedOnChart(kind == FTI_FORMULA ? FormulaOf(item) : nullptr,
                                                   kind == FTI_COMPOSITE ? m_pSelComposite : nullptr);
        return true;
    case ID_FML_SORT:
        // Not the tree's: it goes up the command route, to the main frame.
        if (CWnd* frame = AfxGetMainWnd())
            frame->SendMessage(WM_COMMAND, ID_FML_SORT, 0);
        else
            SayNotAvailable("指标排序");
        return true;
    case ID_COMP_NEW:
    case ID_COMP_EDIT:
        // A new condition passes null to the dialog, while an edit needs a selected one and is
        // otherwise ignored. The tree is refilled only when the callback reports a changed store,
        // so a cancelled dialog keeps the items as they are.
        if (!FormulaToolServices().editComposite)
            SayNotAvailable(id == ID_COMP_NEW ? "新建组合条件" : "编辑组合条件");
        else if (id == ID_COMP_NEW || m_pSelComposite)
            if (FormulaToolServices().editComposite(id == ID_COMP_NEW ? nullptr : m_pSelComposite, this))
                Refill();
        return true;
    case ID_COMP_DELETE:
        if (!FormulaToolServices().deleteComposite)
            SayNotAvailable("删除组合条件");
        else if (m_pSelComposite && FormulaToolServices().deleteComposite(m_pSelComposite, this))
            Refill();
        return true;
    case ID_PATT_NEW:
    case ID_PATT_EDIT:
        // New and edit share the dialog as for composite conditions; the false argument opens it
        // for design, where the screening command above passes true.
        if (!FormulaToolServices().designPattern)
            SayNotAvailable(id == ID_PATT_NEW ? "新建模式匹配" : "编辑模式匹配");
        else if (id == ID_PATT_NEW || m_pSelPattern)
            if (FormulaToolServices().designPattern(id == ID_PATT_NEW ? nullptr : m_pSelPattern, false, this))
                Refill();
        return true;
    case ID_PATT_DELETE:
        if (!FormulaToolServices().deletePattern)
            SayNotAvailable("删除模式匹配");
        else if (m_pSelPattern && FormulaToolServices().deletePattern(m_pSelPattern, this))
            Refill();
        return true;
    default: return false;
    }
}

// Sets the item and its direct children only; deeper items keep their state. For a class with
// groups below it, that opens the class and every group in it. Painting is held back meanwhile so
// that the tree does not redraw for each item.
void CFormulaTreeCtrl::ExpandBelow(HTREEITEM item, bool expand)
{
    if (!item)
        return;
    GetTree()->setUpdatesEnabled(false);
    item->setExpanded(expand);
    for (int i = 0; i < item->childCount(); ++i)
        item->child(i)->setExpanded(expand);
    GetTree()->setUpdatesEnabled(true);
}

// The screening dialog of the main frame's "条件选股", given the formula or
// the composite condition.
void CFormulaTreeCtrl::ScreenWithSelected(CFormulaObject* formula, const void* composite)
{
    if (!formula && !composite)
        return;
    // An empty callback and one that returns false give the same message, so the user always hears
    // when the screening did not open.
    const auto& screen = FormulaToolServices().screenWith;
    if (!screen || !screen(formula, composite))
        SayNotAvailable("条件选股");
}

// The formula tested on the active chart, or the composite condition's
// screening marks on its price pane; a chart is opened when none is there.
void CFormulaTreeCtrl::ShowSelectedOnChart(CFormulaObject* formula, const void* composite)
{
    if (!formula && !composite)
        return;
    // Each step yields null when the one before it did, and the single test of view below covers
    // the whole chain. FrameOf is reached only with a window, which in turn exists only when frame
    // is not null.
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CLogicChildWindow* window = frame ? frame->GetOrOpenChartWindow(true) : nullptr;
    CViewFrame* viewFrame = window ? frame->FrameOf(window) : nullptr;
    auto* view = viewFrame ? dynamic_cast<CSecChartView*>(viewFrame->GetActiveView()) : nullptr;
    if (!view) {
        SayNotAvailable("系统指示");
        return;
    }
    // Exactly one path runs. When both arguments are given, the formula is shown and the composite
    // condition is ignored.
    if (formula)
        view->Logic().TestFormulaOnChart(formula, nullptr, nullptr);
    else
        view->Logic().ShowScreenTest(static_cast<const CComposeCondition*>(composite), -1, static_cast<uint32_t>(-1), -1.0f);
}

// A formula goes into the active chart when the tree is editable or serves as the chart picker. If
// no chart is active, or the tree is of another sort, the double click edits the formula instead.
// Composite conditions and patterns go through RunCommand and so use the selected item.
void CFormulaTreeCtrl::OnDoubleClick(HTREEITEM item)
{
    const FormulaTreeItemKind kind = GetItemKind(item);
    // From the manager or a chart's picker the formula goes into the active chart.
    if (kind == FTI_FORMULA && (m_bEditable || m_wTreeMode == kChartPickerTreeMode)) {
        // Once an active chart view is found the double click ends here, even when it has no main
        // chart; the editor is for the case without a chart view.
        if (auto* view = dynamic_cast<CSecChartView*>(ActiveViewOfKind(CWK_CHART))) {
            if (CMainChartWnd* chart = view->Logic().MainChart())
                chart->SetIndicator(FormulaOf(item), nullptr, false, nullptr, true);
            return;
        }
    }
    switch (kind) {
    case FTI_FORMULA:
        if (CFormulaObject* f = FormulaOf(item))
            EditFormula(f);
        break;
    case FTI_COMPOSITE: RunCommand(ID_COMP_EDIT); break;
    case FTI_PATTERN: RunCommand(ID_PATT_EDIT); break;
    default: break;
    }
}

// ---------------------------------------------------------------- formulas

bool ConfirmFormulaEdit(CFormulaObject& formula, CFormulaTree* tree)
{
    // The warning comes before the password, so a user who declines it is never asked for one. For
    // a formula that is not a system one the test stops at IsSystem and no question appears.
    if (formula.IsSystem() &&
        QVMessageBox("您要修改的是系统指标，建议不要随便修改算法\r\n是否继续", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    bool converted = false;
    // Only the result 1 lets the edit go on; every other value refuses it.
    if (CheckFormulaEditPassword(formula, true, &converted) != 1)
        return false;
    // An old lock word replaced by its hash goes into the formula's file.
    if (converted && tree)
        tree->SetModified(formula.IsSystem() ? 1 : 2);
    return true;
}

// Leads to one of two editors: the control's own dialogs when m_bModelessEditor is set, otherwise
// the editor behind the editFormula service. Both report back through OnFormulaSaved.
void CFormulaTreeCtrl::EditFormula(CFormulaObject* formula)
{
    if (!formula || !ConfirmFormulaEdit(*formula, FormulaTree()))
        return;
    if (m_bModelessEditor) {
        // An existing formula has no group or class to be entered under, so what the last
        // NewFormula noted is cleared.
        m_strNewFormulaParent.clear();
        m_nNewFormulaClass = -1;
        OpenEditorDialog(formula, false);
        return;
    }
    if (!FormulaToolServices().editFormula) {
        SayNotAvailable("修改公式");
        return;
    }
    m_strNewFormulaParent.clear();
    m_nNewFormulaClass = -1;
    FormulaToolServices().editFormula(formula, false, this);
}

// The new formula is held by m_pNewFormula and is not in the formula tree yet. It gets there in
// OnFormulaSaved, so closing the editor without saving leaves the tree unchanged.
void CFormulaTreeCtrl::NewFormula(HTREEITEM item)
{
    const int classIndex = ClassIndexOf(item);
    if (classIndex < 0 || classIndex >= CFormulaTree::kClassCount)
        return;
    // Checked before the formula is made, so that none is created when there is no editor to open
    // it in.
    if (!m_bModelessEditor && !FormulaToolServices().editFormula) {
        SayNotAvailable("新建公式");
        return;
    }
    HTREEITEM group = GetItemKind(item) == FTI_FORMULA ? item->parent() : item;
    m_pNewFormula.reset(CFormulaObject::NewOfKind(static_cast<uint32_t>(classIndex)));
    if (!m_pNewFormula)
        return;
    // On a formula item the new one joins that formula's group. In a list not arranged by groups
    // the parent item is no group, and the formula keeps the group it was made with.
    if (m_bGroupBy && group && GetItemKind(group) == FTI_GROUP)
        m_pNewFormula->m_strGroup = GetItemText(group);
    m_strNewFormulaParent = m_pNewFormula->m_strGroup;
    m_nNewFormulaClass = classIndex;
    if (m_bModelessEditor)
        OpenEditorDialog(m_pNewFormula.get(), true);
    else
        FormulaToolServices().editFormula(m_pNewFormula.get(), true, this);
}

// Looks only at editors marked open; a closed one is kept for reuse and may still refer to the
// formula it last showed.
CFmlEditDlg* CFormulaTreeCtrl::EditorOf(const CFormulaObject* formula) const
{
    for (const auto& [editor, open] : m_editors)
        if (open && editor->HoldsFormula(formula))
            return editor.get();
    return nullptr;
}

// Only clears the open mark. The dialog object stays in m_editors, where OpenEditorDialog takes it
// up for the next formula.
void CFormulaTreeCtrl::ReleaseEditor(CFmlEditDlg* editor)
{
    for (auto& [held, open] : m_editors)
        if (held.get() == editor)
            open = false;
}

void CFormulaTreeCtrl::OpenEditorDialog(CFormulaObject* formula, bool isNew)
{
    // A formula already open in an editor has that window brought forward, so the same object is
    // not edited in two places. A new formula skips the search.
    if (CFmlEditDlg* open = isNew ? nullptr : EditorOf(formula)) {
        open->ShowWindow(SW_RESTORE);
        open->BringWindowToTop();
        return;
    }
    CFmlEditDlg* editor = nullptr;
    // A closed editor is reused before another is made, so the list grows only to the largest
    // number open at one time. With two entries, one open and one closed, a third request for
    // another formula takes the closed one.
    for (auto& [held, open] : m_editors)
        if (!open) {
            editor = held.get();
            open = true;
            break;
        }
    if (!editor) {
        m_editors.emplace_back(std::make_unique<CFmlEditDlg>(this), true);
        editor = m_editors.back().first.get();
    }
    // The formula is set before the window is created, and again for a reused editor whose window
    // may still exist; in that case only ShowWindow is needed.
    editor->SetFormulaTree(FormulaTree());
    editor->SetFormula(formula, this, isNew ? TRUE : FALSE);
    // The tree's window owns it, so it takes input while the tree's dialog is modal.
    if (!editor->IsWindow())
        editor->CDialog::Create(IDD_FML_EDIT, this);
    editor->ShowWindow(SW_SHOWNORMAL);
    editor->BringWindowToTop();
}

// Called by an editor after a save. The order matters: a new formula has to enter the tree before
// the tree is marked and saved, and the items must be refilled before the formula's item can be
// selected. The other holders are told last, when the tree is complete.
void CFormulaTreeCtrl::OnFormulaSaved(CFormulaObject* formula)
{
    CFormulaTree* tree = FormulaTree();
    if (!tree || !formula)
        return;
    if (m_pNewFormula && formula == m_pNewFormula.get()) {
        // release() ends the control's ownership as the object goes to the tree. The pointer
        // formula still names the same object, so the calls below can go on using it.
        tree->AddFormula(m_pNewFormula.release(), m_nNewFormulaClass, false, false);
        m_nNewFormulaClass = -1;
    }
    tree->SetModified(formula->IsSystem() ? 1 : 2);
    tree->Save();
    Refill();
    SelectFormula(formula);
    if (FormulaToolServices().formulasChanged)
        FormulaToolServices().formulasChanged();
}

void CFormulaTreeCtrl::DeleteFormula(HTREEITEM item)
{
    CFormulaObject* f = FormulaOf(item);
    CFormulaTree* tree = FormulaTree();
    if (!f || !tree)
        return;
    if (QVMessageBox(Format("确定删除公式\"%s\"吗", f->m_strName.c_str()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The formula's kind serves as its class index here, just as NewFormula uses the class index
    // as the kind.
    tree->RemoveFormula(f, static_cast<int>(f->GetKind()));
    AfterFormulasChanged();
}

// Shared ending of the deletions. The items are rebuilt from the formula tree before the callback
// runs, so no item for a removed formula is left by the time the charts are told.
void CFormulaTreeCtrl::AfterFormulasChanged()
{
    if (CFormulaTree* tree = FormulaTree())
        tree->SetModified(0);
    Refill();
    // The holders let go of what left the tree before anything paints again.
    if (FormulaToolServices().formulasChanged)
        FormulaToolServices().formulasChanged();
}

// The value 0 for which means the day list and 1 the intraday list. The membership is read first
// and its opposite is set, so a second call undoes the first.
void CFormulaTreeCtrl::ToggleCommonFormula(CFormulaObject* formula, int which)
{
    CFormulaTree* tree = FormulaTree();
    if (!formula || !tree)
        return;
    const bool member = (which == 0 ? formula->m_bInDayList : formula->m_bInIntradayList) != 0;
    tree->SetCommonListMember(formula, !member, which, true);
    HTREEITEM item = FindFormulaItem(formula);
    if (!item)
        return;
    // In the list of common formulas an item stays while either flag is set. A formula in both
    // lists that leaves the day list keeps its item; when it leaves the intraday list as well, the
    // item goes.
    if (m_wListMode == FLM_COMMON && !formula->m_bInDayList && !formula->m_bInIntradayList) {
        DeleteItem(item);
        return;
    }
    // Only this item's text, colour and weight are renewed from the changed flags; without a
    // refill the selection and the expanded branches stay as they were.
    const SFormulaItemLook look = FormulaItemLook(*formula, m_crLeaf);
    item->setText(0, ToQString(look.text));
    item->setForeground(0, ToQColor(look.colour));
    QFont font = item->font(0);
    font.setBold(look.bold);
    item->setFont(0, font);
}

void CFormulaTreeCtrl::ShowCheckReport(HTREEITEM item)
{
    if (CFormulaObject* f = FormulaOf(item))
        QVMessageBox(BuildFormulaCheckReport(*f), MB_OK);
}

void CFormulaTreeCtrl::MoveFormula(HTREEITEM item)
{
    CFormulaObject* f = FormulaOf(item);
    CFormulaTree* tree = FormulaTree();
    if (!f || !tree)
        return;
    CFmlMoveToDlg dlg(this);
    dlg.SetFormulaTree(tree);
    dlg.SetFormula(f);
    // The dialog works on the tree it was given, so after OK the items here are out of step with
    // the groups until the refill.
    if (dlg.DoModal() == IDOK)
        Refill();
}

void CFormulaTreeCtrl::EditParamGuide()
{
    CFormulaObject* f = m_pSelFormula;
    // The text belongs to the selected formula; with a group, a composite condition or a pattern
    // selected there is nothing to edit.
    if (!f || m_wItemKind != FTI_FORMULA)
        return;
    CShowTextDlg dlg(this);
    dlg.m_strCaption = "参数向导";
    dlg.m_strText = f->m_strParamWizard;
    // A text of nothing but blanks is not taken over, so the old guide cannot be emptied this way;
    // any other text is stored without the blanks around it.
    if (dlg.DoModal() == IDOK && !Trim(dlg.m_strText).empty())
        f->m_strParamWizard = Trim(dlg.m_strText);
}

void CFormulaTreeCtrl::EditUsageNote()
{
    CFormulaObject* f = m_pSelFormula;
    if (!f || m_wItemKind != FTI_FORMULA)
        return;
    CShowTextDlg dlg(this);
    dlg.m_strCaption = Format("%s-公式用法注释", f->m_strName.c_str());
    dlg.m_strText = f->m_strUsage;
    // As with the parameter guide, a blank text leaves the old note in place.
    if (dlg.DoModal() == IDOK && !Trim(dlg.m_strText).empty())
        f->m_strUsage = Trim(dlg.m_strText);
}

// ---------------------------------------------------------------- groups

void CFormulaTreeCtrl::NewGroup(HTREEITEM kindItem)
{
    CFormulaTree* tree = FormulaTree();
    const int classIndex = ClassIndexOf(kindItem);
    CFormulaClass* cls = tree ? tree->GetClass(classIndex) : nullptr;
    // A missing tree gives a null class, so this one test also covers that case.
    if (!cls || !m_bEditable || !m_bGroupBy)
        return;
    CTextInputDlg dlg(this);
    dlg.m_strCaption = "新建公式组";
    dlg.m_strLabel = Format("在'%s'下新建公式组", cls->m_strCaption.c_str());
    dlg.m_strValue = "新组";
    if (dlg.DoModal() != IDOK)
        return;
    const std::string name = Trim(dlg.m_strValue);
    // An empty name, or one the class already has, ends the command without a message; names are
    // compared after trimming, so blanks around a name do not make it a new one.
    if (name.empty() || cls->IndexOfGroup(name) >= 0)
        return;
    tree->AddGroup(name, classIndex);
    // The item is built by hand instead of by a refill, so it needs the kind and class index in
    // its data, and the bold branch look, set here.
    HTREEITEM group = InsertItem(name, 29, 29, kindItem);
    group->setData(0, Qt::UserRole + 20, static_cast<int>(FTI_GROUP));
    group->setData(0, Qt::UserRole + 21, classIndex);
    QFont font = group->font(0);
    font.setBold(true);
    group->setFont(0, font);
    group->setForeground(0, ToQColor(m_crBranch));
    // In its place among the groups, by the GBK bytes of the names as the tree sorts them.
    kindItem->removeChild(group);
    // The new item was taken out first so that it is not compared with itself. With groups A and
    // C, a new B passes A, stops at C and goes in at position 1; when no name is greater, the loop
    // ends at childCount and it goes last.
    int at = 0;
    while (at < kindItem->childCount() && GbkCompare(GetItemText(kindItem->child(at)), name) <= 0)
        ++at;
    kindItem->insertChild(at, group);
    kindItem->setExpanded(true);
}

void CFormulaTreeCtrl::DeleteGroup(HTREEITEM item)
{
    CFormulaTree* tree = FormulaTree();
    const std::string name = GetItemText(item);
    const int classIndex = ClassIndexOf(item);
    // Tested here as well as in the menu, since the command can also arrive through OnCommand
    // without a menu having been opened. The group for formulas without one of their own cannot be
    // removed.
    if (!tree || !m_bEditable || name == OtherGroupName() || m_wListMode != FLM_BY_GROUP)
        return;
    CConfirmDlg dlg(this);
    dlg.SetMessage(Format("您要删除公式组\"%s\"，是否保留组内的公式?", name.c_str()));
    dlg.m_nButtonMask = CONFIRM_SHOW_YES | CONFIRM_SHOW_NO | CONFIRM_SHOW_CANCEL;
    dlg.m_bCustomCaptions = TRUE;
    dlg.m_strYesCaption = "保留公式";
    dlg.m_strNoCaption = "全部删除";
    const int answer = dlg.DoModal();
    // The last argument names the group that takes over the formulas: keeping them moves them to
    // OtherGroupName(), while the other button names no group and the formulas go too. Cancelling
    // or closing the dialog changes nothing.
    if (answer == IDYES)
        tree->RemoveGroup(name, classIndex, OtherGroupName());
    else if (answer == IDNO)
        tree->RemoveGroup(name, classIndex, std::string());
    else
        return;
    AfterFormulasChanged();
}

void CFormulaTreeCtrl::RenameGroup(HTREEITEM item)
{
    CFormulaTree* tree = FormulaTree();
    const std::string old = GetItemText(item);
    // The same limits as for deleting: an editable tree, the list by groups, and not the group
    // that OtherGroupName() names.
    if (!tree || !m_bEditable || old == OtherGroupName() || m_wListMode != FLM_BY_GROUP)
        return;
    CTextInputDlg dlg(this);
    dlg.m_strCaption = "修改公式组名称";
    dlg.m_strLabel = Format("公式组\"%s\"重命名为", old.c_str());
    dlg.m_strValue = old;
    if (dlg.DoModal() != IDOK)
        return;
    const std::string name = Trim(dlg.m_strValue);
    // Trimming comes first, so adding only blanks to the old name counts as no change.
    if (name.empty() || name == old)
        return;
    // The new name is the first argument and the old one the second. The class index is needed
    // because a group belongs to one class.
    tree->RenameGroup(name, old, ClassIndexOf(item));
    Refill();
}
