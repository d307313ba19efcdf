#pragma once
// A text viewer (dialog 111) with "拷贝", "确定" and "取消": the text in a
// multi-line edit, read-only unless editable; with the require-text flag OK
// refuses an empty text. "拷贝" puts the text on the clipboard and says
// whether it got there.

#include <string>

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVBaseDialog.h"

enum : UINT { IDD_SHOW_TEXT = 111, IDC_SHOWTEXT_EDIT = 1180, IDC_SHOWTEXT_COPY = 3 };

class CShowTextDlg : public CQVBaseDialog {
public:
    explicit CShowTextDlg(CWnd* parent = nullptr);

    // The whole content of the file becomes the text; a file that cannot be
    // read leaves the text as it was. FALSE then.
    BOOL LoadTextFile(const std::string& path);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CQVButton m_btnCopy;
    CQVButton m_btnOK;
    CQVButton m_btnCancel;
    std::string m_strText;
    BOOL m_bShowOK = TRUE;
    BOOL m_bEditable = TRUE;
    BOOL m_bRequireText = FALSE;
    std::string m_strCaption;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCopy();
};
