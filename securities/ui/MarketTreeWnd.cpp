/*
 * Shows the markets and blocks as a tree and turns selections, double clicks and menu commands
 * into messages or calls. Fill gets nested nodes from BuildMarketTreeNodes, and InsertNodes makes
 * items of them, storing raw market or block pointers and noting the top items in m_hTop. Later an
 * item is understood only by its place: its top item and its depth give the category and tell
 * whether its pointer is a block. Refresh and SetColorStyle throw all items away, so no item
 * handle may be kept across them. m_bFilling silences selection events while that happens.
 */
#include "securities/ui/MarketTreeWnd.h"

#include "controls/ui/DialogControls.h"
#include "foundation/profile/ColorSchemes.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/gui/QtConvert.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "securities/ui/OftenBlockDlg.h"
#include "securities/ui/SecuritiesWindowHooks.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Borrowed, not owned; the destructor clears it, so RefreshMainTree does not reach a tree that is
// gone.
CMarketTreeWnd* g_mainTree = nullptr;

// Scheme slots of the tree's colours: the background, the names and the labels.
constexpr int kSlotBackground = 0, kSlotChildText = 14, kSlotTopText = 15;

// A top item has depth 0, a market below it 1 and that market's kind block 2. Null also gives 0,
// so callers test for null first.
int DepthOf(HTREEITEM item)
{
    int depth = 0;
    for (HTREEITEM p = item ? item->parent() : nullptr; p; p = p->parent())
        ++depth;
    return depth;
}

HTREEITEM TopOf(HTREEITEM item)
{
    while (item && item->parent())
        item = item->parent();
    return item;
}

} // namespace

CMarketTreeWnd::CMarketTreeWnd() = default;

CMarketTreeWnd::~CMarketTreeWnd()
{
    if (g_mainTree == this)
        g_mainTree = nullptr;
}

void CMarketTreeWnd::SetSources(CSecuritiesList* list, CSecBlockManager* blocks)
{
    m_pList = list;
    m_pBlocks = blocks;
}

// Asked anew on each call, so a global manager made after this tree is still found. The result can
// be null, as can that of List, which falls back to this manager's list.
CSecBlockManager* CMarketTreeWnd::Blocks() const { return m_pBlocks ? m_pBlocks : CSecBlockManager::GetGlobal(); }

CSecuritiesList* CMarketTreeWnd::List() const
{
    if (m_pList)
        return m_pList;
    CSecBlockManager* blocks = Blocks();
    return blocks ? blocks->GetList() : nullptr;
}

BOOL CMarketTreeWnd::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    if (!CBaseTreeCtrl::Create(style, rect, parent, id))
        return FALSE;
    QTreeWidget* tree = GetTree();
    tree->setContextMenuPolicy(Qt::DefaultContextMenu);
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this] { OnDoubleClick(); });
    // Sets the colours and also does the first fill, so sources should be set before Create or be
    // followed by a Refresh.
    SetColorStyle(m_dwColorStyle);
    return TRUE;
}

CSecBlock* CMarketTreeWnd::EmbedInPicker(CWnd& dialog, UINT id)
{
    SetOwner(&dialog);
    SetOpenOnDoubleClick(0);
    if (Create(WS_CHILD | WS_VISIBLE, CRect(), &dialog, id))
        ReplaceDialogControl(dialog, id, *this);
    // Create has already filled the tree in its earlier style, and this call rebuilds every item.
    // The selection must therefore come last, or it would be lost. If Create failed there are no
    // items and SelectKind returns null.
    SetColorStyle(1);
    return SelectKind(1);
}

void CMarketTreeWnd::InsertNodes(const std::vector<SMarketTreeNode>& nodes, HTREEITEM parent, int topIndex)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        const SMarketTreeNode& node = nodes[i];
        HTREEITEM item = InsertItem(node.text, node.image, node.image, parent);
        if (!item)
            continue;
        // One data slot holds either kind of pointer with no mark of which; GetItemBlock works
        // that out from the item's place.
        if (node.market)
            SetItemData(item, reinterpret_cast<std::uintptr_t>(node.market));
        else if (node.block)
            SetItemData(item, reinterpret_cast<std::uintptr_t>(node.block));
        QFont font = item->font(0);
        font.setBold(node.bold);
        item->setFont(0, font);
        item->setForeground(0, ToQColor(parent ? m_crChildText : m_crTopText));
        const int top = parent ? topIndex : static_cast<int>(i);
        // A null parent means the top level, where the node's position is its slot in m_hTop and
        // later the index given to MarketTreeCategoryOf. Top nodes beyond the array get no slot
        // and classify as MTC_NONE.
        if (!parent && top < kMarketTreeTopNodes)
            m_hTop[top] = item;
        InsertNodes(node.children, item, top);
        item->setExpanded(node.expanded);
    }
}

// Adds to whatever the tree holds, so callers empty it first. The old top handles are cleared
// before inserting, as they may point to deleted items.
void CMarketTreeWnd::Fill()
{
    if (!GetTree())
        return;
    m_bFilling = true;
    std::fill(std::begin(m_hTop), std::end(m_hTop), nullptr);
    InsertNodes(BuildMarketTreeNodes(List(), Blocks()), TVI_ROOT, 0);
    m_bFilling = false;
}

void CMarketTreeWnd::Refresh()
{
    QTreeWidget* tree = GetTree();
    if (!tree)
        return;
    tree->setUpdatesEnabled(false);
    // Deleting items can move the current item and raise selection events for items on their way
    // out. With the flag set OnSelChanged ignores them, so the owner gets no message that its
    // selection is gone and must ask again.
    m_bFilling = true;
    DeleteAllItems();
    m_hSelected = nullptr;
    m_wSelectedCategory = 0;
    m_bFilling = false;
    Fill();
    tree->setUpdatesEnabled(true);
    // The main tree's own Refresh fails this test, so the call goes one level deep and stops.
    if (g_mainTree && g_mainTree != this)
        g_mainTree->Refresh();
}

void CMarketTreeWnd::SetColorStyle(uint32_t style)
{
    m_dwColorStyle = style;
    const COLORREF* colors = BuiltinSchemeColors(kBuiltinCurrentScheme);
    QTreeWidget* tree = GetTree();
    if (style == 0) {
        m_crChildText = colors[kSlotChildText];
        m_crTopText = colors[kSlotTopText];
        if (tree) {
            QPalette p = tree->palette();
            p.setColor(QPalette::Base, ToQColor(colors[kSlotBackground]));
            tree->setPalette(p);
        }
    } else {
        // Inside dialogs the tree keeps the light background: dark text, blue top nodes.
        m_crChildText = RGB(0, 0, 0);
        m_crTopText = RGB(0, 0, 160);
        // The window may have been made in the dark style first, and the
        // desktop's own palette may be dark: the text colours above need the
        // style's light ground, whatever the desktop's theme.
        if (tree)
            tree->setPalette(tree->style()->standardPalette());
    }
    // Text colours are stored in each item when it is inserted, so a new style shows only after a
    // rebuild.
    if (tree) {
        m_bFilling = true;
        DeleteAllItems();
        m_hSelected = nullptr;
        m_bFilling = false;
        Fill();
    }
}

// Also keeps the item's text for GetItemTextClassified, which is why it is not const; a null item
// leaves the earlier text. Empty slots of m_hTop cannot match, since the top of a real item is
// never null.
uint16_t CMarketTreeWnd::GetItemCategory(HTREEITEM item)
{
    if (!item)
        return MTC_NONE;
    m_strItemText = GetItemText(item);
    HTREEITEM top = TopOf(item);
    for (int i = 0; i < kMarketTreeTopNodes; ++i)
        if (m_hTop[i] == top)
            return MarketTreeCategoryOf(i, DepthOf(item));
    return MTC_NONE;
}

CSecBlock* CMarketTreeWnd::GetItemBlock(HTREEITEM item) const
{
    if (!item)
        return nullptr;
    const int depth = DepthOf(item);
    const HTREEITEM top = TopOf(item);
    // Markets carry a CSecMarket; only items below a market or outside "系统市场" carry blocks.
    if (top == m_hTop[MTC_SYSTEM_MARKETS] && depth != 2)
        return nullptr;
    return depth == 0 ? nullptr : reinterpret_cast<CSecBlock*>(GetItemData(item));
}

CSecBlock* CMarketTreeWnd::GetSelectedBlock() const
{
    return IsSecurityListCategory(m_wSelectedCategory) ? GetItemBlock(m_hSelected) : nullptr;
}

// Reads m_hTop, so the tree must be filled. With n = 1 it takes the second child of the first
// market; that child is at depth 2, where the data is a block, so the cast needs no further test.
CSecBlock* CMarketTreeWnd::SelectKind(int n)
{
    HTREEITEM markets = m_hTop[MTC_SYSTEM_MARKETS];
    if (!markets || markets->childCount() == 0 || n < 0)
        return nullptr;
    HTREEITEM market = markets->child(0);
    if (n >= market->childCount())
        return nullptr;
    HTREEITEM item = market->child(n);
    SelectItem(item);
    if (QTreeWidget* tree = GetTree())
        tree->scrollToItem(item);
    return reinterpret_cast<CSecBlock*>(GetItemData(item));
}

void CMarketTreeWnd::OnSelChanged(HTREEITEM item)
{
    if (m_bFilling)
        return;
    // Both fields are set before the message, because SendMessage runs the owner's handler at once
    // and it may call GetSelectedBlock.
    m_hSelected = item;
    m_wSelectedCategory = GetItemCategory(item);
    if (m_pOwner)
        m_pOwner->SendMessage(WM_MARKET_TREE_SELECTED, m_wSelectedCategory, 0);
}

// Works from the stored selection, which the first press of the double click has already set. When
// opening lists itself, the tree ignores labels and markets outside the security-list categories;
// otherwise the owner gets any category and has to sort them out.
void CMarketTreeWnd::OnDoubleClick()
{
    if (m_dwOpenOnDoubleClick == 1) {
        if (IsSecurityListCategory(m_wSelectedCategory))
            ShowBlockInQuoteList(GetItemBlock(m_hSelected));
    } else if (m_pOwner) {
        m_pOwner->SendMessage(WM_MARKET_TREE_DBLCLK, m_wSelectedCategory, 0);
    }
}

void CMarketTreeWnd::OnContextMenu(CWnd*, CPoint screenPoint)
{
    CPoint client = screenPoint;
    ScreenToClient(&client);
    HTREEITEM item = HitTest(client);
    if (!item)
        return;
    // The menu's commands act on the selected item, so the item under the pointer is selected
    // before the menu opens.
    SelectItem(item);
    ShowMenuAt(screenPoint, item);
}

void CMarketTreeWnd::ShowMenuAt(CPoint screenPoint, HTREEITEM item)
{
    const uint16_t category = GetItemCategory(item);
    CMenu menu;
    menu.CreatePopupMenu();
    switch (category) {
    case MTC_MARKET_KIND_BLOCK:
    case MTC_SYSTEM_BLOCK:
    case MTC_CUSTOM_INDEX:
    case MTC_KIND_BLOCK:
    case MTC_SELF_BLOCK: {
        CSecBlockManager* blocks = Blocks();
        CSecBlock* block = GetItemBlock(item);
        // Only the caption depends on this; both captions send ID_SET_OFTEN_BLOCK.
        const bool often = blocks && block && blocks->IndexOfOftenBlock(block) >= 0;
        menu.AppendMenu(MF_STRING, ID_SET_OFTEN_BLOCK, often ? "取消常用板块" : "设为常用板块(&O)");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, ID_BLOCK_MANAGER, "板块管理(&B)");
        menu.AppendMenu(MF_STRING, ID_SELF_SELECTED_MANAGER, "自选股管理(&S)");
        break;
    }
    case MTC_OFTEN_USED:
    case MTC_OFTEN_BLOCK: menu.AppendMenu(MF_STRING, ID_SETUP_OFTEN_BLOCKS, "设置常用板块"); break;
    // Other categories, MTC_NONE among them, get no menu at all.
    default: return;
    }
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
}

BOOL CMarketTreeWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case ID_SET_OFTEN_BLOCK: {
        HTREEITEM item = GetSelectedItem();
        // Category and block are worked out again from the present selection, since the command
        // arrives apart from the code that built the menu. Items already under the often-used node
        // are left out here; they are handled through the setup dialog.
        const uint16_t category = GetItemCategory(item);
        CSecBlockManager* blocks = Blocks();
        if (blocks && IsSecurityListCategory(category) && category != MTC_OFTEN_BLOCK)
            if (CSecBlock* block = GetItemBlock(item)) {
                blocks->AddOftenBlockChecked(block);
                // The manager renews the main tree; this one follows too.
                if (this != g_mainTree)
                    Refresh();
            }
        return TRUE;
    }
    case ID_SETUP_OFTEN_BLOCKS: {
        CSelectOftenBlockDlg dialog(this);
        dialog.m_bSettingMode = TRUE;
        dialog.DoModal();
        // Done whatever way the dialog was closed. From a tree that is not the main one, Refresh
        // renews the main tree as well.
        if (this != g_mainTree)
            Refresh();
        return TRUE;
    }
    case ID_BLOCK_MANAGER:
    case ID_SELF_SELECTED_MANAGER: PostToMainWindow(id); return TRUE;
    default: return CBaseTreeCtrl::OnCommand(wParam, lParam);
    }
}

// Takes no ownership; null leaves the program without a main tree, and RefreshMainTree then does
// nothing.
void CMarketTreeWnd::SetMainTree(CMarketTreeWnd* tree) { g_mainTree = tree; }
CMarketTreeWnd* CMarketTreeWnd::GetMainTree() { return g_mainTree; }
void CMarketTreeWnd::RefreshMainTree()
{
    if (g_mainTree)
        g_mainTree->Refresh();
}
