#pragma once
// "快速工具栏设置": the chart's quick tool bar edited on a working copy,
// with the commands not yet on it in a catalogue tree on the left. At most
// 20 tools. OK makes the copy the program's bar and keeps it in accel.dat.

#include "controls/dialogs/QVBaseDialog.h"
#include "shell/accel/AccelToolGroup.h"

#include <functional>

class CAccelGroup;
class CListCommondTree;
class QTreeWidget;

class CSetAccelToolsDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 596;
    static constexpr int kMaxTools = 20;
    enum : UINT {
        IDC_TREE = 1252,
        IDC_TOOLS = 1317,
        IDC_ADD = 1006,
        IDC_REMOVE = 1007,
        IDC_EDIT = 1008,
        IDC_UP = 1012,
        IDC_DOWN = 1013,
    };

    // tools: the program's bar (the global one when null); accelerators:
    // the store that keeps it (the global one when null).
    explicit CSetAccelToolsDlg(CWnd* parent, CAccelToolGroup* tools = nullptr, CAccelGroup* accelerators = nullptr);

    // Edits one tool; false when cancelled. Default: the quick-tool item dialog.
    std::function<bool(CAccelToolItem& item)> m_editTool;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CListCommondTree* Tree() const { return m_pTree; }
    QTreeWidget* ToolList() const { return m_pList; }
    const CAccelToolGroup& Working() const { return m_working; }

    void OnAdd();
    void OnRemove();
    void OnEdit();
    void OnMove(bool up);

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillList(int select);
    int SelectedRow() const;

    CAccelToolGroup* m_pTools;
    CAccelGroup* m_pAccelerators;
    CAccelToolGroup m_working;
    CListCommondTree* m_pTree = nullptr;
    QTreeWidget* m_pList = nullptr;
};
