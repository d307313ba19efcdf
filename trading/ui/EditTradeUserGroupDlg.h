#pragma once
// "编辑交易用户组": a user group's name and, when adding, its password. The
// group password lets the group log in all its accounts at once; each
// account keeps its own password for the broker.

#include "controls/dialogs/QVBaseDialog.h"
#include "trading/ui/TradeDialogSupport.h"

#include <string>

class CTradeUserAccountGroupManager;

class CEditTradeUserGroupDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 561;
    enum : UINT { IDC_NAME = 1180, IDC_PASSWORD = 1181, IDC_PASSWORD_LABEL = 1066, IDC_NOTE = 1067 };

    CEditTradeUserGroupDlg(const CTradeUserAccountGroupManager& groups, CWnd* parent = nullptr);
    ~CEditTradeUserGroupDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    BOOL m_bModify = FALSE;
    std::string m_strName;     // in: the name being modified; out on OK
    std::string m_strPassword; // on OK when adding

private:
    const CTradeUserAccountGroupManager& m_groups;
    CTradeDialogButtons m_buttons;
};
