#pragma once
// The two yes/no confirmations. CConfirmDlg offers "全都是", "是", "否" and
// "取消" as its button mask shows them and answers 10, 6, 7 or 2;
// CQVConfirmDlg offers "是", "否" and "取消" (or one "确定") with a box that
// stops further questions. Closed any other way (Enter, Escape, the close
// box) both answer 2.

#include <string>

#include "controls/ConfirmButtons.h"
#include "controls/common/QVButton.h"
#include "controls/dialogs/QVBaseDialog.h"

enum : UINT {
    IDD_CONFIRM = 343,
    IDD_QVCONFIRM = 318,
    IDC_CONFIRM_TEXT = 1066,
    IDC_CONFIRM_MESSAGE = 1180,
    IDC_CONFIRM_NO_MORE = 1082,
};

class CConfirmDlg : public CQVBaseDialog {
public:
    explicit CConfirmDlg(CWnd* parent = nullptr);

    void SetMessage(const std::string& text) { m_strMessage = text; }
    // 10, 6, 7 or 2.
    int DoModal() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    CQVButton m_btnYes;
    CQVButton m_btnNo;
    CQVButton m_btnCancel;
    CQVButton m_btnYesToAll;
    std::string m_strMessage;
    // Used for buttons 10, 6 and 7 when m_bCustomCaptions is set.
    std::string m_strYesToAllCaption;
    std::string m_strYesCaption;
    std::string m_strNoCaption;
    BOOL m_bCustomCaptions = FALSE;
    UINT m_nButtonMask = CONFIRM_DEFAULT_MASK;
    int m_nResult = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CQVConfirmDlg : public CQVBaseDialog {
public:
    CQVConfirmDlg(const std::string& message, BOOL singleButton = FALSE, CWnd* parent = nullptr);

    // 6, 7 or 2; then m_bNoMoreQuestions tells whether to ask again.
    int DoModal() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    CQVButton m_btnYes;
    CQVButton m_btnNo;
    CQVButton m_btnCancel;
    std::string m_strMessage;
    int m_bNoMoreQuestions = 0;
    BOOL m_bSingleButton = FALSE;
    int m_nResult = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
