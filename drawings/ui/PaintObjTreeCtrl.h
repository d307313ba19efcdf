#pragma once
// The drawing tree: the drawing file (the list's full path, bold) as the
// root with one child per chart drawing set. A double click or "查看" opens
// the set's chart; the context menu (481) lists the drawings, deletes sets
// or all drawings, imports and exports .lne files through the exchange
// dialog, saves the file under another name, opens another file and goes
// back to line.dat.
//
// Items point at sets by their item data until the next fill; every change
// the tree makes to the list ends with a fill of this tree and of the main
// one (a single deletion just drops its item).

#include "controls/ui/BaseTreeCtrl.h"

class CChartPaintObj;
class CMenu;
class CPaintObjList;

class CPaintObjTreeCtrl : public CBaseTreeCtrl {
public:
    enum : UINT {
        IDR_MENU = 481,
        ID_VIEW = 23045,
        ID_STATISTICS = 23046,
        ID_DELETE = 23047,
        ID_IMPORT = 23048,
        ID_EXPORT = 23049,
        ID_SAVE_AS = 22912,
        ID_OPEN_FILE = 22913,
        ID_DEFAULT_FILE = 22916,
    };

    explicit CPaintObjTreeCtrl(CPaintObjList* list);
    ~CPaintObjTreeCtrl() override;

    // Style 0: the scheme's background; picks the two item colours; then fills.
    void SetStyle(BOOL style);
    void Fill();
    HTREEITEM AddChartItem(CChartPaintObj* set, BOOL expand);
    // This tree and then the main tree when it is another: emptied and filled.
    void RefreshAll();

    HTREEITEM Root() const { return m_hRoot; }
    CChartPaintObj* SetOf(HTREEITEM item) const;

    void ShowChart(HTREEITEM item);
    void ShowStatistics();
    void DeleteDrawings();
    void ImportDrawings(BOOL temporary);
    void ExportDrawings(CChartPaintObj* preselected);
    void SaveAs();
    BOOL ReloadDrawings(BOOL defaultFile);

    // The menu for the selected item ("查看" greyed on the root or none).
    void BuildContextMenu(CMenu& menu);
    // A command of the menu; false for one the tree does not carry.
    bool RunCommand(UINT id);

    // The tree of the management panel, which RefreshAll refills too.
    static void SetMainTree(CPaintObjTreeCtrl* tree);
    static CPaintObjTreeCtrl* GetMainTree();

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
    void OnContextMenu(CWnd* wnd, CPoint screenPoint) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void RefillSelf();
    void DrawingsReplaced();

    CPaintObjList* m_pList; // the program's, borrowed
    BOOL m_bStyle = 0;
    COLORREF m_crChart = 0;
    COLORREF m_crRoot = 0;
    HTREEITEM m_hRoot = nullptr;
};
