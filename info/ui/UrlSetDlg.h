#pragma once
// One web link edited ("个股相关网站链接", dialog 515): name (at most 6
// Chinese characters, unique in the tree), address template, hot key (the
// name's pinyin initials while the name is typed) and where it opens.

#include "controls/dialogs/QVBaseDialog.h"

class CWebUrlItem;
class CWebUrlTree;

class CUrlSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 515;
    static constexpr UINT IDC_NAME = 1180, IDC_URL = 1181, IDC_OPEN_MODE = 1132, IDC_HOT_KEY = 1182, IDC_HELP = 1066;

    explicit CUrlSetDlg(CWebUrlTree* tree, CWnd* parent = nullptr);
    void SetLink(CWebUrlItem* link, BOOL adding);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CWebUrlTree* m_pTree;
    CWebUrlItem* m_pLink = nullptr;
    BOOL m_bAdding = FALSE;
};
