#pragma once
// The dialog that sets the start-up password (dialog 591): the box that has
// the program ask for it at start, the old password, the new one twice. OK
// checks them and stays open on any complaint; the general options change
// only once every check passed. The passwords are masked and never kept
// beyond the dialog.

#include "controls/dialogs/QVBaseDialog.h"

#include <string>

constexpr UINT IDD_RUN_PASSWORD_SET = 591;
constexpr UINT IDC_PASSWORD_REQUIRE = 1082;
constexpr UINT IDC_PASSWORD_OLD = 1180;
constexpr UINT IDC_PASSWORD_NEW = 1181;
constexpr UINT IDC_PASSWORD_REPEAT = 1182;

class CRunPassWordSetDlg : public CQVBaseDialog {
public:
    explicit CRunPassWordSetDlg(CWnd* parent = nullptr);
    ~CRunPassWordSetDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The key derivation's rounds (tests make it cheap).
    int m_nIterations;

private:
    void ClearTyped();

    int m_bRequire = 0;
    std::string m_strOld;
    std::string m_strNew;
    std::string m_strRepeat;
};

// The start-up question for the password (masked); false when cancelled.
bool AskStartupPassword(std::string& typed);
