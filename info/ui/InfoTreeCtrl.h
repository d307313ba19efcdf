#pragma once
// The information tree's news: while "接收新闻公告" is on, "公告新闻" with the
// loaded news index files, newest first, each with its news types and their
// counts. Picking a news type shows it in the news window; the menus delete
// an index file, close the news window, find, copy and print. It is the
// management panel's "资讯" page, below the web links tree ("相关网站", the
// per-security web links by group); the frame's 公告资讯 opens the panel on
// that page, and closes it when the page is in front.

#include "controls/ui/BaseTreeCtrl.h"

#include <string>

class CNewsDoc;
class CWebLinkTreeCtrl;
class CWebUrlTree;

class CInfoTreeCtrl : public CBaseTreeCtrl {
public:
    // The kinds of the tree's items, by their place.
    enum EItemKind : int {
        kNone = 0,
        kWebRoot = 2,
        kNewsRoot = 3,
        kLinkGroup = 4,
        kLink = 5,
        kNewsFile = 6,
        kNewsType = 7,
    };
    // Context-menu commands.
    enum : UINT {
        ID_DELETE_FILE = 23337,
        ID_CLOSE_NEWS = 23338,
        ID_FIND = 23339,
        ID_PRINT = 23340,
        ID_COPY_LIST = 23341,
        ID_COPY_TEXT = 23342,
    };

    explicit CInfoTreeCtrl(CNewsDoc* news);
    ~CInfoTreeCtrl() override;

    // Takes the scheme's list font and colours, then fills again.
    void ApplyColors();
    // Empties the tree and fills it again from the links and the news
    // document, then asks the driver for the news index list.
    void Refill();
    int ItemKind(HTREEITEM item) const;
    // The index file's name and the news type (GBK) an item stands for.
    std::string ItemIndexName(HTREEITEM item) const;
    std::string ItemNewsType(HTREEITEM item) const;
    HTREEITEM WebRoot() const { return m_hWebRoot; }
    HTREEITEM NewsRoot() const { return m_hNewsRoot; }
    // Carries out a context-menu command for the selected item.
    BOOL RunCommand(UINT id);

    // Asks the driver for the news index list, naming the newest loaded index.
    static void RequestInfoIndex(const CNewsDoc* news);

protected:
    void OnSelChanged(HTREEITEM item) override;
    void OnContextMenu(CWnd* wnd, CPoint screenPoint) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowMenuAt(CPoint screenPoint, HTREEITEM item);

    CNewsDoc* m_pNews; // borrowed
    HTREEITEM m_hWebRoot = nullptr;
    HTREEITEM m_hNewsRoot = nullptr;
    bool m_bFilling = false;
    COLORREF m_crLeaf = 0;
    COLORREF m_crNode = 0;
};

// The program's tree; null while the management panel has no page for it.
CInfoTreeCtrl* GetInfoTree();
// The web links tree shown above it on the page; null without the page, or without links.
CWebLinkTreeCtrl* GetInfoLinkTree();
// Fills the program's tree again when there is one (after the news indexes changed).
void RefillInfoTree();
// Registers 23343 公告资讯: the pane with the links tree ("相关网站") above the
// news tree, made on first use.
void InstallInfoTree(CNewsDoc* news, CWebUrlTree* links);
void RemoveInfoTree();
