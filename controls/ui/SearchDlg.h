#pragma once
// The find box (dialog 345): a modeless dialog beside its target (the
// formula tree, the news list). "查找下一个" hands the text and the direction
// to the target and leaves the box open; without "区分大小写" the text goes
// upper-cased. "取消" and the close box destroy the box's window.

#include <string>

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVModelessDlg.h"

enum : UINT {
    IDD_SEARCH = 345,
    IDC_SEARCH_TEXT = 1180,
    IDC_SEARCH_MATCH_CASE = 1082,
    IDC_SEARCH_UP = 1053,
    IDC_SEARCH_DOWN = 1054,
};

// A window the find box can drive. direction: 0 up, 1 down.
class ISearchTarget {
public:
    virtual ~ISearchTarget() = default;
    virtual void FindFromSearchBox(const std::string& text, int direction) = 0;
};

class CSearchDlg : public CQVModelessDlg {
public:
    // The target is also the box's parent; a target that is no ISearchTarget gets nothing.
    explicit CSearchDlg(CWnd* target);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CQVButton m_btnFind;
    CQVButton m_btnCancel;
    int m_bMatchCase = 0;
    std::string m_strText;
    int m_nDirection = 1;
    CWnd* m_pTarget;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
