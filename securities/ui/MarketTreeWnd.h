#pragma once
// The market tree: markets with their kind blocks, the system blocks, the
// block kinds with their blocks, the self-selected blocks and the often-used
// blocks (MarketTreeItems.h builds what it lists). Every fill reads the
// master list and the block manager anew.
//
// Its owner hears of every selection change (WM_USER+123, wParam the
// category) and, when the tree does not open the quote list itself, of a
// double click (WM_USER+124). The right button offers the often-used and
// block-manager commands; those of the main window go to the main window.

#include "controls/ui/BaseTreeCtrl.h"
#include "securities/MarketTreeItems.h"

#include <functional>

class CSecBlockManager;
class CSecuritiesList;

constexpr UINT WM_MARKET_TREE_SELECTED = WM_USER + 123;
constexpr UINT WM_MARKET_TREE_DBLCLK = WM_USER + 124;

// Commands of the tree's context menu (menu 511).
constexpr UINT ID_SET_OFTEN_BLOCK = 23303;
constexpr UINT ID_BLOCK_MANAGER = 23261;
constexpr UINT ID_SELF_SELECTED_MANAGER = 23262;
constexpr UINT ID_SETUP_OFTEN_BLOCKS = 23384;
constexpr UINT IDR_MARKET_TREE_MENU = 511;

class CMarketTreeWnd : public CBaseTreeCtrl {
public:
    CMarketTreeWnd();
    ~CMarketTreeWnd() override;

    // Sources; the global master list and block manager until set.
    void SetSources(CSecuritiesList* list, CSecBlockManager* blocks);
    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    // 1: a double click shows the item's securities in the main quote list; 0: tells the owner.
    void SetOpenOnDoubleClick(uint32_t open) { m_dwOpenOnDoubleClick = open; }

    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
    // A picker's tree: made in place of the dialog's control id, telling the
    // dialog instead of opening lists, in the dialogs' colours, with the second
    // kind of the first market selected. That kind's block, or none.
    CSecBlock* EmbedInPicker(CWnd& dialog, UINT id);
    void Fill();
    // Empties and fills again; a tree that is not the main one refreshes the main one too.
    void Refresh();
    void SetColorStyle(uint32_t style);
    uint16_t GetItemCategory(HTREEITEM item);
    // The n-th (from 0) kind block of the first market, selected and shown; none when there is no such item.
    CSecBlock* SelectKind(int n);

    HTREEITEM GetSelectedTreeItem() const { return m_hSelected; }
    uint16_t GetSelectedCategory() const { return m_wSelectedCategory; }
    // The block the selected item stands for when it stands for securities; none otherwise.
    CSecBlock* GetSelectedBlock() const;
    CSecBlock* GetItemBlock(HTREEITEM item) const;
    const std::string& GetItemTextClassified() const { return m_strItemText; }

    // The tree in the main window's centre panel (the one that Refresh renews).
    static void SetMainTree(CMarketTreeWnd* tree);
    static CMarketTreeWnd* GetMainTree();
    // Renews the main tree when there is one.
    static void RefreshMainTree();

protected:
    void OnSelChanged(HTREEITEM item) override;
    void OnContextMenu(CWnd* wnd, CPoint screenPoint) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDoubleClick();
    // Shows the menu at the screen point for the item under it (the test's way in too).
    void ShowMenuAt(CPoint screenPoint, HTREEITEM item);

private:
    void InsertNodes(const std::vector<SMarketTreeNode>& nodes, HTREEITEM parent, int topIndex);
    CSecuritiesList* List() const;
    CSecBlockManager* Blocks() const;

    CSecuritiesList* m_pList = nullptr;
    CSecBlockManager* m_pBlocks = nullptr;
    CWnd* m_pOwner = nullptr;
    uint32_t m_dwOpenOnDoubleClick = 1;
    uint32_t m_dwColorStyle = 0;
    HTREEITEM m_hTop[kMarketTreeTopNodes] = {};
    HTREEITEM m_hSelected = nullptr;
    uint16_t m_wSelectedCategory = 0;
    std::string m_strItemText;
    COLORREF m_crChildText = 0;
    COLORREF m_crTopText = 0;
    bool m_bFilling = false;
};
