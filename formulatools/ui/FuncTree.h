#pragma once
// "系统工具": the small command tree of the management panel, nine entries
// under one root that each run a main-menu command, by double click or by
// the context menu's "执行命令:名称". Entries of the main frame go to the
// main window; "系统指示" and "删除指示" go to the active chart's view, and
// do nothing when the active child window is no chart.

#include "controls/ui/BaseTreeCtrl.h"

#include <cstdint>

class CMenu;

struct SFuncTreeEntry {
    uint32_t image;
    const char* text;
    uint16_t target; // 0 the main frame, 2 the view of the active chart window
    uint16_t command;
};
inline constexpr int kFuncTreeEntries = 9;
extern const SFuncTreeEntry g_FuncTreeEntries[kFuncTreeEntries];

class CFuncTree : public CBaseTreeCtrl {
public:
    static constexpr UINT kRunCommand = 23460;

    // The colours (background, entries, root) and the items.
    void Setup(COLORREF background = RGB(0x20, 0x20, 0x20), COLORREF entry = RGB(0xC0, 0xC0, 0xC0),
               COLORREF root = RGB(0xFF, 0x80, 0x00));
    // The selected entry's command sent to its target; nothing for the root.
    void RunSelected();
    // The menu of the selection: "执行命令:名称" for an entry; false for the root or none.
    bool BuildContextMenu(CMenu& menu);
    // 1 an entry, 2 the root, 0 nothing.
    int SelectedLevel() const { return m_nSelLevel; }

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
    void OnSelChanged(HTREEITEM item) override;
    void OnContextMenu(CWnd* wnd, CPoint screenPoint) override;

private:
    const SFuncTreeEntry* EntryOf(HTREEITEM item) const;

    COLORREF m_crEntry = 0;
    COLORREF m_crRoot = 0;
    int m_nSelLevel = 0;
    HTREEITEM m_hSelected = nullptr;
};
