#pragma once
// "插入函数" (dialog 288): the built-in functions by group with each one's
// help, a keyword search (Ctrl+F, again with F3) that falls back to all
// functions, and the call text to insert. Modal from the formula editor
// window, which inserts the result itself; docked beside the formula editor
// dialog, where "插入" inserts into that dialog's code and the panel stays.

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVModelessDlg.h"

#include <string>
#include <vector>

struct FunctionTableEntry;
class CFmlEditDlg;
class QListWidget;

enum : UINT {
    IDD_INSERT_FNC = 288,
    IDC_FNC_GROUPS = 1317,
    IDC_FNC_LIST = 1318,
    IDC_FNC_HELP = 1180,
    IDC_FNC_UNUSED = 1132,
    IDC_FNC_FIND = 1006,
    IDC_FNC_FIND_NEXT = 1007,
    IDC_FNC_COUNT = 1066,
};

class CInsertFncDlg : public CQVModelessDlg {
public:
    explicit CInsertFncDlg(CWnd* parent = nullptr);
    ~CInsertFncDlg() override;

    // Before the window is made: insert Chinese names; the dialog editor
    // this panel is docked beside (null: modal use).
    void SetChineseNames(bool on) { m_bChineseNames = on; }
    void SetDocked(CFmlEditDlg* editor) { m_pEditor = editor; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    void ShowGroup(int group);
    // The keyword question, then a search from the top.
    void FindWithQuestion();
    // A search for text from the top (again: from after the selection);
    // false with "查找完毕" when nothing matches in any function.
    bool Search(const std::string& text, bool again);

    int CurrentGroup() const { return m_nGroup; }
    const FunctionTableEntry* SelectedFunction() const;
    const std::string& Result() const { return m_strResult; }
    QListWidget* Groups() const { return m_pGroups; }
    QListWidget* Functions() const { return m_pFunctions; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowHelp();

    CQVButton m_btnOK;
    CQVButton m_btnCancel;
    CQVButton m_btnFindNext;
    CQVButton m_btnFind;
    QListWidget* m_pGroups = nullptr;
    QListWidget* m_pFunctions = nullptr;
    std::vector<const FunctionTableEntry*> m_shown;
    bool m_bChineseNames = false;
    CFmlEditDlg* m_pEditor = nullptr;
    std::string m_strResult;
    std::string m_strLastSearch;
    int m_nGroup = 0;
};
