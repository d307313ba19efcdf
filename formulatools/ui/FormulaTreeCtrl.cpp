/*
 * Fills a Qt tree widget with formula items, tracks which one is selected, and steps or searches
 * through them. SetTreeMode and SetListMode store what to list and then call Refill, which empties
 * the tree, reports an empty selection and has FillTree turn the nodes from BuildFormulaTreeNodes
 * into items. Items carry a kind, a class index and a data pointer; OnSelChanged decodes these
 * into the selection members and then notifies the owner. m_bFilling mutes OnSelChanged while
 * items are deleted or added. Stepping and text search share WalkItems.
 */
#include "formulatools/ui/FormulaTreeCtrl.h"

#include "formula/FormulaClass.h"
#include "formula/FormulaTree.h"
#include "formulatools/ui/FmlEditDlg.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"

#include <QFont>
#include <QHeaderView>
#include <algorithm>
#include <functional>
#include <QKeySequence>
#include <QShortcut>
#include <QTreeWidget>

namespace {

// Data roles on column 0: the item kind here, the class index below. AddNodes writes both; an item
// inserted without them would read as 0 for each.
constexpr int kKindRole = Qt::UserRole + 20;
constexpr int kClassRole = Qt::UserRole + 21;

} // namespace

CFormulaTreeCtrl::CFormulaTreeCtrl() = default;

CFormulaTreeCtrl::~CFormulaTreeCtrl()
{
    // The editor dialogs are the tree's: they close with it, unsaved.
    for (auto& [editor, open] : m_editors)
        editor->DestroyDialog();
    m_editors.clear();
    // Refill on another tree also calls the registered main tree, so that pointer must not outlive
    // this object.
    if (FormulaToolServices().mainTree == this)
        FormulaToolServices().mainTree = nullptr;
}

CFormulaTree* CFormulaTreeCtrl::FormulaTree() const { return m_pTree ? m_pTree : FormulaToolServices().formulas; }

QWidget* CFormulaTreeCtrl::CreateWidget(QWidget* parent, Qt::WindowFlags flags)
{
    QWidget* w = CBaseTreeCtrl::CreateWidget(parent, flags);
    auto* tree = qobject_cast<QTreeWidget*>(w);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in viewport coordinates, hence the mapping through the viewport.
    // With the tree as context object, Qt drops the connection when the widget is destroyed.
    QObject::connect(tree, &QTreeWidget::customContextMenuRequested, tree, [this, tree](const QPoint& p) {
        OnContextMenu(this, FromQPoint(tree->viewport()->mapToGlobal(p)));
    });
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree,
                     [this](QTreeWidgetItem* item, int) { OnDoubleClick(item); });
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), tree);
    // Fires only while the focus is in the tree or a child of it, so other parts of the same
    // window keep their own Ctrl+F.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(find, &QShortcut::activated, tree, [this] { ShowSearch(); });
    return w;
}

BOOL CFormulaTreeCtrl::PreTranslateMessage(MSG* msg)
{
    // The same key for messages that arrive by this path instead of Qt's shortcut. GetKeyState is
    // negative while the key is held down.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == 'F' && GetKeyState(VK_CONTROL) < 0) {
        ShowSearch();
        return TRUE;
    }
    return CBaseTreeCtrl::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------- filling

void CFormulaTreeCtrl::SetTreeMode(uint16_t mode)
{
    m_bEditable = mode == kEditableTreeMode ? 1 : 0;
    // The new mask is derived from the current one, so the result can depend on modes set earlier.
    m_dwKindMask = ApplyTreeModeToMask(m_dwKindMask, mode);
    m_wTreeMode = mode;
    // Placeholders are made on first need and then kept, so their addresses stay the same across
    // refills. They must exist before the Refill below, because FillTree passes those addresses
    // on.
    if ((m_dwKindMask & FTM_FINANCE) && !m_pFinance) {
        m_pFinance = std::make_unique<CFormulaObject>();
        m_pFinance->m_dwKind = kFinancePlaceholderKind;
    }
    if ((m_dwKindMask & FTM_REALTIME) && !m_pRealtime) {
        m_pRealtime = std::make_unique<CFormulaObject>();
        m_pRealtime->m_dwKind = kRealtimePlaceholderKind;
    }
    // The fill copies the colours into the items, so they have to be chosen before Refill runs.
    if (m_bLightStyle) {
        m_crLeaf = RGB(48, 48, 48);
        m_crBranch = RGB(0, 0, 64);
    } else {
        m_crLeaf = RGB(192, 192, 192);
        m_crBranch = RGB(0, 192, 255);
        SetBackgroundColor(RGB(32, 32, 32));
        if (QTreeWidget* tree = GetTree()) { // the items are drawn on the view's base
            QPalette p = tree->palette();
            p.setColor(QPalette::Base, QColor(32, 32, 32));
            tree->setPalette(p);
        }
    }
    Refill();
}

void CFormulaTreeCtrl::SetListMode(uint16_t mode)
{
    // A mode out of range or already set changes nothing, so this call cannot be used to force a
    // refill.
    if (mode >= kFormulaListModes || mode == m_wListMode)
        return;
    // FindFormulaItem reads this mode to know how deep the formulas sit, so the mode and the items
    // must change together.
    m_wListMode = mode;
    m_bGroupBy = mode == FLM_BY_GROUP ? 1 : 0;
    Refill();
}

void CFormulaTreeCtrl::AddNodes(const SFormulaTreeNode& node, HTREEITEM parent)
{
    // Depth first: the item, then its children below it. When the insert fails, the node's whole
    // subtree is left out.
    HTREEITEM item = InsertItem(node.text, node.image, node.image, parent);
    if (!item)
        return;
    item->setData(0, kKindRole, static_cast<int>(node.kind));
    item->setData(0, kClassRole, node.classIndex);
    // What the pointer refers to depends on the kind stored above, so check the kind before
    // casting it back.
    SetItemData(item, reinterpret_cast<std::uintptr_t>(node.data));
    item->setForeground(0, ToQColor(node.colour));
    item->setToolTip(0, ToQString(node.text));
    if (node.bold) {
        QFont font = item->font(0);
        font.setBold(true);
        item->setFont(0, font);
    }
    for (const SFormulaTreeNode& child : node.children)
        AddNodes(child, item);
    item->setExpanded(node.expanded);
}

namespace {

// Every formula of the tree by address, class, group and name: what a fill
// shows of it.
std::string FormulaTreeContents(const CFormulaTree* tree)
{
    // A formula of class 1, group "G" and name "N" adds its pointer bytes, then 1, \x01, G, \x01,
    // N, \x02. The separators keep group "AB" with name "C" apart from group "A" with name "BC". A
    // change inside a formula that leaves these four alone does not show up here. A null tree
    // gives an empty text.
    std::string text;
    for (int c = 0; tree && c < 4; ++c)
        if (const CFormulaClass* cls = tree->GetClass(c))
            for (int i = 0; i < cls->GetCount(); ++i)
                if (const CFormulaObject* f = cls->GetFormula(i)) {
                    text.append(reinterpret_cast<const char*>(&f), sizeof f);
                    text += std::to_string(c) + '\x01' + f->m_strGroup + '\x01' + f->m_strName + '\x02';
                }
    return text;
}

} // namespace

void CFormulaTreeCtrl::FillTree()
{
    CFormulaTree* tree = FormulaTree();
    if (!tree || !GetTree())
        return;
    // A narrow tree scrolls sideways rather than cut a formula's name.
    QTreeWidget* widget = GetTree();
    widget->setTextElideMode(Qt::ElideNone);
    // A stretched last section overrides its resize mode, and column 0 is the last one, so
    // stretching must be off for ResizeToContents to work.
    widget->header()->setStretchLastSection(false);
    widget->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    SFormulaTreeFill fill;
    fill.mask = m_dwKindMask;
    fill.listMode = m_wListMode;
    fill.treeMode = m_wTreeMode;
    fill.editable = m_bEditable != 0;
    fill.leafColour = m_crLeaf;
    fill.branchColour = m_crBranch;
    fill.financePlaceholder = m_pFinance.get();
    fill.realtimePlaceholder = m_pRealtime.get();
    // Both list services are optional; without one, its list in the fill stays as constructed.
    if (FormulaToolServices().listComposites)
        fill.composites = FormulaToolServices().listComposites();
    if (FormulaToolServices().listPatterns)
        fill.patterns = FormulaToolServices().listPatterns();
    const SFormulaTreeNode top = BuildFormulaTreeNodes(*tree, fill);
    // Taken from the same tree as the nodes, for RefillIfChanged to compare against later.
    m_strFilledWith = FormulaTreeContents(tree);
    // Selection changes raised while items go in are ignored, so the owner is not told about a
    // half-filled tree.
    m_bFilling = true;
    AddNodes(top, TVI_ROOT);
    m_bFilling = false;
}

void CFormulaTreeCtrl::Refill()
{
    if (QTreeWidget* tree = GetTree()) {
        tree->setUpdatesEnabled(false);
        // The flag covers the deletion only. The explicit OnSelChanged(nullptr) after it must get
        // through: it resets the selection members and gives the owner a single notice, which
        // arrives while the tree is still empty.
        m_bFilling = true;
        DeleteAllItems();
        m_bFilling = false;
        OnSelChanged(nullptr);
        FillTree();
        tree->setUpdatesEnabled(true);
    }
    // The test against this ends the recursion: the main tree's own Refill finds itself here and
    // goes no further.
    CFormulaTreeCtrl* main = FormulaToolServices().mainTree;
    if (main && main != this && main->IsWindow())
        main->Refill();
}

bool CFormulaTreeCtrl::RefillIfChanged()
{
    QTreeWidget* widget = GetTree();
    if (!widget || FormulaTreeContents(FormulaTree()) == m_strFilledWith)
        return false;
    // Must be read before OnSelChanged(nullptr) below clears it. Unlike Refill, this function
    // leaves the main tree alone.
    CFormulaObject* selected = SelectedFormula();
    widget->setUpdatesEnabled(false);
    m_bFilling = true;
    DeleteAllItems();
    m_bFilling = false;
    OnSelChanged(nullptr);
    FillTree();
    widget->setUpdatesEnabled(true);
    if (selected && FindFormulaItem(selected))
        SelectFormula(selected);
    return true;
}

void CFormulaTreeCtrl::CollapseKinds()
{
    HTREEITEM top = TopItem();
    if (!top)
        return;
    // Only class items directly below the top fold; the top item and the other branches keep their
    // state.
    for (int i = 0; i < top->childCount(); ++i)
        if (top->child(i)->data(0, kKindRole).toInt() == FTI_CLASS)
            top->child(i)->setExpanded(false);
}

HTREEITEM CFormulaTreeCtrl::TopItem() const
{
    QTreeWidget* tree = GetTree();
    return tree && tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
}

// ---------------------------------------------------------------- items

FormulaTreeItemKind CFormulaTreeCtrl::GetItemKind(HTREEITEM item)
{
    // Side effect: asking about an item that is not selected also replaces the text
    // SelectedItemText returns.
    m_strSelItemText = GetItemText(item);
    return item ? static_cast<FormulaTreeItemKind>(item->data(0, kKindRole).toInt()) : FTI_NONE;
}

CFormulaObject* CFormulaTreeCtrl::FormulaOf(HTREEITEM item) const
{
    // Composite and pattern items keep other pointers in the same item data, so only FTI_FORMULA
    // may be cast.
    if (!item || item->data(0, kKindRole).toInt() != FTI_FORMULA)
        return nullptr;
    return reinterpret_cast<CFormulaObject*>(GetItemData(item));
}

int CFormulaTreeCtrl::ClassIndexOf(HTREEITEM item) const { return item ? item->data(0, kClassRole).toInt() : -1; }

HTREEITEM CFormulaTreeCtrl::FindFormulaItem(const CFormulaObject* formula) const
{
    HTREEITEM top = TopItem();
    if (!formula || !top)
        return nullptr;
    // These two list modes put a level of folders between class and formulas, so the formulas are
    // grandchildren of the class item; in other modes they are its direct children.
    const bool grouped = m_wListMode == FLM_BY_GROUP || m_wListMode == FLM_BY_DATE;
    for (int k = 0; k < top->childCount(); ++k) {
        HTREEITEM kind = top->child(k);
        if (kind->data(0, kKindRole).toInt() != FTI_CLASS || ClassIndexOf(kind) != static_cast<int>(formula->GetKind()))
            continue;
        for (int i = 0; i < kind->childCount(); ++i) {
            HTREEITEM child = kind->child(i);
            if (!grouped) {
                if (FormulaOf(child) == formula)
                    return child;
                continue;
            }
            for (int j = 0; j < child->childCount(); ++j)
                if (FormulaOf(child->child(j)) == formula)
                    return child->child(j);
        }
    }
    return nullptr;
}

BOOL CFormulaTreeCtrl::SelectFormula(const CFormulaObject* formula)
{
    HTREEITEM item = FindFormulaItem(formula);
    // A formula the tree does not list leaves the selection as it was.
    if (!item)
        return FALSE;
    SelectItem(item);
    GetTree()->scrollToItem(item);
    return TRUE;
}

void CFormulaTreeCtrl::SetCurrentFormula(CFormulaObject* formula)
{
    // Remembered even when the tree does not show the formula.
    m_pCurrentFormula = formula;
    SelectFormula(formula);
}

void CFormulaTreeCtrl::OnSelChanged(HTREEITEM item)
{
    if (m_bFilling)
        return;
    // Has to be saved before the next line replaces it.
    m_wPrevItemKind = m_wItemKind;
    m_wItemKind = GetItemKind(item);
    // All three are cleared first, so at most one is set afterwards and nothing remains from the
    // previous item.
    m_pSelFormula = nullptr;
    m_pSelComposite = nullptr;
    m_pSelPattern = nullptr;
    const void* data = item ? reinterpret_cast<const void*>(GetItemData(item)) : nullptr;
    int formulaKind = -1;
    switch (m_wItemKind) {
    case FTI_FORMULA:
        m_pSelFormula = FormulaOf(item);
        formulaKind = m_pSelFormula ? static_cast<int>(m_pSelFormula->GetKind()) : -1;
        break;
    // The placeholders come from the members, not from the item data.
    case FTI_FINANCE: m_pSelFormula = m_pFinance.get(); break;
    case FTI_REALTIME: m_pSelFormula = m_pRealtime.get(); break;
    case FTI_COMPOSITE: m_pSelComposite = data; break;
    case FTI_PATTERN: m_pSelPattern = data; break;
    default: break;
    }
    m_nSelCondKind = ConditionKindOfItem(m_wItemKind, ClassIndexOf(item), formulaKind);
    // Sent last, because the owner reads the members above while SendMessage is still running.
    if (m_pOwner && m_pOwner->IsWindow())
        m_pOwner->SendMessage(WM_FORMULA_TREE_SELCHANGED, 0, 0);
}

// ---------------------------------------------------------------- stepping and search

namespace {

void Flatten(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& out)
{
    // Parents go before their children, which is the order of a fully expanded tree. Items in
    // collapsed branches are included, so steps and searches reach them too.
    out.push_back(item);
    for (int i = 0; i < item->childCount(); ++i)
        Flatten(item->child(i), out);
}

} // namespace

// Walks the items in display order from the caret, wrapping at the ends;
// each wrap and each visit of the top item is one pass, and after two the
// walk gives up. Null then.
HTREEITEM CFormulaTreeCtrl::StepFormula(HTREEITEM from, bool forward, bool composites) const
{
    return WalkItems(from, forward, [composites](HTREEITEM item) {
        const int kind = item->data(0, kKindRole).toInt();
        return kind == FTI_FORMULA || (composites && kind == FTI_COMPOSITE);
    });
}

HTREEITEM CFormulaTreeCtrl::WalkItems(HTREEITEM from, bool forward, const std::function<bool(HTREEITEM)>& wanted) const
{
    HTREEITEM top = TopItem();
    if (!top)
        return nullptr;
    std::vector<QTreeWidgetItem*> items;
    Flatten(top, items);
    const int n = static_cast<int>(items.size());
    int at = 0;
    if (from) {
        const auto it = std::find(items.begin(), items.end(), from);
        // A start item that is not in the tree counts as position 0, the top item.
        at = it == items.end() ? 0 : static_cast<int>(it - items.begin());
    }
    if (!forward && at == 0) {
        // Backwards from nowhere or the top: from the last formula on.
        at = n;
        // The loop below steps before it tests, so the start is one past the last formula: with
        // that formula at index 7, at becomes 8 and index 7 is tested first. With no formula at
        // all, the walk starts from the end.
        for (int i = n - 1; i >= 0; --i)
            if (items[static_cast<size_t>(i)]->data(0, kKindRole).toInt() == FTI_FORMULA) {
                at = i + 1;
                break;
            }
    }
    // Example with 5 items, starting at index 3. Forward tests 4, then 0 with passes at 2 (the
    // wrap and the top item), then 1 to 4; the next wrap makes it 4 and ends the walk. Backwards
    // tests 2, 1, 0 (1 pass), wraps to 4 (2 passes), goes on to 1 and ends at 0 with 3. The start
    // item is tested as well, so it is returned when it is the only match.
    int passes = 0;
    for (;;) {
        at += forward ? 1 : -1;
        if (at >= n) {
            at = 0;
            ++passes;
        } else if (at < 0) {
            at = n - 1;
            ++passes;
        }
        if (at == 0)
            ++passes;
        if (passes > 2)
            return nullptr;
        HTREEITEM item = items[static_cast<size_t>(at)];
        if (wanted(item))
            return item;
    }
}

HTREEITEM CFormulaTreeCtrl::SelectNextFormula()
{
    // Composite conditions count as stops too. Null means the tree has neither a formula nor a
    // composite.
    HTREEITEM found = StepFormula(GetSelectedItem(), true, true);
    if (found) {
        SelectItem(found);
        GetTree()->scrollToItem(found);
    }
    return found;
}

HTREEITEM CFormulaTreeCtrl::SelectPreviousFormula()
{
    HTREEITEM found = StepFormula(GetSelectedItem(), false, true);
    if (found) {
        SelectItem(found);
        GetTree()->scrollToItem(found);
    }
    return found;
}

void CFormulaTreeCtrl::FindFromSearchBox(const std::string& text, int direction)
{
    const QString wanted = ToQString(text);
    // The walk starts beside the selected item and each hit becomes the selection, so repeated
    // calls go from match to match and wrap around. Composites are not searched, and the message
    // appears only when no formula matches at all.
    HTREEITEM found = WalkItems(GetSelectedItem(), direction != 0, [&wanted](HTREEITEM item) {
        return item->data(0, kKindRole).toInt() == FTI_FORMULA && item->text(0).contains(wanted, Qt::CaseSensitive);
    });
    if (!found) {
        QVMessageBox("已完成查找", MB_OK | MB_ICONINFORMATION);
        return;
    }
    SelectItem(found);
    GetTree()->scrollToItem(found);
}

void CFormulaTreeCtrl::ShowSearch()
{
    // Made on first use with this tree as its search target, then reused.
    if (!m_pSearch)
        m_pSearch = std::make_unique<CSearchDlg>(this);
    if (m_pSearch->Create(FALSE))
        m_pSearch->ShowWindow(SW_RESTORE);
}
