/*
 * Shows the drawing list as a tree and runs the commands of its context menu. Fill builds a root
 * and the children under it, and each child carries a bare pointer to its set, which SetOf reads
 * back for the commands that need one. A menu choice comes in through OnCommand and goes to
 * RunCommand. Commands that alter the list finish by rebuilding the items, because the old ones
 * may point at sets that are gone. The colours must be chosen by SetStyle before a fill, since
 * items are coloured as they are inserted.
 */
#include "drawings/ui/PaintObjTreeCtrl.h"

#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "controls/ui/ShowTextDlg.h"
#include "drawings/ChartPaintObj.h"
#include "drawings/DrawingTreeActions.h"
#include "drawings/PaintObjList.h"
#include "drawings/ui/DrawingFileCommands.h"
#include "drawings/ui/PaintObjExImDlg.h"
#include "formula/FormulaTree.h"
#include "platform/core/DataRoot.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "resources/StringTable.h"
#include "shell/ui/MainFrameServices.h"

#include <QTreeWidget>

namespace {

// Borrowed, never deleted here; the destructor clears it when the registered tree goes.
CPaintObjTreeCtrl* g_mainTree = nullptr;

constexpr UINT kIdsAskDeleteSet = 63261;  // "是否确定删除[%s]"
constexpr UINT kIdsAskDeleteAll = 63605;  // "是否删除系统中所有画线"
constexpr UINT kIdsStatistics = 63607;    // "画线统计"
constexpr int kColourBackground = 0, kColourChart = 14, kColourRoot = 15;
constexpr int kFileImage = 40, kSetImage = 36;
constexpr int kIndicatorClass = 0;
constexpr UINT kImportCommand = 22914; // the chart's "导入画线", the same import

void Decorate(HTREEITEM item, COLORREF colour, bool bold)
{
    item->setForeground(0, ToQColor(colour));
    QFont f = item->font(0);
    f.setBold(bold);
    item->setFont(0, f);
}

bool AskYes(const std::string& text)
{
    // Only the user's Yes changes the drawings.
    return QVMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

} // namespace

CPaintObjTreeCtrl::CPaintObjTreeCtrl(CPaintObjList* list) : m_pList(list) {}

CPaintObjTreeCtrl::~CPaintObjTreeCtrl()
{
    // Only the registered tree clears the pointer, so destroying another tree leaves the main one
    // registered.
    if (g_mainTree == this)
        g_mainTree = nullptr;
}

void CPaintObjTreeCtrl::SetMainTree(CPaintObjTreeCtrl* tree) { g_mainTree = tree; }
CPaintObjTreeCtrl* CPaintObjTreeCtrl::GetMainTree() { return g_mainTree; }

QWidget* CPaintObjTreeCtrl::CreateWidget(QWidget* parent, Qt::WindowFlags flags)
{
    QWidget* w = CBaseTreeCtrl::CreateWidget(parent, flags);
    auto* tree = qobject_cast<QTreeWidget*>(w);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree widget is the context of both connections, so Qt drops them with the widget. A
    // right click selects the item under it first, because the menu and its commands work on the
    // selected item. A click on empty space keeps the earlier selection.
    QObject::connect(tree, &QTreeWidget::customContextMenuRequested, tree, [this, tree](const QPoint& p) {
        if (QTreeWidgetItem* item = tree->itemAt(p))
            SelectItem(item);
        // Qt reports the point in viewport coordinates, while the popup menu is placed in screen
        // coordinates.
        OnContextMenu(this, FromQPoint(tree->viewport()->mapToGlobal(p)));
    });
    // A double click on the root also lands here; SetOf gives null for it and ShowChart returns.
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree,
                     [this](QTreeWidgetItem* item, int) { ShowChart(item); });
    return w;
}

void CPaintObjTreeCtrl::SetStyle(BOOL style)
{
    m_bStyle = style;
    // A nonzero style leaves the widget's palette as it is; the item colours below are taken for
    // either style.
    if (QTreeWidget* tree = GetTree(); tree && !style) {
        QPalette p = tree->palette();
        p.setColor(QPalette::Base, ToQColor(ChartColor(kColourBackground)));
        p.setColor(QPalette::Text, ToQColor(ChartColor(kColourChart)));
        tree->setPalette(p);
    }
    m_crChart = ChartColor(kColourChart);
    m_crRoot = ChartColor(kColourRoot);
    Fill();
}

// Only adds items and never removes old ones, so a tree that already has some must be emptied
// first, as RefillSelf does. Without a list the tree stays without a root, and AddChartItem then
// refuses to add.
void CPaintObjTreeCtrl::Fill()
{
    m_hRoot = nullptr;
    if (!m_pList)
        return;
    const std::string path = m_pList->GetPath().empty() ? m_pList->DefaultPath() : m_pList->GetPath();
    m_hRoot = InsertItem(PathForDisplay(path), kFileImage, kFileImage, TVI_ROOT);
    Decorate(m_hRoot, m_crRoot, true);
    // Sets without a security get no item, as there is no chart that ShowChart could open for
    // them.
    for (CChartPaintObj* set : m_pList->Charts())
        if (set->m_pSecurity)
            AddChartItem(set, FALSE);
    m_hRoot->setExpanded(true);
}

// Inserts one set under the root at its sorted place and returns the item, or null when there is
// no root or no set. The item is first appended, then taken out (removeChild does not delete it),
// so that the search compares the key with the other children only.
HTREEITEM CPaintObjTreeCtrl::AddChartItem(CChartPaintObj* set, BOOL expand)
{
    if (!m_hRoot || !set)
        return nullptr;
    const std::string key = set->GetKeyText();
    HTREEITEM item = InsertItem(key, kSetImage, kSetImage, m_hRoot);
    SetItemData(item, reinterpret_cast<std::uintptr_t>(set));
    Decorate(item, m_crChart, false);
    // In the byte order of the keys' GBK form, as the sets' names sort.
    m_hRoot->removeChild(item);
    int at = 0;
    // Stops at the first child with a greater key. With children 000001 and 600000, the key 300001
    // passes the first, stops at the second and goes in at index 1. Equal keys are passed too, so
    // a later duplicate follows the earlier one.
    while (at < m_hRoot->childCount() && GbkCompare(GetItemText(m_hRoot->child(at)), key) <= 0)
        ++at;
    m_hRoot->insertChild(at, item);
    if (expand)
        m_hRoot->setExpanded(true);
    return item;
}

// Repainting is held back while the items are deleted and rebuilt, so the empty state in between
// is not shown. Item pointers kept from before this call are invalid afterwards, and the selection
// is lost with them.
void CPaintObjTreeCtrl::RefillSelf()
{
    QTreeWidget* tree = GetTree();
    if (tree)
        tree->setUpdatesEnabled(false);
    DeleteAllItems();
    Fill();
    if (tree)
        tree->setUpdatesEnabled(true);
}

void CPaintObjTreeCtrl::RefreshAll()
{
    RefillSelf();
    if (g_mainTree && g_mainTree != this)
        g_mainTree->RefillSelf();
}

// The root is told apart by its handle, not by its data. The pointer is handed back unchecked, so
// it is good only as long as the set exists.
CChartPaintObj* CPaintObjTreeCtrl::SetOf(HTREEITEM item) const
{
    return item && item != m_hRoot ? reinterpret_cast<CChartPaintObj*>(GetItemData(item)) : nullptr;
}

// Opens the set's security at the set's period. For an empty key or "MAIN" that is all; any other
// key is looked up as an indicator, and when no formula of that name is found the chart just stays
// as opened.
void CPaintObjTreeCtrl::ShowChart(HTREEITEM item)
{
    CChartPaintObj* set = SetOf(item);
    IMainFrameServices* frame = GetMainFrameServices();
    if (!set || !set->m_pSecurity || !frame)
        return;
    IChartCycle* shown = frame->ShowSecurityInChart(set->m_pSecurity, 0, set->m_wPeriod, "", -1);
    auto* logic = dynamic_cast<CChartLogicView*>(shown);
    if (!logic || !logic->MainChart() || set->m_strKey.empty() || set->m_strKey == "MAIN")
        return;
    // The set belongs to an indicator pane: that indicator goes into the chart.
    const CFormulaTree* formulas = ChartWindowServices().formulas;
    if (CFormulaObject* formula = formulas ? formulas->FindFormula(set->m_strKey, kIndicatorClass) : nullptr)
        logic->MainChart()->SetIndicator(formula, nullptr, false, nullptr, true);
}

// With a set selected the text and the caption are for that set, the caption being the title, a
// hyphen and the set's key. With the root or nothing selected, set is null and the caption is the
// bare title. An empty text opens no dialog.
void CPaintObjTreeCtrl::ShowStatistics()
{
    if (!m_pList)
        return;
    CChartPaintObj* set = SetOf(GetSelectedItem());
    const std::string text = DrawingStatisticsText(*m_pList, set);
    if (text.empty())
        return;
    CShowTextDlg dlg(this);
    dlg.m_strText = text;
    dlg.m_bEditable = FALSE;
    dlg.m_strCaption = set ? LoadResString(kIdsStatistics) + "-" + set->GetKeyText() : LoadResString(kIdsStatistics);
    dlg.DoModal();
}

void CPaintObjTreeCtrl::DeleteDrawings()
{
    HTREEITEM item = GetSelectedItem();
    if (!m_pList || !item)
        return;
    if (CChartPaintObj* set = SetOf(item)) {
        if (!AskYes(Format(LoadResString(kIdsAskDeleteSet).c_str(), set->GetKeyText().c_str())))
            return;
        // The item goes before the set, so this tree holds no pointer to the set once it leaves
        // the list. The main tree, if it is another one, still has its own item and is refilled
        // afterwards.
        DeleteItem(item);
        RemoveDrawingSet(*m_pList, set);
        if (g_mainTree && g_mainTree != this)
            g_mainTree->RefillSelf();
        return;
    }
    // An item without a set may delete everything only if it really is the root.
    if (item != m_hRoot || !AskYes(LoadResString(kIdsAskDeleteAll)))
        return;
    RemoveAllDrawingSets(*m_pList);
    RefreshAll();
}

void CPaintObjTreeCtrl::ImportDrawings(BOOL)
{
    // A run that changed nothing leaves charts and trees alone.
    if (m_pList && RunDrawingFileCommand(*m_pList, kImportCommand, this, nullptr, 0))
        DrawingsReplaced();
}

void CPaintObjTreeCtrl::ExportDrawings(CChartPaintObj* preselected)
{
    if (!m_pList)
        return;
    CPaintObjExImDlg dlg(TRUE, this);
    dlg.m_pList = m_pList;
    dlg.m_pPreselected = preselected;
    dlg.DoModal();
}

void CPaintObjTreeCtrl::SaveAs()
{
    if (!m_pList)
        return;
    RunDrawingFileCommand(*m_pList, ID_SAVE_AS, this, nullptr, 0);
    // The root shows the file's path, which saving under another name can change, so the trees are
    // refilled whatever the command returned.
    RefreshAll();
}

BOOL CPaintObjTreeCtrl::ReloadDrawings(BOOL defaultFile)
{
    if (!m_pList)
        return FALSE;
    SDrawingFileOutcome outcome;
    const bool changed =
        RunDrawingFileCommand(*m_pList, defaultFile ? ID_DEFAULT_FILE : ID_OPEN_FILE, this, nullptr, 0, &outcome);
    if (changed)
        DrawingsReplaced();
    // The result follows the refusal, not the change: a run that changed nothing but was not
    // refused still gives TRUE.
    return outcome.refused ? FALSE : TRUE;
}

// Follows a replacement of the list's contents: the open charts are refreshed, then the trees. It
// uses m_pList unchecked, so callers test it first.
void CPaintObjTreeCtrl::DrawingsReplaced()
{
    m_pList->RefreshCharts(TRUE, TRUE);
    RefreshAll();
}

void CPaintObjTreeCtrl::BuildContextMenu(CMenu& menu)
{
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_VIEW, "查看(&V)");
    menu.AppendMenu(MF_STRING, ID_STATISTICS, "统计画线(&S)");
    menu.AppendMenu(MF_STRING, ID_DELETE, "删除画线(&D)");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_IMPORT, "导入画线(&I)");
    menu.AppendMenu(MF_STRING, ID_EXPORT, "导出画线(&E)");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_SAVE_AS, "另存为(&A)");
    menu.AppendMenu(MF_STRING, ID_OPEN_FILE, "打开文件(&O)");
    menu.AppendMenu(MF_STRING, ID_DEFAULT_FILE, "恢复默认(&Y)");
    if (!SetOf(GetSelectedItem()))
        menu.EnableMenuItem(ID_VIEW, MF_BYCOMMAND | MF_GRAYED);
}

void CPaintObjTreeCtrl::OnContextMenu(CWnd*, CPoint screenPoint)
{
    CMenu menu;
    BuildContextMenu(menu);
    // The choice is not returned here; it is sent to this window as a command and reaches
    // OnCommand.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
}

BOOL CPaintObjTreeCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (RunCommand(LOWORD(wParam)))
        return TRUE;
    return CBaseTreeCtrl::OnCommand(wParam, lParam);
}

// True means that the id belongs to the tree, not that something was done: a deletion the user
// declines still counts as handled and does not go on to the base class.
bool CPaintObjTreeCtrl::RunCommand(UINT id)
{
    switch (id) {
    case ID_VIEW: ShowChart(GetSelectedItem()); return true;
    case ID_STATISTICS: ShowStatistics(); return true;
    case ID_DELETE: DeleteDrawings(); return true;
    case ID_IMPORT: ImportDrawings(FALSE); return true;
    // On the root or with no selection this passes null, so the export dialog opens without a
    // preselected set.
    case ID_EXPORT: ExportDrawings(SetOf(GetSelectedItem())); return true;
    case ID_SAVE_AS: SaveAs(); return true;
    case ID_OPEN_FILE: ReloadDrawings(FALSE); return true;
    case ID_DEFAULT_FILE: ReloadDrawings(TRUE); return true;
    default: return false;
    }
}
